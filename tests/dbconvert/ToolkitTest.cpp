/*
 * Checks the schema toolkit used by the update steps against a small scratch database. Each test
 * starts from the same table T with three indexes, a table U tied to T's Code by relation TU, two
 * rows in T and one in U. Helpers render fields as name:ordinal, indexes as field lists with +/-
 * and their flags, and relations as one line, so each check compares whole texts. The tests add,
 * resize, retype and renumber fields, save, drop and restore relations, and update document rows.
 * They also cover the path helpers and the errors raised when a value does not fit or a field is
 * missing.
 */
#include "tests/dbconvert/DbFixture.h"
#include "tests/support/TestKit.h"

#include "dao/Database.h"
#include "dao/Errors.h"
#include "dbconvert/SchemaToolkit.h"
#include "platform/runtime/AppError.h"

#include <QTemporaryDir>

using namespace modUpdate;

namespace {

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs before every test, so each one starts from a new file in its own temporary
        // folder and no change carries over.
        db = dao::Database::create(dir.filePath(QStringLiteral("toolkit.mdb")));
        // T: Key (auto), Code Text 10 (default 'x'), Part Text 10, Amount Long (default 0), Note Text 20.
        dao::TableDef t = db->createTableDef(QStringLiteral("T"));
        dao::Field key = t.createField(QStringLiteral("Key"), dao::dbLong);
        key.setAttributes(dao::dbAutoIncrField);
        t.fields().append(key);
        dao::Field code = t.createField(QStringLiteral("Code"), dao::dbText, 10);
        // The quoted default and the zero-length flag are what ResizeField must carry over; the
        // resize test checks both.
        code.setDefaultValue(QStringLiteral("'x'"));
        code.setAllowZeroLength(true);
        t.fields().append(code);
        t.fields().append(t.createField(QStringLiteral("Part"), dao::dbText, 10));
        // Amount's default of 0 is what ChangeFieldType must keep when it turns the field into a
        // Double.
        dao::Field amount = t.createField(QStringLiteral("Amount"), dao::dbLong);
        amount.setDefaultValue(QStringLiteral("0"));
        t.fields().append(amount);
        t.fields().append(t.createField(QStringLiteral("Note"), dao::dbText, 20));
        db->tableDefs().append(t);
        // PrimaryKey reads back as 'Key+ unique primary': a primary index also reports itself as
        // unique.
        db->execute(QStringLiteral("CREATE INDEX PrimaryKey ON T (Key) WITH PRIMARY"));
        // CodePart spans two fields with Code descending, so it renders as 'Part+,Code- unique'.
        // Both rows share Part 'p1', which the pair allows because their Codes differ.
        dao::Index pair = db->tableDefs().item(QStringLiteral("T")).createIndex(QStringLiteral("CodePart"));
        pair.setUnique(true);
        pair.fields().append(pair.createField(QStringLiteral("Part")));
        pair.fields().append(pair.createField(QStringLiteral("Code"), dao::dbDescending));
        db->tableDefs().item(QStringLiteral("T")).indexes().append(pair);
        // A second index over Code, so resizing Code has two indexes to rebuild.
        db->execute(QStringLiteral("CREATE UNIQUE INDEX Code ON T (Code)"));
        // U refers to T by Code.
        dao::TableDef u = db->createTableDef(QStringLiteral("U"));
        u.fields().append(u.createField(QStringLiteral("TCode"), dao::dbText, 10));
        db->tableDefs().append(u);
        // TU ties T.Code to U.TCode with attributes 4352, which relation() must read back
        // unchanged after each rebuild.
        CreateRelation(*db, QStringLiteral("TU"), QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("Code"),
                       QStringLiteral("TCode"), 4352);
        // The first row, Code 'ab' and Part 'p1', is the one U points at, which lets a cascading
        // update be seen. The second row leaves Note null.
        db->execute(QStringLiteral("INSERT INTO T (Code, Part, Amount, Note) VALUES ('ab', 'p1', 3, 'n')"));
        db->execute(QStringLiteral("INSERT INTO T (Code, Part, Amount, Note) VALUES ('cd', 'p1', 4, NULL)"));
        db->execute(QStringLiteral("INSERT INTO U (TCode) VALUES ('ab')"));
    }

    // Reads a table's fields as name:ordinal in collection order, for example Key:1. Comparing
    // whole lists checks both the order and the numbers, gaps included.
    QStringList fieldOrder(const QString &table = QStringLiteral("T"))
    {
        dao::Fields fields = db->tableDefs().item(table).fields();
        fields.refresh();
        QStringList out;
        for (int i = 0; i < fields.count(); ++i)
            out << QStringLiteral("%1:%2").arg(fields.item(i).name()).arg(fields.item(i).ordinalPosition());
        return out;
    }

    // Renders an index of T as its fields with + for ascending and - for descending, then '
    // unique' and ' primary' when set, e.g. 'Part+,Code- unique'.
    QString index(const QString &name)
    {
        dao::Index i = db->tableDefs().item(QStringLiteral("T")).indexes().item(name);
        QStringList fields;
        for (int k = 0; k < i.fields().count(); ++k)
            fields << i.fields().item(k).name() + (i.fields().item(k).attributes() & dao::dbDescending ? "-" : "+");
        return fields.join(QLatin1Char(',')) + (i.unique() ? QStringLiteral(" unique") : QString())
            + (i.primary() ? QStringLiteral(" primary") : QString());
    }

    // Renders a relation as table, foreign table, field=foreign field and attributes, from its
    // first field pair only, e.g. 'T U Code=TCode 4352'.
    QString relation(const QString &name)
    {
        dao::Relation r = db->relations().item(name);
        return QStringLiteral("%1 %2 %3=%4 %5")
            .arg(r.table(), r.foreignTable(), r.fields().item(0).name(), r.fields().item(0).foreignName())
            .arg(r.attributes());
    }

    // dir is declared before db, so db is destroyed before dir removes the temporary folder.
    QTemporaryDir dir;
    std::unique_ptr<dao::Database> db;
};

}  // namespace

