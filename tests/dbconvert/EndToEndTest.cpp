/*
 * Checks that the update driver takes an old database file of each supported version to the "7.00"
 * schema in a single run. Each test builds a file of a chosen version with a fixed clock and a
 * document list file, optionally scripts the message box the update must show, runs
 * modUpdate::UpdateDatabase on it, then reopens the result. expectSchema700 compares the reopened
 * catalog with the shared "7.00" description as sorted one-line texts, so a mismatch shows as a
 * text difference. expectConvertedRows checks the sample rows as the steps should leave them, and
 * it deletes rows at its end, so checks that count rows must run before it. The other tests cover
 * the bar time, parts the main program adds itself, an index the rows break, and the food tax
 * switch.
 */
#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/schema/Schema700.h"
#include "dbconvert/SchemaToolkit.h"
#include "dbconvert/modUpdate.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>

using namespace testkit::oldversions;
namespace sch = dao::schema;

namespace {

// Renders a catalog field as one comparable line. Size counts only for text fields and is 0
// otherwise, so sizes the engine reports for other types never cause a mismatch. The zero-length
// flag is likewise false for anything but text and memo.
QString describe(const dao::Field &f)
{
    // The format must stay identical to the FieldSpec overload below, because the two outputs are
    // compared as whole strings.
    return QStringLiteral("%1 type %2 size %3 default %4 attributes %5 zero-length %6 required %7")
        .arg(f.name())
        .arg(f.type())
        .arg(f.type() == dao::dbText ? f.size() : 0)
        .arg(f.defaultValue().isNull() ? QStringLiteral("none") : f.defaultValue())
        .arg(f.attributes())
        .arg((f.type() == dao::dbText || f.type() == dao::dbMemo) && f.allowZeroLength())
        .arg(f.required());
}

// Spec-side twin of the catalog describe(): it applies the same size and zero-length rules to a
// FieldSpec, so equal fields produce equal lines.
QString describe(const sch::FieldSpec &f)
{
    return QStringLiteral("%1 type %2 size %3 default %4 attributes %5 zero-length %6 required %7")
        .arg(f.name)
        .arg(f.type)
        .arg(f.type == sch::kText ? f.size : 0)
        .arg(f.defaultValue.isNull() ? QStringLiteral("none") : f.defaultValue)
        .arg(f.attributes)
        .arg((f.type == sch::kText || f.type == sch::kMemo) && f.allowZeroLength)
        .arg(f.required);
}

// Lists a table's indexes as sorted one-line texts such as "Name (A, B) primary unique", so the
// comparison does not depend on the order of the catalog.
QStringList indexesOf(const dao::TableDef &t)
{
    QStringList out;
    dao::Indexes ix = t.indexes();
    for (int i = 0; i < ix.count(); ++i) {
        dao::Index index = ix.item(i);
        // Foreign indexes are skipped: the spec side lists only declared indexes, so these would
        // always show up as extras.
        if (index.foreign())
            continue;
        QStringList fields;
        for (int k = 0; k < index.fields().count(); ++k)
            fields << index.fields().item(k).name();
        out << QStringLiteral("%1 (%2)%3%4")
                   .arg(index.name(), fields.join(QStringLiteral(", ")),
                        index.primary() ? QStringLiteral(" primary") : QString(),
                        index.unique() ? QStringLiteral(" unique") : QString());
    }
    // Sorting makes both sides independent of the order in which indexes were created.
    out.sort();
    return out;
}

// Spec-side twin of indexesOf() for a catalog table, producing the same text for an equal index.
QStringList indexesOf(const sch::TableSpec &t)
{
    QStringList out;
    for (const sch::IndexSpec &index : t.indexes) {
        QStringList fields;
        for (const sch::IndexFieldSpec &f : index.fields)
            fields << f.name;
        // A primary index in the spec is printed as unique as well, matching the catalog side,
        // where a primary index is expected to carry the unique flag too.
        out << QStringLiteral("%1 (%2)%3%4")
                   .arg(index.name, fields.join(QStringLiteral(", ")),
                        index.primary ? QStringLiteral(" primary") : QString(),
                        index.unique || index.primary ? QStringLiteral(" unique") : QString());
    }
    out.sort();
    return out;
}

}  // namespace

