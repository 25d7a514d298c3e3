/*
 * Lists events not yet paid in full, limited by four day-range boxes. BuildWhere joins the parts
 * of the ticked boxes with OR and adds the status and payment test. LoadResultsGrid first
 * refreshes the receivables and then loads the conditional pane with that condition. Ticking or
 * clearing a box reloads the list. The box states and the panel state are read from and written to
 * "Options\\Receivables". OpenSelected opens the payments editor and saves what it returns.
 */
#include "views/frmReceivables.h"

#include "common/modCommon.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsReceivables.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "views/ViewKit.h"
#include "views/ViewOptions.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString kSection = QStringLiteral("Options\\Receivables");
// Index i is the stored key of box i, so this order must stay the same as the boxes and their
// captions.
const char *const kBoxKeys[4] = {"Days0To30", "Days31To60", "Days61To90", "DaysOver90"};

ListPaneConfig receivablesList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Receivables");
    c.source = QStringLiteral("Events");
    c.keyField = QStringLiteral("EventNum");
    c.layoutFile = QStringLiteral("Receivables.glo");
    c.columns = {ListColumn("EventNum", "Event #", 80, 0),
                 ListColumn("EventName", "Event Name", 300, 0),
                 ListColumn("EventDate", "Event Date", 100, 1, "mm/dd/yyyy"),
                 ListColumn("DueDate", "Due Date", 100, 1, "mm/dd/yyyy"),
                 ListColumn("InvoiceNum", "Invoice #", 100, 1),
                 ListColumn("PONmbr", "P.O. #", 100, 1),
                 ListColumn("AccountId", "Account I.D.", 120, 0),
                 ListColumn("ContactFirstName", "Contact First Name", 120, 0),
                 ListColumn("ContactLastName", "Contact Last Name", 120, 0),
                 ListColumn("ContactPhone1", "Contact Phone", 160, 0, "!(@@@) @@@ - @@@@ ext. @@@@@")};
    using R = ToolRule;
    // The tool list passes through WithoutPeopleTools before it becomes the pane's tools.
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::Off, false},
                                  {QStringLiteral("Edit"), true, R::NotNone, true},
                                  {QStringLiteral("Copy"), true, R::Off, false},
                                  {QStringLiteral("Delete"), true, R::Off, false},
                                  {QStringLiteral("Print"), true, R::NotNone, true},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::On, false},
                                  {QStringLiteral("Filtering"), true, R::On, false},
                                  {QStringLiteral("AutoPreview"), true, R::Off, false},
                                  {QStringLiteral("Customize"), true, R::On, false}});
    return c;
}

}  // namespace

frmReceivables::frmReceivables(QWidget *parent)
    : ListViewBase(QStringLiteral("frmReceivables"), QStringLiteral("Receivables"), parent)
{
    const auto options = AddOptionsPanel(QStringLiteral("chkOptions_Click"), [this](QWidget *panel) {
        fraOptions = new QGroupBox(QStringLiteral("Days Past Due"), panel);
        fraOptions->setObjectName(QStringLiteral("fraOptions"));
        auto *boxes = new QHBoxLayout(fraOptions);
        // Same order as kBoxKeys: the 0-30 box is index 0 and the over-90 box is index 3.
        const char *captions[4] = {"0 - 30", "31 - 60", "61 - 90 ", "Over 90"};
        for (int i = 0; i < 4; ++i) {
            chkDaysPast[i] = new CheckEdit(QString::fromLatin1(captions[i]), fraOptions);
            chkDaysPast[i]->setObjectName(QStringLiteral("chkDaysPast_%1").arg(i));
            boxes->addWidget(chkDaysPast[i]);
            // Each box's Change reloads the list through a handler named "chkDaysPast_Click".
            connect(chkDaysPast[i], &CheckEdit::Change, this, ReloadHandler(QStringLiteral("chkDaysPast_Click")));
        }
        return fraOptions;
    });
    elaOptions = options.panel;
    chkOptions = options.expand;
    lblOptions = options.hint;
    // A conditional pane, loaded through LoadConditional in LoadResultsGrid.
    body()->addWidget(AddConditionalPane(receivablesList())->grid(), 1);
}

