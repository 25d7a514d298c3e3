/*
 * Reads and writes a task's reminder through a FieldStore, which is either the task's own or a
 * private one for an unbound reminder. The date is kept as a date at midnight and the time as a
 * time on vb::zeroDate, and DueAt joins the two. Dismiss and Snooze go through store, which first
 * updates the Tasks row of a bound reminder in a transaction and only then the store.
 * clsAlarms::Load fills the pending list from Tasks and marks each reminder pending, which blanks
 * AlarmTime on any other day.
 */
#include "ftora700/clsAlarm.h"
#include "ftora700/clsAlarms.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

using ftora::FieldKind;

namespace {
const QString kTaskNum = QStringLiteral("TaskNum");
const QString kDescription = QStringLiteral("Description");
const QString kAlarmDate = QStringLiteral("AlarmDate");
const QString kAlarmTime = QStringLiteral("AlarmTime");
const QString kAlarmFile = QStringLiteral("AlarmFile");

QString source()
{
    return QStringLiteral("clsAlarm");
}
}  // namespace

QList<ftora::FieldDef> clsAlarm::fieldDefs()
{
    return {
        {kTaskNum, FieldKind::Long, 0, QStringLiteral("task number")},
        {kDescription, FieldKind::Text, 80, QStringLiteral("description")},
        {kAlarmDate, FieldKind::Date, 0, QStringLiteral("reminder date")},
        {kAlarmTime, FieldKind::Date, 0, QStringLiteral("reminder time")},
        {kAlarmFile, FieldKind::Text, 255, QStringLiteral("reminder sound file")},
    };
}

clsAlarm::clsAlarm() : m_store(std::make_shared<ftora::FieldStore>(fieldDefs()))
{
}

clsAlarm::clsAlarm(std::shared_ptr<ftora::FieldStore> taskStore) : m_store(std::move(taskStore))
{
    // A null store falls back to a private one, so the getters never dereference null.
    if (!m_store)
        m_store = std::make_shared<ftora::FieldStore>(fieldDefs());
}

qint64 clsAlarm::TaskNum() const
{
    return m_store->get(kTaskNum).toLongLong();
}

QString clsAlarm::AlarmDate() const
{
    const QDateTime d = m_store->get(kAlarmDate).toDateTime();
    // A null or invalid stored value gives empty text.
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}

void clsAlarm::setAlarmDate(const QString &date)
{
    if (date.trimmed().isEmpty()) {
        m_store->set(kAlarmDate, QVariant());
        return;
    }
    const auto d = vb::parseDate(date);
    // Unparsable text raises, quoting at most 40 of its characters, and the stored date is left
    // unchanged.
    if (!d)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not a date the reminder can take.").arg(date.left(40)), source());
    m_store->set(kAlarmDate, QDateTime(*d, QTime(0, 0)));
}

QString clsAlarm::AlarmTime() const
{
    const QDateTime t = m_store->get(kAlarmTime).toDateTime();
    if (!t.isValid())
        return {};
    if (m_pending) {
        const QDateTime d = m_store->get(kAlarmDate).toDateTime();
        // Applies to pending reminders only: one due tomorrow at 09:00 shows no time today, and
        // one with no date shows none either.
        if (!d.isValid() || d.date() != Clock::today())
            return {};
    }
    return vb::formatTime(t.time(), QStringLiteral("hh:nn AM/PM"));
}

void clsAlarm::setAlarmTime(const QString &time)
{
    if (time.trimmed().isEmpty()) {
        m_store->set(kAlarmTime, QVariant());
        return;
    }
    const auto t = vb::parseTime(time);
    if (!t)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not a time the reminder can take.").arg(time.left(40)), source());
    // Only hour and minute are kept, placed on the fixed zero date, so the time value carries no
    // date of its own.
    m_store->set(kAlarmTime, QDateTime(vb::zeroDate(), QTime(t->hour(), t->minute())));
}

QDateTime clsAlarm::DueAt() const
{
    const QDateTime d = m_store->get(kAlarmDate).toDateTime();
    const QDateTime t = m_store->get(kAlarmTime).toDateTime();
    if (!d.isValid() || !t.isValid())
        return {};
    // The date comes from AlarmDate and the clock time from AlarmTime: a date at midnight plus a
    // zero-date 14:05 gives that date at 14:05.
    return QDateTime(d.date(), t.time());
}

