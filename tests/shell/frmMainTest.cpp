// The main window: bar, navigator by permission, run-time menus, the click dispatch and
// the child views.
#include "MainShellFixture.h"

#include "common/ProgramIcons.h"
#include "common/clsIObjectDialog.h"
#include "common/modHelp.h"
#include "dao/Database.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsPermissions.h"
#include "ftora700/clsTask.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/shell/HelpViewer.h"
#include "shell/frmAbout.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

using namespace vb;

namespace {

// A new database: the company name is empty, so the caption is just "FEASTORA" with no dash, and
// Home (frmLogo) is the active view.
TEST_F(MainShellTest, StartsOnANewDatabaseWithTheCompanyCaptionNavigatorAndHome)
{
    clsCompany company;
    company.Load();
    loadMainWindow();
    // A new database names no company yet.
    EXPECT_EQ(company.CompanyName(), QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FEASTORA"));
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->ActiveChild());
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmLogo"));

    // The navigator band "Shortcuts" holds three groups, in this order.
    BarBand *nav = bar()->band(QStringLiteral("Shortcuts"));
    QStringList groups;
    for (BarBand *g : nav->groups())
        groups << g->name();
    EXPECT_EQ(groups, (QStringList{"Sales", "Maintenance", "Applications"}));
    // Only visible tools are collected, so a Sales entry that exists but is hidden, such as
    // Reservations, is left out of the list.
    QStringList sales;
    for (BarTool *t : nav->group(QStringLiteral("Sales"))->tools())
        if (t->visible())
            sales << t->caption();
    EXPECT_EQ(sales,
              (QStringList{"Home", "Events", "Calendar", "Receivables", "Accounts", "Contacts", "Tasks", "Reports"}));
    // Venues exists but is hidden while there is no machine registration; the next test shows
    // which values switch it on.
    EXPECT_FALSE(nav->group(QStringLiteral("Maintenance"))->findTool(QStringLiteral("Venues"))->visible());
    EXPECT_TRUE(tool(QStringLiteral("mnuTools"))->visible());
    EXPECT_EQ(captionsOf(QStringLiteral("mnuMainTools")).last(), QStringLiteral("System Conguration"));
    // One tool, three places: the toolbar button, the File menu entry and the context-menu entry follow.
    window->SetMenuItemStates(QStringLiteral("Edit"), false, true);
    // The second argument of SetMenuItemStates is enabled and the third visible, as the separator
    // test below shows. A single call changes the Edit tool in the toolbar, the File menu and the
    // popup menu alike.
    for (const char *band : {"tlbMain", "mnuMainFile", "mnuMainPopup"})
        EXPECT_FALSE(bar()->band(QString::fromLatin1(band))->findTool(QStringLiteral("Edit"))->action()->isEnabled())
            << band;
}

TEST_F(MainShellTest, TheMachineRegistrationsSwitchReservationsAndVenuesOn)
{
    // The machine registry lives in a folder inside the test's root and is kept only for this
    // test's scope.
    testkit::ScopedEnv machine("FEASTORA_MACHINE_DIR", folders.root() + QStringLiteral("/machine"));
    record({QStringLiteral("frmReservations"), QStringLiteral("frmVenues")});
    struct Case {
        // nullptr means the value is removed, which is a different case from the empty string "",
        // written as a value.
        const char *installed;  // nullptr: no value
        bool shown;
    };
    // Only "1", "Yes", "true" and "-1" show the two tools. A missing value, "0", "No" and the
    // empty string hide them.
    const Case cases[] = {{nullptr, false}, {"0", false},  {"No", false},  {"", false},
                          {"1", true},      {"Yes", true}, {"true", true}, {"-1", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.installed ? c.installed : "(none)");
        MachineRegistry registry;
        if (c.installed)
            registry.setValue(QStringLiteral("Programs\\Reservations"), QStringLiteral("Installed"),
                              QString::fromLatin1(c.installed));
        else
            registry.remove(QStringLiteral("Programs\\Reservations"), QStringLiteral("Installed"));
        // Each case loads its own window after writing the value, so each window reads the value
        // its case wrote.
        loadMainWindow();
        BarTool *reservations = bar()->band(QStringLiteral("Sales"))->findTool(QStringLiteral("Reservations"));
        BarTool *venues = bar()->band(QStringLiteral("Maintenance"))->findTool(QStringLiteral("Venues"));
        EXPECT_EQ(reservations->visible(), c.shown);
        EXPECT_EQ(venues->visible(), c.shown);
        if (c.shown) {
            // When shown, each tool opens its recorded view and makes it the active child.
            window->ToolClick(venues);
            EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmVenues"));
            window->ToolClick(reservations);
            EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmReservations"));
        }
        // The window is deleted and pending unloads are flushed, so the next case starts with no
        // window and no loaded views.
        delete window.data();
        flushUnloads();
    }
}

TEST_F(MainShellTest, IconsAreOfOneSizeSayWhatTheyDoAndLookDisabledWhenDisabled)
{
    loadMainWindow();
    BarBand *nav = bar()->band(QStringLiteral("Shortcuts"));
    for (BarBand *g : nav->groups())
        for (BarTool *t : g->tools())
            if (!t->icon().isNull()) {
                // Every navigator icon that has a picture renders as exactly 32×32 pixels when
                // asked for 32×32.
                EXPECT_EQ(t->icon().pixmap(32, 32).size(), QSize(32, 32)) << t->name().toStdString();
            }
    // Renders an icon at 24×24 in the given mode as ARGB32, so images can be compared pixel for
    // pixel and their alpha read.
    auto image = [](const QIcon &icon, QIcon::Mode mode = QIcon::Normal) {
        return icon.pixmap(24, 24, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QIcon floppy = QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton);
    const QIcon computer = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    // The Receivables picture must differ from the style's save icon scaled to 32, and Print must
    // use ProgramIcons::Printer, not the style's computer icon.
    EXPECT_NE(image(nav->group(QStringLiteral("Sales"))->findTool(QStringLiteral("Receivables"))->icon()),
              image(ProgramIcons::SameSize(floppy, 32)));
    EXPECT_EQ(image(bar()->band(QStringLiteral("tlbMain"))->findTool(QStringLiteral("Print"))->icon()),
              image(ProgramIcons::Printer()));
    EXPECT_NE(image(bar()->band(QStringLiteral("tlbMain"))->findTool(QStringLiteral("Print"))->icon()),
              image(computer));
    // A disabled tool of the toolbar is faded: far less opaque than when enabled.
    auto opacity = [](const QImage &img) {
        // Sums the alpha of every pixel. A fully opaque 24×24 image gives 576 × 255 = 146880.
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qAlpha(img.pixel(x, y));
        return sum;
    };
    for (BarTool *t : bar()->band(QStringLiteral("tlbMain"))->tools()) {
        // Separators have no picture to compare, so they are skipped.
        if (t->isSeparator())
            continue;
        // The disabled rendering must carry less than half the alpha of the normal one. For
        // example, a normal sum of 100000 requires a disabled sum below 50000.
        EXPECT_LT(opacity(image(t->icon(), QIcon::Disabled)) * 2, opacity(image(t->icon()))) << t->name().toStdString();
    }
}

// The width of what an icon draws (its non-transparent columns), in device pixels.
int drawnWidth(const QIcon &icon, int size, qreal ratio)
{
    // The pixmap is asked for size×size at the given ratio, so a 32 icon at ratio 2.0 gives a
    // 64×64 device-pixel image, which is then scanned column by column.
    const QImage img = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    // left starts past the last column and right before the first, so with no pixel above alpha 40
    // right < left and the result is 0.
    int left = img.width();
    int right = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // For example, visible pixels in columns 10 to 53 give 53 − 10 + 1 = 44 device pixels.
    return right < left ? 0 : right - left + 1;
}

TEST_F(MainShellTest, EveryIconGrowsWithThePixelRatioOfTheScreen)
{
    loadMainWindow();
    // The program's own pictures are checked alongside every non-separator tool of the Sales,
    // Maintenance and toolbar bands.
    QList<QPair<QString, QIcon>> icons = {{QStringLiteral("ProgramIcon"), ProgramIcons::ProgramIcon()},
                                          {QStringLiteral("Printer"), ProgramIcons::Printer()},
                                          {QStringLiteral("Calendar"), ProgramIcons::Calendar()},
                                          {QStringLiteral("Money"), ProgramIcons::Money()}};
    for (const char *band : {"Sales", "Maintenance", "tlbMain"})
        for (BarTool *t : bar()->band(QString::fromLatin1(band))->tools())
            if (!t->isSeparator())
                icons.append({t->name(), t->icon()});
    for (const auto &[name, icon] : icons) {
        SCOPED_TRACE(name.toStdString());
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            // At ratio 2.0 the pixmap has 64×64 device pixels but reports 32×32 device-independent
            // size, in both the normal and the disabled mode.
            const QPixmap twice = icon.pixmap(QSize(32, 32), 2.0, mode);
            EXPECT_EQ(twice.size(), QSize(64, 64));
            EXPECT_EQ(twice.deviceIndependentSize(), QSizeF(32, 32));
        }
        const int once = drawnWidth(icon, 32, 1.0);
        // An icon drawing fewer than 9 columns at 1x is treated as blank, and the icon's remaining
        // checks stop.
        ASSERT_GT(once, 8);
        // The 2x drawing must be at least 1.6 times and at most 2 times + 3 the 1x width. For
        // example, once = 20 allows doubled from 32 to 43.
        const int doubled = drawnWidth(icon, 32, 2.0);
        // The stock pictures are drawn anew for the larger size, with their own margins.
        EXPECT_GE(doubled * 10, once * 16) << once << " " << doubled;
        EXPECT_LE(doubled, once * 2 + 3) << once << " " << doubled;
    }
    // Pictures made for the screen carry its ratio.
    EXPECT_EQ(ProgramIcons::Logo(48).deviceIndependentSize(), QSizeF(48, 48));
}

TEST_F(MainShellTest, TheOpenViewIsMarkedInTheNavigator)
{
    record({QStringLiteral("frmEvents")});
    loadMainWindow();
    BarBand *nav = bar()->band(QStringLiteral("Shortcuts"));
    // The navigator marks Home as current after startup, and Events after frmEvents is shown.
    EXPECT_EQ(nav->currentTool(), nav->group(QStringLiteral("Sales"))->findTool(QStringLiteral("Home")));
    window->ShowChild(QStringLiteral("frmEvents"));
    EXPECT_EQ(nav->currentTool(), nav->group(QStringLiteral("Sales"))->findTool(QStringLiteral("Events")));
}

TEST_F(MainShellTest, AViewNobodyRegisteredIsReportedAndHomeStays)
{
    loadMainWindow();
    // frmContacts has no registration in this test, so clicking Contacts cannot build it.
    ASSERT_FALSE(modForms::IsRegistered(QStringLiteral("frmContacts")));
    BarBand *nav = bar()->band(QStringLiteral("Shortcuts"));
    // The failure is shown in a box whose text contains the error number; the active view and the
    // navigator's mark stay on Home.
    boxes.expectContaining(QStringLiteral("Error number: 429"));
    window->ToolClick(nav->group(QStringLiteral("Sales"))->findTool(QStringLiteral("Contacts")));
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmLogo"));
    EXPECT_EQ(nav->currentTool(), nav->group(QStringLiteral("Sales"))->findTool(QStringLiteral("Home")));
}

TEST_F(MainShellTest, EveryWindowAndTheAboutWindowShowTheProgramsIcon)
{
    // modMain::Main opens frmTips as a modal; answering it with an empty body lets startup
    // continue.
    modals.always(QStringLiteral("frmTips"), [](QWidget *) {});
    // The full startup runs, so the main window is found among the top-level widgets by its object
    // name rather than through loadMainWindow.
    modMain::Main();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            window = static_cast<frmMain *>(w);
    ASSERT_TRUE(window);
    // The icons are compared as images with ProgramIcons::Logo at 32, and the About picture with
    // Logo at 48.
    const QImage logo = ProgramIcons::Logo(32).toImage();
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage(), logo);
    frmAbout about;
    EXPECT_EQ(about.windowIcon().pixmap(32, 32).toImage(), logo);
    auto *picture = about.findChild<QLabel *>(QStringLiteral("picIcon"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixmap().toImage(), ProgramIcons::Logo(48).toImage());
}

TEST_F(MainShellTest, TheCaptionShowsTheStoredCompanyNameAndNoDashWithoutOne)
{
    // CompanyName is set to Null first, so the caption starts without a dash.
    modCommon::g_objApp->database().execute(QStringLiteral("UPDATE Master SET CompanyName = Null"));
    loadMainWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FEASTORA"));
    // The company name as the options window stores it, and the caption after it.
    const struct {
        const char *typed;
        const char *caption;
    } cases[] = {
        {"Harbour Feasts", "FEASTORA - Harbour Feasts"},
        {"", "FEASTORA"},
        {"   ", "FEASTORA"},
    };
    // For each case the Options tool opens frmOptions, the handler types the name into txtCompany
    // and presses OK, and then the caption is read.
    for (const auto &c : cases) {
        // The modal expectation must be registered before the click, because the click opens
        // frmOptions and only returns once the handler has run.
        modals.expect(QStringLiteral("frmOptions"), [&](QWidget *w) {
            testkit::setText(w, QStringLiteral("txtCompany"), QString::fromLatin1(c.typed));
            testkit::click(w, QStringLiteral("cmdOK"));
        });
        window->ClickTool(QStringLiteral("Options"));
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption)) << c.typed;
    }
}

