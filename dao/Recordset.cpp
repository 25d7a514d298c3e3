#include "dao/Recordset.h"

#include "dao/Core_p.h"
#include "dao/Errors.h"
#include "dao/SnapshotStore_p.h"

#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace dao {

using namespace detail;

namespace detail {
// Stored dates already turned into local date/times, keyed by their digits (see storedDateKey).
// Open addressing in a table of a power-of-two size: a hit is mostly one compare, where a list
// reads a date per row. The keys' digits are mixed into the slot by one multiplication: keys
// are decimal digits four bits each, so slots taken from some of their bits alone would crowd.
class DateCache {
public:
    const QDateTime *find(qint64 key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = slotOf(key);; i = (i + 1) & m_mask) {
            const Slot &s = m_slots[i];
            if (s.key == key)
                return &s.value;
            if (s.key == kEmpty)
                return nullptr;
        }
    }
    void insert(qint64 key, const QDateTime &value)
    {
        // Bounded: a column of all-distinct stamps gains nothing from caching.
        if (m_count >= kLimit)
            return;
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        size_t i = slotOf(key);
        while (m_slots[i].key != kEmpty && m_slots[i].key != key)
            i = (i + 1) & m_mask;
        if (m_slots[i].key == kEmpty)
            ++m_count;
        m_slots[i] = {key, value};
    }
    void clear()
    {
        m_slots.clear();
        m_count = 0;
        m_mask = 0;
    }

private:
    static constexpr size_t kLimit = 1 << 16;
    static constexpr qint64 kEmpty = -1;  // keys are never negative
    struct Slot {
        qint64 key = kEmpty;
        QDateTime value;
    };
    size_t slotOf(qint64 key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15) >> 40) & m_mask; }
    void grow()
    {
        const size_t size = m_slots.empty() ? 1024 : m_slots.size() * 2;
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(size));
        m_mask = size - 1;
        m_count = 0;
        for (Slot &s : old)
            if (s.key != kEmpty)
                insert(s.key, s.value);
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
};
}  // namespace detail

namespace {

// The variant made around the value where it lives: Qt's constructors first make a default
// value through the type's table, or copy (and count) a string, and then assign. The word after
// the value (not shared, not null, the type) is written whole: written a field at a time, the
// processor would have to wait for those narrow writes to read it back.
struct VariantWord {  // QVariant::Private's flags and type, declared as there
    quintptr is_shared : 1;
    quintptr is_null : 1;
    quintptr packedType : sizeof(QMetaType) * 8 - 2;
};
static_assert(sizeof(QVariant::DataPtr) == QVariant::DataPtr::MaxInternalSize + sizeof(quintptr));
static_assert(std::bit_cast<quintptr>(VariantWord{0, 0, 1}) == 4, "the type is the word's upper bits");

template <class T>
QVariant inPlace(T &&value)
{
    using V = std::decay_t<T>;
    static_assert(QVariant::DataPtr::CanUseInternalSpace<V>, "the value must fit inside the variant");
    static_assert(std::is_nothrow_constructible_v<V, T &&>);
    QVariant out;
    QVariant::DataPtr &d = out.data_ptr();
    new (&d.data.data) V(std::forward<T>(value));
    const auto word = quintptr(QMetaType::fromType<V>().iface());  // 4-aligned: the two flags clear
    std::memcpy(reinterpret_cast<char *>(&d) + QVariant::DataPtr::MaxInternalSize, &word, sizeof word);
    return out;
}

QVariant parsedDate(const char *p, quint32 len)
{
    const auto parsed = vb::parseDateTime(QString::fromUtf8(p, qsizetype(len)));
    return parsed && parsed->isValid() ? inPlace(*parsed) : QVariant();
}

// The stored text a date key was read from.
QString textOfKey(const DateKeyParts &k)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", k.year, k.month, k.day, k.hour, k.minute, k.second);
}

