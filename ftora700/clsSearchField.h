#pragma once

#include <QString>

// One field a search offers: a column of the search's source with its caption, the input
// mask for its value and the kind of value (2 and 3 whole numbers, 7 date, 8 text).
class clsSearchField {
public:
    static constexpr int kShortInteger = 2;
    static constexpr int kLongInteger = 3;
    static constexpr int kDate = 7;
    static constexpr int kText = 8;

    clsSearchField(QString fieldName, QString caption, QString mask, int dataType, bool hidden)
        : m_fieldName(std::move(fieldName)), m_caption(std::move(caption)), m_mask(std::move(mask)),
          m_dataType(dataType), m_hidden(hidden)
    {
    }

    QString FieldName() const { return m_fieldName; }
    QString Name() const { return m_caption; }
    QString Caption() const { return m_caption; }
    QString Mask() const { return m_mask; }
    int DataType() const { return m_dataType; }
    // The source's key field: never offered.
    bool Hidden() const { return m_hidden; }

private:
    QString m_fieldName, m_caption, m_mask;
    int m_dataType;
    bool m_hidden;
};
