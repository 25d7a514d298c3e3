// Merge data of an event, read back by python3's csv module.
#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/clsEvent.h"

#include "platform/runtime/Format.h"

#include <QProcess>

namespace {

// Adds helpers that read a written merge file back through an external python3 process. The tests
// therefore need python3 on the path.
class MergeDataTest : public LibraryDb {
protected:
    // The records of a CSV file as python3 reads them: one line per record, fields joined by "|".
    static QStringList readCsv(const QString &file)
    {
        // Each record is printed on one line with its fields joined by "|", and newlines inside a
        // field become "<NL>". A field value containing "|" would therefore split into two
        // columns.
        const char *script = "import csv, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    for row in csv.reader(f):\n"
                             "        print('|'.join(row).replace('\\n', '<NL>'))\n";
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
        // Waits up to 30 seconds. A nonzero exit code fails the test and shows python's error
        // output.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The value of a column in the first record.
    static QString column(const QStringList &records, const QString &name)
    {
        // Record 0 is the header. A missing column yields "<no column>" so the failed check shows
        // it, and a missing data record yields an empty string.
        const QStringList header = records.value(0).split(QLatin1Char('|'));
        const int i = int(header.indexOf(name));
        return i < 0 ? QStringLiteral("<no column>") : records.value(1).split(QLatin1Char('|')).value(i);
    }
};

TEST_F(MergeDataTest, AnEventsMergeDataIsAHeaderAndOneRecordOfItsStoredValues)
{
    // The event's values carry a quote, a comma, a line break inside a field, a non-ASCII letter
    // and a leading zero, so the check covers quoting, encoding and text kept as stored.
    insert("Events",
           {{"EventNum", 1042},
            {"EventName", "Harbour \"Gala\", 2026"},
            {"AccountID", "ACM"},
            {"EventDate", day(2026, 12, 24)},
            {"Time1", timeOfDay(18, 30)},
            {"GtyCount", 80},
            {"ContactFirstName", "Zoë"},
            {"ContactLastName", "Archer"},
            {"ContactStreet", "1 Dock Rd\r\nUnit 4"},
            {"ContactCity", "Portsmouth"},
            {"ContactState", "NH"},
            {"ContactZip", "03801"},
            {"UseDefaultPricing", 1}});
    insert("EventItems",
           {{"EventNum", 1042}, {"Description", "Soup"}, {"CategoryCode", "az"}, {"Qty", 80}, {"Price", 5}});
    insert("Payments", {{"EventNum", 1042}, {"Type", "Deposit"}, {"Amount", 150}});

    // other holds gala, yet the file must describe event 1042.
    clsEvent other;  // the criterion chooses the event, not the object it is called on
    other.Load(gala);
    const QString file = folders.programFile(QStringLiteral("Documents/Party.dat"));
    other.CreateMergeData(file, 1, true, true, QString(), QStringLiteral("EventNum = 1042"));
    const QStringList records = readCsv(file);
    ASSERT_EQ(records.size(), 2) << records.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(column(records, QStringLiteral("EventNum")), QStringLiteral("1042"));
    EXPECT_EQ(column(records, QStringLiteral("EventName")), QStringLiteral("Harbour \"Gala\", 2026"));
    EXPECT_EQ(column(records, QStringLiteral("EventDate")), QStringLiteral("12/24/2026"));
    EXPECT_EQ(column(records, QStringLiteral("Time1")), QStringLiteral("6:30 PM"));
    EXPECT_EQ(column(records, QStringLiteral("ContactFirstName")), QStringLiteral("Zoë"));
    EXPECT_EQ(column(records, QStringLiteral("ContactFullName")), QStringLiteral("Zoë Archer"));
    EXPECT_EQ(column(records, QStringLiteral("ContactStreet")), QStringLiteral("1 Dock Rd<NL>Unit 4"));
    EXPECT_EQ(column(records, QStringLiteral("ContactZip")), QStringLiteral("03801"));
    EXPECT_EQ(column(records, QStringLiteral("AccountName")), QStringLiteral("Acme"));
    // One soup line of 80 at 5 gives the $400.00 food total.
    EXPECT_EQ(column(records, QStringLiteral("FoodTotal")), QStringLiteral("$400.00"));
    EXPECT_EQ(column(records, QStringLiteral("TotalPayments")), QStringLiteral("$150.00"));
    clsEvent e;
    e.Load(1042);
    // Balance and total charges are checked against the loaded event's own figures, formatted the
    // same way, rather than against fixed amounts.
    EXPECT_EQ(column(records, QStringLiteral("Balance")), vb::formatCurrency(e.Balance()));
    EXPECT_EQ(column(records, QStringLiteral("TotalCharges")), vb::formatCurrency(e.TotalCharges()));
}

TEST_F(MergeDataTest, OnlyTheKeyEqualToANumberIsTakenAsCriterion)
{
    const QString file = folders.programFile(QStringLiteral("Documents/Gala.dat"));
    clsEvent e;
    e.Load(gala);
    // Spaces around the criterion and a lowercase key are accepted, and the written file contains
    // the Gala record.
    e.CreateMergeData(file, 1, true, true, QString(), QStringLiteral("  eventnum=%1 ").arg(gala));
    const QByteArray before = testkit::TempFolders::readFile(file);
    EXPECT_TRUE(before.contains(",Gala,")) << before.toStdString();
    // Each criterion that is not the key compared for equality with a whole number must raise a
    // library error whose text names EventNum.
    for (const char *criterion : {"EventNum = 1 OR 1=1", "EventNum = -1", "EventNum = '1'", "EventNum > 1",
                                  "AccountNum = 1", "EventNum = 1; DROP TABLE Events", "EventNum = 1.5", "1 = 1"}) {
        SCOPED_TRACE(criterion);
        const QString sentence =
            libraryError([&] { e.CreateMergeData(file, 1, true, true, QString(), QString::fromLatin1(criterion)); });
        EXPECT_TRUE(sentence.contains(QStringLiteral("EventNum"))) << sentence.toStdString();
    }
    // Passing "other" as the fifth argument with no criterion also raises a library error.
    libraryError([&] { e.CreateMergeData(file, 1, true, true, QStringLiteral("other")); });
    // None of the failed calls may touch the file, and the Events table still holds its eight
    // rows.
    EXPECT_EQ(testkit::TempFolders::readFile(file), before);
    EXPECT_EQ(count(QStringLiteral("Events")), 8);
    // A number that names no event is the library's not-found error, and nothing is written.
    libraryError([&] { e.CreateMergeData(file, 1, true, true, QString(), QStringLiteral("EventNum = 999999")); });
    EXPECT_EQ(testkit::TempFolders::readFile(file), before);
}

}  // namespace
