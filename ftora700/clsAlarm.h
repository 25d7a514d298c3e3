#pragma once

#include "ftora700/FieldStore.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The reminder of one task: the date and time it falls due, the sound it plays and the
// task's description. A reminder of the pending list (clsAlarms) gives its time only on
// the day it falls due, so a reminder snoozed to another day cannot fire on the wrong
// day; the reminder of a task (clsTask::Alarm) shows its values as they are.
class clsAlarm {
public:
    // A reminder that is not bound to a task yet.
    clsAlarm();
    // The task's reminder: reads and writes the task's own values.
    explicit clsAlarm(std::shared_ptr<ftora::FieldStore> taskStore);

    static QList<ftora::FieldDef> fieldDefs();

    qint64 TaskNum() const;
    // "M/d/yyyy"; empty when the task has no reminder.
    QString AlarmDate() const;
    // Takes a date text; an empty text removes the reminder's date.
    void setAlarmDate(const QString &date);
    // "hh:nn AM/PM" (for example "02:05 PM"); empty when there is none (or, for a pending
    // reminder, when it is not due today).
    QString AlarmTime() const;
    void setAlarmTime(const QString &time);
    // When the reminder falls due; invalid when it has none.
    QDateTime DueAt() const;
    QString SoundFile() const;
    void setSoundFile(const QString &path);
    QString Description() const;

    // Ends the reminder; stored at once.
    void Dismiss();
    // Makes the reminder fall due again count intervals from now: "n" minutes, "h" hours,
    // "d" days, "ww" weeks. Stored at once.
    void Snooze(const QString &interval, int count);

private:
    friend class clsAlarms;
    void store(const QVariant &date, const QVariant &time);

    std::shared_ptr<ftora::FieldStore> m_store;
    bool m_pending = false;
};
