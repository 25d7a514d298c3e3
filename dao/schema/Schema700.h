#pragma once

#include "dao/schema/SchemaModel.h"

// The database schema of version "7.00": every table, field, index and relation,
// the saved queries and the reference rows. The update steps reuse the names and
// the row lists; new databases are made from schema700().
namespace dao::schema {

inline constexpr char kVersion700[] = "7.00";
// The document list file in the program folder (single-byte Windows-1252 text).
inline constexpr char kDocumentListFileName[] = "Docs500.txt";

namespace Tables {
inline constexpr char Master[] = "Master";
inline constexpr char Accounts[] = "Accounts";
inline constexpr char Contacts[] = "Contacts";
inline constexpr char Employees[] = "Employees";
inline constexpr char Events[] = "Events";
inline constexpr char EventItems[] = "EventItems";
inline constexpr char Items[] = "Items";
inline constexpr char ItemCategories[] = "ItemCategories";
inline constexpr char Payments[] = "Payments";
inline constexpr char Reservations[] = "Reservations";
inline constexpr char Venues[] = "Venues";
inline constexpr char Tasks[] = "Tasks";
inline constexpr char Documents[] = "Documents";
inline constexpr char SystemCodeTypes[] = "SystemCodeTypes";
inline constexpr char SystemCodes[] = "SystemCodes";
inline constexpr char FilterSources[] = "FilterSources";
inline constexpr char FilterFields[] = "FilterFields";
// The main program's own tables.
inline constexpr char Options[] = "Options";
inline constexpr char Users[] = "Users";
inline constexpr char Permissions[] = "Permissions";
inline constexpr char Packets[] = "Packets";
inline constexpr char PacketDocuments[] = "PacketDocuments";
}  // namespace Tables

namespace Relations {
inline constexpr char AccountsContacts[] = "AccountsContacts";
inline constexpr char SystemCodeTypesSystemCodes[] = "SystemCodeTypesSystemCodes";
inline constexpr char ContactsTasks[] = "ContactsTasks";
inline constexpr char EventHeaderTasks[] = "EventHeaderTasks";
inline constexpr char VenuesVenueReservations[] = "VenuesVenueReservations";
inline constexpr char FilterSourcesFilterFields[] = "FilterSourcesFilterFields";
inline constexpr char SelectionCategoriesItemSelections[] = "SelectionCategoriesItemSelections";
inline constexpr char AccountsEventHeader[] = "AccountsEventHeader";
// The main program's own relations.
inline constexpr char EventsEventItems[] = "EventsEventItems";
inline constexpr char EventsPayments[] = "EventsPayments";
inline constexpr char EventsReservations[] = "EventsReservations";
inline constexpr char UsersPermissions[] = "UsersPermissions";
inline constexpr char PacketsPacketDocuments[] = "PacketsPacketDocuments";
inline constexpr char DocumentsPacketDocuments[] = "DocumentsPacketDocuments";
}  // namespace Relations

namespace Queries {
inline constexpr char BalanceDue[] = "qryBalanceDue";
inline constexpr char GetPrimaryContacts[] = "qryGetPrimaryContacts";
inline constexpr char StatisticsForPeriod[] = "qryStatisticsForPeriod";
inline constexpr char UpdateStatusToExecuted[] = "qryUpdateStatusToExecuted";

// The balance joins every event to the total of its payments (a credit counts
// negative), so an event with several payments is counted once. Each event's
// discount is rounded to cents as the event object rounds it (dao/schema/MoneySql.h),
// so both arrive at the same balance.
QString balanceDueSql();
// Each text is its pieces joined in order, every piece with its own blanks.
inline constexpr char GetPrimaryContactsSql[] = " SELECT * "
                                                " From Contacts "
                                                " WHERE Contacts.Default = -1; ";
// The sales of an account's executed events in a period: subtotals less the discounts,
// each discount rounded to cents as the balance rounds it.
QString statisticsForPeriodSql();
inline constexpr char UpdateStatusToExecutedSql[] = " UPDATE Events SET Status = 4 "
                                                    " Where Status > 0 "
                                                    " AND Status < 3 "
                                                    " AND EventDate <= Date(); ";
}  // namespace Queries

namespace CodeTypes {
inline constexpr char TaskType[] = "TaskType";
inline constexpr char TaskStatus[] = "TaskStatus";
inline constexpr char TaskPriority[] = "TaskPriority";
inline constexpr char ItemUOM[] = "ItemUOM";
inline constexpr char LaborUOM[] = "LaborUOM";
inline constexpr char ItemDept[] = "ItemDept";
inline constexpr char PaymentMethods[] = "PaymentMethods";
}  // namespace CodeTypes

// Master's captions of an event's four times.
inline constexpr char kTime1Label[] = "STARTS:";
inline constexpr char kTime2Label[] = "SET BY:";
inline constexpr char kTime3Label[] = "SERVE AT:";
inline constexpr char kTime4Label[] = "ENDS:";

// The functional areas that permissions are kept for.
inline constexpr const char *kPermissionAreas[] = {"Events",    "Receivables", "Accounts",   "Contacts",
                                                   "Employees", "Venues",      "Selections", "Reporting"};

// Reference rows, one list per group in the order they are installed. Each
// group carries the insert's column list; the update steps insert the same rows.
namespace Rows {
const RowsSpec &systemCodeTypes330();  // the five types of the 3.30 step
const RowsSpec &systemCodeTypeItemDept();  // "ItemDept" (5.00 step)
const RowsSpec &systemCodes330();  // the thirty codes of the 3.30 step
const RowsSpec &systemCodesItemDept();  // the seven department codes (5.00 step)
const RowsSpec &filterSources();  // A, B, C, E
const RowsSpec &filterFields();  // 39 rows
const RowsSpec &laborCategory();  // the top-level "d" "Labor" row
const RowsSpec &timeLabels();  // Master's four labels (columns only, one row)
// The main program's own reference rows.
const RowsSpec &systemCodeTypePaymentMethods();
const RowsSpec &systemCodesPaymentMethods();
}  // namespace Rows

// What the main program adds to the update chain's schema. A field stands
// immediately before `before` (several before the same field keep their order);
// an empty `before` puts it at the end.
struct FieldAddition {
    QString table;
    FieldSpec field;
    QString before;
};
struct IndexAddition {
    QString table;
    IndexSpec index;
};
struct MainProgramAdditions {
    std::vector<TableSpec> tables;
    std::vector<FieldAddition> fields;
    std::vector<IndexAddition> indexes;
    std::vector<RelationSpec> relations;
    std::vector<RowsSpec> rows;  // rows that only a new database gets
};

// Exactly what the update chain leaves in a "7.00" database (kept fields with
// this system's definitions), with the reference rows the steps install.
const SchemaSpec &updateChainSchema();
// The main program's own tables, fields, indexes, relations and rows.
const MainProgramAdditions &mainProgramAdditions();
// The complete schema of a new database: the update chain's schema with the
// main program's additions merged in at their places, and every row a new
// database starts with (Master with version "7.00", all categories, options).
const SchemaSpec &schema700();

// Merges additions into a schema (exposed for the tests and the update steps).
SchemaSpec mergeAdditions(const SchemaSpec &base, const MainProgramAdditions &additions);

}  // namespace dao::schema
