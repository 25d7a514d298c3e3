#pragma once

#include "ftora700/ChildRecords.h"
#include "ftora700/clsTask.h"

#include <memory>

// The tasks of an event or a contact. A task of a stored record is stored by its own
// ApplyEdit. A task of a record that is not stored yet either waits for the record's first
// save (WaitForOwner) or is stored at once on its own and linked by that save (StoreAtOnce),
// so that it survives when the record is discarded. A removed task leaves the database with
// the record's next save.
class clsTasks : public ftora::ChildRecords<clsTask> {
public:
    enum UnsavedOwner {
        WaitForOwner,
        StoreAtOnce
    };
    // foreignKey: "EventNum" or "ContactNum".
    explicit clsTasks(const QString &foreignKey, UnsavedOwner unsaved = WaitForOwner);

    // A new task at the end, belonging to the record.
    Ptr Add();
    // By position or by key.
    using ftora::ChildRecords<clsTask>::Remove;

    // ---- for the owner ----------------------------------------------------------------
    // The owner's number (0 while it is new); loaded and stored tasks follow it.
    void setOwnerKey(qint64 key);
    void adopt();  // ties every task to the owner (after a load)

private:
    void tie(const Ptr &task);

    QString m_foreignKey;
    UnsavedOwner m_unsaved;
    std::shared_ptr<qint64> m_ownerKey = std::make_shared<qint64>(0);
};