// The local date/time of a date key (see storedDateKey); its text when the zone has no such
// time. cache is null when the reading thread is not the one whose cache the recordset has.
QVariant dateOfKey(qint64 key, DateCache *cache)
{
    if (cache)
        if (const QDateTime *hit = cache->find(key))
            return inPlace(*hit);
    const DateKeyParts k = partsOfDateKey(key);
    if (!QDate::isValid(k.year, k.month, k.day) || !QTime::isValid(k.hour, k.minute, k.second)) {
        // No day of the calendar or time of day: read as any other text of a date field is.
        const QString text = textOfKey(k);
        const auto parsed = vb::parseDateTime(text);
        return parsed && parsed->isValid() ? inPlace(*parsed) : inPlace(text);
    }
    const QDate d(k.year, k.month, k.day);
    const QTime t(k.hour, k.minute, k.second);
    QDateTime value(d, t);
    // A wall-clock time the local zone skips (daylight saving starts) still reads as itself,
    // at the zone's offset before the change.
    if (!value.isValid())
        value = QDateTime(d, t, Qt::OffsetFromUTC, QDateTime(d.addDays(-1), t).offsetFromUtc());
    if (!value.isValid())
        return inPlace(textOfKey(k));
    if (cache)
        cache->insert(key, value);
    return inPlace(std::move(value));
}

// A local-time conversion is costly (the C library reads the zone file at each one) and lists
// read the same dates again and again, so converted dates are kept for the thread. The cache
// begins afresh when the zone setting changes and after a minute, so a new zone of the
// machine shows soon.
DateCache &dateCache(bool renew)
{
    struct Cache {
        DateCache dates;
        bool zoneSet = false;
        QByteArray zone;
        std::chrono::steady_clock::time_point begun;
    };
    thread_local Cache cache;
    if (renew) {
        const bool zoneSet = qEnvironmentVariableIsSet("TZ");
        const QByteArray zone = zoneSet ? qgetenv("TZ") : QByteArray();
        const auto now = std::chrono::steady_clock::now();
        if (zoneSet != cache.zoneSet || zone != cache.zone || now - cache.begun > std::chrono::minutes(1)) {
            cache.dates.clear();
            cache.zoneSet = zoneSet;
            cache.zone = zone;
            cache.begun = now;
        }
    }
    return cache.dates;
}

// Texts are mostly plain ASCII, which reads the same as Latin-1, whose conversion is a plain
// widening: the bytes are widened and looked at in one pass, and a text that turns out not to
// be ASCII is read again as UTF-8. Out of line, as the other calls that the readers of values
// make: those then need no registers saved for the values that are made in place.
[[gnu::noinline]] QVariant textValue(const char *text, quint32 length)
{
    if (length == 0)
        return inPlace(QString::fromUtf8(text, 0));
    QString out(qsizetype(length), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    unsigned char seen = 0;
    for (quint32 i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        seen |= byte;
        to[i] = byte;
    }
    if (seen & 0x80)
        return inPlace(QString::fromUtf8(text, qsizetype(length)));
    return inPlace(std::move(out));
}

QVariant integer(qint64 v)
{
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return inPlace(int(v));
    return inPlace(qlonglong(v));
}

}  // namespace

namespace {
// Money reads back as Currency; a caller that asks it for a number or text gets one.
bool registerCurrencyConversions()
{
    if (!QMetaType::hasRegisteredConverterFunction<Currency, double>())
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    if (!QMetaType::hasRegisteredConverterFunction<Currency, QString>())
        QMetaType::registerConverter<Currency, QString>(&Currency::toString);
    return true;
}
}  // namespace

Recordset::Recordset(std::unique_ptr<RecordsetData> data) : m_d(std::move(data))
{
    if (m_d) {
        m_d->dates = &dateCache(true);
        m_fieldCount = int(m_d->columns.size());
        m_d->types.clear();
        for (const ColumnInfo &c : m_d->columns)
            m_d->types.push_back(c.type);
        m_types = m_d->types.data();
        m_rowCount = m_d->rows;
        placeRow();
    }
    static const bool registered = registerCurrencyConversions();
    Q_UNUSED(registered);
}
Recordset::~Recordset() = default;

