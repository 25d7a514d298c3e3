// The catalog as the source of truth and the engine's rules on small tables.
#include "tests/dao/DaoFixture.h"

#include <QProcess>

namespace {

// Adds helpers to DaoTest. Two of them run the sqlite3 shell on the same file to see what is
// physically stored, one lists fields with the ordinal positions the catalog reports, and one
// inserts a field before another the way the update program does.
class CatalogTest : public DaoTest {
protected:
    // What the sqlite3 shell sees: the columns of a table in their physical order.
    QStringList shellColumns(const QString &table)
    {
        // The fixture connection is closed so the shell has the file to itself, then reopened
        // exclusively, which leaves objects taken from the old connection invalid.
        db().close();
        QProcess p;
        p.start(QStringLiteral("sqlite3"),
                {path(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)});
        p.waitForFinished();
        m_db = dao::Database::open(path(), dao::OpenMode::Exclusive);
        // The shell prints one column name per line, and empty pieces are dropped.
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // This helper leaves the connection open, so callers close it first and reopen it afterwards.
    QString shell(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path(), sql});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QStringList fieldNames(const QString &table)
    {
        QStringList out;
        // Each entry is "name:position", in the order the refreshed collection lists the fields.
        dao::Fields fields = db().tableDefs().item(table).fields();
        fields.refresh();
        for (int i = 0; i < fields.count(); ++i)
            out << QStringLiteral("%1:%2").arg(fields.item(i).name()).arg(fields.item(i).ordinalPosition());
        return out;
    }
    // The add-field walk of the update program: fields from the last to the before field move up one place.
    void addFieldBefore(const QString &table, const QString &name, int type, int size, const QString &before)
    {
        dao::TableDef t = db().tableDefs().item(table);
        dao::Fields fields = t.fields();
        fields.refresh();  // listed by ordinal position, as the update program reads them
        // With before set, the field is placed at that field's position; with no before-field,
        // position stays 0 and the field is appended at the end.
        int position = 0;
        if (!before.isEmpty()) {
            // An unknown before-field throws here, before any position has changed.
            position = fields.item(before).ordinalPosition();
            // Walks from the last field down to the before-field, moving each up one place and
            // stopping after the before-field itself. For A:1 B:2 C:3 with before "b", position is
            // 2, C becomes 4 and B becomes 3, so N takes 2.
            for (int i = fields.count() - 1; i >= 0; --i) {
                dao::Field f = fields.item(i);
                f.setOrdinalPosition(f.ordinalPosition() + 1);
                // The name is compared without regard to case, as item() matched "b" to B.
                if (f.name().compare(before, Qt::CaseInsensitive) == 0)
                    break;
            }
        }
        dao::Field f = t.createField(name, type);
        if (size > 0)
            f.setSize(size);
        f.setAllowZeroLength(true);
        // Only a positive position is set, so an appended field keeps the position it gets on
        // append.
        if (position > 0)
            f.setOrdinalPosition(position);
        fields.append(f);
    }
};

TEST_F(CatalogTest, FieldsTakeTheirPlaceAndTheShellSeesTheCatalogOrder)
{
    // The row inserted next shows how existing data looks in the added columns.
    table(QStringLiteral("T"), {{"A", dao::dbLong}, {"B", dao::dbText, 10}, {"C", dao::dbText, 10}});
    db().execute(QStringLiteral("INSERT INTO T (A, B, C) VALUES (1, 'b', 'c')"));
    addFieldBefore(QStringLiteral("T"), QStringLiteral("N"), dao::dbText, 20, QStringLiteral("b"));
    EXPECT_EQ(fieldNames(QStringLiteral("T")), QStringList({"A:1", "N:2", "B:3", "C:4"}));
    addFieldBefore(QStringLiteral("T"), QStringLiteral("M"), dao::dbMemo, 0, QStringLiteral("B"));
    // Without a before-field, Z lands at the end as position 6.
    addFieldBefore(QStringLiteral("T"), QStringLiteral("Z"), dao::dbLong, 0, QString());
    EXPECT_EQ(fieldNames(QStringLiteral("T")), QStringList({"A:1", "N:2", "M:3", "B:4", "C:5", "Z:6"}));
    EXPECT_EQ(shellColumns(QStringLiteral("T")), QStringList({"A", "N", "M", "B", "C", "Z"}));
    // Existing data keeps its values and has NULL in every added column, in the new physical
    // order.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM T")), QStringList({"1|NULL|NULL|b|c|NULL"}));
    // Renumbering walks the collection as it was read; positions change, the order does not.
    dao::Fields fields = db().tableDefs().item(QStringLiteral("T")).fields();
    // Each field gets count minus its index, so A, read first, becomes 6 and the last field read
    // becomes 1.
    fields.refresh();
    for (int i = 0; i < fields.count(); ++i)
        fields.item(i).setOrdinalPosition(fields.count() - i);
    EXPECT_EQ(fields.item(0).name(), QStringLiteral("A"));
    EXPECT_EQ(fieldNames(QStringLiteral("T")), QStringList({"Z:1", "C:2", "B:3", "M:4", "N:5", "A:6"}));
    EXPECT_EQ(shellColumns(QStringLiteral("T")), QStringList({"Z", "C", "B", "M", "N", "A"}));
    EXPECT_EQ(errorOf([&] { fields.count(); }), dao::errObjectInvalid);  // that connection was closed
    // A collection from the reopened connection already lists fields by position, so numbering
    // them 1 to 6 in that order changes nothing.
    fields = db().tableDefs().item(QStringLiteral("T")).fields();
    for (int i = 0; i < fields.count(); ++i)
        fields.item(i).setOrdinalPosition(i + 1);
    EXPECT_EQ(fieldNames(QStringLiteral("T")), QStringList({"Z:1", "C:2", "B:3", "M:4", "N:5", "A:6"}));
    // A field without a known before-field is refused before anything changes.
    EXPECT_EQ(errorOf([&] {
                  addFieldBefore(QStringLiteral("T"), QStringLiteral("Q"), dao::dbLong, 0, QStringLiteral("Nope"));
              }),
              dao::errItemNotFound);
    // Moving a field moves its column.
    db().tableDefs().item(QStringLiteral("T")).fields().item(QStringLiteral("A")).setOrdinalPosition(0);
    // Position 0 puts A first, and the row's values move with their columns: A=1 first, then Z, C,
    // B, M and N as before, giving 1|NULL|c|b|NULL|NULL.
    EXPECT_EQ(shellColumns(QStringLiteral("T")).first(), QStringLiteral("A"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM T")), QStringList({"1|NULL|c|b|NULL|NULL"}));
}

TEST_F(CatalogTest, EngineRulesOnSmallTables)
{
    // As the cases show, Name holds at most five characters, Code refuses empty text, Must is
    // required, Num is a 16-bit Integer and Small a Byte.
    table(QStringLiteral("T"),
          {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"Name", dao::dbText, 5},
           {"Code", dao::dbText, 5, {}, 0, false},
           {"Must", dao::dbLong, 0, {}, 0, true, true},
           {"Num", dao::dbInteger},
           {"Small", dao::dbByte}},
          QStringLiteral("ID"));
    db().execute(QStringLiteral("CREATE UNIQUE INDEX Code ON T (Code)"));
    // This first row has ID 1, Name "abc" and Code "x".
    db().execute(QStringLiteral("INSERT INTO T (Name, Code, Must) VALUES ('abc', 'x', 1)"));
    struct Case {
        const char *statement;
        int error;
    };
    const Case cases[] = {
        {"INSERT INTO T (Name, Must) VALUES ('abcdef', 1)", dao::errFieldTooSmall},
        {"INSERT INTO T (Name, Must) VALUES ('abcde', 1)", 0},
        {"INSERT INTO T (Code, Must) VALUES ('', 1)", dao::errZeroLength},
        {"INSERT INTO T (Name, Must) VALUES ('', 1)", 0},
        {"INSERT INTO T (Name) VALUES ('n')", dao::errRequired},
        {"INSERT INTO T (Code, Must) VALUES ('X', 1)", dao::errDuplicateKey},  // unique without regard to case
        {"INSERT INTO T (Code, Must) VALUES (Null, 2)", 0},  // several NULLs in a unique index
        {"INSERT INTO T (Code, Must) VALUES (Null, 3)", 0},
        {"INSERT INTO T (Num, Must) VALUES (40000, 1)", dao::errOverflow},
        {"INSERT INTO T (Small, Must) VALUES (-1, 1)", dao::errOverflow},
        {"INSERT INTO T (Small, Must) VALUES (255, 1)", 0},
        {"INSERT INTO T (Must) VALUES ('many')", dao::errConversion},
    };
    // Each statement is expected to fail with its error code, or with 0 when it succeeds.
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromUtf8(c.statement)); }), c.error) << c.statement;
    // The first row plus the five statements that succeed make 6.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM T")).toInt(), 6);
    // A statement that fails on one row changes no row.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET Name = Name & 'zzz'")); }),
              dao::errFieldTooSmall);
    // The row with an empty Name would have become "zzz", which fits, yet it is unchanged because
    // "abc" plus "zzz" is six characters and the whole statement failed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM T WHERE Name Like '*zzz'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Name FROM T WHERE ID = 1")).toString(), QStringLiteral("abc"));
}

