/*
 * Exercises the database update window and the converter run from its command line. The window
 * checks cover its starting controls, how the file dialog alone fills the path and enables Update,
 * and how an update turns input off while progress is reported. The process checks run the program
 * as a child with the /S switch and read back the converted file, the exit code or the box
 * journal. Each test arms the fixture's file dialog, clock, temporary folders and expected boxes
 * before the click or run that uses them.
 */
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/schema/NewDatabase.h"
#include "dbconvert/frmUpdate.h"
#include "dbconvert/modUpdate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

using namespace testkit::oldversions;

// The body is empty; the file dialog, clock, folders and box expectations all come from the base
// fixture.
class WindowTest : public testkit::AppTest {};

TEST_F(WindowTest, StartsEmptyWithItsCaptionAndControls)
{
    frmUpdate w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmUpdate"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FEASTORA Database Update 7.00.0009"));
    EXPECT_EQ(testkit::find<QLabel>(&w, QStringLiteral("Label1"))->text(), QStringLiteral("Database to update:"));
    auto *txt = testkit::find<QLineEdit>(&w, QStringLiteral("txtDatabase"));
    EXPECT_TRUE(txt->text().isEmpty());
    // The path box is read-only and takes no focus, so typing can never change the path.
    EXPECT_TRUE(txt->isReadOnly());
    EXPECT_EQ(txt->focusPolicy(), Qt::NoFocus);
    auto *browse = testkit::find<QPushButton>(&w, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(browse->text(), QStringLiteral("..."));
    EXPECT_EQ(browse->toolTip(), QStringLiteral("Browse"));
    auto *update = testkit::find<QPushButton>(&w, QStringLiteral("cmdUpdate"));
    EXPECT_EQ(update->text(), QStringLiteral("&Update"));
    EXPECT_FALSE(update->isEnabled());
    auto *bar = testkit::find<QProgressBar>(&w, QStringLiteral("prgConvert"));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    // Focus moves from the browse button straight to Update, because the path box sits outside the
    // focus chain.
    EXPECT_EQ(browse->nextInFocusChain(), update);
}

TEST_F(WindowTest, ThePathComesOnlyThroughTheBrowseButton)
{
    frmUpdate w;
    // The cancel answer is armed before the click that shows the dialog.
    files.cancel();
    testkit::click(&w, QStringLiteral("cmdBrowse"));
    EXPECT_TRUE(testkit::find<QLineEdit>(&w, QStringLiteral("txtDatabase"))->text().isEmpty());
    // Exactly one dialog has been shown so far; its title, filter and must-exist flag are checked
    // here.
    ASSERT_EQ(files.shown().size(), 1);
    EXPECT_EQ(files.shown()[0].title, QStringLiteral("Database To Update"));
    EXPECT_EQ(files.shown()[0].filter, QStringLiteral("FEASTORA Databases (*.mdb)|*.mdb"));
    EXPECT_TRUE(files.shown()[0].mustExist);
    const QString chosen = folders.root() + QStringLiteral("/old.mdb");
    // The file is written to disk before it is chosen, which matches the must-exist flag checked
    // above.
    testkit::TempFolders::writeFile(chosen, "x");
    files.choose(chosen);
    testkit::click(&w, QStringLiteral("cmdBrowse"));
    EXPECT_EQ(testkit::find<QLineEdit>(&w, QStringLiteral("txtDatabase"))->text(), chosen);
    EXPECT_TRUE(testkit::find<QPushButton>(&w, QStringLiteral("cmdUpdate"))->isEnabled());
}

TEST_F(WindowTest, UpdateRunsTheDriverAndTakesNoInputMeanwhile)
{
    // A fixed clock keeps anything the conversion stamps with the current time the same on every
    // run.
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    // The live database is built at an older schema version, so the update has real work to do.
    build(live, Version::V520);
    frmUpdate w;
    files.choose(live);
    testkit::click(&w, QStringLiteral("cmdBrowse"));
    QList<bool> inputDuringRun;
    // The sink is called for each progress report during the run. It records whether either button
    // was enabled at that moment, then passes the percentage on to the window so the bar still
    // moves.
    modUpdate::SetProgressSink([&](int percent) {
        inputDuringRun << (testkit::find<QPushButton>(&w, QStringLiteral("cmdBrowse"))->isEnabled()
                           || testkit::find<QPushButton>(&w, QStringLiteral("cmdUpdate"))->isEnabled());
        w.UpdateStatusBar(percent);
    });
    testkit::click(&w, QStringLiteral("cmdUpdate"));
    // The sink is cleared at once because the lambda captures the local window by reference.
    modUpdate::SetProgressSink({});
    // A non-empty list is required, or the next check would pass without a single report having
    // been made.
    EXPECT_FALSE(inputDuringRun.isEmpty());
    EXPECT_FALSE(inputDuringRun.contains(true));
    // Once the run ends, the bar drops back to zero and Update is enabled again.
    EXPECT_EQ(testkit::find<QProgressBar>(&w, QStringLiteral("prgConvert"))->value(), 0);
    EXPECT_TRUE(testkit::find<QPushButton>(&w, QStringLiteral("cmdUpdate"))->isEnabled());
    // A second run finds the database up to date.
    boxes.expect(QStringLiteral("The database is up to date.")).title(QStringLiteral("FEASTORA Database Update"));
    // This click uses the box armed above; a file that is already converted only shows that
    // notice.
    testkit::click(&w, QStringLiteral("cmdUpdate"));
}

TEST_F(WindowTest, TheProgramConvertsSilentlyFromItsCommandLine)
{
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    // The document list file is placed next to the database before it is converted from the older
    // version.
    testkit::TempFolders::writeFile(folders.programFile(QStringLiteral("Docs500.txt")), sampleDocumentList());
    build(live, Version::V500);
    // The silent switch plus a path converts without a window; exit code 0 means success.
    EXPECT_TRUE(testkit::exitedWith(runSchemora({QStringLiteral("/S"), live}, folders.programFolder()), 0));
    {
        // The handle lives only inside this block, which ends before the next run.
        auto db = dao::Database::open(live);
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT Version FROM Master"))->value(0).toString(),
                  QStringLiteral("7.00"));
    }
    // An "S" on a line shorter than four characters runs nothing.
    EXPECT_TRUE(testkit::exitedWith(runSchemora({QStringLiteral("XS")}, folders.programFolder()), 2));
}

// Unattended, every box the program meets is answered with its default button.
TEST_F(WindowTest, TheProgramAnswersItsBoxesUnattended)
{
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    // A newly created database is already current, so the up-to-date notice is the only box it
    // should meet.
    dao::schema::createNewDatabase(live);
    const QString journal = folders.root() + QStringLiteral("/journal.jsonl");
    // The two environment variables make the program answer its own boxes and write each one to
    // the journal file.
    EXPECT_TRUE(testkit::exitedWith(runSchemora({QStringLiteral("/S"), live}, folders.programFolder(),
                                                {{QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1")},
                                                 {QStringLiteral("FEASTORA_UI_JOURNAL"), journal}},
                                                60000),
                                    0));
    // Reading the journal back proves the notice was shown even though nobody clicked it.
    EXPECT_TRUE(testkit::TempFolders::readFile(journal).contains("The database is up to date."));
}
