#include "dbconvert/UpdateSteps.h"

#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/modUpdate.h"

#include "dao/Database.h"
#include "dao/schema/DocumentList.h"
#include "dao/schema/MoneySql.h"
#include "dao/schema/NewDatabase.h"
#include "dao/schema/Schema700.h"
#include "platform/runtime/AppError.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace modUpdate {

namespace sch = dao::schema;

namespace {

void exec(dao::Database &db, const QString &sql, const QVariantList &params = {})
{
    db.execute(sql, params, dao::dbFailOnError);
}

// A field that a step adds: not required, the empty text allowed.
void add(dao::Database &db, const QString &table, const QString &field, int type, int size, const QString &before = {},
         const QString &defaultValue = {})
{
    AddField(db, table, field, type, size, defaultValue, 0, true, false, before);
}

void text(dao::Database &db, const QString &table, const QString &field, int size, const QString &before = {})
{
    add(db, table, field, dao::dbText, size, before);
}

void removeFields(dao::Database &db, const QString &table, const QStringList &fields)
{
    for (const QString &f : fields)
        DeleteField(db, table, f);
}

void renameFields(dao::Database &db, const QString &table, const QList<QPair<const char *, const char *>> &names)
{
    for (const auto &[from, to] : names)
        RenameField(db, table, QString::fromLatin1(from), QString::fromLatin1(to));
}

void resizeFields(dao::Database &db, const QString &table, const QList<QPair<const char *, int>> &sizes)
{
    for (const auto &[field, size] : sizes)
        ResizeField(db, table, QString::fromLatin1(field), size);
}

// An UPDATE that writes a computed text: a value too long for the field fails
// the step with a message naming the record instead of being cut.
void setText(dao::Database &db, const QString &table, const QString &field, int size, const QString &expression,
             const QString &where = {})
{
    CheckFits(db, table, field, size, expression, where);
    exec(db,
         QStringLiteral("UPDATE [%1] SET [%2] = %3%4")
             .arg(table, field, expression, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
}

// A computed text of setText; where empty, every record.
struct TextSet {
    QString field;
    int size;
    QString expression;
    QString where = {};
};

// Several setText and further assignments (`others`, "Field = expression") in one pass over
// the table; every value is computed from the record as it was before the pass. A text too
// long for its field fails the statement, and the checks of setText then name the record.
void setTexts(dao::Database &db, const QString &table, const QList<TextSet> &texts, const QStringList &others = {})
{
    QStringList sets = others;
    for (const TextSet &x : texts)
        sets << QStringLiteral("[%1] = %2")
                    .arg(x.field,
                         x.where.isEmpty() ? x.expression
                                           : QStringLiteral("IIf(%1, %2, [%3])").arg(x.where, x.expression, x.field));
    try {
        exec(db, QStringLiteral("UPDATE [%1] SET %2").arg(table, sets.join(QStringLiteral(", "))));
    } catch (const AppError &e) {
        if (e.number() == dao::errFieldTooSmall)
            for (const TextSet &x : texts)
                CheckFits(db, table, x.field, x.size, x.expression, x.where);
        throw;
    }
}

// Address1 and Address2 of a family of address fields joined by a line feed and
// a carriage return when the second line holds anything.
QString streetJoin(const QString &prefix)
{
    const QString a1 = prefix + QStringLiteral("Address1");
    const QString a2 = prefix + QStringLiteral("Address2");
    return QStringLiteral("%1 & IIf(Not IsNull(%2) And Trim$(%2) <> '', Chr(10) & Chr(13) & %2, '')").arg(a1, a2);
}

// The one-field delivery name split into first and last name. The blank is
// looked for in the trimmed name, and the parts are cut from the trimmed name.
QList<TextSet> deliveryNameParts()
{
    const QString name = QStringLiteral("Trim$(DeliverToName)");
    const QString hasName = QStringLiteral("(Not IsNull(DeliverToName)) And (%1 <> '')").arg(name);
    return {
        {QStringLiteral("DeliverToFirstName"), 20,
         QStringLiteral("IIf(InStr(%1, ' ') > 0, Left$(%1, InStr(%1, ' ') - 1), %1)").arg(name), hasName},
        {QStringLiteral("DeliverToLastName"), 20, QStringLiteral("Trim$(Mid$(%1, InStr(%1, ' ') + 1))").arg(name),
         hasName + QStringLiteral(" And (InStr(%1, ' ') <> 0)").arg(name)},
    };
}

void splitDeliveryName(dao::Database &db, const QString &table)
{
    for (const TextSet &part : deliveryNameParts())
        setText(db, table, part.field, part.size, part.expression, part.where);
}

// A new table: the key field, then the further fields of its definition in the
// 7.00 schema (or those given), each added after the others.
void createTable(dao::Database &db, const sch::TableSpec &spec)
{
    dao::TableDef t = db.createTableDef(spec.name);
    dao::Field key = t.createField(spec.fields.front().name, dao::dbLong);
    key.setAttributes(dao::dbAutoIncrField);
    t.fields().append(key);
    db.tableDefs().append(t);
    for (size_t i = 1; i < spec.fields.size(); ++i) {
        const sch::FieldSpec &f = spec.fields[i];
        AddField(db, spec.name, f.name, f.type, f.size, f.defaultValue, 0, f.allowZeroLength, f.required, {});
    }
}

const sch::TableSpec &chainTable(const char *name)
{
    const sch::TableSpec *t = sch::updateChainSchema().table(QString::fromLatin1(name));
    if (!t)
        throw AppError(dao::errNoSuchTable,
                       QStringLiteral("The table '%1' is not described.").arg(QLatin1String(name)));
    return *t;
}

void indexes(dao::Database &db, std::initializer_list<const char *> statements)
{
    for (const char *s : statements)
        db.execute(QString::fromLatin1(s), {}, 0);
}

bool hasField(dao::Database &db, const QString &table, const QString &field)
{
    db.tableDefs().refresh();
    dao::Fields fields = db.tableDefs().item(table).fields();
    fields.refresh();
    return fields.contains(field);
}

// The lines L of a category.
QString ofCategory(char letter)
{
    return sch::money::ofCategory(QStringLiteral("L"), letter);
}

// The tax switch for food that the events lack, set so that their old tax comes out again.
// Versions without the switch taxed the food; an event whose stored taxable amount (else its
// stored tax) lies nearer to the figure without its food than to that with it had it untaxed.
// The service charge counts as stored, the labour from `labourLines`. Only the nearer of two
// figures is looked for, so plain sums serve.
void setFoodTax(dao::Database &db, const QString &storedTaxable, const QString &labourLines)
{
    const QString sum = QStringLiteral("(SELECT Sum(L.Qty * L.Price) FROM EventItems AS L"
                                       " WHERE L.EventNum = E.EventNum AND %1)");
    auto rs = db.openRecordset(
        QStringLiteral("SELECT E.EventNum, E.UseDefaultPricing, E.PricePerPerson, E.GtyCount, E.EstCount,"
                       " E.ServiceCharge, E.TaxOnServiceChg, E.TaxOnLabor, E.SalesTaxRate, E.SalesTax, %1 AS Taxable,"
                       " %2 AS FoodLines, %3 AS TypedFood, %4 AS Labour FROM Events AS E")
            .arg(storedTaxable.isEmpty() ? QStringLiteral("Null") : QStringLiteral("E.") + storedTaxable,
                 sum.arg(ofCategory('a')), sum.arg(QStringLiteral("L.CategoryCode = 'az'")), sum.arg(labourLines)));
    auto number = [&rs](int column) { return rs->value(column).toDouble(); };
    auto on = [&rs](int column) { return rs->value(column).toInt() != 0; };
    QVariantList untaxed;
    for (; !rs->eof(); rs->moveNext()) {
        const int gty = rs->value(3).toInt();
        const double food = on(1) ? number(11) : number(2) * (gty > 0 ? gty : rs->value(4).toInt()) + number(12);
        const double others = (on(6) ? number(5) : 0) + (on(7) ? number(13) : 0);
        double stored = 0, scale = 1;
        if (!rs->value(10).isNull()) {
            stored = number(10);
        } else if (!rs->value(9).isNull()) {
            stored = number(9);
            scale = number(8) / 100;
        } else {
            continue;
        }
        if (std::abs(stored - others * scale) < std::abs(stored - (others + food) * scale))
            untaxed << rs->value(0);
    }
    rs.reset();
    exec(db, QStringLiteral("UPDATE Events SET TaxOnFood = 1"));
    // The untaxed events a few hundred to a statement: a file may hold many thousands.
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype at = 0; at < untaxed.size(); at += kPerStatement) {
        const QVariantList events = untaxed.mid(at, kPerStatement);
        const QStringList marks(events.size(), QStringLiteral("?"));
        exec(db,
             QStringLiteral("UPDATE Events SET TaxOnFood = 0 WHERE EventNum IN (%1)").arg(marks.join(QLatin1Char(','))),
             events);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// "3.00" -> "3.20"

void AddTaxable(dao::Database &db)
{
    add(db, QStringLiteral("ItemSelections"), QStringLiteral("Taxable"), dao::dbLong, 0, {}, QStringLiteral("0"));
    ShowProgress(10);
    db.execute(QStringLiteral("UPDATE ItemSelections SET Taxable = 0"), {}, 0);
    ShowProgress(25);
}

namespace {

// The sum of an event's lines whose category starts with the letter, null when it has none.
QString lineSum(char letter)
{
    return QStringLiteral("(SELECT Sum(Qty * Price) FROM EventItems AS L WHERE L.EvNmbr = EventHeader.EvNmbr AND %1)")
        .arg(ofCategory(letter));
}

const QString kHasLines = QStringLiteral("Exists (SELECT 1 FROM EventItems AS L WHERE L.EvNmbr = EventHeader.EvNmbr)");

}  // namespace

void AddFoodTotal(dao::Database &db)
{
    add(db, QStringLiteral("EventHeader"), QStringLiteral("FoodTotal"), dao::dbCurrency, 0, QStringLiteral("BevTotal"),
        QStringLiteral("0"));
    ShowProgress(40);
}

void UpdateCategoryTotals(dao::Database &db)
{
    // One pass over the events fills the food total the version adds (AddFoodTotal only makes
    // the field) with the category totals. Food: a per-person event from its guaranteed count, else its
    // estimated count; an itemised event with lines from its food lines; every other event 0.
    // An event without other food counts it as 0. Beverages, rentals and miscellaneous from
    // the lines of an event that has lines, whatever its pricing; the others keep theirs.
    const QString otherFood = QStringLiteral("IIf(IsNull(OtherFood), 0, OtherFood)");
    QStringList sets = {
        QStringLiteral("FoodTotal ="
                       " IIf(UseDefaultPricing = 0 AND GtyCnt > 0, (PricePerPerson * GtyCnt) + %1,"
                       " IIf(UseDefaultPricing = 0 AND EstCnt > 0 AND GtyCnt = 0, (PricePerPerson * EstCnt) + %1,"
                       " IIf(UseDefaultPricing = 1 AND %2, Nz(%3, 0) + %1, 0)))")
            .arg(otherFood, kHasLines, lineSum('a'))};
    for (const auto &[field, letter] :
         {std::pair{"BevTotal", 'b'}, std::pair{"RentalTotal", 'c'}, std::pair{"MiscTotal", 'd'}})
        sets << QStringLiteral("%1 = IIf(%2, Nz(%3, 0), %1)").arg(QLatin1String(field), kHasLines, lineSum(letter));
    exec(db, QStringLiteral("UPDATE EventHeader SET %1").arg(sets.join(QStringLiteral(", "))));
    ShowProgress(100);
}

void AddDocuments(dao::Database &db)
{
    static const struct {
        int type;
        const char *fileName, *description, *details;
    } documents[] = {
        {6, "billenv2.fad", "Billing Envelope", "Billing Envelope for Letterhead - Does not print return address"},
        {1, "cogspi.fad", "Cost Of Goods Report", "Function Sheet reflecting costs of goods sold for selected event"},
        {6, "faxcover.fad", "Fax Cover Sheet", "Fax Cover Sheet - allows short message to be added to Document"},
        {1, "fsheet6.fad", "Function Sheet 6",
         "Standard Function Sheet displays extended pricing for line items and labor charges"},
        {6, "propenv2.fad", "Proposal Envelope", "Proposal Envelope for Letterhead - Does not print return address"},
        {7, "bevitem.far", "Beverage Items List", "Report Lists all available beverage selections and prices"},
        {4, "byvenue.far", "Sales By Venue", "Report Reflects all sales in each venue offerred"},
        {4, "calwodet.far", "Calendar Of Events",
         "Calendar Report reflects all events within date range - does not reflect notes or details"},
        {8, "mailnoac.far", "Mail Labels-Contacts",
         "Mailing labels print contact name and address - no account names listed"},
        {7, "miscitem.far", "Misc Items List", "Report Lists all available miscellaneous selections and prices"},
        {5, "nonfdprd.far", "Non-Food Production", "Lists all non-food items required for selected event"},
        {4, "delivery.far", "Delivery Log", "Lists day's events in log format for delivery overview"},
    };
    for (const auto &d : documents)
        exec(db,
             QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description, Details) VALUES (?, ?, ?, ?)"),
             {d.type, QString::fromLatin1(d.fileName), QString::fromLatin1(d.description),
              QString::fromLatin1(d.details)});
}

// ---------------------------------------------------------------------------
// "3.30" -> "5.00": the new tables

namespace {

// The recipe of every new table: the table, its reference rows, then its indexes.
void createReferenceTable(dao::Database &db, const sch::TableSpec &spec, const sch::RowsSpec *rows,
                          std::initializer_list<const char *> indexStatements, int progress)
{
    createTable(db, spec);
    if (rows)
        sch::insertRows(db, *rows);
    indexes(db, indexStatements);
    ShowProgress(progress);
}

}  // namespace

void CreateContacts(dao::Database &db)
{
    createReferenceTable(db, chainTable(sch::Tables::Contacts), nullptr,
                         {" CREATE INDEX PrimaryKey ON Contacts (ContactNum) WITH PRIMARY ",
                          " CREATE INDEX AccountNum ON Contacts (AccountNum) "},
                         8);
}

void CreateFilterSources(dao::Database &db)
{
    createReferenceTable(db, chainTable(sch::Tables::FilterSources), &sch::Rows::filterSources(),
                         {" CREATE INDEX PrimaryKey ON FilterSources (SourceID) WITH PRIMARY ",
                          " CREATE INDEX SourceID ON FilterSources (SourceID) ",
                          " CREATE UNIQUE INDEX SourceKey ON FilterSources (SourceKey) "},
                         12);
}

void CreateFilterFields(dao::Database &db)
{
    createReferenceTable(db, chainTable(sch::Tables::FilterFields), &sch::Rows::filterFields(),
                         {" CREATE INDEX PrimaryKey ON FilterFields (FieldID) WITH PRIMARY ",
                          " CREATE INDEX FieldID ON FilterFields (FieldID) ",
                          " CREATE INDEX IsKey ON FilterFields (IsKeyField) ",
                          " CREATE INDEX SourceID ON FilterFields (SourceID) "},
                         16);
}

void CreateNavigatorNodes(dao::Database &db)
{
    DeleteTable(db, QStringLiteral("NavigatorSubHeadings"));
    DeleteTable(db, QStringLiteral("NavigatorHeadings"));
    sch::TableSpec t;
    t.name = QStringLiteral("NavigatorNodes");
    auto field = [](const char *name, int type, int size, bool required = false) {
        sch::FieldSpec f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        f.allowZeroLength = false;
        f.required = required;
        return f;
    };
    t.fields = {field("NodeID", sch::kLong, 0), field("ParentKey", sch::kText, 3), field("Key", sch::kText, 25, true),
                field("Description", sch::kText, 50)};
    createTable(db, t);
    static const char *const nodes[][3] = {
        {"s", "A", "Events"},
        {"s", "B", "Receivables"},
        {"s", "D", "Tasks"},
        {"m", "E", "Accounts"},
        {"m", "F", "Employees"},
        {"m", "G", "Venues"},
        {"m", "H", "Selections"},
        {"A", "A1", "All Events"},
        {"A", "A2", "Proposals"},
        {"A", "A3", "Booked - No Contract"},
        {"A", "A4", "Booked - Contract"},
        {"A", "A5", "Executed"},
        {"A", "A6", "Cancelled"},
        {"B", "B1", "All Receivables"},
        {"B", "B2", "0 - 30 Days"},
        {"B", "B3", "31 - 60 Days"},
        {"B", "B4", "61 - 90 Days"},
        {"B", "B5", "Over 90 Days"},
        {"D", "D1", "All Tasks"},
        {"D", "D2", "Today"},
        {"D", "D3", "Next 7 Days"},
        {"D", "D4", "Next 30 Days"},
        {"E", "E1", "All Accounts"},
        {"E", "E2", "Corporate"},
        {"E", "E3", "Social"},
        {"r", "r1", "Sales"},
        {"r", "r2", "Production"},
        {"r", "r3", "Labels"},
        {"r", "r4", "Other"},
        {"s", "C", "Contacts"},
    };
    for (const auto &n : nodes)
        exec(db, QStringLiteral("INSERT INTO NavigatorNodes (ParentKey, [Key], Description) VALUES (?, ?, ?)"),
             {QString::fromLatin1(n[0]), QString::fromLatin1(n[1]), QString::fromLatin1(n[2])});
    indexes(db,
            {" CREATE INDEX PrimaryKey ON NavigatorNodes (NodeID) WITH PRIMARY ",
             " CREATE UNIQUE INDEX [Key] ON NavigatorNodes ([Key]) ",
             " CREATE INDEX ParentKey ON NavigatorNodes (ParentKey) "});
    ShowProgress(20);
}

void CreateSystemCodeTypes(dao::Database &db)
{
    createReferenceTable(db, chainTable(sch::Tables::SystemCodeTypes), &sch::Rows::systemCodeTypes330(),
                         {" CREATE INDEX PrimaryKey ON SystemCodeTypes (SystemCodeId) WITH PRIMARY ",
                          " CREATE INDEX SystemCodeId ON SystemCodeTypes (SystemCodeId) ",
                          " CREATE UNIQUE INDEX CodeType ON SystemCodeTypes (Type) ",
                          " CREATE INDEX UserModify ON SystemCodeTypes (UserModify) "},
                         24);
}

void CreateSystemCodes(dao::Database &db)
{
    // At this version every text of a code may be empty; the "5.00" step changes that.
    sch::TableSpec t = chainTable(sch::Tables::SystemCodes);
    for (sch::FieldSpec &f : t.fields)
        f.allowZeroLength = f.type == sch::kText || f.type == sch::kMemo;
    createReferenceTable(db, t, &sch::Rows::systemCodes330(),
                         {" CREATE INDEX PrimaryKey ON SystemCodes (SystemCodeId) WITH PRIMARY ",
                          " CREATE INDEX CodeId ON SystemCodes (SystemCodeId) ",
                          " CREATE INDEX CodeType ON SystemCodes (Type) ", " CREATE INDEX Code ON SystemCodes (Code) "},
                         28);
}

// ---------------------------------------------------------------------------
// "3.30" -> "5.00": the existing tables

void ConvertAccounts(dao::Database &db)
{
    const QString t = QStringLiteral("Accounts");
    text(db, t, QStringLiteral("EmployeeId"), 3, QStringLiteral("Discount"));
    add(db, t, QStringLiteral("TaxExempt"), dao::dbLong, 0, QStringLiteral("Discount"), QStringLiteral("0"));
    text(db, t, QStringLiteral("TaxExemptNum"), 50, QStringLiteral("Discount"));
    add(db, t, QStringLiteral("SalesTaxRate"), dao::dbCurrency, 0, QStringLiteral("Discount"), QStringLiteral("0"));
    text(db, t, QStringLiteral("BillToPrefix"), 20, QStringLiteral("BillToFirstName"));
    text(db, t, QStringLiteral("BillToMiddleName"), 20, QStringLiteral("BillToLastName"));
    text(db, t, QStringLiteral("BillToSuffix"), 20, QStringLiteral("BillToAddress1"));
    text(db, t, QStringLiteral("BillToDepartment"), 40, QStringLiteral("BillToAddress1"));
    text(db, t, QStringLiteral("BillToStreet"), 80, QStringLiteral("BillToAddress1"));
    text(db, t, QStringLiteral("BillToPhone2"), 15, QStringLiteral("BillToFax"));
    text(db, t, QStringLiteral("DeliverToPrefix"), 20, QStringLiteral("DeliverToName"));
    for (const char *f : {"DeliverToFirstName", "DeliverToMiddleName", "DeliverToLastName", "DeliverToSuffix"})
        text(db, t, QString::fromLatin1(f), 20, QStringLiteral("DeliverToAddress1"));
    text(db, t, QStringLiteral("DeliverToStreet"), 80, QStringLiteral("DeliverToAddress1"));
    text(db, t, QStringLiteral("DeliverToPhone2"), 15, QStringLiteral("DeliverToFax"));

    renameFields(db, t,
                 {{"AccountType", "Type"},
                  {"Discount", "DiscountRate"},
                  {"BillToPhone", "BillToPhone1"},
                  {"DeliverToPhone", "DeliverToPhone1"}});
    resizeFields(db, t,
                 {{"AccountID", 10},
                  {"BillToCity", 40},
                  {"BillToState", 40},
                  {"BillToZip", 10},
                  {"DeliverToCity", 40},
                  {"DeliverToState", 40},
                  {"DeliverToZip", 10}});

    setText(db, t, QStringLiteral("BillToStreet"), 80, streetJoin(QStringLiteral("BillTo")));
    setText(db, t, QStringLiteral("DeliverToStreet"), 80, streetJoin(QStringLiteral("DeliverTo")));
    splitDeliveryName(db, t);

    // One primary contact per account, made from the account's contact fields.
    const QString street = streetJoin(QStringLiteral("Contact"));
    const QList<QPair<const char *, int>> contactFields = {
        {"ContactFirstName", 20}, {"ContactLastName", 20}, {"ContactCity", 40},   {"ContactState", 40},
        {"ContactZip", 10},       {"ContactPhone1", 15},   {"ContactPhone2", 15}, {"ContactFax", 10}};
    for (const auto &[field, size] : contactFields)
        CheckFits(db, t, QString::fromLatin1(field).mid(7), size, QString::fromLatin1(field));
    CheckFits(db, t, QStringLiteral("Street"), 80, street);
    exec(db,
         QStringLiteral("INSERT INTO Contacts (AccountNum, FirstName, LastName, Street, City, State, Zip, Phone1,"
                        " Phone2, Fax, [Default]) SELECT AccountNum, ContactFirstName, ContactLastName, %1,"
                        " ContactCity, ContactState, ContactZip, ContactPhone1, ContactPhone2, ContactFax, -1"
                        " FROM Accounts")
             .arg(street));

    removeFields(db, t,
                 {QStringLiteral("Active"), QStringLiteral("ContactFirstName"), QStringLiteral("ContactLastName"),
                  QStringLiteral("ContactAddress1"), QStringLiteral("ContactAddress2"), QStringLiteral("ContactCity"),
                  QStringLiteral("ContactState"), QStringLiteral("ContactZip"), QStringLiteral("ContactPhone1"),
                  QStringLiteral("ContactPhone2"), QStringLiteral("ContactFax"), QStringLiteral("BillToAddress1"),
                  QStringLiteral("BillToAddress2"), QStringLiteral("DeliverToName"),
                  QStringLiteral("DeliverToAddress1"), QStringLiteral("DeliverToAddress2")});
    SetRelationAttributes(db, QString::fromLatin1(sch::Relations::AccountsEventHeader), sch::kCascadeUpdate);
    indexes(db, {" CREATE INDEX EmployeeId ON Accounts (EmployeeId) "});
    RenumberFields(db, t);
    ShowProgress(32);
}

void ConvertDocuments(dao::Database &db)
{
    const QString t = QStringLiteral("Documents");
    exec(db, QStringLiteral(" DELETE FROM Documents "));
    ResizeField(db, t, QStringLiteral("FileName"), 40);
    ResizeField(db, t, QStringLiteral("Details"), 255);
    indexes(db, {" CREATE UNIQUE INDEX FileName ON Documents (FileName) "});
    ShowProgress(36);
}

void ConvertEmployees(dao::Database &db)
{
    const QString t = QStringLiteral("Employees");
    text(db, t, QStringLiteral("Prefix"), 20, QStringLiteral("FirstName"));
    text(db, t, QStringLiteral("MiddleName"), 20, QStringLiteral("LastName"));
    text(db, t, QStringLiteral("Suffix"), 20, QStringLiteral("Position"));
    text(db, t, QStringLiteral("Department"), 40, QStringLiteral("PayRate"));
    text(db, t, QStringLiteral("Street"), 80, QStringLiteral("Address1"));
    text(db, t, QStringLiteral("EMail"), 50);
    RenameField(db, t, QStringLiteral("EmployeeID"), QStringLiteral("EmployeeId"));
    resizeFields(db, t, {{"Position", 40}, {"City", 40}, {"State", 40}, {"Zip", 10}});
    setText(db, t, QStringLiteral("Street"), 80, streetJoin(QString()));
    removeFields(db, t, {QStringLiteral("Active"), QStringLiteral("Address1"), QStringLiteral("Address2")});
    RenumberFields(db, t);
    ShowProgress(40);
}

void ConvertPayments(dao::Database &db)
{
    const QString t = QStringLiteral("Payments");
    RenameTable(db, QStringLiteral("EventPayments"), t);
    text(db, t, QStringLiteral("Type"), 20, QStringLiteral("Date"));
    renameFields(db, t, {{"RecNum", "PaymentNum"}, {"EvNmbr", "EventNum"}});
    RenumberFields(db, t);
    indexes(db, {" CREATE INDEX PaymentType ON Payments (PaymentNum) "});
    ShowProgress(44);
}

void ConvertEventItems(dao::Database &db)
{
    const QString t = QStringLiteral("EventItems");
    renameFields(db, t, {{"RecNum", "EventItemNum"}, {"EvNmbr", "EventNum"}});
    db.tableDefs().refresh();
    dao::Field qty = db.tableDefs().item(t).fields().item(QStringLiteral("Qty"));
    if (qty.ordinalPosition() != 6) {
        const QString dummy = QLatin1String(kDummyField);
        AddField(db, t, dummy, qty.type(), qty.size(), qty.defaultValue(), qty.attributes(), qty.allowZeroLength(),
                 qty.required(), QStringLiteral("UOM"));
        exec(db, QStringLiteral(" UPDATE EventItems SET Dummy = Qty "));
        DeleteField(db, t, QStringLiteral("Qty"));
        RenameField(db, t, dummy, QStringLiteral("Qty"));
    }
    ShowProgress(48);
}

qint64 ConvertEvents(dao::Database &db)
{
    const QString t = QStringLiteral("Events");
    RenameTable(db, QStringLiteral("EventHeader"), t);
    text(db, t, QStringLiteral("ContactPrefix"), 20, QStringLiteral("ContactFirstName"));
    text(db, t, QStringLiteral("ContactMiddleName"), 20, QStringLiteral("ContactLastName"));
    text(db, t, QStringLiteral("ContactSuffix"), 20, QStringLiteral("ContactAddress1"));
    text(db, t, QStringLiteral("ContactPosition"), 40, QStringLiteral("ContactAddress1"));
    text(db, t, QStringLiteral("ContactStreet"), 80, QStringLiteral("ContactAddress1"));
    text(db, t, QStringLiteral("ContactEmail"), 50, QStringLiteral("DeliverToLocation"));
    text(db, t, QStringLiteral("ContactWebsite"), 80, QStringLiteral("DeliverToLocation"));
    for (const char *f :
         {"DeliverToPrefix", "DeliverToFirstName", "DeliverToMiddleName", "DeliverToLastName", "DeliverToSuffix"})
        text(db, t, QString::fromLatin1(f), 20, QStringLiteral("DeliverToName"));
    text(db, t, QStringLiteral("DeliverToStreet"), 80, QStringLiteral("DeliverToAddress1"));
    text(db, t, QStringLiteral("DeliverToPhone2"), 15, QStringLiteral("DeliverToFax"));
    add(db, t, QStringLiteral("LaborTotal"), dao::dbCurrency, 0, QStringLiteral("GratuityTotal"), QStringLiteral("0"));
    add(db, t, QStringLiteral("RoomViewerFile"), dao::dbMemo, 0);

    // The four times: starts, set by and serve at keep their captions' places;
    // the fourth takes the end time (the bar time is kept in the service notes).
    renameFields(db, t,
                 {{"EvNmbr", "EventNum"},
                  {"Created", "WhenAdded"},
                  {"LastModified", "WhenUpdated"},
                  {"EvName", "EventName"},
                  {"EvDate", "EventDate"},
                  {"Starts", "Time1"},
                  {"SetBy", "Time2"},
                  {"ServeAt", "Time3"},
                  {"BarAt", "Time4"},
                  {"EstCnt", "EstCount"},
                  {"GtyCnt", "GtyCount"},
                  {"DeliverToPhone", "DeliverToPhone1"},
                  {"GratuityPercent", "ServiceChgRate"},
                  {"GratuityOnFood", "ServiceChgOnFood"},
                  {"GratuityOnBeverages", "ServiceChgOnBeverages"},
                  {"GratuityOnRental", "ServiceChgOnRental"},
                  {"GratuityOnMiscellaneous", "ServiceChgOnMiscellaneous"},
                  {"GratuityOnService", "ServiceChgOnLabor"},
                  {"SalesTaxPercent", "SalesTaxRate"},
                  {"TaxOnGratuity", "TaxOnServiceChg"},
                  {"TaxOnService", "TaxOnLabor"},
                  {"DiscountPercent", "DiscountRate"},
                  {"BevTotal", "BeverageTotal"},
                  {"GratuityTotal", "ServiceCharge"},
                  {"InvoiceNumber", "InvoiceNum"}});
    // The bar time has no field of its own any more: it stays readable as the last
    // line of the event's service notes before the fourth time takes the end time.
    // The food tax switch too, while the old taxable amount is there to decide it.
    const bool foodTaxAdded = !hasField(db, t, QStringLiteral("TaxOnFood"));
    AddMainProgramFields(db, t, t, {QStringLiteral("ServiceNotes"), QStringLiteral("TaxOnFood")});
    // The account field last: its relation is made again on the stored rows, so the table is
    // rebuilt then with every change above, once.
    resizeFields(db, t,
                 {{"ContactCity", 40},
                  {"ContactState", 40},
                  {"ContactZip", 10},
                  {"DeliverToCity", 40},
                  {"DeliverToState", 40},
                  {"DeliverToZip", 10},
                  {"AccountID", 10}});
    const QList<TextSet> texts =
        QList<TextSet>{
            {QStringLiteral("ContactStreet"), 80, streetJoin(QStringLiteral("Contact"))},
            {QStringLiteral("DeliverToStreet"), 80, streetJoin(QStringLiteral("DeliverTo"))},
        }
        + deliveryNameParts();
    setTexts(db, t, texts,
             {QStringLiteral("ServiceNotes = IIf(Not IsNull(Time4), IIf(IsNull(ServiceNotes) Or ServiceNotes = '', '',"
                             " ServiceNotes & Chr(13) & Chr(10)) & 'Bar at: ' & Format$(Time4, 'h:nn AM/PM'),"
                             " ServiceNotes)"),
              QStringLiteral("Time4 = Ends")});

    exec(db,
         QStringLiteral("INSERT INTO Payments (EventNum, [Type], [Date], ReferenceNum, Amount)"
                        " SELECT EventNum, 'Deposit', Date(), 'Migrated deposit', Deposit FROM Events"
                        " WHERE Deposit > 0"));
    exec(db,
         QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price)"
                        " SELECT EventNum, 'az', 'Other Food', 1, 'Each', OtherFood FROM Events"
                        " WHERE OtherFood > 0"));
    // The labour lines added below are already in the labour category; the
    // older lines are told apart from them by their numbers.
    auto last = db.openRecordset(QStringLiteral("SELECT Max(EventItemNum) AS LastLine FROM EventItems"));
    const qint64 lastOldItemLine = last->value(QStringLiteral("LastLine")).toLongLong();
    for (int n = 1; n <= 3; ++n) {
        CheckFits(db, t, QStringLiteral("Description"), 80, QStringLiteral("LaborDescription%1").arg(n),
                  QStringLiteral("(LaborHours%1 > 0) AND (LaborRate%1 > 0)").arg(n));
        exec(db,
             QStringLiteral("INSERT INTO EventItems (EventNum, CategoryCode, Description, Qty, UOM, Price)"
                            " SELECT EventNum, 'dz', LaborDescription%1, LaborHours%1, 'Hour', LaborRate%1"
                            " FROM Events WHERE ((LaborHours%1 > 0) AND (LaborRate%1 > 0))")
                 .arg(n));
    }
    if (foodTaxAdded)
        setFoodTax(db, QStringLiteral("TaxableAmt"), QStringLiteral("L.EventItemNum > %1").arg(lastOldItemLine));
    QStringList removed = {
        QStringLiteral("Ends"),          QStringLiteral("ContactAddress1"),   QStringLiteral("ContactAddress2"),
        QStringLiteral("DeliverToName"), QStringLiteral("DeliverToAddress1"), QStringLiteral("DeliverToAddress2"),
        QStringLiteral("TaxableAmt"),    QStringLiteral("Deposit"),           QStringLiteral("OtherFood")};
    for (int n = 1; n <= 3; ++n)
        removed << QStringLiteral("LaborDescription%1").arg(n) << QStringLiteral("LaborHours%1").arg(n)
                << QStringLiteral("LaborRate%1").arg(n);
    removed << QStringLiteral("TaxExNmbr");
    removeFields(db, t, removed);
    RenumberFields(db, t);
    ShowProgress(52);
    return lastOldItemLine;
}

void ConvertItems(dao::Database &db)
{
    RenameTable(db, QStringLiteral("ItemSelections"), QStringLiteral("Items"));
    renameFields(db, QStringLiteral("Items"), {{"RecNum", "ItemNum"}, {"Details", "DetailDescription"}});
    ShowProgress(56);
}

void ConvertMaster(dao::Database &db)
{
    const QString t = QStringLiteral("Master");
    text(db, t, QStringLiteral("Street"), 80, QStringLiteral("Address1"));
    text(db, t, QStringLiteral("Phone2"), 10, QStringLiteral("Fax"));
    text(db, t, QStringLiteral("EMail"), 50, QStringLiteral("NextInvoice"));
    text(db, t, QStringLiteral("Website"), 80, QStringLiteral("NextInvoice"));
    for (const char *f : {"Time1Label", "Time2Label", "Time3Label", "Time4Label"})
        text(db, t, QString::fromLatin1(f), 10);
    RenameField(db, t, QStringLiteral("Phone"), QStringLiteral("Phone1"));
    ResizeField(db, t, QStringLiteral("Zip"), 10);
    setText(db, t, QStringLiteral("Street"), 80, streetJoin(QString()));
    exec(db, QStringLiteral("UPDATE Master SET Time1Label = ?, Time2Label = ?, Time3Label = ?, Time4Label = ?"),
         {QString::fromLatin1(sch::kTime1Label), QString::fromLatin1(sch::kTime2Label),
          QString::fromLatin1(sch::kTime3Label), QString::fromLatin1(sch::kTime4Label)});
    removeFields(db, t, {QStringLiteral("Address1"), QStringLiteral("Address2")});
    RenumberFields(db, t);
    ShowProgress(60);
}

void ConvertItemCategories(dao::Database &db, qint64 lastOldItemLine)
{
    const QString t = QStringLiteral("ItemCategories");
    RenameTable(db, QStringLiteral("SelectionCategories"), t);
    RenameField(db, t, QStringLiteral("RecNum"), QStringLiteral("NodeID"));
    ResizeField(db, t, QStringLiteral("Key"), 50);
    exec(db, QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('H', 'z', 'Labor')"));
    exec(db, QStringLiteral("UPDATE ItemCategories SET [Key] = 'e' WHERE [Key] = 'd'"));
    exec(db, QStringLiteral("UPDATE ItemCategories SET [Key] = 'd' WHERE [Key] = 'z'"));
    exec(db, QStringLiteral("UPDATE ItemCategories SET ParentKey = 'H'"));
    exec(db,
         QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description)"
                        " SELECT IIf(ParentKey = 'd', 'e', ParentKey) AS ParentKeyNew,"
                        " IIf(Left$([Key], 1) = 'd', 'e' & Mid$([Key], 2), [Key]) AS KeyNew, Description"
                        " FROM SelectionSubCategories"));
    DeleteRelation(db, QStringLiteral("SelectionCategoriesSelectionSubCategories"));
    DeleteRelation(db, QStringLiteral("SelectionSubCategoriesItemSelections"));
    const QString moveCode =
        QStringLiteral("IIf(Left$(CategoryCode, 1) = 'd', 'e' & Mid$(CategoryCode, 2), CategoryCode)");
    exec(db, QStringLiteral("UPDATE Items SET CategoryCode = %1").arg(moveCode));
    // Only the lines that move are written.
    exec(db,
         QStringLiteral(
             "UPDATE EventItems SET CategoryCode = %1 WHERE EventItemNum <= ? AND Left$(CategoryCode, 1) = 'd'")
             .arg(moveCode),
         {lastOldItemLine});
    DeleteTable(db, QStringLiteral("SelectionSubCategories"));
    CreateRelation(db, QString::fromLatin1(sch::Relations::SelectionCategoriesItemSelections), t,
                   QStringLiteral("Items"), QStringLiteral("Key"), QStringLiteral("CategoryCode"), sch::kCascadeUpdate);
    RenumberFields(db, t);
    ShowProgress(64);
}

