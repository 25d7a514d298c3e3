// Where clauses, joins and ordering as the business library sends them; refused statements;
// snapshots.
#include "tests/dao/DaoFixture.h"

#include <memory>
#include <thread>

namespace {

class QueryTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        clock.set(2024, 6, 1, 9, 0);
        table(QStringLiteral("P"),
              {{"PNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
               {"Name", dao::dbText, 20},
               {"Age", dao::dbLong},
               {"Born", dao::dbDate},
               {"City", dao::dbText, 20},
               {"Score", dao::dbDouble}},
              QStringLiteral("PNum"));
        table(QStringLiteral("Orders"),
              {{"OrderNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
               {"PNum", dao::dbLong},
               {"Amount", dao::dbCurrency},
               {"Item", dao::dbText, 20}},
              QStringLiteral("OrderNum"));
        table(QStringLiteral("Items"), {{"Item", dao::dbText, 20}, {"Kind", dao::dbText, 20}});
        const char *people[] = {
            "'Ann', 30, #5/1/1994#, 'Boston', 1.5",
            "'bob', 40, #12/24/1984#, 'Austin', Null",
            "'Carl', 25, #1999-01-15#, Null, 3",
            "'Dora', 50, #07/04/1974#, 'boston', 2",
        };
        for (const char *p : people)
            db().execute(
                QStringLiteral("INSERT INTO P (Name, Age, Born, City, Score) VALUES (%1)").arg(QString::fromUtf8(p)));
        for (const char *o : {"1, 10, 'cake'", "1, 5.5, 'tea'", "2, 7, 'cake'", "4, 1, 'wine'"})
            db().execute(
                QStringLiteral("INSERT INTO Orders (PNum, Amount, Item) VALUES (%1)").arg(QString::fromUtf8(o)));
        for (const char *i : {"'cake', 'food'", "'tea', 'drink'", "'wine', 'drink'"})
            db().execute(QStringLiteral("INSERT INTO Items (Item, Kind) VALUES (%1)").arg(QString::fromUtf8(i)));
    }
    QString names(const QString &where)
    {
        return rows(QStringLiteral("SELECT Name FROM P WHERE ") + where + QStringLiteral(" ORDER BY PNum"))
            .join(QLatin1Char(','));
    }
    QStringList everything()
    {
        QStringList out;
        for (const char *t : {"P", "Orders", "Items"})
            out << rows(QStringLiteral("SELECT * FROM ") + QString::fromUtf8(t));
        return out;
    }
};

struct Case {
    const char *where;
    const char *expected;
};

TEST_F(QueryTest, WhereForms)
{
    const Case cases[] = {
        {"Age = 30", "Ann"},
        {"Age <> 30", "bob,Carl,Dora"},
        {"Age < 30", "Carl"},
        {"Age > 40", "Dora"},
        {"Age <= 30", "Ann,Carl"},
        {"Age >= 40", "bob,Dora"},
        {"Age > 20 AND City = 'BOSTON'", "Ann,Dora"},
        {"Age = 25 OR Age = 50", "Carl,Dora"},
        {"NOT (Age = 30)", "bob,Carl,Dora"},
        {"(Age > 20 AND Age < 35) OR City Is Null", "Ann,Carl"},
        {"((Age > 20) AND ((City = 'Austin') OR (Name = 'dora')))", "bob,Dora"},
        {"City Is Null", "Carl"},
        {"City Is Not Null", "Ann,bob,Dora"},
        {"Score Is Null", "bob"},
        {"Age IN (30, 50)", "Ann,Dora"},
        {"Name IN ('ANN', 'BOB')", "Ann,bob"},
        {"Age NOT IN (30)", "bob,Carl,Dora"},
        {"Name Like 'a*'", "Ann"},
        {"Name Like '?o*'", "bob,Dora"},
        {"City Like '*TON'", "Ann,Dora"},
        {"Name Not Like 'a*'", "bob,Carl,Dora"},
        {"Age BETWEEN 25 AND 35", "Ann,Carl"},
        {"Age BETWEEN 35 AND 25", "Ann,Carl"},
        {"Born >= #1990-01-01#", "Ann,Carl"},
        {"Born < #1/1/1980#", "Dora"},
        {"Born = #12/24/1984#", "bob"},
        {"Born BETWEEN #01/01/1999# AND #1990-01-01#", "Ann"},
        {"Born < '1980-01-01'", "Dora"},
        {"Born < '1/1/1980'", "Dora"},
        {"Born <= Now()", "Ann,bob,Carl,Dora"},
        {"Born > Date()", ""},
        {"Name = 'O''Brien'", ""},
        {"Name = \"Ann\"", "Ann"},
        {"Score > 1", "Ann,Carl,Dora"},
        {"P.Age > 45", "Dora"},
        {"[Name] = 'carl'", "Carl"},
        {"Year(Born) < 1990", "bob,Dora"},
        {"Age > ? AND City = ?", ""},
    };
    for (const Case &c : cases) {
        if (QString::fromUtf8(c.where).contains(QLatin1Char('?')))
            continue;
        EXPECT_EQ(names(QString::fromUtf8(c.where)), QString::fromUtf8(c.expected)) << c.where;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM P WHERE Age > ? AND City = ? ORDER BY PNum"),
                   {20, QStringLiteral("boston")}),
              QStringList({"Ann", "Dora"}));
}

