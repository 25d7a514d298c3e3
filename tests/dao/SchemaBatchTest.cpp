// Schema batches (field changes gathered and carried out once per table) and fields changed in place.
#include "tests/dao/DaoFixture.h"

namespace {

// Fixture table T has an auto-numbered Key as its primary key, text Code of 5, Name of 10, Qty and
// text Old of 5, plus a unique index on Code and a table U related to T.Key, so every test starts
// with an index, a relation and three rows that field changes must respect.
class SchemaBatchTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        table(QStringLiteral("T"),
              {{"Key", dao::dbLong, 0, {}, dao::dbAutoIncrField},
               {"Code", dao::dbText, 5},
               {"Name", dao::dbText, 10},
               {"Qty", dao::dbLong},
               {"Old", dao::dbText, 5}},
              QStringLiteral("Key"));
        // Code is unique, so an alterField on Code later fails with errFieldInIndex, and writing
        // one code into every row fails with errDuplicateKey.
        db().execute(QStringLiteral("CREATE UNIQUE INDEX Code ON T (Code)"));
        // Relation TU ties U.TKey to T.Key, so neither field may change type (errFieldInRelation),
        // and a TKey with no row in T is refused with errRelatedRecordRequired.
        db().execute(QStringLiteral("CREATE TABLE U (TKey LONG CONSTRAINT TU REFERENCES T (Key))"));
        // The third row has a Null Name, which the tests expect back as NULL after renames and
        // rebuilds.
        for (const char *row : {"('a', 'Anna', 1, 'x')", "('b', 'Ben', 2, 'y')", "('c', NULL, 3, 'z')"})
            db().execute(QStringLiteral("INSERT INTO T (Code, Name, Qty, Old) VALUES %1").arg(QLatin1String(row)));
        // Key 1 is the auto number given to row 'a', so this row satisfies the relation.
        db().execute(QStringLiteral("INSERT INTO U (TKey) VALUES (1)"));
    }

    // Refreshes the catalog before reading so that changes made since the last read are seen; each
    // entry is "name type/size", e.g. "Code 10/5" for the five-character text field.
    QStringList fields(const QString &table = QStringLiteral("T"))
    {
        dao::Fields f = db().tableDefs().item(table).fields();
        f.refresh();
        QStringList out;
        for (int i = 0; i < f.count(); ++i)
            out << QStringLiteral("%1 %2/%3").arg(f.item(i).name()).arg(f.item(i).type()).arg(f.item(i).size());
        return out;
    }

    // The alterField on FullName has to follow the rename, because it addresses the field by its
    // new name, and the index on Extra can only be created once Extra is appended.
    void changeMany()
    {
        dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
        t.fields().append(t.createField(QStringLiteral("Extra"), dao::dbText, 5));
        t.fields().item(QStringLiteral("Name")).setName(QStringLiteral("FullName"));
        db().alterField(QStringLiteral("T"), QStringLiteral("FullName"), dao::dbText, 20);
        db().alterField(QStringLiteral("T"), QStringLiteral("Qty"), dao::dbDouble, 0);
        t.fields().remove(QStringLiteral("Old"));
        db().execute(QStringLiteral("CREATE INDEX Extra ON T (Extra)"));
    }
};

