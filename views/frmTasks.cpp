/*
 * Builds the task list view: a collapsible options panel of type, priority, date-range and
 * completed filters above a conditional list pane. Each filter widget is connected to the handler
 * ReloadHandler returns, and LoadResultsGrid hands BuildWhere to LoadConditional, which turns the
 * ticked filters into one parameterised condition. LoadViewOptions and SaveViewOptions read and
 * write the filter states under one settings section. The constructor passes makeOptions to
 * AddOptionsPanel as a builder that must return the frame box it created.
 */
#include "views/frmTasks.h"

#include "common/modCommon.h"
#include "ftora700/clsTask.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "views/TaskList.h"
#include "views/ViewKit.h"
#include "views/ViewOptions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Options\\Tasks");
// Value names under kSection, indexed like chkTypes and chkPriorities; reordering a list without
// its boxes would load each stored setting into the wrong box.
const char *const kTypeKeys[3] = {"PhoneCalls", "Meetings", "ToDo"};
const char *const kPriorityKeys[4] = {"Urgent", "High", "Medium", "Low"};

ListPaneConfig tasksList()
{
    // Starts from the shared task list config on the tasks.glo layout and only replaces the tool
    // set; Print is the one tool given R::Off.
    ListPaneConfig c = views::TaskListConfig(QStringLiteral("tasks.glo"));
    using R = ToolRule;
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::On, false},
                                  {QStringLiteral("Edit"), true, R::On, true},
                                  {QStringLiteral("Copy"), true, R::On, true},
                                  {QStringLiteral("Delete"), true, R::On, true},
                                  {QStringLiteral("Print"), true, R::Off, false},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::On, false},
                                  {QStringLiteral("Filtering"), true, R::On, false},
                                  {QStringLiteral("AutoPreview"), true, R::On, false},
                                  {QStringLiteral("Customize"), true, R::On, false}});
    return c;
}

// " A  OR  B " from the ticked boxes' fragments.
QString orList(CheckBox *const *boxes, const QStringList &fragments)
{
    // Joins the fragments of ticked boxes in index order. For example, with boxes 0 and 2 of three
    // ticked, fragments A, B and C give "A OR C". With none ticked the result is empty, and
    // BuildWhere treats that as no result at all.
    QString text;
    // The loop runs over the fragments, so boxes must hold at least as many entries as fragments.
    for (int i = 0; i < fragments.size(); ++i) {
        if (!boxes[i]->Value())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" OR ");
        text += fragments.at(i);
    }
    return text;
}

}  // namespace

frmTasks::frmTasks(QWidget *parent) : ListViewBase(QStringLiteral("frmTasks"), QStringLiteral("     Tasks"), parent)
{
    const auto options = AddOptionsPanel(QStringLiteral("chkOptions_Change"), [this](QWidget *panel) {
        makeOptions(panel);
        return fraOptionsBox;
    });
    elaOptions = options.panel;
    chkOptions = options.expand;
    lblOptions = options.hint;
    // The list pane gets stretch 1, so it takes the height the options panel leaves.
    body()->addWidget(AddConditionalPane(tasksList())->grid(), 1);
}

void frmTasks::makeOptions(QWidget *panel)
{
    fraOptionsBox = new QWidget(panel);
    fraOptionsBox->setObjectName(QStringLiteral("fraOptionsBox"));
    auto *frames = new QHBoxLayout(fraOptionsBox);
    frames->setContentsMargins(0, 0, 0, 0);
    const char *captions[3] = {"Task Types", "Task Priorities", "Date Range"};
    QVBoxLayout *inside[3];
    for (int i = 0; i < 3; ++i) {
        fraOptions[i] = new QGroupBox(QString::fromLatin1(captions[i]), fraOptionsBox);
        fraOptions[i]->setObjectName(QStringLiteral("fraOptions_%1").arg(i));
        inside[i] = new QVBoxLayout(fraOptions[i]);
        // Aligning to the top keeps frames of different heights level at their tops, and the
        // stretch added next holds all three at the left.
        frames->addWidget(fraOptions[i], 0, Qt::AlignTop);
    }
    frames->addStretch(1);
    // Every filter widget connects to the handler returned for its name, so each click or date
    // change reloads the list.
    const auto reload = [this](const char *handler) { return ReloadHandler(QLatin1String(handler)); };
    const char *types[3] = {"Phone Calls", "Meetings", "To-Do"};
    for (int i = 0; i < 3; ++i) {
        chkTypes[i] = new CheckBox(QString::fromLatin1(types[i]), fraOptions[0]);
        chkTypes[i]->setObjectName(QStringLiteral("chkTypes_%1").arg(i));
        inside[0]->addWidget(chkTypes[i]);
        connect(chkTypes[i], &CheckBox::Click, this, reload("chkTypes_Click"));
    }
    const char *priorities[4] = {"Urgent", "High", "Medium", "Low"};
    for (int i = 0; i < 4; ++i) {
        chkPriorities[i] = new CheckBox(QString::fromLatin1(priorities[i]), fraOptions[1]);
        chkPriorities[i]->setObjectName(QStringLiteral("chkPriorities_%1").arg(i));
        inside[1]->addWidget(chkPriorities[i]);
        connect(chkPriorities[i], &CheckBox::Click, this, reload("chkPriorities_Click"));
    }
    cboDates = new QComboBox(fraOptions[2]);
    cboDates->setObjectName(QStringLiteral("cboDates"));
    chkCompleted = new CheckBox(QStringLiteral("Show Completed"), fraOptions[2]);
    chkCompleted->setObjectName(QStringLiteral("chkCompleted"));
    inside[2]->addWidget(cboDates);
    inside[2]->addWidget(chkCompleted);
    inside[2]->addStretch(1);
    connect(cboDates, &QComboBox::currentIndexChanged, this, reload("cboDates_Click"));
    connect(chkCompleted, &CheckBox::Click, this, reload("chkCompleted_Click"));
}

