// A logout, a shutdown or a plain kill sends SIGTERM or SIGHUP: the program ends as File > Exit
// ends it, asking nothing. The main window keeps its layout, the session is closed cleanly (no
// marker left, so the next start does not check the whole file), and what an open editor held
// unsaved is dropped whole. The program runs on a private X display (Xvfb with openbox) and is
// typed into with xdotool and read back with xclip, with the kit of tests/support/Desks.h.

#include "tests/support/Desks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace {

using testkit::kDeskStartMs;
using testkit::kDeskStepMs;
using testkit::kEventNameBox;

struct EndCase {
    const char *name;
    int signal;
    bool editorOpen;  // the event editor open (modal) with a new name typed, not saved
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class EndSignal : public testkit::DesksTest, public ::testing::WithParamInterface<EndCase> {
protected:
    QString home() const { return folders.root() + QStringLiteral("/ann"); }
    QStringList sessionMarkers() const
    {
        return QDir(folders.programFolder())
            .entryList({QStringLiteral("ftora700.mdb.s-*")}, QDir::Files | QDir::Hidden);
    }

    QProcess program;
};

}  // namespace

TEST_P(EndSignal, EndsAsFileExitDoesAskingNothingAndStoringNothingHalf)
{
    const EndCase c = GetParam();
    if (c.editorOpen && testkit::tool("xclip").isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/packages.txt lists it); the test reads the name box with it";
    startDesk(program, QStringLiteral("ann"), c.editorOpen);
    ASSERT_FALSE(waitForWindow(program, QStringLiteral("Harbour Feasts"), kDeskStartMs).isEmpty()) << "no main window";
    EXPECT_FALSE(sessionMarkers().isEmpty()) << "the running program holds no session marker";
    if (c.editorOpen) {
        const QString editor = waitForWindow(program, QStringLiteral("^Edit Event - Spring Gala"), kDeskStartMs);
        ASSERT_FALSE(editor.isEmpty()) << "no event editor";
        ASSERT_NO_FATAL_FAILURE(keys(editor, {QStringLiteral("ctrl+a"), QStringLiteral("type:Half Typed")}));
        // The signal comes only once the program holds the typing, or dropping it proves nothing.
        ASSERT_TRUE(shows(editor, kEventNameBox, QStringLiteral("Half Typed")));
    }
    const QString layout = home() + QStringLiteral("/.local/share/FEASTORA/shortcuts.dat");
    EXPECT_FALSE(QFileInfo::exists(layout));

    ASSERT_EQ(::kill(pid_t(program.processId()), c.signal), 0);
    ASSERT_TRUE(program.waitForFinished(kDeskStepMs)) << "the program did not end";
    EXPECT_TRUE(testkit::exitedWith(program, 0));

    EXPECT_TRUE(QFileInfo::exists(layout)) << "the main window kept no layout";
    EXPECT_TRUE(sessionMarkers().isEmpty()) << sessionMarkers().join(QLatin1Char(' ')).toStdString();
    // Nothing was asked, and the typed name was dropped, not stored.
    EXPECT_FALSE(testkit::TempFolders::readFile(journal(QStringLiteral("ann"))).contains("\"msgbox\""))
        << testkit::TempFolders::readFile(journal(QStringLiteral("ann"))).toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("Spring Gala"));

    // The next start finds a session that ended cleanly and runs as usual.
    startDesk(program, QStringLiteral("ann"), false);
    EXPECT_FALSE(waitForWindow(program, QStringLiteral("Harbour Feasts"), kDeskStartMs).isEmpty())
        << "the next start failed";
    EXPECT_FALSE(testkit::TempFolders::readFile(journal(QStringLiteral("ann"))).contains("\"msgbox\""));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal,
                         ::testing::Values(EndCase{"TermWithTheMainWindow", SIGTERM, false},
                                           EndCase{"TermWithAnEditorOpen", SIGTERM, true},
                                           EndCase{"HangUpWithAnEditorOpen", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });
