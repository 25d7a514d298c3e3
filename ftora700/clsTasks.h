#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsTask.h"

#include <memory>

// The tasks of an event or a contact. A task of a stored record is stored by its own
// ApplyEdit; tasks of a record that is not stored yet wait for its first save. A removed task
// leaves the database with the record's next save.
class clsTasks : public ftora::ChildRecords<clsTask> {
public:
    // foreignKey: "EventNum" or "ContactNum".
    explicit clsTasks(const QString &foreignKey);

    // A new task at the end, belonging to the record.
    Ptr Add();
    void Remove(int position) { ftora::ChildRecords<clsTask>::Remove(position); }

    // ---- for the owner ----------------------------------------------------------------
    // The owner's number (0 while it is new); loaded and stored tasks follow it.
    void setOwnerKey(qint64 key);
    void adopt();   // ties every task to the owner (after a load)

private:
    void tie(const Ptr &task);

    QString m_foreignKey;
    std::shared_ptr<qint64> m_ownerKey = std::make_shared<qint64>(0);
};
