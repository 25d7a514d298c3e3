#pragma once

#include "ftora700/LibraryErrors.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace ftora {

// Key of a stored record in its collection: the number as text followed by "*".
inline QString recordKey(qint64 number)
{
    return QString::number(number) + QLatin1Char('*');
}
// Key of a child record added before it has a number: a negative number that no stored
// record can have, unique for the run. It stays the child's key after the save, so windows
// can keep it as their row key.
QString newRecordKey();

// The collection every list of the library uses: items by one-based position or by key
// (keys compare without regard to case), Add, Remove, Count and range-for enumeration in
// collection order. Items are shared: a window may keep one after it left the collection.
template <class T>
class Collection {
public:
    using Ptr = std::shared_ptr<T>;

    struct Entry {
        QString key;
        Ptr item;
    };

    class const_iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        const Ptr &operator*() const { return m_it->item; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return m_it != o.m_it; }
        bool operator==(const const_iterator &o) const { return m_it == o.m_it; }

    private:
        Base m_it;
    };

    int Count() const { return static_cast<int>(m_entries.size()); }

    const Ptr &Item(int position) const
    {
        if (position < 1 || position > Count())
            raise(kErrItemNotFound, QStringLiteral("The list has no item number %1.").arg(position));
        return m_entries[static_cast<size_t>(position - 1)].item;
    }
    const Ptr &Item(const QString &key) const
    {
        const int i = indexOf(key);
        if (i < 0)
            raise(kErrItemNotFound, QStringLiteral("The list has no item \"%1\".").arg(key));
        return m_entries[static_cast<size_t>(i)].item;
    }
    const Ptr &Item(const char *key) const { return Item(QString::fromUtf8(key)); }

    bool Exists(const QString &key) const { return indexOf(key) >= 0; }
    // The key at a one-based position (empty for an item added without key).
    QString KeyAt(int position) const
    {
        if (position < 1 || position > Count())
            raise(kErrItemNotFound, QStringLiteral("The list has no item number %1.").arg(position));
        return m_entries[static_cast<size_t>(position - 1)].key;
    }
    int PositionOf(const T *item) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].item.get() == item)
                return static_cast<int>(i) + 1;
        return 0;
    }

    // Appends; an empty key leaves the item reachable by position only.
    const Ptr &Add(Ptr item, const QString &key = {})
    {
        if (!item)
            raise(kErrInvalidArgument, QStringLiteral("Nothing was given to add to the list."));
        if (!key.isEmpty()) {
            if (indexOf(key) >= 0)
                raise(kErrKeyExists, QStringLiteral("The list holds \"%1\" already.").arg(key));
            m_index.insert(key.toCaseFolded(), static_cast<int>(m_entries.size()));
        }
        m_entries.push_back(Entry{key, std::move(item)});
        return m_entries.back().item;
    }

    void Remove(int position)
    {
        if (position < 1 || position > Count())
            raise(kErrItemNotFound, QStringLiteral("The list has no item number %1.").arg(position));
        m_entries.erase(m_entries.begin() + (position - 1));
        reindex();
    }
    void Remove(const QString &key)
    {
        const int i = indexOf(key);
        if (i < 0)
            raise(kErrItemNotFound, QStringLiteral("The list has no item \"%1\".").arg(key));
        Remove(i + 1);
    }
    void Remove(const char *key) { Remove(QString::fromUtf8(key)); }

    void Clear()
    {
        m_entries.clear();
        m_index.clear();
    }

    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    // Replaces the whole list (for record collections going back to an earlier state).
    void setEntries(std::vector<Entry> entries)
    {
        m_entries = std::move(entries);
        reindex();
    }
    const_iterator end() const { return const_iterator(m_entries.cend()); }
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    int indexOf(const QString &key) const { return m_index.value(key.toCaseFolded(), -1); }
    void reindex()
    {
        m_index.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (!m_entries[i].key.isEmpty())
                m_index.insert(m_entries[i].key.toCaseFolded(), static_cast<int>(i));
    }

    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
};

}  // namespace ftora
