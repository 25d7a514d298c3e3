// A new database against its description, as the engine and the sqlite3 shell
// see it, and the saved queries on small fixtures.
#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dao/schema/Schema700.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace dao::schema;

namespace {

// Sums can come back from the engine as a Currency or as a plain number, and this converts both to
// double so the tests can compare them with one expectation.
double num(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Builds the same layout as the document list: 11 blanks, the type right-aligned in 3, the name in
// 40, the description in 20 and the details padded to 255, which makes 329 characters.
QByteArray documentLine(int type, const QByteArray &file, const QByteArray &description, const QByteArray &details)
{
    return QByteArray(11, ' ') + QByteArray::number(type).rightJustified(3, ' ') + file.leftJustified(40, ' ')
        + description.leftJustified(20, ' ') + details.leftJustified(255, ' ');
}

// Each test gets its own temporary folder that holds a three-line document list. The database path
// is only named here, because SetUp does not create the database.
class NewDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("ftora700.mdb"));
        // The list takes the library's own file name, so the failure test can check that this file
        // is the only one left in the folder.
        m_docs = m_dir.filePath(QString::fromLatin1(kDocumentListFileName));
        QFile f(m_docs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The three records have types 1, 2 and 6. The third carries an apostrophe and double
        // quotes, which must reach the Documents rows unchanged.
        f.write(documentLine(1, "fsheet6.fad", "Function Sheet 6", "Standard Function Sheet") + "\r\n");
        f.write(documentLine(2, "invoice.fad", "Invoice", "Standard invoice") + "\r\n");
        f.write(documentLine(6, "menu.fad", "Chef's Menu", "The \"menu\" of the day") + "\r\n");
        f.close();
    }
    // SavedQueries sets this clock to m_today. That makes events dated relative to m_today fall
    // before, on or after the current date that the saved queries compare against.
    testkit::TestClock clock;

    // createNewDatabase refuses a path that already exists (errDatabaseExists, as tested below),
    // so a test can call this only once for m_path.
    std::unique_ptr<dao::Database> makeAndOpen()
    {
        createNewDatabase(m_path, m_docs);
        return dao::Database::open(m_path, dao::OpenMode::Exclusive);
    }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_docs;
};

}  // namespace

