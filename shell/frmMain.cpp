#include "shell/frmMain.h"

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
#include "platform/shell/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ProgramIcons.h"
#include "shell/ShortcutsFile.h"
#include "shell/clsIChildForm.h"
#include "shell/clsIObjectDialog.h"
#include "shell/frmTips.h"
#include "shell/modCommon.h"
#include "shell/modCommonSession.h"
#include "shell/modForms.h"
#include "shell/modHelp.h"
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

const QString kSales = QStringLiteral("Sales");
const QString kMaintenance = QStringLiteral("Maintenance");
const QString kApplications = QStringLiteral("Applications");
constexpr int kSysConfigId = 12000;
constexpr int kInterfaceId = 11000;
constexpr int kShortcutBaseId = 1000;
// The navigator's flags while nothing may be dropped on it.
constexpr int kNavigatorNoDrop = 2052;
constexpr int kNavigatorIconSize = 32;

struct NavEntry {
    const char *group;
    const char *name;
    const char *form;
    const char *area;  // nullptr: always visible
};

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

QString formOf(const QString &toolName)
{
    for (const NavEntry &e : kNavigator)
        if (toolName == QLatin1String(e.name))
            return QString::fromLatin1(e.form);
    return {};
}

QIcon styleIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}


}

// ---------------------------------------------------------------- construction

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ui::applicationTitle());
    resize(1024, 720);

    m_childHost = new QStackedWidget(this);
    m_childHost->setObjectName(QStringLiteral("ChildHost"));
    setCentralWidget(m_childHost);

    stbMain = new QStatusBar(this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    setStatusBar(stbMain);

    timAlarms = new QTimer(this);
    timAlarms->setObjectName(QStringLiteral("timAlarms"));
    timAlarms->setSingleShot(true);
    connect(timAlarms, &QTimer::timeout, this, [this] {
        // A failing check must not stop the reminders of the next minutes.
        vb::guarded(QStringLiteral("frmMain.timAlarms"), [] { modCommon::CheckAlarms(); });
        ScheduleAlarmTick();
    });

    BuildBar();
}

frmMain::~frmMain()
{
    delete m_frmIcons.data();
}