// The catalog of `db` is exactly the shared description of a "7.00" database, less the
// relations the update left out for the file's rows.
void expectSchema700(dao::Database &db, const QStringList &leftOut = {})
{
    // Four comparisons follow, each of two sorted lists of texts: table names, then fields and
    // indexes per table, then relations, then queries.
    const sch::SchemaSpec &spec = sch::schema700();
    QStringList tables, expectedTables;
    for (int i = 0; i < db.tableDefs().count(); ++i)
        tables << db.tableDefs().item(i).name();
    for (const sch::TableSpec &t : spec.tables)
        expectedTables << t.name;
    tables.sort();
    expectedTables.sort();
    EXPECT_EQ(tables, expectedTables);
    for (const sch::TableSpec &t : spec.tables) {
        // A table the database lacks has already failed the name comparison above; skipping it
        // here keeps item() from being called with a missing name.
        if (!db.tableDefs().contains(t.name))
            continue;
        dao::TableDef table = db.tableDefs().item(t.name);
        QStringList fields, expected;
        dao::Fields f = table.fields();
        // The fields collection is refreshed first, so the positions read below come from the
        // current catalog.
        f.refresh();
        // The order counts; steps that do not renumber a table may leave gaps.
        int previous = 0;
        for (int i = 0; i < f.count(); ++i) {
            fields << describe(f.item(i));
            // Positions must rise strictly. For example, 1, 2, 5 passes, while 1, 3, 3 fails on
            // the second 3.
            EXPECT_GT(f.item(i).ordinalPosition(), previous) << t.name.toStdString();
            previous = f.item(i).ordinalPosition();
        }
        for (const sch::FieldSpec &field : t.fields)
            expected << describe(field);
        // Joined into one string so that a failure prints the full field lists side by side, and a
        // field out of order shows as a difference.
        EXPECT_EQ(fields.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
            << t.name.toStdString();
        EXPECT_EQ(indexesOf(table), indexesOf(t)) << t.name.toStdString();
    }
    QStringList relations, expectedRelations;
    for (int i = 0; i < db.relations().count(); ++i) {
        dao::Relation r = db.relations().item(i);
        QStringList pairs;
        for (int k = 0; k < r.fields().count(); ++k)
            pairs << r.fields().item(k).name() + QLatin1Char('=') + r.fields().item(k).foreignName();
        // Each relation becomes "name table foreignTable a=b,c=d attributes", so the field pairs
        // and the attribute bits all have to match.
        relations << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(r.name(), r.table(), r.foreignTable(), pairs.join(QLatin1Char(',')))
                         .arg(r.attributes());
    }
    for (const sch::RelationSpec &r : spec.relations) {
        // Relations named in leftOut are dropped only from the expected side, so a database that
        // still holds one fails as an extra.
        if (leftOut.contains(r.name))
            continue;
        QStringList pairs;
        for (const auto &p : r.fields)
            pairs << p.first + QLatin1Char('=') + p.second;
        expectedRelations << QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(r.name, r.table, r.foreignTable, pairs.join(QLatin1Char(',')))
                                 .arg(r.attributes);
    }
    relations.sort();
    expectedRelations.sort();
    EXPECT_EQ(relations, expectedRelations);
    QStringList queries, expectedQueries;
    // Queries are compared by name and SQL text together, so a changed SQL fails even when the
    // name matches.
    for (int i = 0; i < db.queryDefs().count(); ++i)
        queries << db.queryDefs().item(i).name() + QLatin1Char(':') + db.queryDefs().item(i).sql();
    for (const sch::QuerySpec &q : spec.queries)
        expectedQueries << q.name + QLatin1Char(':') + q.sql;
    queries.sort();
    expectedQueries.sort();
    EXPECT_EQ(queries, expectedQueries);
}

// Checks the sample rows after conversion, table by table. It ends by deleting an account and its
// events, so callers run it after any check that counts rows.
void expectConvertedRows(dao::Database &db)
{
    using dbtest::scalar;
    // The line separator the conversion joins address lines with is LF followed by CR, not CR LF.
    const QString lfcr = QStringLiteral("\n\r");
    // Shorthand that returns the first column of the first row of a query, with optional
    // parameters.
    auto text = [&db](const QString &sql, const QVariantList &params = {}) { return scalar(db, sql, params); };

    // Delivery names split on the trimmed name; address lines joined by LF CR.
    const struct {
        int account;
        // A null street means that column is not checked for the account; a null name part must
        // read back as null.
        QVariant first, middle, last, billStreet, deliverStreet;
    } accounts[] = {
        {1, QStringLiteral("Mary"), QVariant(), QStringLiteral("Ann Smith"),
         QStringLiteral("12 Main St") + lfcr + QStringLiteral("Suite 4"), QStringLiteral("5 Pier Rd")},
        {2, QStringLiteral("Cher"), QVariant(), QVariant(), QStringLiteral("7 Bay St"), QVariant()},
        {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {4, QStringLiteral("Ann"), QVariant(), QStringLiteral("Lee"), QVariant(), QVariant()},
    };
    // Account 1 shows the split: "Mary Ann Smith" gives "Mary" and "Ann Smith", with the middle
    // name left null. Account 2's single word goes to the first name only.
    for (const auto &a : accounts) {
        // Each failure is tagged with the account number.
        SCOPED_TRACE(a.account);
        auto rs = db.openRecordset(QStringLiteral("SELECT DeliverToFirstName, DeliverToMiddleName, DeliverToLastName,"
                                                  " BillToStreet, DeliverToStreet FROM Accounts WHERE AccountNum = ?"),
                                   {a.account});
        // If the account is missing, this stops the test before value() is read from an empty
        // recordset.
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0), a.first);
        EXPECT_EQ(rs->value(1), a.middle);
        EXPECT_EQ(rs->value(2), a.last);
        if (!a.billStreet.isNull()) {
            EXPECT_EQ(rs->value(3), a.billStreet);
        }
        if (!a.deliverStreet.isNull()) {
            EXPECT_EQ(rs->value(4), a.deliverStreet);
        }
    }
    // One primary contact per account, also without any contact data.
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM Contacts")).toInt(), 4);
    // All four contacts are marked as default, one per account, which includes account 3 with no
    // name or street at all.
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM Contacts WHERE [Default] = -1")).toInt(), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM Contacts WHERE AccountNum = 2")).toInt(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT Street FROM Contacts WHERE AccountNum = 1")),
              QVariant(QStringLiteral("1 Elm St") + lfcr + QStringLiteral("Floor 2")));
    // Jet's & operator concatenates the three parts, so one comparison checks all of them.
    EXPECT_EQ(text(QStringLiteral("SELECT FirstName & '/' & LastName & '/' & City FROM Contacts WHERE AccountNum = 1")),
              QVariant(QStringLiteral("Jane/Doe/Boston")));
    // The deposit became a payment dated the day of the conversion.
    auto deposit = db.openRecordset(QStringLiteral("SELECT EventNum, [Type], [Date], ReferenceNum, Amount FROM Payments"
                                                   " WHERE ReferenceNum = 'Migrated deposit'"));
    // Exactly one payment must carry the migrated reference, so running the step twice would fail
    // here.
    ASSERT_EQ(deposit->recordCount(), 1);
    EXPECT_EQ(deposit->value(0).toInt(), 1);
    EXPECT_EQ(deposit->value(1).toString(), QStringLiteral("Deposit"));
    // The payment date is the date of the test clock set by the caller, not a date stored in the
    // old file.
    EXPECT_EQ(deposit->value(2).toDateTime().date(), QDate(2026, 3, 2));
    EXPECT_DOUBLE_EQ(dbtest::number(deposit->value(4)), 250);
    // Two payments belong to existing events, the migrated deposit and one more from the sample
    // file.
    EXPECT_EQ(
        text(QStringLiteral("SELECT Count(*) FROM Payments WHERE EventNum IN (SELECT EventNum FROM Events)")).toInt(),
        2);
    // Other food and labour lines; the old misc letter d became e, the new
    // labour lines stay in d.
    const struct {
        const char *code;
        int count;
    } codes[] = {{"az", 4}, {"dz", 2}, {"ez", 2}, {"e", 1}, {"ea", 1}, {"d", 0}, {"da", 0}, {"ba", 2}, {"ca", 2}};
    // Counts per category code after the letters were rewritten. "d" and "da" must be empty
    // because old misc lines moved to "e", while the new labour lines use "dz".
    for (const auto &c : codes)
        EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM EventItems WHERE CategoryCode = ?"),
                       {QString::fromLatin1(c.code)})
                      .toInt(),
                  c.count)
            << c.code;
    // Ordered by event so the two labour lines arrive in a known order: first Servers at 4 hours
    // for 15, then a line of 2.5 hours.
    auto labour = db.openRecordset(QStringLiteral("SELECT EventNum, Description, Qty, UOM, Price FROM EventItems"
                                                  " WHERE CategoryCode = 'dz' ORDER BY EventNum"));
    ASSERT_EQ(labour->recordCount(), 2);
    EXPECT_EQ(labour->value(1).toString(), QStringLiteral("Servers"));
    EXPECT_DOUBLE_EQ(dbtest::number(labour->value(2)), 4);
    EXPECT_EQ(labour->value(3).toString(), QStringLiteral("Hour"));
    EXPECT_DOUBLE_EQ(dbtest::number(labour->value(4)), 15);
    // moveNext moves to the second labour line; only its quantity is checked.
    labour->moveNext();
    EXPECT_DOUBLE_EQ(dbtest::number(labour->value(2)), 2.5);
    // Event 4's other-food amount becomes one "az" line: quantity 1, "Each", and the price equal
    // to the old amount of 75.
    auto other = db.openRecordset(QStringLiteral("SELECT Description, Qty, UOM, Price FROM EventItems"
                                                 " WHERE CategoryCode = 'az' AND EventNum = 4"));
    ASSERT_EQ(other->recordCount(), 1);
    EXPECT_EQ(other->value(0).toString(), QStringLiteral("Other Food"));
    EXPECT_DOUBLE_EQ(dbtest::number(other->value(1)), 1);
    EXPECT_EQ(other->value(2).toString(), QStringLiteral("Each"));
    EXPECT_DOUBLE_EQ(dbtest::number(other->value(3)), 75);
    // The beverage, rental and miscellaneous totals of the event without lines became lines;
    // the old "dz" line of another event is the other "ez".
    QStringList kept;
    // Ordered by code and then event, so the expected text below is stable. Each total of event 5
    // becomes a line with quantity 1 and the total as its price.
    auto totals = db.openRecordset(QStringLiteral("SELECT EventNum, CategoryCode, Description, Qty, UOM, Price"
                                                  " FROM EventItems WHERE CategoryCode IN ('bz', 'cz', 'ez')"
                                                  " ORDER BY CategoryCode, EventNum"));
    for (; !totals->eof(); totals->moveNext())
        kept << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(totals->value(0).toString(), totals->value(1).toString(), totals->value(2).toString())
                    .arg(dbtest::number(totals->value(3)))
                    .arg(totals->value(4).toString())
                    .arg(dbtest::number(totals->value(5)));
    // Event 5's three totals were 11, 12 and 13. Event 6's old "dz" line became "ez" with its
    // description and price of 2 kept.
    EXPECT_EQ(kept.join(QLatin1Char('\n')).toStdString(),
              "5 bz Beverages 1 Each 11\n5 cz Rentals 1 Each 12\n5 ez Miscellaneous 1 Each 13\n6 ez Old misc 1 Each 2");
    // Categories and items.
    QStringList categories;
    // Each category prints as parent/key/description, ordered by key. Top-level categories have
    // the parent "H".
    auto cat =
        db.openRecordset(QStringLiteral("SELECT ParentKey, [Key], Description FROM ItemCategories ORDER BY [Key]"));
    for (; !cat->eof(); cat->moveNext())
        categories << QStringLiteral("%1/%2/%3")
                          .arg(cat->value(0).toString(), cat->value(1).toString(), cat->value(2).toString());
    EXPECT_EQ(categories.join(QLatin1Char(' ')).toStdString(),
              "H/a/Food a/aa/Entrees a/ab/Desserts H/b/Bar and Beverage b/ba/Wine H/c/Rental c/ca/Linens H/d/Labor "
              "H/e/Miscellaneous e/ea/Flowers e/eb/Signs");
    // An item of the old signs group now carries the sub-category code "eb".
    EXPECT_EQ(text(QStringLiteral("SELECT CategoryCode FROM Items WHERE Description = 'Easel sign'")).toString(),
              QStringLiteral("eb"));
    // Times, texts of the company row, streets of employees and venues.
    auto times = db.openRecordset(QStringLiteral("SELECT Time1, Time2, Time3, Time4 FROM Events WHERE EventNum = 1"));
    // Only the time part of each stored date/time is compared.
    EXPECT_EQ(times->value(0).toDateTime().time(), QTime(18, 0));
    EXPECT_EQ(times->value(1).toDateTime().time(), QTime(16, 0));
    EXPECT_EQ(times->value(2).toDateTime().time(), QTime(19, 0));
    EXPECT_EQ(times->value(3).toDateTime().time(), QTime(23, 0));
    // The four labels are concatenated so one comparison checks all of them and their order.
    EXPECT_EQ(text(QStringLiteral("SELECT Time1Label & Time2Label & Time3Label & Time4Label FROM Master")).toString(),
              QStringLiteral("STARTS:SET BY:SERVE AT:ENDS:"));
    EXPECT_EQ(text(QStringLiteral("SELECT Street FROM Master")),
              QVariant(QStringLiteral("12 Main St") + lfcr + QStringLiteral("Suite 4")));
    // One employee's two address lines are joined with LF CR; the other's single line stays as it
    // is.
    EXPECT_EQ(text(QStringLiteral("SELECT Street FROM Employees WHERE EmployeeId = 'JDO'")),
              QVariant(QStringLiteral("9 Oak St") + lfcr + QStringLiteral("Apt 1")));
    EXPECT_EQ(text(QStringLiteral("SELECT Street FROM Employees WHERE EmployeeId = 'SKY'")),
              QVariant(QStringLiteral("3 Ash St")));
    EXPECT_EQ(text(QStringLiteral("SELECT Street FROM Venues")),
              QVariant(QStringLiteral("1 Hall Rd") + lfcr + QStringLiteral("Rear Entrance")));
    // The event's food total reads back as 1100, through dbtest::number so the numeric column type
    // does not matter.
    EXPECT_DOUBLE_EQ(dbtest::number(text(QStringLiteral("SELECT FoodTotal FROM Events WHERE EventNum = 1"))), 1100);
    // Reference rows.
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM FilterFields")).toInt(), 39);
    // The reference tables hold the counts of rows the steps insert, 39 filter fields and 4
    // sources.
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM FilterSources")).toInt(), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT SystemCodeId FROM SystemCodeTypes WHERE [Type] = 'ItemDept'")).toInt(), 6);
    // The item department codes take the consecutive ids 31 to 37 under code type 6.
    EXPECT_EQ(text(QStringLiteral("SELECT Min(SystemCodeId) & '-' & Max(SystemCodeId) FROM SystemCodes"
                                  " WHERE [Type] = 'ItemDept'"))
                  .toString(),
              QStringLiteral("31-37"));
    // The main program's payment methods come after the codes of the steps.
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM SystemCodes")).toInt(), 44);
    // The payment-methods code type is user-modifiable (UserModify 1).
    EXPECT_EQ(text(QStringLiteral("SELECT UserModify FROM SystemCodeTypes WHERE [Type] = 'PaymentMethods'")).toInt(),
              1);
    QStringList methods;
    // In id order, the seven methods come last among the 44 codes, in the listed order.
    auto method = db.openRecordset(
        QStringLiteral("SELECT Code FROM SystemCodes WHERE [Type] = 'PaymentMethods' ORDER BY SystemCodeId"));
    for (; !method->eof(); method->moveNext())
        methods << method->value(0).toString();
    EXPECT_EQ(methods.join(QLatin1Char(',')).toStdString(), "Cash,Check,Visa,Master Card,Amex,Diners Club,Other");
    // An older task is a to-do of medium priority.
    EXPECT_EQ(text(QStringLiteral("SELECT [Type] & '/' & Priority FROM Tasks WHERE Description = 'Call the client'")),
              QVariant(QStringLiteral("ToDo/Medium")));
    QStringList documents;
    // The three document file names must appear in DocumentId order.
    auto docs = db.openRecordset(QStringLiteral("SELECT FileName FROM Documents ORDER BY DocumentId"));
    for (; !docs->eof(); docs->moveNext())
        documents << docs->value(0).toString();
    EXPECT_EQ(
        documents,
        (QStringList{QStringLiteral("fsheet6.fad"), QStringLiteral("invoice.fad"), QStringLiteral("byvenue.far")}));
    // The relations hold: deleting an account takes its contacts along.
    db.execute(QStringLiteral("DELETE FROM Events WHERE AccountID = 'EMPTY'"));
    // The account's events go first; the contact count then shows the Accounts–Contacts relation
    // removing contacts on delete.
    db.execute(QStringLiteral("DELETE FROM Accounts WHERE AccountNum = 3"));
    EXPECT_EQ(text(QStringLiteral("SELECT Count(*) FROM Contacts WHERE AccountNum = 3")).toInt(), 0);
}