TEST_F(NewDatabase, CatalogIsTheDescriptionInCatalogOrder)
{
    auto db = makeAndOpen();
    const SchemaSpec &spec = schema700();
    dao::TableDefs tables = db->tableDefs();
    // Only the counts are checked first. The loop then looks up each described table by name.
    ASSERT_EQ(tables.count(), int(spec.tables.size()));
    for (size_t t = 0; t < spec.tables.size(); ++t) {
        const TableSpec &ts = spec.tables[t];
        SCOPED_TRACE(ts.name.toStdString());
        ASSERT_TRUE(tables.contains(ts.name));
        dao::TableDef table = tables.item(ts.name);
        EXPECT_EQ(table.name(), ts.name);
        dao::Fields fields = table.fields();
        ASSERT_EQ(fields.count(), int(ts.fields.size()));
        // Fields are compared by position, so a field in the right table but in the wrong place
        // fails both on its name and on its ordinal.
        for (int i = 0; i < fields.count(); ++i) {
            const FieldSpec &fs = ts.fields[size_t(i)];
            SCOPED_TRACE(fs.name.toStdString());
            dao::Field f = fields.item(i);
            EXPECT_EQ(f.name(), fs.name);
            EXPECT_EQ(f.type(), fs.type);
            // Size is checked only for text fields, because the description gives every other type
            // a size of 0.
            if (fs.type == kText) {
                EXPECT_EQ(f.size(), fs.size);
            }
            // Whether a default exists is compared for every field, but the value is compared only
            // where the description has one.
            EXPECT_EQ(f.defaultValue().isNull(), fs.defaultValue.isNull());
            if (fs.hasDefault()) {
                EXPECT_EQ(f.defaultValue(), fs.defaultValue);
            }
            // Only the autoincrement bit is compared, so other attribute bits may differ.
            EXPECT_EQ(f.attributes() & kAutoIncrement, fs.attributes & kAutoIncrement);
            // Zero-length permission applies only to text and memo, and the description leaves it
            // false for every other type.
            if (fs.type == kText || fs.type == kMemo) {
                EXPECT_EQ(f.allowZeroLength(), fs.allowZeroLength);
            }
            EXPECT_EQ(f.required(), fs.required);
            // Ordinal positions are 1-based, while the loop index starts at 0.
            EXPECT_EQ(f.ordinalPosition(), i + 1);
        }
        dao::Indexes indexes = table.indexes();
        // Indexes marked foreign() are left out of the count. The description lists only each
        // table's own indexes.
        int own = 0;
        for (int i = 0; i < indexes.count(); ++i)
            own += indexes.item(i).foreign() ? 0 : 1;
        EXPECT_EQ(own, int(ts.indexes.size()));
        for (const IndexSpec &is : ts.indexes) {
            SCOPED_TRACE(is.name.toStdString());
            ASSERT_TRUE(indexes.contains(is.name));
            dao::Index index = indexes.item(is.name);
            EXPECT_EQ(index.primary(), is.primary);
            // A primary index must also report itself as unique, even where the description leaves
            // unique false.
            EXPECT_EQ(index.unique(), is.unique || is.primary);
            ASSERT_EQ(index.fields().count(), is.fields.size());
            for (int k = 0; k < is.fields.size(); ++k)
                EXPECT_EQ(index.fields().item(k).name().toLower(), is.fields[k].name.toLower());
        }
    }

    dao::Relations relations = db->relations();
    ASSERT_EQ(relations.count(), int(spec.relations.size()));
    for (const RelationSpec &rs : spec.relations) {
        SCOPED_TRACE(rs.name.toStdString());
        ASSERT_TRUE(relations.contains(rs.name));
        dao::Relation r = relations.item(rs.name);
        EXPECT_EQ(r.table(), rs.table);
        EXPECT_EQ(r.foreignTable(), rs.foreignTable);
        EXPECT_EQ(r.attributes(), rs.attributes);
        // Every described relation joins on exactly one field pair: first is the primary side and
        // second is the foreign side.
        ASSERT_EQ(r.fields().count(), 1);
        EXPECT_EQ(r.fields().item(0).name(), rs.fields[0].first);
        EXPECT_EQ(r.fields().item(0).foreignName(), rs.fields[0].second);
    }

    dao::QueryDefs queries = db->queryDefs();
    // Four saved queries are expected, and each stored SQL text must equal its description
    // exactly.
    ASSERT_EQ(queries.count(), 4);
    for (const QuerySpec &qs : spec.queries)
        EXPECT_EQ(queries.item(qs.name).sql(), qs.sql) << qs.name.toStdString();
}

