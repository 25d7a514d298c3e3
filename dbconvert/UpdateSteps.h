#pragma once

#include <QString>
#include <QStringList>

namespace dao {
class Database;
}  // namespace dao

// The version steps of the update program. Each step brings a database one
// version further along "3.00" -> "3.20" -> "3.30" -> "5.00" -> "5.20" -> "7.00"
// and ends by writing its new version. A step opens no transaction: the driver
// runs each one inside one, so a step that fails leaves nothing behind.
namespace modUpdate {

// The version a step starts from leads to the version it ends at; any other
// text gives an empty text.
QString NextVersion(const QString &version);
// Runs the step that starts at `version`, its SetVersion included. The document
// list file is read by the step from "3.30".
void RunStep(dao::Database &db, const QString &version, const QString &documentListPath);

// "3.00" -> "3.20"
void AddTaxable(dao::Database &db);
void AddFoodTotal(dao::Database &db);
void UpdateCategoryTotals(dao::Database &db);
void AddDocuments(dao::Database &db);

// "3.30" -> "5.00"
void CreateContacts(dao::Database &db);
void CreateFilterSources(dao::Database &db);
void CreateFilterFields(dao::Database &db);
void CreateNavigatorNodes(dao::Database &db);
void CreateSystemCodeTypes(dao::Database &db);
void CreateSystemCodes(dao::Database &db);
void ConvertAccounts(dao::Database &db);
void ConvertDocuments(dao::Database &db);
void ConvertEmployees(dao::Database &db);
void ConvertPayments(dao::Database &db);
void ConvertEventItems(dao::Database &db);
// Returns the highest item line number before the labour lines it adds.
qint64 ConvertEvents(dao::Database &db);
void ConvertItems(dao::Database &db);
void ConvertMaster(dao::Database &db);
// Moves the lines up to `lastOldItemLine` from the old miscellaneous letter d to e.
void ConvertItemCategories(dao::Database &db, qint64 lastOldItemLine);
void ConvertTasks(dao::Database &db);
void ConvertReservations(dao::Database &db);
void ConvertVenues(dao::Database &db);
void CreateQueries(dao::Database &db);
void LoadDocuments(dao::Database &db, const QString &path);

// The main program's own parts of a "7.00" database that an older file may lack: a file keeps
// every table, field, index, relation and row it has; only what is missing is added, each
// no later than the step that first uses it.
// The main program's fields of `table700` (a table of the "7.00" schema) that the file's table
// `table` lacks, each before the next field of the "7.00" table that the file has (at the end
// when none follows). `only` narrows the fields looked at (empty: all of them).
void AddMainProgramFields(dao::Database &db, const QString &table700, const QString &table,
                          const QStringList &only = {});
// Every part of the main program the file lacks: its fields, indexes, tables (with the rows a
// new database starts with), relations, code types with their codes and saved queries. Names
// are those of "7.00". A relation or index that the file's rows break is left out, and a note
// says so; the rows stay.
void AddMainProgramParts(dao::Database &db);
// Gives the tasks that have no type or no priority the codes the task lists can show, and a
// task marked completed without a status the status "Completed".
void FillTaskCodes(dao::Database &db);
// Adds an event's old `Notes`, where the file has them, at the end of its sales notes.
void CopyEventNotes(dao::Database &db);

// What the steps left out of the file, one sentence each, since the last call.
QStringList TakeNotes();
// Forgets the notes of a step that was undone.
void DropNotes();

// The money of the old events, in the last step. A beverage, rental or miscellaneous total of an
// event without lines of its category becomes one line of it ("bz", "cz", "ez"), as other food
// and labour became lines. Every event's stored totals (FoodTotal ... SalesTax, PaidInFull) are
// then worked out from its lines and payments by the rule of the program's save.
void KeepCategoryTotalsAsLines(dao::Database &db);
void StoreEventTotals(dao::Database &db);
// The same for the "3.00" events that have lines, before the "3.00" step works their three
// totals out of their lines ("bz", "cz", "dz": the miscellaneous letter of "3.00" is d).
void KeepCategoryTotalsOfEventsWithLines(dao::Database &db);

// "5.00" -> "5.20"
void AddEventItemFields(dao::Database &db);
void AddItemFields(dao::Database &db);
void AddItemDeptType(dao::Database &db);
void AddItemDeptCodes(dao::Database &db);

}  // namespace modUpdate