// The note of a chain-only file: the line, payment and reservation of its deleted event are kept
// and the three relations they break left out.
namespace {

// Scripts the information box that a chain-only file causes. It must be registered before
// UpdateDatabase runs so the box is matched when it appears.
void expectDeletedEventNote(testkit::MessageBoxScript &boxes)
{
    // The text lists the three relations in this order, each with one kept row.
    boxes
        .expect(QStringLiteral("The relation EventsEventItems was left out: 1 row of EventItems belongs to no row of"
                               " Events and is kept.\nThe relation EventsPayments was left out: 1 row of Payments"
                               " belongs to no row of Events and is kept.\nThe relation EventsReservations was"
                               " left out: 1 row of Reservations belongs to no row of Events and is kept."))
        .title(QStringLiteral("FEASTORA Database Update"))
        .icon(vb::vbInformation);
}

}  // namespace

// One parameter of the end-to-end test: the version the file is built as, and whether it holds the
// update chain's tables only.
struct OldFile {
    Version version;
    bool chainOnly;  // the update chain's tables alone, none of the main program's parts
};

// Parameterised fixture: AppTest supplies the clock, folders, boxes and build(), and GetParam()
// supplies the OldFile.
class EndToEndTest : public testkit::AppTest, public ::testing::WithParamInterface<OldFile> {};

