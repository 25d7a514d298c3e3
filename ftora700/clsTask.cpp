/*
 * Holds one row of Tasks, whose fields include the reminder fields that a clsAlarm reads and
 * writes through the task's shared store. Setting the status keeps StartDate, CompletionDate and
 * the Completed flag in step. The due date and time are taken and shown as text through the vb
 * helpers. Copy saves a duplicate without its reminder, storeRecord fills in a missing owner on a
 * new task, and ApplyEdit takes a different path when the task's owner object is itself unsaved.
 */
#include "ftora700/clsTask.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsUser.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

using ftora::FieldKind;

namespace {
QString shortDate(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    // A null or invalid value gives an empty string rather than a formatted date.
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}
}  // namespace

clsTask::clsTask() : clsRecord(QStringLiteral("Tasks"), QStringLiteral("TaskNum"), QStringLiteral("task"), {})
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("TaskNum"), FieldKind::Long, 0, QStringLiteral("task number")},
        {QStringLiteral("TaskDate"), FieldKind::Date, 0, QStringLiteral("due date")},
        {QStringLiteral("TaskTime"), FieldKind::Date, 0, QStringLiteral("due time")},
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event"), true},
        {QStringLiteral("ContactNum"), FieldKind::Long, 0, QStringLiteral("contact"), true},
        {QStringLiteral("Type"), FieldKind::Text, 20, QStringLiteral("type")},
        {QStringLiteral("Status"), FieldKind::Text, 20, QStringLiteral("status")},
        {QStringLiteral("Priority"), FieldKind::Text, 20, QStringLiteral("priority")},
        {QStringLiteral("Owner"), FieldKind::Text, 40, QStringLiteral("owner")},
        {QStringLiteral("Completed"), FieldKind::Long, 0, QStringLiteral("completed flag")},
        {QStringLiteral("Private"), FieldKind::Long, 0, QStringLiteral("private flag")},
        {QStringLiteral("Notes"), FieldKind::Text, 0, QStringLiteral("notes")},
        {QStringLiteral("StartDate"), FieldKind::Date, 0, QStringLiteral("start date")},
        {QStringLiteral("CompletionDate"), FieldKind::Date, 0, QStringLiteral("completion date")},
    };
    // Description and the reminder's fields come from the reminder's own list.
    for (const ftora::FieldDef &d : clsAlarm::fieldDefs())
        if (d.name != QLatin1String("TaskNum"))
            defs << d;
    // The alarm's field list minus TaskNum is appended before defineFields, so the key is defined
    // once. The store holds those fields before the clsAlarm below is built on it.
    defineFields(defs);
    m_alarm = std::make_shared<clsAlarm>(sharedStore());
    markCreated();
}

void clsTask::Load(qint64 taskNum)
{
    loadRecord(taskNum);
}

void clsTask::setEventNum(qint64 v)
{
    // Zero or a negative number clears the link to a null value instead of storing 0.
    setValue(QStringLiteral("EventNum"), v > 0 ? QVariant(v) : QVariant());
}

void clsTask::setContactNum(qint64 v)
{
    setValue(QStringLiteral("ContactNum"), v > 0 ? QVariant(v) : QVariant());
}

void clsTask::setStatus(const QString &v)
{
    // The exact comparison returns early, so setting the same status keeps the dates and sends no
    // StatusChanged.
    if (v == Status())
        return;
    setText(QStringLiteral("Status"), v);
    // Work begins with any status past "Not Started" and ends with "Completed"; the dates
    // record the first day of each and go when the task is put back.
    const QDateTime today(Clock::today(), QTime(0, 0));
    const QString startDate = QStringLiteral("StartDate");
    const QString completionDate = QStringLiteral("CompletionDate");
    // For example, "Not Started" to "In Progress" sets StartDate to today at midnight and clears
    // CompletionDate. "Completed" then keeps StartDate, sets CompletionDate and sets Completed to
    // 1. Going back to "Not Started" clears both dates.
    const bool done = v.compare(QLatin1String(kStatusCompleted), Qt::CaseInsensitive) == 0;
    const bool notStarted = v.isEmpty() || v.compare(QLatin1String(kStatusNotStarted), Qt::CaseInsensitive) == 0;
    if (notStarted) {
        setValue(startDate, QVariant());
    } else if (value(startDate).isNull()) {
        setValue(startDate, today);
    }
    if (!done)
        setValue(completionDate, QVariant());
    else if (value(completionDate).isNull())
        setValue(completionDate, today);
    setLongValue(QStringLiteral("Completed"), done ? 1 : 0);
    emit StatusChanged();
}

