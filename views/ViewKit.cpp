/*
 * Shared helpers for the list views: building the month-calendar control and the events list
 * setup, moving a day into and out of that control, filling its day cells with event counts, and
 * running the save, new-event wizard and print dialogs. The calendar helpers reach the control
 * only through com property puts, gets and method calls, so each one depends on the order in which
 * it sends them. Each dialog helper creates its form, holds it in a unique_ptr so it is destroyed
 * on return or throw, hands in its object or keys and then calls DoModal.
 */
#include "views/ViewKit.h"

#include "common/modCommon.h"
#include "ftora700/clsCalendarSummary.h"
#include "ftora700/clsEvent.h"
#include "platform/com/ComponentRegistry.h"
#include "platform/com/Dispatch.h"
#include "platform/runtime/AppError.h"

#include <QDate>
#include <QDateTime>
#include <QFont>

#include <memory>
#include <vector>

namespace {

// Both calendar fonts use the same face at 8.25 points; the bold one is the day font, the regular
// one the header font.
QFont sansSerif(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

}  // namespace

namespace views {

QWidget *CreateMonthCalendar(QWidget *parent, int months)
{
    // release takes the object out of its owner, so the branch below has to delete it by hand when
    // it is not a widget.
    QObject *control = com::createObject(QStringLiteral("ZAZIZEZE2.CalendarCtrl.1"), parent).release();
    auto *calendar = qobject_cast<QWidget *>(control);
    if (!calendar) {
        delete control;
        throw AppError(429, QStringLiteral("The calendar component is not a control."));
    }
    calendar->setObjectName(QStringLiteral("calEvents"));
    // Each property is a separate com::setProperty put, sent in the order written; the control
    // shows the given number of months in a single row.
    const auto set = [calendar](const char *name, const QVariant &value) {
        com::setProperty(calendar, QLatin1String(name), value);
    };
    set("AutoSwitch", false);
    set("CaptionDisplay", true);
    set("HeaderDisplay", true);
    set("DisplaySelectors", true);
    set("CalendarCols", months);
    set("CalendarRows", 1);
    set("PaddingCols", 4);
    set("PaddingRows", 2);
    set("CaptionAlign", 2);
    set("DayNameLength", 1);
    set("FirstDayOfWeek", 1);
    set("GridEffect", 0);
    set("DayTextAlign", 1);
    set("Font", sansSerif(true));
    set("HeaderFont", sansSerif(false));
    set("ForeColor", 0x80000012u);  // button text
    set("BackColor", 0x8000000Fu);  // button face
    set("HeaderForeColor", 0x000000u);
    set("DayForeColor", 0x000000u);
    set("DayForeColor2", 0x808080u);
    set("DayBackColor", 0xFFFFFFu);
    set("DayBackColor2", 0xC0FFFFu);
    set("SelectionColor", 0x0000FFu);
    set("DayTextColor", 0x0000FFu);
    set("WeekendColor", 0xFF0000u);
    set("Redraw", true);
    // Only the height is fixed here; the width is left to the caller, as frmCalendar sets 440 for
    // its two months.
    calendar->setMinimumHeight(190);
    return calendar;
}

ListPaneConfig EventListConfig(const QString &layoutFile)
{
    // The events view and the calendar both start from this configuration, each with its own
    // layout file.
    ListPaneConfig c;
    c.area = QStringLiteral("Events");
    c.source = QStringLiteral("Events");
    c.keyField = QStringLiteral("EventNum");
    c.layoutFile = layoutFile;
    c.deleteType = 1;
    const char *stamp = "mm/dd/yyyy hh:nn:ss am/pm";
    // Each column gives field, caption and width, then an alignment value and an optional format;
    // the two timestamp columns share one format string.
    c.columns = {ListColumn("EventNum", "Event #", 80, 0),
                 ListColumn("EventName", "Event Name", 300, 0),
                 ListColumn("EventDate", "Event Date", 100, 1, "mm/dd/yyyy"),
                 ListColumn("Status", "Status", 120, 0),
                 ListColumn("EstCount", "Est. Count", 80, 1),
                 ListColumn("GtyCount", "Gty. Count", 80, 1),
                 ListColumn("AccountId", "Account I.D.", 120, 0),
                 ListColumn("ContactFirstName", "Contact First Name", 120, 0),
                 ListColumn("ContactLastName", "Contact Last Name", 120, 0),
                 ListColumn("ContactPhone1", "Contact Phone", 160, 0, "!(@@@) @@@ - @@@@ ext. @@@@@"),
                 ListColumn("InvoiceNum", "Invoice #", 100, 1),
                 ListColumn("PONmbr", "P.O. #", 100, 1),
                 ListColumn("WhenAdded", "Date Added", 120, 1, stamp),
                 ListColumn("WhenUpdated", "Last Modified", 69, 1, stamp)};
    using R = ToolRule;
    // Each tool entry gives name, visible, rule and whether a selection is needed, the order
    // frmCalendar's ToolRule construction uses; the list passes through WithoutPeopleTools before
    // it is stored.
    c.tools = WithoutPeopleTools({{QStringLiteral("New"), true, R::Level1, false},
                                  {QStringLiteral("Edit"), true, R::NotNone, true},
                                  {QStringLiteral("Copy"), true, R::Level1, true},
                                  {QStringLiteral("Delete"), true, R::Level1, true},
                                  {QStringLiteral("Print"), true, R::NotNone, true},
                                  {QStringLiteral("Refresh"), true, R::On, false},
                                  {QStringLiteral("Grouping"), true, R::On, false},
                                  {QStringLiteral("Filtering"), true, R::On, false},
                                  {QStringLiteral("AutoPreview"), true, R::Off, false},
                                  {QStringLiteral("Customize"), true, R::On, false}});
    return c;
}

QDate CalendarDate(QWidget *calendar)
{
    // These are three separate reads; when they make no day, for example Year 2024, Month 2, Day
    // 30, the QDate returned is invalid.
    return QDate(com::getProperty(calendar, QStringLiteral("Year")).toInt(),
                 com::getProperty(calendar, QStringLiteral("Month")).toInt(),
                 com::getProperty(calendar, QStringLiteral("Day")).toInt());
}

void ShowCalendarDate(QWidget *calendar, const QDate &date)
{
    // Day 1 first, so that no step in between is a day the month does not have (31 February).
    // A new control selects today but shows months of its own; a put of the year it already
    // has moves nothing, so another year goes first and the selected month is shown after all.
    const int otherYear = date.year() < 9999 ? date.year() + 1 : date.year() - 1;
    // Example: for 29 February 2024 the puts are Day 1, Year 2025, Year 2024, Month 2, Day 29. In
    // year 9999 the other year is 9998, so the detour never goes above 9999.
    com::setProperty(calendar, QStringLiteral("Day"), 1);
    com::setProperty(calendar, QStringLiteral("Year"), otherYear);
    com::setProperty(calendar, QStringLiteral("Year"), date.year());
    com::setProperty(calendar, QStringLiteral("Month"), date.month());
    com::setProperty(calendar, QStringLiteral("Day"), date.day());
}

void FillCalendarDays(QWidget *calendar)
{
    // The wait cursor is held through the control call and the database read, until the function
    // returns or throws.
    ui::WaitCursor wait;
    // The control names the days it shows and takes all their texts in one call; its day
    // objects stay its own.
    const QVariantList shown = com::callMethod(calendar, QStringLiteral("ShownDays")).toList();
    // value() gives an empty QVariant when the list is shorter, which converts to an invalid date
    // and so leads into the clearing branch below.
    const QDate first = shown.value(0).toDateTime().date();
    const QDate last = shown.value(1).toDateTime().date();
    // Every cell is written: its number, or nothing. A failing read leaves every cell clear.
    const auto fill = [calendar](const QVariantList &dates, const QVariantList &texts) {
        com::callMethod(calendar, QStringLiteral("SetDayTexts"), {dates, texts});
    };
    if (!first.isValid() || !last.isValid()) {  // no day to count: nothing to ask the database
        fill({}, {});
        return;
    }
    // Load reads the counts for the shown range, from the first shown day to the last.
    clsCalendarSummary summary;
    try {
        summary.Load(first, last);
    } catch (...) {
        // Clearing happens before the rethrow, so the caller's handler already finds the control
        // empty.
        fill({}, {});
        throw;
    }
    QVariantList dates, texts;
    dates.reserve(summary.Days().Count());
    texts.reserve(summary.Days().Count());
    // Each summary day becomes one date and one text at the same position in the two lists, so the
    // control can pair them by index.
    for (const clsCalendarDay &day : summary.Days()) {
        dates.append(day.Date());
        texts.append(QString::number(day.Text()));
    }
    fill(dates, texts);
}

SaveOutcome SaveEdited(clsRecord &record, const QString &procedureName)
{
    // Checks run in this order: a change by another user first, then broken rules by the current
    // error's number, and any other failure is reported under the procedure name.
    try {
        record.ApplyEdit();
        return SaveOutcome::Saved;
    } catch (...) {
        if (modCommon::IsChangedByAnotherUser())
            return modCommon::AskReloadChangedRecord() ? SaveOutcome::Reload : SaveOutcome::KeepEditing;
        if (AppError::fromCurrent().number() == AppError::kBrokenRules)
            modCommon::ShowBrokenRules(*record.BrokenRules());
        else
            modCommon::HandleError(procedureName);
        return SaveOutcome::Refused;
    }
}

bool RunNewEventWizard(QWidget *owner, const std::shared_ptr<clsEvent> &event)
{
    // The owner must not be null here, unlike in RunPrintDialog; the form is parented to its
    // top-level window and destroyed on every way out.
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmNewEvent"), owner->window()));
    auto *wizard = modForms::As<clsINewEventWizard>(window.get());
    // The wizard edits the shared event itself, so the editor and the save below both see its
    // changes.
    wizard->SetObject(event);
    if (wizard->DoModal() != 1)
        return false;
    // Going on to the details returns true whatever the editor answers, so the caller reloads even
    // after a cancel there.
    if (wizard->ProceedToEventDetails()) {
        RunEditor(QStringLiteral("frmEvent"), owner, event);
        return true;
    }
    try {
        // Only AppError is caught below; any other exception leaves this function as it came.
        event->ApplyEdit();
    } catch (const AppError &e) {
        // A rule the wizard let through is the user's to mend, not a fault to log.
        if (e.number() != AppError::kBrokenRules)
            throw;
        modCommon::ShowBrokenRules(*event->BrokenRules());
        return false;
    }
    return true;
}

void RunPrintDialog(QWidget *owner, const QList<double> &eventNums)
{
    // A null owner gives the dialog no parent window.
    std::unique_ptr<QWidget> window(
        modForms::CreateForm(QStringLiteral("frmPrint"), owner ? owner->window() : nullptr));
    auto *dialog = modForms::As<clsIPrintDialog>(window.get());
    dialog->SetEventNumCollection(eventNums);
    // The modal result is dropped.
    dialog->DoModal();
}

}  // namespace views