// Every version reaches "7.00" in one run of the driver on the live database,
// with the shared schema and the sample rows converted as the steps say. A file
// without the main program's own parts gets them.
TEST_P(EndToEndTest, ReachesTheCurrentSchema)
{
    // The fixed clock makes dates written by the update, such as the deposit's payment date,
    // predictable.
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    // The document list is written beside the database before the file is built and updated.
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    Options options;
    options.chainOnly = GetParam().chainOnly;
    build(live, GetParam().version, options);
    // The file's bytes before the update, compared below with the backup the update must leave.
    const QByteArray original = testkit::TempFolders::readFile(live);
    // A file of the chain alone holds a line, a payment and a reservation of a deleted event:
    // the relations they break are left out, and the rows kept.
    QStringList leftOut;
    // For a chain-only file, the three relations its orphan rows break are expected to be missing,
    // and the box announcing them is scripted.
    if (GetParam().chainOnly) {
        leftOut = {QString::fromLatin1(sch::Relations::EventsEventItems),
                   QString::fromLatin1(sch::Relations::EventsPayments),
                   QString::fromLatin1(sch::Relations::EventsReservations)};
        expectDeletedEventNote(boxes);
    }
    EXPECT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);
    // The backup must be byte for byte the file as it was before the update.
    EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.bak"))), original);
    // Hidden files are listed too, so no temporary file may be left in the program folder.
    for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.endsWith(QStringLiteral(".tmp"))) << f.toStdString();
    auto db = dao::Database::open(live);
    // The version stamp in Master must read "7.00".
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    expectSchema700(*db, leftOut);
    // Counted before the rows' own checks delete events, whose lines no relation then removes.
    for (const char *table : {"EventItems", "Payments", "Reservations"})
        EXPECT_EQ(dbtest::scalar(*db,
                                 QStringLiteral("SELECT Count(*) FROM %1 WHERE EventNum NOT IN"
                                                " (SELECT EventNum FROM Events)")
                                     .arg(QLatin1String(table)))
                      .toInt(),
                  GetParam().chainOnly ? 1 : 0)
            << table;
    // Run last among the row checks, because it deletes an account and its events.
    expectConvertedRows(*db);
    // The options row of the fixture, or that of a new database: sign-in off, tips on.
    auto optionsRow = db->openRecordset(QStringLiteral("SELECT SignInEnabled, ShowTips FROM Options"));
    // Exactly one options row, with sign-in off and tips on, and no user rows.
    ASSERT_EQ(optionsRow->recordCount(), 1);
    EXPECT_EQ(optionsRow->value(0).toInt(), 0);
    EXPECT_EQ(optionsRow->value(1).toInt(), 1);
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM Users")).toInt(), 0);
}