TEST_F(CatalogTest, NewFieldLeavesNullInExistingRowsAndAutoNumbersStartAtOne)
{
    table(QStringLiteral("T"), {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"Name", dao::dbText, 10}},
          QStringLiteral("ID"));
    // The three rows get IDs 1 to 3.
    for (const char *n : {"a", "b", "c"})
        db().execute(QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QString::fromUtf8(n)});
    EXPECT_EQ(db().lastAutoNumber(), 3);
    db().execute(QStringLiteral("DELETE FROM T WHERE ID = 3"));
    dao::TableDef t = db().tableDefs().item(QStringLiteral("T"));
    // Adding a field to a table that holds data rebuilds the table.
    dao::Field f = t.createField(QStringLiteral("Taxable"), dao::dbLong);
    f.setDefaultValue(QStringLiteral("0"));
    t.fields().append(f);
    // Existing rows keep NULL in the new field, while the default of 0 applies only to rows
    // inserted afterwards.
    db().execute(QStringLiteral("INSERT INTO T (Name) VALUES ('d')"));
    // The rebuild kept the sequence: the deleted key is not given again.
    EXPECT_EQ(db().lastAutoNumber(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Name, Taxable FROM T ORDER BY ID")),
              QStringList({"1|a|NULL", "2|b|NULL", "4|d|0"}));
    // Defaults that are expressions are computed at insert.
    dao::Field when = t.createField(QStringLiteral("Added"), dao::dbDate);
    // A Now() default is evaluated at each insert, not once when the field is added.
    when.setDefaultValue(QStringLiteral("Now()"));
    t.fields().append(when);
    db().execute(QStringLiteral("INSERT INTO T (Name) VALUES ('e')"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Added FROM T WHERE Name = 'e'")).toDateTime().isValid());
    // A new table starts at 1 whatever happened elsewhere.
    table(QStringLiteral("U"), {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"X", dao::dbLong}});
    // U has its own counter, so its first row gets 1 although T is already at 4.
    db().execute(QStringLiteral("INSERT INTO U (X) VALUES (9)"));
    EXPECT_EQ(db().lastAutoNumber(), 1);
}

TEST_F(CatalogTest, RelationsAreCheckedAndCascade)
{
    table(QStringLiteral("Parent"), {{"PID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"Code", dao::dbText, 10}},
          QStringLiteral("PID"));
    table(QStringLiteral("Child"),
          {{"CID", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"PID", dao::dbLong}, {"Code", dao::dbText, 10}},
          QStringLiteral("CID"));
    // The children are CID 1 with (1, "a"), CID 2 with (1, "A") and CID 3 with NULL in both
    // fields.
    db().execute(QStringLiteral("INSERT INTO Parent (Code) VALUES ('a')"));
    db().execute(QStringLiteral("INSERT INTO Parent (Code) VALUES ('b')"));
    db().execute(QStringLiteral("INSERT INTO Child (PID, Code) VALUES (1, 'a')"));
    db().execute(QStringLiteral("INSERT INTO Child (PID, Code) VALUES (1, 'A')"));
    db().execute(QStringLiteral("INSERT INTO Child (PID, Code) VALUES (Null, Null)"));

    // Builds a relation from Parent to Child over one field pair and stores it, so any refusal
    // surfaces as an error from this call.
    auto relate = [&](const QString &name, const QString &field, const QString &foreign, int attributes) {
        dao::Relation r = db().createRelation(name, QStringLiteral("Parent"), QStringLiteral("Child"), attributes);
        r.fields().append(r.createField(field, foreign));
        db().relations().append(r);
    };
    // No unique index on Parent.Code yet.
    EXPECT_EQ(errorOf([&] { relate(QStringLiteral("ByCode"), QStringLiteral("Code"), QStringLiteral("Code"), 0); }),
              dao::errNoUniqueIndex);
    // With the unique index in place, only data that breaks the relation stands in the way, so a
    // child with code "zz", which no parent has, is added to show that.
    db().execute(QStringLiteral("CREATE UNIQUE INDEX Code ON Parent (Code)"));
    db().execute(QStringLiteral("INSERT INTO Child (PID, Code) VALUES (2, 'zz')"));
    EXPECT_EQ(errorOf([&] { relate(QStringLiteral("ByCode"), QStringLiteral("Code"), QStringLiteral("Code"), 0); }),
              dao::errDataBreaksRelation);
    // Once "zz" is gone the relation is accepted, so the NULL child and the child with "A" do not
    // break it.
    db().execute(QStringLiteral("DELETE FROM Child WHERE Code = 'zz'"));
    relate(QStringLiteral("ByCode"), QStringLiteral("Code"), QStringLiteral("Code"),
           dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade);
    relate(QStringLiteral("ParentChild"), QStringLiteral("PID"), QStringLiteral("PID"),
           dao::dbRelationUpdateCascade | dao::dbRelationDeleteCascade);
    // The engine keeps a foreign index for each relation.
    dao::Index fi = db().tableDefs().item(QStringLiteral("Child")).indexes().item(QStringLiteral("ParentChild"));
    EXPECT_TRUE(fi.foreign());

    struct Case {
        const char *statement;
        int error;
    };
    const Case cases[] = {
        {"INSERT INTO Child (PID) VALUES (7)", dao::errRelatedRecordRequired},
        {"UPDATE Child SET PID = 8 WHERE CID = 1", dao::errRelatedRecordRequired},
        {"INSERT INTO Child (PID, Code) VALUES (2, 'B')", 0},  // matched without regard to case
        {"UPDATE Parent SET Code = 'AA' WHERE Code = 'a'", 0},  // cascades to Child.Code
        {"UPDATE Parent SET PID = 10 WHERE PID = 1", 0},  // cascades to Child.PID
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromUtf8(c.statement)); }), c.error) << c.statement;
    // Children 1 and 2 now belong to parent 10 with code "AA", the NULL child is untouched, and
    // the last row is the child added for parent 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT PID, Code FROM Child ORDER BY CID")),
              QStringList({"10|AA", "10|AA", "NULL|NULL", "2|B"}));
    // A cascading delete of parent 10 removes both of its children.
    db().execute(QStringLiteral("DELETE FROM Parent WHERE PID = 10"));
    EXPECT_EQ(rows(QStringLiteral("SELECT PID, Code FROM Child ORDER BY CID")), QStringList({"NULL|NULL", "2|B"}));

    // Without cascading deletes a parent with children stays.
    db().relations().remove(QStringLiteral("ParentChild"));
    // Removing the relation removes its foreign index with it.
    EXPECT_FALSE(db().tableDefs().item(QStringLiteral("Child")).indexes().contains(QStringLiteral("ParentChild")));
    // Recreated with no attributes, the relation no longer cascades, so parent 2 with its child
    // "B" can be neither deleted nor renumbered.
    relate(QStringLiteral("ParentChild"), QStringLiteral("PID"), QStringLiteral("PID"), 0);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("DELETE FROM Parent WHERE PID = 2")); }),
              dao::errRelatedRecordsExist);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE Parent SET PID = 20 WHERE PID = 2")); }),
              dao::errRelatedRecordsExist);

    // What a relation needs cannot be deleted.
    struct Refusal {
        std::function<void()> action;
        int error;
    };
    // Each action would take away a field, table or index that a relation relies on, and each must
    // fail with its error.
    const Refusal refusals[] = {
        {[&] { db().tableDefs().item(QStringLiteral("Child")).fields().remove(QStringLiteral("PID")); },
         dao::errFieldInRelation},
        {[&] { db().tableDefs().item(QStringLiteral("Parent")).fields().remove(QStringLiteral("Code")); },
         dao::errFieldInRelation},
        {[&] { db().tableDefs().remove(QStringLiteral("Parent")); }, dao::errUsedInRelation},
        {[&] { db().tableDefs().item(QStringLiteral("Parent")).indexes().remove(QStringLiteral("Code")); },
         dao::errUsedInRelation},
        {[&] { db().tableDefs().item(QStringLiteral("Child")).indexes().remove(QStringLiteral("ParentChild")); },
         dao::errUsedInRelation},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(errorOf(r.action), r.error);
    // The refusals left both relations in place.
    EXPECT_EQ(db().relations().count(), 2);
}

