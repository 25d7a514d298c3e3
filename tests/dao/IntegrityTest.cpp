// Integrity across levels and connections: cascades through a relation of a table to itself,
// catalog changes made by two connections at once.
#include "tests/dao/DaoFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// Adds nothing to DaoTest; every test below works through its db(), rows(), errorOf(), path() and
// m_db.
class IntegrityTest : public DaoTest {};

TEST_F(IntegrityTest, ACascadeThroughATableToItselfTakesTheWholeSubtree)
{
    // CatNum is the key that Parent points at within the same table, so one row's change can
    // cascade to its children and from them further down.
    db().execute(QStringLiteral("CREATE TABLE Categories (CatNum LONG CONSTRAINT PrimaryKey PRIMARY KEY, Parent LONG, "
                                "Name TEXT(20))"));
    db().execute(QStringLiteral("ALTER TABLE Categories ADD CONSTRAINT CategoriesCategories FOREIGN KEY (Parent) "
                                "REFERENCES Categories (CatNum) ON UPDATE CASCADE ON DELETE CASCADE"));
    // 1 > 2 > 3 > 4, 1 > 5; 6 on its own.
    for (const char *row : {"1, Null, 'root'", "2, 1, 'child'", "3, 2, 'grandchild'", "4, 3, 'great'", "5, 1, 'other'",
                            "6, Null, 'alone'"})
        db().execute(QStringLiteral("INSERT INTO Categories VALUES (%1)").arg(QLatin1String(row)));
    // ON UPDATE CASCADE carries the new key to row 3 only; row 4 still points at 3, so exactly one
    // row ends up with Parent 20.
    db().execute(QStringLiteral("UPDATE Categories SET CatNum = 20 WHERE CatNum = 2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CatNum, Parent FROM Categories WHERE Parent = 20")), QStringList{"3|20"});
    // Only the row the WHERE matches is counted: the four rows removed by cascade (20, 3, 4, 5) do
    // not add to the 1.
    EXPECT_EQ(db().execute(QStringLiteral("DELETE FROM Categories WHERE CatNum = 1")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Categories")), QStringList{"alone"});
    // Nothing points at a deleted parent.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Categories AS C WHERE C.Parent Is Not Null AND NOT EXISTS "
                                  "(SELECT 1 FROM Categories AS P WHERE P.CatNum = C.Parent)")),
              QStringList{"0"});
}

// Each connection changes the catalog after the other has read it, so neither may write back a
// stale copy over the other's change.
TEST_F(IntegrityTest, CatalogChangesOfTwoConnectionsAreBothKept)
{
    db().execute(QStringLiteral("CREATE TABLE Notes (NoteNum LONG, Body TEXT(50))"));
    // Drops the fixture's connection so the two opened below are the only ones on the file.
    m_db.reset();
    auto first = dao::Database::open(path());
    auto second = dao::Database::open(path());
    // Both have read the catalog; each now changes it.
    ASSERT_EQ(first->tableDefs().count(), 1);
    ASSERT_EQ(second->tableDefs().count(), 1);
    // The four changes alternate between the connections: a saved query, a new column, a new table
    // and a row that uses the new column.
    first->createQueryDef(QStringLiteral("qryNotes"), QStringLiteral("SELECT * FROM Notes"));
    second->execute(QStringLiteral("ALTER TABLE Notes ADD COLUMN Author TEXT(20)"));
    first->execute(QStringLiteral("CREATE TABLE Authors (AuthorNum LONG)"));
    second->execute(QStringLiteral("INSERT INTO Notes (NoteNum, Author) VALUES (1, 'me')"));
    for (dao::Database *db : {first.get(), second.get()}) {
        EXPECT_TRUE(db->queryDefs().contains(QStringLiteral("qryNotes")));
        EXPECT_TRUE(db->tableDefs()[QStringLiteral("Notes")].fields().contains(QStringLiteral("Author")));
        EXPECT_TRUE(db->tableDefs().contains(QStringLiteral("Authors")));
        // qryNotes is SELECT *, so its 3 fields include Author, added by the other connection
        // after the query was saved.
        EXPECT_EQ(db->openRecordset(QStringLiteral("qryNotes"))->fieldCount(), 3);
    }
    // Inside a transaction the other's change cannot be merged: the change is refused and undone.
    first->beginTrans();
    // Reads the catalog inside the transaction, so the drop that follows makes first's copy stale
    // while the transaction is open.
    first->tableDefs().count();
    second->execute(QStringLiteral("DROP TABLE Authors"));
    // Stays 0 if execute throws nothing, so the check below fails.
    int error = 0;
    try {
        first->execute(QStringLiteral("CREATE TABLE Extra (X LONG)"));
    } catch (const AppError &e) {
        error = e.number();
        EXPECT_TRUE(e.description().contains(QLatin1String("another user"))) << e.description().toStdString();
    }
    EXPECT_EQ(error, dao::errWriteConflict);
    // After the rollback Extra is gone, and Authors is absent because second's drop is now read.
    first->rollback();
    EXPECT_FALSE(first->tableDefs().contains(QStringLiteral("Authors")));
    EXPECT_FALSE(first->tableDefs().contains(QStringLiteral("Extra")));
}

