/*
 * Holds the SQLite helpers shared by the engine: quoting names and texts, turning engine errors
 * into the application's numbered errors, converting Currency to and from reals, binding QVariant
 * values to statement parameters, and one prepared statement. A Statement made with a Core takes
 * an already-prepared statement of the same text from the Core's keptStatements and gives it back,
 * reset, when destroyed. One made with a bare handle is prepared each time and finalized at the
 * end. StatementCache holds at most one statement per text and empties itself when it reaches 64.
 */
#include "dao/Core_p.h"

#include "dao/Translator_p.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"
#include "platform/runtime/DateTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>

#include <sys/statvfs.h>

namespace dao::detail {

// Statement helpers over SQLite: quoting, binding, errors, one prepared statement.
QString quoteIdent(const QString &name)
{
    // Each embedded double quote is doubled before the whole is wrapped, so a"b becomes "a""b" and
    // the result is always a single identifier.
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString quoteText(const QString &text)
{
    // Single quotes are doubled the same way: O'Brien becomes 'O''Brien'.
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

namespace {
// Counts, for the whole process, the damaged-file errors raised through raiseFromMessage. It is
// atomic because any connection's thread may add to it.
std::atomic<int> g_damageSeen{0};
}  // namespace

void noteDamage()
{
    ++g_damageSeen;
}
int damageSeen()
{
    return g_damageSeen.load();
}

// The forms are tried in order and the first match raises: the engine's own "dao:" code, a
// numbered CHECK name, UNIQUE, NOT NULL, then the result code; anything left is internal. For
// example, "dao:12:Name" raises 12 with "Name".
void raiseFromMessage(const QString &message, int rc)
{
    // RAISE texts and function errors: "dao:<number>:<detail>".
    const int at = int(message.indexOf(QLatin1String("dao:")));
    if (at >= 0) {
        const QString rest = message.mid(at + 4);
        // When no colon follows the number, colon is -1, so the whole rest is used both as the
        // number text and as the detail.
        const int colon = int(rest.indexOf(QLatin1Char(':')));
        bool ok = false;
        const int number = rest.left(colon).toInt(&ok);
        // A prefix whose number does not parse falls through to the constraint forms below.
        if (ok)
            raise(number, rest.mid(colon + 1));
    }
    // Named CHECK constraints: "<number>:<field>".
    static const QRegularExpression check(QStringLiteral("CHECK constraint failed: (\\d+):(.*)$"));
    const auto m = check.match(message);
    if (m.hasMatch())
        raise(m.captured(1).toInt(), m.captured(2));
    // The detail is what follows "failed: ", for example the table and field pair the engine
    // names.
    if (message.contains(QLatin1String("UNIQUE constraint failed")))
        raise(errDuplicateKey, message.section(QLatin1String("failed: "), 1));
    // Only the last dot-separated part is kept: "failed: T.Name" gives "Name".
    if (message.contains(QLatin1String("NOT NULL constraint failed")))
        raise(errRequired, message.section(QLatin1Char('.'), -1));
    // Masking to the low byte maps extended result codes, such as a busy snapshot, onto their
    // primary code.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raise(errLocked, message);
    case SQLITE_FULL:
        raise(errDiskFull);
    case SQLITE_READONLY:
        raise(errReadOnly);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        // The counter is raised before the error, so it records damage even when a caller catches
        // the error.
        noteDamage();
        raise(errDamaged, message);
    default:
        break;
    }
    // Reached when no form and no listed result code matched.
    raise(errInternal, message);
}

// Only the primary I/O error code is examined; any other code returns at once, and raiseSqlite
// then reads the message as usual.
void raiseIfDiskFull(sqlite3 *db, int rc)
{
    // SQLite calls a sync or a truncation that failed an I/O error whatever the cause, and keeps
    // the system's own word only now and then: a disk with no room left is a full disk wherever
    // the engine met it.
    if ((rc & 0xff) != SQLITE_IOERR)
        return;
    // A zero from the connection means SQLite kept no system error, so the file's last error is
    // asked for instead.
    int error = sqlite3_system_errno(db);
    if (error == 0)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    const char *file = sqlite3_db_filename(db, "main");
    // An empty file name, as for a memory database, leaves no file to ask about, so noRoom stays
    // false.
    struct statvfs disk {};
    const bool noRoom = file && *file && ::statvfs(file, &disk) == 0 && disk.f_bavail == 0;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG || noRoom)
        raise(errDiskFull);
}

// The disk-full check runs first so that a full disk met as an I/O error is not reported as
// internal. The context is put in front only of plain messages, never of "dao:" codes or
// constraint texts.
void raiseSqlite(sqlite3 *db, int rc, const QString &context)
{
    raiseIfDiskFull(db, rc);
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (!context.isEmpty() && !message.contains(QLatin1String("dao:"))
        && !message.contains(QLatin1String("constraint")))
        message = context + QStringLiteral(": ") + message;
    raiseFromMessage(message, rc);
}

// Strictly less than the bound; a value equal to it is out of range.
bool currencyInRange(double value)
{
    return std::fabs(value) < 922337203685477.5808;
}

// Of the last scaled place, only a thousandth's worth of noise is rounded away by std::round;
// nearbyint then rounds under the default rounding mode, which sends halves to the even neighbour.
Currency currencyOfAny(double value)
{
    // The whole part is exact in a real; only the fraction is scaled and rounded, half to even
    // after the noise below a thousandth of the last place is cleaned off, as the run time does.
    const double whole = std::trunc(value);
    const double fraction = std::round((value - whole) * double(Currency::kScale) * 1000.0) / 1000.0;
    return Currency::fromRaw(qint64(whole) * Currency::kScale + qint64(std::nearbyint(fraction)));
}

// Integer division and remainder keep the whole part exact before the fraction is added. For a
// negative raw value both parts are negative, because C++ division truncates toward zero.
double currencyValue(Currency value)
{
    return double(value.raw() / Currency::kScale) + double(value.raw() % Currency::kScale) / double(Currency::kScale);
}

// A null or invalid variant binds SQL NULL. Booleans are stored as -1 or 0, dates and times as
// storage text, byte arrays as blobs, and any other type as its UTF-8 text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    // The common kinds read as they are held, without Qt's conversions.
    switch (v.typeId()) {
    // The value is read straight from the variant's storage; Currency is then checked by meta type
    // before the general switch.
    case QMetaType::Int:
        sqlite3_bind_int64(stmt, index, *static_cast<const int *>(v.constData()));
        return;
    case QMetaType::LongLong:
        sqlite3_bind_int64(stmt, index, *static_cast<const qlonglong *>(v.constData()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, *static_cast<const double *>(v.constData()));
        return;
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        sqlite3_bind_double(stmt, index, currencyValue(v.value<Currency>()));
        return;
    }
    switch (v.typeId()) {
    // True becomes -1, the same stored form that convertForType and constantDefault produce.
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, v.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    // An empty date or time is no value (Qt's variants do not count it as null).
    case QMetaType::QDateTime:
        if (!v.toDateTime().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(v.toDateTime()));
        return;
    // A date alone is stored as midnight UTC of that day.
    case QMetaType::QDate:
        if (!v.toDate().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(QDateTime(v.toDate(), QTime(0, 0), Qt::UTC)));
        return;
    // A time alone is placed on vb::zeroDate(), in UTC.
    case QMetaType::QTime:
        if (!v.toTime().isValid())
            sqlite3_bind_null(stmt, index);
        else
            bindValue(stmt, index, vb::toStorageText(QDateTime(vb::zeroDate(), v.toTime(), Qt::UTC)));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this case
        // ends.
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Only non-null QString values take this path: their UTF-8 is held in kept and bound without a
// copy. kept must therefore outlive every step of the statement that uses these bindings.
void bindValueKept(sqlite3_stmt *stmt, int index, const QVariant &v, std::vector<QByteArray> &kept)
{
    if (v.typeId() != QMetaType::QString || v.isNull()) {
        bindValue(stmt, index, v);
        return;
    }
    // SQLITE_STATIC tells SQLite the buffer stays put; kept owns it.
    kept.push_back(static_cast<const QString *>(v.constData())->toUtf8());
    sqlite3_bind_text(stmt, index, kept.back().constData(), int(kept.back().size()), SQLITE_STATIC);
}

// This statement has no keeper, so it is never cached and is finalized by the destructor.
Statement::Statement(sqlite3 *db, const QString &sql, Origin origin) : m_db(db)
{
    prepare(sql, origin, 0);
}

// take removes the statement from the cache, so two Statement objects never hold the same handle.
// When the cache has none, a persistent one is prepared.
Statement::Statement(Core &keeper, const QString &sql, Origin origin)
    : m_db(keeper.handle()), m_keeper(&keeper), m_sql(sql)
{
    m_stmt = keeper.keptStatements.take(sql);
    if (!m_stmt)
        prepare(sql, origin, SQLITE_PREPARE_PERSISTENT);
}

// A syntax error in translated SQL is reported as errSyntax with the engine's message. Every other
// failure goes through raiseSqlite's mapping.
void Statement::prepare(const QString &sql, Origin origin, unsigned flags)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), flags, &m_stmt, nullptr);
    if (rc == SQLITE_ERROR && origin == Translated)
        raise(errSyntax, QString::fromUtf8(sqlite3_errmsg(m_db)));
    if (rc != SQLITE_OK)
        raiseSqlite(m_db, rc);
}