TEST_F(MainShellTest, UnknownToolNamesAreRefusedAndPopupSeparatorsAreNamed)
{
    loadMainWindow();
    // PopupSeparator2 to 4 exist and are separators; passing false as the third argument hides
    // their actions.
    for (const char *name : {"PopupSeparator2", "PopupSeparator3", "PopupSeparator4"}) {
        window->SetMenuItemStates(QString::fromLatin1(name), true, false);
        EXPECT_FALSE(tool(QString::fromLatin1(name))->action()->isVisible()) << name;
        EXPECT_TRUE(tool(QString::fromLatin1(name))->isSeparator());
    }
    // PopupSeparator5 and "new" are unknown names and throw AppError, even though a tool named
    // "New" exists.
    EXPECT_THROW(window->SetMenuItemStates(QStringLiteral("PopupSeparator5"), true, true), AppError);
    EXPECT_THROW(window->SetMenuItemStates(QStringLiteral("new"), true, true), AppError);
}

// Users with their levels; sign-in on. Anna is the administrator.
class PermissionsTest : public MainShellTest {
protected:
    // Each user is a name paired with a map of area to level.
    static void addUsers(const QList<QPair<QString, QHash<QString, int>>> &users) { testkit::addUsers(users); }
};

// Each user's start view is the first visible Sales entry. Reader (Events 2) keeps Home; Cashier
// and Clerk start on the first area they may use; Nobody (all areas at 3) starts on Tasks, which
// is always visible.
TEST_F(PermissionsTest, TheStartViewIsTheFirstVisibleSalesEntry)
{
    struct Case {
        const char *user;
        QHash<QString, int> levels;  // areas not named stay at 3 (none)
        const char *startView;
    };
    const QList<Case> cases = {
        {"Reader", {{"Events", 2}}, "frmLogo"},
        {"Cashier", {{"Receivables", 1}, {"Accounts", 1}}, "frmReceivables"},
        {"Clerk", {{"Accounts", 2}, {"Contacts", 1}}, "frmAccounts"},
        {"Caller", {{"Contacts", 2}}, "frmContacts"},
        {"Nobody", {}, "frmTasks"},
    };
    QList<QPair<QString, QHash<QString, int>>> users;
    for (const Case &c : cases)
        users.append({QString::fromLatin1(c.user), c.levels});
    // All users are added once before the loop; each case then signs in with kUserPassword and
    // loads a fresh window.
    addUsers(users);
    // The views themselves are not part of this program's tests.
    record({QStringLiteral("frmReceivables"), QStringLiteral("frmAccounts"), QStringLiteral("frmContacts"),
            QStringLiteral("frmTasks")});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        signInAs(QString::fromLatin1(c.user), kUserPassword);
        loadMainWindow();
        ASSERT_TRUE(window->ActiveChild());
        EXPECT_EQ(window->ActiveChild()->objectName(), QString::fromLatin1(c.startView));
        // No user in this list is an administrator, so the Tools menu and the main menu's third
        // action are hidden for each of them.
        EXPECT_FALSE(tool(QStringLiteral("mnuTools"))->visible());
        EXPECT_FALSE(bar()->band(QStringLiteral("mnuMain"))->widget()->actions().at(2)->isVisible());
        // Calendar is visible exactly when the user's Events level is not 3; an area that is not
        // named counts as 3.
        const bool events = c.levels.value(QStringLiteral("Events"), 3) != 3;
        EXPECT_EQ(bar()->band(QStringLiteral("Sales"))->findTool(QStringLiteral("Calendar"))->visible(), events);
        EXPECT_TRUE(bar()->band(QStringLiteral("Sales"))->findTool(QStringLiteral("Tasks"))->visible());
        delete window.data();
        flushUnloads();
    }
}

