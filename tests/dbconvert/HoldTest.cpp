// The update program keeps the database to itself for its whole run: desks of the main program
// that start meanwhile and a second update program are refused at every stage, and the run ends
// with the whole database.
#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dbconvert/modUpdate.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace testkit::oldversions;
using modUpdate::Outcome;
using modUpdate::Stage;

namespace {

const QString kQuestion = QStringLiteral("An existing FEASTORA version 7.00 database was found.\n"
                                         "Running update will replace this database.\n\n"
                                         "ALL DATA IN THE EXISITNG DATABASE WILL BE LOST!\n\nPress OK to continue.");
const QString kDeskRefused =
    QStringLiteral("is in use by another program, for example the database update program. Close that program and "
                   "start again.");
Options extraEvents(int count)
{
    Options options;
    options.extraEvents = count;
    return options;
}

// A desk that got the database stays up; one refused ends after its box.
constexpr int kProgramMs = 60000;

const char *stageName(Stage stage)
{
    switch (stage) {
    case Stage::Checked:
        return "after the answer";
    case Stage::Settled:
        return "with the replaced file settled";
    case Stage::Written:
        return "with the copy written";
    case Stage::Copied:
        return "after the copy";
    case Stage::Step:
        return "before a step";
    case Stage::Compacted:
        return "with the compacted copy written";
    }
    return "?";
}

class HoldTest : public testkit::AppTest {
protected:
    void SetUp() override
    {
        clock.set(2026, 3, 2, 10, 0, 0);
        bin = qEnvironmentVariable("FEASTORA_BIN_DIR");
        ASSERT_TRUE(QFile::exists(bin + QStringLiteral("/vintra")) && QFile::exists(bin + QStringLiteral("/schemora")))
            << "the programs are not built";
        testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    }
    void TearDown() override
    {
        modUpdate::SetStageHook({});
        modUpdate::SetProgressSink({});
        testkit::AppTest::TearDown();
    }

    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }

    // Runs a program of the build on the shared program folder, unattended, as `user`; gives the
    // texts of the boxes it showed and its exit status (-1: still running after kProgramMs, ended;
    // -2: it crashed).
    QStringList runProgram(const QString &program, const QStringList &arguments, const QString &user, int &status)
    {
        const QString home = folders.root() + QStringLiteral("/users/") + user;
        QDir().mkpath(home);
        const QString journal = home + QStringLiteral("/journal.jsonl");
        QFile::remove(journal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("FEASTORA_HOME"), folders.programFolder());
        env.insert(QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1"));
        env.insert(QStringLiteral("FEASTORA_UI_JOURNAL"), journal);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("FEASTORA_OPEN_EVENT"));
        env.remove(QStringLiteral("FEASTORA_SCREENSHOT"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(bin + QLatin1Char('/') + program, arguments);
        status = -1;
        if (!p.waitForFinished(kProgramMs)) {
            p.kill();
            p.waitForFinished();
        } else if (p.exitStatus() == QProcess::NormalExit) {
            status = p.exitCode();
        } else {
            status = -2;
        }
        QStringList texts;
        for (const QByteArray &line : testkit::TempFolders::readFile(journal).split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String("msgbox"))
                texts << o.value(QStringLiteral("text")).toString();
        }
        return texts;
    }

    // A desk of the main program starts on the live database: it must be refused with the
    // sentence for a database in use, and end.
    void deskIsRefused(const QString &when)
    {
        SCOPED_TRACE(when.toStdString());
        int status = 0;
        const QStringList texts =
            runProgram(QStringLiteral("vintra"), {}, QStringLiteral("desk%1").arg(++desks), status);
        const char *why = status == -1 ? "the desk was still running after a minute, as one that got the database is"
            : status == -2             ? "the desk crashed"
                                       : "";
        EXPECT_TRUE(testkit::exitedWith(status, 1)) << why;
        ASSERT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(texts[0].contains(kDeskRefused)) << texts[0].toStdString();
    }

    QString updatedAlone(const QString &chosen) const
    {
        return dbtest::updatedAlone(chosen, folders.root() + QStringLiteral("/alone"));
    }

    QString bin;
    int desks = 0;
};

}  // namespace