QString clsAlarm::SoundFile() const
{
    return m_store->get(kAlarmFile).toString();
}

void clsAlarm::setSoundFile(const QString &path)
{
    m_store->set(kAlarmFile, path);
}

QString clsAlarm::Description() const
{
    return m_store->get(kDescription).toString();
}

void clsAlarm::store(const QVariant &date, const QVariant &time)
{
    const qint64 task = TaskNum();
    // Only a reminder bound to a task (number above 0) touches the database. An unbound one
    // changes just its store.
    if (task > 0) {
        dao::Database &db = ftora::database();
        ftora::guardEngine(QStringLiteral("Saving the reminder"), [&] {
            dao::Transaction t(db);
            const int n = db.execute(QStringLiteral("UPDATE [Tasks] SET [AlarmDate] = ?, [AlarmTime] = ? "
                                                    "WHERE [TaskNum] = ?"),
                                     {date, time, task});
            // Exactly one row must match the task number. Otherwise this raises before the commit.
            if (n != 1)
                ftora::raise(ftora::kErrNotFound, QStringLiteral("The task of this reminder does not exist any more."),
                             source());
            t.commit();
        });
    }
    // Reached only after a successful commit, or when there is no task, because a failed update
    // raises first. This keeps the store from showing values the table lacks.
    m_store->set(kAlarmDate, date);
    m_store->set(kAlarmTime, time);
}

void clsAlarm::Dismiss()
{
    store(QVariant(), QVariant());
}

void clsAlarm::Snooze(const QString &interval, int count)
{
    // Counts outside 1 to 1000 raise before anything is stored.
    if (count < 1 || count > 1000)
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("A reminder can be put off by 1 to 1000 intervals, not %1.").arg(count), source());
    const QDateTime now = Clock::now();
    // Seconds are dropped: at 14:37:45, Snooze("n", 10) gives 14:47.
    const QDateTime base(now.date(), QTime(now.time().hour(), now.time().minute()));
    // The code is trimmed and compared in lower case, so " H " means hours.
    const QString code = interval.trimmed().toLower();
    QDateTime due;
    if (code == QLatin1String("n"))
        due = base.addSecs(60LL * count);
    else if (code == QLatin1String("h"))
        due = base.addSecs(3600LL * count);
    else if (code == QLatin1String("d"))
        due = base.addDays(count);
    else if (code == QLatin1String("ww"))
        due = base.addDays(7LL * count);
    else
        ftora::raise(ftora::kErrInvalidArgument,
                     QStringLiteral("\"%1\" is not an interval a reminder can be put off by.").arg(interval.left(10)),
                     source());
    // Splits the due moment back into the two stored forms: the due date at midnight and the due
    // time on the zero date.
    store(QDateTime(due.date(), QTime(0, 0)), QDateTime(vb::zeroDate(), due.time()));
}

bool clsAlarms::Load()
{
    // Emptied before the query, so a reminder dismissed since the last load does not linger.
    Clear();
    dao::Database &db = ftora::database();
    const QDate today = Clock::today();
    ftora::guardEngine(QStringLiteral("Reading the reminders"), [&] {
        // A row counts when its date is today or later and it has a time. TaskNum as the last sort
        // key gives a fixed order to reminders due at the same moment.
        auto rs = db.openRecordset(
            QStringLiteral("SELECT [TaskNum], [Description], [AlarmDate], [AlarmTime], [AlarmFile] FROM [Tasks] "
                           "WHERE [AlarmDate] >= ? AND [AlarmTime] Is Not Null "
                           "AND ([Completed] Is Null OR [Completed] = 0) "
                           "AND ([Status] Is Null OR [Status] <> 'Completed') "
                           "ORDER BY [AlarmDate], [AlarmTime], [TaskNum]"),
            {QDateTime(today, QTime(0, 0))});
        for (; !rs->eof(); rs->moveNext()) {
            auto alarm = std::make_shared<clsAlarm>();
            // Each row gets a fresh reminder with its own store, detached from any task object. It
            // is marked pending so AlarmTime hides it on other days.
            ftora::readRow(*rs, *alarm->m_store);
            alarm->m_pending = true;
            Add(alarm, ftora::recordKey(alarm->TaskNum()));
        }
    });
    return Count() > 0;
}