TEST_F(CatalogTest, RenamesCarryIndexesAndRelations)
{
    table(QStringLiteral("EventHeader"),
          {{"EvNmbr", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"Name", dao::dbText, 10}}, QStringLiteral("EvNmbr"));
    table(QStringLiteral("Items"), {{"RecNum", dao::dbLong, 0, {}, dao::dbAutoIncrField}, {"EvNmbr", dao::dbLong}});
    // The descending index on Items.EvNmbr is checked after the renames for its field name and its
    // sort order.
    db().execute(QStringLiteral("CREATE INDEX EvNmbr ON Items (EvNmbr DESC)"));
    dao::Relation r = db().createRelation(QStringLiteral("EventHeaderItems"), QStringLiteral("EventHeader"),
                                          QStringLiteral("Items"), dao::dbRelationDeleteCascade);
    r.fields().append(r.createField(QStringLiteral("EvNmbr"), QStringLiteral("EvNmbr")));
    db().relations().append(r);
    db().execute(QStringLiteral("INSERT INTO EventHeader (Name) VALUES ('x')"));
    db().execute(QStringLiteral("INSERT INTO Items (EvNmbr) VALUES (1)"));

    db().tableDefs().item(QStringLiteral("EventHeader")).setName(QStringLiteral("Events"));
    db().tableDefs()
        .item(QStringLiteral("Events"))
        .fields()
        .item(QStringLiteral("EvNmbr"))
        .setName(QStringLiteral("EventNum"));
    // The field is looked up in lower case, so item() finds fields without regard to case.
    db().tableDefs()
        .item(QStringLiteral("Items"))
        .fields()
        .item(QStringLiteral("evnmbr"))
        .setName(QStringLiteral("EventNum"));
    // A rename that changes only the letter case still changes the stored name.
    db().tableDefs()
        .item(QStringLiteral("Items"))
        .fields()
        .item(QStringLiteral("EventNum"))
        .setName(QStringLiteral("eventNum"));

    dao::Relation rel = db().relations().item(QStringLiteral("EventHeaderItems"));
    EXPECT_EQ(rel.table(), QStringLiteral("Events"));
    EXPECT_EQ(rel.fields().item(0).name(), QStringLiteral("EventNum"));
    // The relation follows both renames on each side, including the case-only one on Items.
    EXPECT_EQ(rel.fields().item(0).foreignName(), QStringLiteral("eventNum"));
    dao::Index idx = db().tableDefs().item(QStringLiteral("Items")).indexes().item(QStringLiteral("EvNmbr"));
    // The index keeps its own name "EvNmbr" while its field takes the new name and stays
    // descending.
    EXPECT_EQ(idx.fields().item(0).name(), QStringLiteral("eventNum"));
    EXPECT_EQ(idx.fields().item(0).attributes(), dao::dbDescending);
    EXPECT_TRUE(db().tableDefs().item(QStringLiteral("Events")).indexes().item(QStringLiteral("PrimaryKey")).primary());
    // The relation still works under the new names.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO Items (EventNum) VALUES (5)")); }),
              dao::errRelatedRecordRequired);
    // Event 1 still exists, so the cascade removes its item; event 5 never did, which is why the
    // insert above was refused.
    db().execute(QStringLiteral("DELETE FROM Events"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Items")).toInt(), 0);
    EXPECT_FALSE(db().tableDefs().contains(QStringLiteral("EventHeader")));
    // "events" clashes with the table Events, because table names are compared without regard to
    // case.
    EXPECT_EQ(errorOf([&] { db().tableDefs().item(QStringLiteral("Items")).setName(QStringLiteral("events")); }),
              dao::errTableExists);
    // A change of letter case alone renames too.
    db().tableDefs().item(QStringLiteral("Items")).setName(QStringLiteral("ITEMS"));
    db().tableDefs().refresh();
    EXPECT_EQ(db().tableDefs().item(QStringLiteral("items")).name(), QStringLiteral("ITEMS"));
    // The relation's foreign table name follows the case-only rename.
    EXPECT_EQ(db().relations().item(0).foreignTable(), QStringLiteral("ITEMS"));
    // A relation that is not enforced is kept in the catalog only.
    db().relations().remove(QStringLiteral("EventHeaderItems"));
    dao::Relation loose = db().createRelation(QStringLiteral("Loose"), QStringLiteral("Events"),
                                              QStringLiteral("ITEMS"), dao::dbRelationDontEnforce);
    loose.fields().append(loose.createField(QStringLiteral("EventNum"), QStringLiteral("eventNum")));
    db().relations().append(loose);
    // The relation is found by its name in lower case and keeps the attribute it was created with.
    EXPECT_EQ(db().relations().item(QStringLiteral("loose")).attributes(), dao::dbRelationDontEnforce);
    // The not-enforced relation does not reject an item for event 99, which does not exist.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO Items (EventNum) VALUES (99)")); }), 0);
}

TEST_F(CatalogTest, IndexesAndTheirRules)
{
    table(QStringLiteral("T"), {{"A", dao::dbLong}, {"B", dao::dbText, 10}});
    // A row with NULL in A blocks a primary key on A until the update fills it in.
    db().execute(QStringLiteral("INSERT INTO T (A, B) VALUES (Null, 'x')"));
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("CREATE INDEX PrimaryKey ON T (A) WITH PRIMARY")); }),
              dao::errNullInIndex);
    db().execute(QStringLiteral("UPDATE T SET A = 1"));
    db().execute(QStringLiteral("CREATE INDEX PrimaryKey ON T (A) WITH PRIMARY"));
    // A table takes one primary key, and index names are unique within a table.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("CREATE INDEX Other ON T (B) WITH PRIMARY")); }),
              dao::errPrimaryKeyExists);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("CREATE INDEX PrimaryKey ON T (B)")); }), dao::errIndexExists);
    // After the primary key exists, a row without A and a second A of 1 are both refused.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO T (B) VALUES ('y')")); }), dao::errNullInIndex);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'y')")); }),
              dao::errDuplicateKey);
    // DISALLOW NULL makes the index required without making it unique.
    db().execute(QStringLiteral("CREATE INDEX B ON T (B, A DESC) WITH DISALLOW NULL"));
    dao::Index i = db().tableDefs().item(QStringLiteral("T")).indexes().item(QStringLiteral("b"));
    EXPECT_TRUE(i.required());
    EXPECT_FALSE(i.unique());
    EXPECT_EQ(i.fields().count(), 2);
    // Deleting a field that sits in an index is refused.
    EXPECT_EQ(errorOf([&] { db().tableDefs().item(QStringLiteral("T")).fields().remove(QStringLiteral("B")); }),
              dao::errFieldInIndex);
    db().execute(QStringLiteral("DROP INDEX B ON T"));
    // Only after its index is dropped can B be removed, leaving A alone.
    db().tableDefs().item(QStringLiteral("T")).fields().remove(QStringLiteral("B"));
    EXPECT_EQ(db().tableDefs().item(QStringLiteral("T")).fields().count(), 1);
    // Index names are per table.
    table(QStringLiteral("U"), {{"A", dao::dbLong}});
    // U can have an index called PrimaryKey as well, since index names are checked per table.
    db().execute(QStringLiteral("CREATE INDEX PrimaryKey ON U (A) WITH PRIMARY"));
    EXPECT_EQ(db().tableDefs().item(QStringLiteral("U")).indexes().count(), 1);
}