TEST_F(PermissionsTest, ToolsCommandsRefuseUsersWhoAreNotAdministrators)
{
    addUsers({{QStringLiteral("Bob"), {{"Events", 1}}}});
    // An executable interface program is registered so the Interfaces menu has an entry whose
    // refusal can be checked.
    const QString program = folders.programFile(QStringLiteral("interfaces/costing"));
    testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    com::registerComponent({QStringLiteral("bvIfaceA.clsApplication"),
                            QStringLiteral("clsApplication"),
                            com::ProviderKind::Program,
                            program,
                            {}});
    signInAs(QStringLiteral("Bob"), kUserPassword);
    loadMainWindow();
    for (const char *name : {"Security", "Options", "InstallDocuments", "DocumentPackets"}) {
        SCOPED_TRACE(name);
        // verify is called after each click, so each command must show its own information box
        // before the next one is clicked.
        boxes.expect(QStringLiteral("Only a system administrator can use this command.")).icon(vbInformation);
        window->ClickTool(QString::fromLatin1(name));
        boxes.verify();
    }
    boxes.expect(QStringLiteral("Only a system administrator can use this command."));
    // The first System Configuration entry and the first Interfaces entry are refused the same
    // way.
    window->ToolClick(bar()->band(QStringLiteral("mnuSystemConfig"))->tools().first());
    boxes.expect(QStringLiteral("Only a system administrator can use this command."));
    window->ToolClick(bar()->band(QStringLiteral("mnuInterfaces"))->tools().first());
    // Because every command was refused, nothing was launched through the shell, no modal was
    // opened and no file dialog was shown.
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_TRUE(modals.opened().isEmpty());
    EXPECT_TRUE(files.shown().isEmpty());
}