TEST_F(NewDatabase, ReferenceRowsVersionAndNoUsers)
{
    auto db = makeAndOpen();
    auto master = db->openRecordset(QStringLiteral("SELECT * FROM Master"));
    // The reference data gives Master exactly one row, which carries the version and the default
    // labels.
    ASSERT_EQ(master->recordCount(), 1);
    EXPECT_EQ(master->value(QStringLiteral("Version")).toString(), QStringLiteral("7.00"));
    EXPECT_EQ(master->value(QStringLiteral("Time3Label")).toString(), QStringLiteral("SERVE AT:"));
    EXPECT_EQ(master->value(QStringLiteral("NextInvoice")).toInt(), 1);

    struct Case {
        const char *sql;
        QVariantList expected;  // first column of each row, in key order
    } cases[] = {
        {"SELECT SystemCodeId FROM SystemCodeTypes WHERE UserModify = 0", {2}},
        {"SELECT [Type] FROM SystemCodeTypes ORDER BY SystemCodeId",
         {"TaskType", "TaskStatus", "TaskPriority", "ItemUOM", "LaborUOM", "ItemDept", "PaymentMethods"}},
        {"SELECT SystemCodeId FROM SystemCodes WHERE [Type] = 'ItemDept' ORDER BY SystemCodeId",
         {31, 32, 33, 34, 35, 36, 37}},
        {"SELECT [Value] FROM SystemCodes WHERE [Type] = 'PaymentMethods' ORDER BY SystemCodeId",
         {"Cash", "Check", "Visa", "Master Card", "Amex", "Diners Club", "Other"}},
        {"SELECT [Value] FROM SystemCodes WHERE Code = '25%'", {"25% Complete"}},
        {"SELECT SourceKey FROM FilterSources ORDER BY SourceID", {"A", "B", "C", "E"}},
        {"SELECT Count(*) FROM FilterFields AS F INNER JOIN FilterSources AS S ON F.SourceID = S.SourceID", {39}},
        {"SELECT DisplayFormat FROM FilterFields WHERE FieldID = 11", {"!\\(@@@\\)\\ @@@\\-@@@@\\e\\x\\t\\. &&&&&"}},
        {"SELECT [Key] FROM ItemCategories WHERE ParentKey = 'H' ORDER BY NodeID", {"a", "b", "c", "d", "e"}},
        {"SELECT Description FROM ItemCategories WHERE [Key] = 'd'", {"Labor"}},
        {"SELECT SignInEnabled FROM Options", {0}},
        {"SELECT Count(*) FROM Users", {0}},
        {"SELECT Count(*) FROM Permissions", {0}},
    };
    for (const Case &c : cases) {
        auto rs = db->openRecordset(QString::fromLatin1(c.sql));
        QVariantList got;
        for (; !rs->eof(); rs->moveNext())
            got << rs->value(0);
        // The row count is checked first, so a missing or extra row fails before the values are
        // compared.
        ASSERT_EQ(got.size(), c.expected.size()) << c.sql;
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toString(), c.expected[i].toString()) << c.sql;
    }
}

TEST_F(NewDatabase, DocumentsComeFromTheDocumentListWhenItIsThere)
{
    auto db = makeAndOpen();
    auto docs = db->openRecordset(QStringLiteral("SELECT * FROM Documents ORDER BY DocumentId"));
    // Documents gets one row per list line, numbered from 1 in list order. The last row is the
    // type-6 menu, with its apostrophe and quotes intact.
    ASSERT_EQ(docs->recordCount(), 3);
    EXPECT_EQ(docs->value(QStringLiteral("DocumentId")).toInt(), 1);
    EXPECT_EQ(docs->value(QStringLiteral("FileName")).toString(), QStringLiteral("fsheet6.fad"));
    docs->moveLast();
    EXPECT_EQ(docs->value(QStringLiteral("DocumentType")).toInt(), 6);
    EXPECT_EQ(docs->value(QStringLiteral("Description")).toString(), QStringLiteral("Chef's Menu"));
    EXPECT_EQ(docs->value(QStringLiteral("Details")).toString(), QStringLiteral("The \"menu\" of the day"));
    // This closes the database opened in exclusive mode before a second database is made in the
    // same folder.
    db.reset();

    const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
    // A list path that does not exist gives a database with an empty Documents table rather than
    // an error, unlike readDocumentList, which throws.
    createNewDatabase(other, m_dir.filePath(QStringLiteral("missing.txt")));
    auto db2 = dao::Database::open(other);
    EXPECT_EQ(db2->openRecordset(QStringLiteral("SELECT Count(*) FROM Documents"))->value(0).toInt(), 0);
}

TEST_F(NewDatabase, AFailureLeavesNoFileAndAnExistingFileIsKept)
{
    QFile f(m_docs);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The appended line repeats the file name of the first line, and createNewDatabase must then
    // fail.
    f.write(documentLine(1, "fsheet6.fad", "Again", "same file name twice") + "\r\n");
    f.close();
    EXPECT_THROW(createNewDatabase(m_path, m_docs), AppError);
    EXPECT_FALSE(QFileInfo::exists(m_path));
    // The folder listing includes hidden files, so a half-written database or any file left beside
    // it would show up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromLatin1(kDocumentListFileName)});

    QFile existing(m_path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("not mine");
    existing.close();
    try {
        // The existing file is refused before the document list is looked at, so an empty list
        // path is enough.
        createNewDatabase(m_path, {});
        ADD_FAILURE() << "overwrote an existing file";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), dao::errDatabaseExists);
    }
    QFile check(m_path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The file still holds the bytes written by the test, which shows it was not truncated or
    // replaced.
    EXPECT_EQ(check.readAll(), QByteArray("not mine"));
}

// A database deleted in the middle of a save (by a user, after a crash) leaves its journal
// beside its name; the new database made there must not take it in.
TEST_F(NewDatabase, AJournalOfADeletedDatabaseIsNotPlayedIntoTheNewOne)
{
    // Another database than the one made next, so that its pages would show.
    QProcess other;
    // The sqlite3 shell fills a table with 2000 random 200-byte blobs on 1024-byte pages, about
    // 400 KB. Those pages would show if a journal were played into the new database.
    other.start(QStringLiteral("sqlite3"),
                {m_path,
                 QStringLiteral("PRAGMA page_size = 1024; CREATE TABLE a (x); INSERT INTO a "
                                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                                "SELECT randomblob(200) FROM c;")});
    ASSERT_TRUE(other.waitForFinished(30000));
    // The test helper must report a positive count before the database is removed. This leaves
    // only its journal beside the name.
    ASSERT_GT(testkit::leaveUnfinishedSave(m_path), 0);
    ASSERT_TRUE(QFile::remove(m_path));
    createNewDatabase(m_path, m_docs);
    // The new database must not leave the old journal in place.
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-journal")));
    QProcess check;
    check.start(QStringLiteral("sqlite3"), {m_path, QStringLiteral("PRAGMA integrity_check;")});
    ASSERT_TRUE(check.waitForFinished(30000));
    // The shell prints "ok" only when the file passes the integrity check.
    EXPECT_EQ(check.readAllStandardOutput().trimmed(), QByteArray("ok"));
    auto db = dao::Database::open(m_path);
    // The three document rows show that the new content survived and that nothing from the old
    // database replaced it.
    EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Count(*) FROM Documents"))->value(0).toInt(), 3);
}

