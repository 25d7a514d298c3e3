/*
 * Builds the events list limited to a date range. An expandable options panel holds two read-only
 * date fields and a button that opens the range dialog. The pane's BuildWhere hook binds the two
 * dates into its condition, and the Status column is shown as text. The range and the panel state
 * are read from and written to "Options\\Events". The new, copy and print commands reload or print
 * the list.
 */
#include "views/frmEvents.h"

#include "common/ProgramIcons.h"
#include "common/modCommon.h"
#include "ftora700/clsEvent.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Guard.h"
#include "views/ViewKit.h"
#include "views/ViewOptions.h"
#include "views/frmSelectDates.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kSection = QStringLiteral("Options\\Events");

ListPaneConfig eventsList()
{
    // Starts from the shared event list and inserts Due Date at index 3, making it the fourth
    // column. The shared list must have at least three columns for this insert.
    ListPaneConfig c = views::EventListConfig(QStringLiteral("events.glo"));
    c.columns.insert(c.columns.begin() + 3, ListColumn("DueDate", "Due Date", 100, 0, "mm/dd/yyyy", false));
    return c;
}

}  // namespace

frmEvents::frmEvents(QWidget *parent) : ListViewBase(QStringLiteral("frmEvents"), QStringLiteral("     Events"), parent)
{
    // The callback builds the group box, and makeOptions creates cmdSetDates in it. The connect at
    // the end of the constructor therefore has to come after this call.
    const auto options = AddOptionsPanel(QStringLiteral("chkOptions_Change"), [this](QWidget *panel) {
        makeOptions(panel);
        return fraOptions;
    });
    elaOptions = options.panel;
    chkOptions = options.expand;
    lblOptions = options.hint;
    body()->addWidget(AddPane(eventsList())->grid(), 1);
    // Set after AddPane, so Pane() is this list. The pane calls the hook whenever it needs its
    // condition.
    Pane()->BuildWhere = [this] { return BuildWhere(); };
    // A null status shows as an empty cell; any other value is read as an int and shown as the
    // text GetEventStatusText gives for it.
    Pane()->TransformField(QStringLiteral("Status"), [](const QVariant &value) -> QVariant {
        return value.isNull() ? QVariant(QString()) : QVariant(modCommon::GetEventStatusText(value.toInt()));
    });
    // The click runs inside vb::guard under the name given.
    connect(cmdSetDates, &QToolButton::clicked, this,
            vb::guard(QStringLiteral("frmEvents.cmdSetDates_Click"), [this] { cmdSetDates_Click(); }));
}

void frmEvents::makeOptions(QWidget *panel)
{
    fraOptions = new QGroupBox(QStringLiteral("Event Date Range"), panel);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    adatFromDate = new DateTimeEdit(fraOptions);
    adatFromDate->setObjectName(QStringLiteral("adatFromDate"));
    adatToDate = new DateTimeEdit(fraOptions);
    adatToDate->setObjectName(QStringLiteral("adatToDate"));
    // The range changes only through the button, so no empty or half-typed date reaches the condition.
    adatFromDate->SetReadOnly(true);
    adatToDate->SetReadOnly(true);
    cmdSetDates = new QToolButton(fraOptions);
    cmdSetDates->setObjectName(QStringLiteral("cmdSetDates"));
    cmdSetDates->setIcon(ProgramIcons::Calendar());
    cmdSetDates->setToolTip(QStringLiteral("Select Date Range"));

    auto *range = new QHBoxLayout(fraOptions);
    range->addWidget(new QLabel(QStringLiteral("From:"), fraOptions));
    range->addWidget(adatFromDate);
    range->addSpacing(12);
    range->addWidget(new QLabel(QStringLiteral("To:"), fraOptions));
    range->addWidget(adatToDate);
    range->addSpacing(12);
    range->addWidget(cmdSetDates);
}

ListCondition frmEvents::BuildWhere() const
{
    // The values are bound in placeholder order, from date then to date. BETWEEN includes both
    // ends, so events on either boundary day are listed.
    return {QStringLiteral("EventDate BETWEEN ? AND ?"), {adatFromDate->Date(), adatToDate->Date()}};
}

void frmEvents::LoadViewOptions()
{
    const QDate today = Clock::today();
    chkOptions->SetValue(views::StoredNumber(kSection, QStringLiteral("Expanded"), 0, 0, 1));
    adatFromDate->SetDate(views::StoredDate(kSection, QStringLiteral("FromDate"), today));
    // With nothing stored, the range runs from today to the same day next month. QDate::addMonths
    // takes the last day of the next month when that month has no such day.
    adatToDate->SetDate(views::StoredDate(kSection, QStringLiteral("ToDate"), today.addMonths(1)));
}

void frmEvents::SaveViewOptions()
{
    modCommon::SetRegistryEntry(kSection, QStringLiteral("Expanded"), chkOptions->Value());
    // The dates are stored as text, through DateText.
    modCommon::SetRegistryEntry(kSection, QStringLiteral("FromDate"), views::DateText(adatFromDate->Date()));
    modCommon::SetRegistryEntry(kSection, QStringLiteral("ToDate"), views::DateText(adatToDate->Date()));
}

void frmEvents::cmdSetDates_Click()
{
    // The dialog starts from the current range. Only a result of 1 copies the new dates back and
    // reloads; any other result leaves the range and the list as they were.
    frmSelectDates dialog(this);
    dialog.setFromDate(adatFromDate->Text());
    dialog.setToDate(adatToDate->Text());
    if (dialog.DoModal() != 1)
        return;
    adatFromDate->SetText(dialog.FromDate());
    adatToDate->SetText(dialog.ToDate());
    LoadResultsGrid();
}

void frmEvents::OpenSelected(ListPane *pane)
{
    views::OpenSelectedRecord<clsEvent>(this, pane, QStringLiteral("frmEvent"));
}

bool frmEvents::NewItem()
{
    if (!Allowed(QStringLiteral("New")))
        return false;
    // Any exception from the wizard or the reload goes to HandleError under "frmEvents.NewItem".
    // The list is reloaded only when the wizard returns true.
    try {
        ui::WaitCursor wait;
        if (views::RunNewEventWizard(this, std::make_shared<clsEvent>()))
            LoadResultsGrid();
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmEvents.NewItem"));
    }
    return false;
}

bool frmEvents::CopyItem()
{
    if (!Allowed(QStringLiteral("Copy")))
        return false;
    // Copies the first selected event, then reloads the list.
    auto event = views::LoadRecord<clsEvent>(Pane()->FirstSelectedKey());
    event->Copy(true);
    LoadResultsGrid();
    return false;
}

bool frmEvents::PrintItem()
{
    if (!Allowed(QStringLiteral("Print")))
        return false;
    // The print dialog gets the keys of all selected rows, not only the first.
    views::RunPrintDialog(this, Pane()->GetSelectedKeys());
    return false;
}