// Six versions as full files and five as chain-only files, 11 runs in all; V320 runs only as a
// full file.
INSTANTIATE_TEST_SUITE_P(EveryVersion, EndToEndTest,
                         ::testing::Values(OldFile{Version::V300, false}, OldFile{Version::V300QtyAt5, false},
                                           OldFile{Version::V320, false}, OldFile{Version::V330, false},
                                           OldFile{Version::V500, false}, OldFile{Version::V520, false},
                                           OldFile{Version::V300, true}, OldFile{Version::V300QtyAt5, true},
                                           OldFile{Version::V330, true}, OldFile{Version::V500, true},
                                           OldFile{Version::V520, true}));

// The bar time of "3.30" has no field in "5.00"; it stays readable as the last
// line of the event's service notes.
using BarTimeTest = testkit::AppTest;

TEST_F(BarTimeTest, IsKeptAsALineOfTheServiceNotes)
{
    // The fixture steps repeat those of the end-to-end test, for a "3.30" file only.
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    build(live, Version::V330);
    // A default-constructed QVariant, used as a database NULL in the parameters.
    const QVariant null;
    // Each case gives an event's notes and bar time before the update, and its service notes
    // after.
    const struct {
        int event;
        QVariant notes, barAt;
        // In the cases below, the time prints in 12-hour form with AM or PM. An empty note is
        // treated like a null one, so no leading line break is added. With no bar time the notes
        // stay as they were, and with neither the notes stay null.
        QVariant expected;
    } cases[] = {
        {1, null, QDateTime(QDate(1899, 12, 30), QTime(17, 0)), QStringLiteral("Bar at: 5:00 PM")},
        {2, QStringLiteral("Bring ice\r\nTwo bars"), QDateTime(QDate(1899, 12, 30), QTime(9, 5)),
         QStringLiteral("Bring ice\r\nTwo bars\r\nBar at: 9:05 AM")},
        {3, QStringLiteral(""), QDateTime(QDate(1899, 12, 30), QTime(0, 30)), QStringLiteral("Bar at: 12:30 AM")},
        {4, QStringLiteral("No bar"), null, QStringLiteral("No bar")},
        {5, null, null, null},
    };
    {
        // The handle is scoped so it is released before UpdateDatabase opens the file.
        auto db = dao::Database::open(live);
        for (const auto &c : cases)
            db->execute(QStringLiteral("UPDATE EventHeader SET ServiceNotes = ?, BarAt = ? WHERE EvNmbr = ?"),
                        {c.notes, c.barAt, c.event});
    }
    ASSERT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);
    auto db = dao::Database::open(live);
    for (const auto &c : cases) {
        const QVariant notes =
            dbtest::scalar(*db, QStringLiteral("SELECT ServiceNotes FROM Events WHERE EventNum = ?"), {c.event});
        // Nullness is checked on its own, because toString() turns null and "" into the same text.
        EXPECT_EQ(notes.isNull(), c.expected.isNull()) << c.event;
        EXPECT_EQ(notes.toString().toStdString(), c.expected.toString().toStdString()) << c.event;
    }
}

