#pragma once

#include "ftora700/clsAlarm.h"
#include "ftora700/clsRecord.h"

#include <functional>
#include <memory>

// A task with its reminder. Tasks belong to everybody: saving one needs no right.
class clsTask : public clsRecord {
    Q_OBJECT
public:
    clsTask();

    void Load(qint64 taskNum);

    qint64 TaskNum() const { return RecordKey(); }
    // The event or contact the task belongs to; 0 for none.
    qint64 EventNum() const { return value(QStringLiteral("EventNum")).toLongLong(); }
    void setEventNum(qint64 v);
    qint64 ContactNum() const { return value(QStringLiteral("ContactNum")).toLongLong(); }
    void setContactNum(qint64 v);

    QString Description() const { return text(QStringLiteral("Description")); }
    void setDescription(const QString &v) { setText(QStringLiteral("Description"), v); }
    QString Notes() const { return text(QStringLiteral("Notes")); }
    void setNotes(const QString &v) { setText(QStringLiteral("Notes"), v); }
    // Codes of the types "TaskType", "TaskStatus" and "TaskPriority".
    QString TaskType() const { return text(QStringLiteral("Type")); }
    void setTaskType(const QString &v) { setText(QStringLiteral("Type"), v); }
    static constexpr const char *kStatusNotStarted = "Not Started";
    static constexpr const char *kStatusCompleted = "Completed";
    QString Status() const { return text(QStringLiteral("Status")); }
    // Also keeps StartedOn, CompletedOn and the completed flag in step (today's date when
    // work starts or ends, cleared when the task is put back), then raises StatusChanged.
    void setStatus(const QString &v);
    QString Priority() const { return text(QStringLiteral("Priority")); }
    void setPriority(const QString &v) { setText(QStringLiteral("Priority"), v); }
    QString Owner() const { return text(QStringLiteral("Owner")); }
    void setOwner(const QString &v) { setText(QStringLiteral("Owner"), v); }

    // "M/d/yyyy" and "h:nn AM/PM"; empty when not set. Writing takes the same forms.
    QString DueDate() const;
    void setDueDate(const QString &date);
    QString DueTime() const;
    void setDueTime(const QString &time);
    QDateTime TaskDate() const { return value(QStringLiteral("TaskDate")).toDateTime(); }
    QDateTime TaskTime() const { return value(QStringLiteral("TaskTime")).toDateTime(); }

    // 1 private, 0 not.
    int Private() const { return longValue(QStringLiteral("Private")) != 0 ? 1 : 0; }
    void setPrivate(int v) { setLongValue(QStringLiteral("Private"), v != 0 ? 1 : 0); }
    int Completed() const { return longValue(QStringLiteral("Completed")); }
    void setCompleted(int v) { setLongValue(QStringLiteral("Completed"), v); }
    // "M/d/yyyy" or empty.
    QString StartedOn() const;
    QString CompletedOn() const;

    std::shared_ptr<clsAlarm> Alarm() const { return m_alarm; }

    // Stores a new task with this task's values but no reminder; returns its number.
    qint64 Copy() const;

    // Stores the task. A task of an event or contact that is not stored yet is only checked
    // and kept: it is stored with that record's first save.
    void ApplyEdit();

signals:
    void StatusChanged();

protected:
    // A reminder with a date but no time (or a time but no date) would never ring.
    void addRules(clsBrokenRules &rules) const override;
    // A new task without an owner belongs to the user who stores it.
    void storeRecord(dao::Database &db) override;

private:
    friend class clsTasks;
    std::shared_ptr<clsAlarm> m_alarm;
    // Set by the collection of a record: true while that record is not stored.
    std::function<bool()> m_ownerUnsaved;
};
