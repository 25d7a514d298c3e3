// The update gives the file that its steps give one change at a time. A step runs as one schema
// batch, which rebuilds each table once with all its changes; the rows, the schema the storage
// engine keeps, the auto-numbers and the engine's catalog must come out as if every change had
// been carried out at once, in the order the steps make them.
#include "tests/dbconvert/DbFixture.h"
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dbconvert/UpdateSteps.h"
#include "dbconvert/modUpdate.h"

#include <QFile>

#include <sqlite3.h>

using namespace testkit::oldversions;

namespace {

QStringList rowsOf(sqlite3 *db, const QString &sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        out << values.join(QStringLiteral(" | "));
    }
    sqlite3_finalize(st);
    return out;
}

QString ident(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Everything SQLite stores: each schema object with its text, and each row of every table with
// its row id and every value quoted with its stored type. The count of catalog writes is left
// out: it only tells how often the catalog was saved, and so do the row ids of the engine's
// information, whose catalog entry is written anew at each save.
QStringList contentOf(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList out = rowsOf(db, QStringLiteral("SELECT type, name, tbl_name, quote(sql) FROM sqlite_master"));
    for (const QString &table :
         rowsOf(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        // The counters' own row ids only tell in which order the tables were last made.
        QStringList values;
        if (table != QLatin1String("sqlite_sequence") && table != QLatin1String("_dao_info"))
            values << QStringLiteral("quote(rowid)");
        for (const QString &column : rowsOf(db, QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
            values << QStringLiteral("quote(%1)").arg(ident(column));
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(values.join(QStringLiteral(", ")), ident(table));
        if (table == QLatin1String("_dao_info"))
            sql += QStringLiteral(" WHERE key <> 'catalog'");
        for (const QString &row : rowsOf(db, sql))
            out << table + QStringLiteral(": ") + row;
    }
    sqlite3_close(db);
    out.sort();
    return out;
}

struct OldFile {
    Version version;
    bool chainOnly;
    int extraEvents;
};

class BatchResultTest : public testkit::AppTest, public ::testing::WithParamInterface<OldFile> {};

TEST_P(BatchResultTest, IsTheFileTheStepsGiveOneChangeAtATime)
{
    clock.set(2026, 3, 2, 10, 0, 0);
    const QString documents = folders.programFile(QStringLiteral("Docs500.txt"));
    testkit::TempFolders::writeFile(documents, sampleDocumentList());
    Options options;
    options.chainOnly = GetParam().chainOnly;
    options.extraEvents = GetParam().extraEvents;
    const QString live = folders.programFile(QStringLiteral("ftora700.mdb"));
    build(live, GetParam().version, options);
    const QString oneByOne = folders.root() + QStringLiteral("/onebyone.mdb");
    ASSERT_TRUE(QFile::copy(live, oneByOne));

    // A chain-only file keeps the rows of its deleted event and says which relations it left out.
    if (GetParam().chainOnly)
        boxes.expectContaining(QStringLiteral("was left out"));
    ASSERT_EQ(modUpdate::UpdateDatabase(live), modUpdate::Outcome::Updated);

    {
        auto db = dao::Database::open(oneByOne, dao::OpenMode::Exclusive);
        for (int steps = 0; steps < 6; ++steps) {
            const QString version = dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString();
            if (modUpdate::NextVersion(version).isEmpty())
                break;
            modUpdate::RunStep(*db, version, documents);
        }
        ASSERT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Version FROM Master")).toString(), QStringLiteral("7.00"));
        db->close();
    }
    modUpdate::CompactDatabase(oneByOne);

    const QStringList expected = contentOf(oneByOne);
    const QStringList got = contentOf(live);
    ASSERT_FALSE(expected.isEmpty());
    QStringList missing, extra;
    for (const QString &line : expected)
        if (!got.contains(line))
            missing << line;
    for (const QString &line : got)
        if (!expected.contains(line))
            extra << line;
    EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
        << "only one change at a time:\n"
        << missing.mid(0, 20).join(QLatin1Char('\n')).toStdString() << "\nonly the update:\n"
        << extra.mid(0, 20).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(OldFiles, BatchResultTest,
                         ::testing::Values(OldFile{Version::V300, false, 100}, OldFile{Version::V300QtyAt5, true, 0},
                                           OldFile{Version::V330, false, 0}));

}  // namespace
