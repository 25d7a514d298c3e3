/*
 * The main window keeps a bar control that holds the popup menus, a navigator with Sales,
 * Maintenance and Applications groups, a menu bar and a toolbar, all built from the static tables
 * below, plus a stacked widget with the loaded views. Each tool click goes through ToolClick to
 * Dispatch, which shows a view for a navigator name, runs a command from its table (some for
 * system administrators only), or else opens the tool's tag as a shortcut. Load must follow
 * construction: it sets the caption and permissions, builds the runtime menus, opens the first
 * view, restores the dropped shortcuts and starts the minute alarm timer. The views call back
 * through the host methods to set tool states, and closeEvent does the shutdown work once.
 */
#include "shell/frmMain.h"

#include "common/ProgramIcons.h"
#include "common/clsIChildForm.h"
#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "common/modForms.h"
#include "common/modHelp.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsQuery.h"
#include "ftora700/clsSecurity.h"
#include "ftora700/clsSystemCodes.h"
#include "ftora700/clsTask.h"
#include "ftora700/clsUser.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/controls/BarControl.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Paths.h"
#include "platform/settings/Settings.h"
#include "platform/shell/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ShortcutsFile.h"
#include "shell/frmTips.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using namespace vb;

namespace {

// Group names are also band names, so abrMain->band(kSales) finds the group made by addGroup; the
// group strings in kNavigator must equal these for BuildBar and InitializeMainWindow to find their
// tools.
const QString kSales = QStringLiteral("Sales");
const QString kMaintenance = QStringLiteral("Maintenance");
const QString kApplications = QStringLiteral("Applications");
// Every System Configuration entry shares this id and the name "SysConfig", and every Interfaces
// entry shares its id and the name "Interface"; Dispatch tells them apart only by tag.
constexpr int kSysConfigId = 12000;
constexpr int kInterfaceId = 11000;
// The shortcut added as the n-th tool of Applications (counting from 0) gets id 1000 + n and the
// name "Shortcut" + id: the third one gets 1002 and "Shortcut1002".
constexpr int kShortcutBaseId = 1000;
// The navigator's flags while nothing may be dropped on it.
constexpr int kNavigatorNoDrop = 2052;
// Every navigator picture is brought to this size in BuildBar.
constexpr int kNavigatorIconSize = 32;

// One navigator tool: its group, its tool name (also the Dispatch key), the form ShowChild creates
// for it, and the permission area InitializeMainWindow checks.
struct NavEntry {
    const char *group;
    const char *name;
    const char *form;
    const char *area;  // nullptr: always visible
};

// Table order is the order inside each group, and the first visible Sales entry opens at start.
// Home, Events, Calendar and Reservations all depend on the Events area, so denying that area
// hides all four; Tasks has no area.
const std::array<NavEntry, 12> kNavigator = {{
    {"Sales", "Home", "frmLogo", "Events"},
    {"Sales", "Events", "frmEvents", "Events"},
    {"Sales", "Calendar", "frmCalendar", "Events"},
    {"Sales", "Reservations", "frmReservations", "Events"},
    {"Sales", "Receivables", "frmReceivables", "Receivables"},
    {"Sales", "Accounts", "frmAccounts", "Accounts"},
    {"Sales", "Contacts", "frmContacts", "Contacts"},
    {"Sales", "Tasks", "frmTasks", nullptr},
    {"Sales", "Reports", "frmReportsList", "Reporting"},
    {"Maintenance", "Employees", "frmEmployees", "Employees"},
    {"Maintenance", "Venues", "frmVenues", "Venues"},
    {"Maintenance", "Selections", "frmSelections", "Selections"},
}};

// A popup band's name and caption; these are created before any menu entry refers to them.
struct BandEntry {
    const char *name;
    const char *caption;
};

// The System Configuration and Interfaces bands start empty and are filled at load; "mnuMainPopup"
// is the context menu that DisplayPopupMenu shows.
const std::array<BandEntry, 7> kPopupBands = {{
    {"mnuMainFile", "File"},
    {"mnuMainView", "View"},
    {"mnuMainTools", "&Tools"},
    {"mnuMainHelp", "Help"},
    {"mnuSystemConfig", "System Configuration"},
    {"mnuInterfaces", "Interfaces"},
    {"mnuMainPopup", "Context Menu"},
}};

// The hidden kinds are added but not shown; the two separator kinds differ only in the visible
// flag passed to addSeparator.
enum class MenuItem {
    Tool,
    HiddenTool,
    Separator,
    HiddenSeparator,
    SubBand
};

// One entry of a menu band, added in table order; "opens" is read only for SubBand entries.
struct MenuEntry {
    const char *band;
    MenuItem kind;
    const char *name;  // nullptr: an unnamed separator
    const char *caption;
    const char *opens;  // the popup band a sub-band opens
};

// The four top menus; each opens a popup band by name, and InitializeMainWindow later hides
// "mnuTools" from users who are not administrators.
const std::array<MenuEntry, 4> kMenuBar = {{
    {"mnuMain", MenuItem::SubBand, "mnuFile", "&File", "mnuMainFile"},
    {"mnuMain", MenuItem::SubBand, "mnuView", "&View", "mnuMainView"},
    {"mnuMain", MenuItem::SubBand, "mnuTools", "&Tools", "mnuMainTools"},
    {"mnuMain", MenuItem::SubBand, "mnuHelp", "&Help", "mnuMainHelp"},
}};

// Tool names double as Dispatch keys, so New and Edit in the File menu and in the context menu run
// the same command. Only the context menu's separators carry names.
const MenuEntry kMenus[] = {
    {"mnuMainFile", MenuItem::Tool, "New", "&New...", nullptr},
    {"mnuMainFile", MenuItem::Tool, "Edit", "&Edit...", nullptr},
    {"mnuMainFile", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainFile", MenuItem::Tool, "Print", "&Print...", nullptr},
    {"mnuMainFile", MenuItem::Tool, "PrintSetup", "Print &Setup...", nullptr},
    {"mnuMainFile", MenuItem::HiddenSeparator, nullptr, nullptr, nullptr},
    {"mnuMainFile", MenuItem::HiddenTool, "Export", "Export...", nullptr},
    {"mnuMainFile", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainFile", MenuItem::Tool, "Exit", "&Exit", nullptr},

    {"mnuMainView", MenuItem::Tool, "Refresh", "&Refresh", nullptr},
    {"mnuMainView", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainView", MenuItem::Tool, "Grouping", "&Grouping", nullptr},
    {"mnuMainView", MenuItem::Tool, "Filtering", "&Filtering", nullptr},
    {"mnuMainView", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainView", MenuItem::Tool, "AutoPreview", "Auto &Preview", nullptr},
    {"mnuMainView", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainView", MenuItem::Tool, "Customize", "&Customize List...", nullptr},

    {"mnuMainTools", MenuItem::Tool, "InstallDocuments", "Install Documents...", nullptr},
    {"mnuMainTools", MenuItem::Tool, "DocumentPackets", "Document Packets...", nullptr},
    {"mnuMainTools", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainTools", MenuItem::Tool, "Options", "&Options...", nullptr},
    {"mnuMainTools", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainTools", MenuItem::Tool, "Security", "Security...", nullptr},
    {"mnuMainTools", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainTools", MenuItem::SubBand, "ToolsInterfaces", "Interfaces", "mnuInterfaces"},
    {"mnuMainTools", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainTools", MenuItem::SubBand, "SystemConfig", "System Conguration", "mnuSystemConfig"},

    {"mnuMainHelp", MenuItem::Tool, "Help", "&Contents...", nullptr},
    {"mnuMainHelp", MenuItem::Tool, "HelpSearch", "&Search...", nullptr},
    {"mnuMainHelp", MenuItem::Tool, "Support", "Technical Support...", nullptr},
    {"mnuMainHelp", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainHelp", MenuItem::Tool, "About", "About FEASTORA...", nullptr},

    {"mnuMainPopup", MenuItem::Tool, "New", "New...", nullptr},
    {"mnuMainPopup", MenuItem::Separator, nullptr, nullptr, nullptr},
    {"mnuMainPopup", MenuItem::Tool, "Edit", "Edit...", nullptr},
    {"mnuMainPopup", MenuItem::Tool, "Copy", "Copy", nullptr},
    {"mnuMainPopup", MenuItem::Tool, "Delete", "Delete", nullptr},
    {"mnuMainPopup", MenuItem::Separator, "PopupSeparator2", nullptr, nullptr},
    {"mnuMainPopup", MenuItem::Tool, "CreateAccount", "Create Account...", nullptr},
    {"mnuMainPopup", MenuItem::Separator, "PopupSeparator3", nullptr, nullptr},
    {"mnuMainPopup", MenuItem::Tool, "ComposeMail", "Compose Mail...", nullptr},
    {"mnuMainPopup", MenuItem::Tool, "GoToWeb", "Go To Website...", nullptr},
    {"mnuMainPopup", MenuItem::Separator, "PopupSeparator4", nullptr, nullptr},
    {"mnuMainPopup", MenuItem::Tool, "WriteLetter", "Write Letter...", nullptr},
};

// A component's program id and its Interfaces caption; BuildInterfacesMenu lists only the
// components that are installed, with the id as tag.
struct InterfaceProgram {
    const char *progId;
    const char *caption;
};

const std::array<InterfaceProgram, 4> kInterfaces = {{
    {"bvIfaceA.clsApplication", "Computrition..."},
    {"bvIfaceB.clsApplication", "FoodTrak..."},
    {"bvIfaceC.clsApplication", "CostGuard..."},
    {"bvIfaceD.clsApplication", "Chef-Tech..."},
}};

// Maps a navigator tool name to its form, for example "Calendar" to "frmCalendar"; any other name,
// such as "New", gives an empty string, which Dispatch takes as "not a view".
QString formOf(const QString &toolName)
{
    for (const NavEntry &e : kNavigator)
        if (toolName == QLatin1String(e.name))
            return QString::fromLatin1(e.form);
    return {};
}

// The machine registrations can show the navigator's Reservations and Venues entries on a
// computer ("Installed" = 1, Yes or True under "Programs\Reservations"); they stay hidden otherwise.
bool ReservationsSwitchedOn()
{
    // Any failure while reading counts as switched off, so the two entries stay hidden.
    try {
        // Spaces and case are dropped first, so " TRUE " counts, and "-1" is accepted as well.
        const QString v = MachineRegistry()
                              .value(QStringLiteral("Programs\\Reservations"), QStringLiteral("Installed"))
                              .toString()
                              .trimmed()
                              .toLower();
        return v == QLatin1String("1") || v == QLatin1String("-1") || v == QLatin1String("yes")
            || v == QLatin1String("true");
    } catch (...) {
        return false;
    }
}

// A stock picture from the style the application currently runs with.
QIcon styleIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------- construction

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // The window is deleted after it closes; closeEvent has by then done the shutdown work.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ui::applicationTitle());
    resize(1024, 720);

    // Holds every loaded view; only the current one is shown, and Home stays loaded in it.
    m_childHost = new QStackedWidget(this);
    m_childHost->setObjectName(QStringLiteral("ChildHost"));
    setCentralWidget(m_childHost);

    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(stbMain);

    // Single-shot and re-armed after each tick, so every tick is placed by the clock rather than
    // drifting by the time each check takes.
    timAlarms = new QTimer(this);
    timAlarms->setObjectName(QStringLiteral("timAlarms"));
    timAlarms->setSingleShot(true);
    connect(timAlarms, &QTimer::timeout, this, [this] {
        // A failing check must not stop the reminders of the next minutes.
        vb::guarded(QStringLiteral("frmMain.timAlarms"), [] { modCommon::CheckAlarms(); });
        // Re-armed after the guarded check, so a failing check still leaves the next minute
        // scheduled.
        ScheduleAlarmTick();
    });

    // Built here because Load and InitializeMainWindow look bands and tools up by name.
    BuildBar();
}

frmMain::~frmMain()
{
    // The icons window was created with no parent, so no Qt parent deletes it; closeEvent deletes
    // it as well.
    delete m_frmIcons.data();
}

void frmMain::BuildBar()
{
    // Builds the whole bar from the tables: popup bands, navigator, menu bar, toolbar, then menu
    // entries, in that order, since later steps look earlier bands up by name.
    abrMain = new BarControl(this);
    abrMain->setObjectName(QStringLiteral("abrMain"));
    using Kind = BarBand::Kind;

    // Popup bands first, so the menu entries can open them.
    for (const BandEntry &b : kPopupBands)
        abrMain->addBand(QString::fromLatin1(b.name), QString::fromLatin1(b.caption), Kind::Popup);

    // The navigator refuses drops until a drag passes over the Applications group (see
    // OnDragOver).
    BarBand *nav = abrMain->addBand(QStringLiteral("Shortcuts"), QStringLiteral("Shortcuts"), Kind::Navigator);
    nav->setFlags(kNavigatorNoDrop);
    BarBand *sales = nav->addGroup(kSales, kSales);
    BarBand *maintenance = nav->addGroup(kMaintenance, kMaintenance);
    // Applications starts empty; it holds only the shortcuts dropped on it or restored from the
    // file.
    nav->addGroup(kApplications, kApplications);
    // Receivables takes its own money picture, so its entry here is not read.
    const QHash<QString, QStyle::StandardPixmap> navIcons = {
        {QStringLiteral("Home"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("Events"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Calendar"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Reservations"), QStyle::SP_FileDialogListView},
        {QStringLiteral("Receivables"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Accounts"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("Contacts"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Tasks"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("Reports"), QStyle::SP_FileIcon},
        {QStringLiteral("Employees"), QStyle::SP_ComputerIcon},
        {QStringLiteral("Venues"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Selections"), QStyle::SP_FileDialogListView},
    };
    for (const NavEntry &e : kNavigator) {
        // Any group other than Sales goes into Maintenance; the table uses only those two.
        BarBand *group = QLatin1String(e.group) == kSales ? sales : maintenance;
        const QString name = QString::fromLatin1(e.name);
        const QIcon icon =
            name == QLatin1String("Receivables") ? ProgramIcons::Money() : styleIcon(navIcons.value(name));
        group->addTool(name, name)->setIcon(ProgramIcons::SameSize(icon, kNavigatorIconSize));
    }

    // The sub-bands open the popup bands made above, which is why those come first.
    BarBand *menuBar = abrMain->addBand(QStringLiteral("mnuMain"), QStringLiteral("Menu Bar"), Kind::MenuBar);
    for (const MenuEntry &e : kMenuBar)
        menuBar->addSubBand(QString::fromLatin1(e.name), QString::fromLatin1(e.caption),
                            abrMain->band(QString::fromLatin1(e.opens)));

    // In separator rows the picture fields are never read; Print's stock field is replaced by the
    // program's printer picture when the theme has none.
    BarBand *toolbar = abrMain->addBand(QStringLiteral("tlbMain"), QStringLiteral("Main Toolbar"), Kind::Toolbar);
    struct Button {
        const char *name;  // nullptr: a separator
        const char *themeIcon;
        QStyle::StandardPixmap fallback;
    };
    const std::array<Button, 14> buttons = {{
        {"New", "document-new", QStyle::SP_FileIcon},
        {"Edit", "document-properties", QStyle::SP_FileDialogContentsView},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Copy", "edit-copy", QStyle::SP_FileLinkIcon},
        {"Delete", "edit-delete", QStyle::SP_TrashIcon},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Print", "document-print", QStyle::SP_CustomBase},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Refresh", "view-refresh", QStyle::SP_BrowserReload},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Grouping", "view-list-tree", QStyle::SP_FileDialogListView},
        {"Filtering", "view-filter", QStyle::SP_FileDialogDetailedView},
        {nullptr, nullptr, QStyle::SP_CustomBase},
        {"Help", "help-contents", QStyle::SP_MessageBoxQuestion},
    }};
    for (const Button &b : buttons) {
        if (!b.name) {
            toolbar->addSeparator();
            continue;
        }
        BarTool *t = toolbar->addTool(QString::fromLatin1(b.name), QString::fromLatin1(b.name));
        const QString theme = QString::fromLatin1(b.themeIcon);
        // The desktop theme's picture is used when present, else the style's stock picture.
        QIcon icon = QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme) : styleIcon(b.fallback);
        if (!QIcon::hasThemeIcon(theme) && theme == QLatin1String("document-print"))
            icon = ProgramIcons::Printer();  // the stock pictures have no printer
        // The disabled look matters because views disable toolbar tools through SetMenuItemStates.
        t->setIcon(ProgramIcons::WithDisabledLook(icon));
        t->action()->setToolTip(QString::fromLatin1(b.name));
    }

    // Each entry's band must already exist; the entries named "ToolsInterfaces" and "SystemConfig"
    // open the two bands filled at load.
    for (const MenuEntry &e : kMenus) {
        BarBand *band = abrMain->band(QString::fromLatin1(e.band));
        // Unnamed separators get an empty name.
        const QString name = e.name ? QString::fromLatin1(e.name) : QString();
        switch (e.kind) {
        case MenuItem::Tool:
            band->addTool(name, QString::fromLatin1(e.caption));
            break;
        case MenuItem::HiddenTool:
            band->addTool(name, QString::fromLatin1(e.caption))->setVisible(false);
            break;
        case MenuItem::Separator:
        case MenuItem::HiddenSeparator:
            // Only a plain Separator is added visible; a HiddenSeparator is added but not shown.
            band->addSeparator(name, e.kind == MenuItem::Separator);
            break;
        case MenuItem::SubBand:
            band->addSubBand(name, QString::fromLatin1(e.caption), abrMain->band(QString::fromLatin1(e.opens)));
            break;
        }
    }

    // The standard help key runs the toolbar Help tool anywhere in this window, not only while the
    // bar has focus.
    abrMain->tool(QStringLiteral("Help"))->action()->setShortcut(QKeySequence::HelpContents);
    abrMain->tool(QStringLiteral("Help"))->action()->setShortcutContext(Qt::WindowShortcut);

    // Clicks and band opening go to handlers that deal with their own errors; the drag and drop
    // handlers are wrapped in guards named for the error report.
    connect(abrMain, &BarControl::toolClick, this, [this](BarTool *tool) { ToolClick(tool); });
    connect(abrMain, &BarControl::bandOpen, this, [this](BarBand *band, bool *cancel) { OnBandOpen(band, cancel); });
    connect(abrMain, &BarControl::dragOver, this,
            vb::guard(QStringLiteral("frmMain.abrMain_DragOver"), [this](BarBand *band) { OnDragOver(band); }));
    connect(abrMain, &BarControl::dataDrop, this,
            vb::guard(QStringLiteral("frmMain.abrMain_DataDrop"),
                      [this](BarBand *band, const QString &text) { OnDataDrop(band, text); }));
}

// ---------------------------------------------------------------- loading

void frmMain::Load()
{
    {
        // The wait cursor lasts only to the end of this block, so it is gone before the tips
        // dialog opens.
        ui::WaitCursor wait;
        // A window without a parent; m_frmIcons keeps it, and closeEvent and the destructor delete
        // it.
        auto *icons = new QWidget(nullptr);
        icons->setObjectName(QStringLiteral("frmIcons"));
        icons->setWindowTitle(QStringLiteral("Toolbar Icons"));
        auto *label = new QLabel(QStringLiteral("Common Dialog/Crystal Controls"), icons);
        label->setObjectName(QStringLiteral("Label1"));
        auto *picIcon = new QLabel(icons);
        picIcon->setObjectName(QStringLiteral("picIcon"));
        m_frmIcons = icons;

        // Help is set up before InitializeMainWindow opens the first view.
        modHelp::InitHelp(this);
        InitializeMainWindow();
        // Saved shortcuts come back with the window, since every close rewrites the file.
        LoadShortcutsLayout();
        // Arms the first alarm tick; later ticks re-arm themselves.
        ScheduleAlarmTick();

        // Centres the window on the screen's free area: with a free-area centre of (960, 540) and
        // a 1024×720 window whose centre is (511, 359), the window moves to (449, 181).
        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        // The window is shown before the splash closes, so there is no moment with no window on
        // screen.
        show();
        modMain::CloseSplash();
    }
    modMain::ScheduleSnapshot(QStringLiteral("main"));
    // The tips dialog is modal, so Load returns only after it closes.
    frmTips tips(this);
    tips.DoModal();
}

void frmMain::SetCaption()
{
    // The company is loaded afresh on each call, so a name changed in Options appears at once.
    clsCompany company;
    company.Load();
    // Without a company name the title stands alone, with no dash trailing after it.
    const QString name = company.CompanyName();
    // A name of only spaces counts as empty and gives the plain title.
    setWindowTitle(name.trimmed().isEmpty() ? ui::applicationTitle()
                                            : ui::applicationTitle() + QStringLiteral(" - ") + name);
}

void frmMain::InitializeMainWindow()
{
    SetCaption();
    const auto &app = modCommon::g_objApp;
    // The Tools menu is shown only when an application object exists and its current user's
    // SysAdmin() is 1.
    abrMain->tool(QStringLiteral("mnuTools"))->setVisible(app && app->CurrentUser()->SysAdmin() == 1);

    // Permission 3 hides an entry; any other level, and an entry with no area, shows it.
    for (const NavEntry &e : kNavigator) {
        BarTool *tool = abrMain->band(QString::fromLatin1(e.group))->findTool(QString::fromLatin1(e.name));
        tool->setVisible(!e.area || modCommon::GetUserPermission(QString::fromLatin1(e.area)) != 3);
    }
    // The bar is laid out again after its visibility changes.
    abrMain->recalcLayout();

    // This runs after the permission pass, so it can hide entries the permissions showed but never
    // shows one they hid.
    if (!ReservationsSwitchedOn()) {
        abrMain->band(kSales)->findTool(QStringLiteral("Reservations"))->setVisible(false);
        abrMain->band(kMaintenance)->findTool(QStringLiteral("Venues"))->setVisible(false);
    }

    BuildSysConfigMenu();
    BuildInterfacesMenu();

    // Opens the first visible Sales tool through ToolClick, so a failure is reported; if the
    // Events area is denied, Home through Reservations are hidden and Receivables opens if it is
    // allowed. With no visible Sales tool no view opens.
    for (BarTool *tool : abrMain->band(kSales)->tools()) {
        if (tool->visible()) {
            ToolClick(tool);
            break;
        }
    }
    // Alarms are reloaded for the user who just signed in.
    modCommon::ReloadAlarms();
}

void frmMain::BuildSysConfigMenu()
{
    // Each row of SystemCodeTypes with UserModify = 1 becomes an entry captioned Description +
    // "..." and tagged with Type; Dispatch passes that tag to SystemCodes.
    BarBand *band = abrMain->band(QStringLiteral("mnuSystemConfig"));
    try {
        clsQuery query;
        query.setSource(QStringLiteral("SystemCodeTypes"));
        query.Fields().Add(QStringLiteral("Description"), QStringLiteral("Description"), {}, 0);
        query.Fields().Add(QStringLiteral("Type"), QStringLiteral("Type"), {}, 0);
        query.setWhere(QStringLiteral("UserModify = 1"));
        query.Open();
        // An empty result adds no entries.
        for (; !query.BOF() && !query.IsEOF(); query.MoveNext()) {
            BarTool *tool = band->addTool(QStringLiteral("SysConfig"),
                                          query.Fields().Item("Description").Value().toString() + QStringLiteral("..."),
                                          kSysConfigId, false);
            tool->setTag(query.Fields().Item("Type").Value().toString());
        }
    } catch (...) {
        // The menu keeps the entries added so far.
    }
}

void frmMain::BuildInterfacesMenu()
{
    BarBand *band = abrMain->band(QStringLiteral("mnuInterfaces"));
    // Components that are not installed are left out of the menu.
    for (const InterfaceProgram &p : kInterfaces) {
        const QString progId = QString::fromLatin1(p.progId);
        if (!modCommon::IsComponentInstalled(progId))
            continue;
        BarTool *tool = band->addTool(QStringLiteral("Interface"), QString::fromLatin1(p.caption), kInterfaceId, false);
        tool->setTag(progId);
    }
    // With no installed component the Interfaces submenu stays in the Tools menu but is disabled.
    if (band->toolCount() == 0)
        abrMain->tool(QStringLiteral("ToolsInterfaces"))->setEnabled(false);
}

// ---------------------------------------------------------------- views

void frmMain::SetMenuItemStates(const QString &toolName, bool enabled, bool visible)
{
    // Views call this when displayed (Home does for each shared tool), setting both flags of the
    // named tool.
    BarTool *tool = abrMain->tool(toolName);
    tool->setEnabled(enabled);
    tool->setVisible(visible);
}

void frmMain::DisplayPopupMenu()
{
    // The context menu opens at the mouse position.
    abrMain->popupMenu(QStringLiteral("mnuMainPopup"), QCursor::pos());
}

void frmMain::MarkCurrentView(const QString &formName)
{
    // A form with no navigator entry leaves current null, which clears the navigator's selection.
    BarTool *current = nullptr;
    for (const NavEntry &e : kNavigator)
        if (formName == QLatin1String(e.form))
            current = abrMain->band(QString::fromLatin1(e.group))->findTool(QString::fromLatin1(e.name));
    abrMain->band(QStringLiteral("Shortcuts"))->setCurrentTool(current);
}

QList<QWidget *> frmMain::LoadedChildren() const
{
    // Every view in the stack, the hidden Home page included; closeEvent closes each one.
    QList<QWidget *> children;
    for (int i = 0; i < m_childHost->count(); ++i)
        children.append(m_childHost->widget(i));
    return children;
}

void frmMain::ShowChild(const QString &formName)
{
    // Showing the current view again does nothing, so clicking its navigator tool does not reload
    // it.
    if (m_activeChild && m_activeChild->objectName() == formName)
        return;
    // The previous view is removed once the new one is displayed, except Home, which stays in the
    // stack and is reused.
    QPointer<QWidget> old;
    if (m_activeChild && m_activeChild->objectName() != QLatin1String("frmLogo"))
        old = m_activeChild;

    // The three marks belong to the previous view; each newly shown view starts with them
    // unchecked.
    for (const char *name : {"AutoPreview", "Grouping", "Filtering"})
        abrMain->tool(QString::fromLatin1(name))->setChecked(false);

    // Home is reused when m_logo still holds it; every other form is created anew.
    QWidget *view = formName == QLatin1String("frmLogo") ? m_logo.data() : nullptr;
    const bool created = !view;
    if (created) {
        view = modForms::CreateForm(formName, m_childHost);
        m_childHost->addWidget(view);
    }
    // If Display throws, a newly created view is removed and deleted and the error goes on to
    // ToolClick; the previous view stays current, since nothing has been switched yet.
    try {
        modForms::As<clsIChildForm>(view)->Display(this);
    } catch (...) {
        if (created) {
            m_childHost->removeWidget(view);
            delete view;
        }
        throw;
    }
    m_childHost->setCurrentWidget(view);
    m_activeChild = view;
    MarkCurrentView(formName);
    // Home is remembered here so the next visit reuses it.
    if (formName == QLatin1String("frmLogo"))
        m_logo = view;

    // Grouping is switched off on the leaving view before it is removed.
    if (old) {
        clsIChildForm *previous = dynamic_cast<clsIChildForm *>(old.data());
        if (previous)
            previous->EnableGrouping(false);
        // Checked again because the guarded pointer is cleared if the view was destroyed during
        // that call.
        if (old) {
            m_childHost->removeWidget(old);
            old->hide();
            // Deletion is left to the event loop rather than done at once.
            old->deleteLater();
        }
    }
}

clsIChildForm *frmMain::ActiveView() const
{
    // Null when no view is open or the view is not a clsIChildForm; the view commands then do
    // nothing.
    return m_activeChild ? dynamic_cast<clsIChildForm *>(m_activeChild.data()) : nullptr;
}

// ---------------------------------------------------------------- today host

void frmMain::TodayDisplaySection(std::int32_t sectionType, QObject *unused)
{
    (void)unused;
    // Section 0 shows the events view and 5 the tasks view; other sections are ignored.
    if (sectionType == 0)
        ShowChild(QStringLiteral("frmEvents"));
    else if (sectionType == 5)
        ShowChild(QStringLiteral("frmTasks"));
}

std::int32_t frmMain::TodayDisplayItem(std::int32_t itemType, std::int32_t key)
{
    // Item 0 loads the event with the given key and item 5 the task, each before its editor is
    // created, so a failing load throws before any window exists. The editor runs modally and its
    // result is returned; it is deleted when the function returns. Other types open nothing and
    // return 0.
    if (itemType == 0) {
        auto event = std::make_shared<clsEvent>();
        event->Load(key);
        std::unique_ptr<QWidget> editor(modForms::CreateForm(QStringLiteral("frmEvent"), this));
        auto *dialog = modForms::As<clsIObjectDialog<clsEvent>>(editor.get());
        dialog->SetObject(event);
        return dialog->DoModal();
    }
    if (itemType == 5) {
        auto task = std::make_shared<clsTask>();
        task->Load(key);
        std::unique_ptr<QWidget> editor(modForms::CreateForm(QStringLiteral("frmTask"), this));
        auto *dialog = modForms::As<clsIObjectDialog<clsTask>>(editor.get());
        dialog->SetObject(task);
        return dialog->DoModal();
    }
    return 0;
}

// ---------------------------------------------------------------- the click dispatch

void frmMain::ClickTool(const QString &toolName)
{
    // Runs the named tool through the bar control rather than by calling Dispatch directly.
    abrMain->click(abrMain->tool(toolName));
}

void frmMain::ToolClick(BarTool *tool)
{
    // A null tool is ignored.
    if (!tool)
        return;
    // The name is read before Dispatch and becomes the error's source, for example
    // "frmMain.Calendar".
    const QString name = tool->name();
    try {
        Dispatch(tool);
    } catch (...) {
        // Every error a command throws ends here, so one failing command does not end the program.
        modCommon::HandleError(QStringLiteral("frmMain.") + name);
    }
}

bool frmMain::RequireSysAdmin() const
{
    const auto &app = modCommon::g_objApp;
    // True only with an application object, a current user and SysAdmin() equal to 1; otherwise
    // the user is told and false is returned.
    if (app && app->CurrentUser() && app->CurrentUser()->SysAdmin() == 1)
        return true;
    MsgBox(QStringLiteral("Only a system administrator can use this command."), vbInformation);
    return false;
}

void frmMain::Dispatch(BarTool *tool)
{
    const QString name = tool->name();
    // Navigator names are checked first, so a navigator tool is never looked up as a command.
    if (const QString form = formOf(name); !form.isEmpty()) {
        ShowChild(form);
        return;
    }

    struct Command {
        bool adminOnly;
        void (*run)(frmMain &, BarTool *);
    };
    // Commands a view answers need an open view; the rest belong to the main window.
    static const QHash<QString, Command> commands = {
        {QStringLiteral("New"),
         {false,
          [](frmMain &f, BarTool *) {
              // The view commands do nothing while no view is open.
              if (auto *v = f.ActiveView())
                  v->NewItem();
          }}},
        {QStringLiteral("Edit"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->EditItem();
          }}},
        {QStringLiteral("Print"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->PrintItem();
          }}},
        {QStringLiteral("Refresh"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->RefreshView();
          }}},
        {QStringLiteral("Customize"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->Customize();
          }}},
        {QStringLiteral("ComposeMail"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->ComposeMail();
          }}},
        {QStringLiteral("WriteLetter"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->WriteLetter();
          }}},
        {QStringLiteral("CreateAccount"),
         {false,
          [](frmMain &f, BarTool *) {
              if (auto *v = f.ActiveView())
                  v->CreateAccount();
          }}},
        {QStringLiteral("Copy"), {false, [](frmMain &f, BarTool *) { f.CopyObject(); }}},
        {QStringLiteral("Delete"), {false, [](frmMain &f, BarTool *) { f.DeleteObject(); }}},
        {QStringLiteral("GoToWeb"), {false, [](frmMain &f, BarTool *) { f.GoToWebsite(); }}},
        {QStringLiteral("Grouping"), {false, [](frmMain &f, BarTool *t) { f.ToggleMark(t); }}},
        {QStringLiteral("Filtering"), {false, [](frmMain &f, BarTool *t) { f.ToggleMark(t); }}},
        {QStringLiteral("AutoPreview"), {false, [](frmMain &f, BarTool *t) { f.ToggleMark(t); }}},
        {QStringLiteral("PrintSetup"), {false, [](frmMain &f, BarTool *) { f.PrintSetup(); }}},
        {QStringLiteral("Export"), {false, [](frmMain &, BarTool *) {}}},
        {QStringLiteral("Exit"), {false, [](frmMain &f, BarTool *) { f.close(); }}},
        {QStringLiteral("InstallDocuments"), {true, [](frmMain &f, BarTool *) { f.InstallDocuments(); }}},
        {QStringLiteral("DocumentPackets"), {true, [](frmMain &f, BarTool *) { f.DocumentPackets(); }}},
        {QStringLiteral("Options"), {true, [](frmMain &f, BarTool *) { f.CompanyOptions(); }}},
        {QStringLiteral("Security"), {true, [](frmMain &f, BarTool *) { f.DisplaySecurityDialog(); }}},
        {QStringLiteral("SysConfig"), {true, [](frmMain &f, BarTool *t) { f.SystemCodes(t->tag()); }}},
        {QStringLiteral("Interface"), {true, [](frmMain &f, BarTool *t) { f.LaunchInterface(t->tag()); }}},
        {QStringLiteral("Help"), {false, [](frmMain &, BarTool *) { modHelp::ShowHelpContents(); }}},
        {QStringLiteral("HelpSearch"), {false, [](frmMain &, BarTool *) { modHelp::ShowHelpSearch(); }}},
        {QStringLiteral("Support"),
         {false, [](frmMain &, BarTool *) { modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic); }}},
        {QStringLiteral("About"), {false, [](frmMain &, BarTool *) { modCommon::ShowAbout(); }}},
    };
    // An administrator-only command runs only after RequireSysAdmin passes.
    const auto command = commands.constFind(name);
    if (command != commands.cend()) {
        if (!command->adminOnly || RequireSysAdmin())
            command->run(*this, tool);
    } else if (!tool->tag().isEmpty()) {
        OpenShortcut(tool->tag());
    }
}

void frmMain::OpenShortcut(const QString &path)
{
    // A dropped launcher starts its program; the desktop would often only show its text.
    const QStringList command = desktop::launcherCommand(path);
    // For a launcher the first word is the program and the rest its arguments, run in the folder
    // that holds the launcher; any other file is opened with the desktop's handler.
    if (!command.isEmpty())
        desktop::startProgram(command.first(), command.mid(1), Paths::folderOfName(path));
    else
        modCommon::ShellExecuteFile(QStringLiteral("open"), path);
}

void frmMain::ToggleMark(BarTool *tool)
{
    // The mark flips even with no view open; only the view call is skipped.
    tool->setChecked(!tool->checked());
    clsIChildForm *view = ActiveView();
    if (!view)
        return;
    // Grouping and Filtering go to their own calls; any other tool sent here is taken as
    // AutoPreview.
    const bool on = tool->checked();
    if (tool->name() == QLatin1String("Grouping"))
        view->EnableGrouping(on);
    else if (tool->name() == QLatin1String("Filtering"))
        view->EnableFiltering(on);
    else
        view->EnableAutoPreview(on);
}

void frmMain::CopyObject()
{
    clsIChildForm *view = ActiveView();
    if (!view)
        return;
    // The error source names the view, for example "frmEvents.CopyObject".
    const QString className = m_activeChild->objectName();
    try {
        view->CopyItem();
    } catch (...) {
        modCommon::HandleError(className + QStringLiteral(".CopyObject"));
    }
}

void frmMain::DeleteObject()
{
    clsIChildForm *view = ActiveView();
    if (!view)
        return;
    const QString className = m_activeChild->objectName();
    try {
        // Nothing is deleted unless the user confirms.
        if (modCommon::ConfirmDelete(QStringLiteral("Delete the selected item(s)?")))
            view->DeleteItem();
    } catch (...) {
        modCommon::HandleError(className + QStringLiteral(".DeleteObject"));
    }
}

void frmMain::GoToWebsite()
{
    clsIChildForm *view = ActiveView();
    if (!view)
        return;
    try {
        view->GoToWeb();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.GoToWebsite"));
    }
}

void frmMain::PrintSetup()
{
    QString printerName;
    modForms::DisplayPrinSetupDialog(printerName);
}

void frmMain::InstallDocuments()
{
    QString path;
    // Cancelling the file dialog ends the command without a message.
    if (!modCommon::ShowOpenFileDialog(QStringLiteral("Document Installation"),
                                       QStringLiteral("Document Information Files (*.dif) | *.dif"), QString(), &path))
        return;
    clsDocuments documents;
    // Either way the user gets a message saying whether the install worked.
    if (documents.Install(path))
        MsgBox(QStringLiteral("Documents installed successfully."), vbInformation);
    else
        MsgBox(QStringLiteral("Documents could not be installed."), vbInformation);
}

void frmMain::DocumentPackets()
{
    // Run modally and deleted when the function returns.
    std::unique_ptr<QWidget> packets(modForms::CreateForm(QStringLiteral("frmPackets"), this));
    ui::runModal(packets.get());
}

void frmMain::CompanyOptions()
{
    auto company = std::make_shared<clsCompany>();
    company->Load();
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmOptions"), this));
    auto *dialog = modForms::As<clsIObjectDialog<clsCompany>>(window.get());
    dialog->SetObject(company);
    // Only an OK result (1) refreshes the caption, since the company name may have changed.
    if (dialog->DoModal() == 1)
        SetCaption();
}

void frmMain::DisplaySecurityDialog()
{
    std::unique_ptr<QWidget> window;
    // The window is declared before the try, so it still exists while HandleError reports.
    try {
        // The application's own security object is edited in place and saved only when the dialog
        // returns 1.
        std::shared_ptr<clsSecurity> security = modCommon::g_objApp->Security();
        window.reset(modForms::CreateForm(QStringLiteral("frmSecurity"), this));
        auto *dialog = modForms::As<clsIObjectDialog<clsSecurity>>(window.get());
        dialog->SetObject(security);
        if (dialog->DoModal() == 1)
            security->Save();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("DisplaySecurityDialog"));
    }
}

void frmMain::SystemCodes(const QString &codeType)
{
    auto codes = std::make_shared<clsSystemCodes>();
    // The code type comes from the menu entry's tag; errors here have no handler of their own and
    // reach ToolClick.
    codes->Load(codeType);
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmSystemCodes"), this));
    auto *dialog = modForms::As<clsIObjectDialog<clsSystemCodes>>(window.get());
    dialog->SetObject(codes);
    if (dialog->DoModal() == 1)
        codes->Save();
}

void frmMain::LaunchInterface(const QString &progId)
{
    try {
        // The component is created by program id, given the connect string through its Execute
        // method, and deleted when the function returns.
        std::unique_ptr<QObject> program = com::createObject(progId);
        com::callMethod(program.get(), QStringLiteral("Execute"), {modCommon::g_objApp->ConnectString()});
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.LaunchInterface"));
    }
}

// ---------------------------------------------------------------- bar events

void frmMain::OnBandOpen(BarBand *band, bool *cancel)
{
    // Opening the bar's customize band is always cancelled, whatever the case of its name.
    if (band && band->name().compare(QLatin1String("syscustomize"), Qt::CaseInsensitive) == 0)
        *cancel = true;
}

void frmMain::OnDragOver(BarBand *band)
{
    BarBand *nav = abrMain->band(QStringLiteral("Shortcuts"));
    // Drops are accepted only while the drag is over the Applications group; anywhere else the
    // navigator goes back to its no-drop flags.
    if (band && band->name() == kApplications)
        nav->setFlags(nav->flags() | BarBand::kAcceptDrops);
    else
        nav->setFlags(kNavigatorNoDrop);
    abrMain->recalcLayout();
}

void frmMain::OnDataDrop(BarBand *band, const QString &text)
{
    (void)band;
    // The drop counts only when Applications is the open group; the band argument is not read, and
    // other drops are discarded.
    BarBand *open = abrMain->band(QStringLiteral("Shortcuts"))->currentGroup();
    if (open && open->name() == kApplications) {
        AddApplicationShortcut(text);
        // Kept at once as well as at close, so a program that is killed loses no shortcut.
        SaveShortcutsLayout();
    }
}

// ---------------------------------------------------------------- shortcuts

void frmMain::AddApplicationShortcut(const QString &path)
{
    BarBand *group = abrMain->band(kApplications);
    // Example: with two shortcuts already there, the new one gets id 1002.
    const int id = kShortcutBaseId + group->toolCount();
    // The shell may find no icon or name: the shortcut is added all the same.
    QString caption;
    QIcon icon;
    // An empty path leaves the caption and icon empty.
    if (!path.isEmpty()) {
        caption = desktop::fileDisplayName(path);
        icon = desktop::fileIcon(path);
    }
    BarTool *tool = group->addTool(QStringLiteral("Shortcut") + QString::number(id), caption, id, false);
    tool->setIcon(icon);
    // The tag keeps the path that Dispatch opens and that ShortcutPaths saves.
    tool->setTag(path);
    tool->setVisible(true);
    abrMain->recalcLayout();
}

QStringList frmMain::ShortcutPaths() const
{
    QStringList paths;
    // Paths come in group order, so the file keeps that order and loading restores it.
    for (BarTool *tool : abrMain->band(kApplications)->tools())
        paths.append(tool->tag());
    return paths;
}

void frmMain::SaveShortcutsLayout()
{
    try {
        QString error;
        // The whole list is written each time; any failure is reported as error 75.
        if (!Paths::writeFileAtomically(ShortcutsFile::path(), ShortcutsFile::records(ShortcutPaths()), &error))
            throw AppError(75, QStringLiteral("Path/File access error"));
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.SaveShortcutsLayout"));
    }
}

void frmMain::LoadShortcutsLayout()
{
    try {
        QFile file(ShortcutsFile::path());
        // A missing file is not an error: there are simply no shortcuts yet.
        if (!file.exists())
            return;  // nothing saved yet
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(75, QStringLiteral("Path/File access error"));
        const QByteArray bytes = file.readAll();
        // Each path is added again in file order, so ids are given out from 1000 once more.
        for (const QString &path : ShortcutsFile::parse(bytes))
            AddApplicationShortcut(path);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.LoadShortcutsLayout"));
    }
}

// ---------------------------------------------------------------- reminders and unloading

void frmMain::ScheduleAlarmTick()
{
    // Half a second into the next minute, so each minute gets its tick.
    const QTime now = Clock::now().time();
    // At 10:15:42.300 this is 42300, so the timer runs 60000 - 42300 + 500 = 18200 ms and fires at
    // 10:16:00.500.
    const int intoMinute = now.second() * 1000 + now.msec();
    timAlarms->start(60000 - intoMinute + 500);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The flag makes the shutdown work run only once, however many close events arrive.
    if (!m_unloaded) {
        m_unloaded = true;
        // The views save their layouts and options now: nothing deferred runs once the
        // program's last window is closed.
        for (QWidget *view : LoadedChildren())
            view->close();
        // Stopped before anything else is torn down, so no alarm check runs during shutdown.
        timAlarms->stop();
        modHelp::CloseHelp();
        delete m_frmIcons.data();
        SaveShortcutsLayout();
    }
    // The close is always accepted; nothing here can refuse it.
    event->accept();
}