TEST_F(MainShellTest, SystemConfigurationListsOnlyTypesUsersMayChange)
{
    // ItemUOM is marked as not changeable before the window loads, so it must be missing from the
    // menu.
    modCommon::g_objApp->database().execute(
        QStringLiteral("UPDATE SystemCodeTypes SET UserModify = 0 WHERE Type = 'ItemUOM'"));
    loadMainWindow();
    QStringList expected;
    QStringList tags;
    // The expected captions and tags come from the same table and filter, in the recordset's
    // order, with "..." added to each description.
    auto rs = modCommon::g_objApp->database().openRecordset(
        QStringLiteral("SELECT Description, Type FROM SystemCodeTypes WHERE UserModify = 1"));
    for (; !rs->eof(); rs->moveNext()) {
        expected << rs->value(0).toString() + QStringLiteral("...");
        tags << rs->value(1).toString();
    }
    const QList<BarTool *> entries = bar()->band(QStringLiteral("mnuSystemConfig"))->tools();
    QStringList captions;
    QStringList gotTags;
    for (BarTool *t : entries) {
        // Every entry shares the name SysConfig and the id 12000; entries are told apart only by
        // the tag, which holds the code type.
        EXPECT_EQ(t->name(), QStringLiteral("SysConfig"));
        EXPECT_EQ(t->id(), 12000);
        captions << t->caption();
        gotTags << t->tag();
    }
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(gotTags, tags);
    EXPECT_FALSE(captions.contains(QStringLiteral("Item UOM...")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Task Status...")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Task Type...")));

    // A click opens the codes of the entry's own type.
    modals.expect(QStringLiteral("frmSystemCodes"), [](QWidget *) {});
    // The click must open frmSystemCodes; the registered modal expectation is what checks this.
    window->ToolClick(entries.first());
}

