/*
 * Helpers that turn a database into text that can be compared and that read single values from it.
 * The dump functions list each table's fields and rows, then the names of its relations and
 * queries, each group in a fixed order. updatedAlone uses them to produce the text a normal update
 * should give: it runs the update on a copy in a folder of its own and dumps the result, so other
 * tests can compare what they get against it.
 */
#pragma once

#include "dao/Database.h"
#include "dbconvert/modUpdate.h"
#include "platform/runtime/Currency.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include <QDir>
#include <QFile>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace dbtest {

// Every table's fields and rows, in a stable text form, for before/after comparisons.
inline QString dump(dao::Database &db)
{
    QStringList out;
    QStringList tables;
    for (int i = 0; i < db.tableDefs().count(); ++i)
        tables << db.tableDefs().item(i).name();
    // Sorted without regard to case, so two files with the same content give the same text
    // whatever order their tables were made in.
    tables.sort(Qt::CaseInsensitive);
    for (const QString &name : tables) {
        dao::TableDef t = db.tableDefs().item(name);
        QStringList fields;
        for (int i = 0; i < t.fields().count(); ++i) {
            dao::Field f = t.fields().item(i);
            // Each field is written as name:type:size:ordinal, so a change in a column's type,
            // size or position also changes the dump.
            fields << QStringLiteral("%1:%2:%3:%4").arg(f.name()).arg(f.type()).arg(f.size()).arg(f.ordinalPosition());
        }
        out << name + QLatin1Char(' ') + fields.join(QLatin1Char(' '));
        auto rs = db.openRecordset(QStringLiteral("SELECT * FROM [%1]").arg(name));
        for (; !rs->eof(); rs->moveNext()) {
            QStringList values;
            // A null shows as "<null>", which keeps it apart from an empty text value.
            for (int c = 0; c < rs->fieldCount(); ++c)
                values << (rs->value(c).isNull() ? QStringLiteral("<null>") : rs->value(c).toString());
            out << QStringLiteral("  ") + values.join(QLatin1Char('|'));
        }
    }
    QStringList relations;
    for (int i = 0; i < db.relations().count(); ++i)
        relations << db.relations().item(i).name();
    relations.sort();
    out << QStringLiteral("relations ") + relations.join(QLatin1Char(' '));
    QStringList queries;
    for (int i = 0; i < db.queryDefs().count(); ++i)
        queries << db.queryDefs().item(i).name();
    queries.sort();
    out << QStringLiteral("queries ") + queries.join(QLatin1Char(' '));
    return out.join(QLatin1Char('\n'));
}

inline QString dump(const QString &path)
{
    auto db = dao::Database::open(path);
    return dump(*db);
}

// The same update as `chosen` gets alone, in a program folder of its own (`folder`, made
// here): every table, field and row a run must leave.
inline QString updatedAlone(const QString &chosen, const QString &folder)
{
    QDir().mkpath(folder);
    testkit::TempFolders::writeFile(folder + QStringLiteral("/Docs500.txt"),
                                    testkit::oldversions::sampleDocumentList());
    const QString copy = folder + QStringLiteral("/ftora700.mdb");
    EXPECT_TRUE(QFile::copy(chosen, copy));
    // While home lives, FEASTORA_HOME points at this folder, so the update reads this folder's
    // Docs500.txt and writes its backup here rather than in the test's program folder.
    testkit::ScopedEnv home("FEASTORA_HOME", folder);
    EXPECT_EQ(modUpdate::UpdateDatabase(copy), modUpdate::Outcome::Updated);
    return dump(copy);
}

// One value of the first row a statement gives.
inline QVariant scalar(dao::Database &db, const QString &sql, const QVariantList &params = {})
{
    auto rs = db.openRecordset(sql, params);
    // With no rows this gives an invalid QVariant, which reads as 0 or as empty text.
    return rs->eof() ? QVariant() : rs->value(0);
}

// A number read from the engine, Currency included.
inline double number(const QVariant &v)
{
    return v.canConvert<Currency>() && v.userType() == qMetaTypeId<Currency>() ? v.value<Currency>().toDouble()
                                                                               : v.toDouble();
}

}  // namespace dbtest