TEST_F(SchemaBatchTest, TheChangesOfABatchAreCarriedOutTogether)
{
    {
        dao::SchemaBatch batch(db());
        // Inside the open batch the rows are still read and written through the changed layout.
        changeMany();
        // Rows read in the middle of a batch are read through the changed table.
        db().execute(QStringLiteral("UPDATE T SET Extra = Code & '!' WHERE Code <> 'c'"));
        // Extra stays NULL for 'c' because the update skipped that row; Qty is now a double, yet
        // 1, 2 and 3 read back as whole numbers.
        EXPECT_EQ(rows(QStringLiteral("SELECT Code, Extra, FullName, Qty FROM T ORDER BY Key")),
                  (QStringList{"a|a!|Anna|1", "b|b!|Ben|2", "c|NULL|NULL|3"}));
        // Extra already carries the index named Extra; renaming the field keeps that index, which
        // after reopening points at Note.
        db().tableDefs()
            .item(QStringLiteral("T"))
            .fields()
            .item(QStringLiteral("Extra"))
            .setName(QStringLiteral("Note"));
        // Only here are the gathered changes carried out on the stored table.
        batch.commit();
    }
    // Old is gone and Note comes last as the appended field; FullName reports size 20, and Qty
    // reports type 7, size 8 as a double.
    const QStringList expected = {"Key 4/4", "Code 10/5", "FullName 10/20", "Qty 7/8", "Note 10/5"};
    EXPECT_EQ(fields(), expected);
    EXPECT_EQ(rows(QStringLiteral("SELECT Note, FullName, Qty FROM T ORDER BY Key")),
              (QStringList{"a!|Anna|1", "b!|Ben|2", "NULL|NULL|3"}));
    // The rules hold again: sizes, unique index, relation, the automatic number.
    EXPECT_EQ(errorOf([&] {
                  // Twenty-one characters are one more than the widened FullName holds.
                  db().execute(QStringLiteral("INSERT INTO T (Code, FullName) VALUES ('d', ?)"),
                               {QString(21, QLatin1Char('n'))});
              }),
              dao::errFieldTooSmall);
    // Code 'a' is already present, so the unique index still holds after the rebuild.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO T (Code) VALUES ('a')")); }),
              dao::errDuplicateKey);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO U (TKey) VALUES (99)")); }),
              dao::errRelatedRecordRequired);
    // Exactly twenty characters fit the widened field.
    db().execute(QStringLiteral("INSERT INTO T (Code, FullName) VALUES ('d', ?)"), {QString(20, QLatin1Char('n'))});
    // The automatic number continues from the three earlier rows rather than restarting after the
    // table was rebuilt.
    EXPECT_EQ(db().lastAutoNumber(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM T WHERE Note = 'b!'")).toInt(), 1);
    // The catalog is stored.
    m_db.reset();
    // Reopening checks that the committed catalog reached the file, not only memory.
    m_db = dao::Database::open(path());
    EXPECT_EQ(fields(), expected);
    // The index keeps its own name, Extra, while its field is the renamed Note.
    dao::Index note = db().tableDefs().item(QStringLiteral("T")).indexes().item(QStringLiteral("Extra"));
    EXPECT_EQ(note.fields().item(0).name(), QStringLiteral("Note"));
}

TEST_F(SchemaBatchTest, ABatchNotCommittedChangesNothing)
{
    const QStringList fieldsBefore = fields();
    const QStringList rowsBefore = rows(QStringLiteral("SELECT * FROM T ORDER BY Key"));
    {
        // Leaving this scope without commit() discards every change made through the batch.
        dao::SchemaBatch batch(db());
        changeMany();
        // The three rows stay visible while the batch is open.
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM T")).toInt(), 3);
        db().tableDefs()
            .item(QStringLiteral("T"))
            .fields()
            .item(QStringLiteral("Qty"))
            .setName(QStringLiteral("Amount"));
    }
    // Destroying the uncommitted batch also ends the transaction it opened.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(fields(), fieldsBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM T ORDER BY Key")), rowsBefore);
    // The relation survives the abandoned batch.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO U (TKey) VALUES (99)")); }),
              dao::errRelatedRecordRequired);
    // After reopening, none of the discarded changes appears in the file.
    m_db.reset();
    m_db = dao::Database::open(path());
    EXPECT_EQ(fields(), fieldsBefore);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM T ORDER BY Key")), rowsBefore);
}

// A change that fails inside a batch changes nothing; the batch goes on with the others.
TEST_F(SchemaBatchTest, AFailedChangeLeavesTheBatchAsItWas)
{
    {
        dao::SchemaBatch batch(db());
        dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
        t.fields().append(t.createField(QStringLiteral("Extra"), dao::dbText, 5));
        // 'Anna' has four characters, so narrowing Name to three fails with errFieldTooSmall; the
        // batch stays open, and the later rename still goes through.
        EXPECT_EQ(errorOf([&] { db().alterField(QStringLiteral("T"), QStringLiteral("Name"), dao::dbText, 3); }),
                  dao::errFieldTooSmall);
        t.fields().item(QStringLiteral("Name")).setName(QStringLiteral("FullName"));
        batch.commit();
    }
    // Name keeps size 10 from before the failed narrowing, and Extra is appended after Old.
    EXPECT_EQ(fields(), (QStringList{"Key 4/4", "Code 10/5", "FullName 10/10", "Qty 4/4", "Old 10/5", "Extra 10/5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FullName FROM T ORDER BY Key")), (QStringList{"Anna", "Ben", "NULL"}));
}