namespace {

// The rows of the main program's own tables, and the values of its own fields in the others,
// one line per record by its key (rows the update adds to those tables have their own keys).
QStringList mainProgramValues(dao::Database &db)
{
    // Produces the lines compared before and after the update.
    QStringList out;
    for (const sch::TableSpec &t : sch::schema700().tables) {
        // Only tables the main program did not add get a key: the first field of their primary
        // index. The main program's own tables have an empty key.
        QString key;
        for (const sch::IndexSpec &i : t.indexes)
            if (i.primary && t.origin != sch::Origin::MainProgram)
                key = i.fields.front().name;
        for (const sch::FieldSpec &f : t.fields) {
            if (f.origin != sch::Origin::MainProgram)
                continue;
            // With a key, rows are read in key order and each value gets its own line, so new rows
            // add lines but leave old ones unchanged.
            auto rs = db.openRecordset(
                key.isEmpty() ? QStringLiteral("SELECT [%1] FROM [%2]").arg(f.name, t.name)
                              : QStringLiteral("SELECT [%1], [%3] FROM [%2] ORDER BY [%3]").arg(f.name, t.name, key));
            QStringList values;
            for (; !rs->eof(); rs->moveNext()) {
                const QString value = rs->value(0).isNull() ? QStringLiteral("<null>") : rs->value(0).toString();
                // Without a key, all rows of the field go into one line joined by "|". Any row
                // added to such a table changes that line, so the comparison catches it.
                if (key.isEmpty())
                    values << value;
                else
                    out << QStringLiteral("%1.%2 [%3]: %4").arg(t.name, f.name, rs->value(1).toString(), value);
            }
            if (key.isEmpty())
                out << t.name + QLatin1Char('.') + f.name + QStringLiteral(": ") + values.join(QLatin1Char('|'));
        }
    }
    return out;
}

}  // namespace