TEST_F(CatalogTest, ObjectModelBuildsTablesAndIndexes)
{
    // The table, its fields and its primary index are built in memory and stored by one append.
    dao::TableDef t = db().createTableDef(QStringLiteral("Codes"));
    dao::Field id = t.createField(QStringLiteral("SystemCodeId"), dao::dbLong);
    id.setAttributes(dao::dbAutoIncrField);
    t.fields().append(id);
    dao::Field type = t.createField(QStringLiteral("Type"), dao::dbText, 25);
    t.fields().append(type);
    // The field was already appended to the unstored table, and the change still reaches the
    // stored table.
    type.setAllowZeroLength(false);  // changes made before the table is stored count too
    dao::Index pk = t.createIndex(QStringLiteral("PrimaryKey"));
    pk.setPrimary(true);
    pk.fields().append(pk.createField(QStringLiteral("SystemCodeId")));
    t.indexes().append(pk);
    db().tableDefs().append(t);
    EXPECT_TRUE(t.isStored());
    EXPECT_TRUE(type.isStored());
    EXPECT_FALSE(type.allowZeroLength());
    EXPECT_EQ(type.size(), 25);
    // A stored field's size can no longer change, while its zero-length setting can, as the next
    // lines show.
    EXPECT_EQ(errorOf([&] { type.setSize(30); }), dao::errInvalidOperation);
    type.setAllowZeroLength(true);
    // Table and field names are found without regard to case.
    EXPECT_TRUE(db().tableDefs().item(QStringLiteral("codes")).fields().item(QStringLiteral("TYPE")).allowZeroLength());
    EXPECT_EQ(db().tableDefs().item(QStringLiteral("Codes")).indexes().item(0).name(), QStringLiteral("PrimaryKey"));
    // A table with no fields is refused.
    EXPECT_EQ(errorOf([&] { db().tableDefs().append(db().createTableDef(QStringLiteral("Empty"))); }),
              dao::errNoFieldDefined);
    EXPECT_EQ(errorOf([&] { db().tableDefs().item(QStringLiteral("Missing")); }), dao::errItemNotFound);
    // A position past the end is as unknown as a missing name.
    EXPECT_EQ(errorOf([&] { db().tableDefs().item(5); }), dao::errItemNotFound);
    // "CODES" differs from "Codes" only in case, so appending it is refused.
    dao::TableDef dup = db().createTableDef(QStringLiteral("CODES"));
    dup.fields().append(dup.createField(QStringLiteral("X"), dao::dbLong));
    EXPECT_EQ(errorOf([&] { db().tableDefs().append(dup); }), dao::errTableExists);
    // A Text field without a size gets the engine's default size.
    db().tableDefs().item(QStringLiteral("Codes")).fields().append(dao::Field(QStringLiteral("Note"), dao::dbText));
    // The Note field, appended without a size, gets kDefaultTextSize.
    EXPECT_EQ(db().tableDefs().item(QStringLiteral("Codes")).fields().item(QStringLiteral("Note")).size(),
              dao::kDefaultTextSize);
}