// The handle comparison keeps a statement made on a connection that has since been replaced out of
// the new cache.
Statement::~Statement()
{
    // Kept only while the connection it was made on is still open.
    if (m_keeper && m_stmt && m_keeper->db == m_db) {
        // Reset and cleared bindings let the next taker start from a fresh statement.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        // Another of the same text may have been in use meanwhile: this one goes.
        if (!m_keeper->keptStatements.keep(m_sql, m_stmt))
            sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_finalize(m_stmt);
}

// Returns false for a text already held, leaving the caller to finalize its own copy. At 64
// entries every held statement is finalized and the cache restarts with this one.
bool StatementCache::keep(const QString &sql, sqlite3_stmt *stmt)
{
    if (m_kept.contains(sql))
        return false;
    if (m_kept.size() >= 64)
        clear();
    m_kept.insert(sql, stmt);
    return true;
}

void StatementCache::clear()
{
    for (sqlite3_stmt *st : std::as_const(m_kept))
        sqlite3_finalize(st);
    m_kept.clear();
}

void Statement::bind(int index, const QVariant &value)
{
    bindValue(m_stmt, index, value);
}

// Returns true for a row and false at the end; any other code raises.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raiseSqlite(m_db, rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// The byte count is read after the text call, so it measures the UTF-8 form that call produced.
QString Statement::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
}

}  // namespace dao::detail