void frmMain::BuildBar()
{
    abrMain = new BarControl(this);
    abrMain->setObjectName(QStringLiteral("abrMain"));
    using Kind = BarBand::Kind;

    // Popup bands first, so the menu entries can open them.
    BarBand *file = abrMain->addBand(QStringLiteral("mnuMainFile"), QStringLiteral("File"), Kind::Popup);
    BarBand *view = abrMain->addBand(QStringLiteral("mnuMainView"), QStringLiteral("View"), Kind::Popup);
    BarBand *tools = abrMain->addBand(QStringLiteral("mnuMainTools"), QStringLiteral("&Tools"), Kind::Popup);
    BarBand *help = abrMain->addBand(QStringLiteral("mnuMainHelp"), QStringLiteral("Help"), Kind::Popup);
    BarBand *sysConfig = abrMain->addBand(QStringLiteral("mnuSystemConfig"), QStringLiteral("System Configuration"),
                                          Kind::Popup);
    BarBand *interfaces = abrMain->addBand(QStringLiteral("mnuInterfaces"), QStringLiteral("Interfaces"), Kind::Popup);
    BarBand *popup = abrMain->addBand(QStringLiteral("mnuMainPopup"), QStringLiteral("Context Menu"), Kind::Popup);

    BarBand *nav = abrMain->addBand(QStringLiteral("Shortcuts"), QStringLiteral("Shortcuts"), Kind::Navigator);
    nav->setFlags(kNavigatorNoDrop);
    BarBand *sales = nav->addGroup(kSales, kSales);
    BarBand *maintenance = nav->addGroup(kMaintenance, kMaintenance);
    nav->addGroup(kApplications, kApplications);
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
        BarBand *group = QLatin1String(e.group) == kSales ? sales : maintenance;
        const QString name = QString::fromLatin1(e.name);
        const QIcon icon = name == QLatin1String("Receivables") ? ProgramIcons::Money() : styleIcon(navIcons.value(name));
        group->addTool(name, name)->setIcon(ProgramIcons::SameSize(icon, kNavigatorIconSize));
    }

    BarBand *menuBar = abrMain->addBand(QStringLiteral("mnuMain"), QStringLiteral("Menu Bar"), Kind::MenuBar);
    menuBar->addSubBand(QStringLiteral("mnuFile"), QStringLiteral("&File"), file);
    menuBar->addSubBand(QStringLiteral("mnuView"), QStringLiteral("&View"), view);
    menuBar->addSubBand(QStringLiteral("mnuTools"), QStringLiteral("&Tools"), tools);
    menuBar->addSubBand(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), help);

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
        QIcon icon = QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme) : styleIcon(b.fallback);
        if (!QIcon::hasThemeIcon(theme) && theme == QLatin1String("document-print"))
            icon = ProgramIcons::Printer();   // the stock pictures have no printer
        t->setIcon(ProgramIcons::WithDisabledLook(icon));
        t->action()->setToolTip(QString::fromLatin1(b.name));
    }

    file->addTool(QStringLiteral("New"), QStringLiteral("&New..."));
    file->addTool(QStringLiteral("Edit"), QStringLiteral("&Edit..."));
    file->addSeparator();
    file->addTool(QStringLiteral("Print"), QStringLiteral("&Print..."));
    file->addTool(QStringLiteral("PrintSetup"), QStringLiteral("Print &Setup..."));
    file->addSeparator({}, false);
    file->addTool(QStringLiteral("Export"), QStringLiteral("Export..."))->setVisible(false);
    file->addSeparator();
    file->addTool(QStringLiteral("Exit"), QStringLiteral("&Exit"));

    view->addTool(QStringLiteral("Refresh"), QStringLiteral("&Refresh"));
    view->addSeparator();
    view->addTool(QStringLiteral("Grouping"), QStringLiteral("&Grouping"));
    view->addTool(QStringLiteral("Filtering"), QStringLiteral("&Filtering"));
    view->addSeparator();
    view->addTool(QStringLiteral("AutoPreview"), QStringLiteral("Auto &Preview"));
    view->addSeparator();
    view->addTool(QStringLiteral("Customize"), QStringLiteral("&Customize List..."));

    tools->addTool(QStringLiteral("InstallDocuments"), QStringLiteral("Install Documents..."));
    tools->addTool(QStringLiteral("DocumentPackets"), QStringLiteral("Document Packets..."));
    tools->addSeparator();
    tools->addTool(QStringLiteral("Options"), QStringLiteral("&Options..."));
    tools->addSeparator();
    tools->addTool(QStringLiteral("Security"), QStringLiteral("Security..."));
    tools->addSeparator();
    tools->addSubBand(QStringLiteral("ToolsInterfaces"), QStringLiteral("Interfaces"), interfaces);
    tools->addSeparator();
    tools->addSubBand(QStringLiteral("SystemConfig"), QStringLiteral("System Conguration"), sysConfig);

    help->addTool(QStringLiteral("Help"), QStringLiteral("&Contents..."));
    help->addTool(QStringLiteral("HelpSearch"), QStringLiteral("&Search..."));
    help->addTool(QStringLiteral("Support"), QStringLiteral("Technical Support..."));
    help->addSeparator();
    help->addTool(QStringLiteral("About"), QStringLiteral("About FEASTORA..."));

    popup->addTool(QStringLiteral("New"), QStringLiteral("New..."));
    popup->addSeparator();
    popup->addTool(QStringLiteral("Edit"), QStringLiteral("Edit..."));
    popup->addTool(QStringLiteral("Copy"), QStringLiteral("Copy"));
    popup->addTool(QStringLiteral("Delete"), QStringLiteral("Delete"));
    popup->addSeparator(QStringLiteral("PopupSeparator2"));
    popup->addTool(QStringLiteral("CreateAccount"), QStringLiteral("Create Account..."));
    popup->addSeparator(QStringLiteral("PopupSeparator3"));
    popup->addTool(QStringLiteral("ComposeMail"), QStringLiteral("Compose Mail..."));
    popup->addTool(QStringLiteral("GoToWeb"), QStringLiteral("Go To Website..."));
    popup->addSeparator(QStringLiteral("PopupSeparator4"));
    popup->addTool(QStringLiteral("WriteLetter"), QStringLiteral("Write Letter..."));

    abrMain->tool(QStringLiteral("Help"))->action()->setShortcut(QKeySequence::HelpContents);
    abrMain->tool(QStringLiteral("Help"))->action()->setShortcutContext(Qt::WindowShortcut);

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
        ui::WaitCursor wait;
        auto *icons = new QWidget(nullptr);
        icons->setObjectName(QStringLiteral("frmIcons"));
        icons->setWindowTitle(QStringLiteral("Toolbar Icons"));
        auto *label = new QLabel(QStringLiteral("Common Dialog/Crystal Controls"), icons);
        label->setObjectName(QStringLiteral("Label1"));
        auto *picIcon = new QLabel(icons);
        picIcon->setObjectName(QStringLiteral("picIcon"));
        m_frmIcons = icons;

        modHelp::InitHelp(this);
        InitializeMainWindow();
        // Saved shortcuts come back with the window, since every close rewrites the file.
        LoadShortcutsLayout();
        ScheduleAlarmTick();

        if (const QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        modMain::CloseSplash();
        QApplication::processEvents();
    }
    modMain::ScheduleSnapshot(QStringLiteral("main"));
    frmTips tips(this);
    tips.DoModal();
}