// `schemora /S other.mdb` over a live database: a desk that starts while the question is up,
// after the answer, after the copy, before each step or with the compacted copy written is
// refused, and the live database ends at "7.00" with every row of the converted copy.
TEST_F(HoldTest, ADeskThatStartsDuringAnUpdateIsRefused)
{
    const QString other = folders.root() + QStringLiteral("/other.mdb");
    build(other, Version::V300, extraEvents(3000));
    const QString expected = updatedAlone(other);
    dao::schema::createNewDatabase(live());

    QStringList stages;
    modUpdate::SetStageHook([&](Stage stage) {
        stages << QString::fromLatin1(stageName(stage));
        deskIsRefused(stages.last());
    });
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &request) {
        if (request.prompt != kQuestion) {
            ADD_FAILURE() << "a box nobody expected: " << request.prompt.toStdString();
            return int(vb::vbOK);
        }
        deskIsRefused(QStringLiteral("while the question is up"));
        return int(vb::vbOK);
    });
    const QString command = QStringLiteral("/S ") + other;
    EXPECT_EQ(modUpdate::Main(modUpdate::ParseCommandLine(command)), 0);
    modUpdate::SetStageHook({});

    EXPECT_EQ(stages,
              (QStringList{QStringLiteral("after the answer"), QStringLiteral("with the replaced file settled"),
                           QStringLiteral("with the copy written"), QStringLiteral("after the copy"),
                           QStringLiteral("before a step"), QStringLiteral("before a step"),
                           QStringLiteral("before a step"), QStringLiteral("before a step"),
                           QStringLiteral("before a step"), QStringLiteral("with the compacted copy written")}));
    EXPECT_FALSE(QFileInfo::exists(folders.programFile(QStringLiteral(".ftora700.mdb.compact0.tmp"))));
    // Whole (the open checks a file it has not seen closed), converted, every row there.
    auto db = dao::Database::open(live());
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
    db.reset();
    EXPECT_EQ(dbtest::dump(live()), expected);
}

// Two update programs on one file: the second, started at any stage of the first, stops with the
// in-use sentence before it reads, copies or backs up anything; the first ends the update, and
// its backup is the file as it was.
TEST_F(HoldTest, ASecondUpdateOfTheSameFileChangesNothing)
{
    build(live(), Version::V520, extraEvents(3000));
    const QByteArray original = testkit::TempFolders::readFile(live());
    const QString expected = updatedAlone(live());
    const QString inUse =
        QStringLiteral("The database '%1' is in use.\nClose every FEASTORA program that uses it, then "
                       "run the update again.\n\nNothing has been changed.")
            .arg(live());

    QStringList stages;
    modUpdate::SetStageHook([&](Stage stage) {
        stages << QString::fromLatin1(stageName(stage));
        SCOPED_TRACE(stages.last().toStdString());
        int status = 0;
        const QStringList texts =
            runProgram(QStringLiteral("schemora"), {QStringLiteral("/S"), live()}, QStringLiteral("second"), status);
        EXPECT_TRUE(testkit::exitedWith(status, 1));
        EXPECT_EQ(texts, QStringList{inUse});
    });
    EXPECT_EQ(modUpdate::UpdateDatabase(live()), Outcome::Updated);
    modUpdate::SetStageHook({});

    EXPECT_EQ(stages,
              (QStringList{QStringLiteral("after the answer"), QStringLiteral("with the replaced file settled"),
                           QStringLiteral("with the copy written"), QStringLiteral("after the copy"),
                           QStringLiteral("before a step"), QStringLiteral("with the compacted copy written")}));
    EXPECT_EQ(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("ftora700.bak"))), original);
    const QStringList backups =
        QDir(folders.programFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(backups, QStringList{QStringLiteral("ftora700.bak")});
    EXPECT_EQ(dbtest::dump(live()), expected);
}
