// Currency in statements: sums, differences and comparisons are exact to four places, as the
// engine's scaled-integer Currency is; failed commits end the transaction.
#include "tests/dao/DaoFixture.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class MoneyTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        m_realDigits = 17;  // every digit of a real shown, so that no rounding error hides
        db().execute(QStringLiteral("CREATE TABLE Events (EventNum LONG CONSTRAINT PK PRIMARY KEY, Total CURRENCY, "
                                    "Rate DOUBLE, Guests LONG)"));
        db().execute(QStringLiteral("CREATE TABLE Payments (PaymentNum COUNTER PRIMARY KEY, EventNum LONG, "
                                    "Amount CURRENCY, Type TEXT(10))"));
        db().execute(QStringLiteral("INSERT INTO Events VALUES (1, 1, 0.1, 3)"));
        db().execute(QStringLiteral("INSERT INTO Events VALUES (2, 5.55, 0.2, 4)"));
        db().execute(QStringLiteral("INSERT INTO Events VALUES (3, 922337203685477, 0, 1)"));
        db().execute(QStringLiteral("INSERT INTO Events VALUES (4, 123456789012.3456, 0, 1)"));
        // Event 1: ten payments of 0.10; event 2: 5.55 in three payments and a credit.
        for (int i = 0; i < 10; ++i)
            db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Amount, Type) VALUES (1, 0.1, 'Check')"));
        for (const char *p : {"2, 3.33, 'Cash'", "2, 2.11, 'Check'", "2, 0.2, 'Cash'", "2, 0.09, 'Credit'"})
            db().execute(
                QStringLiteral("INSERT INTO Payments (EventNum, Amount, Type) VALUES (%1)").arg(QLatin1String(p)));
    }
};

struct Case {
    const char *sql;
    const char *expected;
};

TEST_F(MoneyTest, SumsDifferencesAndComparisonsAreExact)
{
    const Case cases[] = {
        {"SELECT Sum(Amount) FROM Payments WHERE EventNum = 1", "1"},
        {"SELECT EventNum FROM Payments GROUP BY EventNum HAVING Sum(Amount) >= 1 ORDER BY EventNum", "1,2"},
        {"SELECT E.EventNum, E.Total - Sum(IIF(P.Type = 'Credit', -P.Amount, P.Amount)) FROM Events AS E "
         "INNER JOIN Payments AS P ON E.EventNum = P.EventNum GROUP BY E.EventNum, E.Total ORDER BY E.EventNum",
         "1|0,2|0"},
        {"SELECT EventNum FROM Events WHERE Total = (SELECT Sum(Amount) FROM Payments AS P "
         "WHERE P.EventNum = Events.EventNum AND P.Type <> 'Credit') - 0.09 ORDER BY EventNum",
         "2"},
        {"SELECT Total FROM Events WHERE EventNum = 3", "922337203685477"},
        {"SELECT Total + 0.0001 FROM Events WHERE EventNum = 4", "123456789012.3457"},
        {"SELECT Total * Guests - 22.2 FROM Events WHERE EventNum = 2", "0"},
        {"SELECT Avg(Amount) * 3 FROM Payments WHERE EventNum = 1", "0.3"},
        {"SELECT Max(Amount) - Min(Amount) FROM Payments WHERE EventNum = 2", "3.24"},
        {"SELECT Nz(Total, 0) - 1 FROM Events WHERE EventNum = 1", "0"},
        {"SELECT CCur(0.1 + 0.2) - 0.3 FROM Events WHERE EventNum = 1", "0"},
        {"SELECT EventNum FROM Events WHERE Total - 5 = 0.55", "2"},
        // halves of the last place go to the even one, as the run time's Currency rounds
        {"SELECT CCur(0.00005) + CCur(0.00015) FROM Events WHERE EventNum = 1", "0.0002"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(QString::fromLatin1(c.sql)).join(QLatin1Char(',')), QString::fromLatin1(c.expected)) << c.sql;

    // Money columns of a query read back as Currency.
    auto rs = db().openRecordset(QStringLiteral("SELECT Sum(Amount) AS Paid FROM Payments WHERE EventNum = 1"));
    EXPECT_EQ(rs->value(0).value<Currency>(), Currency::fromRaw(10000));
    auto big = db().openRecordset(QStringLiteral("SELECT Total FROM Events WHERE EventNum = 3"));
    EXPECT_EQ(big->value(0).value<Currency>(), Currency::fromRaw(Q_INT64_C(9223372036854770000)));
    // A Currency value bound as a parameter keeps its last place.
    db().execute(QStringLiteral("UPDATE Events SET Total = ? WHERE EventNum = 4"),
                 {QVariant::fromValue(Currency::fromRaw(Q_INT64_C(1234567890129999)))});
    EXPECT_EQ(rows(QStringLiteral("SELECT Total - 123456789012 FROM Events WHERE EventNum = 4")),
              QStringList{"0.9999"});
}

// A commit the disk refuses (a file-size limit stands for a full disk) leaves no transaction
// open: the next begin starts a new one, and what the failed one held is gone.
TEST_F(MoneyTest, AFailedCommitEndsTheTransaction)
{
    const qint64 before = db().tableDefs()[QStringLiteral("Payments")].recordCount();
    const pid_t child = testkit::forkChild([&] {
        int code = 0;
        try {
            std::signal(SIGXFSZ, SIG_IGN);
            db().beginTrans();
            for (int i = 0; i < 200; ++i)
                db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Amount, Type) VALUES (1, 1, ?)"),
                             {QString(10, QLatin1Char('x'))});
            db().execute(QStringLiteral("ALTER TABLE Payments ADD COLUMN Memo MEMO"));
            db().execute(QStringLiteral("UPDATE Payments SET Memo = ?"), {QString(3000, QLatin1Char('m'))});
            const rlimit limit{rlim_t(QFileInfo(path()).size()), RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            if (errorOf([&] { db().commitTrans(); }) == 0)
                return 10;
            const rlimit open{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &open);
            code |= db().transactionDepth() != 0 ? 1 : 0;
            code |= db().tableDefs()[QStringLiteral("Payments")].fields().contains(QStringLiteral("Memo")) ? 2 : 0;
            db().beginTrans();
            db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Amount, Type) VALUES (1, 1, 'Later')"));
            db().commitTrans();
            code |= db().transactionDepth() != 0 ? 4 : 0;
        } catch (const AppError &) {
            code |= 8;
        }
        return code;
    });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(testkit::childExitedWith(status, 0)) << "10: the commit succeeded; 1, 4: a transaction was left open; "
                                                        "2: the catalog kept the undone change; 8: an error afterwards";
    m_db.reset();
    m_db = dao::Database::open(path());
    EXPECT_EQ(db().tableDefs()[QStringLiteral("Payments")].recordCount(), before + 1);
}

}  // namespace
