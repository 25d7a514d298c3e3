#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <memory>

class BarBand;
class BarControl;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QDockWidget;
class QWidget;
class NavigatorPanel;

// One entry of a band: a command, a separator, or an entry that opens another
// band (a menu title or a submenu). Tools added with the same name are linked:
// they share their visible, enabled and checked flags, so the menu entry, the
// toolbar button and the context-menu entry of one command stay in step. Each
// keeps its own caption, identity and tag.
class BarTool : public QObject {
    Q_OBJECT
public:
    QString name() const { return m_name; }
    int id() const { return m_id; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);
    bool checked() const;
    void setChecked(bool checked);

    bool isSeparator() const { return m_separator; }
    BarBand *band() const { return m_band; }
    // The band this entry opens; nullptr for a command.
    BarBand *subBand() const { return m_subBand; }
    // The action that shows the tool in its band (objectName = the tool's name).
    QAction *action() const { return m_action; }

private:
    friend class BarBand;
    friend class BarControl;
    struct State {
        bool visible = true;
        bool enabled = true;
        bool checked = false;
        QList<QPointer<BarTool>> tools;
    };

    BarTool(BarBand *band, const QString &name, const QString &caption, int id, bool separator);
    void applyState();

    BarBand *m_band;
    QString m_name;
    QString m_caption;
    QString m_tag;
    QIcon m_icon;
    int m_id = 0;
    bool m_separator = false;
    bool m_unlinked = false;
    BarBand *m_subBand = nullptr;
    QAction *m_action = nullptr;
    std::shared_ptr<State> m_state;
};

// A band of the bar: the menu bar, a toolbar, a menu (opened from another band
// or as a context menu), the navigator, or one group of the navigator.
class BarBand : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        MenuBar,
        Toolbar,
        Popup,
        Navigator,
        Group
    };

    QString name() const { return m_name; }
    QString caption() const { return m_caption; }
    Kind kind() const { return m_kind; }
    BarControl *bar() const { return m_bar; }
    // The group's navigator (nullptr for other bands).
    BarBand *parentBand() const { return m_parent; }

    QList<BarTool *> tools() const { return m_tools; }
    int toolCount() const { return int(m_tools.size()); }
    // A command entry. Linked entries share their flags with earlier tools of the same name.
    BarTool *addTool(const QString &name, const QString &caption, int id = 0, bool linked = true);
    // A separator; named ones can be addressed through BarControl::tool().
    BarTool *addSeparator(const QString &name = {}, bool visible = true);
    // An entry that opens a popup band.
    BarTool *addSubBand(const QString &name, const QString &caption, BarBand *popup);
    // Tool of this band by name (first match), nullptr when it has none.
    BarTool *findTool(const QString &name) const;

    // Groups of the navigator, in order.
    BarBand *addGroup(const QString &name, const QString &caption);
    QList<BarBand *> groups() const { return m_groups; }
    BarBand *group(const QString &name) const;
    // The open group of the navigator.
    BarBand *currentGroup() const;
    void setCurrentGroup(BarBand *group);
    // The navigator's button that stands for the open view is marked (nullptr: none).
    void setCurrentTool(BarTool *tool);
    BarTool *currentTool() const;

    // Behaviour flags. On the navigator, bit 32 lets it take dropped files.
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    static constexpr int kAcceptDrops = 32;

    // The widget that shows the band: QMenuBar, QToolBar, QMenu, QDockWidget, or the group's page.
    QWidget *widget() const { return m_widget; }
    QMenu *menu() const;

private:
    friend class BarControl;
    friend class BarTool;
    friend class NavigatorPanel;
    BarBand(BarControl *bar, const QString &name, const QString &caption, Kind kind, BarBand *parent);
    BarTool *attach(BarTool *tool);

    BarControl *m_bar;
    QString m_name;
    QString m_caption;
    Kind m_kind;
    BarBand *m_parent = nullptr;
    QList<BarTool *> m_tools;
    QList<BarBand *> m_groups;
    int m_flags = 0;
    QWidget *m_widget = nullptr;
    NavigatorPanel *m_panel = nullptr;
};

// The bar control of a main window: one registry of bands and tools over the
// window's menu bar, toolbars, menus and a docked navigator with groups. Every
// click of every tool goes to one signal, toolClick, so the owner dispatches on
// the tool's name.
class BarControl : public QObject {
    Q_OBJECT
public:
    explicit BarControl(QMainWindow *window);
    ~BarControl() override;

    QMainWindow *window() const { return m_window; }

    BarBand *addBand(const QString &name, const QString &caption, BarBand::Kind kind);
    // Throws AppError 5 when the bar has no band of that name.
    BarBand *band(const QString &name) const;
    bool hasBand(const QString &name) const;
    QList<BarBand *> bands() const { return m_bands; }

    // The bar's list of all tools: the first tool of that name in band order.
    // Throws AppError 5 when the bar has no tool of that name.
    BarTool *tool(const QString &name) const;
    BarTool *findTool(const QString &name) const;
    // Every tool of every band (navigator groups included), in band order.
    QList<BarTool *> allTools() const;

    // Opens a popup band as a context menu at a screen position.
    void popupMenu(const QString &bandName, const QPoint &globalPos);
    // Brings every band's display up to date (tools added or hidden since).
    void recalcLayout();

    // Clicks a tool as the user would (tests and keyboard handling).
    void click(BarTool *tool);

signals:
    void toolClick(BarTool *tool);
    // Before a popup band opens; setting *cancel keeps it closed.
    void bandOpen(BarBand *band, bool *cancel);
    // Something is dragged over the navigator; band is the group under the mouse (may be null).
    void dragOver(BarBand *band);
    // Something was dropped on the navigator (once per dropped file or text).
    void dataDrop(BarBand *band, const QString &text);

private:
    friend class BarBand;
    friend class BarTool;
    friend class NavigatorPanel;
    void registerTool(BarTool *tool, bool linked);
    void onTriggered(BarTool *tool);

    QMainWindow *m_window;
    QList<BarBand *> m_bands;
};
