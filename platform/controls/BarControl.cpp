/*
 * Builds a main window's menu bar, toolbars, popup menus and a docked navigator out of bands of
 * tools, with each tool shown through its own QAction. Tools linked by name share one State
 * through a shared_ptr, and applyState pushes that state onto every linked action and any
 * navigator button. Each trigger and each click() goes through BarControl::onTriggered to the
 * single toolClick signal. Only addBand with Kind::Navigator creates a NavigatorPanel, which lays
 * out one header and one page per group. addGroup and group tools rely on that panel, so the
 * navigator must be made through addBand first.
 */
#include "platform/controls/BarControl.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"

#include <QAction>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// ---------------------------------------------------------------- navigator panel

namespace {

// A navigator button whose caption is cut to the bar's width ("Long name...") instead of
// widening the bar; the tool tip keeps the whole caption.
class NavigatorButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // The width is the icon plus 12 pixels, whatever the caption; a 32-pixel icon gives 44. The
    // Expanding policy set in addButton lets the layout stretch the button to the bar's width, but
    // a long caption never widens the bar.
    QSize sizeHint() const override { return {iconSize().width() + 12, QToolButton::sizeHint().height()}; }
    // With the minimum equal to the hint, the layout can shrink the button to icon width but no
    // narrower.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // Only the painted copy of the text is cut, to the width less 8 pixels of margin, so the
        // action keeps the full caption; qMax stops the width going below zero on a very narrow
        // button.
        opt.text = fontMetrics().elidedText(opt.text, Qt::ElideRight, qMax(0, width() - 8));
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }
};

// Readable in every state: light text on the dark page, a lighter panel under the mouse,
// and a framed, bold button for the open view.
const char kPageStyle[] =
    "QToolButton { color: white; border: 1px solid transparent; border-radius: 3px;"
    " padding: 3px 2px; }"
    "QToolButton:hover { background: rgba(255, 255, 255, 45); border-color: rgba(255, 255, 255, 110); }"
    "QToolButton:pressed { background: rgba(0, 0, 0, 60); }"
    "QToolButton:disabled { color: #c8c8c8; }"
    "QToolButton[current=\"true\"] { background: #2f4f6f; border-color: white; font-weight: bold; }";

}  // namespace

// The docked navigator: one header button per group; the open group shows its
// tools as large buttons below its header. Takes dropped files while the band's
// flags allow it.
class NavigatorPanel : public QWidget {
public:
    explicit NavigatorPanel(BarBand *band) : m_band(band)
    {
        setAcceptDrops(true);
        // The layout holds only a closing stretch at first; addGroup inserts before it, so groups
        // stack from the top in the order they are added.
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(2, 2, 2, 2);
        m_layout->setSpacing(1);
        m_layout->addStretch(1);
    }

    void addGroup(BarBand *group)
    {
        auto *header = new QPushButton(group->caption(), this);
        header->setObjectName(group->name());
        header->setCheckable(true);
        header->setAutoExclusive(false);
        header->setStyleSheet(QStringLiteral("QPushButton { padding: 4px; font-weight: bold; }"));
        auto *page = new QWidget(this);
        page->setObjectName(group->name() + QStringLiteral("Page"));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 6, 4, 6);
        pageLayout->setSpacing(4);
        pageLayout->addStretch(1);
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
        pal.setColor(QPalette::ButtonText, pal.color(QPalette::BrightText));
        page->setPalette(pal);
        page->setStyleSheet(QString::fromLatin1(kPageStyle));
        // With two groups the layout holds header, page, header, page, stretch, so count is 5 and
        // index is 4: the new header goes to 4 and its page to 5, still ahead of the stretch.
        const int index = m_layout->count() - 1;  // before the closing stretch
        m_layout->insertWidget(index, header);
        // A stretch of 1000 against the closing stretch's 1 gives the open page nearly all the
        // spare height; hidden pages take none.
        m_layout->insertWidget(index + 1, page, 1000);
        m_headers.insert(group, header);
        m_pages.insert(group, page);
        // The page becomes the group's widget, and currentGroup and setCurrentGroup go by whether
        // this page is hidden.
        group->m_widget = page;
        QObject::connect(header, &QPushButton::clicked, this, [this, group] { m_band->setCurrentGroup(group); });
        // BarBand::addGroup appends the group to m_groups before calling here, so only the
        // navigator's first group starts open and every later one starts hidden.
        if (!m_band->m_groups.isEmpty() && m_band->m_groups.first() != group)
            page->hide();
        update();
        // refresh brings the headers' check marks in line with the open group, so a checkable
        // header never keeps its own toggled state.
        refresh();
    }

    void addButton(BarBand *group, BarTool *tool)
    {
        // The group must already have gone through addGroup, which created its page.
        QWidget *page = m_pages.value(group);
        auto *button = new NavigatorButton(page);
        button->setDefaultAction(tool->action());
        button->setToolTip(tool->caption());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setIconSize(QSize(32, 32));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // This is the page layout made in addGroup; inserting before its last item, the stretch,
        // keeps the buttons at the top in the order they were added.
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        layout->insertWidget(layout->count() - 1, button);
        m_buttons.insert(tool, button);
        // The starting visibility comes from the tool's shared state; later changes arrive through
        // syncButton, called from applyState.
        button->setVisible(tool->visible());
    }

    void syncButton(BarTool *tool)
    {
        // Tools that have no button, such as separators, are skipped.
        if (QToolButton *button = m_buttons.value(tool)) {
            button->setVisible(tool->visible());
            button->setToolTip(tool->caption());
        }
    }

    // The "current" property selects the matching kPageStyle rule; unpolish and polish make the
    // style sheet read it again. Buttons whose mark is unchanged are skipped, and passing nullptr
    // clears every mark.
    void setCurrentTool(BarTool *tool)
    {
        m_current = tool;
        for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
            const bool current = it.key() == tool;
            if (it.value()->property("current").toBool() == current)
                continue;
            it.value()->setProperty("current", current);
            it.value()->style()->unpolish(it.value());
            it.value()->style()->polish(it.value());
        }
    }
    // m_current is a QPointer, so this returns nullptr once the marked tool is deleted.
    BarTool *currentTool() const { return m_current; }

    void refresh()
    {
        BarBand *current = m_band->currentGroup();
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            // Exactly the current group's page is shown, and only its header is checked.
            it.key() == current ? it.value()->show() : it.value()->hide();
            m_headers.value(it.key())->setChecked(it.key() == current);
        }
    }

    // Pages and headers are direct children, so pos is in panel coordinates. A hidden page is
    // skipped because its old geometry can still contain the point. Returns nullptr over margins
    // or the closing stretch.
    BarBand *groupAt(const QPoint &pos) const
    {
        for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
            if (it.value()->isVisible() && it.value()->geometry().contains(pos))
                return it.key();
            if (m_headers.value(it.key())->geometry().contains(pos))
                return it.key();
        }
        return nullptr;
    }

protected:
    // Entering is always accepted, so the panel keeps getting the moves; each move says
    // whether a drop is possible where the mouse is.
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // handleDrag may have ignored the event because drops are off; the acceptance below still
        // accepts the entry, so later moves keep arriving.
        handleDrag(event);
        if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override { handleDrag(event); }

    void dropEvent(QDropEvent *event) override
    {
        vb::guarded(QStringLiteral("abrMain.DataDrop"), [&] {
            // The flag is checked again at drop time, since setFlags may change it between the
            // last move and the drop.
            if (!(m_band->flags() & BarBand::kAcceptDrops)) {
                event->ignore();
                return;
            }
            event->acceptProposedAction();
            // Each dropped text raises one dataDrop, all against the group open at drop time,
            // which a header hover in handleDrag may just have opened.
            const QStringList texts = droppedTexts(event->mimeData());
            BarBand *group = m_band->currentGroup();
            for (const QString &text : texts)
                emit m_band->bar()->dataDrop(group, text);
        });
    }

private:
    static QStringList droppedTexts(const QMimeData *data)
    {
        QStringList texts;
        // URLs take precedence over text: local files are passed as file paths, other URLs as
        // their full string, and plain text becomes one trimmed entry.
        if (data->hasUrls()) {
            for (const QUrl &url : data->urls())
                texts.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
        } else if (data->hasText()) {
            texts.append(data->text().trimmed());
        }
        return texts;
    }

    void handleDrag(QDragMoveEvent *event)
    {
        vb::guarded(QStringLiteral("abrMain.DragOver"), [&] {
            if (!event->mimeData()->hasUrls() && !event->mimeData()->hasText()) {
                event->ignore();
                return;
            }
            // The mouse position is in panel coordinates, matching the geometry groupAt tests.
            BarBand *group = groupAt(event->position().toPoint());
            // Hovering over a closed group's header opens it, so files can be dropped there.
            if (group && group != m_band->currentGroup()
                && m_headers.value(group)->geometry().contains(event->position().toPoint()))
                m_band->setCurrentGroup(group);
            // dragOver is raised on every move, even with a null group and even when the flags
            // refuse drops.
            emit m_band->bar()->dragOver(group);
            if (m_band->flags() & BarBand::kAcceptDrops)
                event->acceptProposedAction();
            else
                event->ignore();
        });
    }

    BarBand *m_band;
    QVBoxLayout *m_layout;
    QHash<BarBand *, QPushButton *> m_headers;
    QHash<BarBand *, QWidget *> m_pages;
    QHash<BarTool *, QToolButton *> m_buttons;
    QPointer<BarTool> m_current;
};

