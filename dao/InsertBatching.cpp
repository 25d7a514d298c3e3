#include "dao/Core_p.h"
#include "dao/Execute_p.h"
#include "dao/Translator_p.h"

#include <algorithm>

namespace dao::detail {

namespace {

// Walks the characters of `sql` from `from` on that stand outside quotes until `step` says
// stop; where it stopped, or -1 at the end.
template <typename Step>
qsizetype walkOutsideQuotes(const QString &sql, qsizetype from, Step step)
{
    QChar quote;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (step(i, c)) {
            return i;
        }
    }
    return -1;
}

// The tuple of a translated one-row INSERT ... VALUES (...) and where it begins; empty when the
// statement is no such INSERT (or takes declared parameters).
QStringView valuesTuple(const Translation &tr, qsizetype *begin)
{
    const QString &sql = tr.sql;
    if (!tr.declared.isEmpty() || !sql.startsWith(QLatin1String("INSERT INTO ")))
        return {};
    for (const Binding &b : tr.bindings)
        if (b.kind == Binding::Named)
            return {};
    int depth = 0;
    const qsizetype values = walkOutsideQuotes(sql, 0, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else
            return depth == 0 && QStringView(sql).mid(i).startsWith(QLatin1String("VALUES ("));
        return false;
    });
    if (values < 0)
        return {};
    *begin = values + 7;
    // The tuple must run to the end of the statement.
    const qsizetype closed = walkOutsideQuotes(sql, *begin, [&](qsizetype i, QChar c) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            return --depth == 0 && i != sql.size() - 1;
        return false;
    });
    return closed < 0 && depth == 0 ? QStringView(sql).mid(*begin) : QStringView();
}

// The tuple once for each of `count` rows, the markers of each row numbered on after those of
// the rows before it (?1..?n, ?n+1..?2n, ...).
QString repeatedTuple(QStringView tuple, int markers, int count)
{
    QString out;
    out.reserve(tuple.size() * count + count * 8);
    for (int r = 0; r < count; ++r) {
        if (r > 0)
            out += QLatin1String(", ");
        QChar quote;
        for (qsizetype i = 0; i < tuple.size(); ++i) {
            const QChar c = tuple.at(i);
            out += c;
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                continue;
            }
            if (c != QLatin1Char('?'))
                continue;
            qsizetype end = i + 1;
            while (end < tuple.size() && tuple.at(end).isDigit())
                ++end;
            if (end == i + 1)
                continue;
            out += QString::number(tuple.mid(i + 1, end - i - 1).toInt() + r * markers);
            i = end - 1;
        }
    }
    return out;
}

}  // namespace

int Core::executeRows(const QString &sql, const std::vector<QVariantList> &rows)
{
    sqlite3 *h = handle();
    const ValueFetcher fetch = [](const Translation &) { return std::vector<QVariant>(); };
    const auto translated = translation(sql, fetch);
    const Translation &tr = *translated;
    if (tr.kind != Translation::Action)
        raise(errInvalidOperation, QStringLiteral("only an INSERT, UPDATE or DELETE runs for many rows"));
    if (rows.empty())
        return 0;
    flushFor(tr.sql, true);
    // An INSERT of one row goes in blocks of rows per statement: each statement of SQLite has
    // a cost of its own (its journal, the table's counter, the triggers' start) that rivals the
    // row's. The blocks halve down to single rows for the rest.
    qsizetype tupleAt = 0;
    const QStringView tuple = valuesTuple(tr, &tupleAt);
    const int markers = int(tr.bindings.size());
    bool inBlocks = !tuple.isEmpty() && markers > 0;
    for (const QVariantList &params : rows)
        inBlocks = inBlocks && params.size() == tr.positionalCount;
    const int kBlock =
        markers > 0 ? std::clamp(sqlite3_limit(h, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / markers, 1, 64) : 1;
    int changes = 0;
    std::vector<QByteArray> kept;
    atomically(
        [&] {
            size_t next = 0;
            int block = inBlocks ? kBlock : 1;
            while (next < rows.size()) {
                while (rows.size() - next < size_t(block))
                    block /= 2;
                const QString text = block == 1 ? tr.sql : tr.sql.left(tupleAt) + repeatedTuple(tuple, markers, block);
                Statement st(*this, text, Statement::Translated);
                do {
                    if (block == 1) {
                        bindAll(st.get(), tr, rows[next], {});
                    } else {
                        for (int r = 0; r < block; ++r) {
                            const QVariantList &params = rows[next + size_t(r)];
                            for (int i = 0; i < markers; ++i) {
                                const Binding &b = tr.bindings[size_t(i)];
                                bindValueKept(st.get(), r * markers + i + 1,
                                              b.kind == Binding::Value ? b.value : params[b.position], kept);
                            }
                        }
                    }
                    const int rc = sqlite3_step(st.get());
                    if (rc != SQLITE_DONE)
                        raiseSqlite(h, rc);
                    sqlite3_reset(st.get());
                    kept.clear();
                    const int n = sqlite3_changes(h);
                    changes += n;
                    if (tr.insertsIntoAutoNumber && n > 0)
                        lastAutoNumber = sqlite3_last_insert_rowid(h);
                    next += size_t(block);
                } while (rows.size() - next >= size_t(block));
            }
        },
        KeepsCatalog);
    return changes;
}

}  // namespace dao::detail