void ConvertTasks(dao::Database &db)
{
    const QString t = QStringLiteral("Tasks");
    add(db, t, QStringLiteral("EventNum"), dao::dbLong, 0, QStringLiteral("Task"));
    add(db, t, QStringLiteral("ContactNum"), dao::dbLong, 0, QStringLiteral("Task"));
    text(db, t, QStringLiteral("Type"), 20, QStringLiteral("Task"));
    text(db, t, QStringLiteral("Status"), 20, QStringLiteral("Task"));
    add(db, t, QStringLiteral("AlarmDate"), dao::dbDate, 0, QStringLiteral("Completed"));
    add(db, t, QStringLiteral("AlarmTime"), dao::dbDate, 0, QStringLiteral("Completed"));
    text(db, t, QStringLiteral("AlarmFile"), 255, QStringLiteral("Completed"));
    text(db, t, QStringLiteral("Priority"), 20, QStringLiteral("Completed"));
    text(db, t, QStringLiteral("Owner"), 40, QStringLiteral("Completed"));
    add(db, t, QStringLiteral("Private"), dao::dbLong, 0, QStringLiteral("Notes"), QStringLiteral("0"));
    add(db, t, QStringLiteral("StartDate"), dao::dbDate, 0);
    add(db, t, QStringLiteral("CompletionDate"), dao::dbDate, 0);
    ResizeField(db, t, QStringLiteral("Task"), 80);
    RenameField(db, t, QStringLiteral("Task"), QStringLiteral("Description"));
    indexes(db,
            {" CREATE INDEX AlarmDate ON Tasks (AlarmDate) ", " CREATE INDEX ContactId ON Tasks (ContactNum) ",
             " CREATE INDEX EventId ON Tasks (EventNum) ", " CREATE INDEX Owner ON Tasks (Owner) ",
             " CREATE INDEX Priority ON Tasks (Priority) ", " CREATE INDEX Status ON Tasks (Status) ",
             " CREATE INDEX Type ON Tasks (Type) "});
    RenumberFields(db, t);
    ShowProgress(68);
}

