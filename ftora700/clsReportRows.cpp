/*
 * Checks a report's SQL text and reads all of its rows into memory for the report engine. The
 * checks run on a skeleton copy, in which quoted texts and bracketed names are blanked, so
 * keywords, semicolons and money-source names inside them are ignored. The statement that actually
 * runs is the original text, with each bare EventMoney, EventLines and EventPayments replaced by a
 * parenthesised subquery from the money schema. Values are bound by position in the order of the
 * PARAMETERS declaration and are looked up by name without regard to case. Columns and Rows stay
 * empty until Open succeeds.
 */
#include "ftora700/clsReportRows.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/schema/MoneySql.h"

#include <QRegularExpression>

namespace {

const QString kSource = QStringLiteral("clsReportRows");

// Always raises the invalid-argument error, with the reason placed after a fixed opening sentence.
[[noreturn]] void refuse(const QString &why)
{
    ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("The report's statement is not accepted: %1").arg(why),
                 kSource);
}

// The statement with its quoted texts and bracketed names blanked, so that words and
// semicolons inside them do not count.
QString skeleton(const QString &sql)
{
    // The copy keeps the input's length, so positions found in the skeleton also index the
    // original statement. The opening and closing marks stay; only the characters between them
    // become spaces. A doubled quote, as in 'it''s', closes and then reopens, so the text is still
    // blanked. An unclosed quote blanks everything to the end.
    QString out = sql;
    QChar closing;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            else
                out[i] = QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            closing = c;
        } else if (c == QLatin1Char('[')) {
            closing = QLatin1Char(']');
        }
    }
    return out;
}

}  // namespace

QString clsReportRows::WithMoneySources(const QString &statement)
{
    // The lookarounds reject a name joined to a letter, digit, underscore or dot, so
    // Other.EventMoney and EventMoneyX stay as written.
    static const QRegularExpression name(QStringLiteral("(?<![\\w.])(EventMoney|EventLines|EventPayments)(?![\\w.])"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString bare = skeleton(statement);
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(bare); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString which = m.captured(1).toLower();
        namespace sql = dao::schema::money;
        const QString source = which == QLatin1String("eventmoney") ? sql::eventMoneySource()
            : which == QLatin1String("eventlines")                  ? sql::eventLinesSource()
                                                                    : sql::eventPaymentsSource();
        // Match positions come from the skeleton, but the text is copied from the original
        // statement. For example, "SELECT * FROM EventMoney AS m" becomes "SELECT * FROM (" +
        // source + ") AS m".
        out += statement.mid(last, m.capturedStart() - last) + QLatin1Char('(') + source + QLatin1Char(')');
        last = m.capturedEnd();
    }
    out += statement.mid(last);
    return out;
}

clsReportRows::clsReportRows(int documentType) : m_documentType(documentType)
{
}

QStringList clsReportRows::DeclaredParameters(const QString &statement)
{
    // Matches only a declaration at the very start of the statement, up to the first semicolon
    // outside quotes.
    static const QRegularExpression head(QStringLiteral("^\\s*PARAMETERS\\s+([^;]*);"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(skeleton(statement));
    QStringList names;
    if (!m.hasMatch())
        return names;
    for (const QString &part : statement.mid(m.capturedStart(1), m.capturedLength(1)).split(QLatin1Char(',')))
        names << part.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    return names;
}

void clsReportRows::Open(const QString &statement, const QVariantMap &values)
{
    // Any other type, zero included, is refused before any right is checked.
    const bool eventDocument = m_documentType == 1 || m_documentType == 2 || m_documentType == 3 || m_documentType == 6;
    const bool report = m_documentType == 4 || m_documentType == 5 || m_documentType == 7 || m_documentType == 8;
    if (!eventDocument && !report)
        ftora::raise(ftora::kErrInvalidArgument, QStringLiteral("There is no document type %1.").arg(m_documentType),
                     kSource);
    ftora::requireLevel(eventDocument ? QStringLiteral("Events") : QStringLiteral("Reporting"), 2,
                        eventDocument ? QStringLiteral("print event documents") : QStringLiteral("run reports"));

    // One SELECT, nothing that writes: the statement is checked on its skeleton.
    const QString bare = skeleton(statement);
    static const QRegularExpression params(QStringLiteral("^\\s*PARAMETERS\\s+[^;]*;"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString body = bare;
    const QRegularExpressionMatch pm = params.match(bare);
    // The declaration is cut off so that its semicolon does not count as a second statement. After
    // that, one trailing semicolon is allowed.
    if (pm.hasMatch())
        body = bare.mid(pm.capturedEnd());
    body = body.trimmed();
    if (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    static const QRegularExpression select(QStringLiteral("^SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    // Word boundaries keep column names such as UpdatedOn from matching. SELECT ... INTO is
    // refused through INTO.
    static const QRegularExpression writes(
        QStringLiteral("\\b(INTO|INSERT|UPDATE|DELETE|DROP|ALTER|CREATE|TRANSFORM)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (!select.match(body).hasMatch())
        refuse(QStringLiteral("it must be one SELECT statement."));
    if (body.contains(QLatin1Char(';')))
        refuse(QStringLiteral("it holds more than one statement."));
    if (writes.match(body).hasMatch())
        refuse(QStringLiteral("it may only read."));
    // The bound list holds one value per declared name, so an extra placeholder would have no
    // value of its own.
    if (body.contains(QLatin1Char('?')))
        refuse(QStringLiteral("values are passed as declared PARAMETERS only."));

    QVariantList bound;
    for (const QString &name : DeclaredParameters(statement)) {
        bool found = false;
        // Keys are compared without case. A declared name with no value in the map is bound as
        // null, keeping the positions aligned.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                bound << it.value();
                found = true;
            }
        if (!found)
            bound << QVariant();
    }

    QStringList columns;
    QList<QVariantList> rows;
    dao::Database &db = ftora::database();
    // Columns and rows are gathered in locals and stored only after the read succeeds, so an
    // engine error leaves the previous result in place.
    ftora::guardEngine(QStringLiteral("Reading the rows of a report"), [&] {
        auto rs = db.openRecordset(WithMoneySources(statement), bound);
        columns = rs->fieldNames();
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList row;
            row.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                row << rs->value(i);
            rows.append(row);
        }
    });
    m_columns = columns;
    m_rows = rows;
}