void Recordset::checkOpen() const
{
    if (!m_d)
        raise(errObjectInvalid, QStringLiteral("the recordset is closed"));
}

void Recordset::failCurrent() const
{
    checkOpen();
    raise(errNoCurrentRecord);
}

bool Recordset::bof() const
{
    if (!m_d) [[unlikely]]
        checkOpen();
    return m_d->rows == 0 || m_row < 0;
}

void Recordset::failMoveNext() const
{
    checkOpen();
    raise(errNoCurrentRecord);
}

void Recordset::failIndex(int index)
{
    raise(errItemNotFound, QString::number(index));
}

const Cell *Recordset::cellsOf(int row) const
{
    return m_d->cells.row(size_t(row));
}

void Recordset::placeRow()
{
    if (!m_d || m_row < 0 || m_row >= m_rowCount) {
        m_cells = m_lastOfBlock = nullptr;
        return;
    }
    const size_t perBlock = m_d->cells.rowsPerBlock();
    const size_t last = std::min(size_t(m_row) / perBlock * perBlock + perBlock - 1, size_t(m_rowCount) - 1);
    m_cells = cellsOf(m_row);
    m_lastOfBlock = cellsOf(int(last));
}

void Recordset::movePrevious()
{
    checkOpen();
    if (m_row < 0)
        raise(errNoCurrentRecord);
    --m_row;
    placeRow();
}

void Recordset::moveFirst()
{
    checkOpen();
    if (m_d->rows == 0)
        raise(errNoCurrentRecord);
    m_row = 0;
    placeRow();
}

void Recordset::moveLast()
{
    checkOpen();
    if (m_d->rows == 0)
        raise(errNoCurrentRecord);
    m_row = m_d->rows - 1;
    placeRow();
}

void Recordset::setAbsolutePosition(int row)
{
    checkOpen();
    if (row < 0 || row >= m_d->rows)
        raise(errNoCurrentRecord);
    m_row = row;
    placeRow();
}

int Recordset::recordCount() const
{
    checkOpen();
    return m_d->rows;
}

QString Recordset::fieldName(int index) const
{
    checkOpen();
    if (index < 0 || index >= fieldCount())
        raise(errItemNotFound, QString::number(index));
    return m_d->columns[size_t(index)].name;
}

int Recordset::fieldType(int index) const
{
    checkOpen();
    if (index < 0 || index >= fieldCount())
        raise(errItemNotFound, QString::number(index));
    return m_d->columns[size_t(index)].type;
}

int Recordset::fieldIndex(const QString &name) const
{
    checkOpen();
    for (size_t i = 0; i < m_d->columns.size(); ++i)
        if (sameName(m_d->columns[i].name, name))
            return int(i);
    return -1;
}

QStringList Recordset::fieldNames() const
{
    checkOpen();
    QStringList out;
    for (const ColumnInfo &c : m_d->columns)
        out << c.name;
    return out;
}

QVariant Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(errItemNotFound, name);
    return value(i);
}

