/*
 * Builds the frame that every list view shares and sends the host's document commands to its
 * panes. The constructor puts a title strip into a vertical body. AddPane, AddConditionalPane,
 * AddAlphabetList and AddOptionsPanel stack panes, tabs and an options strip below it and connect
 * each pane's signals to guarded handlers. Display stores the host and runs InitializeView, which
 * restores saved options and grid layouts while m_bLoading is set. It then shows the empty view,
 * reports each tool's state and loads the panes. Each command checks Allowed against the active
 * pane's rule at the moment it runs, and Unload saves layouts and options once, whether the window
 * is closed or deleted.
 */
#include "views/ListViewBase.h"

#include "common/modCommon.h"
#include "platform/controls/ElasticPanel.h"
#include "platform/controls/IndexTab.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/WaitCursor.h"
#include "views/AlphabetTabs.h"
#include "views/OptionsPanel.h"
#include "views/ViewOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The title strip uses the default font six points larger and bold, with bright text on the
// palette's dark role; the Add methods lay out everything else below it.
ListViewBase::ListViewBase(const QString &formName, const QString &title, QWidget *parent)
    : QWidget(parent), m_formName(formName)
{
    setObjectName(formName);
    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont font = lblTitle->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    lblTitle->setFont(font);
    lblTitle->setAutoFillBackground(true);
    lblTitle->setBackgroundRole(QPalette::Dark);
    lblTitle->setForegroundRole(QPalette::BrightText);
    lblTitle->setMinimumHeight(32);
    // The body has no margins and no spacing, so the title, tabs, options strip and grids sit edge
    // to edge.
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addWidget(lblTitle);
}

ListViewBase::~ListViewBase()
{
    // The focus moves while the widgets go: nothing of this window may answer then.
    disconnect(m_focusWatch);
}

void ListViewBase::WatchFocus(std::function<void(QWidget *now)> gotFocus)
{
    // The handle is kept because ~QWidget deletes the child widgets after ~ListViewBase has
    // already run; the focus moves during that deletion, and only the explicit disconnect stops
    // this lambda from running on a half-destroyed view.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this, gotFocus = std::move(gotFocus)](QWidget *, QWidget *now) {
                               vb::guarded(m_formName + QStringLiteral(".GotFocus"), [&] { gotFocus(now); });
                           });
}

// False when either pointer is null; true for the area itself or any widget nested inside it at
// any depth.
bool ListViewBase::Within(const QWidget *area, const QWidget *w)
{
    return area && w && (w == area || area->isAncestorOf(w));
}

ListPane *ListViewBase::AddPane(ListPaneConfig config, QWidget *gridParent)
{
    // Without gridParent the grid becomes a child of the view; m_panes keeps the order of
    // addition, so Pane(0) is the first pane added and is what ActivePane falls back to until
    // another pane takes the focus.
    auto *pane = new ListPane(std::move(config), gridParent ? gridParent : this);
    m_panes.push_back(pane);
    connect(pane, &ListPane::SelectionChanged, this, [this, pane] {
        // Selection changes in an inactive pane, or any change before Display has set m_host,
        // report nothing, because the states are sent to the host.
        if (pane == ActivePane() && m_host)
            vb::guarded(m_formName + QStringLiteral(".SelectionChanged"), [this] { UpdateSelectionStates(); });
    });
    connect(pane, &ListPane::Focused, this, [this, pane] {
        vb::guarded(m_formName + QStringLiteral(".GotFocus"), [this, pane] { PaneFocused(pane); });
    });
    connect(pane, &ListPane::PopupRequested, this, [this] {
        // A view can clear m_contextMenu to turn off the right-click menu; without a host there is
        // no menu to show.
        if (m_host && m_contextMenu)
            vb::guarded(m_formName + QStringLiteral(".MouseUp"), [this] { m_host->DisplayPopupMenu(); });
    });
    connect(pane, &ListPane::OpenRequested, this, [this, pane] {
        Attempt(QStringLiteral("DblClick"), [this, pane] {
            // Taking the node also resets the stored pointer position; a double click on a group
            // row or on empty space opens nothing, and a failure is reported as "<form>.DblClick".
            const DataGridNode node = pane->TakeNodeAtLastPointer();
            if (node.valid && !node.isGroup)
                DoubleClicked(pane);
        });
    });
    return pane;
}