class InterfacesTest : public MainShellTest {
protected:
    // Writes an executable shell script under interfaces/<progId> and registers it as a Program
    // component of class clsApplication.
    void install(const char *progId)
    {
        const QString program = folders.programFile(QStringLiteral("interfaces/") + QString::fromLatin1(progId));
        testkit::TempFolders::writeFile(program, "#!/bin/sh\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        com::registerComponent(
            {QString::fromLatin1(progId), QStringLiteral("clsApplication"), com::ProviderKind::Program, program, {}});
    }
};

// A is a real program; B is a built-in factory that returns nullptr; C is a file that is not a
// library; D is never registered. Only A counts as installed, and only A is listed in the menu.
TEST_F(InterfacesTest, AComponentCountsAsInstalledOnlyWhenAnObjectCanBeMade)
{
    install("bvIfaceA.clsApplication");
    // A class whose factory makes nothing, and a library file that does not load.
    com::registerBuiltInFactory(QStringLiteral("NoObject"), [](QObject *) -> QObject * { return nullptr; });
    com::registerComponent(
        {QStringLiteral("bvIfaceB.clsApplication"), QStringLiteral("NoObject"), com::ProviderKind::BuiltIn, {}, {}});
    const QString damaged = folders.programFile(QStringLiteral("interfaces/damaged.so"));
    testkit::TempFolders::writeFile(damaged, "not a library");
    com::registerComponent({QStringLiteral("bvIfaceC.clsApplication"),
                            QStringLiteral("clsApplication"),
                            com::ProviderKind::Library,
                            damaged,
                            {}});
    struct Case {
        const char *progId;
        bool registered, installed;
    };
    const Case cases[] = {
        {"bvIfaceA.clsApplication", true, true},
        {"bvIfaceB.clsApplication", true, false},
        {"bvIfaceC.clsApplication", true, false},
        {"bvIfaceD.clsApplication", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progId);
        EXPECT_EQ(com::isRegistered(QString::fromLatin1(c.progId)), c.registered);
        EXPECT_EQ(modCommon::IsComponentInstalled(QString::fromLatin1(c.progId)), c.installed);
    }
    loadMainWindow();
    const QList<BarTool *> entries = bar()->band(QStringLiteral("mnuInterfaces"))->tools();
    // The factory is removed before the ASSERT below, so a failing assertion cannot return early
    // and leave it registered.
    com::unregisterBuiltInFactory(QStringLiteral("NoObject"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0)->tag(), QStringLiteral("bvIfaceA.clsApplication"));
}

TEST_F(InterfacesTest, NoProgramInstalledDisablesTheEntry)
{
    loadMainWindow();
    // With no interface installed, the menu is empty and its parent entry ToolsInterfaces is
    // disabled.
    EXPECT_EQ(bar()->band(QStringLiteral("mnuInterfaces"))->toolCount(), 0);
    EXPECT_FALSE(tool(QStringLiteral("ToolsInterfaces"))->enabled());
}