void ConvertReservations(dao::Database &db)
{
    const QString t = QStringLiteral("Reservations");
    RenameTable(db, QStringLiteral("VenueReservations"), t);
    renameFields(db, t, {{"ReservationID", "ReservationNum"}, {"EventID", "EventNum"}, {"VenueID", "VenueNum"}});
    add(db, t, QStringLiteral("RoomViewerFile"), dao::dbMemo, 0);
    RenumberFields(db, t);
    ShowProgress(72);
}

void ConvertVenues(dao::Database &db)
{
    const QString t = QStringLiteral("Venues");
    text(db, t, QStringLiteral("Street"), 80, QStringLiteral("Address1"));
    RenameField(db, t, QStringLiteral("VenueID"), QStringLiteral("VenueNum"));
    resizeFields(db, t, {{"City", 40}, {"State", 40}, {"Zip", 10}});
    setText(db, t, QStringLiteral("Street"), 80, streetJoin(QString()));
    removeFields(db, t, {QStringLiteral("Active"), QStringLiteral("Address1"), QStringLiteral("Address2")});
    RenumberFields(db, t);
    ShowProgress(76);
}

void CreateQueries(dao::Database &db)
{
    dao::QueryDefs queries = db.queryDefs();
    queries.refresh();
    for (int i = queries.count() - 1; i >= 0; --i)
        DeleteQuery(db, queries.item(i).name());
    for (const sch::QuerySpec &q : sch::updateChainSchema().queries)
        CreateQuery(db, q.name, q.sql);
}