// ---------------------------------------------------------------- BarTool

BarTool::BarTool(BarBand *band, const QString &name, const QString &caption, int id, bool separator)
    : QObject(band), m_band(band), m_name(name), m_caption(caption), m_id(id), m_separator(separator)
{
    setObjectName(name);
    // The action is parented to the band's widget when it has one (the menu, toolbar or group
    // page), otherwise to the band itself.
    m_action = new QAction(caption, band->widget() ? static_cast<QObject *>(band->widget()) : band);
    m_action->setObjectName(name);
    m_action->setSeparator(separator);
    // Each tool starts with a state of its own that lists only itself; registerTool may replace it
    // with the state of an earlier tool that has the same name.
    m_state = std::make_shared<State>();
    m_state->tools.append(this);
}

void BarTool::setCaption(const QString &caption)
{
    m_caption = caption;
    m_action->setText(caption);
}

void BarTool::setIcon(const QIcon &icon)
{
    m_icon = icon;
    m_action->setIcon(icon);
}

bool BarTool::visible() const
{
    return m_state->visible;
}
bool BarTool::enabled() const
{
    return m_state->enabled;
}
bool BarTool::checked() const
{
    return m_state->checked;
}

void BarTool::setVisible(bool visible)
{
    m_state->visible = visible;
    applyState();
}

void BarTool::setEnabled(bool enabled)
{
    m_state->enabled = enabled;
    applyState();
}

void BarTool::setChecked(bool checked)
{
    m_state->checked = checked;
    applyState();
}

void BarTool::applyState()
{
    // A deleted tool's QPointer becomes null; it stays in the shared list and is skipped here.
    for (const QPointer<BarTool> &t : std::as_const(m_state->tools)) {
        if (!t)
            continue;
        QAction *a = t->m_action;
        // Blocking the action's signals keeps toggled and changed from firing while the shared
        // flags are copied onto it.
        const QSignalBlocker block(a);
        a->setVisible(m_state->visible);
        a->setEnabled(m_state->enabled);
        // Only a checked tool shows a check box; the mark is ours, not the action's.
        a->setCheckable(m_state->checked);
        a->setChecked(m_state->checked);
        // Only a tool of a navigator group has a band whose parent is the navigator with its
        // panel; menu and toolbar bands have no parent.
        if (t->m_band->m_parent && t->m_band->m_parent->m_panel)
            t->m_band->m_parent->m_panel->syncButton(t);
    }
}

// ---------------------------------------------------------------- BarBand

BarBand::BarBand(BarControl *bar, const QString &name, const QString &caption, Kind kind, BarBand *parent)
    : QObject(bar), m_bar(bar), m_name(name), m_caption(caption), m_kind(kind), m_parent(parent)
{
    setObjectName(name);
}

QMenu *BarBand::menu() const
{
    // Only a Popup band's widget is the QMenu made in addBand; every other kind returns nullptr.
    return m_kind == Kind::Popup ? static_cast<QMenu *>(m_widget) : nullptr;
}

// The band's widget must already exist for menu-like kinds; a group's tools go to the navigator
// panel, separators there are only listed, and the navigator band itself shows no tools.
BarTool *BarBand::attach(BarTool *tool)
{
    m_tools.append(tool);
    switch (m_kind) {
    case Kind::MenuBar:
    case Kind::Toolbar:
    case Kind::Popup:
        m_widget->addAction(tool->action());
        break;
    case Kind::Group:
        if (!tool->isSeparator())
            m_parent->m_panel->addButton(this, tool);
        break;
    case Kind::Navigator:
        break;
    }
    return tool;
}