// A select made right after another connection's change reads the catalog as changed, whether
// the select finds rows or none, and after changes of its own connection too.
TEST_F(IntegrityTest, ASelectSeesTheOtherConnectionsCatalogChangeAtOnce)
{
    db().execute(QStringLiteral("CREATE TABLE Notes (NoteNum LONG, Body TEXT(50))"));
    db().execute(QStringLiteral("INSERT INTO Notes (NoteNum, Body) VALUES (1, 'first')"));
    db().createQueryDef(QStringLiteral("qryNotes"), QStringLiteral("SELECT NoteNum FROM Notes"));
    m_db.reset();
    auto first = dao::Database::open(path());
    auto second = dao::Database::open(path());
    const QString all = QStringLiteral("SELECT * FROM Notes");
    const QString none = QStringLiteral("SELECT * FROM Notes WHERE NoteNum = 99");
    // Both selects are run once before the changes: one that finds a row and one that finds none.
    ASSERT_EQ(first->openRecordset(all)->fieldCount(), 2);
    ASSERT_EQ(first->openRecordset(none)->fieldCount(), 2);

    second->execute(QStringLiteral("ALTER TABLE Notes ADD COLUMN Author TEXT(20)"));
    EXPECT_EQ(first->openRecordset(all)->fieldCount(), 3);
    second->execute(QStringLiteral("ALTER TABLE Notes ADD COLUMN Topic TEXT(20)"));
    // 4 fields: Author and Topic, both added by second since first's last select.
    EXPECT_EQ(first->openRecordset(none)->fieldCount(), 4);

    // First's own insert between the other connection's changes must not leave its catalog out of
    // date.
    first->execute(QStringLiteral("INSERT INTO Notes (NoteNum, Author) VALUES (2, 'me')"));
    EXPECT_EQ(first->openRecordset(all)->recordCount(), 2);
    // Second rewrites the saved query from one field to two; first sees the new text at once.
    second->queryDefs()[QStringLiteral("qryNotes")].setSql(QStringLiteral("SELECT NoteNum, Author FROM Notes"));
    auto rs = first->openRecordset(QStringLiteral("qryNotes"));
    EXPECT_EQ(rs->fieldCount(), 2);
}

// What another connection has just made (a table, a saved query) can be selected at once: the
// statement is read with the catalog as stored, not refused on the one read before.
TEST_F(IntegrityTest, ASelectFindsATableAndAQueryAnotherConnectionHasJustMade)
{
    db().execute(QStringLiteral("CREATE TABLE Notes (NoteNum LONG, Body TEXT(50))"));
    m_db.reset();
    auto first = dao::Database::open(path());
    auto second = dao::Database::open(path());
    // First has read the catalog before Topics and qryTopics exist.
    ASSERT_EQ(first->openRecordset(QStringLiteral("SELECT * FROM Notes"))->fieldCount(), 2);

    second->execute(QStringLiteral("CREATE TABLE Topics (TopicNum LONG, Name TEXT(20))"));
    second->execute(QStringLiteral("INSERT INTO Topics (TopicNum, Name) VALUES (1, 'menus')"));
    // Topics did not exist when first last read the catalog, yet the select finds it and its row.
    auto topics = first->openRecordset(QStringLiteral("SELECT Name FROM Topics"));
    ASSERT_EQ(topics->recordCount(), 1);
    EXPECT_EQ(topics->value(0).toString(), QStringLiteral("menus"));

    second->createQueryDef(QStringLiteral("qryTopics"), QStringLiteral("SELECT TopicNum, Name FROM Topics"));
    EXPECT_EQ(first->openRecordset(QStringLiteral("qryTopics"))->fieldCount(), 2);
}