void LoadDocuments(dao::Database &db, const QString &path)
{
    // The list is read whole before the table is emptied; a list without one
    // document fails the step, so the table keeps the documents it has.
    const QList<sch::DocumentListEntry> documents = sch::readDocumentList(path);
    if (documents.isEmpty())
        throw AppError(
            AppError::kInvalidProcedureCall,
            QStringLiteral("The document list '%1' holds no document; the documents were not replaced.").arg(path));
    exec(db, QStringLiteral("DELETE FROM Documents "));
    sch::insertDocuments(db, documents);
}

// ---------------------------------------------------------------------------
// "5.00" -> "5.20"

namespace {

// Preparation notes, item code and department before `before`, and a wider unit.
void addItemCodeFields(dao::Database &db, const QString &table, const QString &before,
                       std::initializer_list<const char *> indexStatements, int progress)
{
    add(db, table, QStringLiteral("PrepNotes"), dao::dbMemo, 0, before);
    text(db, table, QStringLiteral("ItemCode"), 20, before);
    text(db, table, QStringLiteral("Department"), 25, before);
    ResizeField(db, table, QStringLiteral("UOM"), 25);
    indexes(db, indexStatements);
    ShowProgress(progress);
}

}  // namespace

void AddEventItemFields(dao::Database &db)
{
    // The item code of a line need not be unique; that of an item must.
    addItemCodeFields(
        db, QStringLiteral("EventItems"), QStringLiteral("Qty"),
        {" CREATE INDEX ItemCode ON EventItems (ItemCode) ", " CREATE INDEX Department ON EventItems (Department) "},
        25);
}

