/*
 * Creates and ties the tasks of one event or contact. Every tied task reads the same shared owner
 * key, so a later setOwnerKey reaches all of them at once.
 */
#include "ftora700/clsTasks.h"

clsTasks::clsTasks(const QString &foreignKey, UnsavedOwner unsaved)
    : ftora::ChildRecords<clsTask>(foreignKey), m_foreignKey(foreignKey), m_unsaved(unsaved)
{
}

clsTasks::Ptr clsTasks::Add()
{
    auto task = std::make_shared<clsTask>();
    if (*m_ownerKey > 0)
        task->setValue(m_foreignKey, *m_ownerKey);
    task->markCreated();
    tie(task);
    return ftora::ChildRecords<clsTask>::Add(task);
}

void clsTasks::setOwnerKey(qint64 key)
{
    *m_ownerKey = key;
}

void clsTasks::adopt()
{
    for (const Ptr &t : *this)
        tie(t);
}

void clsTasks::tie(const Ptr &task)
{
    if (m_unsaved == StoreAtOnce)
        return;
    // The capture is weak: once the collection is gone, lock fails and the task counts its owner
    // as saved.
    std::weak_ptr<qint64> owner = m_ownerKey;
    task->m_ownerUnsaved = [owner] {
        const auto key = owner.lock();
        return key && *key <= 0;
    };
}
