#pragma once

#include "ftora700/clsSearchField.h"

#include <memory>
#include <vector>

// The fields of a search in their display order; Item by one-based position or by FieldName.
class clsSearchFields {
public:
    int Count() const { return int(m_items.size()); }
    // Raises a library error for a position or name it does not hold.
    std::shared_ptr<clsSearchField> Item(int position) const;
    std::shared_ptr<clsSearchField> Item(const QString &fieldName) const;
    // Null when it holds no field of that name.
    std::shared_ptr<clsSearchField> find(const QString &fieldName) const;

    using const_iterator = std::vector<std::shared_ptr<clsSearchField>>::const_iterator;
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    friend class clsSearch;
    std::vector<std::shared_ptr<clsSearchField>> m_items;
};
