/*
 * Builds one database for each listed old version under a fixed clock and checks that the Master
 * table of each reads back that version's text.
 */
#include "tests/support/OldVersions.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"

using namespace testkit::oldversions;

class FixtureTest : public testkit::AppTest {};

TEST_F(FixtureTest, BuildsEveryVersion)
{
    clock.set(2026, 3, 2, 10, 0, 0);
    for (Version v : {Version::V300, Version::V300QtyAt5, Version::V320, Version::V330, Version::V500, Version::V520}) {
        // int(v) gives each version its own file name.
        const QString path = folders.root() + QStringLiteral("/v%1.mdb").arg(int(v));
        build(path, v);
        auto db = dao::Database::open(path);
        auto rs = db->openRecordset(QStringLiteral("SELECT Version FROM Master"));
        EXPECT_EQ(rs->value(0).toString(), versionText(v));
    }
}
