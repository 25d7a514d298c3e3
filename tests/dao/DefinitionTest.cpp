// Data-definition statements (CREATE TABLE, ALTER TABLE, DROP): carried out through the
// catalog, so the catalog objects show exactly what the statements said.
#include "tests/dao/DaoFixture.h"

namespace {

// Reads tables back through the catalog objects rather than through queries, so each check shows
// what a statement left in the TableDef, Index and Relation collections.
class DefinitionTest : public DaoTest {
protected:
    // "name type size required azl auto" for every field of a table, in collection order.
    QStringList describe(const QString &table)
    {
        QStringList out;
        // The table is looked up by name in tableDefs() and its fields are read as they stand at
        // the time of the call, so a test calls describe() after the statements it checks.
        dao::Fields fields = db().tableDefs()[table].fields();
        for (int i = 0; i < fields.count(); ++i) {
            const dao::Field f = fields[i];
            // Empty parts drop out, so a plain field reads as three words, e.g. "Opened 8 8". A
            // default comes last as " =" and its text, e.g. " =0" for DEFAULT 0.
            out << QStringLiteral("%1 %2 %3%4%5%6%7")
                       .arg(f.name())
                       .arg(f.type())
                       .arg(f.size())
                       .arg(f.required() ? QStringLiteral(" required") : QString())
                       .arg(f.allowZeroLength() ? QStringLiteral(" azl") : QString())
                       .arg((f.attributes() & dao::dbAutoIncrField) ? QStringLiteral(" auto") : QString())
                       .arg(f.defaultValue().isNull() ? QString() : QStringLiteral(" =") + f.defaultValue());
        }
        return out;
    }

    // "name [primary] [unique]: fields" for every index of a table.
    QStringList indexes(const QString &table)
    {
        QStringList out;
        dao::Indexes list = db().tableDefs()[table].indexes();
        for (int i = 0; i < list.count(); ++i) {
            const dao::Index x = list[i];
            QStringList names;
            for (int k = 0; k < x.fields().count(); ++k)
                names << x.fields()[k].name();
            // The flags come out in the order primary, unique, foreign, and the field names are
            // joined by commas, e.g. "PK primary unique: AccountNum" for a one-field primary key.
            out << QStringLiteral("%1%2%3%4: %5")
                       .arg(x.name(), x.primary() ? QStringLiteral(" primary") : QString(),
                            x.unique() ? QStringLiteral(" unique") : QString(),
                            x.foreign() ? QStringLiteral(" foreign") : QString(), names.join(QLatin1Char(',')));
        }
        return out;
    }

