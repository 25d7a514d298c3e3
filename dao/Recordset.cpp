#include "dao/Recordset.h"

#include "dao/Core_p.h"
#include "dao/Errors.h"

#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace dao {

using namespace detail;

namespace {

constexpr size_t kDateCacheLimit = 1 << 16;

// Stored dates are "yyyy-MM-dd hh:mm:ss"; other texts take the general parser.
QDateTime storedDate(const char *p, quint32 len, std::unordered_map<qint64, QDateTime> &cache)
{
    if (len == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':') {
        auto num = [&](int from, int n) {
            int v = 0;
            for (int i = from; i < from + n; ++i) {
                if (p[i] < '0' || p[i] > '9')
                    return -1;
                v = v * 10 + (p[i] - '0');
            }
            return v;
        };
        const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
        const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
        if (year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0) {
            const qint64 key = ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
            if (const auto hit = cache.find(key); hit != cache.end())
                return hit->second;
            const QDate d(year, month, day);
            const QTime t(hour, minute, second);
            if (d.isValid() && t.isValid()) {
                QDateTime value(d, t);
                // A wall-clock time the local zone skips (daylight saving starts) still reads
                // as itself, at the zone's offset before the change.
                if (!value.isValid())
                    value = QDateTime(d, t, Qt::OffsetFromUTC, QDateTime(d.addDays(-1), t).offsetFromUtc());
                // Bounded: a column of all-distinct stamps gains nothing from caching.
                if (cache.size() < kDateCacheLimit)
                    cache.emplace(key, value);
                return value;
            }
        }
    }
    const auto parsed = vb::parseDateTime(QString::fromUtf8(p, qsizetype(len)));
    return parsed ? *parsed : QDateTime();
}

// A local-time conversion is costly (the C library reads the zone file at each one) and lists
// read the same dates again and again, so converted dates are kept for the thread (a
// connection is used by one thread). The cache begins afresh when the zone setting changes
// and after a minute, so a new zone of the machine shows soon.
std::unordered_map<qint64, QDateTime> &dateCache()
{
    struct Cache {
        std::unordered_map<qint64, QDateTime> dates;
        bool zoneSet = false;
        QByteArray zone;
        std::chrono::steady_clock::time_point begun;
    };
    thread_local Cache cache;
    const bool zoneSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray zone = zoneSet ? qgetenv("TZ") : QByteArray();
    const auto now = std::chrono::steady_clock::now();
    if (zoneSet != cache.zoneSet || zone != cache.zone || now - cache.begun > std::chrono::minutes(1)) {
        cache.dates.clear();
        cache.zoneSet = zoneSet;
        cache.zone = zone;
        cache.begun = now;
    }
    return cache.dates;
}

QVariant integer(qint64 v)
{
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return int(v);
    return qlonglong(v);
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
    if (m_d)
        m_d->dates = &dateCache();
    static const bool registered = registerCurrencyConversions();
    Q_UNUSED(registered);
}
Recordset::~Recordset() = default;

void Recordset::checkOpen() const
{
    if (!m_d)
        raise(errObjectInvalid, QStringLiteral("the recordset is closed"));
}

void Recordset::checkCurrent() const
{
    checkOpen();
    if (m_row < 0 || m_row >= m_d->rows)
        raise(errNoCurrentRecord);
}

bool Recordset::bof() const
{
    checkOpen();
    return m_d->rows == 0 || m_row < 0;
}

bool Recordset::eof() const
{
    checkOpen();
    return m_d->rows == 0 || m_row >= m_d->rows;
}

void Recordset::moveNext()
{
    checkOpen();
    if (m_row >= m_d->rows)
        raise(errNoCurrentRecord);
    ++m_row;
}

void Recordset::movePrevious()
{
    checkOpen();
    if (m_row < 0)
        raise(errNoCurrentRecord);
    --m_row;
}

void Recordset::moveFirst()
{
    checkOpen();
    if (m_d->rows == 0)
        raise(errNoCurrentRecord);
    m_row = 0;
}

void Recordset::moveLast()
{
    checkOpen();
    if (m_d->rows == 0)
        raise(errNoCurrentRecord);
    m_row = m_d->rows - 1;
}

int Recordset::absolutePosition() const
{
    checkOpen();
    return (m_row >= 0 && m_row < m_d->rows) ? m_row : -1;
}

void Recordset::setAbsolutePosition(int row)
{
    checkOpen();
    if (row < 0 || row >= m_d->rows)
        raise(errNoCurrentRecord);
    m_row = row;
}

int Recordset::recordCount() const
{
    checkOpen();
    return m_d->rows;
}

int Recordset::fieldCount() const
{
    checkOpen();
    return int(m_d->columns.size());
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

QVariant Recordset::value(int index) const
{
    if (!m_d || m_row < 0 || m_row >= m_d->rows) [[unlikely]]
        checkCurrent();
    return cellValue(*m_d, m_row, index);
}

QVariant Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        raise(errItemNotFound, name);
    return value(i);
}

QVariant Recordset::valueAt(int row, int index) const
{
    checkOpen();
    if (row < 0 || row >= m_d->rows)
        raise(errNoCurrentRecord);
    return cellValue(*m_d, row, index);
}

QVariant Recordset::cellValue(RecordsetData &d, int row, int index)
{
    const size_t n = d.columns.size();
    if (index < 0 || size_t(index) >= n) [[unlikely]]
        raise(errItemNotFound, QString::number(index));
    const Cell &c = d.cells[size_t(row) * n + size_t(index)];
    if (c.tag == Cell::Null)
        return QVariant();
    const char *text = c.tag == Cell::Text || c.tag == Cell::Blob ? c.p : nullptr;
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
    switch (d.columns[size_t(index)].type) {
    case dbBoolean:
        return asDouble() != 0;
    case dbByte:
    case dbInteger:
    case dbLong:
        if (c.tag == Cell::Int)
            return integer(c.i);
        if (c.tag == Cell::Real)
            return integer(qint64(std::nearbyint(c.d)));
        return asText();
    case dbCurrency:
        if (c.tag == Cell::Text)
            return asText();
        return QVariant::fromValue(currencyOf(asDouble()));
    case dbSingle:
    case dbDouble:
        if (c.tag == Cell::Text)
            return asText();
        return asDouble();
    case dbDate:
        if (c.tag == Cell::Text) {
            const QDateTime when = storedDate(text, c.length, *d.dates);
            return when.isValid() ? QVariant(when) : QVariant(asText());
        }
        return vb::fromOADate(asDouble());
    case dbText:
    case dbMemo:
        if (c.tag == Cell::Text)
            return asText();
        [[fallthrough]];
    default:
        switch (c.tag) {
        case Cell::Int:
            return integer(c.i);
        case Cell::Real:
            return c.d;
        default:
            return asText();
        }
    }
}

void Recordset::close() { m_d.reset(); }
bool Recordset::isOpen() const { return m_d != nullptr; }

}  // namespace dao