// The last argument names the field the new one goes in front of. The name is matched in any case
// ('part' finds Part), and an empty name puts the field at the end.
TEST_F(ToolkitTest, AddFieldTakesThePlaceOfTheFieldBefore)
{
    AddField(*db, QStringLiteral("T"), QStringLiteral("New"), dao::dbText, 5, {}, 0, true, false,
             QStringLiteral("part"));
    // New takes Part's ordinal 3, and every later field moves up by one.
    EXPECT_EQ(fieldOrder(), (QStringList{"Key:1", "Code:2", "New:3", "Part:4", "Amount:5", "Note:6"}));
    AddField(*db, QStringLiteral("T"), QStringLiteral("Second"), dao::dbLong, 0, {}, 0, true, false,
             QStringLiteral("Part"));
    EXPECT_EQ(fieldOrder(), (QStringList{"Key:1", "Code:2", "New:3", "Second:4", "Part:5", "Amount:6", "Note:7"}));
    // With no field named, Last gets 8, one past Note's 7.
    AddField(*db, QStringLiteral("T"), QStringLiteral("Last"), dao::dbLong, 0, {}, 0, true, false, {});
    EXPECT_EQ(fieldOrder().last(), QStringLiteral("Last:8"));
    // The rows keep their values.
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Part FROM T WHERE Code = 'ab'")).toString(),
              QStringLiteral("p1"));
}

// A memo keeps size 0 though 40 is passed, and it takes the required flag. A text size of 0 falls
// back to kDefaultTextSize, and an empty default stays an empty string.
TEST_F(ToolkitTest, AddFieldSetsOnlyWhatItsTypeTakes)
{
    AddField(*db, QStringLiteral("T"), QStringLiteral("Memo"), dao::dbMemo, 40, {}, 0, false, true, {});
    AddField(*db, QStringLiteral("T"), QStringLiteral("Plain"), dao::dbText, 0, QStringLiteral(""), 0, true, false, {});
    dao::Fields f = db->tableDefs().item(QStringLiteral("T")).fields();
    EXPECT_EQ(f.item(QStringLiteral("Memo")).size(), 0);
    EXPECT_FALSE(f.item(QStringLiteral("Memo")).allowZeroLength());
    EXPECT_TRUE(f.item(QStringLiteral("Memo")).required());
    EXPECT_EQ(f.item(QStringLiteral("Plain")).size(), dao::kDefaultTextSize);
    EXPECT_EQ(f.item(QStringLiteral("Plain")).defaultValue(), QStringLiteral(""));
    // Note was made without a default, so its default reads back null; this tells Plain's empty
    // default apart from none.
    EXPECT_TRUE(f.item(QStringLiteral("Note")).defaultValue().isNull());

    dao::TableDef v = db->createTableDef(QStringLiteral("V"));
    v.fields().append(v.createField(QStringLiteral("A"), dao::dbText, 5));
    db->tableDefs().append(v);
    // The auto-increment Id is asked to be required but comes out not required.
    AddField(*db, QStringLiteral("V"), QStringLiteral("Id"), dao::dbLong, 0, {}, dao::dbAutoIncrField, false, true, {});
    EXPECT_FALSE(db->tableDefs().item(QStringLiteral("V")).fields().item(QStringLiteral("Id")).required());
}

// When the field to go before does not exist, AddField raises errItemNotFound and New is not left
// in T.
TEST_F(ToolkitTest, AddFieldBeforeAMissingFieldChangesNothing)
{
    const QStringList before = fieldOrder();
    try {
        AddField(*db, QStringLiteral("T"), QStringLiteral("New"), dao::dbText, 5, {}, 0, true, false,
                 QStringLiteral("Nope"));
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), dao::errItemNotFound);
    }
    EXPECT_EQ(fieldOrder(), before);
}

// Resizing Code must bring back its default and zero-length flag, its place, both indexes over it,
// the primary key and relation TU with its attributes.
TEST_F(ToolkitTest, ResizeFieldKeepsPlaceFlagsIndexesAndRelations)
{
    const QString pairBefore = index(QStringLiteral("CodePart"));
    ResizeField(*db, QStringLiteral("T"), QStringLiteral("Code"), 30);
    dao::Field code = db->tableDefs().item(QStringLiteral("T")).fields().item(QStringLiteral("Code"));
    EXPECT_EQ(code.size(), 30);
    EXPECT_EQ(code.defaultValue(), QStringLiteral("'x'"));
    EXPECT_TRUE(code.allowZeroLength());
    // The field keeps its place in the order (the rebuild leaves a gap in the numbers).
    EXPECT_EQ(fieldOrder(), (QStringList{"Key:1", "Code:2", "Part:4", "Amount:5", "Note:6"}));
    // pairBefore is checked on its own too, so the equality after the resize cannot pass on a
    // wrong rendering from before.
    EXPECT_EQ(pairBefore, QStringLiteral("Part+,Code- unique"));
    EXPECT_EQ(index(QStringLiteral("CodePart")), pairBefore);
    EXPECT_EQ(index(QStringLiteral("Code")), QStringLiteral("Code+ unique"));
    EXPECT_EQ(index(QStringLiteral("PrimaryKey")), QStringLiteral("Key+ unique primary"));
    EXPECT_EQ(relation(QStringLiteral("TU")), QStringLiteral("T U Code=TCode 4352"));
    EXPECT_FALSE(db->tableDefs().item(QStringLiteral("T")).fields().contains(QStringLiteral("Dummy")));
    // Both rows come through the rebuild with their Codes.
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT Count(*) FROM T WHERE Code IN ('ab', 'cd')")).toInt(), 2);
    // The relation works again: a cascading update reaches U.
    db->execute(QStringLiteral("UPDATE T SET Code = 'zz' WHERE Code = 'ab'"));
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT TCode FROM U")).toString(), QStringLiteral("zz"));
}

TEST_F(ToolkitTest, ChangeFieldTypeKeepsDefaultPlaceAndValues)
{
    // This index makes the retype rebuild an index too. It must come back as 'Amount+', still
    // without the unique flag.
    db->execute(QStringLiteral("CREATE INDEX Amount ON T (Amount)"));
    ChangeFieldType(*db, QStringLiteral("T"), QStringLiteral("Amount"), dao::dbDouble);
    dao::Field amount = db->tableDefs().item(QStringLiteral("T")).fields().item(QStringLiteral("Amount"));
    EXPECT_EQ(amount.type(), int(dao::dbDouble));
    EXPECT_EQ(amount.defaultValue(), QStringLiteral("0"));
    // Amount stays at ordinal 4, its place before the change.
    EXPECT_EQ(amount.ordinalPosition(), 4);
    EXPECT_EQ(index(QStringLiteral("Amount")), QStringLiteral("Amount+"));
    // The values survive the retype: 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(dbtest::number(dbtest::scalar(*db, QStringLiteral("SELECT Sum(Amount) FROM T"))), 7);
}

// Part holds 'p1' in both rows, two characters, so a size of 1 fails. The error names the key of
// the failing row, its table and the field.
TEST_F(ToolkitTest, AValueThatDoesNotFitNamesTheTableAndRecord)
{
    try {
        ResizeField(*db, QStringLiteral("T"), QStringLiteral("Part"), 1);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), dao::errFieldTooSmall);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Key 1 in table T"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("field Part"))) << e.description().toStdString();
    }
}