    // Lists every relation of the database as "name table->foreignTable pairs attributes" in the
    // order db().relations() holds them. Each pair is a field name, '=', then its foreignName.
    QStringList relations()
    {
        QStringList out;
        dao::Relations list = db().relations();
        for (int i = 0; i < list.count(); ++i) {
            const dao::Relation r = list[i];
            QStringList pairs;
            for (int k = 0; k < r.fields().count(); ++k)
                pairs << r.fields()[k].name() + QLatin1Char('=') + r.fields()[k].foreignName();
            out << QStringLiteral("%1 %2->%3 %4 %5")
                       .arg(r.name(), r.table(), r.foreignTable(), pairs.join(QLatin1Char(',')))
                       .arg(r.attributes());
        }
        return out;
    }
};

// One CREATE TABLE with an inline key, a column default and a named UNIQUE constraint. The catalog
// must then hold every column with its size and flags, plus two indexes named after their
// constraints.
TEST_F(DefinitionTest, CreateTableTakesTheDialectsTypesAndKeys)
{
    db().execute(QStringLiteral(
        "CREATE TABLE Accounts (AccountNum COUNTER CONSTRAINT PK PRIMARY KEY, AccountID TEXT(10) NOT NULL, "
        "Name TEXT, Balance CURRENCY DEFAULT 0, Opened DATETIME, Active YESNO, Notes MEMO, Rate DOUBLE, "
        "Visits LONG, Kind SHORT, Grade BYTE, Ratio SINGLE, CONSTRAINT AccountID UNIQUE (AccountID))"));
    // A TEXT without a size gets 255 and a MEMO 0. NOT NULL sets required, azl appears on the TEXT
    // and MEMO columns here, and only the COUNTER column carries auto.
    EXPECT_EQ(describe(QStringLiteral("Accounts")),
              (QStringList{"AccountNum 4 4 auto", "AccountID 10 10 required azl", "Name 10 255 azl", "Balance 5 8 =0",
                           "Opened 8 8", "Active 1 1", "Notes 12 0 azl", "Rate 7 8", "Visits 4 4", "Kind 3 2",
                           "Grade 2 1", "Ratio 6 4"}));
    EXPECT_EQ(indexes(QStringLiteral("Accounts")),
              (QStringList{"PK primary unique: AccountNum", "AccountID unique: AccountID"}));

    // The table works as the catalog says: numbering, size, required, unique, default.
    db().execute(QStringLiteral("INSERT INTO Accounts (AccountID, Name) VALUES ('A1', 'First')"));
    // The first row gets 1 from the COUNTER column, and Balance, which is not given, takes its
    // DEFAULT 0.
    EXPECT_EQ(db().lastAutoNumber(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT AccountNum, AccountID, Balance FROM Accounts")), QStringList{"1|A1|0"});
    // Each row below must fail with its own error: 11 characters into TEXT(10), no AccountID for a
    // NOT NULL column, and 'a1' against the stored 'A1', which the UNIQUE index counts as the same
    // key.
    const struct {
        const char *sql;
        int error;
    } refused[] = {
        {"INSERT INTO Accounts (AccountID) VALUES ('12345678901')", dao::errFieldTooSmall},
        {"INSERT INTO Accounts (Name) VALUES ('x')", dao::errRequired},
        {"INSERT INTO Accounts (AccountID) VALUES ('a1')", dao::errDuplicateKey},
    };
    for (const auto &c : refused)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromLatin1(c.sql)); }), c.error) << c.sql;
}

// Builds three related tables and changes them only with statements. It then checks the catalog,
// the relations at work, and that each piece can be removed again.
TEST_F(DefinitionTest, StatementsBuildAndChangeTablesThroughTheCatalog)
{
    const char *const statements[] = {
        "CREATE TABLE Events (EventNum LONG NOT NULL, Title TEXT(40), CONSTRAINT PrimaryKey PRIMARY KEY (EventNum))",
        "CREATE TABLE Payments (PaymentNum COUNTER PRIMARY KEY, EventNum LONG, Amount CURRENCY, "
        "CONSTRAINT EventsPayments FOREIGN KEY (EventNum) REFERENCES Events (EventNum) ON DELETE CASCADE)",
        "CREATE TABLE Notes (NoteNum LONG, EventNum LONG REFERENCES Events)",
        "ALTER TABLE Events ADD COLUMN Room TEXT(20)",
        "ALTER TABLE Events ADD Budget CURRENCY NOT NULL",
        "ALTER TABLE Payments ADD COLUMN Memo TEXT(10)",
        "ALTER TABLE Payments DROP COLUMN Memo",
        "CREATE INDEX Title ON Events (Title)",
        "ALTER TABLE Notes ADD CONSTRAINT NoteKey PRIMARY KEY (NoteNum)",
    };
    // Every statement must succeed (error 0) before any catalog check is made; a failing one is
    // named by its text in the message.
    for (const char *sql : statements)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromLatin1(sql)); }), 0) << sql;

    EXPECT_EQ(describe(QStringLiteral("Events")),
              (QStringList{"EventNum 4 4 required", "Title 10 40 azl", "Room 10 20 azl", "Budget 5 8 required"}));
    // Memo was added and dropped again, so Payments ends with only its three created columns.
    EXPECT_EQ(describe(QStringLiteral("Payments")), (QStringList{"PaymentNum 4 4 auto", "EventNum 4 4", "Amount 5 8"}));
    // The unnamed REFERENCES on Notes gets the name EventsNotes, the referenced table followed by
    // the referencing one. Only EventsPayments was declared ON DELETE CASCADE, which is what sets
    // the two attribute values apart.
    EXPECT_EQ(relations(),
              (QStringList{"EventsPayments Events->Payments EventNum=EventNum 4096",
                           "EventsNotes Events->Notes EventNum=EventNum 0"}));
    // The REFERENCES clause also put a foreign index on Notes.EventNum, listed before the primary
    // key that ALTER TABLE added later.
    EXPECT_EQ(indexes(QStringLiteral("Notes")),
              (QStringList{"EventsNotes foreign: EventNum", "NoteKey primary unique: NoteNum"}));

    // The relations hold: a payment needs its event, deleting the event takes its payments.
    db().execute(QStringLiteral("INSERT INTO Events (EventNum, Title, Budget) VALUES (1, 'Gala', 10)"));
    db().execute(QStringLiteral("INSERT INTO Payments (EventNum, Amount) VALUES (1, 5)"));
    // No event 2 exists, so this payment is refused.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("INSERT INTO Payments (EventNum) VALUES (2)")); }),
              dao::errRelatedRecordRequired);
    // The cascade removes payment 1 together with its event, leaving Payments empty.
    db().execute(QStringLiteral("DELETE FROM Events WHERE EventNum = 1"));
    EXPECT_EQ(db().tableDefs()[QStringLiteral("Payments")].recordCount(), 0);

    // And they come off again.
    const char *const removals[] = {
        "ALTER TABLE Payments DROP CONSTRAINT EventsPayments",
        "DROP INDEX Title ON Events",
        "ALTER TABLE Notes DROP CONSTRAINT EventsNotes",
        "DROP TABLE Payments",
    };
    // Once both constraints and the Payments table are gone no relation remains, and Events keeps
    // only its primary key index.
    for (const char *sql : removals)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromLatin1(sql)); }), 0) << sql;
    EXPECT_TRUE(relations().isEmpty());
    EXPECT_EQ(indexes(QStringLiteral("Events")), QStringList{"PrimaryKey primary unique: EventNum"});
    EXPECT_FALSE(db().tableDefs().contains(QStringLiteral("Payments")));
}

