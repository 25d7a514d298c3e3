/*
 * Creates a People table with an auto-numbered key and two rows, then checks the last auto number,
 * an ordered full read, and a text-and-number concatenation whose Like 'a*' filter matches 'Ann'.
 */
#include "tests/dao/DaoFixture.h"

TEST_F(DaoTest, Smoke)
{
    table("People", {{"PersonNum", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"Name", dao::dbText, 20}, {"Age", dao::dbLong}}, "PersonNum");
    db().execute("INSERT INTO People (Name, Age) VALUES ('Ann', 30)");
    db().execute("INSERT INTO People (Name, Age) VALUES ('Bob', 40)");
    EXPECT_EQ(db().lastAutoNumber(), 2);
    EXPECT_EQ(rows("SELECT * FROM People ORDER BY Name"), QStringList({"1|Ann|30", "2|Bob|40"}));
    EXPECT_EQ(rows("SELECT Name & '-' & Age AS X FROM People WHERE Name Like 'a*'"), QStringList({"Ann-30"}));
}