TEST_F(NewDatabase, TheSqliteShellShowsTheTablesAndFieldsInCatalogOrder)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // A missing shell is a failure here, not a skipped test.
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell is missing (scripts/install-deps installs it)";
    createNewDatabase(m_path, m_docs);
    for (const TableSpec &ts : schema700().tables) {
        QProcess p;
        p.start(shell,
                {QStringLiteral("-readonly"), m_path,
                 QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid;").arg(ts.name)});
        ASSERT_TRUE(p.waitForFinished(10000));
        const QStringList columns =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(columns, ts.fieldNames()) << ts.name.toStdString();
    }
}

TEST_F(NewDatabase, DumpIsStableFromRunToRun)
{
    // dbtool is looked for in the folder named by the environment variable. Without it, the test
    // fails.
    const QString tool = QDir(QString::fromLocal8Bit(qgetenv("FEASTORA_BIN_DIR"))).filePath(QStringLiteral("dbtool"));
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "dbtool is not built beside the tests";
    // Each dump runs the tool once and returns its output split into lines. A non-zero exit fails
    // the test and shows the tool's error output.
    auto dump = [&tool](const QString &path) {
        QProcess p;
        p.start(tool, {QStringLiteral("dump"), path});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    };
    // Two databases made one after the other, under the same name in two folders.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("again")));
    const QString second = m_dir.filePath(QStringLiteral("again/ftora700.mdb"));
    createNewDatabase(m_path, m_docs);
    createNewDatabase(second, m_docs);
    const QStringList first = dump(m_path);
    // More than 100 lines and the version text show that the dump covered the schema and the
    // reference rows.
    EXPECT_GT(first.size(), 100);
    EXPECT_TRUE(first.join(QLatin1Char('\n')).contains(QLatin1String("7.00")));
    // Dumping the same file twice must give the same lines.
    EXPECT_EQ(dump(m_path), first);
    QStringList other = dump(second);
    ASSERT_FALSE(other.isEmpty());
    // The first line names the dumped file, so it is copied over before the two databases are
    // compared.
    other.first() = first.first();  // the heading names the file
    EXPECT_EQ(other, first);
}

// ---------------------------------------------------------------------------
// Saved queries

namespace {

// Builds on the NewDatabase fixture by creating and opening one database per test with two
// accounts, ACME and ZETA. The saved queries then run against small sets of events.
class SavedQueries : public NewDatabase {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, because makeAndOpen reads the document list that it
        // writes.
        NewDatabase::SetUp();
        clock.set(QDateTime(m_today, QTime(10, 30)));
        m_db = makeAndOpen();
        m_db->execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACME', 'Acme')"));
        m_db->execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ZETA', 'Zeta')"));
    }
    void TearDown() override
    {
        // The database is closed before the base teardown.
        m_db.reset();
        NewDatabase::TearDown();
    }

    // The defaults leave the discount null and set subtotal, tax and both guest counts to 0. The
    // method returns the new EventNum taken from the last autonumber.
    int addEvent(const QString &account, int status, const QDate &date, const QVariant &subTotal = 0,
                 const QVariant &discount = QVariant(), const QVariant &salesTax = 0, const QVariant &gty = 0,
                 const QVariant &est = 0)
    {
        m_db->execute(QStringLiteral("INSERT INTO Events (AccountID, EventName, Status, EventDate, SubTotal, "
                                     "DiscountRate, SalesTax, GtyCount, EstCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {account, QStringLiteral("Event"), status, date, subTotal, discount, salesTax, gty, est});
        // lastAutoNumber must be read right after the insert, before any other insert replaces it.
        return int(m_db->lastAutoNumber());
    }
    void addPayment(int eventNum, const QString &type, double amount)
    {
        // Every payment is dated m_today.
        m_db->execute(QStringLiteral("INSERT INTO Payments (EventNum, [Type], [Date], Amount) VALUES (?, ?, ?, ?)"),
                      {eventNum, type, m_today, amount});
    }
    int status(int eventNum)
    {
        return m_db->openRecordset(QStringLiteral("SELECT Status FROM Events WHERE EventNum = ?"), {eventNum})
            ->value(0)
            .toInt();
    }
    std::unique_ptr<dao::Recordset> runQuery(const char *name, const QVariantMap &params)
    {
        // Each parameter is set by name before the recordset is opened. Keys the query does not
        // declare are passed on as given.
        dao::QueryDef q = m_db->queryDefs().item(QString::fromLatin1(name));
        for (auto it = params.begin(); it != params.end(); ++it)
            q.setParameter(it.key(), it.value());
        return q.openRecordset();
    }

    const QDate m_today{2026, 3, 15};
    std::unique_ptr<dao::Database> m_db;
};

}  // namespace

// Only status 1 or 2 with a date on or before today becomes 4. Later dates and statuses 0, 3 and 4
// stay as they were.
TEST_F(SavedQueries, StatusUpdateExecutesBookedEventsUpToToday)
{
    struct Case {
        const char *what;
        int status;
        int dayOffset;
        int expected;
    } cases[] = {
        {"booked with contract today", 2, 0, 4},
        {"booked without contract yesterday", 1, -1, 4},
        {"booked tomorrow", 1, 1, 1},
        {"booked with contract tomorrow", 2, 1, 2},
        {"proposal yesterday", 0, -1, 0},
        {"cancelled yesterday", 3, -1, 3},
        {"executed yesterday", 4, -1, 4},
    };
    QList<int> keys;
    for (const Case &c : cases)
        keys << addEvent(QStringLiteral("ACME"), c.status, m_today.addDays(c.dayOffset));
    const int changed = m_db->queryDefs().item(QString::fromLatin1(Queries::UpdateStatusToExecuted)).execute();
    // Exactly the first two cases change, so the update must report 2 rows.
    EXPECT_EQ(changed, 2);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(status(keys[i]), cases[i].expected) << cases[i].what;
}

TEST_F(SavedQueries, StatisticsCountOneGuestWhenBothCountsAreZero)
{
    // The guest count uses GtyCount when it is non-zero, else EstCount when it is non-zero, else
    // 1. These three events give 1 + 20 + 30 = 51.
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-10), 1000, QVariant(), 0, 0, 0);  // 1 guest
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-5), 500, 10, 0, QVariant(), 20);  // 20 guests
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-1), 300, 0, 0, 30, 99);  // 30 guests
    // These three rows are left out for their status, for a date outside the 30-day period and for
    // their account.
    addEvent(QStringLiteral("ACME"), 2, m_today.addDays(-1), 999, 0, 0, 5, 5);  // not executed
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-40), 999, 0, 0, 5, 5);  // outside the period
    addEvent(QStringLiteral("ZETA"), 4, m_today.addDays(-1), 999, 0, 0, 5, 5);  // other account
    auto rs = runQuery(Queries::StatisticsForPeriod,
                       {{QStringLiteral("datStart"), QDateTime(m_today.addDays(-30), QTime(0, 0))},
                        {QStringLiteral("datEnd"), QDateTime(m_today, QTime(0, 0))},
                        {QStringLiteral("strAccountId"), QStringLiteral("ACME")}});
    ASSERT_EQ(rs->recordCount(), 1);
    // The second event takes 10% off 500, so the sales are 1000 + 450 + 300 = 1750.
    EXPECT_DOUBLE_EQ(num(rs->value(QStringLiteral("SalesYTD"))), 1000 + 450 + 300);
    EXPECT_EQ(rs->value(QStringLiteral("EventsYTD")).toInt(), 3);
    EXPECT_EQ(num(rs->value(QStringLiteral("GuestsYTD"))), 51);
    // The averages divide the totals: 1750 / 51 is about 34.31 per guest and 1750 / 3 is about
    // 583.33 per event.
    EXPECT_NEAR(num(rs->value(QStringLiteral("AvgPerPersonYTD"))), 1750.0 / 51, 1e-9);
    EXPECT_NEAR(num(rs->value(QStringLiteral("AvgPerEventYTD"))), 1750.0 / 3, 1e-9);

    // The same period given with the later date first.
    auto reversed = runQuery(Queries::StatisticsForPeriod,
                             {{QStringLiteral("datStart"), QDateTime(m_today, QTime(0, 0))},
                              {QStringLiteral("datEnd"), QDateTime(m_today.addDays(-30), QTime(0, 0))},
                              {QStringLiteral("strAccountId"), QStringLiteral("ACME")}});
    // BETWEEN with the bounds swapped must still find the same three events.
    EXPECT_EQ(reversed->value(QStringLiteral("EventsYTD")).toInt(), 3);
}