BarTool *BarBand::addTool(const QString &name, const QString &caption, int id, bool linked)
{
    auto *tool = new BarTool(this, name, caption, id, false);
    // The QPointer keeps a deleted tool from being passed on, and using m_bar as the context ends
    // the connection together with the bar.
    QObject::connect(tool->action(), &QAction::triggered, m_bar, [bar = m_bar, t = QPointer<BarTool>(tool)] {
        if (t)
            bar->onTriggered(t);
    });
    // Registering comes before attach, so allTools does not yet list the new tool and it can only
    // join an earlier one; the shared flags are then on its action before it is shown.
    m_bar->registerTool(tool, linked);
    return attach(tool);
}

BarTool *BarBand::addSeparator(const QString &name, bool visible)
{
    auto *tool = new BarTool(this, name, QString(), 0, true);
    // Unnamed separators are never linked; named ones join earlier tools of the same name.
    m_bar->registerTool(tool, !name.isEmpty());
    attach(tool);
    // Visibility is set after registering, so on a linked separator it changes the shared flag of
    // every separator with that name.
    tool->setVisible(visible);
    return tool;
}

BarTool *BarBand::addSubBand(const QString &name, const QString &caption, BarBand *popup)
{
    auto *tool = new BarTool(this, name, caption, 0, false);
    tool->m_subBand = popup;
    // Only a Popup band supplies a QMenu; with a null popup or another kind, the entry has no
    // submenu.
    if (QMenu *menu = popup ? popup->menu() : nullptr)
        tool->action()->setMenu(menu);
    m_bar->registerTool(tool, true);
    return attach(tool);
}

BarTool *BarBand::findTool(const QString &name) const
{
    for (BarTool *t : m_tools)
        if (t->name() == name)
            return t;
    return nullptr;
}

BarBand *BarBand::addGroup(const QString &name, const QString &caption)
{
    // The group's parent is this navigator. It is appended before the panel's addGroup, which
    // reads m_groups to decide whether the page starts open.
    auto *group = new BarBand(m_bar, name, caption, Kind::Group, this);
    m_groups.append(group);
    m_panel->addGroup(group);
    return group;
}

BarBand *BarBand::group(const QString &name) const
{
    for (BarBand *g : m_groups)
        if (g->name() == name)
            return g;
    return nullptr;
}

BarBand *BarBand::currentGroup() const
{
    if (m_kind != Kind::Navigator)
        return nullptr;
    // isHidden rather than isVisible, so the open group is found even before the window is shown;
    // with every page hidden, the first group counts as open.
    for (BarBand *g : m_groups)
        if (g->m_widget && !g->m_widget->isHidden())
            return g;
    return m_groups.isEmpty() ? nullptr : m_groups.first();
}

void BarBand::setCurrentGroup(BarBand *group)
{
    // Groups of other navigators, and nullptr, are ignored.
    if (m_kind != Kind::Navigator || !m_groups.contains(group))
        return;
    for (BarBand *g : m_groups)
        g->m_widget->setHidden(g != group);
    m_panel->refresh();
}

// ---------------------------------------------------------------- BarControl

BarControl::BarControl(QMainWindow *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("BarControl"));
}

BarControl::~BarControl() = default;

BarBand *BarControl::addBand(const QString &name, const QString &caption, BarBand::Kind kind)
{
    auto *band = new BarBand(this, name, caption, kind, nullptr);
    switch (kind) {
    case BarBand::Kind::MenuBar: {
        // The new menu bar replaces any menu bar the window already has.
        auto *menuBar = new QMenuBar(m_window);
        menuBar->setObjectName(name);
        m_window->setMenuBar(menuBar);
        band->m_widget = menuBar;
        break;
    }
    case BarBand::Kind::Toolbar: {
        auto *toolBar = new QToolBar(caption, m_window);
        toolBar->setObjectName(name);
        toolBar->setIconSize(QSize(20, 20));
        toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_window->addToolBar(Qt::TopToolBarArea, toolBar);
        band->m_widget = toolBar;
        break;
    }
    case BarBand::Kind::Popup: {
        auto *menu = new QMenu(caption, m_window);
        menu->setObjectName(name);
        band->m_widget = menu;
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, band, menu] {
            // A cancelled menu is closed by a zero-delay timer, which runs after this aboutToShow
            // handler has returned.
            vb::guarded(QStringLiteral("abrMain.BandOpen"), [&] {
                bool cancel = false;
                emit bandOpen(band, &cancel);
                if (cancel)
                    QTimer::singleShot(0, menu, &QMenu::close);
            });
        });
        break;
    }
    case BarBand::Kind::Navigator: {
        auto *dock = new QDockWidget(caption, m_window);
        dock->setObjectName(name);
        // The dock can only be moved, not closed or floated.
        dock->setFeatures(QDockWidget::DockWidgetMovable);
        auto *scroll = new QScrollArea(dock);
        scroll->setWidgetResizable(true);
        // Captions are cut to the bar's width, so the bar never scrolls sideways.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        // This is the only place where a band's panel is created.
        band->m_panel = new NavigatorPanel(band);
        band->m_panel->setObjectName(name + QStringLiteral("Panel"));
        scroll->setWidget(band->m_panel);
        dock->setWidget(scroll);
        dock->setMinimumWidth(120);
        m_window->addDockWidget(Qt::LeftDockWidgetArea, dock);
        band->m_widget = dock;
        break;
    }
    case BarBand::Kind::Group:
        break;  // groups are added to a navigator
    }
    m_bands.append(band);
    return band;
}