void frmTasks::InitializeView()
{
    // The flag is set before the combo is refilled. If refilling throws, it is cleared and the
    // error is passed on; otherwise it is still set when the base InitializeView runs.
    m_bLoading = true;
    try {
        cboDates->clear();
        // The entry order is the index that kDateParts and the stored DateSelection rely on: 0 is
        // no date test, 1 is equal to today, 2 is today onward, and 3 is up to today.
        cboDates->addItems({QStringLiteral("All Dates"), QStringLiteral("Today"), QStringLiteral("Today and Future"),
                            QStringLiteral("Past Dates")});
        cboDates->setCurrentIndex(0);
    } catch (...) {
        m_bLoading = false;
        throw;
    }
    ListViewBase::InitializeView();
}

ListCondition frmTasks::BuildWhere() const
{
    // A missing type or priority returns an empty condition before anything else is built, so the
    // date and status parts never stand alone.
    const QString types = orList(chkTypes,
                                 {QStringLiteral("Type = 'PhoneCall' "), QStringLiteral(" Type = 'Meeting' "),
                                  QStringLiteral(" Type = 'ToDo' ")});
    if (types.isEmpty())
        return {};
    const QString priorities = orList(chkPriorities,
                                      {QStringLiteral(" Priority = 'Urgent' "), QStringLiteral(" Priority = 'High' "),
                                       QStringLiteral(" Priority = 'Medium' "), QStringLiteral(" Priority = 'Low' ")});
    if (priorities.isEmpty())
        return {};
    QString where =
        QLatin1Char('(') + types + QLatin1Char(')') + QStringLiteral(" AND (") + priorities + QLatin1Char(')');
    QVariantList values;
    static const char *const kDateParts[] = {nullptr, " TaskDate = ?", " TaskDate >= ?", " TaskDate <= ?"};
    const int dates = cboDates->currentIndex();
    // Index 0 (all dates) and -1 (an empty combo) add no date test. Each other index adds exactly
    // one placeholder, filled with today's date.
    if (dates > 0 && dates < 4) {
        where += QStringLiteral(" AND ") + QLatin1String(kDateParts[dates]);
        values << Clock::today();
    }
    // A task without a status is not completed either.
    if (!chkCompleted->Value())
        where += QStringLiteral(" AND ") + QStringLiteral(" (Status <> 'Completed' OR Status Is Null) ");
    return {where, values};
}

void frmTasks::LoadResultsGrid()
{
    LoadConditional([this] { return BuildWhere(); });
}

void frmTasks::LoadViewOptions()
{
    chkOptions->SetValue(views::StoredNumber(kSection, QStringLiteral("Expanded"), 0, 0, 1));
    for (int i = 0; i < 3; ++i)
        chkTypes[i]->SetValue(views::StoredNumber(kSection, QString::fromLatin1(kTypeKeys[i]), 1, 0, 1));
    for (int i = 0; i < 4; ++i)
        chkPriorities[i]->SetValue(views::StoredNumber(kSection, QString::fromLatin1(kPriorityKeys[i]), 1, 0, 1));
    // The last two arguments bound each stored value: 0 to 1 for the boxes, 0 to 3 for the combo's
    // four entries. Types, priorities and Show Completed start ticked when nothing is stored.
    cboDates->setCurrentIndex(views::StoredNumber(kSection, QStringLiteral("DateSelection"), 0, 0, 3));
    chkCompleted->SetValue(views::StoredNumber(kSection, QStringLiteral("ShowCompleted"), 1, 0, 1));
}

void frmTasks::SaveViewOptions()
{
    modCommon::SetRegistryEntry(kSection, QStringLiteral("Expanded"), chkOptions->Value());
    for (int i = 0; i < 3; ++i)
        modCommon::SetRegistryEntry(kSection, QString::fromLatin1(kTypeKeys[i]), chkTypes[i]->Value());
    for (int i = 0; i < 4; ++i)
        modCommon::SetRegistryEntry(kSection, QString::fromLatin1(kPriorityKeys[i]), chkPriorities[i]->Value());
    // An empty combo reports -1, which is saved as 0 (all dates).
    modCommon::SetRegistryEntry(kSection, QStringLiteral("DateSelection"), std::max(0, cboDates->currentIndex()));
    modCommon::SetRegistryEntry(kSection, QStringLiteral("ShowCompleted"), chkCompleted->Value());
}

bool frmTasks::NewItem()
{
    try {
        // The list reloads only when the editor reports a save. Any error goes to HandleError, and
        // the method returns false either way.
        if (views::EditTask(this, std::make_shared<clsTask>()))
            LoadResultsGrid();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmTasks.NewItem"));
    }
    return false;
}

void frmTasks::OpenSelected(ListPane *pane)
{
    if (!pane->HasSelection())
        return;
    // Only the first selected row is opened, and the list reloads only when the editor reports a
    // save.
    if (views::EditTask(this, views::LoadRecord<clsTask>(pane->FirstSelectedKey())))
        LoadResultsGrid();
}

bool frmTasks::CopyItem()
{
    if (!Allowed(QStringLiteral("Copy")))
        return false;
    // Copies only the first selected task, then reloads to show the copy.
    views::CopyTask(Pane()->FirstSelectedKey());
    LoadResultsGrid();
    return true;
}

bool frmTasks::DeleteItem()
{
    // Returns false whether or not the delete ran; this method reloads nothing itself.
    if (Allowed(QStringLiteral("Delete")))
        views::DeleteTasks(Pane());
    return false;
}