ListCondition frmReceivables::BuildWhere() const
{
    const QDate d = Clock::today();
    // day(n) is today minus n days. Because today is read once, every bound uses the same day,
    // even when a query is built across midnight.
    const auto day = [&](int back) { return QVariant(d.addDays(-back)); };
    ListCondition c;
    // Parts are joined with " OR ", and their values are appended in the same order, so the value
    // list follows the placeholders of the text.
    const auto add = [&c](const QString &part, const QVariantList &values) {
        c.where += (c.where.isEmpty() ? QString() : QStringLiteral(" OR ")) + part;
        c.values += values;
    };
    // The 0-30 box also takes events with no due date and events due after today.
    if (chkDaysPast[0]->Value())
        add(QStringLiteral(" DueDate Is Null  OR  DueDate BETWEEN ? AND ? OR  DueDate > ? "),
            {day(0), day(30), day(0)});
    if (chkDaysPast[1]->Value())
        add(QStringLiteral(" DueDate BETWEEN ? AND ?"), {day(31), day(60)});
    if (chkDaysPast[2]->Value())
        add(QStringLiteral(" DueDate BETWEEN ? AND ?"), {day(61), day(90)});
    // Over 90: a due date 91 days back is earlier than today minus 90 days, so it matches.
    if (chkDaysPast[3]->Value())
        add(QStringLiteral(" DueDate < ?"), {day(90)});
    // The parentheses make Status and PaidInFull apply to every ticked part; without them, AND
    // would bind only to the last part. With boxes 0-30 and over 90 ticked, the condition has four
    // placeholders and four values. With no box ticked, the where text stays empty.
    if (!c.where.isEmpty())
        c.where = QLatin1Char('(') + c.where + QStringLiteral(") AND  Status = 4 AND  PaidInFull = 0 ");
    return c;
}

void frmReceivables::LoadResultsGrid()
{
    // The refresh runs on a temporary clsReceivables, before the condition is used to load the
    // pane.
    LoadConditional([this] { return BuildWhere(); }, [] { clsReceivables().Refresh(); });
}

void frmReceivables::LoadViewOptions()
{
    chkOptions->SetValue(views::StoredNumber(kSection, QStringLiteral("Expanded"), 0, 0, 1));
    // A box with no stored value takes the default 1 given to StoredNumber, unlike "Expanded",
    // whose default is 0.
    for (int i = 0; i < 4; ++i)
        chkDaysPast[i]->SetValue(views::StoredNumber(kSection, QString::fromLatin1(kBoxKeys[i]), 1, 0, 1));
}

void frmReceivables::SaveViewOptions()
{
    modCommon::SetRegistryEntry(kSection, QStringLiteral("Expanded"), chkOptions->Value());
    for (int i = 0; i < 4; ++i)
        modCommon::SetRegistryEntry(kSection, QString::fromLatin1(kBoxKeys[i]), chkDaysPast[i]->Value());
}

void frmReceivables::OpenSelected(ListPane *pane)
{
    // Returns without opening when Permission gives 3 for the pane or when no row is selected.
    if (Permission(pane) == 3 || !pane->HasSelection())
        return;
    auto event = views::LoadRecord<clsEvent>(pane->FirstSelectedKey());
    // The dialog said saved: a failure to store is shown, and the row stays. When another user
    // changed the event meanwhile, the dialog comes back with the user's payments or, when the
    // user chooses to reload, with the stored event.
    while (views::RunEditor(QStringLiteral("frmPayments"), this, event) == 1) {
        switch (views::SaveEdited(*event, QStringLiteral("frmReceivables.OpenSelected"))) {
        case views::SaveOutcome::Saved:
            LoadResultsGrid();
            return;
        case views::SaveOutcome::Refused:
            return;
        case views::SaveOutcome::Reload:
            event = views::LoadRecord<clsEvent>(event->EventNum());
            break;
        case views::SaveOutcome::KeepEditing:
            break;
        }
    }
}

bool frmReceivables::PrintItem()
{
    // Prints all selected rows, and the result is false either way.
    if (Allowed(QStringLiteral("Print")))
        views::RunPrintDialog(this, Pane()->GetSelectedKeys());
    return false;
}