using MainProgramPartsTest = testkit::AppTest;

// A file that has the main program's own tables and fields keeps them as they are, rows and
// values included: no second options row, no user, nothing overwritten.
TEST_F(MainProgramPartsTest, AFileThatHasThemKeepsThemAsTheyAre)
{
    // The set-up is the same as the other tests, on a "5.20" file, which already has the main
    // program's parts.
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    build(live, Version::V520);
    QStringList before;
    {
        auto db = dao::Database::open(live);
        // Values that differ from what a new database would get, so any overwrite shows in the
        // comparison.
        db->execute(QStringLiteral("UPDATE Options SET SignInEnabled = 1, ShowTips = 0, Terms = 'Net 10'"));
        db->execute(QStringLiteral("INSERT INTO Users (UserName, PasswordHash, SysAdmin) VALUES ('anna', 'hash', 1)"));
        db->execute(QStringLiteral("INSERT INTO Permissions (UserId, AreaName, [Level]) VALUES (1, 'Events', 2)"));
        db->execute(QStringLiteral("INSERT INTO Packets (Name) VALUES ('Wedding')"));
        // The packet document points at the lowest existing DocumentId.
        db->execute(QStringLiteral("INSERT INTO PacketDocuments (PacketId, DocumentId, SortOrder) VALUES (1, ?, 1)"),
                    {dbtest::scalar(*db, QStringLiteral("SELECT Min(DocumentId) FROM Documents"))});
        db->execute(QStringLiteral("UPDATE Events SET ClientNotes = 'Vegetarian', OnPremise = 1 WHERE EventNum = 2"));
        db->execute(QStringLiteral("INSERT INTO SystemCodeTypes ([Type], Description, UserModify)"
                                   " VALUES ('PaymentMethods', 'Ways to Pay', 1)"));
        db->execute(QStringLiteral("INSERT INTO SystemCodes ([Type], Code, [Value], Description)"
                                   " VALUES ('PaymentMethods', 'Voucher', 'Gift Voucher', '')"));
        db->execute(QStringLiteral("UPDATE Tasks SET [Type] = 'Meeting', Priority = 'High'"));
        // Taken inside the scope, before the handle is released and the update runs.
        before = mainProgramValues(*db);
    }
    ASSERT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);
    auto db = dao::Database::open(live);
    // Every value the file had is there as it was; the update adds lines for old category
    // totals, whose own values are new.
    const QStringList after = mainProgramValues(*db);
    QStringList missing;
    // Every line from before must appear unchanged after; new lines are allowed.
    for (const QString &line : before)
        if (!after.contains(line))
            missing << line;
    EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
    // 4 * 3 is four entries for each of the three lines added for event 5's totals, per the
    // message.
    EXPECT_EQ(after.size(), before.size() + 4 * 3) << "the lines of event 5's beverage, rental and misc totals";
    expectSchema700(*db);
    // Its own payment methods and task codes stay as they are.
    EXPECT_EQ(dbtest::scalar(*db,
                             QStringLiteral("SELECT Description FROM SystemCodeTypes"
                                            " WHERE [Type] = 'PaymentMethods'")),
              QVariant(QStringLiteral("Ways to Pay")));
    // The file's own single payment method is kept, and none of the seven default methods is
    // added.
    EXPECT_EQ(dbtest::scalar(*db,
                             QStringLiteral("SELECT Count(*) & '/' & Min(Code) FROM SystemCodes"
                                            " WHERE [Type] = 'PaymentMethods'")),
              QVariant(QStringLiteral("1/Voucher")));
    // The changed task type and priority survive; the older-task conversion does not overwrite
    // them.
    EXPECT_EQ(dbtest::scalar(*db,
                             QStringLiteral("SELECT Count(*) FROM Tasks WHERE [Type] <> 'Meeting'"
                                            " OR Priority <> 'High'"))
                  .toInt(),
              0);
}