void AddItemFields(dao::Database &db)
{
    addItemCodeFields(
        db, QStringLiteral("Items"), QStringLiteral("UOM"),
        {" CREATE UNIQUE INDEX ItemCode ON Items (ItemCode) ", " CREATE INDEX Department ON Items (Department) "}, 50);
}

void AddItemDeptType(dao::Database &db)
{
    sch::insertRows(db, sch::Rows::systemCodeTypeItemDept());
    ShowProgress(65);
}

void AddItemDeptCodes(dao::Database &db)
{
    db.tableDefs().refresh();
    dao::Fields fields = db.tableDefs().item(QString::fromLatin1(sch::Tables::SystemCodes)).fields();
    fields.refresh();
    for (const char *f : {"Type", "Code", "Value"})
        fields.item(QString::fromLatin1(f)).setAllowZeroLength(false);
    fields.item(QStringLiteral("Description")).setAllowZeroLength(true);
    sch::insertRows(db, sch::Rows::systemCodesItemDept());
    ShowProgress(90);
}

// ---------------------------------------------------------------------------
// The main program's own parts

void AddMainProgramFields(dao::Database &db, const QString &table700, const QString &table, const QStringList &only)
{
    const sch::TableSpec *spec = sch::schema700().table(table700);
    if (!spec)
        throw AppError(dao::errNoSuchTable, QStringLiteral("The table '%1' is not described.").arg(table700));
    db.tableDefs().refresh();
    dao::Fields fields = db.tableDefs().item(table).fields();
    fields.refresh();
    QStringList present;
    for (int i = 0; i < fields.count(); ++i)
        present << fields.item(i).name();
    auto has = [&present](const QString &name) { return present.contains(name, Qt::CaseInsensitive); };
    for (size_t i = 0; i < spec->fields.size(); ++i) {
        const sch::FieldSpec &f = spec->fields[i];
        if (f.origin != sch::Origin::MainProgram || has(f.name)
            || (!only.isEmpty() && !only.contains(f.name, Qt::CaseInsensitive)))
            continue;
        QString before;
        for (size_t k = i + 1; k < spec->fields.size() && before.isEmpty(); ++k)
            if (has(spec->fields[k].name))
                before = spec->fields[k].name;
        AddField(db, table, f.name, f.type, f.size, f.defaultValue, f.attributes, f.allowZeroLength, f.required,
                 before);
        present << f.name;
    }
}

