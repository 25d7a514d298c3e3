// Task reminders with a set clock, and the navigator's shortcuts file.
#include "MainShellFixture.h"

#include "common/modCommonSession.h"
#include "ftora700/clsAlarms.h"
#include "shell/ShortcutsFile.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace vb;

namespace {

// Each test starts and ends with ResetAlarmCheck so that alarm-check state from one test does not
// carry into the next. frmAlarm is replaced by a dialog whose label reads "<time>  <description>".
class RemindersTest : public MainShellTest {
protected:
    void SetUp() override
    {
        MainShellTest::SetUp();
        modCommon::ResetAlarmCheck();
        standIn<clsAlarm>(QStringLiteral("frmAlarm"),
                          [](const clsAlarm &a) { return a.AlarmTime() + QStringLiteral("  ") + a.Description(); });
    }
    void TearDown() override
    {
        modCommon::ResetAlarmCheck();
        MainShellTest::TearDown();
    }

    // A pending list holding reminders with these descriptions-by-time.
    static std::shared_ptr<clsAlarms> alarmsAt(const QStringList &times)
    {
        // Only the time is set and every description stays empty, so each window's label starts
        // with the time.
        auto list = std::make_shared<clsAlarms>();
        for (const QString &time : times) {
            auto alarm = std::make_shared<clsAlarm>();
            alarm->setAlarmTime(time);
            list->Add(alarm);
        }
        return list;
    }

    // Records the reminder windows: the time each shows, in order of opening.
    void recordReminders(std::function<void()> whileOpen = {})
    {
        // always answers every opening of frmAlarm, not just one. The first 8 characters of the
        // label, such as "02:05 PM", are the time.
        modals.always(QStringLiteral("frmAlarm"), [this, whileOpen](QWidget *w) {
            const QString text = testkit::find<QLabel>(w, QStringLiteral("lblDescription"))->text();
            shown.append(text.left(8));
            if (whileOpen)
                whileOpen();
        });
    }