TEST_F(QueryTest, OrderingJoinsAndGroups)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM P WHERE Age > 20 ORDER BY Age DESC")),
              QStringList({"Dora", "bob", "Ann", "Carl"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM P ORDER BY Name")), QStringList({"Ann", "bob", "Carl", "Dora"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM P ORDER BY City, Name DESC")),
              QStringList({"Carl", "bob", "Dora", "Ann"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT P.Name, O.Amount FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum ORDER BY O.OrderNum")),
              QStringList({"Ann|10", "Ann|5.5", "bob|7", "Dora|1"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT X.Name, Sum(O.Amount) AS Total, Count(O.OrderNum) AS N FROM P AS X LEFT JOIN Orders O "
                  "ON X.PNum = O.PNum GROUP BY X.Name ORDER BY X.Name")),
              QStringList({"Ann|15.5|2", "bob|7|1", "Carl|NULL|0", "Dora|1|1"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT P.Name, I.Kind FROM (P INNER JOIN Orders ON P.PNum = Orders.PNum) INNER JOIN Items AS I "
                  "ON Orders.Item = I.Item WHERE I.Kind = 'drink' ORDER BY P.Name")),
              QStringList({"Ann|drink", "Dora|drink"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Kind, Count(*) AS N FROM Items GROUP BY Kind HAVING Count(*) > 1")),
              QStringList({"drink|2"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Kind FROM Items ORDER BY Kind")), QStringList({"drink", "food"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP 2 Name FROM P ORDER BY Age")), QStringList({"Carl", "Ann"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Name FROM P WHERE PNum IN (SELECT PNum FROM Orders WHERE Amount > 6) ORDER BY Name")),
              QStringList({"Ann", "bob"}));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT Name FROM P WHERE EXISTS (SELECT 1 FROM Orders WHERE Orders.PNum = P.PNum AND Item = 'wine')")),
        QStringList({"Dora"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT P.*, O.Item FROM P, Orders AS O WHERE P.PNum = O.PNum AND O.Item = 'tea'")),
              QStringList({"1|Ann|30|1994-05-01 00:00:00|Boston|1.5|tea"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT Name FROM P WHERE Age < 30 UNION SELECT Item FROM Orders WHERE Amount < 2 ORDER BY 1")),
              QStringList({"Carl", "wine"}));
    EXPECT_EQ(errorOf([&] { rows(QStringLiteral("P WHERE")); }), dao::errNotAStatement);
}

TEST_F(QueryTest, GroupedAndDistinctFormsThatStayValid)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT Year(Born), Count(*) AS N FROM P GROUP BY Year(Born) HAVING Count(*) > 0 "
                                  "ORDER BY Year(Born)")),
              QStringList({"1974|1", "1984|1", "1994|1", "1999|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Sum(Age) AS A, Count(*) AS N, A / N AS Mean, 'x' AS K FROM P")),
              QStringList({"145|4|36.25|x"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT UCase(P.City), Max(O.Amount) FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum "
                            "GROUP BY UCase(P.City) ORDER BY UCase(City)")),
        QStringList({"AUSTIN|7", "BOSTON|10"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT Kind AS K FROM Items ORDER BY K DESC")),
              QStringList({"food", "drink"}));
}

// A cross-tab keeps a column for the rows without a pivot value; dates head columns in the short form.
TEST_F(QueryTest, CrossTabsKeepNullPivotsAndShowDatesShort)
{
    db().execute(QStringLiteral("INSERT INTO Orders (PNum, Amount, Item) VALUES (2, 3, Null)"));
    auto rs =
        db().openRecordset(QStringLiteral("TRANSFORM Sum(Amount) SELECT PNum FROM Orders GROUP BY PNum PIVOT Item"));
    EXPECT_EQ(rs->fieldNames(), QStringList({"PNum", "<>", "cake", "tea", "wine"}));
    EXPECT_EQ(rows(QStringLiteral("TRANSFORM Sum(Amount) SELECT PNum FROM Orders GROUP BY PNum PIVOT Item")),
              QStringList({"1|NULL|10|5.5|NULL", "2|3|7|NULL|NULL", "4|NULL|NULL|NULL|1"}));
    auto dates = db().openRecordset(
        QStringLiteral("TRANSFORM Count(*) SELECT City FROM P WHERE Age < 35 GROUP BY City PIVOT Born"));
    EXPECT_EQ(dates->fieldNames(), QStringList({"City", "5/1/1994", "1/15/1999"}));
}

// UPDATE and DELETE over joined tables change the rows of the one table named.
TEST_F(QueryTest, UpdatesAndDeletesThroughJoins)
{
    EXPECT_EQ(
        db().execute(QStringLiteral("UPDATE P INNER JOIN Orders AS O ON P.PNum = O.PNum SET P.Age = P.Age + O.Amount "
                                    "WHERE O.Item = 'wine'")),
        1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Age FROM P WHERE Name = 'Dora'")), QStringList{"51"});
    EXPECT_EQ(
        db().execute(QStringLiteral("UPDATE Orders AS O INNER JOIN Items AS I ON O.Item = I.Item SET Item = I.Kind "
                                    "WHERE I.Kind = 'drink'")),
        2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Item FROM Orders ORDER BY OrderNum")),
              QStringList({"cake", "drink", "cake", "drink"}));
    EXPECT_EQ(db().execute(
                  QStringLiteral("DELETE O.* FROM Orders AS O INNER JOIN P ON O.PNum = P.PNum WHERE P.Name = 'ann'")),
              2);
    EXPECT_EQ(db().execute(QStringLiteral("DELETE Orders.* FROM Orders INNER JOIN Items ON Orders.Item = Items.Item "
                                          "WHERE Items.Kind = 'food'")),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT PNum, Item FROM Orders")), QStringList{"4|drink"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM P")), QStringList{"4"});
}

// TOP keeps the rows that tie with the last one; TOP n PERCENT takes that share, rounded up.
TEST_F(QueryTest, TopKeepsTiesAndTakesAPercentage)
{
    const struct {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT TOP 1 Item FROM Items ORDER BY Kind, Item DESC", "wine"},
        {"SELECT TOP 1 Item FROM Items ORDER BY Kind", "tea,wine"},
        {"SELECT TOP 2 Item FROM Items ORDER BY Kind DESC", "cake,tea,wine"},
        {"SELECT TOP 2 Name FROM P ORDER BY Age", "Carl,Ann"},
        {"SELECT TOP 9 Name FROM P ORDER BY Age", "Carl,Ann,bob,Dora"},
        {"SELECT TOP 1 Kind, Count(*) AS N FROM Items GROUP BY Kind ORDER BY Count(*) DESC", "drink|2"},
        {"SELECT TOP 50 PERCENT Name FROM P ORDER BY Age", "Carl,Ann"},
        {"SELECT TOP 10 PERCENT Name FROM P ORDER BY Age DESC", "Dora"},
        {"SELECT TOP 100 PERCENT Name FROM P WHERE Age > 100", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)).join(QLatin1Char(',')), QString::fromUtf8(c.expected)) << c.sql;
}

// DISTINCTROW lists each record of the tables selected from once, however many it is joined to.
TEST_F(QueryTest, DistinctRowListsEachSourceRecordOnce)
{
    const struct {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT DISTINCTROW P.Name FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum ORDER BY P.Name", "Ann,bob,Dora"},
        {"SELECT P.Name FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum ORDER BY P.Name", "Ann,Ann,bob,Dora"},
        {"SELECT DISTINCTROW Name, O.Item FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum ORDER BY Name, O.Item",
         "Ann|cake,Ann|tea,bob|cake,Dora|wine"},
        {"SELECT DISTINCTROW P.* FROM P INNER JOIN Orders AS O ON P.PNum = O.PNum WHERE O.Amount > 0 ORDER BY P.PNum",
         "1|Ann|30|1994-05-01 00:00:00|Boston|1.5,2|bob|40|1984-12-24 00:00:00|Austin|NULL,"
         "4|Dora|50|1974-07-04 00:00:00|boston|2"},
        {"SELECT DISTINCTROW Kind FROM Items ORDER BY Kind", "drink,drink,food"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)).join(QLatin1Char(',')), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(QueryTest, JoinsNestedOnTheRightKeepTheirParentheses)
{
    EXPECT_EQ(rows(QStringLiteral("SELECT P.Name, O.Item, I.Kind FROM P INNER JOIN (Orders AS O INNER JOIN Items AS I "
                                  "ON O.Item = I.Item) ON P.PNum = O.PNum ORDER BY O.OrderNum")),
              QStringList({"Ann|cake|food", "Ann|tea|drink", "bob|cake|food", "Dora|wine|drink"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT P.Name, I.Kind FROM P LEFT JOIN (Orders AS O INNER JOIN Items AS I "
                                  "ON O.Item = I.Item) ON P.PNum = O.PNum WHERE O.OrderNum Is Null OR O.PNum > 1 "
                                  "ORDER BY P.PNum")),
              QStringList({"bob|food", "Carl|NULL", "Dora|drink"}));
}

// Text compares without regard to case wherever it comes from.
TEST_F(QueryTest, TextComparesWithoutRegardToCaseEverywhere)
{
    db().createQueryDef(QStringLiteral("qryUpperItems"),
                        QStringLiteral("SELECT UCase(Item) AS It, Amount FROM Orders"));
    const Case cases[] = {
        {"SELECT Count(*) FROM (SELECT DISTINCT Trim(City) AS C FROM P WHERE City Is Not Null) AS Q", "2"},
        {"SELECT Count(*) FROM (SELECT Trim(City) AS C FROM P WHERE City Is Not Null GROUP BY Trim(City)) AS Q", "2"},
        {"SELECT Max(Trim(Name)) FROM P", "Dora"},
        {"SELECT Count(*) FROM (SELECT Trim(City) AS C FROM P) AS Q WHERE Q.C = 'BOSTON'", "2"},
        {"SELECT Count(*) FROM qryUpperItems INNER JOIN Items ON qryUpperItems.It = Items.Item", "4"},
        {"SELECT Count(*) FROM Items INNER JOIN qryUpperItems ON Items.Item = qryUpperItems.It", "4"},
        {"SELECT Count(*) FROM qryUpperItems WHERE It IN (SELECT Item FROM Items WHERE Kind = 'drink')", "2"},
        {"SELECT Count(*) FROM (SELECT DISTINCT It FROM qryUpperItems UNION SELECT Item FROM Items) AS Q", "3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.where)).join(QLatin1Char(',')), QString::fromUtf8(c.expected)) << c.where;
}

TEST_F(QueryTest, RefusedStatementsChangeNothing)
{
    const QStringList before = everything();
    struct Refusal {
        const char *statement;
        int error;
    };
    const Refusal refusals[] = {
        {"SELECT * FROM P; DROP TABLE P", dao::errTextAfterEnd},
        {"UPDATE P SET Age = 1; DELETE FROM Orders", dao::errTextAfterEnd},
        {"DELETE FROM Orders WHERE 1 = 1; --", dao::errTextAfterEnd},
        {"UPDATE P SET Name = 'x' WHERE Name = 'a' OR 1=1 --'", dao::errSyntax},
        {"SELECT Foo(Age) FROM P", dao::errUndefinedFunction},
        {"SELECT load_extension('x') FROM P", dao::errUndefinedFunction},
        {"UPDATE P SET Age = random()", dao::errUndefinedFunction},
        {"SELECT * FROM sqlite_master", dao::errNoSuchTable},
        {"SELECT * FROM _dao_tables", dao::errNoSuchTable},
        {"DELETE FROM sqlite_sequence", dao::errNoSuchTable},
        {"PRAGMA writable_schema = 1", dao::errNotAStatement},
        {"ATTACH 'x.db' AS x", dao::errNotAStatement},
        {"VACUUM", dao::errNoSuchTable},
        {"CREATE TABLE X (a)", dao::errSyntax},
        {"ALTER TABLE P ADD COLUMN x", dao::errSyntax},
        {"UPDATE P SET Nope = 1", dao::errUnknownName},
        {"UPDATE P SET Age = Nope", dao::errUnknownName},
        {"INSERT INTO P (Nope) VALUES (1)", dao::errUnknownInsertField},
        {"INSERT INTO P (Name, Age) VALUES ('x')", dao::errValueCount},
        {"INSERT INTO Missing (a) VALUES (1)", dao::errNoSuchTable},
        {"DELETE FROM P WHERE Name = 'Ann' /* x */", dao::errSyntax},
        {"UPDATE P SET Name = `x`", dao::errSyntax},
        {"UPDATE P SET Name = 'unclosed", dao::errSyntax},
        {"UPDATE P SET Born = #not a date#", dao::errSyntax},
        {"SELECT Name FROM P WHERE Age = 1 XOR Age = 2", dao::errSyntax},
        {"SELECT * FROM P WHERE Name = 'a' || 'b'", dao::errSyntax},
        {"SELECT Name FROM P", dao::errInvalidOperation},
        {"UPDATE P INNER JOIN Orders ON P.PNum = Orders.PNum SET P.Age = Orders.Amount, Orders.Item = 'x'",
         dao::errSyntax},
        {"DELETE FROM P INNER JOIN Orders ON P.PNum = Orders.PNum", dao::errSyntax},
        {"DELETE FROM Orders WHERE Amount > (SELECT Max(Foo) FROM Orders)", dao::errUnknownName},
        // grouped and distinct queries the dialect refuses
        {"SELECT Name, Count(*) FROM P", dao::errNotAggregated},
        {"SELECT City, Name FROM P GROUP BY City", dao::errNotAggregated},
        {"SELECT City, Count(*) FROM P GROUP BY City HAVING Age > 1", dao::errNotAggregated},
        {"SELECT City, Count(*) FROM P GROUP BY City ORDER BY Name", dao::errNotAggregated},
        {"SELECT * FROM P GROUP BY City", dao::errGroupOnStar},
        {"SELECT DISTINCT City FROM P ORDER BY Name", dao::errOrderConflictsDistinct},
        {"", dao::errNotAStatement},
        {"UPDATE P SET Age = Age + 1 WHERE X.Age > 1", dao::errUnknownName},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromUtf8(r.statement)); }), r.error) << r.statement;
    EXPECT_EQ(errorOf([&] { db().openRecordset(QStringLiteral("DELETE FROM P")); }), dao::errInvalidOperation);
    EXPECT_EQ(errorOf([&] { db().openRecordset(QStringLiteral("SELECT Name FROM P WHERE Sum(Age) > 1")); }),
              dao::errSyntax);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(db().tableDefs().count(), 3);
}

TEST_F(QueryTest, SnapshotsDoNotChangeWhenTablesDo)
{
    auto rs = db().openRecordset(QStringLiteral("SELECT PNum, Name, Age FROM P ORDER BY PNum"));
    db().execute(QStringLiteral("UPDATE P SET Name = 'changed', Age = Age + 1"));
    db().execute(QStringLiteral("DELETE FROM P WHERE PNum = 2"));
    db().execute(QStringLiteral("INSERT INTO P (Name) VALUES ('new')"));
    EXPECT_EQ(rs->recordCount(), 4);
    QStringList seen;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        seen << rs->value(QStringLiteral("name")).toString() + QLatin1Char(':') + rs->value(2).toString();
    EXPECT_EQ(seen, QStringList({"Ann:30", "bob:40", "Carl:25", "Dora:50"}));
    EXPECT_EQ(errorOf([&] { rs->moveNext(); }), dao::errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->value(0); }), dao::errNoCurrentRecord);
    rs->moveLast();
    EXPECT_EQ(rs->value(1).toString(), QStringLiteral("Dora"));
    rs->movePrevious();
    EXPECT_EQ(rs->absolutePosition(), 2);
    EXPECT_EQ(rs->valueAt(0, 1).toString(), QStringLiteral("Ann"));
    rs->close();
    EXPECT_EQ(errorOf([&] { rs->eof(); }), dao::errObjectInvalid);
    auto empty = db().openRecordset(QStringLiteral("SELECT Name FROM P WHERE Age > 1000"));
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(empty->recordCount(), 0);
    EXPECT_EQ(empty->fieldName(0), QStringLiteral("Name"));
    EXPECT_EQ(errorOf([&] { empty->moveFirst(); }), dao::errNoCurrentRecord);
    // A snapshot outlives a closed database.
    auto kept = db().openRecordset(QStringLiteral("P"));
    db().close();
    EXPECT_EQ(kept->recordCount(), 4);
    EXPECT_EQ(errorOf([&] { db().openRecordset(QStringLiteral("P")); }), dao::errObjectInvalid);
}

// A long snapshot spreads over many blocks of memory, some values longer than a block's
// share: every value reads back as stored, also while a later snapshot reuses the memory
// of one that was closed.
TEST_F(QueryTest, LongSnapshotsReadEveryValueBackAsStored)
{
    table(QStringLiteral("Big"),
          {{"BigNum", dao::dbLong}, {"Label", dao::dbText, 40}, {"Notes", dao::dbMemo}, {"Ratio", dao::dbDouble}});
    const int rows = 40000;  // more cells and bytes than one block holds
    const auto label = [](int i) { return QStringLiteral("label %1").arg(i).leftJustified(36, QLatin1Char('.')); };
    const auto notes = [](int i) {
        return i % 9973 == 0 ? QString(300000, QLatin1Char('a' + i % 26))
            : i % 3          ? QString()
                             : QStringLiteral("n%1").arg(i);
    };
    {
        dao::Transaction tx(db());
        for (int i = 0; i < rows; ++i)
            db().execute(QStringLiteral("INSERT INTO Big (BigNum, Label, Notes, Ratio) VALUES (?, ?, ?, ?)"),
                         {i, label(i), i % 7 == 0 ? QVariant() : QVariant(notes(i)), i / 4.0});
        tx.commit();
    }
    const QString sql = QStringLiteral("SELECT BigNum, Label, Notes, Ratio FROM Big ORDER BY BigNum");
    auto check = [&](dao::Recordset &rs) {
        ASSERT_EQ(rs.recordCount(), rows);
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(rs.valueAt(i, 0).toInt(), i);
            ASSERT_EQ(rs.valueAt(i, 1).toString(), label(i)) << i;
            const QVariant n = rs.valueAt(i, 2);
            if (i % 7 == 0)
                ASSERT_TRUE(n.isNull()) << i;
            else
                ASSERT_EQ(n.toString(), notes(i)) << i;
            ASSERT_EQ(rs.valueAt(i, 3).toDouble(), i / 4.0) << i;
        }
    };
    auto first = db().openRecordset(sql);
    auto second = db().openRecordset(sql);
    first.reset();  // its memory goes to the next snapshot
    auto third = db().openRecordset(sql);
    check(*second);
    check(*third);
}

// Many rows share a date: each must still read as its own value, whatever order they are read in.
TEST_F(QueryTest, SharedDatesReadAsTheirOwnValues)
{
    table(QStringLiteral("D"), {{"DNum", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"At", dao::dbDate}},
          QStringLiteral("DNum"));
    const QDateTime first(QDate(2024, 3, 12), QTime(2, 30));
    const QDateTime second(QDate(2024, 3, 13), QTime(14, 5, 9));
    const QDateTime timeOnly(QDate(1899, 12, 30), QTime(18, 45));
    const std::vector<QVariant> stored = {first, second, first, QVariant(), first, second, timeOnly, second};
    for (const QVariant &v : stored)
        db().execute(QStringLiteral("INSERT INTO D (At) VALUES (?)"), {v});
    auto rs = db().openRecordset(QStringLiteral("SELECT At FROM D ORDER BY DNum"));
    ASSERT_EQ(rs->recordCount(), int(stored.size()));
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < rs->recordCount(); ++i) {
            const int row = pass == 0 ? i : rs->recordCount() - 1 - i;
            const QVariant v = rs->valueAt(row, 0);
            const QVariant &expected = stored[size_t(row)];
            if (expected.isNull()) {
                EXPECT_TRUE(v.isNull()) << row;
                continue;
            }
            ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << row;
            EXPECT_EQ(v.toDateTime(), expected.toDateTime()) << row;
            EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime) << row;
            EXPECT_EQ(v.toDateTime().time(), expected.toDateTime().time()) << row;
        }
}

// A snapshot is not tied to the thread that made it: its dates read the same on another thread,
// also once the first one has ended, and through a cache grown past its first size.
TEST_F(QueryTest, SnapshotsReadTheirDatesOnAnyThread)
{
    table(QStringLiteral("D"), {{"DNum", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"At", dao::dbDate}},
          QStringLiteral("DNum"));
    const QDateTime start(QDate(2001, 2, 3), QTime(4, 5, 6));
    const int rows = 3000;
    {
        dao::Transaction tx(db());
        for (int i = 0; i < rows; ++i)
            db().execute(QStringLiteral("INSERT INTO D (At) VALUES (?)"), {start.addDays(i).addSecs(i)});
        tx.commit();
    }
    const QString sql = QStringLiteral("SELECT At FROM D ORDER BY DNum");
    auto check = [&](const dao::Recordset &rs) {
        ASSERT_EQ(rs.recordCount(), rows);
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(rs.valueAt(i, 0).toDateTime(), start.addDays(i).addSecs(i)) << i;
    };
    std::unique_ptr<dao::Recordset> made;
    std::thread([&] { made = db().openRecordset(sql); }).join();
    check(*made);
    auto here = db().openRecordset(sql);
    check(*here);
    std::thread([&] { check(*here); }).join();
}

// A stored time that the local zone skips when daylight saving starts still reads as a date.
TEST_F(QueryTest, DatesInADaylightSavingGapReadAsThemselves)
{
    const ScopedZone zone("America/New_York");  // 2024-03-10 02:00-03:00 does not exist there
    db().execute(QStringLiteral("UPDATE P SET Born = #3/10/2024 2:30# WHERE PNum = 1"));
    const QVariant v = db().openRecordset(QStringLiteral("SELECT Born FROM P WHERE PNum = 1"))->value(0);
    ASSERT_EQ(v.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(v.toDateTime().date(), QDate(2024, 3, 10));
    EXPECT_EQ(v.toDateTime().time(), QTime(2, 30));
}

}  // namespace