TEST_F(InterfacesTest, InstalledProgramsAreListedInTheTablesOrderAndStartedWithTheConnection)
{
    // D is installed before B, yet B is listed first, so the menu follows the table's order, not
    // the order of installation; the captions also come from the table.
    install("bvIfaceD.clsApplication");
    install("bvIfaceB.clsApplication");
    loadMainWindow();
    const QList<BarTool *> entries = bar()->band(QStringLiteral("mnuInterfaces"))->tools();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0)->caption(), QStringLiteral("FoodTrak..."));
    EXPECT_EQ(entries.at(0)->tag(), QStringLiteral("bvIfaceB.clsApplication"));
    EXPECT_EQ(entries.at(1)->caption(), QStringLiteral("Chef-Tech..."));
    EXPECT_EQ(entries.at(1)->id(), 11000);
    EXPECT_TRUE(tool(QStringLiteral("ToolsInterfaces"))->enabled());

    // Clicking an entry starts its program through the shell exactly once, passing --Execute and
    // the application's connection string.
    window->ToolClick(entries.at(1));
    ASSERT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(shell.calls.at(0).kind, QStringLiteral("start"));
    EXPECT_TRUE(shell.calls.at(0).target.endsWith(QStringLiteral("bvIfaceD.clsApplication")));
    EXPECT_EQ(shell.calls.at(0).arguments,
              (QStringList{QStringLiteral("--Execute"), modCommon::g_objApp->ConnectString()}));

    // A program that cannot be started: the long message, logged under the launch's name.
    shell.succeed = false;
    boxes.expectContaining(QStringLiteral("Error number: 429")).icon(vbInformation);
    window->ToolClick(entries.at(0));
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")))
                    .contains("\"frmMain.LaunchInterface\""));
}

TEST_F(MainShellTest, GroupingClickedTwiceSendsTrueThenFalse)
{
    // frmLogo is recorded, so its Enable calls appear in log, where 1 means on and 0 means off.
    record({QStringLiteral("frmLogo")});
    loadMainWindow();
    log.clear();
    window->ClickTool(QStringLiteral("Grouping"));
    // One click checks Grouping both on the toolbar and in the View menu, and a second click
    // clears both.
    EXPECT_TRUE(tool(QStringLiteral("Grouping"))->checked());
    EXPECT_TRUE(
        bar()->band(QStringLiteral("mnuMainView"))->findTool(QStringLiteral("Grouping"))->action()->isChecked());
    window->ClickTool(QStringLiteral("Grouping"));
    EXPECT_FALSE(tool(QStringLiteral("Grouping"))->checked());
    window->ClickTool(QStringLiteral("AutoPreview"));
    window->ClickTool(QStringLiteral("Filtering"));
    EXPECT_EQ(log,
              (QStringList{"frmLogo.EnableGrouping(1)", "frmLogo.EnableGrouping(0)", "frmLogo.EnableAutoPreview(1)",
                           "frmLogo.EnableFiltering(1)"}));
}

TEST_F(MainShellTest, DeleteAsksOnlyWhenAViewIsActiveAndDeletesOnlyOnYes)
{
    // No view yet: nothing is asked (an unexpected box would fail the test).
    window = new frmMain;
    window->ClickTool(QStringLiteral("Delete"));
    window->ClickTool(QStringLiteral("Copy"));
    delete window.data();

    record({QStringLiteral("frmLogo")});
    loadMainWindow();
    log.clear();
    // Answering No logs nothing; only Yes reaches the view's DeleteItem.
    boxes.expect(QStringLiteral("Delete the selected item(s)?")).buttons(vbYesNo).icon(vbQuestion).answer(vbNo);
    window->ClickTool(QStringLiteral("Delete"));
    EXPECT_TRUE(log.isEmpty());
    boxes.expect(QStringLiteral("Delete the selected item(s)?")).answer(vbYes);
    window->ClickTool(QStringLiteral("Delete"));
    EXPECT_EQ(log, QStringList{"frmLogo.DeleteItem"});
}

TEST_F(MainShellTest, ACopyThatFailsIsReportedUnderTheViewsName)
{
    record({QStringLiteral("frmEvents")});
    loadMainWindow();
    window->ClickTool(QStringLiteral("Events"));
    // failCopy makes the recorded view's copy fail, so the Copy command goes through the error
    // handler.
    static_cast<RecordingView *>(window->ActiveChild())->failCopy = true;
    boxes.expectContaining(QStringLiteral("Error number: 91"));
    window->ClickTool(QStringLiteral("Copy"));
    // The error log line names the view's own method, frmEvents.CopyObject, and the view stays
    // active.
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log")))
                    .contains(",91,\"Object variable or With block variable not set\",\"frmEvents.CopyObject\""));
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmEvents"));
}

TEST_F(MainShellTest, ShowChildKeepsHomeLoadedAndUnloadsReplacedViewsAfterTheNewOneIsDisplayed)
{
    record({QStringLiteral("frmLogo"), QStringLiteral("frmEvents"), QStringLiteral("frmContacts")});
    loadMainWindow();
    // The first view is loaded and then displayed, in that order.
    EXPECT_EQ(log, (QStringList{"frmLogo.loaded", "frmLogo.Display"}));

    log.clear();
    // Clicking the tool of the active view does nothing at all.
    window->ClickTool(QStringLiteral("Home"));  // the active view again: nothing
    EXPECT_TRUE(log.isEmpty());

    window->ClickTool(QStringLiteral("Grouping"));
    window->ClickTool(QStringLiteral("Events"));
    // Grouping was checked on Home, but showing Events clears the button for the new view.
    EXPECT_FALSE(tool(QStringLiteral("Grouping"))->checked());
    window->ClickTool(QStringLiteral("Home"));
    flushUnloads();
    // Home is displayed again without a reload; it gets no EnableGrouping(False) when it gives way.
    EXPECT_EQ(log,
              (QStringList{"frmLogo.EnableGrouping(1)", "frmEvents.loaded", "frmEvents.Display", "frmLogo.Display",
                           "frmEvents.EnableGrouping(0)", "frmEvents.unloaded"}));

    log.clear();
    window->ClickTool(QStringLiteral("Events"));
    window->ClickTool(QStringLiteral("Contacts"));
    flushUnloads();
    EXPECT_EQ(log,
              (QStringList{"frmEvents.loaded", "frmEvents.Display", "frmContacts.loaded", "frmContacts.Display",
                           "frmEvents.EnableGrouping(0)", "frmEvents.unloaded"}));
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmContacts"));
    QStringList loaded;
    for (QWidget *w : window->LoadedChildren())
        loaded << w->objectName();
    // After the flush only Home and the active view remain loaded; the replaced frmEvents is gone.
    EXPECT_EQ(loaded, (QStringList{"frmLogo", "frmContacts"}));
}

