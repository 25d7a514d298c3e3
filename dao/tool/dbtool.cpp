// dbtool: a small command-line tool for tests and checks of the engine's files.
//   dbtool dump <db>                 the catalog and every row in a stable text form
//   dbtool exec <db> "<statement>"   runs one statement (rows of a query are printed)
//   dbtool create <db> [--empty]     makes a new database (the current schema unless --empty)
//   dbtool translate <db> "<stmt>"   shows the statement as it runs on SQLite
#include "dao/Database.h"

#include "platform/runtime/AppError.h"
#include "platform/runtime/Currency.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include "dao/schema/NewDatabase.h"

#include <cstdio>

namespace {

// One stream on standard output serves every command; main flushes it before returning and before
// an error goes to stderr, so lines printed before a failure still appear.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// An unknown code prints as "Type" and its number (15 gives "Type15"), so the dump still runs on a
// type it has no name for.
QString typeName(int type)
{
    switch (type) {
    case dao::dbBoolean:
        return QStringLiteral("Boolean");
    case dao::dbByte:
        return QStringLiteral("Byte");
    case dao::dbInteger:
        return QStringLiteral("Integer");
    case dao::dbLong:
        return QStringLiteral("Long");
    case dao::dbCurrency:
        return QStringLiteral("Currency");
    case dao::dbSingle:
        return QStringLiteral("Single");
    case dao::dbDouble:
        return QStringLiteral("Double");
    case dao::dbDate:
        return QStringLiteral("Date");
    case dao::dbText:
        return QStringLiteral("Text");
    case dao::dbMemo:
        return QStringLiteral("Memo");
    default:
        return QStringLiteral("Type%1").arg(type);
    }
}

// Gives a value in the dump's stable text form, for example NULL, True, 12.5, #2001-02-03
// 04:05:06#, or a quoted string with escapes (a text a"b plus a tab prints as "a\"b\t").
QString literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // Currency is a custom meta-type whose id matches none of the cases below, so it is tested
    // before the switch.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        // Fifteen significant digits with 'g': 0.1 prints as 0.1, not as its full binary
        // expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return QLatin1Char('#') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('#');
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toString();
    default: {
        QString s = v.toString();
        // Backslashes are escaped first; if this came later, the backslashes added for \n, \r, \t
        // and quotes would be doubled as well.
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    }
}

// Brackets keep table and field names that contain blanks or reserved words usable in the
// generated SELECT.
QString bracket(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Prints a header of field names and then one line per record, each value passed through literal
// and joined with " | ". It reads from the current position to eof and leaves the recordset at
// eof.
void printRows(dao::Recordset &rs, const QString &indent)
{
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    out() << indent << "columns: " << names.join(QStringLiteral(" | ")) << '\n';
    while (!rs.eof()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << literal(rs.value(i));
        out() << indent << values.join(QStringLiteral(" | ")) << '\n';
        rs.moveNext();
    }
}

// The output order is fixed: each table's fields and indexes, then all relations, then all
// queries, and last the rows of every table.
int dump(const QString &path)
{
    auto db = dao::Database::open(path, dao::OpenMode::Shared);
    out() << "database " << QFileInfo(path).fileName() << '\n';
    dao::TableDefs tables = db->tableDefs();
    for (int t = 0; t < tables.count(); ++t) {
        dao::TableDef table = tables.item(t);
        out() << "\ntable " << table.name() << '\n';
        dao::Fields fields = table.fields();
        for (int f = 0; f < fields.count(); ++f) {
            dao::Field field = fields.item(f);
            out() << "  field " << field.ordinalPosition() << ' ' << field.name() << ' ' << typeName(field.type());
            if (field.type() == dao::dbText)
                out() << '(' << field.size() << ')';
            if (field.attributes() & dao::dbAutoIncrField)
                out() << " autonumber";
            if (field.required())
                out() << " required";
            // The no-zero-length flag is printed only for Text and Memo fields, the only types
            // that flag applies to.
            if ((field.type() == dao::dbText || field.type() == dao::dbMemo) && !field.allowZeroLength())
                out() << " no-zero-length";
            if (!field.defaultValue().isNull())
                out() << " default " << literal(field.defaultValue());
            out() << '\n';
        }
        dao::Indexes indexes = table.indexes();
        for (int i = 0; i < indexes.count(); ++i) {
            dao::Index index = indexes.item(i);
            QStringList flags;
            if (index.primary())
                flags << QStringLiteral("primary");
            if (index.unique())
                flags << QStringLiteral("unique");
            if (index.required())
                flags << QStringLiteral("required");
            if (index.ignoreNulls())
                flags << QStringLiteral("ignore-nulls");
            if (index.clustered())
                flags << QStringLiteral("clustered");
            if (index.foreign())
                flags << QStringLiteral("foreign");
            QStringList cols;
            dao::Fields ifields = index.fields();
            for (int k = 0; k < ifields.count(); ++k)
                cols << ifields.item(k).name()
                        + ((ifields.item(k).attributes() & dao::dbDescending) ? QStringLiteral(" desc") : QString());
            out() << "  index " << index.name() << " (" << cols.join(QStringLiteral(", ")) << ')';
            if (!flags.isEmpty())
                out() << ' ' << flags.join(QLatin1Char(' '));
            out() << '\n';
        }
    }
    dao::Relations relations = db->relations();
    // A single blank line separates the relations from the tables, and only when there is at least
    // one relation.
    if (relations.count() > 0)
        out() << '\n';
    for (int r = 0; r < relations.count(); ++r) {
        dao::Relation rel = relations.item(r);
        QStringList pairs;
        dao::Fields rf = rel.fields();
        for (int k = 0; k < rf.count(); ++k)
            pairs << rf.item(k).name() + QStringLiteral(" -> ") + rf.item(k).foreignName();
        out() << "relation " << rel.name() << ": " << rel.table() << " -> " << rel.foreignTable() << " ("
              << pairs.join(QStringLiteral(", ")) << ") attributes " << rel.attributes() << '\n';
    }
    dao::QueryDefs queries = db->queryDefs();
    for (int q = 0; q < queries.count(); ++q) {
        dao::QueryDef query = queries.item(q);
        out() << "\nquery " << query.name() << '\n' << "  " << literal(query.sql()) << '\n';
    }
    // A second pass over the same table list prints the rows after the whole catalog. Sorting by
    // every field in catalog order makes the output independent of storage order: fields ID, Name
    // sort by [ID], [Name].
    for (int t = 0; t < tables.count(); ++t) {
        dao::TableDef table = tables.item(t);
        QStringList order;
        dao::Fields fields = table.fields();
        for (int f = 0; f < fields.count(); ++f)
            order << bracket(fields.item(f).name());
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                        .arg(bracket(table.name()), order.join(QStringLiteral(", "))));
        // The count comes from recordCount and is printed before the rows are read.
        out() << "\nrows " << table.name() << " (" << rs->recordCount() << ")\n";
        printRows(*rs, QStringLiteral("  "));
    }
    return 0;
}