namespace {

QStringList g_notes;

QString rowCount(qint64 n, const QString &table)
{
    return n == 1 ? QStringLiteral("1 row of %1").arg(table) : QStringLiteral("%1 rows of %2").arg(n).arg(table);
}

// The rows that share their values of a unique index's fields with another row (for a primary
// index also the rows with an empty one): the rows that keep the index from being made.
qint64 rowsBreakingIndex(dao::Database &db, const QString &table, const sch::IndexSpec &index)
{
    if (!index.unique && !index.primary)
        return 0;
    QStringList fields, filled, empty;
    for (const sch::IndexFieldSpec &f : index.fields) {
        fields << QStringLiteral("[%1]").arg(f.name);
        filled << QStringLiteral("[%1] Is Not Null").arg(f.name);
        empty << QStringLiteral("[%1] Is Null").arg(f.name);
    }
    qint64 broken = 0;
    auto shared =
        db.openRecordset(QStringLiteral("SELECT Sum(N) AS Broken FROM (SELECT Count(*) AS N FROM [%1]"
                                        " WHERE %2 GROUP BY %3 HAVING Count(*) > 1) AS D")
                             .arg(table, filled.join(QStringLiteral(" AND ")), fields.join(QStringLiteral(", "))));
    broken += shared->value(QStringLiteral("Broken")).toLongLong();
    if (index.primary || index.required) {
        auto missing = db.openRecordset(QStringLiteral("SELECT Count(*) AS Broken FROM [%1] WHERE %2")
                                            .arg(table, empty.join(QStringLiteral(" OR "))));
        broken += missing->value(QStringLiteral("Broken")).toLongLong();
    }
    return broken;
}

// The kept rows name a row that is gone by its number: a new row must never take that number
// and with it a stranger's rows.
void keepNumbersOfKeptRows(dao::Database &db, const sch::RelationSpec &r)
{
    if (r.fields.size() != 1)
        return;
    const auto &[field, foreignField] = r.fields.front();
    db.tableDefs().refresh();
    dao::Fields fields = db.tableDefs().item(r.table).fields();
    fields.refresh();
    if (!fields.contains(field) || !(fields.item(field).attributes() & dao::dbAutoIncrField))
        return;
    auto highest =
        db.openRecordset(QStringLiteral("SELECT Max([%1]) AS Highest FROM [%2]").arg(foreignField, r.foreignTable));
    if (!highest->value(0).isNull())
        db.keepNumbersThrough(r.table, highest->value(0).toLongLong());
}

// The main program's own code types the file lacks, each with its codes. A type the
// file has keeps its own codes.
void addCodeTypes(dao::Database &db)
{
    const auto &rows = sch::mainProgramAdditions().rows;
    const QString types = QString::fromLatin1(sch::Tables::SystemCodeTypes);
    const QString codes = QString::fromLatin1(sch::Tables::SystemCodes);
    for (const sch::RowsSpec &typeRows : rows) {
        if (typeRows.table.compare(types, Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype typeColumn = typeRows.columns.indexOf(QStringLiteral("Type"));
        for (const QVariantList &row : typeRows.rows) {
            const QVariant type = row.at(typeColumn);
            auto present =
                db.openRecordset(QStringLiteral("SELECT Count(*) AS N FROM SystemCodeTypes WHERE [Type] = ?"), {type});
            if (present->value(QStringLiteral("N")).toLongLong() > 0)
                continue;
            sch::RowsSpec one = typeRows;
            one.rows = {row};
            sch::insertRows(db, one);
            for (const sch::RowsSpec &codeRows : rows) {
                if (codeRows.table.compare(codes, Qt::CaseInsensitive) != 0)
                    continue;
                sch::RowsSpec ofType = codeRows;
                const qsizetype column = codeRows.columns.indexOf(QStringLiteral("Type"));
                ofType.rows.clear();
                for (const QVariantList &code : codeRows.rows)
                    if (code.at(column) == type)
                        ofType.rows << code;
                sch::insertRows(db, ofType);
            }
        }
    }
}

}  // namespace

void AddMainProgramParts(dao::Database &db)
{
    const sch::SchemaSpec &spec = sch::schema700();
    auto ours = [](sch::Origin origin) { return origin == sch::Origin::MainProgram; };
    db.tableDefs().refresh();
    // The fields first: the indexes and relations are made on them.
    for (const sch::TableSpec &t : spec.tables)
        if (db.tableDefs().contains(t.name))
            AddMainProgramFields(db, t.name, t.name);
    for (const sch::TableSpec &t : spec.tables) {
        if (!db.tableDefs().contains(t.name))
            continue;
        dao::Indexes existing = db.tableDefs().item(t.name).indexes();
        existing.refresh();
        bool hasPrimary = false;
        for (int i = 0; i < existing.count(); ++i)
            hasPrimary = hasPrimary || existing.item(i).primary();
        for (const sch::IndexSpec &index : t.indexes) {
            if (!ours(index.origin) || existing.contains(index.name) || (index.primary && hasPrimary))
                continue;
            if (const qint64 broken = rowsBreakingIndex(db, t.name, index)) {
                g_notes << QStringLiteral("The index %1 of %2 was left out: %3 %4 and %5 kept.")
                               .arg(index.name, t.name, rowCount(broken, t.name),
                                    broken == 1 ? QStringLiteral("breaks it") : QStringLiteral("break it"),
                                    broken == 1 ? QStringLiteral("is") : QStringLiteral("are"));
                continue;
            }
            sch::installIndex(db, t.name, index);
        }
    }
    // A table the file lacks comes whole, with the rows a new database has in it.
    for (const sch::TableSpec &t : spec.tables) {
        if (!ours(t.origin) || db.tableDefs().contains(t.name))
            continue;
        sch::installTable(db, t);
        for (const sch::RowsSpec &rows : spec.rows)
            if (rows.table.compare(t.name, Qt::CaseInsensitive) == 0)
                sch::insertRows(db, rows);
        db.tableDefs().refresh();
    }
    addCodeTypes(db);
    // Older files kept no relation between an event and its lines, payments and reservations,
    // and may hold such rows of an event deleted long ago. They are the office's records: the
    // relation is left out instead, and the program's delete removes an event's rows itself.
    dao::Relations relations = db.relations();
    relations.refresh();
    for (const sch::RelationSpec &r : spec.relations) {
        if (!ours(r.origin) || relations.contains(r.name))
            continue;
        if (const qint64 broken = RowsBreakingRelation(db, r.table, r.foreignTable, r.fields)) {
            g_notes << QStringLiteral("The relation %1 was left out: %2 %3 to no row of %4 and %5 kept.")
                           .arg(r.name, rowCount(broken, r.foreignTable),
                                broken == 1 ? QStringLiteral("belongs") : QStringLiteral("belong"), r.table,
                                broken == 1 ? QStringLiteral("is") : QStringLiteral("are"));
            keepNumbersOfKeptRows(db, r);
            continue;
        }
        sch::installRelation(db, r);
    }
    dao::QueryDefs queries = db.queryDefs();
    queries.refresh();
    for (const sch::QuerySpec &q : spec.queries)
        if (!queries.contains(q.name))
            CreateQuery(db, q.name, q.sql);
}

void FillTaskCodes(dao::Database &db)
{
    // An older task is a plain to-do of no stated priority; the task lists show a task by
    // its type and priority codes, so a task without them would never be listed.
    exec(db, QStringLiteral("UPDATE Tasks SET [Type] = 'ToDo' WHERE [Type] Is Null OR Trim$([Type]) = ''"));
    exec(db, QStringLiteral("UPDATE Tasks SET Priority = 'Medium' WHERE Priority Is Null OR Trim$(Priority) = ''"));
    // The lists tell a finished task by its status; an old one was marked by its flag alone.
    exec(db,
         QStringLiteral("UPDATE Tasks SET Status = 'Completed'"
                        " WHERE Completed <> 0 AND (Status Is Null OR Trim$(Status) = '')"));
}

void CopyEventNotes(dao::Database &db)
{
    // The event's single note of the older versions has no place in the editor; the sales
    // notes are the office's own, which no document prints for a client.
    if (!hasField(db, QStringLiteral("Events"), QStringLiteral("Notes")))
        return;
    exec(db,
         QStringLiteral("UPDATE Events SET SalesNotes = IIf(IsNull(SalesNotes) Or SalesNotes = '', '',"
                        " SalesNotes & Chr(13) & Chr(10)) & Notes WHERE Notes Is Not Null AND Trim$(Notes) <> ''"));
}

QStringList TakeNotes()
{
    return std::exchange(g_notes, {});
}

void DropNotes()
{
    g_notes.clear();
}

// ---------------------------------------------------------------------------
// The money of the old events

namespace {

// The names a version gives the events, their lines and the three category totals.
struct EventTotalNames {
    const char *events, *key, *beverages, *rentals, *misc;
    char miscLetter;
};

// A beverage, rental or miscellaneous total of an event without lines of its category becomes
// one line of it, whose sum gives the total again. `onlyWhere` narrows the events.
void keepTotalsAsLines(dao::Database &db, const EventTotalNames &n, const QString &onlyWhere = {})
{
    const struct {
        const char *field;
        char letter;
        const char *description;
    } totals[] = {
        {n.beverages, 'b', "Beverages"},
        {n.rentals, 'c', "Rentals"},
        {n.misc, n.miscLetter, "Miscellaneous"},
    };
    const QString events = QLatin1String(n.events), key = QLatin1String(n.key);
    const QString also = onlyWhere.isEmpty() ? QString() : QStringLiteral(" AND ") + onlyWhere;
    auto keeps = [&](const auto &t) {
        return QStringLiteral("Nz(%1, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM EventItems AS L WHERE L.%2 = %3.%2 AND %4)")
            .arg(QLatin1String(t.field), key, events, ofCategory(t.letter));
    };
    // Few events keep a total, if any: one pass over the events finds them and what each
    // keeps, and each category's lines are then inserted for those alone, in the order of
    // their numbers. A line inserted for one category changes what no other keeps: it is of
    // its own category, and only an event with lines gets one.
    QStringList any, which;
    for (const auto &t : totals) {
        any << QLatin1Char('(') + keeps(t) + QLatin1Char(')');
        which << QStringLiteral("IIf(%1, 1, 0)").arg(keeps(t));
    }
    auto found = db.openRecordset(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%4)%5 ORDER BY %1")
            .arg(key, which.join(QStringLiteral(", ")), events, any.join(QStringLiteral(" OR ")), also));
    QVariantList keys[std::size(totals)];
    for (; !found->eof(); found->moveNext())
        for (int c = 0; c < int(std::size(totals)); ++c)
            if (found->value(c + 1).toInt() != 0)
                keys[c] << found->value(0);
    found.reset();
    for (int c = 0; c < int(std::size(totals)); ++c) {
        const auto &t = totals[c];
        if (keys[c].isEmpty())
            continue;
        // A list of a few hundred numbers costs less than a pass; for more, the pass goes
        // from the first to the last.
        constexpr qsizetype kListed = 500;
        const bool listed = keys[c].size() <= kListed;
        const QString only = listed
            ? QStringLiteral("%1 IN (%2)")
                  .arg(key, QStringList(keys[c].size(), QStringLiteral("?")).join(QLatin1Char(',')))
            : QStringLiteral("%1 >= ? AND %1 <= ?").arg(key);
        exec(db,
             QStringLiteral("INSERT INTO EventItems (%2, CategoryCode, Description, Qty, UOM, Price)"
                            " SELECT %2, ?, ?, 1, 'Each', %1 FROM %3 WHERE %4%5 AND %6 ORDER BY %3.%2")
                 .arg(QLatin1String(t.field), key, events, keeps(t), also, only),
             QVariantList{QString(QLatin1Char(t.letter)) + QLatin1Char('z'), QString::fromLatin1(t.description)}
                 + (listed ? keys[c] : QVariantList{keys[c].front(), keys[c].back()}));
    }
}

}  // namespace

void KeepCategoryTotalsOfEventsWithLines(dao::Database &db)
{
    keepTotalsAsLines(db, {"EventHeader", "EvNmbr", "BevTotal", "RentalTotal", "MiscTotal", 'd'}, kHasLines);
}

void KeepCategoryTotalsAsLines(dao::Database &db)
{
    keepTotalsAsLines(db, {"Events", "EventNum", "BeverageTotal", "RentalTotal", "MiscTotal", 'e'});
}

void StoreEventTotals(dao::Database &db)
{
    for (const QString &statement : dao::schema::money::storeTotalsStatements())
        exec(db, statement);
}

// ---------------------------------------------------------------------------
// The chain

QString NextVersion(const QString &version)
{
    static const char *const chain[][2] = {
        {"3.00", "3.20"}, {"3.20", "3.30"}, {"3.30", "5.00"}, {"5.00", "5.20"}, {"5.20", "7.00"}};
    for (const auto &step : chain)
        if (version == QLatin1String(step[0]))
            return QString::fromLatin1(step[1]);
    return {};
}

void RunStep(dao::Database &db, const QString &version, const QString &documentListPath)
{
    const QString next = NextVersion(version);
    if (version == QLatin1String("3.00")) {
        AddTaxable(db);
        AddFoodTotal(db);
        // The recount below works the three totals out of the lines of every event that has
        // lines; a total such an event holds without lines of its category would be lost.
        KeepCategoryTotalsOfEventsWithLines(db);
        UpdateCategoryTotals(db);
        AddDocuments(db);
        UpdateDocument(db, QStringLiteral("menu.fad"), 6, {}, {});
        SetVersion(db, next);
    } else if (version == QLatin1String("3.20")) {
        ChangeFieldType(db, QStringLiteral("EventItems"), QStringLiteral("Qty"), dao::dbDouble);
        SetVersion(db, next);
    } else if (version == QLatin1String("3.30")) {
        CreateContacts(db);
        CreateFilterSources(db);
        CreateFilterFields(db);
        CreateNavigatorNodes(db);
        CreateSystemCodeTypes(db);
        CreateSystemCodes(db);
        ConvertAccounts(db);
        ConvertDocuments(db);
        ConvertEmployees(db);
        ConvertPayments(db);
        ConvertEventItems(db);
        const qint64 lastOldItemLine = ConvertEvents(db);
        ConvertItems(db);
        ConvertMaster(db);
        ConvertItemCategories(db, lastOldItemLine);
        ConvertTasks(db);
        ConvertReservations(db);
        ConvertVenues(db);
        CreateQueries(db);
        static const struct {
            const char *name, *table, *foreignTable, *field, *foreignField;
            int progress;
        } relations[] = {
            {sch::Relations::AccountsContacts, "Accounts", "Contacts", "AccountNum", "AccountNum", 80},
            {sch::Relations::SystemCodeTypesSystemCodes, "SystemCodeTypes", "SystemCodes", "Type", "Type", 84},
            {sch::Relations::ContactsTasks, "Contacts", "Tasks", "ContactNum", "ContactNum", 88},
            {sch::Relations::EventHeaderTasks, "Events", "Tasks", "EventNum", "EventNum", 0},
            {sch::Relations::VenuesVenueReservations, "Venues", "Reservations", "VenueNum", "VenueNum", 92},
            {sch::Relations::FilterSourcesFilterFields, "FilterSources", "FilterFields", "SourceID", "SourceID", 96},
        };
        for (const auto &r : relations) {
            CreateRelation(db, QString::fromLatin1(r.name), QString::fromLatin1(r.table),
                           QString::fromLatin1(r.foreignTable), QString::fromLatin1(r.field),
                           QString::fromLatin1(r.foreignField), sch::kCascadeBoth);
            if (r.progress)
                ShowProgress(r.progress);
        }
        LoadDocuments(db, documentListPath);
        SetVersion(db, next);
        ShowProgress(100);
    } else if (version == QLatin1String("5.00")) {
        AddEventItemFields(db);
        AddItemFields(db);
        AddItemDeptType(db);
        AddItemDeptCodes(db);
        SetVersion(db, next);
        ShowProgress(100);
    } else if (version == QLatin1String("5.20")) {
        DeleteTable(db, QStringLiteral("NavigatorNodes"));
        // Every file passes this last step: what the main program needs and the file lacks
        // (the index of the task dates among them) is added here under the "7.00" names.
        const bool foodTaxAdded = !hasField(db, QStringLiteral("Events"), QStringLiteral("TaxOnFood"));
        AddMainProgramParts(db);
        FillTaskCodes(db);
        CopyEventNotes(db);
        // The old events keep their money under the program's one rule: their food tax, the
        // category totals they hold without lines, and the totals a save would store.
        if (foodTaxAdded)
            setFoodTax(db, {}, ofCategory('d'));
        KeepCategoryTotalsAsLines(db);
        StoreEventTotals(db);
        SetVersion(db, next);
        ShowProgress(100);
    }
}

}  // namespace modUpdate