TEST_F(CatalogTest, StoredValuesAsTheShellSeesThem)
{
    table(QStringLiteral("V"),
          {{"Flag", dao::dbBoolean}, {"When", dao::dbDate}, {"Money", dao::dbCurrency}, {"Name", dao::dbText, 10}});
    // One row gets values for all four columns and the other, inserted next, a time of day alone
    // and no Name.
    db().execute(QStringLiteral("INSERT INTO V (Flag, [When], Money, Name) VALUES (?, ?, ?, ?)"),
                 {true, QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)), 1.234567, QStringLiteral("Ab")});
    db().execute(QStringLiteral("INSERT INTO V (Flag, [When], Money) VALUES (False, ?, 2)"), {QTime(13, 30)});
    // The connection is closed so the shell can read the file, and it is reopened at the end.
    db().close();
    // As the shell shows, True is stored as -1, dates as "yyyy-MM-dd HH:mm:ss", a time alone on
    // 1899-12-30, Currency rounded to four places (1.234567 gives 1.2346, 2 gives 2.0), and the
    // missing Name as NULL, which prints empty.
    EXPECT_EQ(shell(QStringLiteral("SELECT Flag, [When], Money, Name FROM V ORDER BY rowid")),
              QStringLiteral("-1|2024-02-03 04:05:06|1.2346|Ab\n0|1899-12-30 13:30:00|2.0|"));
    // The shell, which runs no dao code, matches "Ab" for "AB", so the case-insensitive comparison
    // is stored with the table itself.
    EXPECT_EQ(shell(QStringLiteral("SELECT count(*) FROM V WHERE Name = 'AB'")), QStringLiteral("1"));
    m_db = dao::Database::open(path());
}