TEST_F(SavedQueries, BalanceDueTreatsANullDiscountAsZero)
{
    // With a null discount, the balance must come out as subtotal plus tax, 200 + 16 = 216, the
    // same as with an explicit 0.
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-3), 200, QVariant(), 16);
    addEvent(QStringLiteral("ZETA"), 4, m_today.addDays(-3), 200, 0, 16);
    const double acme = num(
        runQuery(Queries::BalanceDue, {{QStringLiteral("strAccountId"), "ACME"}})->value(QStringLiteral("TotalDue")));
    const double zeta = num(
        runQuery(Queries::BalanceDue, {{QStringLiteral("strAccountId"), "ZETA"}})->value(QStringLiteral("TotalDue")));
    EXPECT_DOUBLE_EQ(acme, 216);
    EXPECT_DOUBLE_EQ(zeta, acme);
}

TEST_F(SavedQueries, BalanceDueCountsAnEventWithSeveralPaymentsOnce)
{
    // The amount due is 1000 minus 10% (100) plus 80 tax, which is 980.
    const int paid = addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-3), 1000, 10, 80);  // due 980
    addPayment(paid, QStringLiteral("Deposit"), 300);
    addPayment(paid, QStringLiteral("Payment"), 200);
    // A credit counts against the payments, so the total is 300 + 200 − 50 = 450.
    addPayment(paid, QStringLiteral("Credit"), 50);
    addEvent(QStringLiteral("ACME"), 4, m_today.addDays(-1), 100, QVariant(), 0);  // due 100, no payments
    // The balance takes only events dated strictly before today, so this event and its 1000
    // deposit are both left out.
    const int today = addEvent(QStringLiteral("ACME"), 4, m_today, 5000, 0, 0);  // not due before tomorrow
    addPayment(today, QStringLiteral("Deposit"), 1000);
    addEvent(QStringLiteral("ACME"), 2, m_today.addDays(-3), 7000, 0, 0);  // not executed

    auto rs = runQuery(Queries::BalanceDue, {{QStringLiteral("strAccountId"), "ACME"}});
    ASSERT_EQ(rs->recordCount(), 1);
    // The due total is 980 + 100. The non-executed event is excluded by its status.
    EXPECT_DOUBLE_EQ(num(rs->value(QStringLiteral("TotalDue"))), 980 + 100);
    EXPECT_DOUBLE_EQ(num(rs->value(QStringLiteral("TotalPayments"))), 300 + 200 - 50);

    // Joined to each payment instead of to the payments' total, the paid event
    // would count once per payment.
    auto perPayment = m_db->openRecordset(QStringLiteral(
        "SELECT Sum(E.SubTotal) - Sum(IIF(IsNull(E.DiscountRate), 0, (E.DiscountRate/100) * E.SubTotal))"
        " + Sum(E.SalesTax) AS TotalDue FROM Events AS E LEFT JOIN Payments AS P ON E.EventNum = P.EventNum"
        " WHERE E.AccountId = 'ACME' AND E.Status = 4 AND E.EventDate < Date()"));
    // Joined row by row, the paid event appears once for each of its three payments: 3 × 980 + 100
    // = 3040.
    EXPECT_DOUBLE_EQ(num(perPayment->value(0)), 3 * 980 + 100);

    auto none = runQuery(Queries::BalanceDue, {{QStringLiteral("strAccountId"), "ZETA"}});
    ASSERT_EQ(none->recordCount(), 1);
    // An account with no qualifying events still gets one row, and its TotalDue is null.
    EXPECT_FALSE(none->value(QStringLiteral("TotalDue")).isValid());
}

// ---------------------------------------------------------------------------
// Relations and field rules of a new database

TEST_F(NewDatabase, DeletesTakeDependantsOrAreRefused)
{
    auto db = makeAndOpen();
    auto count = [&db](const QString &sql) { return db->openRecordset(sql)->value(0).toInt(); };
    db->execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('ACME', 'Acme')"));
    // AccountNum is the account's autonumber key, while the events below refer to the account by
    // its AccountID text.
    const int account = int(db->lastAutoNumber());
    // In this schema, -1 is the true value of the Default flag.
    db->execute(QStringLiteral("INSERT INTO Contacts (AccountNum, LastName, [Default]) VALUES (?, 'Smith', -1)"),
                {account});
    const int contact = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Hall')"));
    const int venue = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO Events (AccountID, EventName) VALUES ('ACME', 'Gala')"));
    const int event = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO EventItems (EventNum, Description, LineNum) VALUES (?, 'Soup', 1)"),
                {event});
    db->execute(QStringLiteral("INSERT INTO Payments (EventNum, Amount, Method) VALUES (?, 10, 'Cash')"), {event});
    db->execute(QStringLiteral("INSERT INTO Reservations (EventNum, VenueNum) VALUES (?, ?)"), {event, venue});
    db->execute(QStringLiteral("INSERT INTO Tasks (EventNum, ContactNum, Description) VALUES (?, ?, 'Call')"),
                {event, contact});
    db->execute(QStringLiteral("INSERT INTO Users (UserName, SysAdmin) VALUES ('admin', 1)"));
    const int user = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO Permissions (UserId, AreaName, [Level]) VALUES (?, 'Events', 1)"), {user});
    db->execute(QStringLiteral("INSERT INTO Packets (Name) VALUES ('Standard')"));
    const int packet = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO Documents (DocumentType, FileName) VALUES (1, 'x.fad')"));
    const int document = int(db->lastAutoNumber());
    db->execute(QStringLiteral("INSERT INTO PacketDocuments (PacketId, DocumentId, SortOrder) VALUES (?, ?, 1)"),
                {packet, document});

    struct Refusal {
        const char *sql;
        QVariantList params;
        int error;
    } refusals[] = {
        {"DELETE FROM Accounts WHERE AccountNum = ?", {account}, dao::errRelatedRecordsExist},  // events use it
        {"INSERT INTO Permissions (UserId, AreaName) VALUES (?, 'Events')", {user}, dao::errDuplicateKey},
        {"INSERT INTO Permissions (UserId, AreaName) VALUES (999, 'Events')", {}, dao::errRelatedRecordRequired},
        {"INSERT INTO Users (UserName) VALUES ('ADMIN')", {}, dao::errDuplicateKey},
        {"INSERT INTO Users (UserName) VALUES ('')", {}, dao::errZeroLength},
        {"INSERT INTO SystemCodes ([Type], Code, [Value]) VALUES ('TaskType', '', 'x')", {}, dao::errZeroLength},
        {"INSERT INTO SystemCodes ([Type], Code, [Value]) VALUES ('NoType', 'x', 'x')",
         {},
         dao::errRelatedRecordRequired},
        {"INSERT INTO FilterSources (SourceKey, Source, DisplayName) VALUES ('Z', 'Events', '')",
         {},
         dao::errZeroLength},
        {"INSERT INTO Items (CategoryCode, Description) VALUES ('qq', 'No such category')",
         {},
         dao::errRelatedRecordRequired},
    };
    // Each statement must throw, and the error number must match its case.
    for (const Refusal &r : refusals) {
        try {
            db->execute(QString::fromLatin1(r.sql), r.params);
            ADD_FAILURE() << "accepted: " << r.sql;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), r.error) << r.sql << ": " << e.description().toStdString();
        }
    }
    // Text fields that allow the empty text take it.
    db->execute(QStringLiteral("INSERT INTO SystemCodes ([Type], Code, [Value], Description) "
                               "VALUES ('TaskType', 'Visit', 'Visit', '')"));

    // Deleting the event cascades to its items, payments, reservations and tasks.
    db->execute(QStringLiteral("DELETE FROM Events WHERE EventNum = ?"), {event});
    for (const char *table : {"EventItems", "Payments", "Reservations", "Tasks"})
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    // The account can be deleted now that its event is gone, and the delete takes its contacts
    // with it.
    db->execute(QStringLiteral("DELETE FROM Accounts WHERE AccountNum = ?"), {account});
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Contacts")), 0);
    db->execute(QStringLiteral("DELETE FROM Users WHERE UserId = ?"), {user});
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Permissions")), 0);
    db->execute(QStringLiteral("DELETE FROM Documents WHERE DocumentId = ?"), {document});
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM PacketDocuments")), 0);
    // Renaming a category key carries over to its items.
    db->execute(
        QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES ('a', 'ab', 'Soups')"));
    db->execute(QStringLiteral("INSERT INTO Items (CategoryCode, Description) VALUES ('ab', 'Soup')"));
    // Renaming the key cascades to Items.CategoryCode, so the item now points at 'ac'.
    db->execute(QStringLiteral("UPDATE ItemCategories SET [Key] = 'ac' WHERE [Key] = 'ab'"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM Items WHERE CategoryCode = 'ac'")), 1);
}
