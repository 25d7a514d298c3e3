// The statement forms the update steps and the main program send, on small tables.
#include "tests/dao/DaoFixture.h"

namespace {

// Every test here starts with the fixture clock at 2024-06-01 09:00, so Date() in statements gives
// that day: a Payments row reads "2024-06-01 00:00:00", and an event dated 6/2 is still ahead.
class StatementTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        clock.set(2024, 6, 1, 9, 0);
    }

    // Turns a recordset value into text to splice into a statement: Currency through its own
    // toString, any other number with 15 significant digits, and Null as an empty string.
    static QString num(const QVariant &v)
    {
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toString();
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    }
};

// The totals step: per-person pricing, cross-tab queries and statements built from their values.
TEST_F(StatementTest, CategoryTotalsFromCrossTabs)
{
    // UseDefaultPricing 0 prices food per person times a guest count plus OtherFood, and 1 takes
    // it from item lines; the three other totals start at 11, 12 and 13, so a row left alone can
    // be recognised.
    table(QStringLiteral("EventHeader"),
          {{"EvNmbr", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"UseDefaultPricing", dao::dbLong},
           {"PricePerPerson", dao::dbCurrency},
           {"GtyCnt", dao::dbLong},
           {"EstCnt", dao::dbLong},
           {"OtherFood", dao::dbCurrency},
           {"BevTotal", dao::dbCurrency},
           {"RentalTotal", dao::dbCurrency},
           {"MiscTotal", dao::dbCurrency}},
          QStringLiteral("EvNmbr"));
    table(QStringLiteral("EventItems"),
          {{"RecNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"EvNmbr", dao::dbLong},
           {"CategoryCode", dao::dbText, 10},
           {"Qty", dao::dbLong},
           {"Price", dao::dbCurrency}});
    // Column order is UseDefaultPricing, PricePerPerson, GtyCnt, EstCnt, OtherFood, BevTotal,
    // RentalTotal, MiscTotal.
    const char *events[] = {
        "0, 20, 0, 50, 100, 11, 12, 13",  // 1: estimated count
        "0, 20, 40, 70, 100, 11, 12, 13",  // 2: guaranteed count wins
        "0, 20, 0, 0, 100, 11, 12, 13",  // 3: no count: stays 0
        "1, 0, 0, 0, 30, 11, 12, 13",  // 4: itemised, lines in b and c
        "1, 0, 0, 0, 30, 11, 12, 13",  // 5: itemised without lines
        "0, 10, 2, 0, 0, 11, 12, 13",  // 6: per person with lines in b and d
        "1, 0, 0, 0, 5, 11, 12, 13",  // 7: itemised with food lines
    };
    for (const char *e : events)
        db().execute(
            QStringLiteral(" INSERT INTO EventHeader  (UseDefaultPricing, PricePerPerson, GtyCnt, EstCnt, OtherFood, "
                           "BevTotal, RentalTotal, MiscTotal)  VALUES (%1) ")
                .arg(QString::fromUtf8(e)));
    // Each line is EvNmbr, CategoryCode, Qty, Price; the first letter of the code picks the
    // cross-tab column, and event 6's 'B' lands with the 'b' lines.
    const char *lines[] = {"4, 'b', 2, 5", "4, 'ca', 1, 7", "6, 'B', 3, 3",
                           "6, 'd', 1, 4", "7, 'a', 2, 10", "7, 'aa', 1, 5"};
    for (const char *l : lines)
        db().execute(QStringLiteral("INSERT INTO EventItems (EvNmbr, CategoryCode, Qty, Price) VALUES (%1)")
                         .arg(QString::fromUtf8(l)));

    // A field with a default added before BevTotal: existing rows hold no value in it.
    dao::TableDef t = db().tableDefs().item(QStringLiteral("EventHeader"));
    dao::Fields fields = t.fields();
    fields.refresh();
    // p is BevTotal's ordinal position; the fields from the last index back to index p - 1 are
    // each moved one place up, and FoodTotal is then given position p.
    const int p = fields.item(QStringLiteral("BevTotal")).ordinalPosition();
    for (int i = fields.count() - 1; i >= p - 1; --i)
        fields.item(i).setOrdinalPosition(fields.item(i).ordinalPosition() + 1);
    dao::Field food = t.createField(QStringLiteral("FoodTotal"), dao::dbCurrency);
    // The default is the text "0", yet it fills no existing row, as the count of 7 Nulls below
    // shows.
    food.setDefaultValue(QStringLiteral("0"));
    food.setOrdinalPosition(p);
    fields.append(food);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM EventHeader WHERE FoodTotal Is Null")).toInt(), 7);

    // Every row is set to 0 first, so events matched by neither pricing rule nor any cross-tab row
    // (3 and 5) end at 0 rather than Null.
    db().execute(QStringLiteral("UPDATE EventHeader  SET FoodTotal = 0 "));
    // Guaranteed count first: event 2 gets 20 * 40 + 100 = 900, and event 6 gets 10 * 2 + 0 = 20.
    db().execute(QStringLiteral("UPDATE EventHeader  SET FoodTotal = (PricePerPerson * GtyCnt) + OtherFood  WHERE "
                                "UseDefaultPricing = 0 AND  GtyCnt > 0 "));
    // The estimate applies only where no guaranteed count is set, so event 2 keeps 900 and event 1
    // gets 20 * 50 + 100 = 1100; event 3 has neither count and stays 0.
    db().execute(QStringLiteral("UPDATE EventHeader  SET FoodTotal = (PricePerPerson * EstCnt) + OtherFood  WHERE "
                                "UseDefaultPricing = 0 AND  EstCnt > 0  AND  GtyCnt = 0 "));
    {
        // Returns one row per event with item lines (4, 6 and 7); IN ('a') limits the pivot to
        // column a, and event 7's cell is 2 * 10 + 1 * 5 = 25 from 'a' and 'aa'.
        auto rs =
            db().openRecordset(QStringLiteral(" TRANSFORM SUM(Qty * Price) AS TotalFood  SELECT EvNmbr  FROM "
                                              "EventItems  GROUP BY EvNmbr  PIVOT Left$(CategoryCode, 1) IN ('a') "));
        EXPECT_EQ(rs->fieldNames(), QStringList({"EvNmbr", "a"}));
        EXPECT_EQ(rs->recordCount(), 3);
        while (!(rs->bof() || rs->eof())) {
            // The WHERE limits the change to itemised events, so event 6 is untouched. Event 7
            // gets 25 + 5 = 30. For event 4 the a cell is Null, num gives an empty string, the
            // statement reads "SET FoodTotal =  + OtherFood", and FoodTotal becomes OtherFood, 30.
            db().execute(QStringLiteral(" UPDATE EventHeader  SET FoodTotal = ") + num(rs->value(QStringLiteral("a")))
                         + QStringLiteral(" + OtherFood  WHERE EvNmbr = ")
                         + rs->value(QStringLiteral("EvNmbr")).toString()
                         + QStringLiteral(" AND  UseDefaultPricing = 1 "));
            rs->moveNext();
        }
    }
    {
        // Returns columns b, c and d in that order; the aggregate's name contains a space and is
        // bracketed.
        auto rs = db().openRecordset(
            QStringLiteral(" TRANSFORM SUM(Qty * Price) AS [The Value]  SELECT EvNmbr  FROM EventItems  GROUP BY "
                           "EvNmbr  PIVOT Left$(CategoryCode, 1) IN ('b', 'c', 'd') "));
        while (!(rs->bof() || rs->eof())) {
            // A category without lines gives 0 instead of an empty string, so all three totals are
            // overwritten for each row: event 7, with only 'a' lines, ends at 0, 0, 0.
            auto amount = [&](const char *c) {
                const QVariant v = rs->value(QString::fromUtf8(c));
                return v.isNull() ? QStringLiteral("0") : num(v);
            };
            // Event 4 gets b 2 * 5 = 10, c 1 * 7 = 7 from 'ca' and d 0; event 6 gets b 3 * 3 = 9
            // from 'B' and d 4. Events 1, 2, 3 and 5 have no lines and keep 11, 12, 13.
            db().execute(
                QStringLiteral(
                    " UPDATE EventHeader  SET BevTotal = %1,  RentalTotal = %2,  MiscTotal = %3 WHERE EvNmbr = %4")
                    .arg(amount("b"), amount("c"), amount("d"), rs->value(QStringLiteral("EvNmbr")).toString()));
            rs->moveNext();
        }
    }
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT EvNmbr, FoodTotal, BevTotal, RentalTotal, MiscTotal FROM EventHeader ORDER BY EvNmbr")),
              QStringList({"1|1100|11|12|13", "2|900|11|12|13", "3|0|11|12|13", "4|30|10|7|0", "5|0|11|12|13",
                           "6|20|9|0|4", "7|30|0|0|0"}));
    // A cross-tab cell without rows is empty; without IN the columns come from the data.
    EXPECT_EQ(rows(QStringLiteral(
                  "TRANSFORM Count(*) SELECT EvNmbr FROM EventItems GROUP BY EvNmbr PIVOT Left$(CategoryCode, 1)")),
              QStringList({"4|NULL|1|1|NULL", "6|NULL|1|NULL|1", "7|2|NULL|NULL|NULL"}));
}