TEST_F(MainShellTest, TodayHostOpensViewsAndEditors)
{
    record({QStringLiteral("frmTasks")});
    loadMainWindow();
    // Both section numbers used here end on frmTasks; TodayDisplayItem(7, 1) returns 0.
    window->TodayDisplaySection(5);
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmTasks"));
    window->TodayDisplaySection(3);
    EXPECT_EQ(window->ActiveChild()->objectName(), QStringLiteral("frmTasks"));
    EXPECT_EQ(window->TodayDisplayItem(7, 1), 0);
}

TEST_F(MainShellTest, ExitClosesTheMainWindowAndTheHelpWindow)
{
    loadMainWindow();
    window->ClickTool(QStringLiteral("Help"));
    ASSERT_TRUE(modHelp::HelpWindow());
    QPointer<QWidget> help = modHelp::HelpWindow();
    // Exit closes the main window, so the QPointer is null once unloads are flushed, and the help
    // window is either destroyed or hidden.
    window->ClickTool(QStringLiteral("Exit"));
    flushUnloads();
    EXPECT_FALSE(window);
    EXPECT_TRUE(!help || !help->isVisible());
}

TEST_F(MainShellTest, TheCustomizeBandNeverOpens)
{
    loadMainWindow();
    BarBand *custom = bar()->addBand(QStringLiteral("SysCustomize"), QStringLiteral("Customize"), BarBand::Kind::Popup);
    // The user opens each menu: the customize band closes again at once, the File menu stays.
    const auto opened = [](BarBand *band) {
        QMenu *menu = band->menu();
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        const bool open = menu->isVisible();
        menu->close();
        return open;
    };
    EXPECT_FALSE(opened(custom));
    EXPECT_TRUE(opened(bar()->band(QStringLiteral("mnuMainFile"))));
}

}  // namespace

namespace {

TEST_F(MainShellTest, TodayItemsOpenTheirEditorAndReturnItsResult)
{
    auto task = std::make_shared<clsTask>();
    task->setDescription(QStringLiteral("Call the florist"));
    task->setDueDate(QStringLiteral("12/14/2026"));
    // The task is saved first, so TaskNum holds a stored record number for the editor to load.
    task->ApplyEdit();
    standIn<clsTask>(QStringLiteral("frmTask"));
    loadMainWindow();
    modals.expect(QStringLiteral("frmTask"), [](QWidget *w) { testkit::click(w, QStringLiteral("cmdClose")); });
    // The editor is closed with cmdClose, and TodayDisplayItem returns 2 after that.
    EXPECT_EQ(window->TodayDisplayItem(5, std::int32_t(task->TaskNum())), 2);
    // A record that is not there: the library's failure goes to the caller (the today page reports it).
    EXPECT_THROW(window->TodayDisplayItem(0, 424242), AppError);
    // No QDialog is left as a child of the window after either call.
    EXPECT_TRUE(window->findChildren<QDialog *>().isEmpty());  // the editor was unloaded
}

}  // namespace

