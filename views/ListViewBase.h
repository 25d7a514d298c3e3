#pragma once

#include "common/clsIChildForm.h"
#include "platform/runtime/Guard.h"
#include "views/ListPane.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class ArrowCheck;
class ElasticPanel;
class IndexTab;
class QLabel;
class QVBoxLayout;

// The frame of every list view: a title strip, room for an options panel, one or more
// list panes; the child-view protocol (Display, the document commands) with the command
// states each pane's tool rules give, checked again when a command runs. Views with two
// panes send each command to the pane that had the focus last.
class ListViewBase : public QWidget, public clsIChildForm {
    Q_OBJECT
public:
    // formName: the window's name in failure reports ("frmEmployees"); title: the title strip's text.
    ListViewBase(const QString &formName, const QString &title, QWidget *parent);
    ~ListViewBase() override;

    // ---- clsIChildForm
    void Display(ViewHost *objHost) override;
    bool EditItem() override;
    bool DeleteItem() override;
    void Customize() override;
    void EnableGrouping(bool on) override;
    void EnableFiltering(bool on) override;
    QVariant EnableAutoPreview(bool on) override;
    void RefreshView() override;

    ViewHost *Host() const { return m_host; }

    // Reloads every pane; a failure is reported under "<form>.LoadResultsGrid" and leaves
    // that pane empty.
    virtual void LoadResultsGrid();
    ListPane *Pane(int index = 0) const { return m_panes.at(size_t(index)); }
    int PaneCount() const { return int(m_panes.size()); }
    ListPane *ActivePane() const { return m_active ? m_active : m_panes.front(); }

    // Saves layouts and options once; run when the window is unloaded.
    void Unload();

    // The level of the view's area now: 1 full, 2 read only, 3 none.
    int Permission(const ListPane *pane = nullptr) const;
    // Whether the active pane's rule for a tool allows it now (level and selection asked afresh).
    bool Allowed(const QString &tool, const ListPane *pane = nullptr) const;

protected:
    // A pane whose grid the view places into its layout (body() for one-grid views).
    ListPane *AddPane(ListPaneConfig config, QWidget *gridParent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    QString formName() const { return m_formName; }

    // The one list of a view whose condition comes from its filters when it loads (LoadConditional).
    ListPane *AddConditionalPane(ListPaneConfig config);
    // Reloads that list with the condition buildWhere gives now; no condition (nothing ticked)
    // empties it and runs no query. beforeQuery runs only when there is a query. A failure is
    // reported under "<form>.LoadResultsGrid" and leaves the list empty.
    void LoadConditional(const std::function<ListCondition()> &buildWhere,
                         const std::function<void()> &beforeQuery = {});

    // The alphabet tabs vstabFilter over the one list: it shows the rows whose field begins
    // with the chosen tab's letters, and a click on a tab reloads it. The tab is kept as
    // "CurrentTab" in the settings section (All when none or a bad one is stored).
    IndexTab *AddAlphabetList(ListPaneConfig config, const QString &field, const QString &section);

    // The options strip above the lists: the panel elaOptions with its expand button
    // chkOptions, the frame makeFrame builds inside the panel, and the hint lblOptions, left
    // to right. The button folds and unfolds the strip; a failure then is reported under
    // "<form>.<toggleHandler>".
    struct OptionsParts {
        ElasticPanel *panel;
        ArrowCheck *expand;
        QLabel *hint;
    };
    OptionsParts AddOptionsPanel(const QString &toggleHandler,
                                 const std::function<QWidget *(QWidget *panel)> &makeFrame);

    // A slot that reloads the lists unless the window is filling its controls; a failure is
    // reported under "<form>.<handler>".
    auto ReloadHandler(const QString &handler)
    {
        return vb::guard(m_formName + QLatin1Char('.') + handler, [this] {
            if (!m_bLoading)
                LoadResultsGrid();
        });
    }

    // InitializeView: loading flag, LoadViewOptions, each pane's LoadGridLayout, ArrangeOptionsPanel.
    virtual void InitializeView();
    // The defaults read and keep the alphabet tab, when the view has one.
    virtual void LoadViewOptions();
    virtual void SaveViewOptions();
    // Shows or folds the options strip by its expand button (nothing without a strip).
    virtual void ArrangeOptionsPanel();
    // Opens the first selected row of a pane (EditItem, double click); the view checks its right.
    virtual void OpenSelected(ListPane *pane) { (void)pane; }
    // A double click on a record row (never a group row or empty space); the default opens
    // the selected row when "Edit" is allowed.
    virtual void DoubleClicked(ListPane *pane);
    // False: a right click opens no context menu.
    bool m_contextMenu = true;
    // Reports the selection-driven states of the active pane.
    void UpdateSelectionStates();
    void ReportToolStates();
    // The state a tool is reported with; the default asks the active pane's rule.
    virtual bool ToolEnabled(const QString &tool) const { return Allowed(tool); }
    virtual bool ToolVisible(const QString &tool) const;
    // A pane's grid took the focus: it becomes the active pane and the states follow it.
    virtual void PaneFocused(ListPane *pane);
    void SetActivePane(ListPane *pane) { m_active = pane; }
    // Hands gotFocus every widget of the application that takes the focus, under a guard
    // named "<form>.GotFocus", until the view goes.
    void WatchFocus(std::function<void(QWidget *now)> gotFocus);
    // Whether w is the area or inside it.
    static bool Within(const QWidget *area, const QWidget *w);
    // Runs f; a failure goes to HandleError under "<form>.<procedure>". False after a failure.
    bool Attempt(const QString &procedure, const std::function<void()> &f);

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    bool m_bLoading = false;

private:
    QLabel *lblTitle = nullptr;

    const ToolRule *ruleOf(const QString &tool, const ListPane *pane) const;
    QString m_formName;
    QVBoxLayout *m_body = nullptr;
    std::vector<ListPane *> m_panes;
    ListPane *m_active = nullptr;
    ViewHost *m_host = nullptr;
    OptionsParts m_options{};
    QWidget *m_optionsFrame = nullptr;
    IndexTab *m_alphabetTabs = nullptr;
    QString m_alphabetSection;
    ListCondition m_condition;  // of the conditional list, read when it queries
    bool m_unloaded = false;
    QMetaObject::Connection m_focusWatch;
};