// The statement's first word decides the path. SELECT, TRANSFORM, a text without any blank, and
// PARAMETERS followed somewhere by SELECT open a recordset whose rows are printed. Anything else
// goes to execute, which reports the affected rows. For example, "PARAMETERS p Long; UPDATE T SET
// X = p" has no SELECT, so it is executed.
int exec(const QString &path, const QString &sql)
{
    auto db = dao::Database::open(path, dao::OpenMode::Shared);
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (head == QLatin1String("SELECT") || head == QLatin1String("TRANSFORM") || head == QLatin1String("PARAMETERS")
        || !sql.trimmed().contains(QLatin1Char(' '))) {
        if (head != QLatin1String("PARAMETERS") || sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
            auto rs = db->openRecordset(sql);
            printRows(*rs, QString());
            return 0;
        }
    }
    const int n = db->execute(sql);
    out() << n << " row(s) affected\n";
    return 0;
}

// Without --empty, the database gets the full current schema, and the program folder's document
// list file is passed only when it exists (otherwise a null string). With --empty, it is the
// engine's bare database, closed at once.
int create(const QString &path, bool empty)
{
    if (!empty) {
        const QString docs = QCoreApplication::applicationDirPath() + QStringLiteral("/Docs500.txt");
        dao::schema::createNewDatabase(path, QFileInfo::exists(docs) ? docs : QString());
        out() << "created " << path << " (current schema)\n";
        return 0;
    }
    dao::Database::create(path)->close();
    out() << "created " << path << " (empty)\n";
    return 0;
}

// Prints the text as the opened database would turn it into SQLite.
int translate(const QString &path, const QString &sql)
{
    auto db = dao::Database::open(path, dao::OpenMode::Shared);
    out() << db->translate(sql) << '\n';
    return 0;
}

// Exit code 2 marks a wrong command line, apart from the code 1 of a failed command.
int usage()
{
    std::fputs("usage: dbtool dump <db>\n"
               "       dbtool exec <db> \"<statement>\"\n"
               "       dbtool create <db> [--empty]\n"
               "       dbtool translate <db> \"<statement>\"\n",
               stderr);
    return 2;
}

}  // namespace

// Each command needs its exact argument count, and create takes a third argument only if it is
// --empty; anything else shows usage with exit code 2. An AppError prints its number and
// description, and any other std::exception prints its text; both exit with 1.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    try {
        int rc = 2;
        if (command == QLatin1String("dump") && args.size() == 2)
            rc = dump(args[1]);
        else if (command == QLatin1String("exec") && args.size() == 3)
            rc = exec(args[1], args[2]);
        else if (command == QLatin1String("create")
                 && (args.size() == 2 || (args.size() == 3 && args[2] == QLatin1String("--empty"))))
            rc = create(args[1], args.size() == 3);
        else if (command == QLatin1String("translate") && args.size() == 3)
            rc = translate(args[1], args[2]);
        else
            return usage();
        // The flush comes before the return so that every buffered line reaches stdout.
        out().flush();
        return rc;
    } catch (const AppError &e) {
        out().flush();
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    } catch (const std::exception &e) {
        out().flush();
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