namespace {

QByteArray difLine(int type, const QString &fileName, const QString &description)
{
    // Builds one fixed-width line: 11 spaces, the type right-aligned in 3 columns, the file name
    // padded to 40, the description padded to 20, then "Details" and CRLF, as Latin-1. Type 1
    // gives "  1", and the line is 83 bytes when the names fit; longer names are not cut.
    return (QString(11, QLatin1Char(' ')) + QStringLiteral("%1").arg(type, 3) + fileName.leftJustified(40)
            + description.leftJustified(20) + QStringLiteral("Details\r\n"))
        .toLatin1();
}

TEST_F(MainShellTest, InstallDocumentsReportsWhatTheLibrarySays)
{
    loadMainWindow();
    // A cancelled file dialog ends the command with no box; it still counts as the first shown
    // dialog.
    files.cancel();
    window->ClickTool(QStringLiteral("InstallDocuments"));  // cancelled: nothing more

    const QString good = folders.programFile(QStringLiteral("new.dif"));
    testkit::TempFolders::writeFile(good,
                                    difLine(1, QStringLiteral("FUNCSHT2.RPT"), QStringLiteral("Function Sheet 2")));
    files.choose(good);
    boxes.expect(QStringLiteral("Documents installed successfully.")).icon(vbInformation);
    window->ClickTool(QStringLiteral("InstallDocuments"));
    // Index 1 is the second dialog, because the cancelled one is index 0.
    ASSERT_EQ(files.shown().size(), 2);
    EXPECT_EQ(files.shown().at(1).title, QStringLiteral("Document Installation"));
    EXPECT_EQ(files.shown().at(1).filter, QStringLiteral("Document Information Files (*.dif) | *.dif"));

    const QString bad = folders.programFile(QStringLiteral("bad.dif"));
    testkit::TempFolders::writeFile(bad, difLine(9, QStringLiteral("X.RPT"), QStringLiteral("Nine")));
    files.choose(bad);
    // A file with an unaccepted type is reported in an information box, and fa300Err.log stays
    // empty, so the error handler is not involved.
    boxes.expectContaining(QStringLiteral("cannot be installed")).icon(vbInformation);
    window->ClickTool(QStringLiteral("InstallDocuments"));
    EXPECT_TRUE(testkit::TempFolders::readFile(folders.programFile(QStringLiteral("fa300Err.log"))).isEmpty());
}

}  // namespace

namespace {

// A dialog that does what its test asks with the object it is handed, and returns a set result.
template <class T>
class ScriptedDialog : public QDialog, public clsIObjectDialog<T> {
public:
    // DoModal runs the test's body on the object passed to SetObject and returns the body's
    // result; SetObject must come first, because m_object starts empty.
    ScriptedDialog(std::function<int(T &)> body, QWidget *parent) : QDialog(parent), m_body(std::move(body)) {}
    void SetObject(std::shared_ptr<T> object) override { m_object = std::move(object); }
    int DoModal() override { return m_body(*m_object); }

private:
    std::function<int(T &)> m_body;
    std::shared_ptr<T> m_object;
};

class DialogContractsTest : public MainShellTest {
protected:
    template <class T>
    void script(const QString &form, std::function<int(T &)> body)
    {
        // The body is captured by value, so each dialog built later keeps its own copy of the
        // script.
        modForms::RegisterForm(form,
                               [body](QWidget *parent) -> QWidget * { return new ScriptedDialog<T>(body, parent); });
        // The form names are kept, so TearDown unregisters them before the base TearDown runs.
        m_forms << form;
    }
    void TearDown() override
    {
        for (const QString &f : std::as_const(m_forms))
            modForms::UnregisterForm(f);
        MainShellTest::TearDown();
    }
    QStringList m_forms;
};

TEST_F(DialogContractsTest, OptionsRenameTheCaptionOnlyWhenConfirmed)
{
    loadMainWindow();
    int result = 2;
    // The body saves the name itself; only the returned result decides whether the caption
    // changes.
    script<clsCompany>(QStringLiteral("frmOptions"), [&](clsCompany &c) {
        c.setCompanyName(QStringLiteral("Harbour Feasts"));
        c.ApplyEdit();
        return result;
    });
    window->ClickTool(QStringLiteral("Options"));
    // With result 2 the caption stays unchanged, even though the company name was already saved.
    EXPECT_NE(window->windowTitle(), QStringLiteral("FEASTORA - Harbour Feasts"));
    result = 1;
    window->ClickTool(QStringLiteral("Options"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FEASTORA - Harbour Feasts"));
}

TEST_F(DialogContractsTest, SecurityIsSavedOnlyWhenConfirmedAndRefusalsAreReported)
{
    loadMainWindow();
    int result = 2;
    script<clsSecurity>(QStringLiteral("frmSecurity"), [&](clsSecurity &s) {
        // Carl is added to the dialog's Security object, and it reaches the application's users
        // only when the dialog returns 1.
        s.Users()->Add(QStringLiteral("Carl"), kUserPassword, kUserPassword);
        return result;
    });
    window->ClickTool(QStringLiteral("Security"));
    EXPECT_FALSE(modCommon::g_objApp->Security()->Users()->Exists(QStringLiteral("Carl")));
    result = 1;
    window->ClickTool(QStringLiteral("Security"));
    EXPECT_TRUE(modCommon::g_objApp->Security()->Users()->Exists(QStringLiteral("Carl")));

    // Switching sign-in on without an administrator with a password: the library refuses.
    script<clsSecurity>(QStringLiteral("frmSecurity"), [](clsSecurity &s) {
        s.setEnabled(true);
        return 1;
    });
    // An empty expected text matches any message, so only the information icon is checked.
    boxes.expectContaining(QString()).icon(vbInformation);
    window->ClickTool(QStringLiteral("Security"));
    // The refusal leaves sign-in off.
    EXPECT_FALSE(modCommon::g_objApp->Security()->Enabled());
}

}  // namespace