// A statement on rows that fails inside a batch undoes its rows only: the field changes made
// before it stay, and the batch goes on and commits.
TEST_F(SchemaBatchTest, AFailedStatementOnRowsKeepsTheBatchsChanges)
{
    {
        dao::SchemaBatch batch(db());
        dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
        t.fields().append(t.createField(QStringLiteral("Extra"), dao::dbText, 5));
        // Copies each code into Extra, giving 'a', 'b' and 'c'.
        db().execute(QStringLiteral("UPDATE T SET Extra = Code"));
        // One code in all three rows breaks the unique index; only this statement's rows are
        // undone.
        EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET Code = 'same'")); }), dao::errDuplicateKey);
        // 'too long' has eight characters against Extra's five.
        EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET Extra = 'too long'")); }),
                  dao::errFieldTooSmall);
        t.fields().item(QStringLiteral("Name")).setName(QStringLiteral("FullName"));
        // Row 'c' is skipped, so it keeps the 'c' copied earlier.
        db().execute(QStringLiteral("UPDATE T SET Extra = Extra & '!' WHERE Code <> 'c'"));
        batch.commit();
    }
    EXPECT_EQ(fields(), (QStringList{"Key 4/4", "Code 10/5", "FullName 10/10", "Qty 4/4", "Old 10/5", "Extra 10/5"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, FullName, Extra FROM T ORDER BY Key")),
              (QStringList{"a|Anna|a!", "b|Ben|b!", "c|NULL|c"}));
}

// The same statement run again after its table was changed works on the table as changed.
TEST_F(SchemaBatchTest, AStatementRunAgainFollowsTheChangedTable)
{
    // The same text is executed before, during and after field changes and after reopening, so
    // whatever is kept for it must follow the table's current layout.
    const QString update = QStringLiteral("UPDATE T SET Name = ? WHERE Code = ?");
    const QString longName = QString(15, QLatin1Char('n'));
    db().execute(update, {QStringLiteral("Anne"), QStringLiteral("a")});
    // Fifteen characters exceed Name's ten.
    EXPECT_EQ(errorOf([&] { db().execute(update, {longName, QStringLiteral("a")}); }), dao::errFieldTooSmall);
    db().alterField(QStringLiteral("T"), QStringLiteral("Name"), dao::dbText, 20);
    // After Name is widened to twenty, the same statement accepts the fifteen characters.
    db().execute(update, {longName, QStringLiteral("a")});
    {
        dao::SchemaBatch batch(db());
        dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
        t.fields().remove(QStringLiteral("Old"));
        t.fields().append(t.createField(QStringLiteral("Extra"), dao::dbText, 5));
        // Runs while Old is dropped and Extra added inside the open batch.
        db().execute(update, {QStringLiteral("Bea"), QStringLiteral("b")});
        batch.commit();
    }
    // execute returns the count of rows changed, here the one row with code 'c'.
    EXPECT_EQ(db().execute(update, {QStringLiteral("Cy"), QStringLiteral("c")}), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Extra FROM T ORDER BY Key")),
              (QStringList{longName + QStringLiteral("|NULL"), "Bea|NULL", "Cy|NULL"}));
    m_db.reset();
    m_db = dao::Database::open(path());
    // After reopening, the statement still finds its one row.
    EXPECT_EQ(db().execute(update, {QStringLiteral("Ann"), QStringLiteral("a")}), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM T WHERE Code = 'a'")).toString(), QStringLiteral("Ann"));
}

// A unique index that the rows break fails the commit of the batch, which then changes nothing.
TEST_F(SchemaBatchTest, ACommitThatFailsChangesNothing)
{
    const QStringList fieldsBefore = fields();
    {
        dao::SchemaBatch batch(db());
        dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
        t.fields().append(t.createField(QStringLiteral("Extra"), dao::dbText, 5));
        // All three rows get the same Extra, so no unique index on it can hold.
        db().execute(QStringLiteral("UPDATE T SET Extra = 'same'"));
        t.fields().remove(QStringLiteral("Old"));
        // Creating the unique index inside the batch does not fail yet; the duplicate is found
        // when commit carries out the batch.
        db().execute(QStringLiteral("CREATE UNIQUE INDEX Extra ON T (Extra)"));
        EXPECT_EQ(errorOf([&] { batch.commit(); }), dao::errDuplicateKey);
    }
    // The failed commit leaves no transaction open.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(fields(), fieldsBefore);
    // Old and its values survive, so the drop in the failed batch was undone too.
    EXPECT_EQ(rows(QStringLiteral("SELECT Old FROM T ORDER BY Key")), (QStringList{"x", "y", "z"}));
}

TEST_F(SchemaBatchTest, AlterFieldKeepsValuesOrRefuses)
{
    // This V belongs to this test alone; the row below gives each field a value that every change
    // must keep or refuse.
    table(QStringLiteral("V"),
          {{"Short", dao::dbText, 5},
           {"Memo", dao::dbMemo},
           {"Small", dao::dbInteger},
           {"Real", dao::dbDouble},
           {"Money", dao::dbCurrency}});
    db().execute(QStringLiteral("INSERT INTO V (Short, Memo, Small, Real, Money) VALUES ('abc', ?, 7, 2.5, 3)"),
                 {QString(30, QLatin1Char('m'))});
    // A case gives the change to try, the error expected (0 for none) and the field's "type/size"
    // afterwards; a null after marks a field of T.
    struct Case {
        const char *field;
        int type, size, error;
        const char *after;  // the field's type/size then
    };
    // Cases apply in order, each to the field as earlier cases left it. Short shrinks to 3 ('abc'
    // fits), refuses 2 and stays 10/3, then becomes a memo 12/0. Memo refuses text 20 (it holds 30
    // characters) but takes 40. Small widens to long, then double. Real to long, Money to double
    // and the memo Short to long are refused. Code and Key of T are refused for their index and
    // relation.
    const Case cases[] = {
        {"Short", dao::dbText, 3, 0, "10/3"},
        {"Short", dao::dbText, 2, dao::errFieldTooSmall, "10/3"},
        {"Short", dao::dbMemo, 0, 0, "12/0"},
        {"Memo", dao::dbText, 20, dao::errFieldTooSmall, "12/0"},
        {"Memo", dao::dbText, 40, 0, "10/40"},
        {"Small", dao::dbLong, 0, 0, "4/4"},
        {"Small", dao::dbDouble, 0, 0, "7/8"},
        {"Real", dao::dbLong, 0, dao::errInvalidOperation, "7/8"},
        {"Money", dao::dbDouble, 0, dao::errInvalidOperation, "5/8"},
        {"Short", dao::dbLong, 0, dao::errInvalidOperation, "12/0"},
        {"Code", dao::dbText, 9, dao::errFieldInIndex, nullptr},
        {"Key", dao::dbDouble, 0, dao::errFieldInRelation, nullptr},
    };
    for (const Case &c : cases) {
        // after also selects the table: a case with no layout to check concerns T.
        const QString table = c.after ? QStringLiteral("V") : QStringLiteral("T");
        EXPECT_EQ(errorOf([&] { db().alterField(table, QLatin1String(c.field), c.type, c.size); }), c.error)
            << c.field << " " << c.type;
        if (!c.after)
            continue;
        dao::Field f = db().tableDefs().item(table).fields().item(QLatin1String(c.field));
        EXPECT_EQ(QStringLiteral("%1/%2").arg(f.type()).arg(f.size()), QLatin1String(c.after)) << c.field;
    }
    m_realDigits = 3;
    // After all the refused and accepted changes, the row still reads 'abc', 30 memo characters, 7
    // and 2.5.
    EXPECT_EQ(rows(QStringLiteral("SELECT Short, Len(Memo), Small, Real FROM V")), (QStringList{"abc|30|7|2.5"}));
    // The relation's other side, U.TKey, cannot change type either.
    EXPECT_EQ(errorOf([&] { db().alterField(QStringLiteral("U"), QStringLiteral("TKey"), dao::dbDouble, 0); }),
              dao::errFieldInRelation);
}

}  // namespace