// Each bad statement must fail with its own error and leave no trace: no table T, Events as first
// created, and no relation.
TEST_F(DefinitionTest, FaultyDefinitionsAreRefusedAndChangeNothing)
{
    db().execute(
        QStringLiteral("CREATE TABLE Events (EventNum LONG CONSTRAINT PrimaryKey PRIMARY KEY, Title TEXT(40))"));
    // The foreign-key case creates T before its relation fails, and T must be taken away again.
    // Dropping EventNum fails because the primary key index uses it.
    const struct {
        const char *sql;
        int error;
    } cases[] = {
        {"CREATE TABLE Events (X LONG)", dao::errTableExists},
        {"CREATE TABLE T (A LONG, A TEXT)", dao::errFieldExists},
        {"CREATE TABLE T (A WHATEVER)", dao::errSyntax},
        {"CREATE TABLE T (A TEXT(300))", dao::errInvalidArgument},
        {"CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY KEY (B))", dao::errItemNotFound},
        // the relation fails: the new table goes too
        {"CREATE TABLE T (A LONG, CONSTRAINT R FOREIGN KEY (A) REFERENCES Nowhere (X))", dao::errNoSuchTable},
        {"CREATE TABLE T (A TEXT(5) REFERENCES Events)", dao::errRelationFields},
        {"ALTER TABLE Events ADD COLUMN Title TEXT", dao::errFieldExists},
        {"ALTER TABLE Events DROP COLUMN Nothing", dao::errItemNotFound},
        {"ALTER TABLE Events DROP COLUMN EventNum", dao::errFieldInIndex},
        {"ALTER TABLE Nowhere ADD COLUMN X LONG", dao::errItemNotFound},
        {"ALTER TABLE Events DROP CONSTRAINT Nothing", dao::errItemNotFound},
        {"ALTER TABLE Events RENAME TO X", dao::errSyntax},
        {"DROP TABLE Nowhere", dao::errNoSuchTable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromLatin1(c.sql)); }), c.error) << c.sql;
    EXPECT_FALSE(db().tableDefs().contains(QStringLiteral("T")));
    // EventNum shows no required flag, since the inline PRIMARY KEY here does not set it, and none
    // of the failed ALTERs added or removed a column.
    EXPECT_EQ(describe(QStringLiteral("Events")), (QStringList{"EventNum 4 4", "Title 10 40 azl"}));
    EXPECT_TRUE(relations().isEmpty());
}

}  // namespace
