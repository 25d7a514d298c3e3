/*
 * Translates statements of the dialect and runs action statements against the SQLite connection.
 * Core::translation caches a translation by its exact text, and execute dispatches on the
 * translation's kind. Selects are refused, index and table drops are checked against the catalog
 * and passed to its methods, and schema changes go to define. Action statements may be rewritten
 * for leniency, then prepared, bound through bindAll and stepped inside atomically. bindAll fills
 * each statement parameter from a fixed value of the translation, a '?' marker's value, or a
 * declared parameter given by name or taken from the list after the markers.
 */
#include "dao/Execute_p.h"

#include "dao/Core_p.h"
#include "dao/Translator_p.h"

namespace dao::detail {

void bindAll(sqlite3_stmt *stmt, const Translation &tr, const QVariantList &params,
             const QHash<QString, QVariant> &named)
{
    // '?' markers first, then the declared parameters that have no value by name.
    int needed = tr.positionalCount;
    QHash<QString, int> fromList;
    for (const QString &name : tr.declared) {
        if (named.contains(name.toLower()))
            continue;
        fromList.insert(name.toLower(), needed++);
    }
    // The missing names are those whose list index falls past the list. With needed 3 and two
    // values, A has index 2, and the detail reads "1 (A)".
    if (params.size() < needed) {
        QStringList missing;
        for (const QString &name : tr.declared)
            if (!named.contains(name.toLower()) && fromList.value(name.toLower()) >= params.size())
                missing << name;
        QString detail = QString::number(needed - params.size());
        if (!missing.isEmpty())
            detail += QStringLiteral(" (%1)").arg(missing.join(QStringLiteral(", ")));
        raise(errTooFewParameters, detail);
    }
    // A surplus value is refused as well, so no value given is silently left unused.
    if (params.size() > needed)
        raise(errInvalidArgument, QStringLiteral("%1 values given for %2 parameters").arg(params.size()).arg(needed));
    for (size_t i = 0; i < tr.bindings.size(); ++i) {
        const Binding &b = tr.bindings[i];
        // SQLite numbers parameters from 1, and the translation's bindings are in statement order.
        const int index = int(i) + 1;
        switch (b.kind) {
        case Binding::Value:
            bindValue(stmt, index, b.value);
            break;
        case Binding::Positional:
            bindValue(stmt, index, params[b.position]);
            break;
        case Binding::Named: {
            const QString key = b.name.toLower();
            // A value given by name wins over the list. Lookups use the lower-cased name, so named
            // must be keyed in lower case to be found.
            const QVariant v = named.contains(key) ? named.value(key) : params[fromList.value(key)];
            // Only declared parameters pass through convertForType with the binding's type; fixed
            // values and '?' values are bound as they are.
            bindValue(stmt, index, convertForType(v, b.type));
            break;
        }
        }
    }
}

// Lookup by exact text, so texts that differ only in spacing or case are cached apart.
std::shared_ptr<const Translation> Core::translation(const QString &sql, const ValueFetcher &fetch)
{
    const auto it = translations.constFind(sql);
    if (it != translations.constEnd())
        return it.value();
    auto tr = std::make_shared<const Translation>(translateStatement(cat, sql, fetch));
    // A translation that depends on data is rebuilt at every call and never stored. Past 500
    // entries the whole cache is emptied before the insert, so it never holds more than 501.
    if (!tr->dependsOnData) {
        if (translations.size() > 500)
            translations.clear();
        translations.insert(sql, tr);
    }
    return tr;
}

QString Core::translate(const QString &sql)
{
    // The fetcher gives no values and nothing is cached; only the translated text is returned.
    ValueFetcher none = [](const Translation &) { return std::vector<QVariant>(); };
    return translateStatement(cat, sql, none).sql;
}

int Core::execute(const QString &sql, const QVariantList &params, const QHash<QString, QVariant> &named,
                  bool failOnError)
{
    sqlite3 *h = handle();
    // Action statements have no cross-tab columns to look up.
    const ValueFetcher fetch = [](const Translation &) { return std::vector<QVariant>(); };
    const auto translated = translation(sql, fetch);
    const Translation &tr = *translated;
    switch (tr.kind) {
    case Translation::Select:
        raise(errInvalidOperation, QStringLiteral("a selecting query cannot be executed; open a recordset"));
    case Translation::CreateIndex:
        // An unknown table is reported before the catalog is changed.
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        addIndex(tr.table, tr.index);
        return 0;
    case Translation::DropTable:
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        deleteTable(tr.table);
        return 0;
    case Translation::DropIndex:
        if (!cat.table(tr.table))
            raise(errNoSuchTable, tr.table);
        deleteIndex(tr.table, tr.indexName);
        return 0;
    // All five schema-changing kinds go through define with the whole translation and report 0
    // changed rows.
    case Translation::CreateTable:
    case Translation::AddColumn:
    case Translation::DropColumn:
    case Translation::AddConstraint:
    case Translation::DropConstraint:
        define(tr);
        return 0;
    case Translation::Action:
        break;
    }
    flushFor(tr.sql, true);
    int changes = 0;
    // Without the fail-on-error option the rows that break a rule are left out (the storage
    // engine's IGNORE for keys, sizes and required fields; the rule triggers for relations).
    QString text = tr.sql;
    if (!failOnError) {
        // "INSERT " and "UPDATE " are both 7 characters long, so the words land right after the
        // verb: "INSERT OR IGNORE INTO …" and "UPDATE OR IGNORE …".
        if (text.startsWith(QLatin1String("INSERT INTO ")))
            text.insert(7, QLatin1String("OR IGNORE "));
        else if (text.startsWith(QLatin1String("UPDATE ")))
            text.insert(7, QLatin1String("OR IGNORE "));
    }
    // The constructor sets lenient rows for the run, and the destructor turns them off at scope
    // exit, even when an exception leaves the function.
    struct Lenient {
        explicit Lenient(bool on) { setLenientRows(on); }
        ~Lenient() { setLenientRows(false); }
    } lenient(!failOnError);
    // A value that cannot be converted for its field leaves out its row too: a check of the
    // statement's own, in the connection's temporary schema, so the file is not touched.
    struct RowCheck {
        // The pointer stays null unless triggers were made, so the destructor drops nothing
        // otherwise. Errors while dropping are swallowed, since a destructor must not throw.
        Core *core = nullptr;
        ~RowCheck()
        {
            if (!core)
                return;
            try {
                for (const char *event : {"i", "u"})
                    sqlite3_exec(core->handle(),
                                 QStringLiteral("DROP TRIGGER IF EXISTS temp.\"dao_unconverted_%1\"")
                                     .arg(QLatin1String(event))
                                     .toUtf8()
                                     .constData(),
                                 nullptr, nullptr, nullptr);
            } catch (...) {
            }
        }
    } rowCheck;
    // For a target with fields A and B, each trigger fires when dao_unconverted(NEW.A, NEW.B)
    // holds, with the names quoted, and RAISE(IGNORE) skips just that row.
    if (!failOnError && !tr.target.isEmpty()) {
        if (const TableData *t = cat.table(tr.target)) {
            QStringList fields;
            for (const FieldDef &f : t->fields)
                fields << QStringLiteral("NEW.") + quoteIdent(f.name);
            // Set before the triggers are made: if the second CREATE throws, the first is still
            // dropped, and DROP IF EXISTS covers the one never made.
            rowCheck.core = this;
            for (const auto &[event, name] : {std::pair{"INSERT", "i"}, std::pair{"UPDATE", "u"}})
                exec(QStringLiteral("CREATE TEMP TRIGGER \"dao_unconverted_%1\" BEFORE %2 ON main.%3 "
                                    "WHEN dao_unconverted(%4) BEGIN SELECT RAISE(IGNORE); END")
                         .arg(QLatin1String(name), QLatin1String(event), quoteIdent(t->name),
                              fields.join(QStringLiteral(", "))));
        }
    }
    // The statement is kept for the next of the same text: an update run once a record
    // prepares it once.
    atomically(
        [&] {
            Statement st(*this, text, Statement::Translated);
            bindAll(st.get(), tr, params, named);
            const int rc = sqlite3_step(st.get());
            // Any result other than SQLITE_DONE is raised, a returned row included.
            if (rc != SQLITE_DONE)
                raiseSqlite(h, rc);
            // Rows skipped by OR IGNORE or by a trigger's RAISE(IGNORE) change nothing, so they
            // are not counted.
            changes = sqlite3_changes(h);
            // When no row went in, or the insert does not feed an auto number, lastAutoNumber
            // keeps its previous value.
            if (tr.insertsIntoAutoNumber && changes > 0)
                lastAutoNumber = sqlite3_last_insert_rowid(h);
        },
        KeepsCatalog);
    return changes;
}

}  // namespace dao::detail
