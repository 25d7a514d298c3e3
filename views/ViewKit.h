#pragma once

#include "common/clsIObjectDialog.h"
#include "common/modForms.h"
#include "ftora700/clsRecord.h"
#include "platform/ui/WaitCursor.h"
#include "views/ListViewBase.h"

#include <QWidget>

#include <memory>

class QDate;
class clsEvent;

// Shared pieces of the list views.
namespace views {

// Opens the record editor of that form name on an object; 1 saved, 2 cancelled.
template <class T>
int RunEditor(const QString &formName, QWidget *owner, std::shared_ptr<T> object)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(formName, owner ? owner->window() : nullptr));
    auto *dialog = modForms::As<clsIObjectDialog<T>>(window.get());
    dialog->SetObject(std::move(object));
    return dialog->DoModal();
}

// A record loaded by its key, behind the wait cursor.
template <class T>
std::shared_ptr<T> LoadRecord(qint64 key)
{
    ui::WaitCursor wait;
    auto record = std::make_shared<T>();
    record->Load(key);
    return record;
}

// The record editor of that form name on a record of the view's list; a save reloads the list.
template <class T>
void EditAndReload(ListViewBase *view, const QString &formName, std::shared_ptr<T> record)
{
    if (RunEditor(formName, view, std::move(record)) == 1)
        view->LoadResultsGrid();
}

// The record editor on the first selected row of a pane, read afresh; nothing without a
// selection or without a right to the pane's area.
template <class T>
void OpenSelectedRecord(ListViewBase *view, ListPane *pane, const QString &formName)
{
    if (view->Permission(pane) == 3 || !pane->HasSelection())
        return;
    EditAndReload(view, formName, LoadRecord<T>(pane->FirstSelectedKey()));
}

// What became of a record that a view stores itself once its dialog said saved.
enum class SaveOutcome {
    Saved,
    Refused,  // broken rules listed, or another failure reported
    Reload,  // another user changed it meanwhile and the user takes the stored record
    KeepEditing,  // another user changed it meanwhile and the user keeps the own values
};
// Stores the record (ApplyEdit). Broken rules are listed and other failures reported under
// the procedure name; a change another user stored meanwhile is told with the library's
// sentence and the user chooses between reloading and going on editing.
SaveOutcome SaveEdited(clsRecord &record, const QString &procedureName);

// The new-event wizard on a new event, then the event editor when the user goes on to the
// details, or else the event saved as the wizard left it; a broken rule is shown to the
// user, not reported. True when the event may have been stored (the lists read it again);
// false when the wizard was cancelled or a rule was broken. Other failures pass on.
bool RunNewEventWizard(QWidget *owner, const std::shared_ptr<clsEvent> &event);

// The print dialog with the events to print; its result is not used.
void RunPrintDialog(QWidget *owner, const QList<double> &eventNums);

// A list of events (the events view's and the calendar's), key EventNum, delete type 1, on
// that layout file; the events view adds a hidden due date.
ListPaneConfig EventListConfig(const QString &layoutFile);

// The month-calendar control of the calendar views, named calEvents: that many months side
// by side, the look both views share. Throws when the component makes no control.
QWidget *CreateMonthCalendar(QWidget *parent, int months);

// The day selected on the month-calendar control.
QDate CalendarDate(QWidget *calendar);
// Selects that day on the month-calendar control and shows its month.
void ShowCalendarDate(QWidget *calendar, const QDate &date);

// Every day cell of the calendar control shows the number of events on its day, or nothing,
// so no number of an earlier fill stays behind. A failing read clears the cells and passes on.
void FillCalendarDays(QWidget *calendar);

// A member that is an object or a pointer to one, as the object.
template <class T>
const auto &Deref(const T &value)
{
    if constexpr (requires { *value; })
        return *value;
    else
        return value;
}

}  // namespace views