qint64 clsTask::Copy() const
{
    clsTask copy;
    copy.copyValuesFrom(*this);
    // One reminder rings for one task: the copy starts without it.
    copy.m_alarm->setAlarmDate(QString());
    copy.m_alarm->setAlarmTime(QString());
    copy.ApplyEdit();
    // Gives the number the copy holds after its ApplyEdit.
    return copy.TaskNum();
}

QString clsTask::DueDate() const
{
    return shortDate(value(QStringLiteral("TaskDate")));
}

void clsTask::setDueDate(const QString &date)
{
    if (date.trimmed().isEmpty()) {
        setValue(QStringLiteral("TaskDate"), QVariant());
        return;
    }
    // Blank text clears the date; text that does not parse raises, quoting at most 40 characters,
    // and is never stored.
    const auto d = vb::parseDate(date);
    if (!d)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not a date the task can take.").arg(date.left(40)),
                     QStringLiteral("clsTask"));
    setValue(QStringLiteral("TaskDate"), QDateTime(*d, QTime(0, 0)));
}

QString clsTask::DueTime() const
{
    const QDateTime t = value(QStringLiteral("TaskTime")).toDateTime();
    return t.isValid() ? vb::formatTime(t.time()) : QString();
}

void clsTask::setDueTime(const QString &time)
{
    if (time.trimmed().isEmpty()) {
        setValue(QStringLiteral("TaskTime"), QVariant());
        return;
    }
    const auto t = vb::parseTime(time);
    if (!t)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not a time the task can take.").arg(time.left(40)),
                     QStringLiteral("clsTask"));
    // Only the time matters; it is stored on vb::zeroDate() as its date part.
    setValue(QStringLiteral("TaskTime"), QDateTime(vb::zeroDate(), *t));
}

QString clsTask::StartedOn() const
{
    return shortDate(value(QStringLiteral("StartDate")));
}

QString clsTask::CompletedOn() const
{
    return shortDate(value(QStringLiteral("CompletionDate")));
}

void clsTask::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    const bool date = !value(QStringLiteral("AlarmDate")).isNull();
    const bool time = !value(QStringLiteral("AlarmTime")).isNull();
    // The rule breaks when just one of the reminder's date and time is set; both set or both empty
    // pass.
    rules.Assert(date != time, QStringLiteral("Alarm"), QStringLiteral("A reminder needs both a date and a time."));
}

void clsTask::storeRecord(dao::Database &db)
{
    // Only a new task with a blank owner is filled in; the user must be signed in or built in, and
    // the name is cut to the field's 40 characters.
    if (IsNew() && Owner().trimmed().isEmpty()) {
        const clsApplication *app = ftora::application();
        const auto user = app ? app->CurrentUser() : nullptr;
        if (user && (user->IsSignedIn() || user->IsBuiltIn()))
            setOwner(user->UserName().left(40));
    }
    clsRecord::storeRecord(db);
}

void clsTask::ApplyEdit()
{
    // When the owner callback reports unsaved, the rules are checked and endEdit runs instead of
    // clsRecord::ApplyEdit.
    if (m_ownerUnsaved && m_ownerUnsaved()) {
        const auto rules = BrokenRules();
        if (rules->Count() > 0)
            throw AppError(AppError::kBrokenRules,
                           QStringLiteral("The task cannot be saved: %1").arg(rules->Item(1)->Description()),
                           QStringLiteral("clsTask"));
        endEdit();
        return;
    }
    clsRecord::ApplyEdit();
}