void frmMain::SetCaption()
{
    clsCompany company;
    company.Load();
    setWindowTitle(ui::applicationTitle() + QStringLiteral(" - ") + company.CompanyName());
}

void frmMain::InitializeMainWindow()
{
    SetCaption();
    const auto &app = modCommon::g_objApp;
    abrMain->tool(QStringLiteral("mnuTools"))->setVisible(app && app->CurrentUser()->SysAdmin() == 1);

    for (const NavEntry &e : kNavigator) {
        BarTool *tool = abrMain->band(QString::fromLatin1(e.group))->findTool(QString::fromLatin1(e.name));
        tool->setVisible(!e.area || modCommon::GetUserPermission(QString::fromLatin1(e.area)) != 3);
    }
    abrMain->recalcLayout();

    abrMain->band(kSales)->findTool(QStringLiteral("Reservations"))->setVisible(false);
    abrMain->band(kMaintenance)->findTool(QStringLiteral("Venues"))->setVisible(false);

    BuildSysConfigMenu();
    BuildInterfacesMenu();

    for (BarTool *tool : abrMain->band(kSales)->tools()) {
        if (tool->visible()) {
            ToolClick(tool);
            break;
        }
    }
    modCommon::ReloadAlarms();
}

void frmMain::BuildSysConfigMenu()
{
    BarBand *band = abrMain->band(QStringLiteral("mnuSystemConfig"));
    try {
        clsQuery query;
        query.setSource(QStringLiteral("SystemCodeTypes"));
        query.Fields().Add(QStringLiteral("Description"), QStringLiteral("Description"), {}, 0);
        query.Fields().Add(QStringLiteral("Type"), QStringLiteral("Type"), {}, 0);
        query.setWhere(QStringLiteral("UserModify = 1"));
        query.Open();
        for (; !query.BOF() && !query.IsEOF(); query.MoveNext()) {
            BarTool *tool = band->addTool(QStringLiteral("SysConfig"),
                                          query.Fields().Item("Description").Value().toString()
                                              + QStringLiteral("..."),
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
    for (const InterfaceProgram &p : kInterfaces) {
        const QString progId = QString::fromLatin1(p.progId);
        if (!modCommon::IsComponentInstalled(progId))
            continue;
        BarTool *tool = band->addTool(QStringLiteral("Interface"), QString::fromLatin1(p.caption), kInterfaceId, false);
        tool->setTag(progId);
    }
    if (band->toolCount() == 0)
        abrMain->tool(QStringLiteral("ToolsInterfaces"))->setEnabled(false);
}

// ---------------------------------------------------------------- views

void frmMain::SetMenuItemStates(const QString &toolName, bool enabled, bool visible)
{
    BarTool *tool = abrMain->tool(toolName);
    tool->setEnabled(enabled);
    tool->setVisible(visible);
}

void frmMain::DisplayPopupMenu()
{
    abrMain->popupMenu(QStringLiteral("mnuMainPopup"), QCursor::pos());
}

void frmMain::MarkCurrentView(const QString &formName)
{
    BarTool *current = nullptr;
    for (const NavEntry &e : kNavigator)
        if (formName == QLatin1String(e.form))
            current = abrMain->band(QString::fromLatin1(e.group))->findTool(QString::fromLatin1(e.name));
    abrMain->band(QStringLiteral("Shortcuts"))->setCurrentTool(current);
}

QList<QWidget *> frmMain::LoadedChildren() const
{
    QList<QWidget *> children;
    for (int i = 0; i < m_childHost->count(); ++i)
        children.append(m_childHost->widget(i));
    return children;
}

void frmMain::ShowChild(const QString &formName)
{
    if (m_activeChild && m_activeChild->objectName() == formName)
        return;
    QPointer<QWidget> old;
    if (m_activeChild && m_activeChild->objectName() != QLatin1String("frmLogo"))
        old = m_activeChild;

    for (const char *name : {"AutoPreview", "Grouping", "Filtering"})
        abrMain->tool(QString::fromLatin1(name))->setChecked(false);

    QWidget *view = formName == QLatin1String("frmLogo") ? m_logo.data() : nullptr;
    const bool created = !view;
    if (created) {
        view = modForms::CreateForm(formName, m_childHost);
        m_childHost->addWidget(view);
    }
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
    if (formName == QLatin1String("frmLogo"))
        m_logo = view;

    if (old) {
        clsIChildForm *previous = dynamic_cast<clsIChildForm *>(old.data());
        if (previous)
            previous->EnableGrouping(false);
        if (old) {
            m_childHost->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
}

clsIChildForm *frmMain::ActiveView() const
{
    return m_activeChild ? dynamic_cast<clsIChildForm *>(m_activeChild.data()) : nullptr;
}

// ---------------------------------------------------------------- today host

void frmMain::TodayDisplaySection(std::int32_t sectionType, QObject *unused)
{
    (void)unused;
    if (sectionType == 0)
        ShowChild(QStringLiteral("frmEvents"));
    else if (sectionType == 5)
        ShowChild(QStringLiteral("frmTasks"));
}

std::int32_t frmMain::TodayDisplayItem(std::int32_t itemType, std::int32_t key)
{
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
    abrMain->click(abrMain->tool(toolName));
}

void frmMain::ToolClick(BarTool *tool)
{
    if (!tool)
        return;
    const QString name = tool->name();
    try {
        Dispatch(tool);
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.") + name);
    }
}

bool frmMain::RequireSysAdmin() const
{
    const auto &app = modCommon::g_objApp;
    if (app && app->CurrentUser() && app->CurrentUser()->SysAdmin() == 1)
        return true;
    MsgBox(QStringLiteral("Only a system administrator can use this command."), vbInformation);
    return false;
}

void frmMain::Dispatch(BarTool *tool)
{
    const QString name = tool->name();
    if (const QString form = formOf(name); !form.isEmpty()) {
        ShowChild(form);
        return;
    }

    clsIChildForm *view = ActiveView();
    using Forward = void (*)(clsIChildForm *);
    static const QHash<QString, Forward> forwards = {
        {QStringLiteral("New"), [](clsIChildForm *v) { v->NewItem(); }},
        {QStringLiteral("Edit"), [](clsIChildForm *v) { v->EditItem(); }},
        {QStringLiteral("Print"), [](clsIChildForm *v) { v->PrintItem(); }},
        {QStringLiteral("Refresh"), [](clsIChildForm *v) { v->RefreshView(); }},
        {QStringLiteral("Customize"), [](clsIChildForm *v) { v->Customize(); }},
        {QStringLiteral("ComposeMail"), [](clsIChildForm *v) { v->ComposeMail(); }},
        {QStringLiteral("WriteLetter"), [](clsIChildForm *v) { v->WriteLetter(); }},
        {QStringLiteral("CreateAccount"), [](clsIChildForm *v) { v->CreateAccount(); }},
    };
    if (const Forward forward = forwards.value(name)) {
        if (view)
            forward(view);
        return;
    }

    if (name == QLatin1String("Copy"))
        CopyObject();
    else if (name == QLatin1String("Delete"))
        DeleteObject();
    else if (name == QLatin1String("GoToWeb"))
        GoToWebsite();
    else if (name == QLatin1String("Grouping") || name == QLatin1String("Filtering")
             || name == QLatin1String("AutoPreview"))
        ToggleMark(tool);
    else if (name == QLatin1String("PrintSetup"))
        PrintSetup();
    else if (name == QLatin1String("Export"))
        return;
    else if (name == QLatin1String("Exit"))
        close();
    else if (name == QLatin1String("InstallDocuments")) {
        if (RequireSysAdmin())
            InstallDocuments();
    } else if (name == QLatin1String("DocumentPackets")) {
        if (RequireSysAdmin())
            DocumentPackets();
    } else if (name == QLatin1String("Options")) {
        if (RequireSysAdmin())
            CompanyOptions();
    } else if (name == QLatin1String("Security")) {
        if (RequireSysAdmin())
            DisplaySecurityDialog();
    } else if (name == QLatin1String("SysConfig")) {
        if (RequireSysAdmin())
            SystemCodes(tool->tag());
    } else if (name == QLatin1String("Interface")) {
        if (RequireSysAdmin())
            LaunchInterface(tool->tag());
    } else if (name == QLatin1String("Help"))
        modHelp::ShowHelpContents();
    else if (name == QLatin1String("HelpSearch"))
        modHelp::ShowHelpSearch();
    else if (name == QLatin1String("Support"))
        modHelp::ShowHelpContext(modHelp::kTechnicalSupportTopic);
    else if (name == QLatin1String("About"))
        modCommon::ShowAbout();
    else if (!tool->tag().isEmpty())
        OpenShortcut(tool->tag());
}

void frmMain::OpenShortcut(const QString &path)
{
    // A dropped launcher starts its program; the desktop would often only show its text.
    const QStringList command = desktop::launcherCommand(path);
    if (!command.isEmpty())
        desktop::startProgram(command.first(), command.mid(1), QFileInfo(path).absolutePath());
    else
        modCommon::ShellExecuteFile(QStringLiteral("open"), path);
}

void frmMain::ToggleMark(BarTool *tool)
{
    tool->setChecked(!tool->checked());
    clsIChildForm *view = ActiveView();
    if (!view)
        return;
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
    if (!modCommon::ShowOpenFileDialog(QStringLiteral("Document Installation"),
                                       QStringLiteral("Document Information Files (*.dif) | *.dif"), QString(), &path))
        return;
    clsDocuments documents;
    if (documents.Install(path))
        MsgBox(QStringLiteral("Documents installed successfully."), vbInformation);
    else
        MsgBox(QStringLiteral("Documents could not be installed."), vbInformation);
}

void frmMain::DocumentPackets()
{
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
    if (dialog->DoModal() == 1)
        SetCaption();
}

void frmMain::DisplaySecurityDialog()
{
    std::unique_ptr<QWidget> window;
    try {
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
        std::unique_ptr<QObject> program = com::createObject(progId);
        com::callMethod(program.get(), QStringLiteral("Execute"), {modCommon::g_objApp->ConnectString()});
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmMain.LaunchInterface"));
    }
}

// ---------------------------------------------------------------- bar events

void frmMain::OnBandOpen(BarBand *band, bool *cancel)
{
    if (band && band->name().compare(QLatin1String("syscustomize"), Qt::CaseInsensitive) == 0)
        *cancel = true;
}

void frmMain::OnDragOver(BarBand *band)
{
    BarBand *nav = abrMain->band(QStringLiteral("Shortcuts"));
    if (band && band->name() == kApplications)
        nav->setFlags(nav->flags() | BarBand::kAcceptDrops);
    else
        nav->setFlags(kNavigatorNoDrop);
    abrMain->recalcLayout();
}

void frmMain::OnDataDrop(BarBand *band, const QString &text)
{
    (void)band;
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
    const int id = kShortcutBaseId + group->toolCount();
    // The shell may find no icon or name: the shortcut is added all the same.
    QString caption;
    QIcon icon;
    if (!path.isEmpty()) {
        caption = desktop::fileDisplayName(path);
        icon = desktop::fileIcon(path);
    }
    BarTool *tool = group->addTool(QStringLiteral("Shortcut") + QString::number(id), caption, id, false);
    tool->setIcon(icon);
    tool->setTag(path);
    tool->setVisible(true);
    abrMain->recalcLayout();
}

QStringList frmMain::ShortcutPaths() const
{
    QStringList paths;
    for (BarTool *tool : abrMain->band(kApplications)->tools())
        paths.append(tool->tag());
    return paths;
}


void frmMain::SaveShortcutsLayout()
{
    try {
        QString error;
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
        if (!file.exists())
            return;  // nothing saved yet
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(75, QStringLiteral("Path/File access error"));
        const QByteArray bytes = file.readAll();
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
    const int intoMinute = now.second() * 1000 + now.msec();
    timAlarms->start(60000 - intoMinute + 500);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        timAlarms->stop();
        modHelp::CloseHelp();
        delete m_frmIcons.data();
        SaveShortcutsLayout();
    }
    event->accept();
}