ListPane *ListViewBase::AddConditionalPane(ListPaneConfig config)
{
    ListPane *pane = AddPane(std::move(config));
    // The pane reads m_condition each time it queries, and LoadConditional stores that value just
    // before loading; until then it is an empty ListCondition.
    pane->BuildWhere = [this] { return m_condition; };
    return pane;
}

void ListViewBase::LoadConditional(const std::function<ListCondition()> &buildWhere,
                                   const std::function<void()> &beforeQuery)
{
    // Works on Pane(0), so the conditional pane is expected to be the first one added.
    ListPane *pane = Pane();
    try {
        ListCondition condition = buildWhere();
        // The grid is emptied before the condition is checked, so an empty condition leaves no
        // stale rows; m_condition is replaced only when a query will run, and it changes after
        // beforeQuery.
        pane->EmptyGrid();
        if (condition.where.isEmpty())
            return;
        if (beforeQuery)
            beforeQuery();
        m_condition = std::move(condition);
        pane->LoadResultsGrid();
    } catch (...) {
        // The grid is emptied again because beforeQuery or the load may have thrown after rows
        // were already filled.
        pane->EmptyGrid();
        modCommon::HandleError(m_formName + QStringLiteral(".LoadResultsGrid"));
    }
}

IndexTab *ListViewBase::AddAlphabetList(ListPaneConfig config, const QString &field, const QString &section)
{
    IndexTab *tabs = views::MakeAlphabetTabs(this);
    m_body->addWidget(tabs);
    ListPane *pane = AddPane(std::move(config));
    // The tabs are added before the grid, and the grid gets stretch 1 so it takes the remaining
    // height; BuildWhere asks the tabs for the current tab each time the pane queries.
    m_body->addWidget(pane->grid(), 1);
    pane->BuildWhere = [tabs, field] { return views::AlphabetWhere(field, tabs->CurrTab()); };
    // ReloadHandler skips the reload while m_bLoading is set, so restoring the tab in
    // InitializeView does not start a query from this slot.
    connect(tabs, &IndexTab::Click, this, ReloadHandler(QStringLiteral("vstabFilter_Click")));
    m_alphabetTabs = tabs;
    m_alphabetSection = section;
    return tabs;
}

void ListViewBase::LoadViewOptions()
{
    if (m_alphabetTabs)
        m_alphabetTabs->SetCurrTab(
            views::StoredNumber(m_alphabetSection, QStringLiteral("CurrentTab"), views::kAllTab, 0, views::kAllTab));
}

void ListViewBase::SaveViewOptions()
{
    if (m_alphabetTabs)
        modCommon::SetRegistryEntry(m_alphabetSection, QStringLiteral("CurrentTab"), m_alphabetTabs->CurrTab());
}

