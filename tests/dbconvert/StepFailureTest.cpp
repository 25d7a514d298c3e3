#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dbconvert/modUpdate.h"

#include <QDir>
#include <QFile>

using namespace testkit::oldversions;

// A "3.30" database that the step cannot convert keeps its version, schema and
// rows, and the message says why.
class StepFailureTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        clock.set(2026, 3, 2, 10, 0, 0);
        build(live(), Version::V330);
    }
    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }
    void expectUnchanged(const QString &before, const QString &messagePiece)
    {
        const qsizetype earlier = boxes.shown().size();
        boxes.expectContaining(QStringLiteral("An error has ocurred in this application.")).icon(vb::vbInformation);
        EXPECT_EQ(modUpdate::UpdateDatabase(live()), modUpdate::Outcome::Failed);
        EXPECT_EQ(dbtest::dump(live()).toStdString(), before.toStdString());
        ASSERT_EQ(boxes.shown().size(), earlier + 1);
        EXPECT_TRUE(boxes.shown().last().prompt.contains(messagePiece)) << boxes.shown().last().prompt.toStdString();
    }
};

TEST_F(StepFailureTest, ANameThatDoesNotFitItsNewFieldIsNotCut)
{
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    {
        auto db = dao::Database::open(live());
        db->execute(QStringLiteral("UPDATE Accounts SET DeliverToName = ? WHERE AccountNum = 2"),
                    {QStringLiteral("Bartholomewsonsonsonson Smith")});
    }
    const QString before = dbtest::dump(live());
    expectUnchanged(before, QStringLiteral("AccountNum 2 in table Accounts does not fit the field DeliverToFirstName"));
}

// A part of an event's delivery name too long for its new field fails the step and names the
// event and the field that it does not fit.
TEST_F(StepFailureTest, APartOfAnEventsDeliveryNameThatDoesNotFitIsNotCut)
{
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    const struct {
        const char *name;
        const char *message;
    } cases[] = {
        {"Bartholomewsonsonsonson Smith",
         "\"Bartholomewsonsonsonson\" of the record with EventNum 1 in table Events does not fit the field "
         "DeliverToFirstName"},
        {"Ann Smith-Bartholomewsonsonson",
         "\"Smith-Bartholomewsonsonson\" of the record with EventNum 1 in table Events does not fit the field "
         "DeliverToLastName"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto db = dao::Database::open(live());
            EXPECT_EQ(db->execute(QStringLiteral("UPDATE EventHeader SET DeliverToName = ? WHERE EvNmbr = 1"),
                                  {QString::fromLatin1(c.name)}),
                      1);
        }
        expectUnchanged(dbtest::dump(live()), QString::fromLatin1(c.message));
    }
}

// The steps before the failing one stay; the step from "3.30" fails at its last
// sub-step and leaves the file exactly as a "3.30" database.
TEST_F(StepFailureTest, ABlankLineAmongTheDocumentsFailsTheStep)
{
    const QString expected = dbtest::dump(live());
    QFile::remove(live());
    build(live(), Version::V300);
    QByteArray list = sampleDocumentList();
    list.insert(list.indexOf("\r\n") + 2, "\r\n");
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), list);
    expectUnchanged(expected, QStringLiteral("Error number: 13\n"));
    for (const QString &f : QDir(folders.programFolder()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.endsWith(QStringLiteral(".tmp"))) << f.toStdString();
}

// A document list that gives no document, or names a file outside the document
// folder, fails the step: the Documents table keeps what it had.
TEST_F(StepFailureTest, ADocumentListWithoutAValidLineKeepsTheDocuments)
{
    QByteArray outside = sampleDocumentList();
    outside.replace("invoice.fad", "../../x.fad");
    QByteArray absolute = sampleDocumentList();
    absolute.replace("byvenue.far", "/etc/passwd");
    const struct {
        const char *what;
        QByteArray list;
        const char *message;
    } cases[] = {
        {"empty", QByteArray(), "holds no document; the documents were not replaced.\nError number: 5"},
        {"blank lines only", QByteArray("\r\n   \r\n\r\n"), "holds no document"},
        {"a name with ..", outside, "Line 2 of the document list has no plain file name"},
        {"an absolute name", absolute, "Line 3 of the document list has no plain file name"},
    };
    const QString before = dbtest::dump(live());
    {
        auto db = dao::Database::open(live());
        ASSERT_GT(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM Documents")).toInt(), 0);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), c.list);
        expectUnchanged(before, QString::fromLatin1(c.message));
    }
}