TEST_F(CatalogTest, CatalogSurvivesReopenAndRollback)
{
    table(QStringLiteral("Keep"), {{"A", dao::dbLong}});
    // The query definition is created before any transaction, so no rollback below can take it
    // away.
    db().createQueryDef(QStringLiteral("qryKeep"), QStringLiteral("SELECT A FROM Keep"));
    db().beginTrans();
    table(QStringLiteral("Gone"), {{"B", dao::dbLong}});
    db().execute(QStringLiteral("INSERT INTO Keep (A) VALUES (1)"));
    db().beginTrans();
    db().execute(QStringLiteral("INSERT INTO Keep (A) VALUES (2)"));
    db().tableDefs().item(QStringLiteral("Keep")).fields().append(dao::Field(QStringLiteral("C"), dao::dbText));
    // This undoes both row 2 and the new field C, leaving row 1 and the table Gone in the outer
    // transaction.
    db().rollback();  // the inner level only
    EXPECT_EQ(db().transactionDepth(), 1);
    EXPECT_FALSE(db().tableDefs().item(QStringLiteral("Keep")).fields().contains(QStringLiteral("C")));
    EXPECT_EQ(rows(QStringLiteral("SELECT A FROM Keep")), QStringList({"1"}));
    // The outer rollback then takes away the table Gone and row 1, leaving Keep empty.
    db().rollback();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_FALSE(db().tableDefs().contains(QStringLiteral("Gone")));
    EXPECT_EQ(rows(QStringLiteral("SELECT A FROM Keep")), QStringList());
    {
        dao::Transaction tx(db());
        db().execute(QStringLiteral("INSERT INTO Keep (A) VALUES (3)"));
        // A committed Transaction keeps row 3.
        tx.commit();
    }
    {
        dao::Transaction tx(db());
        // Leaving the scope without commit undoes row 4, and after that no transaction is open, so
        // commitTrans fails.
        db().execute(QStringLiteral("INSERT INTO Keep (A) VALUES (4)"));
    }
    EXPECT_EQ(errorOf([&] { db().commitTrans(); }), dao::errNoTransaction);
    m_db.reset();
    // After a reopen the table, the query definition, found by its name in upper case, and the
    // committed row 3 are all still there.
    m_db = dao::Database::open(path());
    EXPECT_TRUE(db().tableDefs().contains(QStringLiteral("Keep")));
    EXPECT_EQ(db().queryDefs().item(QStringLiteral("QRYKEEP")).sql(), QStringLiteral("SELECT A FROM Keep"));
    // The name of a stored query can stand in place of an SQL statement.
    EXPECT_EQ(rows(QStringLiteral("qryKeep")), QStringList({"3"}));
}

}  // namespace
