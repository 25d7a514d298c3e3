/*
 * Builds sample databases in the old "3.00" layout and its later versions for the update tests,
 * and runs the schema tool under test. buildFresh creates a file from schema300, fills it with
 * rows300 (and oldRecords300 when asked) in one transaction, then applies modUpdate::RunStep one
 * version at a time, each step in its own transaction, until the wanted version. build goes
 * through cachedFile instead: each version is made by copying the cached file of the version
 * before it and running one step, so a chain is built once per program stamp and day and then only
 * copied. The row helpers drop columns a file lacks, so the same rows serve files with or without
 * the main program's parts.
 */
#include "tests/support/OldVersions.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dao/schema/Schema700.h"
#include "dbconvert/UpdateSteps.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "tests/support/BuildCache.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <functional>

namespace testkit::oldversions {

using namespace dao::schema;

namespace {

// Every field spec passes through here: a size is kept only for text fields, so a memo, number or
// date field gets 0 whatever is passed; zero-length strings are allowed only for text and memo; a
// null def leaves defaultValue unset, not empty.
FieldSpec field(const char *name, int type, int size = 0, const char *def = nullptr)
{
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = type == kText ? size : 0;
    f.allowZeroLength = type == kText || type == kMemo;
    if (def)
        f.defaultValue = QString::fromLatin1(def);
    return f;
}
FieldSpec text(const char *name, int size)
{
    return field(name, kText, size);
}
FieldSpec memo(const char *name)
{
    return field(name, kMemo);
}
// A long field gets no default unless one is given.
FieldSpec lng(const char *name, const char *def = nullptr)
{
    return field(name, kLong, 0, def);
}
// A currency field always defaults to "0".
FieldSpec cur(const char *name)
{
    return field(name, kCurrency, 0, "0");
}
FieldSpec date(const char *name)
{
    return field(name, kDate);
}
// An auto-increment long field; each table's record key, paired with primary() for its index.
FieldSpec key(const char *name)
{
    FieldSpec f = field(name, kLong);
    f.attributes = kAutoIncrement;
    return f;
}

// Each named field goes into the index in the order given; unique is off unless asked for.
IndexSpec index(const char *name, std::initializer_list<const char *> fields, bool unique = false)
{
    IndexSpec s;
    s.name = QString::fromLatin1(name);
    for (const char *f : fields)
        s.fields << IndexFieldSpec{QString::fromLatin1(f), false};
    s.unique = unique;
    return s;
}
// The primary index is always named "PrimaryKey", unique and required, on a single field.
IndexSpec primary(const char *fieldName)
{
    IndexSpec s = index("PrimaryKey", {fieldName}, true);
    s.primary = true;
    s.required = true;
    return s;
}

// The field and index vectors are taken by value and moved into the spec.
TableSpec table(const char *name, std::vector<FieldSpec> fields, std::vector<IndexSpec> indexes = {})
{
    TableSpec t;
    t.name = QString::fromLatin1(name);
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

// Only single-field relations can be built: one pair of local and foreign field names goes into
// fields.
RelationSpec relation(const char *name, const char *table, const char *field, const char *foreignTable,
                      const char *foreignField, int attributes)
{
    RelationSpec r;
    r.name = QString::fromLatin1(name);
    r.table = QString::fromLatin1(table);
    r.foreignTable = QString::fromLatin1(foreignTable);
    r.fields << qMakePair(QString::fromLatin1(field), QString::fromLatin1(foreignField));
    r.attributes = attributes;
    return r;
}

// The "3.00" catalog.
SchemaSpec schema300(bool qtyAt5)
{
    // qtyAt5 changes only the column order of EventItems below; every other table is the same in
    // both 3.00 variants.
    SchemaSpec s;
    // A one-row table; rows300 writes its Version and NextInvoice, and oldRecords300 later raises
    // NextInvoice.
    s.tables.push_back(table("Master",
                             {
                                 text("Version", 10),
                                 text("CompanyName", 50),
                                 text("Address1", 35),
                                 text("Address2", 35),
                                 text("City", 40),
                                 text("State", 40),
                                 text("Zip", 5),
                                 text("Phone", 10),
                                 text("Fax", 10),
                                 lng("NextInvoice", "1"),
                             }));
    // AccountID, not the AccountNum key, is the unique index and the field that EventHeader's
    // AccountID is related to.
    s.tables.push_back(
        table("Accounts",
              {
                  key("AccountNum"),
                  text("AccountID", 8),
                  text("AccountName", 50),
                  lng("AccountType", "0"),
                  lng("Active", "1"),
                  text("ContactFirstName", 20),
                  text("ContactLastName", 20),
                  text("ContactAddress1", 35),
                  text("ContactAddress2", 35),
                  text("ContactCity", 30),
                  text("ContactState", 2),
                  text("ContactZip", 9),
                  text("ContactPhone1", 15),
                  text("ContactPhone2", 15),
                  text("ContactFax", 10),
                  cur("Discount"),
                  text("BillToFirstName", 20),
                  text("BillToLastName", 20),
                  text("BillToAddress1", 35),
                  text("BillToAddress2", 35),
                  text("BillToCity", 30),
                  text("BillToState", 2),
                  text("BillToZip", 9),
                  text("BillToPhone", 15),
                  text("BillToFax", 10),
                  text("DeliverToLocation", 40),
                  text("DeliverToName", 40),
                  text("DeliverToAddress1", 35),
                  text("DeliverToAddress2", 35),
                  text("DeliverToCity", 30),
                  text("DeliverToState", 2),
                  text("DeliverToZip", 9),
                  text("DeliverToPhone", 15),
                  text("DeliverToFax", 10),
                  text("Terms", 50),
              },
              {primary("AccountNum"), index("AccountID", {"AccountID"}, true), index("AccountName", {"AccountName"})}));
    // EmployeeID is three characters and unique; events and payments refer to employees by that
    // text.
    s.tables.push_back(
        table("Employees",
              {
                  key("EmployeeNum"),           text("EmployeeID", 3), text("FirstName", 20), text("LastName", 20),
                  text("Position", 30),         cur("PayRate"),        lng("Active", "1"),    text("Address1", 35),
                  text("Address2", 35),         text("City", 30),      text("State", 2),      text("Zip", 9),
                  lng("IsSalesperson", "0"),    text("Phone1", 15),    text("Phone2", 15),    text("Fax", 10),
                  text("SocialSecurityNum", 9), date("DOB"),           date("DateHired"),     lng("Strength", "1"),
              },
              {primary("EmployeeNum"), index("EmployeeId", {"EmployeeID"}, true)}));
    // Holds both the inputs the money steps read (counts, price per person, rates, and on/off
    // switches stored as long fields) and the totals an old file stored; oldRecords300 fills both
    // sets.
    s.tables.push_back(table("EventHeader",
                             {
                                 key("EvNmbr"),
                                 text("AccountID", 8),
                                 text("EvName", 50),
                                 date("EvDate"),
                                 date("Created"),
                                 date("LastModified"),
                                 date("Starts"),
                                 date("SetBy"),
                                 date("ServeAt"),
                                 date("BarAt"),
                                 date("Ends"),
                                 lng("EstCnt", "0"),
                                 lng("GtyCnt", "0"),
                                 lng("Status", "0"),
                                 lng("InvoiceNumber"),
                                 date("InvoiceDate"),
                                 date("DueDate"),
                                 lng("PaidInFull", "0"),
                                 text("InvoiceTerms", 50),
                                 text("InvoiceMsg", 255),
                                 text("PONmbr", 20),
                                 text("EmployeeID", 3),
                                 text("ContactFirstName", 20),
                                 text("ContactLastName", 20),
                                 text("ContactAddress1", 35),
                                 text("ContactAddress2", 35),
                                 text("ContactCity", 30),
                                 text("ContactState", 2),
                                 text("ContactZip", 9),
                                 text("ContactPhone1", 15),
                                 text("ContactPhone2", 15),
                                 text("ContactFax", 10),
                                 text("DeliverToLocation", 40),
                                 lng("OnPremise", "0"),
                                 text("DeliverToName", 40),
                                 text("DeliverToAddress1", 35),
                                 text("DeliverToAddress2", 35),
                                 text("DeliverToCity", 30),
                                 text("DeliverToState", 2),
                                 text("DeliverToZip", 9),
                                 text("DeliverToPhone", 15),
                                 text("DeliverToFax", 10),
                                 cur("PricePerPerson"),
                                 lng("UseDefaultPricing", "0"),
                                 cur("GratuityPercent"),
                                 lng("GratuityOnFood", "0"),
                                 lng("GratuityOnBeverages", "0"),
                                 lng("GratuityOnRental", "0"),
                                 lng("GratuityOnMiscellaneous", "0"),
                                 lng("GratuityOnService", "0"),
                                 cur("SalesTaxPercent"),
                                 lng("TaxOnFood", "0"),
                                 lng("TaxOnGratuity", "0"),
                                 lng("TaxOnService", "0"),
                                 lng("TaxExempt", "0"),
                                 cur("DiscountPercent"),
                                 cur("BevTotal"),
                                 cur("RentalTotal"),
                                 cur("MiscTotal"),
                                 cur("GratuityTotal"),
                                 cur("SubTotal"),
                                 cur("SalesTax"),
                                 cur("TaxableAmt"),
                                 cur("Deposit"),
                                 field("OtherFood", kCurrency),
                                 text("LaborDescription1", 50),
                                 field("LaborHours1", kDouble, 0, "0"),
                                 cur("LaborRate1"),
                                 text("LaborDescription2", 50),
                                 field("LaborHours2", kDouble, 0, "0"),
                                 cur("LaborRate2"),
                                 text("LaborDescription3", 50),
                                 field("LaborHours3", kDouble, 0, "0"),
                                 cur("LaborRate3"),
                                 text("TaxExNmbr", 20),
                                 memo("ClientNotes"),
                                 memo("SalesNotes"),
                                 memo("ServiceNotes"),
                                 memo("SetupNotes"),
                                 memo("KitchenNotes"),
                             },
                             {primary("EvNmbr"), index("AccountID", {"AccountID"}), index("EventDate", {"EvDate"}),
                              index("Status", {"Status"})}));
    // EventItems is assembled step by step because its order differs: with qtyAt5 Qty is the fifth
    // field, right after Description, otherwise DetailDescription is fifth and Qty sixth.
    std::vector<FieldSpec> items = {key("RecNum"), lng("EvNmbr"), text("CategoryCode", 50), text("Description", 80)};
    if (qtyAt5) {
        items.push_back(lng("Qty", "0"));
        items.push_back(memo("DetailDescription"));
    } else {
        items.push_back(memo("DetailDescription"));
        items.push_back(lng("Qty", "0"));
    }
    // The same tail of fields follows in both orders.
    for (FieldSpec f : {text("UOM", 15), cur("Cost"), cur("Price"), lng("Taxable", "0"), lng("LineNum", "0")})
        items.push_back(f);
    // EventLine indexes a line by its event and its line number together.
    s.tables.push_back(table("EventItems", items,
                             {primary("RecNum"), index("EventNum", {"EvNmbr"}), index("CategoryCode", {"CategoryCode"}),
                              index("EventLine", {"EvNmbr", "LineNum"})}));
    s.tables.push_back(table("ItemSelections",
                             {
                                 key("RecNum"),
                                 text("CategoryCode", 50),
                                 text("Description", 80),
                                 memo("Details"),
                                 text("UOM", 15),
                                 cur("Cost"),
                                 cur("Price"),
                             },
                             {primary("RecNum"), index("CategoryCode", {"CategoryCode"})}));
    // Key is unique here and in the subcategory table, and each relation from these tables starts
    // at Key.
    s.tables.push_back(table("SelectionCategories",
                             {
                                 key("RecNum"),
                                 text("ParentKey", 50),
                                 text("Key", 10),
                                 text("Description", 50),
                             },
                             {primary("RecNum"), index("Key", {"Key"}, true), index("ParentKey", {"ParentKey"})}));
    s.tables.push_back(table("SelectionSubCategories",
                             {
                                 key("RecNum"),
                                 text("ParentKey", 50),
                                 text("Key", 50),
                                 text("Description", 50),
                             },
                             {primary("RecNum"), index("Key", {"Key"}, true), index("ParentKey", {"ParentKey"})}));
    s.tables.push_back(table("EventPayments",
                             {
                                 key("RecNum"),
                                 lng("EvNmbr"),
                                 date("Date"),
                                 text("PostedBy", 3),
                                 text("Method", 25),
                                 text("ReferenceNum", 20),
                                 cur("Amount"),
                             },
                             {primary("RecNum"), index("EventNum", {"EvNmbr"})}));
    // EventID, not a field named EvNmbr, is what links a reservation to its event.
    s.tables.push_back(
        table("VenueReservations",
              {
                  key("ReservationID"),
                  lng("EventID"),
                  lng("VenueID"),
                  date("BlockFrom"),
                  date("BlockTo"),
              },
              {primary("ReservationID"), index("EventNum", {"EventID"}), index("VenueNum", {"VenueID"})}));
    s.tables.push_back(table("Venues",
                             {
                                 key("VenueID"),
                                 text("VenueName", 50),
                                 text("ContactName", 50),
                                 lng("SeatedCapacity", "0"),
                                 lng("StandingCapacity", "0"),
                                 cur("RentalFee"),
                                 lng("Active", "1"),
                                 text("Address1", 35),
                                 text("Address2", 35),
                                 text("City", 30),
                                 text("State", 2),
                                 text("Zip", 9),
                                 text("Phone", 15),
                                 text("Fax", 10),
                                 memo("Notes"),
                             },
                             {primary("VenueID")}));
    // TaskDate and TaskTime are both date fields; the rows put the time on a fixed base day.
    s.tables.push_back(table("Tasks",
                             {
                                 key("TaskNum"),
                                 date("TaskDate"),
                                 date("TaskTime"),
                                 text("Task", 50),
                                 lng("Completed", "0"),
                                 memo("Notes"),
                             },
                             {primary("TaskNum")}));
    // FileName allows 12 characters, and the sample names here fit within it.
    s.tables.push_back(table("Documents",
                             {
                                 key("DocumentId"),
                                 lng("DocumentType", "0"),
                                 text("FileName", 12),
                                 text("Description", 50),
                                 text("Details", 100),
                             },
                             {primary("DocumentId"), index("DocumentType", {"DocumentType"})}));
    s.tables.push_back(table("NavigatorHeadings",
                             {
                                 key("RecNum"),
                                 text("Key", 10),
                                 text("Description", 50),
                             },
                             {primary("RecNum")}));
    s.tables.push_back(table("NavigatorSubHeadings",
                             {
                                 key("RecNum"),
                                 text("ParentKey", 10),
                                 text("Key", 10),
                                 text("Description", 50),
                             },
                             {primary("RecNum")}));
    // The main program's own tables, as a version "7.00" database has them.
    for (const TableSpec &t : mainProgramAdditions().tables)
        s.tables.push_back(t);

    // Nine relations, all cascading both ways except subcategory to items, which cascades updates
    // only. Users, Permissions, Packets and PacketDocuments are not among the tables listed above,
    // so the last three relations need the tables appended from mainProgramAdditions.
    s.relations = {
        relation("AccountsEventHeader", "Accounts", "AccountID", "EventHeader", "AccountID", kCascadeBoth),
        relation("SelectionCategoriesSelectionSubCategories", "SelectionCategories", "Key", "SelectionSubCategories",
                 "ParentKey", kCascadeBoth),
        relation("SelectionSubCategoriesItemSelections", "SelectionSubCategories", "Key", "ItemSelections",
                 "CategoryCode", kCascadeUpdate),
        relation("EventsEventItems", "EventHeader", "EvNmbr", "EventItems", "EvNmbr", kCascadeBoth),
        relation("EventsPayments", "EventHeader", "EvNmbr", "EventPayments", "EvNmbr", kCascadeBoth),
        relation("EventsReservations", "EventHeader", "EvNmbr", "VenueReservations", "EventID", kCascadeBoth),
        relation("UsersPermissions", "Users", "UserId", "Permissions", "UserId", kCascadeBoth),
        relation("PacketsPacketDocuments", "Packets", "PacketId", "PacketDocuments", "PacketId", kCascadeBoth),
        relation("DocumentsPacketDocuments", "Documents", "DocumentId", "PacketDocuments", "DocumentId", kCascadeBoth),
    };
    // Two saved queries written against the old table names EventHeader and ItemSelections.
    s.queries = {
        {QStringLiteral("qryOldEvents"), QStringLiteral("SELECT EvNmbr, EvName, AccountID FROM EventHeader")},
        {QStringLiteral("qryOldItems"), QStringLiteral("SELECT RecNum, Description FROM ItemSelections")},
    };
    return s;
}

// The "3.00" catalog less the main program's own parts. The steps never rename a field of the
// main program, so its "7.00" name is its "3.00" name; only some tables had other names.
SchemaSpec chainOnly(SchemaSpec s)
{
    const MainProgramAdditions &ours = mainProgramAdditions();
    // The additions name tables as they are named in "7.00"; this map turns the four renamed ones
    // back into the names in s and leaves any other name as it is, so "Events" gives "EventHeader"
    // and "Accounts" stays "Accounts".
    auto oldTableName = [](const QString &name) {
        static const QHash<QString, QString> older = {
            {QStringLiteral("Events"), QStringLiteral("EventHeader")},
            {QStringLiteral("Items"), QStringLiteral("ItemSelections")},
            {QStringLiteral("Payments"), QStringLiteral("EventPayments")},
            {QStringLiteral("Reservations"), QStringLiteral("VenueReservations")},
        };
        return older.value(name, name);
    };
    // Whole tables of the main program are removed by name.
    std::erase_if(s.tables, [&ours](const TableSpec &t) {
        return std::any_of(ours.tables.begin(), ours.tables.end(),
                           [&t](const TableSpec &o) { return o.name == t.name; });
    });
    // A field the main program added to an old table is dropped, and with it any index that covers
    // it, so no index is left naming a missing field.
    for (TableSpec &t : s.tables) {
        QStringList dropped;
        for (const FieldAddition &a : ours.fields)
            if (oldTableName(a.table) == t.name)
                dropped << a.field.name;
        std::erase_if(t.fields, [&dropped](const FieldSpec &f) { return dropped.contains(f.name); });
        std::erase_if(t.indexes, [&dropped](const IndexSpec &i) {
            return std::any_of(i.fields.begin(), i.fields.end(),
                               [&dropped](const IndexFieldSpec &f) { return dropped.contains(f.name); });
        });
    }
    // Relations are matched to the additions by name only.
    std::erase_if(s.relations, [&ours](const RelationSpec &r) {
        return std::any_of(ours.relations.begin(), ours.relations.end(),
                           [&r](const RelationSpec &o) { return o.name == r.name; });
    });
    return s;
}

QVariant s(const char *t)
{
    // A null pointer gives a null QVariant, so s(nullptr) stores NULL while s("") stores an empty
    // string; the account rows use both.
    return t ? QVariant(QString::fromLatin1(t)) : QVariant();
}
QVariant d(int y, int m, int dd, int h = 0, int mi = 0)
{
    // Hour and minute default to 0, so d(y, m, dd) is midnight of that day.
    return QDateTime(QDate(y, m, dd), QTime(h, mi));
}
// The one null value shared by every column left empty.
const QVariant null;

// The rows with the values of the columns the table has (a file without the main program's
// parts has fewer); nothing for a table the file lacks.
void insertKnown(dao::Database &db, RowsSpec r)
{
    // Refreshed first so the table and column checks below see the catalog as it is now, after any
    // install or step.
    db.tableDefs().refresh();
    // A table this file does not have is skipped without error.
    if (!db.tableDefs().contains(r.table))
        return;
    dao::Fields fields = db.tableDefs().item(r.table).fields();
    // Columns are walked from the end so removeAt does not shift indexes still to be visited, and
    // the same position is removed from every row. Columns {A, Notes, B} with Notes missing become
    // {A, B}, and each row loses its second value.
    for (qsizetype c = r.columns.size() - 1; c >= 0; --c) {
        if (fields.contains(r.columns.at(c)))
            continue;
        r.columns.removeAt(c);
        for (QVariantList &row : r.rows)
            row.removeAt(c);
    }
    insertRows(db, r);
}

void insert(dao::Database &db, const char *tableName, std::initializer_list<const char *> columns,
            std::initializer_list<QVariantList> rows)
{
    // Builds the spec from literal lists and hands it to insertKnown, so every insert here
    // tolerates a missing table or column.
    RowsSpec r;
    r.table = QString::fromLatin1(tableName);
    for (const char *c : columns)
        r.columns << QString::fromLatin1(c);
    r.rows = QList<QVariantList>(rows.begin(), rows.end());
    insertKnown(db, r);
}

// Events whose money the update must keep, as a "3.00" file records it. Amounts: food
// (per person: price x guaranteed count, else estimated count, plus other food; itemised: the
// food lines plus other food), the beverage, rental and miscellaneous totals, labour lines,
// gratuity as a rate of the categories switched on, tax on the food (the old rule) and, by
// its switches, on the gratuity and the labour; total = subtotal - discount + tax.
void oldRecords300(dao::Database &db)
{
    // The order of this list must match the order of values in each row built below; it is not the
    // order of the struct's members, and itemised goes to UseDefaultPricing, onLabour to
    // GratuityOnService and taxOnLabour to TaxOnService.
    const char *columns[] = {"AccountID",
                             "EvName",
                             "EvDate",
                             "EstCnt",
                             "GtyCnt",
                             "Status",
                             "InvoiceNumber",
                             "InvoiceDate",
                             "PricePerPerson",
                             "UseDefaultPricing",
                             "GratuityPercent",
                             "GratuityOnFood",
                             "GratuityOnBeverages",
                             "GratuityOnRental",
                             "GratuityOnMiscellaneous",
                             "GratuityOnService",
                             "SalesTaxPercent",
                             "TaxOnFood",
                             "TaxOnGratuity",
                             "TaxOnService",
                             "DiscountPercent",
                             "BevTotal",
                             "RentalTotal",
                             "MiscTotal",
                             "GratuityTotal",
                             "SubTotal",
                             "SalesTax",
                             "TaxableAmt",
                             "Deposit",
                             "OtherFood",
                             "LaborDescription1",
                             "LaborHours1",
                             "LaborRate1"};
    // One old event; members appear in the order of the initialisers below. QVariant members may
    // be null, for an invoice or total the old file never stored; double and int members cannot.
    struct Event {
        // Written to EvName; the names must differ, since number() below finds an event by its
        // name.
        const char *name;
        // Written to Status; every event here has 4 except the labour case, which has 2.
        int status;
        // InvoiceNumber; when null, InvoiceDate is left null as well.
        QVariant invoice;
        // Written to UseDefaultPricing: 1 for an event priced by its lines, 0 for one priced per
        // person.
        int itemised;
        // PricePerPerson.
        double perPerson;
        // EstCnt and GtyCnt; the worked amounts use the guaranteed count when it is not zero, else
        // the estimated one.
        int estimated, guaranteed;
        // OtherFood, a QVariant so that it can be stored as null as well as 0.
        QVariant otherFood;
        // GratuityPercent as a whole percentage, 15 for 15 %.
        double gratuity;
        // The gratuity switches for food, beverages, rental, miscellaneous and labour; the last is
        // written to GratuityOnService.
        int onFood, onBeverages, onRental, onMisc, onLabour;
        // SalesTaxPercent, again as a whole percentage.
        double taxRate;
        // The tax switches; taxOnLabour is written to TaxOnService.
        int taxOnFood, taxOnGratuity, taxOnLabour;
        // DiscountPercent.
        double discount;
        // The stored totals: BevTotal, RentalTotal, MiscTotal, GratuityTotal, SubTotal, SalesTax
        // and TaxableAmt, each null where the old file stored none.
        QVariant beverages, rentals, misc, gratuityTotal, subTotal, salesTax, taxable;
        // Deposit, added to the event's payments when the worked amounts say what was paid.
        double deposit;
        // LaborDescription1; nullptr reaches the file as NULL through s().
        const char *labour;
        // LaborHours1 and LaborRate1, zero for events without labour.
        double hours, rate;
    };
    // The totals each event stores are those its own figures give; where the old file stored none
    // they are null.
    const Event events[] = {
        // 40 x 45.00 + beverages 100.00, rentals 50.00, misc 25.00 (no lines); 15 % on food and
        // beverages 285.00; 7 % of 2,085.00 = 145.95; total 2,405.95, paid 500.00 + 1,500.00.
        {"Stored category totals",
         4,
         null,
         0,
         45,
         45,
         40,
         0,
         15,
         1,
         1,
         0,
         0,
         0,
         7,
         1,
         1,
         0,
         0,
         100,
         50,
         25,
         285,
         2260,
         145.95,
         2085,
         500,
         nullptr,
         0,
         0},
        // No lines at all: beverages 240.00, misc 35.50; 10 % on misc 3.55, taxed: 5 % = 0.18.
        {"Itemised category totals",
         4,
         null,
         1,
         0,
         0,
         0,
         null,
         10,
         0,
         0,
         0,
         1,
         0,
         5,
         1,
         1,
         0,
         0,
         240,
         0,
         35.5,
         3.55,
         279.05,
         0.18,
         3.55,
         0,
         nullptr,
         0,
         0},
        // Food lines 37 x 30.00 = 1,110.00; 18 % 199.80; 8.5 % of 1,309.80 = 111.33; total 1,421.13.
        {"Invoiced with tax",
         4,
         1001,
         1,
         0,
         0,
         0,
         null,
         18,
         1,
         0,
         0,
         0,
         0,
         8.5,
         1,
         1,
         0,
         0,
         0,
         0,
         0,
         199.8,
         1309.8,
         111.33,
         1309.8,
         400,
         nullptr,
         0,
         0},
        // 10 x 50.00; 10 % = 50.00; the stored taxable amount is the gratuity alone: 5 % = 2.50.
        {"Food not taxed", 4, null, 0, 50, 0, 10, 0, 10, 1, 0, 0, 0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 50, 550, 2.5, 50, 0,
         nullptr,          0, 0},
        // 20 x 10.00 (estimated) + labour 4 x 25.00; a tax without a taxable amount: 10 % of the food.
        {"Tax without taxable amount",
         2,
         null,
         0,
         10,
         20,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         10,
         1,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         300,
         20,
         null,
         0,
         "Bartender",
         4,
         25},
        // 25 x 18.50 + other food 40.00 = 502.50; 10 % 50.25; 6.25 % of 502.50 = 31.41; 584.16.
        {"Never stored, per person",
         4,
         1002,
         0,
         18.5,
         25,
         0,
         40,
         10,
         1,
         0,
         0,
         0,
         0,
         6.25,
         1,
         0,
         0,
         0,
         null,
         null,
         null,
         null,
         null,
         null,
         null,
         0,
         nullptr,
         0,
         0},
        // Lines: food 38.25, beverages 132.00, rentals 45.00, misc 60.00; labour 5 x 18.00; 20 % on
        // food, beverages and labour 52.05; subtotal 417.30, less 5 % 20.87; 8 % of food and labour
        // 128.25 = 10.26; total 406.69, paid 100.00 + 200.00.
        {"Never stored, itemised",
         4,
         null,
         1,
         0,
         0,
         0,
         null,
         20,
         1,
         1,
         0,
         0,
         1,
         8,
         1,
         0,
         1,
         5,
         null,
         null,
         null,
         null,
         null,
         null,
         null,
         100,
         "Servers",
         5,
         18},
        // One food line 10 x 16.50 and, without lines of their own, beverages 99.00, rentals
        // 10.00 and misc 5.00; 15 % on food and beverages 39.60; 7 % of 204.60 = 14.32; 332.92.
        {"Food lines, stored totals",
         4,
         null,
         1,
         0,
         0,
         0,
         null,
         15,
         1,
         1,
         0,
         0,
         0,
         7,
         1,
         1,
         0,
         0,
         99,
         10,
         5,
         39.6,
         318.6,
         14.32,
         204.6,
         0,
         nullptr,
         0,
         0},
        // 12 x 25.00, 5 % = 15.00; total 315.00, paid in full.
        {"Never stored, paid",
         4,
         null,
         0,
         25,
         0,
         12,
         null,
         0,
         0,
         0,
         0,
         0,
         0,
         5,
         1,
         0,
         0,
         0,
         null,
         null,
         null,
         null,
         null,
         null,
         null,
         0,
         nullptr,
         0,
         0},
    };
    // A single spec is reused: each pass replaces its one row and inserts it, so events go in one
    // at a time in array order.
    RowsSpec rows;
    rows.table = QStringLiteral("EventHeader");
    for (const char *c : columns)
        rows.columns << QString::fromLatin1(c);
    for (const Event &e : events) {
        // An invoice date is set only where an invoice number is; no invoice gives no date.
        const QVariant invoiceDate = e.invoice.isNull() ? null : d(2002, 8, 1);
        rows.rows = {{s("ACME"),       s(e.name),     d(2002, 7, 27), e.estimated, e.guaranteed, e.status,
                      e.invoice,       invoiceDate,   e.perPerson,    e.itemised,  e.gratuity,   e.onFood,
                      e.onBeverages,   e.onRental,    e.onMisc,       e.onLabour,  e.taxRate,    e.taxOnFood,
                      e.taxOnGratuity, e.taxOnLabour, e.discount,     e.beverages, e.rentals,    e.misc,
                      e.gratuityTotal, e.subTotal,    e.salesTax,     e.taxable,   e.deposit,    e.otherFood,
                      s(e.labour),     e.hours,       e.rate}};
        // Inserted through insertKnown, so a file whose EventHeader lacks some of these columns
        // still gets the rest.
        insertKnown(db, rows);
    }
    // Finds an event's EvNmbr by its name instead of assuming a number, since rows300 inserted
    // events before these.
    auto number = [&db](const char *name) {
        auto rs = db.openRecordset(QStringLiteral("SELECT EvNmbr FROM EventHeader WHERE EvName = ?"), {s(name)});
        return rs->value(0);
    };
    // Looked up once here because each is used more than once below.
    const QVariant invoiced = number("Invoiced with tax"), itemised = number("Never stored, itemised");
    // Only the two itemised events with food lines and "Never stored, itemised" get lines; their
    // codes sit under the category keys a to d that rows300 creates, and the last event gets one
    // line in each.
    insert(db, "EventItems", {"EvNmbr", "CategoryCode", "Description", "Qty", "UOM", "Price", "LineNum"},
           {{invoiced, s("aa"), s("Roast beef"), 37, s("Per Person"), 30, 1},
            {number("Food lines, stored totals"), s("aa"), s("Roast beef"), 10, s("Per Person"), 16.5, 1},
            {itemised, s("aa"), s("Roast beef"), 3, s("Per Person"), 12.75, 1},
            {itemised, s("ba"), s("House wine"), 6, s("Bottle"), 22, 1},
            {itemised, s("ca"), s("Linens"), 10, s("Each"), 4.5, 1},
            {itemised, s("da"), s("Centrepiece"), 1, s("Each"), 60, 1}});
    // With its deposit, each event's payments give the paid amounts its notes state; "Food not
    // taxed" is paid its whole total, 550.00 plus 2.50 tax.
    insert(db, "EventPayments", {"EvNmbr", "Date", "PostedBy", "Method", "ReferenceNum", "Amount"},
           {{number("Stored category totals"), d(2002, 8, 3), s("JDO"), s("Check"), s("2001"), 1500},
            {number("Food not taxed"), d(2002, 8, 3), s("JDO"), s("Check"), s("2002"), 552.5},
            {itemised, d(2002, 8, 4), s("JDO"), s("Cash"), s("2003"), 200},
            {number("Never stored, paid"), d(2002, 8, 5), s("JDO"), s("Check"), s("2004"), 315}});
    // One past 1002, the highest invoice number the events above carry.
    db.execute(QStringLiteral("UPDATE Master SET NextInvoice = 1003"));
    // The event's note of the old program, and sales notes where the file has them already.
    insert(db, "EventHeader", {"AccountID", "EvName", "EvDate", "Status", "Notes", "SalesNotes", "ClientNotes"},
           {{s("ACME"), s("With a note"), d(2002, 9, 14), 1, s("Outdoor ceremony; tent required"),
             s("Met at the tasting"), s("Vegetarian menu")}});
    // This task's Completed is -1, against 0 for the task rows300 writes.
    insert(db, "Tasks", {"TaskDate", "TaskTime", "Task", "Completed", "Notes"},
           {{d(2002, 7, 2), d(1899, 12, 30, 11), s("Send the contract"), -1, s("Signed copy back")}});
}

// The sample rows: one of each case the steps treat differently.
void rows300(dao::Database &db, const Options &options)
{
    // The loop near the end adds this many generated events.
    const int extraEvents = options.extraEvents;
    // The one Master row carries the version text "3.00" and NextInvoice 1001.
    insert(db, "Master",
           {"Version", "CompanyName", "Address1", "Address2", "City", "State", "Zip", "Phone", "Fax", "NextInvoice"},
           {{s("3.00"), s("Harbor Feasts"), s("12 Main St"), s("Suite 4"), s("Boston"), s("MA"), s("02110"),
             s("6175550100"), s("6175550199"), 1001}});
    // Each account row below has one value per name here, in this order; a row of another length
    // would put values under the wrong columns.
    const char *accountColumns[] = {
        "AccountID",       "AccountName",       "AccountType",       "Active",         "ContactFirstName",
        "ContactLastName", "ContactAddress1",   "ContactAddress2",   "ContactCity",    "ContactState",
        "ContactZip",      "ContactPhone1",     "ContactPhone2",     "ContactFax",     "Discount",
        "BillToFirstName", "BillToLastName",    "BillToAddress1",    "BillToAddress2", "BillToCity",
        "BillToState",     "BillToZip",         "BillToPhone",       "BillToFax",      "DeliverToLocation",
        "DeliverToName",   "DeliverToAddress1", "DeliverToAddress2", "DeliverToCity",  "DeliverToState",
        "DeliverToZip",    "DeliverToPhone",    "DeliverToFax",      "Terms"};
    RowsSpec accounts;
    accounts.table = QStringLiteral("Accounts");
    for (const char *c : accountColumns)
        accounts.columns << QString::fromLatin1(c);
    // The first account has full contact, bill-to and deliver-to data, with a second deliver-to
    // address line of blanks only; the second has a one-word deliver-to name and a bill-to address
    // without a name; the third is inactive with an empty-string deliver-to name; the fourth has
    // only a contact first name and a deliver-to name with leading blanks.
    accounts.rows = {
        {s("ACME"),
         s("Acme Widgets"),
         0,
         1,
         s("Jane"),
         s("Doe"),
         s("1 Elm St"),
         s("Floor 2"),
         s("Boston"),
         s("MA"),
         s("02110"),
         s("6175550101"),
         s("6175550102"),
         s("6175550103"),
         5,
         s("Bill"),
         s("Payer"),
         s("12 Main St"),
         s("Suite 4"),
         s("Boston"),
         s("MA"),
         s("02110"),
         s("6175550104"),
         s("6175550105"),
         s("Dock 3"),
         s("Mary Ann Smith"),
         s("5 Pier Rd"),
         s("   "),
         s("Salem"),
         s("MA"),
         s("01970"),
         s("9785550100"),
         s("9785550101"),
         s("Net 30")},
        {s("SOLO"), s("Solo Social"),
         1,         1,
         null,      null,
         null,      null,
         null,      null,
         null,      null,
         null,      null,
         0,         null,
         null,      s("7 Bay St"),
         null,      null,
         null,      null,
         null,      null,
         null,      s("Cher"),
         null,      null,
         null,      null,
         null,      null,
         null,      null},
        {s("EMPTY"), s("Empty Name Co"),
         0,          0,
         null,       null,
         null,       null,
         null,       null,
         null,       null,
         null,       null,
         0,          null,
         null,       null,
         null,       null,
         null,       null,
         null,       null,
         null,       s(""),
         null,       null,
         null,       null,
         null,       null,
         null,       null},
        {s("LEAD"), s("Leading Blanks"),
         1,         1,
         s("Al"),   null,
         null,      null,
         null,      null,
         null,      null,
         null,      null,
         0,         null,
         null,      null,
         null,      null,
         null,      null,
         null,      null,
         null,      s("  Ann Lee"),
         null,      null,
         null,      null,
         null,      null,
         null,      null},
    };
    insertKnown(db, accounts);

    // One active salesperson and one inactive employee who is not, the latter with some fields
    // null.
    insert(db, "Employees",
           {"EmployeeID", "FirstName", "LastName", "Position", "PayRate", "Active", "Address1", "Address2", "City",
            "State", "Zip", "IsSalesperson", "Phone1"},
           {{s("JDO"), s("John"), s("Doe"), s("Chef"), 20, 1, s("9 Oak St"), s("Apt 1"), s("Boston"), s("MA"),
             s("02111"), 1, s("6175550110")},
            {s("SKY"), s("Sam"), s("Kay"), s("Server"), 12, 0, s("3 Ash St"), null, s("Quincy"), s("MA"), s("02169"), 0,
             null}});

    // The only venue, so the reservations below refer to it as venue 1.
    insert(db, "Venues",
           {"VenueName", "ContactName", "SeatedCapacity", "RentalFee", "Active", "Address1", "Address2", "City",
            "State", "Zip"},
           {{s("Main Hall"), s("Pat"), 200, 500, 1, s("1 Hall Rd"), s("Rear Entrance"), s("Boston"), s("MA"),
             s("02110")}});

    // Events: the food total cases of the "3.00" step, a deposit, other food
    // and labour lines for the "3.30" step.
    const char *eventColumns[] = {"AccountID",
                                  "EvName",
                                  "EvDate",
                                  "Created",
                                  "Starts",
                                  "SetBy",
                                  "ServeAt",
                                  "BarAt",
                                  "Ends",
                                  "EstCnt",
                                  "GtyCnt",
                                  "Status",
                                  "ContactFirstName",
                                  "ContactAddress1",
                                  "ContactAddress2",
                                  "DeliverToName",
                                  "DeliverToAddress1",
                                  "DeliverToAddress2",
                                  "PricePerPerson",
                                  "UseDefaultPricing",
                                  "BevTotal",
                                  "RentalTotal",
                                  "MiscTotal",
                                  "Deposit",
                                  "OtherFood",
                                  "LaborDescription1",
                                  "LaborHours1",
                                  "LaborRate1",
                                  "LaborDescription2",
                                  "LaborHours2",
                                  "LaborRate2",
                                  "LaborDescription3",
                                  "LaborHours3",
                                  "LaborRate3"};
    // The value at each index of an event row is the column at that index here; the patches to e5,
    // e6 and e7 below rely on those positions.
    RowsSpec events;
    events.table = QStringLiteral("EventHeader");
    for (const char *c : eventColumns)
        events.columns << QString::fromLatin1(c);
    // Fills every column of one event: the start, set-by, serve, bar and end columns hold a time
    // on a fixed base day, status is 1, the category totals are 0 and the three labour lines are
    // empty, for the copies below to patch by index.
    auto event = [](const char *account, const char *name, int estimated, int guaranteed, double pricePerPerson,
                    int itemised, const QVariant &otherFood, double deposit) {
        return QVariantList{s(account),
                            s(name),
                            d(2002, 7, 20),
                            d(2002, 6, 1, 9, 30),
                            d(1899, 12, 30, 18),
                            d(1899, 12, 30, 16),
                            d(1899, 12, 30, 19),
                            d(1899, 12, 30, 17),
                            d(1899, 12, 30, 23),
                            estimated,
                            guaranteed,
                            1,
                            s("Jane"),
                            s("1 Elm St"),
                            s("Floor 2"),
                            s("Mary Ann Smith"),
                            s("5 Pier Rd"),
                            null,
                            pricePerPerson,
                            itemised,
                            0,
                            0,
                            0,
                            deposit,
                            otherFood,
                            null,
                            0,
                            0,
                            null,
                            0,
                            0,
                            null,
                            0,
                            0};
    };
    // The first event has only an estimated count and carries a deposit; the second has a
    // guaranteed count as well; the third has no count.
    QVariantList e1 = event("ACME", "Estimated count", 50, 0, 20, 0, 100, 250);
    QVariantList e2 = event("ACME", "Guaranteed count", 50, 40, 20, 0, 100, 0);
    QVariantList e3 = event("SOLO", "No count", 0, 0, 20, 0, 100, 0);
    // Priced by lines, which are its bar and rental lines below, plus other food.
    QVariantList e4 = event("SOLO", "Itemised b and c", 0, 0, 0, 1, 75, 0);
    QVariantList e5 = event("EMPTY", "Itemised without lines", 0, 0, 0, 1, null, 0);
    // Indexes 20 to 22 are BevTotal, RentalTotal and MiscTotal: the totals of an itemised event
    // with no lines.
    e5[20] = 11;
    e5[21] = 12;
    e5[22] = 13;
    // Priced per person by its guaranteed count although it also has lines.
    QVariantList e6 = event("LEAD", "Per person with lines", 0, 10, 10, 0, null, 0);
    // Indexes 28 to 33 are the second and third labour lines; the third has 0 hours at a rate of
    // 20.
    e6[28] = s("Servers");
    e6[29] = 4;
    e6[30] = 15;
    e6[31] = s("Cleanup");
    e6[32] = 0;
    e6[33] = 20;
    QVariantList e7 = event("ACME", "Itemised food", 0, 0, 0, 1, null, 0);
    // Indexes 25 to 27 are the first labour line: 2.5 hours at 30.
    e7[25] = s("Chef");
    e7[26] = 2.5;
    e7[27] = 30;
    // Other food stored as 0, where the events above store null or an amount.
    QVariantList e8 = event("ACME", "Zero other food", 0, 10, 10, 0, 0, 0);
    // The lines, payment and reservation below name events by number (1, 4, 6 and 7), that is by
    // their place in this list: e1, e4, e6 and e7.
    events.rows = {e1, e2, e3, e4, e5, e6, e7, e8};
    insertKnown(db, events);

    // Four categories under one root; each subcategory and item code below begins with its
    // parent's key.
    insert(db, "SelectionCategories", {"ParentKey", "Key", "Description"},
           {{s("Root"), s("a"), s("Food")},
            {s("Root"), s("b"), s("Bar and Beverage")},
            {s("Root"), s("c"), s("Rental")},
            {s("Root"), s("d"), s("Miscellaneous")}});
    // Category d has two subcategories; the lines below also use the bare code "d" and a code "dz"
    // that no subcategory has.
    insert(db, "SelectionSubCategories", {"ParentKey", "Key", "Description"},
           {{s("a"), s("aa"), s("Entrees")},
            {s("a"), s("ab"), s("Desserts")},
            {s("b"), s("ba"), s("Wine")},
            {s("c"), s("ca"), s("Linens")},
            {s("d"), s("da"), s("Flowers")},
            {s("d"), s("db"), s("Signs")}});
    insert(db, "ItemSelections", {"CategoryCode", "Description", "Details", "UOM", "Cost", "Price"},
           {{s("aa"), s("Roast beef"), s("Sliced"), s("Per Person"), 4, 12},
            {s("ba"), s("House wine"), null, s("Bottle"), 6, 18},
            {s("da"), s("Centrepiece"), null, s("Each"), 10, 25},
            {s("db"), s("Easel sign"), null, s("Each"), 2, 8}});
    // Event 4 gets a wine and a linens line; event 6 one line under b, one under c and the two odd
    // d codes; event 7 a food line, a dessert line and a flowers line.
    insert(db, "EventItems", {"EvNmbr", "CategoryCode", "Description", "Qty", "UOM", "Price", "LineNum"},
           {{4, s("ba"), s("House wine"), 2, s("Bottle"), 5, 1},
            {4, s("ca"), s("Linens"), 1, s("Each"), 40, 2},
            {6, s("ba"), s("House wine"), 1, s("Bottle"), 8, 1},
            {6, s("ca"), s("Linens"), 2, s("Each"), 10, 2},
            {6, s("d"), s("Misc"), 3, s("Each"), 5, 3},
            {6, s("dz"), s("Old misc"), 1, s("Each"), 2, 4},
            {7, s("aa"), s("Roast beef"), 2, s("Per Person"), 30, 1},
            {7, s("ab"), s("Cake"), 1, s("Each"), 15, 2},
            {7, s("da"), s("Centrepiece"), 1, s("Each"), 20, 3}});
    // The payment of event 1, beside its deposit of 250.
    insert(db, "EventPayments", {"EvNmbr", "Date", "PostedBy", "Method", "ReferenceNum", "Amount"},
           {{1, d(2002, 6, 15), s("JDO"), s("Check"), s("1001"), 100}});
    // Event 1 holds venue 1 for a block of hours on its own day.
    insert(db, "VenueReservations", {"EventID", "VenueID", "BlockFrom", "BlockTo"},
           {{1, 1, d(2002, 7, 20, 16), d(2002, 7, 20, 23)}});
    insert(db, "Tasks", {"TaskDate", "TaskTime", "Task", "Completed", "Notes"},
           {{d(2002, 7, 1), d(1899, 12, 30, 10), s("Call the client"), 0, s("About the menu")}});
    // Two document rows of types 3 and 1, besides the three lines of the sample list file.
    insert(db, "Documents", {"DocumentType", "FileName", "Description", "Details"},
           {{3, s("menu.fad"), s("Menu"), s("The menu of an event")},
            {1, s("fsheet1.fad"), s("Function Sheet 1"), s("Old function sheet")}});
    insert(db, "NavigatorHeadings", {"Key", "Description"}, {{s("A"), s("Events")}});
    insert(db, "NavigatorSubHeadings", {"ParentKey", "Key", "Description"}, {{s("A"), s("A1"), s("All Events")}});
    // Skipped on a file without an Options table.
    insert(db, "Options", {"SignInEnabled", "ShowTips"}, {{0, 1}});
    // Added after the base rows, so their events follow e1 to e8.
    if (options.oldRecords)
        oldRecords300(db);

    // Each generated event alternates UseDefaultPricing between 0 and 1 and gets a date whose
    // month runs 1 to 12 and day 1 to 28, so every date is valid; two lines follow, 30 portions at
    // 12 and 4 bottles at 18.
    for (int i = 0; i < extraEvents; ++i) {
        db.execute(QStringLiteral("INSERT INTO EventHeader (AccountID, EvName, EvDate, EstCnt, GtyCnt, PricePerPerson,"
                                  " UseDefaultPricing, OtherFood, DeliverToName, ContactAddress1, ContactAddress2)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {s("ACME"), QStringLiteral("Event %1").arg(i), d(2003, 1 + i % 12, 1 + i % 28), 40, 30, 25, i % 2,
                    10, s("Lee Ann Park"), s("1 Elm St"), s("Floor 2")});
        // The new event's key, which both lines below refer to.
        const qint64 ev = db.lastAutoNumber();
        db.execute(QStringLiteral("INSERT INTO EventItems (EvNmbr, CategoryCode, Description, Qty, UOM, Price)"
                                  " VALUES (?, 'aa', 'Roast beef', 30, 'Per Person', 12)"),
                   {ev});
        db.execute(QStringLiteral("INSERT INTO EventItems (EvNmbr, CategoryCode, Description, Qty, UOM, Price)"
                                  " VALUES (?, 'ba', 'House wine', 4, 'Bottle', 18)"),
                   {ev});
    }

    // An old program that kept no relation between an event and its rows left the line, the
    // payment and the reservation of an event it deleted.
    db.relations().refresh();
    // Only a file without the EventsEventItems relation can keep rows of a deleted event. The
    // event is inserted, given a line, a payment and a reservation, then deleted, leaving three
    // rows that point at no event.
    if (!db.relations().contains(QStringLiteral("EventsEventItems"))) {
        db.execute(QStringLiteral("INSERT INTO EventHeader (AccountID, EvName, EvDate) VALUES ('ACME', 'Deleted', ?)"),
                   {d(2002, 5, 1)});
        const qint64 gone = db.lastAutoNumber();
        insert(db, "EventItems", {"EvNmbr", "CategoryCode", "Description", "Qty", "UOM", "Price"},
               {{gone, s("ab"), s("Cake"), 1, s("Each"), 15}});
        insert(db, "EventPayments", {"EvNmbr", "Date", "ReferenceNum", "Amount"},
               {{gone, d(2002, 4, 20), s("0999"), 40}});
        insert(db, "VenueReservations", {"EventID", "VenueID"}, {{gone, 1}});
        db.execute(QStringLiteral("DELETE FROM EventHeader WHERE EvNmbr = ?"), {gone});
    }
}

}  // namespace

QString schemora()
{
    // FEASTORA_BIN_DIR names the folder; unset or empty, the binary is looked for in ../bin beside
    // the test program.
    const QByteArray bin = qgetenv("FEASTORA_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")
                          : QString::fromLocal8Bit(bin))
        + QStringLiteral("/schemora");
}

// Returns the exit code; -1 when the program did not finish within waitMs, and -2 when it ended by
// a crash or a signal.
int runSchemora(const QStringList &arguments, const QString &home, const QList<QPair<QString, QString>> &environment,
                int waitMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FEASTORA_HOME"), home);
    // The offscreen platform lets the program run its Qt user interface without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The caller's pairs are inserted last, so they can override the two set above.
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    p.setProcessEnvironment(env);
    // Into the test's log: a sanitizer's report would be lost in an unread buffer.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(schemora(), arguments);
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        // Waits after the kill so that no process is left running when -1 is returned.
        p.waitForFinished();
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

QString versionText(Version version)
{
    // Both 3.00 variants give the same text; a value outside the enumeration gives an empty
    // string.
    switch (version) {
    case Version::V300:
    case Version::V300QtyAt5:
        return QStringLiteral("3.00");
    case Version::V320:
        return QStringLiteral("3.20");
    case Version::V330:
        return QStringLiteral("3.30");
    case Version::V500:
        return QStringLiteral("5.00");
    case Version::V520:
        return QStringLiteral("5.20");
    }
    return {};
}

QByteArray sampleDocumentList()
{
    // A fixed-width line of 329 blanks: the type right-justified in three characters from offset
    // 11, the file name from 14, the description from 54, the details from 74. Each replace swaps
    // a slot of the value's own length, so the line keeps 329 characters; a value longer than its
    // slot would run into the next field.
    auto line = [](int type, const char *file, const char *description, const char *details) {
        QByteArray l(329, ' ');
        // Type 1 becomes "  1".
        const QByteArray t = QByteArray::number(type).rightJustified(3, ' ');
        l.replace(11, 3, t);
        l.replace(14, qstrlen(file), file);
        l.replace(54, qstrlen(description), description);
        l.replace(74, qstrlen(details), details);
        return l;
    };
    // Three lines, each ended by CR LF.
    return line(1, "fsheet6.fad", "Function Sheet 6", "Standard function sheet") + "\r\n"
        + line(2, "invoice.fad", "Invoice", "Invoice of an event") + "\r\n"
        + line(4, "byvenue.far", "Sales By Venue", "Sales in each venue") + "\r\n";
}

namespace {

void buildFresh(const QString &path, Version version, const Options &options)
{
    // Without a given list, a sample one is written beside the database as <path>.Docs500.txt and
    // left there; build removes it for the 3.00 files it caches.
    QString documentList = options.documentListPath;
    if (documentList.isEmpty()) {
        documentList = path + QStringLiteral(".Docs500.txt");
        QFile f(documentList);
        if (!f.open(QIODevice::WriteOnly) || f.write(sampleDocumentList()) < 0)
            throw AppError(75, QStringLiteral("Cannot write %1").arg(documentList));
    }
    auto db = dao::Database::create(path);
    db->beginTrans();
    SchemaSpec full = schema300(version == Version::V300QtyAt5);
    // With oldRecords, EventHeader also gets a Notes memo, which oldRecords300 fills with the old
    // program's note of an event.
    if (options.oldRecords)
        for (TableSpec &t : full.tables)
            if (t.name == QLatin1String("EventHeader"))
                t.fields.push_back(memo("Notes"));
    // chainOnly strips the main program's tables, fields and relations before anything is
    // installed.
    installCatalog(*db, options.chainOnly ? chainOnly(full) : full);
    rows300(*db, options);
    db->commitTrans();
    QString current = QStringLiteral("3.00");
    const QString wanted = versionText(version);
    // Steps run from 3.00, each in its own transaction, and NextVersion names the version a step
    // produced, until that text equals the wanted one; for a 3.00 version no step runs.
    while (current != wanted) {
        db->beginTrans();
        modUpdate::RunStep(*db, current, documentList);
        db->commitTrans();
        current = modUpdate::NextVersion(current);
    }
    db->close();
}

}  // namespace

void build(const QString &path, Version version, const Options &options)
{
    // Each kind of database is built once per build of the test program (and day: the rows
    // follow the clock), each version from the one before it, and copied after that.
    if (!options.documentListPath.isEmpty()) {
        // A given document list bypasses the cache: the database is built straight at path.
        buildFresh(path, version, options);
        return;
    }
    // A std::function so the lambda can call itself for the previous version; each call returns
    // the path of a cached file for version v.
    std::function<QString(Version)> cached = [&](Version v) -> QString {
        // The day is in the name as well as in the key: the cache removes the files of other keys
        // under the same name, and tests of one program that run at once may set other days.
        const QString day = Clock::today().toString(QStringLiteral("yyyyMMdd"));
        // The name reads <program>-v<enum value>-<extraEvents>, then "-chain" and "-records" when
        // those options are on, then -<day>.mdb; 0 extra events with only chainOnly gives
        // <program>-v<n>-0-chain-<day>.mdb.
        const QString name = QStringLiteral("%1-v%2-%3%4%5-%6.mdb")
                                 .arg(programName())
                                 .arg(int(v))
                                 .arg(options.extraEvents)
                                 .arg(options.chainOnly ? QStringLiteral("-chain") : QString(),
                                      options.oldRecords ? QStringLiteral("-records") : QString(), day);
        // The key changes with the program's stamp and with the day.
        const QByteArray key = programStamp() + '\n' + day.toLatin1();
        return cachedFile(name, key, [&](const QString &file) {
            // The 3.00 variants are the roots of every chain: built fresh, with their list file
            // then removed.
            if (v == Version::V300 || v == Version::V300QtyAt5) {
                buildFresh(file, v, options);
                QFile::remove(file + QStringLiteral(".Docs500.txt"));
                return;
            }
            // Every other version steps back one place in the enumeration and V320 two;
            // cached(previous) may build that earlier file first, so asking for the last version
            // builds the whole chain once.
            const Version previous = Version(int(v) - (v == Version::V320 ? 2 : 1));
            if (!QFile::copy(cached(previous), file))
                throw AppError(58, QStringLiteral("Cannot write the database %1").arg(file));
            // Owner read and write before the step below opens the copy.
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            const QString documentList = file + QStringLiteral(".Docs500.txt");
            QFile list(documentList);
            if (!list.open(QIODevice::WriteOnly) || list.write(sampleDocumentList()) < 0)
                throw AppError(75, QStringLiteral("Cannot write %1").arg(documentList));
            list.close();
            {
                // Opened exclusively, one step in a transaction, and closed inside this block, so
                // the database is shut before the list file is removed.
                auto db = dao::Database::open(file, dao::OpenMode::Exclusive);
                db->beginTrans();
                // RunStep is given the text of the version it upgrades from, as in buildFresh's
                // loop.
                modUpdate::RunStep(*db, versionText(previous), documentList);
                db->commitTrans();
                db->close();
            }
            QFile::remove(documentList);
        });
    };
    // An existing file at path is refused rather than overwritten.
    if (QFileInfo::exists(path))
        throw AppError(58, QStringLiteral("Cannot write the database %1").arg(path));
    removeJournals(path);
    if (!QFile::copy(cached(version), path))
        throw AppError(58, QStringLiteral("Cannot write the database %1").arg(path));
    // The copy handed to the test is owner read and write and readable by group and others.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

}  // namespace testkit::oldversions