// A unique index of the main program that the file's rows break is left out, said so, and the
// rows are kept.
TEST_F(MainProgramPartsTest, AnIndexTheRowsBreakIsLeftOutAndSaidSo)
{
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    build(live, Version::V520);
    {
        auto db = dao::Database::open(live);
        // The index is removed first so that duplicate rows can be inserted; the update then tries
        // to recreate it.
        modUpdate::DeleteIndex(*db, QStringLiteral("PacketDocuments"), QStringLiteral("PacketOrder"));
        db->execute(QStringLiteral("INSERT INTO Packets (Name) VALUES ('Wedding')"));
        // Two rows with the same packet, document and sort order, which break the unique
        // PacketOrder index.
        for (int i = 0; i < 2; ++i)
            db->execute(
                QStringLiteral("INSERT INTO PacketDocuments (PacketId, DocumentId, SortOrder) VALUES (1, ?, 1)"),
                {dbtest::scalar(*db, QStringLiteral("SELECT Min(DocumentId) FROM Documents"))});
    }
    // The scripted box reports the index and the count of 2 offending rows, as an information box.
    boxes
        .expect(QStringLiteral("The index PacketOrder of PacketDocuments was left out: 2 rows of PacketDocuments break"
                               " it and are kept."))
        .icon(vb::vbInformation);
    ASSERT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);
    auto db = dao::Database::open(live);
    // The index stays absent and both rows remain.
    EXPECT_FALSE(
        db->tableDefs().item(QStringLiteral("PacketDocuments")).indexes().contains(QStringLiteral("PacketOrder")));
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM PacketDocuments")).toInt(), 2);
}

namespace {

// One parameter of the food tax test. untaxedEvents adds that many events to the built file and is
// also the count of events expected to end with the switch off.
struct FoodTaxFile {
    Version version;
    // True when the file is built with the update chain's tables only, which also scripts the
    // deleted-event note.
    bool chainOnly;
    // The file lacks the switch until the last step (an older "5.20" without it).
    bool switchRemoved;
    // The values the file holds are set to 0 first, to show that they stay.
    bool switchCleared;
    // Further events whose food the taxable amount of 0 leaves untaxed.
    int untaxedEvents = 0;
};

// Parameterised fixture for the food tax cases, in an anonymous namespace with its parameter type.
class FoodTaxTest : public testkit::AppTest, public ::testing::WithParamInterface<FoodTaxFile> {};

}  // namespace

// The food tax switch of an event whose file had none comes from its stored taxable amount, or
// its stored tax, else food is taxed; a file that has the switch keeps its values.
TEST_P(FoodTaxTest, OldEventsGetTheSwitchTheirStoredTaxWasWorkedOutWith)
{
    const FoodTaxFile file = GetParam();
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    Options options;
    options.chainOnly = file.chainOnly;
    // oldRecords adds the named events checked below, and extraEvents adds the further "Event"
    // rows.
    options.oldRecords = true;
    options.extraEvents = file.untaxedEvents;
    build(live, file.version, options);
    {
        auto db = dao::Database::open(live);
        // The switch is removed from the "5.20" file's Events table, so the last step has to add
        // it and derive its values.
        if (file.switchRemoved)
            modUpdate::DeleteField(*db, QStringLiteral("Events"), QStringLiteral("TaxOnFood"));
        // Writes to the old table name; every event's switch becomes 0 before the update.
        if (file.switchCleared)
            db->execute(QStringLiteral("UPDATE EventHeader SET TaxOnFood = 0"));
    }
    if (file.chainOnly)
        expectDeletedEventNote(boxes);
    ASSERT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);
    auto db = dao::Database::open(live);
    // Each case names an event and gives its expected switch when the file had none. The comments
    // show how the stored amounts decide it.
    const struct {
        const char *event;
        int taxOnFood;
    } cases[] = {
        {"Stored category totals", 1},  // taxable 2,085.00 = food 1,800.00 + service 285.00
        {"Invoiced with tax", 1},  // taxable 1,309.80 = food 1,110.00 + service 199.80
        {"Food not taxed", 0},  // taxable 50.00 = the service charge alone
        {"Tax without taxable amount", 1},  // tax 20.00 = 10 % of the food
        {"Never stored, per person", 1},  // nothing stored: food taxed
        {"Never stored, itemised", 1},
    };
    // Where the file's values were cleared to 0, every event must still read 0: existing values
    // win over derived ones.
    for (const auto &c : cases)
        EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT TaxOnFood FROM Events WHERE EventName = ?"),
                                 {QString::fromLatin1(c.event)})
                      .toInt(),
                  file.switchCleared ? 0 : c.taxOnFood)
            << c.event;
    // Jet's Like uses * as its wildcard. Every added "Event …" row must end with the switch off,
    // and no other row matching that name may.
    EXPECT_EQ(dbtest::scalar(*db,
                             QStringLiteral("SELECT Count(*) FROM Events WHERE EventName Like 'Event *'"
                                            " AND TaxOnFood = 0"))
                  .toInt(),
              file.untaxedEvents);
}

// Chain-only files of three versions, one full file whose switch values are cleared, and one
// chain-only file with 1201 added events.
INSTANTIATE_TEST_SUITE_P(OldFiles, FoodTaxTest,
                         ::testing::Values(FoodTaxFile{Version::V300, true, false, false},
                                           FoodTaxFile{Version::V330, true, false, false},
                                           FoodTaxFile{Version::V520, true, true, false},
                                           FoodTaxFile{Version::V300, false, false, true},
                                           FoodTaxFile{Version::V300, true, false, false, 1201}));