TEST_F(StatementTest, NewTablesWithReferenceRowsAndIndexStatements)
{
    table(QStringLiteral("NavigatorNodes"),
          {{"NodeID", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"ParentKey", dao::dbText, 3, {}, 0, false},
           {"Key", dao::dbText, 25, {}, 0, false, true},
           {"Description", dao::dbText, 50, {}, 0, false}});
    table(QStringLiteral("SystemCodes"),
          {{"SystemCodeId", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"Type", dao::dbText, 25},
           {"Code", dao::dbText, 25},
           {"Value", dao::dbText, 25},
           {"Description", dao::dbText, 50}});
    // Several long fields carry the default text "0"; the inserts below give every field a value
    // anyway.
    table(QStringLiteral("FilterFields"),
          {{"FieldID", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"SourceID", dao::dbLong, 0, "0"},
           {"FieldName", dao::dbText, 50},
           {"DisplayName", dao::dbText, 50},
           {"DataType", dao::dbLong, 0, "0"},
           {"EntryMask", dao::dbText, 50},
           {"DisplayFormat", dao::dbText, 50},
           {"IsKeyField", dao::dbLong, 0, "0"},
           {"IsDefault", dao::dbLong, 0, "0"},
           {"DisplayIndex", dao::dbLong, 0, "0"}});
    db().execute(
        QStringLiteral(" INSERT INTO NavigatorNodes  (ParentKey, Key, Description)  VALUES ('s', 'A', 'Events') "));
    db().execute(QStringLiteral(
        " INSERT INTO NavigatorNodes  (ParentKey, Key, Description)  VALUES ('A', 'A1', 'All Events') "));
    // Value is bracketed in the column list, and Description is given as an empty string.
    db().execute(QStringLiteral(" INSERT INTO SystemCodes  (Type, Code, [Value], Description)  VALUES ('TaskType', "
                                "'PhoneCall', 'Phone Call', '') "));
    db().execute(QStringLiteral(
        "INSERT INTO SystemCodes  (Type, Code, [Value], Description)  VALUES  ('ItemDept', '<None>', '<None>', '') "));
    // EntryMask and DisplayFormat are empty strings and IsKeyField is -1; all read back unchanged
    // below.
    db().execute(QStringLiteral(
        " INSERT INTO FilterFields  (SourceID, FieldName, DisplayName, DataType, EntryMask, DisplayFormat, "
        "IsKeyField, IsDefault, DisplayIndex)  VALUES (1, 'EventNum', 'Event Number', 3, '','',-1, -1, 0) "));
    // The display format holds backslashes, parentheses and a run of ampersands, which must reach
    // the field as typed.
    db().execute(QStringLiteral(
        " INSERT INTO FilterFields  (SourceID, FieldName, DisplayName, DataType, EntryMask, DisplayFormat, "
        "IsKeyField, IsDefault, DisplayIndex)  VALUES (1, 'ContactPhone1', 'Contact Phone', 8, '(###) ###-####', "
        "'!\\(@@@\\)\\ @@@\\-@@@@\\e\\x\\t\\. &&&&&', 0, -1, 11) "));
    // Each index must be accepted: PrimaryKey WITH PRIMARY on tables whose table call named no key
    // field, a second index CodeId on the same SystemCodeId, and an index name in brackets.
    for (const char *sql :
         {" CREATE INDEX PrimaryKey ON NavigatorNodes (NodeID) WITH PRIMARY ",
          " CREATE UNIQUE INDEX [Key] ON NavigatorNodes ([Key]) ",
          " CREATE INDEX ParentKey ON NavigatorNodes (ParentKey) ",
          " CREATE INDEX PrimaryKey ON SystemCodes (SystemCodeId) WITH PRIMARY ",
          " CREATE INDEX CodeId ON SystemCodes (SystemCodeId) ", " CREATE INDEX CodeType ON SystemCodes (Type) ",
          " CREATE INDEX Code ON SystemCodes (Code) ",
          " CREATE INDEX PrimaryKey ON FilterFields (FieldID) WITH PRIMARY ",
          " CREATE INDEX IsKey ON FilterFields (IsKeyField) "})
        EXPECT_EQ(errorOf([&] { db().execute(QString::fromUtf8(sql)); }), 0) << sql;
    EXPECT_EQ(rows(QStringLiteral("SELECT NodeID, ParentKey, Key, Description FROM NavigatorNodes ORDER BY NodeID")),
              QStringList({"1|s|A|Events", "2|A|A1|All Events"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT SystemCodeId, [Value], Description FROM SystemCodes")),
              QStringList({"1|Phone Call|", "2|<None>|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT FieldID, EntryMask, DisplayFormat, IsKeyField, IsDefault FROM FilterFields")),
              QStringList({"1|||-1|-1", "2|(###) ###-####|!\\(@@@\\)\\ @@@\\-@@@@\\e\\x\\t\\. &&&&&|0|-1"}));
    // The unique [Key] index compares without regard to case, so 'a' clashes with 'A'.
    EXPECT_EQ(errorOf([&] {
                  db().execute(QStringLiteral(
                      "INSERT INTO NavigatorNodes (ParentKey, Key, Description) VALUES ('s', 'a', 'x')"));
              }),
              dao::errDuplicateKey);
    // Zero-length rules changed on a stored field apply to later rows.
    dao::Fields codes = db().tableDefs().item(QStringLiteral("SystemCodes")).fields();
    // Changes the zero-length rule on fields that already exist and hold rows; it applies to rows
    // written afterwards.
    codes.refresh();
    for (const char *f : {"Type", "Code", "Value"})
        codes.item(QString::fromUtf8(f)).setAllowZeroLength(false);
    codes.item(QStringLiteral("Description")).setAllowZeroLength(true);
    // An empty Code is refused with errZeroLength, while the empty Description passes under its
    // own rule.
    EXPECT_EQ(errorOf([&] {
                  db().execute(QStringLiteral(
                      "INSERT INTO SystemCodes (Type, Code, [Value], Description) VALUES ('ItemDept', '', 'x', '')"));
              }),
              dao::errZeroLength);
    db().execute(QStringLiteral(
        "INSERT INTO SystemCodes (Type, Code, [Value], Description) VALUES ('ItemDept', 'Deli', 'Deli', '')"));
    // The refused insert used no number: the Deli row is the third row and gets 3.
    EXPECT_EQ(db().lastAutoNumber(), 3);
    // The index created by statement appears in the table's catalog under its name.
    EXPECT_TRUE(db().tableDefs().item(QStringLiteral("SystemCodes")).indexes().contains(QStringLiteral("Code")));
}

TEST_F(StatementTest, ConversionStatementsOfTheExistingTables)
{
    // Accounts has separate bill-to lines and contact fields; the conversion below joins the
    // address lines and splits the delivery name.
    table(QStringLiteral("Accounts"),
          {{"AccountNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"BillToAddress1", dao::dbText, 40},
           {"BillToAddress2", dao::dbText, 40},
           {"BillToStreet", dao::dbText, 80},
           {"DeliverToName", dao::dbText, 40},
           {"DeliverToFirstName", dao::dbText, 20},
           {"DeliverToLastName", dao::dbText, 20},
           {"ContactFirstName", dao::dbText, 20},
           {"ContactLastName", dao::dbText, 20},
           {"ContactAddress1", dao::dbText, 40},
           {"ContactAddress2", dao::dbText, 40},
           {"ContactCity", dao::dbText, 40},
           {"ContactState", dao::dbText, 40},
           {"ContactZip", dao::dbText, 10},
           {"ContactPhone1", dao::dbText, 15},
           {"ContactPhone2", dao::dbText, 15},
           {"ContactFax", dao::dbText, 10}},
          QStringLiteral("AccountNum"));
    table(QStringLiteral("Contacts"),
          {{"ContactNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"AccountNum", dao::dbLong},
           {"FirstName", dao::dbText, 20},
           {"LastName", dao::dbText, 20},
           {"Street", dao::dbText, 80},
           {"City", dao::dbText, 40},
           {"State", dao::dbText, 40},
           {"Zip", dao::dbText, 10},
           {"Phone1", dao::dbText, 15},
           {"Phone2", dao::dbText, 15},
           {"Fax", dao::dbText, 10},
           {"Default", dao::dbLong, 0, "0"}});
    db().execute(QStringLiteral(" CREATE INDEX PrimaryKey ON Contacts (ContactNum) WITH PRIMARY "));
    // Columns are BillToAddress1, BillToAddress2, DeliverToName, ContactFirstName,
    // ContactLastName, ContactAddress1, ContactAddress2; row 2 has a second address of spaces
    // only, row 3 an empty name, row 4 nothing at all.
    const char *accounts[] = {
        "'12 Main St', 'Suite 4', 'Mary Ann Smith', 'Ann', 'Lee', '1 Elm', 'Apt 2'",
        "'9 Oak Ave', '   ', 'Cher', Null, Null, Null, Null",
        "'5 Pine', Null, '', Null, Null, Null, Null",
        "Null, Null, Null, Null, Null, Null, Null",
    };
    for (const char *a : accounts)
        db().execute(
            QStringLiteral("INSERT INTO Accounts (BillToAddress1, BillToAddress2, DeliverToName, ContactFirstName, "
                           "ContactLastName, ContactAddress1, ContactAddress2) VALUES (%1)")
                .arg(QString::fromUtf8(a)));

    // The second address line is added after chr(10) & chr(13) only when it has text once trimmed:
    // row 1 gives "12 Main St\n\rSuite 4", row 2's blank line is dropped, and row 4's Null & ''
    // gives ''.
    db().execute(
        QStringLiteral(" UPDATE Accounts  SET BillToStreet = BillToAddress1 & iif(Not IsNull(BillToAddress2) and "
                       "Trim$(BillToAddress2) <> '', chr(10) & chr(13) & BillToAddress2, '') "));
    // Takes the text before the first space, or the whole name if it has none: "Mary Ann Smith"
    // gives "Mary", "Cher" stays "Cher", and the empty name stays empty; a Null name is skipped
    // and stays NULL.
    db().execute(QStringLiteral(" UPDATE Accounts  SET DeliverToFirstName = iif(Instr(Trim$(DeliverToName), ' ') > 0, "
                                "Left$(DeliverToName, Instr(Trim$(DeliverToName), ' ') - 1), DeliverToName)  WHERE "
                                "(NOT IsNull(DeliverToName)) "));
    // Only names with a space get a last name, namely everything after the first space, trimmed:
    // "Ann Smith"; "Cher" and the empty name keep NULL.
    db().execute(QStringLiteral(
        " UPDATE Accounts  SET DeliverToLastName = Trim$(Mid$(DeliverToName, Instr(Trim$(DeliverToName), ' ') + 1))  "
        "WHERE ((NOT IsNull(DeliverToName)) AND (Trim$(DeliverToName) <> '')) AND  Instr(Trim$(DeliverToName), ' ') <> "
        "0 "));
    // Makes one contact per account, each with Default -1, building the street as the bill-to
    // update does but through chr$; accounts without a contact address get '' rather than NULL.
    db().execute(QStringLiteral(
        " INSERT INTO Contacts  ( AccountNum, FirstName, LastName, Street, City, State, Zip, Phone1, Phone2, Fax, "
        "Default)  "
        "SELECT  AccountNum, ContactFirstName, ContactLastName  , ContactAddress1 & iif(Not IsNull(ContactAddress2) "
        "and Trim$(ContactAddress2) <> '', chr$(10) & chr$(13) & ContactAddress2, '')  , ContactCity, ContactState, "
        "ContactZip, ContactPhone1, ContactPhone2, ContactFax, -1  FROM Accounts "));
    EXPECT_EQ(
        rows(QStringLiteral(
            "SELECT BillToStreet, DeliverToFirstName, DeliverToLastName FROM Accounts ORDER BY AccountNum")),
        QStringList({QStringLiteral("12 Main St\n\rSuite 4|Mary|Ann Smith"), QStringLiteral("9 Oak Ave|Cher|NULL"),
                     QStringLiteral("5 Pine||NULL"), QStringLiteral("|NULL|NULL")}));  // Null & '' is ''
    EXPECT_EQ(rows(QStringLiteral("SELECT AccountNum, FirstName, Street, Default FROM Contacts ORDER BY ContactNum")),
              QStringList({QStringLiteral("1|Ann|1 Elm\n\rApt 2|-1"), QStringLiteral("2|NULL||-1"),
                           QStringLiteral("3|NULL||-1"), QStringLiteral("4|NULL||-1")}));
    // The primary contacts as a saved query, used as a table and joined to the accounts.
    db().createQueryDef(QStringLiteral("qryGetPrimaryContacts"),
                        QStringLiteral(" SELECT *  From Contacts  WHERE Contacts.Default = -1; "));
    // The saved query stands in for a table in a LEFT JOIN; account 2 does have a contact row, but
    // its FirstName is NULL.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT A.AccountNum, P.FirstName FROM Accounts AS A LEFT JOIN qryGetPrimaryContacts AS P "
                            "ON A.AccountNum = P.AccountNum WHERE A.AccountNum < 3 ORDER BY A.AccountNum")),
        QStringList({"1|Ann", "2|NULL"}));
    // The saved query's name alone runs it, despite the trailing semicolon in its text; all four
    // contacts have Default -1.
    EXPECT_EQ(rows(QStringLiteral("qryGetPrimaryContacts")).size(), 4);
}

TEST_F(StatementTest, EventConversionInsertsAndCategoryKeys)
{
    // Deposit, other food and two labour lines are fields of Events; the statements below turn
    // them into Payments and EventItems rows.
    table(QStringLiteral("Events"),
          {{"EventNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"Deposit", dao::dbCurrency},
           {"OtherFood", dao::dbCurrency},
           {"LaborDescription1", dao::dbText, 30},
           {"LaborHours1", dao::dbDouble},
           {"LaborRate1", dao::dbCurrency},
           {"LaborDescription2", dao::dbText, 30},
           {"LaborHours2", dao::dbDouble},
           {"LaborRate2", dao::dbCurrency},
           {"Ends", dao::dbDate},
           {"Time4", dao::dbDate}},
          QStringLiteral("EventNum"));
    table(QStringLiteral("Payments"),
          {{"PaymentNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"EventNum", dao::dbLong},
           {"Type", dao::dbText, 20},
           {"Date", dao::dbDate},
           {"ReferenceNum", dao::dbText, 20},
           {"Amount", dao::dbCurrency}});
    table(QStringLiteral("EventItems"),
          {{"EventItemNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"EventNum", dao::dbLong},
           {"CategoryCode", dao::dbText, 10},
           {"Description", dao::dbText, 50},
           {"Qty", dao::dbDouble},
           {"UOM", dao::dbText, 25},
           {"Price", dao::dbCurrency}});
    // Event 1 has deposit 250, other food 75, a first labour line of 0 hours and a second,
    // Bartender, of 4 hours at 15; Ends is 23:00 on 1899-12-30, the day a bare time is stored
    // with. Event 2 has no deposit or food and 2 hours at rate 0.
    db().execute(QStringLiteral(
        "INSERT INTO Events (Deposit, OtherFood, LaborHours1, LaborRate1, LaborDescription2, LaborHours2, "
        "LaborRate2, Ends) VALUES (250, 75, 0, 10, 'Bartender', 4, 15, #1899-12-30 23:00:00#)"));
    db().execute(
        QStringLiteral("INSERT INTO Events (Deposit, OtherFood, LaborHours1, LaborRate1) VALUES (0, 0, 2, 0)"));
    db().execute(QStringLiteral(" UPDATE Events  SET Time4 = Ends "));
    // Only event 1 has a deposit; Date() gives the fixture day, stored as midnight.
    db().execute(QStringLiteral(
        " INSERT INTO Payments  (EventNum, [Type], [Date], ReferenceNum, Amount)  SELECT  EventNum, 'Deposit', "
        "Date(), 'Migrated deposit', Deposit  FROM Events  WHERE Deposit > 0 "));
    // Only event 1 has other food, which becomes one 'az' line of 75.
    db().execute(QStringLiteral(
        " INSERT INTO EventItems  (EventNum, CategoryCode, Description, Qty, UOM, Price)  SELECT  EventNum, 'az', "
        "'Other Food', 1, 'Each', OtherFood  FROM Events  WHERE OtherFood > 0 "));
    // Runs once per labour line, and a line needs both hours and rate above 0: only event 1's
    // Bartender line qualifies, since event 1's first line has 0 hours and event 2's has rate 0.
    for (int line : {1, 2})
        db().execute(
            QStringLiteral(
                " INSERT INTO EventItems  (EventNum, CategoryCode, Description, Qty, UOM, Price)  SELECT  EventNum, "
                "'dz', LaborDescription%1, LaborHours%1, 'Hour', LaborRate%1  FROM Events  WHERE ((LaborHours%1 > 0) "
                "AND (LaborRate%1 > 0)) ")
                .arg(line));
    EXPECT_EQ(rows(QStringLiteral("SELECT EventNum, [Type], [Date], ReferenceNum, Amount FROM Payments")),
              QStringList({"1|Deposit|2024-06-01 00:00:00|Migrated deposit|250"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT EventNum, CategoryCode, Description, Qty, UOM, Price FROM EventItems ORDER BY EventItemNum")),
              QStringList({"1|az|Other Food|1|Each|75", "1|dz|Bartender|4|Hour|15"}));
    // Copying the date field keeps the time on 1899-12-30.
    EXPECT_EQ(rows(QStringLiteral("SELECT Time4 FROM Events WHERE EventNum = 1")),
              QStringList({"1899-12-30 23:00:00"}));
    db().execute(QStringLiteral(" CREATE INDEX PaymentType ON Payments (PaymentNum) "));

    // The category keys: d becomes e, the new labour row d.
    table(QStringLiteral("ItemCategories"),
          {{"NodeID", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"ParentKey", dao::dbText, 10},
           {"Key", dao::dbText, 50},
           {"Description", dao::dbText, 50}});
    // The top-level categories a and d get an empty ParentKey; the subcategories and items below
    // refer to them by key.
    table(QStringLiteral("SelectionSubCategories"),
          {{"ParentKey", dao::dbText, 10}, {"Key", dao::dbText, 10}, {"Description", dao::dbText, 50}});
    table(QStringLiteral("Items"),
          {{"ItemNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"CategoryCode", dao::dbText, 10},
           {"ItemCode", dao::dbText, 20}});
    for (const char *c : {"'', 'a', 'Food'", "'', 'd', 'Misc'"})
        db().execute(QStringLiteral("INSERT INTO ItemCategories (ParentKey, [Key], Description) VALUES (%1)")
                         .arg(QString::fromUtf8(c)));
    for (const char *c : {"'d', 'da', 'Misc A'", "'a', 'ab', 'Food B'"})
        db().execute(QStringLiteral("INSERT INTO SelectionSubCategories (ParentKey, [Key], Description) VALUES (%1)")
                         .arg(QString::fromUtf8(c)));
    for (const char *c : {"'d'", "'db'", "'a'"})
        db().execute(QStringLiteral("INSERT INTO Items (CategoryCode) VALUES (%1)").arg(QString::fromUtf8(c)));
    // z stands for the new labour category until the old d is out of the way, then becomes d.
    db().execute(
        QStringLiteral(" INSERT INTO ItemCategories  (ParentKey, [Key], Description)  VALUES ('H', 'z', 'Labor') "));
    // Order matters: d becomes e before z becomes d, because the other way round both rows would
    // end as e.
    db().execute(QStringLiteral(" UPDATE ItemCategories  SET Key = 'e'  WHERE Key = 'd' "));
    db().execute(QStringLiteral(" UPDATE ItemCategories  SET Key = 'd'  WHERE Key = 'z' "));
    // Every category, the new ones included, goes under H.
    db().execute(QStringLiteral(" UPDATE ItemCategories  SET ParentKey = 'H' "));
    // Copies the subcategories with d renamed to e in both parent and key: 'da' under d becomes
    // 'ea' under e, while 'ab' under a is copied unchanged.
    db().execute(QStringLiteral(
        " INSERT INTO ItemCategories  (ParentKey, [Key], Description)  SELECT iif(ParentKey = 'd', 'e', ParentKey) "
        "As ParentKeyNew  , iif(Left$([Key], 1) = 'd', 'e' & Mid$([Key], 2), [Key]) As KeyNew, Description  "
        "FROM SelectionSubCategories "));
    // Moves item codes beginning with d to e: 'd' becomes 'e', 'db' becomes 'eb', and 'a' stays.
    db().execute(QStringLiteral(" UPDATE Items  SET CategoryCode = iif(Left$(CategoryCode, 1) = 'd', 'e' & "
                                "Mid$(CategoryCode, 2), CategoryCode) "));
    EXPECT_EQ(rows(QStringLiteral("SELECT ParentKey, Key, Description FROM ItemCategories ORDER BY NodeID")),
              QStringList({"H|a|Food", "H|e|Misc", "H|d|Labor", "e|ea|Misc A", "a|ab|Food B"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CategoryCode FROM Items ORDER BY ItemNum")), QStringList({"e", "eb", "a"}));
    // The unique item code: one item per code, any number of lines.
    db().execute(QStringLiteral(" CREATE UNIQUE INDEX ItemCode ON Items (ItemCode) "));
    // All three items had a Null ItemCode when the unique index was built, so Nulls did not clash
    // with one another.
    db().execute(QStringLiteral("UPDATE Items SET ItemCode = 'X1' WHERE ItemNum = 1"));
    // 'x1' clashes with 'X1' because the unique index ignores case.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE Items SET ItemCode = 'x1' WHERE ItemNum = 2")); }),
              dao::errDuplicateKey);
}

TEST_F(StatementTest, DocumentsMasterAndFieldRebuild)
{
    table(QStringLiteral("Documents"),
          {{"DocumentType", dao::dbLong},
           {"FileName", dao::dbText, 40},
           {"Description", dao::dbText, 20},
           {"Details", dao::dbText, 255}});
    table(QStringLiteral("Master"),
          {{"Version", dao::dbText, 10},
           {"Time1Label", dao::dbText, 10},
           {"Time2Label", dao::dbText, 10},
           {"Time3Label", dao::dbText, 10},
           {"Time4Label", dao::dbText, 10}});
    db().execute(QStringLiteral("INSERT INTO Master (Version) VALUES ('3.00')"));
    // The apostrophe in the details is written as two quotes inside the literal and reads back as
    // one.
    db().execute(QStringLiteral(
        " INSERT INTO Documents  (DocumentType, FileName, Description, Details)  VALUES (4, 'delivery.far', "
        "'Delivery Log', 'Lists day''s events in log format for delivery overview') "));
    db().execute(QStringLiteral(
        "INSERT INTO Documents (DocumentType, FileName, Description, Details) VALUES (1, 'menu.fad', 'Menu', '')"));
    // execute returns the number of rows changed: one for menu.fad, and none for a file name that
    // is absent.
    EXPECT_EQ(db().execute(QStringLiteral("UPDATE Documents  SET  DocumentType = 6 WHERE FileName = 'menu.fad'")), 1);
    EXPECT_EQ(db().execute(QStringLiteral("UPDATE Documents  SET  DocumentType = 6 WHERE FileName = 'none.fad'")), 0);
    // A SET with no assignments is a syntax error, not a statement that changes nothing.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE Documents  SET  WHERE FileName = 'menu.fad'")); }),
              dao::errSyntax);
    db().execute(QStringLiteral("UPDATE Master SET Version = '3.20'"));
    db().execute(QStringLiteral(" UPDATE Master  SET Time1Label = 'STARTS:', Time2Label = 'SET BY:', Time3Label = "
                                "'SERVE AT:', Time4Label = 'ENDS:' "));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Master")), QStringList({"3.20|STARTS:|SET BY:|SERVE AT:|ENDS:"}));
    // Ordered by FileName, delivery.far comes before menu.fad, and menu's empty Details reads as
    // empty text.
    EXPECT_EQ(rows(QStringLiteral("SELECT DocumentType, Details FROM Documents ORDER BY FileName")),
              QStringList({"4|Lists day's events in log format for delivery overview", "6|"}));
    // Reloading the list: values from a file go in as bound values, quotes and all.
    EXPECT_EQ(db().execute(QStringLiteral("DELETE FROM Documents ")), 2);
    // Bound values are stored as given; single and double quotes need no doubling.
    db().execute(
        QStringLiteral("INSERT INTO Documents (DocumentType, FileName, Description, Details) VALUES (?, ?, ?, ?)"),
        {1, QStringLiteral("fsheet6.fad"), QStringLiteral("Cook's \"best\""), QStringLiteral("a'b\"c")});
    EXPECT_EQ(rows(QStringLiteral("SELECT Description, Details FROM Documents")),
              QStringList({"Cook's \"best\"|a'b\"c"}));

    // The temporary-field rebuild: Dummy takes the field's place, the values are copied and converted.
    dao::TableDef t = db().tableDefs().item(QStringLiteral("Documents"));
    dao::Fields fields = t.fields();
    fields.refresh();
    // position is DocumentType's place, which Dummy takes once the fields from it onward have
    // moved up.
    const int position = fields.item(QStringLiteral("DocumentType")).ordinalPosition();
    // Walks from the last field back, moving each up one place, and stops after moving
    // DocumentType itself.
    for (int i = fields.count() - 1; i >= 0; --i) {
        dao::Field f = fields.item(i);
        f.setOrdinalPosition(f.ordinalPosition() + 1);
        if (f.name() == QLatin1String("DocumentType"))
            break;
    }
    dao::Field dummy = t.createField(QStringLiteral("Dummy"), dao::dbDouble);
    dummy.setOrdinalPosition(position);
    fields.append(dummy);
    // Copies each DocumentType into the double Dummy; the stored 1 reads back as 1.
    db().execute(QStringLiteral("UPDATE Documents SET Dummy = DocumentType"), {}, dao::dbFailOnError);
    // The original is dropped and Dummy renamed to its name only after the copy, so the values
    // always have a field.
    fields.remove(QStringLiteral("DocumentType"));
    fields.item(QStringLiteral("Dummy")).setName(QStringLiteral("DocumentType"));
    // After the refresh the renamed field is first again, now typed double.
    fields.refresh();
    EXPECT_EQ(fields.item(0).name(), QStringLiteral("DocumentType"));
    EXPECT_EQ(fields.item(0).type(), dao::dbDouble);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM Documents")), QStringList({"1|fsheet6.fad|Cook's \"best\"|a'b\"c"}));
    // Text that does not fit the resized field stops the copy as a whole.
    dao::Field small = t.createField(QStringLiteral("Short"), dao::dbText, 3);
    // A three-character text field, too short for 'fsheet6.fad'.
    fields.append(small);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE Documents SET Short = FileName")); }),
              dao::errFieldTooSmall);
    // The failed copy leaves Short NULL, so no part of the statement remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT Short FROM Documents")), QStringList({"NULL"}));
}

TEST_F(StatementTest, SavedQueriesRunWithTheirParameters)
{
    table(QStringLiteral("Events"),
          {{"EventNum", dao::dbLong, 0, {}, dao::dbAutoIncrField},
           {"AccountId", dao::dbText, 10},
           {"EventDate", dao::dbDate},
           {"Status", dao::dbLong},
           {"SubTotal", dao::dbCurrency},
           {"DiscountRate", dao::dbCurrency},
           {"GtyCount", dao::dbLong},
           {"EstCount", dao::dbLong}},
          QStringLiteral("EventNum"));
    // Columns are AccountId, EventDate, Status, SubTotal, DiscountRate, GtyCount, EstCount, and
    // the fixture day is 6/1/2024.
    const char *events[] = {
        "'A1', #5/30/2024#, 2, 100, Null, 0, 0",  // booked, yesterday: executed
        "'A1', #6/1/2024#, 1, 200, 10, 20, 5",  // booked, today: executed
        "'A1', #6/2/2024#, 2, 300, 0, Null, 3",  // tomorrow: unchanged
        "'A1', #5/31/2024#, 0, 400, Null, 0, 0",  // proposal: unchanged
        "'A1', #5/31/2024#, 3, 500, Null, 0, 0",  // cancelled: unchanged
        "'B2', #5/31/2024#, 4, 900, Null, 9, 9",  // another account
    };
    for (const char *e : events)
        db().execute(
            QStringLiteral(
                "INSERT INTO Events (AccountId, EventDate, Status, SubTotal, DiscountRate, GtyCount, EstCount) "
                "VALUES (%1)")
                .arg(QString::fromUtf8(e)));
    // Status 1 and 2 become 4 when the event date is today or earlier.
    db().createQueryDef(
        QStringLiteral("qryUpdateStatusToExecuted"),
        QStringLiteral(" UPDATE Events SET Status = 4  Where Status > 0  AND Status < 3  AND EventDate <= Date(); "));
    // Declares three typed parameters; later columns use the aliases SalesYTD, GuestsYTD and
    // EventsYTD of earlier ones. A guest count that is Null or 0 falls back to the estimate, and
    // that estimate in turn to 1.
    db().createQueryDef(
        QStringLiteral("qryStatisticsForPeriod"),
        QStringLiteral(
            " PARAMETERS datStart DateTime, datEnd DateTime, strAccountId Text;  SELECT (Sum(SubTotal) - "
            "Sum(IIF(IsNull(DiscountRate), 0, (DiscountRate/100) * SubTotal))) AS SalesYTD, Count(EventNum) "
            "AS EventsYTD, Sum(IIF(IsNull(GtyCount) OR GtyCount = 0, IIF(IsNull(EstCount) OR EstCount = 0, 1, "
            "EstCount), GtyCount)) AS GuestsYTD, (SalesYTD/GuestsYTD) AS AvgPerPersonYTD, "
            "(SalesYTD/EventsYTD) AS AvgPerEventYTD  From Events  Where AccountId = strAccountId  AND "
            "(EventDate BETWEEN datStart AND datEnd) AND Status = 4; "));
    // Running a saved action query by name returns its row count: events 1 and 2 change, while
    // event 3 is tomorrow, 4 and 5 have status 0 and 3, and 6 is already 4.
    EXPECT_EQ(db().execute(QStringLiteral("qryUpdateStatusToExecuted")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Status FROM Events ORDER BY EventNum")),
              QStringList({"4", "4", "2", "0", "3", "4"}));

    dao::QueryDef q = db().queryDefs().item(QStringLiteral("qryStatisticsForPeriod"));
    // The names come in declaration order, which is also the order positional values fill.
    EXPECT_EQ(q.parameterNames(), QStringList({"datStart", "datEnd", "strAccountId"}));
    // Parameter names match without regard to case.
    q.setParameter(QStringLiteral("DATEND"), QDate(2024, 5, 1));  // the bounds in either order
    // A month/day/year text is accepted for a DateTime parameter.
    q.setParameter(QStringLiteral("datStart"), QStringLiteral("12/31/2024"));
    // 'a1' finds the A1 events, so the comparison ignores case.
    q.setParameter(QStringLiteral("strAccountId"), QStringLiteral("a1"));
    auto rs = q.openRecordset();
    // Event 1: 100, no discount, 1 guest (both counts 0); event 2: 200 less 10%, 20 guests.
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("SalesYTD")).toDouble(), 280.0);
    EXPECT_EQ(rs->value(QStringLiteral("EventsYTD")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("GuestsYTD")).toInt(), 21);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("AvgPerPersonYTD")).toDouble(), 280.0 / 21);
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("AvgPerEventYTD")).toDouble(), 140.0);
    // The same through the database with the values in declaration order; a missing one is an error.
    EXPECT_EQ(
        rows(QStringLiteral("qryStatisticsForPeriod"), {QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("B2")}),
        QStringList({"900|1|9|100|900"}));
    // One value against three declared parameters.
    EXPECT_EQ(errorOf([&] { rows(QStringLiteral("qryStatisticsForPeriod"), {QDate(2024, 1, 1)}); }),
              dao::errTooFewParameters);
    // An unsaved query runs too and stores nothing.
    dao::QueryDef temp = db().createQueryDef(
        QString(), QStringLiteral("PARAMETERS n Long; SELECT Count(*) AS C FROM Events WHERE Status = n"));
    // n is declared Long; status 4 now holds events 1, 2 and 6, hence 3.
    temp.setParameter(QStringLiteral("n"), 4);
    EXPECT_EQ(temp.openRecordset()->value(0).toInt(), 3);
    // Only the two named queries are stored; the one created with an empty name is not.
    EXPECT_EQ(db().queryDefs().count(), 2);
    db().queryDefs().remove(QStringLiteral("qryUpdateStatusToExecuted"));
    // A removed query's name no longer resolves.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("qryUpdateStatusToExecuted")); }), dao::errNoSuchTable);
    // A saved query may not take the name of an existing table.
    EXPECT_EQ(errorOf([&] { db().createQueryDef(QStringLiteral("Events"), QStringLiteral("SELECT 1")); }),
              dao::errTableExists);
    // Values reach a saved query inside another statement only through its declared parameters.
    db().createQueryDef(QStringLiteral("qryMarked"), QStringLiteral("SELECT EventNum FROM Events WHERE Status = ?"));
    // Run by its name, the query's ? takes the first value: status 3 is event 5.
    EXPECT_EQ(rows(QStringLiteral("qryMarked"), {3}), QStringList({"5"}));
    EXPECT_EQ(errorOf([&] {
                  // The outer statement has one ? of its own, and passing two values here ends in
                  // errSyntax rather than filling the query's ?.
                  rows(QStringLiteral("SELECT * FROM qryMarked WHERE EventNum > ?"), {1, 2});
              }),
              dao::errSyntax);
}

}  // namespace