    QStringList shown;
};

TEST_F(RemindersTest, AReminderFiresInItsMinuteOnly)
{
    modCommon::g_colAlarms = alarmsAt({QStringLiteral("02:05 PM")});
    recordReminders();
    clock.set(2026, 12, 14, 14, 4, 59);
    modCommon::CheckAlarms();
    EXPECT_TRUE(shown.isEmpty());
    clock.set(2026, 12, 14, 14, 5, 30);
    modCommon::CheckAlarms();
    EXPECT_EQ(shown, QStringList{"02:05 PM"});
    // A second tick in the same minute does not open it again.
    clock.set(2026, 12, 14, 14, 5, 58);
    modCommon::CheckAlarms();
    EXPECT_EQ(shown.size(), 1);
    clock.set(2026, 12, 14, 14, 6, 1);
    modCommon::CheckAlarms();
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(RemindersTest, AMinuteWithoutATickIsStillChecked)
{
    modCommon::g_colAlarms = alarmsAt({QStringLiteral("02:05 PM")});
    recordReminders();
    clock.set(2026, 12, 14, 14, 4, 59);
    modCommon::CheckAlarms();
    clock.set(2026, 12, 14, 14, 6, 0);
    modCommon::CheckAlarms();
    EXPECT_EQ(shown, QStringList{"02:05 PM"});
}

TEST_F(RemindersTest, DueRemindersOpenOneAfterTheOtherAndALaterTickWaits)
{
    modCommon::g_colAlarms =
        alarmsAt({QStringLiteral("02:05 PM"), QStringLiteral("02:07 PM"), QStringLiteral("02:05 PM")});
    // depth counts hook calls that are running at once; deepest staying 1 shows no reminder window
    // opened from inside another.
    int depth = 0;
    int deepest = 0;
    recordReminders([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        // While the first window is open, a 14:06 check arrives during the 14:05 walk and must not
        // open windows nested in it. The list is then replaced by one holding only 02:06 PM.
        if (shown.size() == 1) {
            // A tick of the next minute while the first window is open, and a reload of the list.
            clock.set(2026, 12, 14, 14, 6, 0);
            modCommon::CheckAlarms();
            modCommon::g_colAlarms = alarmsAt({QStringLiteral("02:06 PM")});
        }
        --depth;
    });
    clock.set(2026, 12, 14, 14, 5, 0);
    modCommon::CheckAlarms();
    // Both 02:05 reminders of the list being walked, then the deferred minute's one from the new list.
    EXPECT_EQ(shown, (QStringList{"02:05 PM", "02:05 PM", "02:06 PM"}));
    // The 02:07 PM entry of the first list never shows, because the clock stops at 14:06 and that
    // list was replaced.
    EXPECT_EQ(deepest, 1);
}

TEST_F(RemindersTest, AnEmptyOrMissingListDoesNothing)
{
    clock.set(2026, 12, 14, 14, 5, 0);
    modCommon::CheckAlarms();
    modCommon::ReloadAlarms();
    ASSERT_TRUE(modCommon::g_colAlarms);
    EXPECT_EQ(modCommon::g_colAlarms->Count(), 0);
    clock.set(2026, 12, 14, 14, 6, 0);
    modCommon::CheckAlarms();
    EXPECT_TRUE(modals.opened().isEmpty());
}

// ---------------------------------------------------------------- shortcuts

class ShortcutsTest : public MainShellTest {
protected:
    QString dataFile() const { return folders.dataHome() + QStringLiteral("/FEASTORA/shortcuts.dat"); }
};

TEST_F(ShortcutsTest, ThreeShortcutsGive765BytesPaddedWithBlanksAndComeBackAtTheNextStart)
{
    loadMainWindow();
    const QString a = folders.programFile(QStringLiteral("a.txt"));
    testkit::TempFolders::writeFile(a, "x");
    const QString longPath = QStringLiteral("/srv/") + QString(300, QLatin1Char('p'));
    window->AddApplicationShortcut(a);
    window->AddApplicationShortcut(longPath);
    window->AddApplicationShortcut(QStringLiteral("/home/u/Caf\u00e9 men\u00fc \u20ac.odt"));
    const QList<BarTool *> tools = bar()->band(QStringLiteral("Applications"))->tools();
    ASSERT_EQ(tools.size(), 3);
    // Names and ids count from 1000: the first tool is Shortcut1000 and the third has id 1002.
    EXPECT_EQ(tools.at(0)->name(), QStringLiteral("Shortcut1000"));
    EXPECT_EQ(tools.at(2)->id(), 1002);
    EXPECT_EQ(tools.at(0)->caption(), QStringLiteral("a.txt"));

    // The per-user folder does not exist yet; saving at close has to create it.
    ASSERT_FALSE(
        QDir(folders.dataHome() + QStringLiteral("/FEASTORA")).exists());  // the per-user folder is made on the way
    // Closing saves the file. flushUnloads then destroys deferred-deleted widgets before the file
    // is read.
    window->close();
    flushUnloads();
    const QByteArray bytes = testkit::TempFolders::readFile(dataFile());
    ASSERT_EQ(bytes.size(), 765);
    EXPECT_EQ(bytes.mid(0, a.size()), a.toUtf8());
    // The first record is the path followed by 255 - a.size() blanks.
    EXPECT_EQ(bytes.mid(a.size(), 255 - a.size()), QByteArray(255 - int(a.size()), ' '));
    EXPECT_EQ(bytes.mid(255, 255), longPath.left(255).toLatin1());
    EXPECT_TRUE(bytes.mid(510).startsWith("/home/u/Caf\xe9 men\xfc \x80.odt   "));

    // A second main window reads the file back, returning the cut long path and the accented path
    // as they were before saving.
    loadMainWindow();
    EXPECT_EQ(window->ShortcutPaths(),
              (QStringList{a, longPath.left(255), QStringLiteral("/home/u/Caf\u00e9 men\u00fc \u20ac.odt")}));
    // A click opens the file through the desktop.
    window->ToolClick(bar()->band(QStringLiteral("Applications"))->tools().first());
    // shell records each URL it was asked to open.
    EXPECT_EQ(shell.opened(), QStringList{QUrl::fromLocalFile(a).toString()});
}

TEST(ShortcutsFile, RecordsAreCutPaddedReplacedAndReadWholeOnly)
{
    // Four entries give 4 * 255 bytes and no NUL bytes. The empty entry becomes a blank record
    // that reads back as "", a character outside the single-byte set comes back as '?', and 300
    // q's are cut to 255.
    const QByteArray bytes = ShortcutsFile::records(
        {QStringLiteral("/a"), QString(), QStringLiteral("/x/\u4e2d.txt"), QString(300, QLatin1Char('q'))});
    ASSERT_EQ(bytes.size(), 4 * 255);
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_EQ(ShortcutsFile::parse(bytes), (QStringList{"/a", "", "/x/?.txt", QString(255, QLatin1Char('q'))}));
    // A torn last record is not used.
    EXPECT_EQ(ShortcutsFile::parse(bytes.left(2 * 255 + 100)), (QStringList{"/a", ""}));
    EXPECT_TRUE(ShortcutsFile::parse(QByteArray(254, ' ')).isEmpty());
}

TEST_F(ShortcutsTest, DropsOnTheApplicationsGroupOnlyAddShortcuts)
{
    loadMainWindow();
    window->show();
    BarControl *bar = this->bar();
    BarBand *nav = bar->band(QStringLiteral("Shortcuts"));
    EXPECT_EQ(nav->flags(), 2052);
    // The mouse drags a file over a group's header (which opens that group) and lets it go there.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.odt"))});
    const auto dragOver = [&](const QString &group) {
        auto *header = testkit::find<QPushButton>(nav->widget(), group);
        QWidget *panel = header->parentWidget();
        const QPoint at = header->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        return panel;
    };
    const auto dropOn = [&](const QString &group) {
        // The drop is preceded by a drag over the same header, so the drop lands with that group
        // already open.
        QWidget *panel = dragOver(group);
        QDropEvent drop(QPointF(testkit::find<QPushButton>(nav->widget(), group)->geometry().center()), Qt::CopyAction,
                        &file, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &drop);
    };
    dragOver(QStringLiteral("Applications"));
    EXPECT_TRUE(nav->flags() & BarBand::kAcceptDrops);
    dragOver(QStringLiteral("Sales"));
    EXPECT_EQ(nav->flags(), 2052);

    // The open group decides: Sales is open, so a drop adds nothing.
    dropOn(QStringLiteral("Sales"));
    EXPECT_TRUE(window->ShortcutPaths().isEmpty());
    // A refused drop writes no file.
    EXPECT_FALSE(QFile::exists(dataFile()));
    dropOn(QStringLiteral("Applications"));
    EXPECT_EQ(nav->currentGroup(), bar->band(QStringLiteral("Applications")));
    EXPECT_EQ(window->ShortcutPaths(), QStringList{"/tmp/x.odt"});
    // Written at once: a program killed now keeps the shortcut.
    EXPECT_EQ(testkit::TempFolders::readFile(dataFile()), ShortcutsFile::records({QStringLiteral("/tmp/x.odt")}));
}

TEST_F(ShortcutsTest, ALauncherShortcutStartsItsProgram)
{
    const QString launcher = folders.programFile(QStringLiteral("Desktop/Costing.desktop"));
    testkit::TempFolders::writeFile(launcher,
                                    "[Desktop Entry]\nType=Application\nName=Costing\n"
                                    "Exec=costing --db \"Main Hall\" 100%% %U\n"
                                    "[Desktop Action New]\nExec=costing --new\n");
    const QString link = folders.programFile(QStringLiteral("Desktop/Link.desktop"));
    testkit::TempFolders::writeFile(link, "[Desktop Entry]\nType=Link\nName=Supplier\nURL=http://example.com/\n");
    loadMainWindow();
    window->AddApplicationShortcut(launcher);
    window->AddApplicationShortcut(link);
    const QList<BarTool *> tools = bar()->band(QStringLiteral("Applications"))->tools();
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools.at(0)->caption(), QStringLiteral("Costing"));
    window->ToolClick(tools.at(0));
    window->ToolClick(tools.at(1));
    // shell.calls holds one entry per click; kind "start" marks a program being launched.
    ASSERT_EQ(shell.calls.size(), 2);
    EXPECT_EQ(shell.calls.at(0).kind, QStringLiteral("start"));
    EXPECT_EQ(shell.calls.at(0).target, QStringLiteral("costing"));
    EXPECT_EQ(shell.calls.at(0).arguments,
              (QStringList{QStringLiteral("--db"), QStringLiteral("Main Hall"), QStringLiteral("100%")}));
    // Without a command the desktop opens the file as it would any other.
    EXPECT_EQ(shell.calls.at(1).target, QUrl::fromLocalFile(link).toString());
}

TEST_F(ShortcutsTest, AnUnwritableFolderIsReportedAndLogged)
{
    loadMainWindow();
    window->AddApplicationShortcut(QStringLiteral("/tmp/x.odt"));
    // A plain file where the per-user folder should be.
    testkit::TempFolders::writeFile(folders.dataHome() + QStringLiteral("/FEASTORA"), "in the way");
    boxes.expectContaining(QStringLiteral("Error number: 75"));
    window->close();
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")))
                    .contains("\"frmMain.SaveShortcutsLayout\""));
}

}  // namespace