// Without the fail-on-error option the rows that break a rule are left out and the rest kept;
// with it the statement fails and changes nothing.
TEST_F(IntegrityTest, ExecuteLeavesOutBrokenRowsOnlyWithoutFailOnError)
{
    db().execute(
        QStringLiteral("CREATE TABLE Events (EventNum LONG CONSTRAINT PK PRIMARY KEY, Name TEXT(5) NOT NULL)"));
    db().execute(
        QStringLiteral("CREATE TABLE Payments (PaymentNum COUNTER PRIMARY KEY, EventNum LONG REFERENCES Events, "
                       "Amount CURRENCY)"));
    db().execute(QStringLiteral("CREATE TABLE Source (N LONG, Name TEXT(20))"));
    // Source rows: 2 is too long for TEXT(5), the second 1 repeats a key, and 3 has a Null name.
    // Only 1 'a' and 4 'd' can go in.
    for (const char *row : {"1, 'a'", "2, 'toolongname'", "1, 'dup'", "3, Null", "4, 'd'"})
        db().execute(QStringLiteral("INSERT INTO Source VALUES (%1)").arg(QLatin1String(row)));
    // options goes to execute as its third argument. error is the number expected, with 0 meaning
    // success. changed is checked only when error is 0.
    const struct {
        const char *sql;
        int options;
        int error;
        int changed;
    } cases[] = {
        {"INSERT INTO Events SELECT N, Name FROM Source", dao::dbFailOnError, dao::errFieldTooSmall, 0},
        {"INSERT INTO Events SELECT N, Name FROM Source", 0, 0, 2},  // 1 'a' and 4 'd'
        {"INSERT INTO Payments (EventNum, Amount) SELECT N, 5 FROM Source", dao::dbFailOnError,
         dao::errRelatedRecordRequired, 0},
        {"INSERT INTO Payments (EventNum, Amount) SELECT N, 5 FROM Source", 0, 0, 3},  // events 1, 1, 4
        {"UPDATE Events SET Name = Name & IIF(EventNum = 1, 'xxxx', 'xxxxx')", dao::dbFailOnError,
         dao::errFieldTooSmall, 0},
        {"UPDATE Events SET Name = Name & IIF(EventNum = 1, 'xxxx', 'xxxxx')", 0, 0, 1},
        {"DELETE FROM Events", dao::dbFailOnError, dao::errRelatedRecordsExist, 0},
        {"DELETE FROM Events WHERE EventNum > 0", 0, 0, 0},
    };
    for (const auto &c : cases) {
        // -1 can never be a count, so a call that throws leaves a value the check would catch.
        int changed = -1;
        EXPECT_EQ(errorOf([&] { changed = db().execute(QString::fromLatin1(c.sql), {}, c.options); }), c.error)
            << c.sql;
        if (c.error == 0) {
            EXPECT_EQ(changed, c.changed) << c.sql;
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT EventNum, Name FROM Events ORDER BY EventNum")),
              QStringList({"1|axxxx", "4|d"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Payments")), QStringList{"3"});
}

// A value that cannot be converted for its field is a broken row like any other: without the
// fail-on-error option that row is left out and the rest kept.
TEST_F(IntegrityTest, ExecuteLeavesOutRowsWhoseValuesCannotBeConvertedOnlyWithoutFailOnError)
{
    db().execute(QStringLiteral("CREATE TABLE Source (N LONG, Amount TEXT(20), Day TEXT(20))"));
    db().execute(QStringLiteral("CREATE TABLE Target (N LONG, Amount CURRENCY, Day DATETIME, Paid YESNO)"));
    // Row 2's amount and row 3's day cannot be converted; only rows 1 and 4 can be stored.
    for (const char *row : {"1, '5', '1/2/2026'", "2, 'five', '1/3/2026'", "3, '7.5', 'someday'", "4, '8', '1/5/2026'"})
        db().execute(QStringLiteral("INSERT INTO Source VALUES (%1)").arg(QLatin1String(row)));
    const struct {
        const char *sql;
        int options;
        int error;
        int changed;
    } cases[] = {
        {"INSERT INTO Target (N, Amount, Day) SELECT N, Amount, Day FROM Source", dao::dbFailOnError,
         dao::errConversion, 0},
        {"INSERT INTO Target (N, Amount, Day) SELECT N, Amount, Day FROM Source", 0, 0, 2},  // 1 and 4
        {"INSERT INTO Target (N, Amount) VALUES (9, 'nine')", dao::dbFailOnError, dao::errConversion, 0},
        {"INSERT INTO Target (N, Amount) VALUES (9, 'nine')", 0, 0, 0},
        {"INSERT INTO Target (N, Paid) VALUES (9, 'maybe')", 0, 0, 0},
        {"UPDATE Target SET Amount = IIF(N = 1, 'none', Amount + 1)", dao::dbFailOnError, dao::errConversion, 0},
        {"UPDATE Target SET Amount = IIF(N = 1, 'none', Amount + 1)", 0, 0, 1},  // 4: 8 -> 9
        {"UPDATE Target INNER JOIN Source ON Target.N = Source.N SET Target.Day = IIF(Source.N = 4, Source.Amount & "
         "'x', "
         "Source.Day)",
         0, 0, 1},
    };
    for (const auto &c : cases) {
        int changed = -1;
        EXPECT_EQ(errorOf([&] { changed = db().execute(QString::fromLatin1(c.sql), {}, c.options); }), c.error)
            << c.sql;
        if (c.error == 0) {
            EXPECT_EQ(changed, c.changed) << c.sql;
        }
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT N, Amount, Format(Day, 'yyyy-mm-dd') FROM Target ORDER BY N")),
              QStringList({"1|5|2026-01-02", "4|9|2026-01-05"}));
    // The row check belonged to those statements only: the same value now fails as before.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO Target (N, Amount) VALUES (9, 'nine')")); }),
              dao::errConversion);
}

// A database whose rule triggers always fail the statement (as written before) gets the
// current ones at its next open.
TEST_F(IntegrityTest, OldRuleTriggersAreRenewedAtOpen)
{
    // The reference and the cascade leave rule triggers in the file for the rewrite below to find.
    db().execute(QStringLiteral("CREATE TABLE Events (EventNum LONG CONSTRAINT PK PRIMARY KEY)"));
    db().execute(QStringLiteral("CREATE TABLE Payments (EventNum LONG REFERENCES Events, Amount CURRENCY)"));
    db().execute(QStringLiteral("CREATE TABLE Notes (EventNum LONG, CONSTRAINT EventsNotes FOREIGN KEY (EventNum) "
                                "REFERENCES Events ON DELETE CASCADE)"));
    m_db.reset();
    {
        // The file is opened with sqlite directly to change the triggers without the library's own
        // open.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        QStringList old;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT name, sql FROM sqlite_schema WHERE type = 'trigger'", -1, &st, nullptr);
        static const QRegularExpression rule(
            QStringLiteral(R"(CASE WHEN dao_strict\(\) THEN (RAISE\(ABORT, '[^']*'\)) ELSE RAISE\(IGNORE\) END)"));
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            sql.replace(rule, QStringLiteral("\\1"));
            // A trigger cannot be altered, so each one is dropped and made again from its
            // rewritten text. The statements are joined and run in one sqlite3_exec.
            old << QStringLiteral("DROP TRIGGER \"%1\"; %2;").arg(name, sql);
        }
        sqlite3_finalize(st);
        // With no triggers nothing would be rewritten and the test would prove nothing.
        ASSERT_FALSE(old.isEmpty());
        ASSERT_EQ(sqlite3_exec(raw, old.join(QLatin1Char(' ')).toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }
    // This open must renew the triggers; it is closed at once so the file can be read whole.
    m_db = dao::Database::open(path());
    m_db.reset();
    // Renewed once: a later open changes nothing in the file.
    const auto bytes = [this] {
        QFile f(path());
        // An empty array on a failed open makes the comparison fail unless both reads fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray renewed = bytes();
    // A second open and close must find the triggers current and leave every byte as it was.
    dao::Database::open(path())->close();
    EXPECT_EQ(bytes(), renewed);
    m_db = dao::Database::open(path());
    db().execute(QStringLiteral("INSERT INTO Events VALUES (1)"));
    // Event 2 does not exist. With options 0 the renewed trigger leaves the row out without an
    // error, so the count below stays 0.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO Payments VALUES (2, 5)"), {}, 0); }), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM Payments")), QStringList{"0"});
}

}  // namespace