ListViewBase::OptionsParts ListViewBase::AddOptionsPanel(const QString &toggleHandler,
                                                         const std::function<QWidget *(QWidget *panel)> &makeFrame)
{
    auto *panel = new ElasticPanel(this);
    panel->setObjectName(QStringLiteral("elaOptions"));
    auto *expand = new ArrowCheck(panel);
    expand->setObjectName(QStringLiteral("chkOptions"));
    // makeFrame receives the panel, so the frame is built as its child before the row layout
    // places it between the button and the hint.
    QWidget *frame = makeFrame(panel);
    auto *hint = new QLabel(QStringLiteral("Click the button at the left for more options"), panel);
    hint->setObjectName(QStringLiteral("lblOptions"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 0);
    row->addWidget(expand, 0, Qt::AlignTop);
    row->addWidget(frame, 0, Qt::AlignTop);
    row->addWidget(hint, 0, Qt::AlignTop | Qt::AlignLeft);
    // The stretch keeps the button, frame and hint packed to the left; the layout's top margin of
    // 4 is added into the height by the arrange step.
    row->addStretch(1);
    m_body->addWidget(panel);
    m_options = {panel, expand, hint};
    m_optionsFrame = frame;
    connect(expand, &ArrowCheck::Change, this,
            vb::guard(m_formName + QLatin1Char('.') + toggleHandler, [this] { ArrangeOptionsPanel(); }));
    return m_options;
}

void ListViewBase::ArrangeOptionsPanel()
{
    // Does nothing until AddOptionsPanel has run, so views without a strip can still call it from
    // InitializeView.
    if (m_options.panel)
        views::ArrangeOptionsPanel(m_options.panel, m_options.expand, m_optionsFrame, m_options.hint);
}

// ---------------------------------------------------------------- Display

void ListViewBase::Display(ViewHost *host)
{
    // m_host is set first because ReportToolStates uses it without a check, and the pane handlers
    // test it.
    m_host = host;
    InitializeView();
    // The wait cursor lasts until Display returns, covering the show, the forced paint and the
    // load.
    ui::WaitCursor wait;
    show();
    ReportToolStates();
    // The empty view is painted before the rows are read; no events run meanwhile.
    repaint();
    LoadResultsGrid();
}

void ListViewBase::InitializeView()
{
    // m_bLoading stays true for the whole call and is cleared even when a step throws, before the
    // exception is rethrown, so reload slots fired while options are restored do not query.
    m_bLoading = true;
    try {
        LoadViewOptions();
        for (ListPane *pane : m_panes)
            pane->LoadGridLayout();
        ArrangeOptionsPanel();
    } catch (...) {
        m_bLoading = false;
        throw;
    }
    m_bLoading = false;
}

void ListViewBase::LoadResultsGrid()
{
    for (ListPane *pane : m_panes) {
        // Each pane has its own try block: a failure empties only that pane, is reported, and the
        // remaining panes still load.
        try {
            ui::WaitCursor wait;
            pane->LoadResultsGrid();
        } catch (...) {
            pane->EmptyGrid();
            modCommon::HandleError(m_formName + QStringLiteral(".LoadResultsGrid"));
        }
    }
}

// ---------------------------------------------------------------- tool states

const ToolRule *ListViewBase::ruleOf(const QString &tool, const ListPane *pane) const
{
    const ListPane *p = pane ? pane : ActivePane();
    // The first rule whose tool name matches is returned; null when the pane has no rule for the
    // tool.
    for (const ToolRule &rule : p->config().tools)
        if (rule.tool == tool)
            return &rule;
    return nullptr;
}

int ListViewBase::Permission(const ListPane *pane) const
{
    const ListPane *p = pane ? pane : ActivePane();
    // A pane with no area counts as level 1, full permission.
    if (p->config().area.isEmpty())
        return 1;
    return modCommon::GetUserPermission(p->config().area);
}

bool ListViewBase::Allowed(const QString &tool, const ListPane *pane) const
{
    const ListPane *p = pane ? pane : ActivePane();
    const ToolRule *rule = ruleOf(tool, p);
    // The order of checks matters: a missing or Off rule fails first, then the selection check,
    // and the permission is looked up only after both pass. Example: Level1 with needsSelection
    // and one row selected gives false at level 2 and true at level 1; NotNone accepts levels 1
    // and 2.
    if (!rule || rule->need == ToolRule::Off)
        return false;
    if (rule->needsSelection && !p->HasSelection())
        return false;
    // A rule with its own area is checked against that area's level instead of the pane's.
    const auto level = [&] { return rule->area.isEmpty() ? Permission(p) : modCommon::GetUserPermission(rule->area); };
    switch (rule->need) {
    case ToolRule::On:
        return true;
    case ToolRule::Level1:
        return level() == 1;
    case ToolRule::NotNone:
        return level() != 3;
    default:
        return false;
    }
}

void ListViewBase::PaneFocused(ListPane *pane)
{
    // Focus coming back to the active pane reports nothing; switching panes reports every tool for
    // the new pane, once a host is set.
    if (pane == ActivePane())
        return;
    m_active = pane;
    if (m_host)
        ReportToolStates();
}

bool ListViewBase::ToolVisible(const QString &tool) const
{
    const ToolRule *rule = ruleOf(tool, nullptr);
    // A tool with no rule in the active pane is reported hidden.
    return rule && rule->visible;
}

void ListViewBase::ReportToolStates()
{
    // Sends every tool of ListTools() to the host in that order; m_host must already be set.
    for (const QString &tool : ListTools())
        m_host->SetMenuItemStates(tool, ToolEnabled(tool), ToolVisible(tool));
}

void ListViewBase::UpdateSelectionStates()
{
    for (const QString &tool : ListTools()) {
        const ToolRule *rule = ruleOf(tool, nullptr);
        // Only tools whose rule needs a selection are reported again, since only their state
        // depends on the selection.
        if (rule && rule->needsSelection)
            m_host->SetMenuItemStates(tool, ToolEnabled(tool), ToolVisible(tool));
    }
}

// ---------------------------------------------------------------- commands

bool ListViewBase::Attempt(const QString &procedure, const std::function<void()> &f)
{
    // Catches exceptions of every type, so nothing from f leaves this method.
    try {
        f();
        return true;
    } catch (...) {
        modCommon::HandleError(m_formName + QLatin1Char('.') + procedure);
        return false;
    }
}

void ListViewBase::DoubleClicked(ListPane *pane)
{
    // The check uses the clicked pane, which may not be the active pane.
    if (Allowed(QStringLiteral("Edit"), pane))
        OpenSelected(pane);
}

bool ListViewBase::EditItem()
{
    if (Allowed(QStringLiteral("Edit")))
        OpenSelected(ActivePane());
    return false;
}

bool ListViewBase::DeleteItem()
{
    // An exception from DeleteSelected passes to the caller; the rows already deleted stay out of
    // the grid.
    if (Allowed(QStringLiteral("Delete")))
        ActivePane()->DeleteSelected();
    return false;
}

void ListViewBase::Customize()
{
    if (Allowed(QStringLiteral("Customize")))
        ActivePane()->Customize();
}

void ListViewBase::EnableGrouping(bool on)
{
    // Turning a feature off applies to every pane without a check; turning it on applies only to
    // panes whose rule allows it. The filtering and preview switches below work the same way.
    for (ListPane *pane : m_panes)
        if (!on || Allowed(QStringLiteral("Grouping"), pane))
            pane->EnableGrouping(on);
}

void ListViewBase::EnableFiltering(bool on)
{
    for (ListPane *pane : m_panes)
        if (!on || Allowed(QStringLiteral("Filtering"), pane))
            pane->EnableFiltering(on);
}

QVariant ListViewBase::EnableAutoPreview(bool on)
{
    for (ListPane *pane : m_panes)
        if (!on || Allowed(QStringLiteral("AutoPreview"), pane))
            pane->EnableAutoPreview(on);
    return {};
}

void ListViewBase::RefreshView()
{
    LoadResultsGrid();
}

// ---------------------------------------------------------------- unload

void ListViewBase::Unload()
{
    // m_unloaded makes the save run once, because closeEvent and a later DeferredDelete both call
    // this method.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Each pane's layout is saved and the result ignored; only the option save runs under Attempt,
    // so its failure is reported as "<form>.Form_Unload".
    for (ListPane *pane : m_panes)
        pane->SaveGridLayout();
    Attempt(QStringLiteral("Form_Unload"), [this] { SaveViewOptions(); });
}

bool ListViewBase::event(QEvent *event)
{
    // A DeferredDelete event comes from deleteLater, so a view that is deleted without being
    // closed still saves.
    if (event->type() == QEvent::DeferredDelete)
        Unload();
    return QWidget::event(event);
}

void ListViewBase::closeEvent(QCloseEvent *event)
{
    Unload();
    QWidget::closeEvent(event);
}