void BarBand::setCurrentTool(BarTool *tool)
{
    if (m_panel)
        m_panel->setCurrentTool(tool);
}

BarTool *BarBand::currentTool() const
{
    return m_panel ? m_panel->currentTool() : nullptr;
}

BarBand *BarControl::band(const QString &name) const
{
    // The search covers top-level bands first and then their groups, one level deep; a name
    // matching nothing throws AppError with kInvalidProcedureCall.
    for (BarBand *b : m_bands) {
        if (b->name() == name)
            return b;
        for (BarBand *g : b->groups())
            if (g->name() == name)
                return g;
    }
    throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("The bar has no band named \"%1\".").arg(name));
}

bool BarControl::hasBand(const QString &name) const
{
    // Existence is tested by calling band() and catching its AppError.
    try {
        band(name);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

QList<BarTool *> BarControl::allTools() const
{
    QList<BarTool *> all;
    // Each band's own tools come before the tools of its groups, so tool() and findTool return the
    // first match in this order.
    for (BarBand *b : m_bands) {
        all += b->tools();
        for (BarBand *g : b->groups())
            all += g->tools();
    }
    return all;
}

BarTool *BarControl::findTool(const QString &name) const
{
    // An empty name never matches, so unnamed separators cannot be looked up.
    if (name.isEmpty())
        return nullptr;
    for (BarTool *t : allTools())
        if (t->name() == name)
            return t;
    return nullptr;
}

BarTool *BarControl::tool(const QString &name) const
{
    if (BarTool *t = findTool(name))
        return t;
    throw AppError(AppError::kInvalidProcedureCall, QStringLiteral("The bar has no tool named \"%1\".").arg(name));
}

void BarControl::registerTool(BarTool *tool, bool linked)
{
    // The mark keeps later tools from joining this one. With "Save" added unlinked and then "Save"
    // added twice linked, the second keeps its own state and the third joins the second.
    if (!linked || tool->name().isEmpty()) {
        tool->m_unlinked = true;
        return;
    }
    // Joins the flags of the first earlier tool of that name, unless that one stands alone.
    for (BarTool *other : allTools()) {
        if (other != tool && other->name() == tool->name() && !other->m_unlinked) {
            // The new tool gives up its own state; applyState then copies the shared flags onto
            // every linked action, the new one included.
            tool->m_state = other->m_state;
            tool->m_state->tools.append(tool);
            tool->applyState();
            return;
        }
    }
}

void BarControl::onTriggered(BarTool *tool)
{
    // A checkable action flips its own mark on a click; the mark belongs to the handler.
    tool->applyState();
    emit toolClick(tool);
}

void BarControl::click(BarTool *tool)
{
    // Null, disabled and separator tools are ignored; a hidden tool can still be clicked.
    if (tool && tool->enabled() && !tool->isSeparator())
        onTriggered(tool);
}

void BarControl::popupMenu(const QString &bandName, const QPoint &globalPos)
{
    // band throws for an unknown name; a band without a QMenu opens nothing.
    BarBand *b = band(bandName);
    if (QMenu *menu = b->menu())
        menu->popup(globalPos);
}

void BarControl::recalcLayout()
{
    // Only top-level bands are visited; group pages are updated through their navigator's refresh.
    for (BarBand *b : m_bands) {
        if (b->m_panel)
            b->m_panel->refresh();
        if (b->m_widget)
            b->m_widget->updateGeometry();
    }
}