namespace {
// A date cell's value. A recordset read on another thread than the one that made it converts
// without a cache: the other thread's cache is not this one's to touch.
[[gnu::noinline]] QVariant dateValue(const RecordsetData &d, qint64 key)
{
    return dateOfKey(key, d.dates == &dateCache(false) ? d.dates : nullptr);
}

// A cell's value by the type of its field, for every kind of cell.
[[gnu::noinline]] QVariant convertedValue(const RecordsetData &d, const Cell &c, int type)
{
    if (c.tag == Cell::Null)
        return QVariant();
    const bool isText = c.tag == Cell::Text || c.tag == Cell::TypedText;
    const char *text = isText || c.tag == Cell::Blob ? c.p : nullptr;
    auto asText = [&]() -> QString {
        switch (c.tag) {
        case Cell::Int:
            return QString::number(c.i);
        case Cell::Real:
            return QString::number(c.d, 'g', 15);
        default:
            return QString::fromUtf8(text, qsizetype(c.length));
        }
    };
    auto asDouble = [&]() -> double {
        switch (c.tag) {
        case Cell::Int:
            return double(c.i);
        case Cell::Real:
            return c.d;
        default:
            return asText().trimmed().toDouble();
        }
    };
    if (c.tag == Cell::Blob)
        return QByteArray(text, qsizetype(c.length));
    switch (type) {
    case dbBoolean:
        return asDouble() != 0;
    case dbByte:
    case dbInteger:
    case dbLong:
        if (c.tag == Cell::Int)
            return integer(c.i);
        if (c.tag == Cell::Real)
            return integer(qint64(std::nearbyint(c.d)));
        return textValue(text, c.length);
    case dbCurrency:
        if (isText)
            return textValue(text, c.length);
        return inPlace(currencyOf(asDouble()));
    case dbSingle:
    case dbDouble:
        if (isText)
            return textValue(text, c.length);
        return asDouble();
    case dbDate:
        if (c.tag == Cell::Date)
            return dateValue(d, c.i);
        if (isText) {
            // Not in the stored form: the general parser's reading, or the text as it is.
            QVariant when = parsedDate(text, c.length);
            if (when.isValid())
                return when;
            return textValue(text, c.length);
        }
        return vb::fromOADate(asDouble());
    case dbText:
    case dbMemo:
        if (isText)
            return textValue(text, c.length);
        [[fallthrough]];
    default:
        switch (c.tag) {
        case Cell::Int:
            return integer(c.i);
        case Cell::Real:
            return c.d;
        default:
            return textValue(text, c.length);
        }
    }
}

// Inline in each reader of values: a call more per value shows in lists that read every one.
[[gnu::always_inline]] inline QVariant valueOf(const RecordsetData &d, const Cell &c, int type)
{
    // The usual pairs of stored value and field type, answered as convertedValue answers them;
    // that one keeps the rest, off the way of lists that read every value.
    switch (c.tag) {
    case Cell::Null:
        return QVariant();
    case Cell::Int:
        if (type == dbBoolean)
            return inPlace(c.i != 0);
        if (type != dbCurrency && type != dbSingle && type != dbDouble && type != dbDate)
            return integer(c.i);
        break;
    case Cell::Real:
        if (type == dbCurrency)
            return inPlace(currencyOf(c.d));
        if (type == dbDouble || type == dbSingle)
            return inPlace(c.d);
        break;
    case Cell::Text:
        return textValue(c.p, c.length);
    case Cell::Date:
        if (type == dbDate)
            return dateValue(d, c.i);
        break;
    default:
        break;
    }
    return convertedValue(d, c, type);
}

}  // namespace

const Cell &Recordset::cellAt(int row, int index) const
{
    checkOpen();
    if (row < 0 || row >= m_d->rows)
        raise(errNoCurrentRecord);
    if (unsigned(index) >= unsigned(m_fieldCount))
        failIndex(index);
    return cellsOf(row)[index];
}

QVariant Recordset::valueAt(int row, int index) const
{
    const Cell &c = cellAt(row, index);  // checks that the recordset is open
    return cellValue(*m_d, c, m_types[index]);
}

StoredValue Recordset::storedAt(int row, int index) const
{
    StoredValue v;
    v.m_cell = &cellAt(row, index);
    v.m_d = m_d.get();
    v.m_type = m_types[index];
    return v;
}

QVariant Recordset::cellValue(const RecordsetData &d, const Cell &c, int type)
{
    return valueOf(d, c, type);
}

QVariant StoredValue::value() const
{
    if (!m_cell)
        return QVariant();
    return valueOf(*m_d, *m_cell, m_type);
}

void Recordset::close()
{
    m_d.reset();
    m_cells = m_lastOfBlock = nullptr;
    m_types = nullptr;
    m_rowCount = 0;
    m_fieldCount = 0;
}

}  // namespace dao