// The table is matched in its exact case, so 't' finds and drops nothing. U with 'tcode' finds TU
// through its foreign field, so the field matches in any case.
TEST_F(ToolkitTest, RelationsAreFoundByTheExactTableName)
{
    RelationList saved;
    SaveAndDropRelations(*db, QStringLiteral("t"), QStringLiteral("Code"), saved);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(db->relations().contains(QStringLiteral("TU")));
    SaveAndDropRelations(*db, QStringLiteral("U"), QStringLiteral("tcode"), saved);
    ASSERT_EQ(saved.size(), 1);
    // The saved entry keeps the names as the relation has them, not as they were asked for.
    EXPECT_EQ(saved[0].RelationName, QStringLiteral("TU"));
    EXPECT_EQ(saved[0].Field, QStringLiteral("Code"));
    EXPECT_EQ(saved[0].ForeignField, QStringLiteral("TCode"));
    EXPECT_FALSE(db->relations().contains(QStringLiteral("TU")));
    // RestoreRelations recreates TU with the attributes it had, 4352.
    RestoreRelations(*db, saved);
    EXPECT_EQ(relation(QStringLiteral("TU")), QStringLiteral("T U Code=TCode 4352"));
    // SetRelationAttributes replaces the attributes of an existing relation: 4352 becomes 256.
    SetRelationAttributes(*db, QStringLiteral("TU"), 256);
    EXPECT_EQ(relation(QStringLiteral("TU")), QStringLiteral("T U Code=TCode 256"));
}

// Key 1, Code 2, Part 9, Amount 20 and Note 40 sort to Key, Code, Part, Amount, Note, and
// RenumberFields closes the gaps to 1..5 in that order.
TEST_F(ToolkitTest, RenumberFieldsGivesOneToN)
{
    dao::Fields f = db->tableDefs().item(QStringLiteral("T")).fields();
    f.item(QStringLiteral("Note")).setOrdinalPosition(40);
    f.item(QStringLiteral("Amount")).setOrdinalPosition(20);
    f.item(QStringLiteral("Part")).setOrdinalPosition(9);
    RenumberFields(*db, QStringLiteral("T"));
    EXPECT_EQ(fieldOrder(), (QStringList{"Key:1", "Code:2", "Part:3", "Amount:4", "Note:5"}));
}

// The test builds its own Documents table. UpdateDocument finds the row by file name and sets its
// type, description and details.
TEST_F(ToolkitTest, UpdateDocumentBindsItsTexts)
{
    dao::TableDef d = db->createTableDef(QStringLiteral("Documents"));
    d.fields().append(d.createField(QStringLiteral("DocumentType"), dao::dbLong));
    d.fields().append(d.createField(QStringLiteral("FileName"), dao::dbText, 40));
    d.fields().append(d.createField(QStringLiteral("Description"), dao::dbText, 50));
    d.fields().append(d.createField(QStringLiteral("Details"), dao::dbText, 255));
    db->tableDefs().append(d);
    db->execute(QStringLiteral("INSERT INTO Documents (DocumentType, FileName) VALUES (3, 'menu.fad')"));
    UpdateDocument(*db, QStringLiteral("menu.fad"), 6, QStringLiteral("Chef's menu"), {});
    auto rs = db->openRecordset(QStringLiteral("SELECT DocumentType, Description, Details FROM Documents"));
    EXPECT_EQ(rs->value(0).toInt(), 6);
    EXPECT_EQ(rs->value(1).toString(), QStringLiteral("Chef's menu"));
    // Details passed empty comes back null.
    EXPECT_TRUE(rs->value(2).isNull());
    // The file name is bound as a value, so its quotes match no row and DocumentType stays 6.
    UpdateDocument(*db, QStringLiteral("x' OR '1'='1"), 2, {}, {});
    EXPECT_EQ(dbtest::scalar(*db, QStringLiteral("SELECT DocumentType FROM Documents")).toInt(), 6);
    // A type of 0 is refused with AppError.
    EXPECT_THROW(UpdateDocument(*db, QStringLiteral("menu.fad"), 0, {}, {}), AppError);
}

// GetFileName takes the text after the last backslash or slash, or the whole text when there is
// none. It gives an empty text after a trailing slash, whatever dot the folder name holds.
// FileExists is false for a missing path and for a folder, and true for a written file.
TEST(PathTest, FileNameAndExistence)
{
    const struct {
        const char *path, *name;
    } cases[] = {{"C:\\Program Files\\App\\ftora700.mdb", "ftora700.mdb"},
                 {"/opt/feastora/ftora700.mdb", "ftora700.mdb"},
                 {"ftora700.mdb", "ftora700.mdb"},
                 {"/data.old/", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(GetFileName(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
    QTemporaryDir dir;
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("none.mdb"))));
    EXPECT_FALSE(FileExists(dir.path()));
    testkit::TempFolders::writeFile(dir.filePath(QStringLiteral("a.mdb")), "x");
    EXPECT_TRUE(FileExists(dir.filePath(QStringLiteral("a.mdb"))));
}
