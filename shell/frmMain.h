#pragma once

#include "common/clsIChildForm.h"
#include "shell/clsITodayHost.h"

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class BarBand;
class BarControl;
class BarTool;
class QStackedWidget;
class QStatusBar;
class QTimer;

// The main window: the bar (menus, toolbar, context menu, navigator), one
// browse view at a time in the central area, the reminder timer and the user's
// shortcuts. Every tool click goes through ToolClick, which dispatches on the
// tool's name.
class frmMain : public QMainWindow, public ViewHost, public clsITodayHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The window's load: holder window, help binding, initialisation, show,
    // tip of the day. Failures pass to the caller.
    void Load();

    // ---- what the views call (ViewHost)
    // Sets the flags of the bar's tool of that name, wherever it stands.
    // AppError 5 for a name the bar does not know.
    void SetMenuItemStates(const QString &toolName, bool enabled, bool visible) override;
    // Opens the context menu at the mouse pointer.
    void DisplayPopupMenu() override;
    // Shows a view by form name (frmLogo, frmEvents ...). Choosing the active view again
    // does nothing; the Home view stays loaded once shown; any other view replaced is
    // unloaded after the new one is displayed.
    void ShowChild(const QString &formName);
    // Marks the navigator's button of the open view.
    void MarkCurrentView(const QString &formName);
    // The active view, or nullptr.
    QWidget *ActiveChild() const { return m_activeChild; }
    // The views loaded now (the active one and the Home view kept behind it).
    QList<QWidget *> LoadedChildren() const;

    // ---- today host
    void TodayDisplaySection(std::int32_t sectionType, QObject *unused = nullptr) override;
    std::int32_t TodayDisplayItem(std::int32_t itemType, std::int32_t key) override;

    // ---- the bar's events
    void ToolClick(BarTool *tool);
    // Clicks the first tool of that name as the user would.
    void ClickTool(const QString &toolName);

    // ---- shortcuts of the navigator's Applications group
    void AddApplicationShortcut(const QString &path);
    void SaveShortcutsLayout();
    void LoadShortcutsLayout();
    // The paths of the Applications group, in order.
    QStringList ShortcutPaths() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    BarControl *abrMain = nullptr;
    QStatusBar *stbMain = nullptr;
    QTimer *timAlarms = nullptr;

    void BuildBar();
    void InitializeMainWindow();
    void SetCaption();
    void BuildSysConfigMenu();
    void BuildInterfacesMenu();
    void Dispatch(BarTool *tool);
    clsIChildForm *ActiveView() const;
    bool RequireSysAdmin() const;

    void CopyObject();
    void DeleteObject();
    void GoToWebsite();
    void ToggleMark(BarTool *tool);
    void InstallDocuments();
    void DocumentPackets();
    void CompanyOptions();
    void DisplaySecurityDialog();
    void SystemCodes(const QString &codeType);
    void LaunchInterface(const QString &progId);
    void PrintSetup();
    // Opens a shortcut's file through the desktop; a launcher starts its program.
    void OpenShortcut(const QString &path);

    void OnBandOpen(BarBand *band, bool *cancel);
    void OnDragOver(BarBand *band);
    void OnDataDrop(BarBand *band, const QString &text);
    void ScheduleAlarmTick();

    QStackedWidget *m_childHost = nullptr;
    QPointer<QWidget> m_activeChild;
    QPointer<QWidget> m_logo;
    QPointer<QWidget> m_frmIcons;
    bool m_unloaded = false;
};
