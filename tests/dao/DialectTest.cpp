// The dialect's expressions, one table of cases evaluated on a one-row table.
#include "tests/dao/DaoFixture.h"

#include "platform/runtime/Currency.h"

namespace {

// Every test starts from one row in T holding known values, with the test clock fixed so Date()
// and Now() give set answers.
class DialectTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        // Date(), Now() and a date literal without a year read this clock: 2024-06-01 08:15:30.
        clock.set(2024, 6, 1, 8, 15, 30);
        // Several field names (Key, Default, Value, Type, Date) are words of the dialect, so the
        // cases can check that they still name fields. ID numbers the rows itself and is the
        // primary key.
        table(QStringLiteral("T"),
              {{"ID", dao::dbLong, 0, {}, dao::dbAutoIncrField},
               {"Name", dao::dbText, 30},
               {"Code", dao::dbText, 10},
               {"Qty", dao::dbLong},
               {"Price", dao::dbCurrency},
               {"Rate", dao::dbDouble},
               {"When", dao::dbDate},
               {"Flag", dao::dbBoolean},
               {"Note", dao::dbMemo},
               {"Key", dao::dbText, 10},
               {"Default", dao::dbLong},
               {"Value", dao::dbText, 10},
               {"Type", dao::dbText, 10},
               {"Date", dao::dbDate}},
              QStringLiteral("ID"));
        // Reserved names are bracketed where the statement needs it. Note is left out and has no
        // default, so it stays NULL, which every NULL case below relies on.
        db().execute(QStringLiteral(
            "INSERT INTO T (Name, Code, Qty, Price, Rate, [When], Flag, Key, Default, [Value], Type, [Date]) "
            "VALUES ('Mary Ann Smith', 'dA', 3, 2.5, 0.5, #2024-03-15 10:30:00#, True, 'k1', -1, 'v', 't', "
            "#1/1/2024#)"));
    }

    // Evaluates an expression on every row of T and gives the first row's text as rows() prints
    // it: NULL for no value, dates as yyyy-MM-dd HH:mm:ss, reals to 12 significant digits. It
    // gives "<no row>" when T is empty.
    QString eval(const QString &expression)
    {
        const QStringList r = rows(QStringLiteral("SELECT %1 AS X FROM T").arg(expression));
        return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
    }
};

// expected is the text rows() prints. In DatesOutsideTheirRangeOverflow a nullptr expected means
// the expression must fail with errOverflow instead.
struct Case {
    const char *expression;
    const char *expected;
};

TEST_F(DialectTest, FirstLastAndSpreadOfAGroup)
{
    for (const char *row : {"'b', 2", "Null, 4", "'c', 9"})
        db().execute(QStringLiteral("INSERT INTO T (Name, Qty) VALUES (%1)").arg(QLatin1String(row)));
    // First and Last follow row order: 'Mary Ann Smith' and 3 come from the setup row, 'c' and 9
    // from the last insert.
    EXPECT_EQ(rows(QStringLiteral("SELECT First(Name), Last(Name), First(Qty), Last(Qty) FROM T")),
              QStringList{"Mary Ann Smith|c|3|9"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Var(Qty), VarP(Qty), StDev(Qty), Round(StDevP(Qty), 4) FROM T")),
              QStringList{"9.66666666667|7.25|3.10912635103|2.6926"});
    // With one row the sample forms have no degrees of freedom and give NULL, while VarP gives 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT Var(Qty), StDev(Qty), VarP(Qty) FROM T WHERE Qty = 9")),
              QStringList{"NULL|NULL|0"});
}

// Runs one table of expressions through eval() on the setup row: Qty 3, Price 2.5, Rate 0.5, Name
// 'Mary Ann Smith', Code 'dA', When 2024-03-15 10:30, and Note NULL, with the clock at 2024-06-01
// 08:15:30. Results are compared as printed text, so true shows as -1 and a date as yyyy-MM-dd
// HH:mm:ss.
TEST_F(DialectTest, ExpressionsFollowTheDialect)
{
    // Instr(6, Name, ' ') starts at the 'A' of 'Ann' and finds the space at 9. [When] - 15 goes
    // back across the leap day to 2024-02-29, and DateSerial(2024, 2, 30) rolls past February's 29
    // days to March 1. CLng and Round send a .5 to the even neighbour (2.5 to 2, 3.5 to 4). -2 ^ 2
    // is -4 because ^ binds before the minus. Str$ puts a space before a number that is not
    // negative and drops the 0 before a point.
    const Case cases[] = {
        // arithmetic: '/' divides as reals, '\' and Mod on whole numbers
        {"1 / 2", "0.5"},
        {"7 / 2", "3.5"},
        {"7 \\ 2", "3"},
        {"7 Mod 3", "1"},
        {"2 ^ 3", "8"},
        {"-Qty", "-3"},
        {"Price * Qty", "7.5"},
        {"'a' + 'b'", "ab"},
        {"1 + '2'", "3"},
        {"Note + 1", "NULL"},
        // comparisons used as values give -1 / 0, NULL stays NULL
        {"(1 = 1)", "-1"},
        {"(1 = 2)", "0"},
        {"(Note = 'x')", "NULL"},
        {"Not (Qty > 5)", "-1"},
        {"(Qty > 1) And (Qty < 5)", "-1"},
        {"Left$(Code, 1) = 'D'", "-1"},
        {"Name = 'MARY ANN SMITH'", "-1"},
        // & and its NULL rule
        {"Null & 'a'", "a"},
        {"'a' & Null", "a"},
        {"Note & Null", "NULL"},
        {"Name & 1", "Mary Ann Smith1"},
        {"Len(Chr$(10) & Chr$(13))", "2"},
        {"Qty & '/' & Rate", "3/0.5"},
        // a date joined to text or made text reads in its short form, as the user sees it
        {"'On ' & [Date]", "On 1/1/2024"},
        {"[When] & ''", "3/15/2024 10:30:00 AM"},
        {"#18:30# & ''", "6:30:00 PM"},
        {"CStr([Date])", "1/1/2024"},
        {"Null & [Date]", "1/1/2024"},
        {"Name & Note", "Mary Ann Smith"},
        // IIF, IsNull, Nz
        {"IIF(Qty > 2, 'big', 'small')", "big"},
        {"IIF(Note = 'x', 'yes', 'no')", "no"},
        {"IIF(IsNull(Note), 0, 1)", "0"},
        {"IsNull(Note)", "-1"},
        {"IsNull(Name)", "0"},
        {"Nz(Note, 'empty')", "empty"},
        {"Nz(Qty, 0)", "3"},
        // text functions, NULL-safe
        {"Instr(Name, ' ')", "5"},
        {"Instr(6, Name, ' ')", "9"},
        {"Instr(Name, 'ANN')", "6"},
        {"Instr(Name, 'zz')", "0"},
        {"Instr(Note, 'a')", "NULL"},
        {"Left$(Name, 4)", "Mary"},
        {"Left(Name, 100)", "Mary Ann Smith"},
        {"Left$(Note, 2)", "NULL"},
        {"Mid$(Name, 6)", "Ann Smith"},
        {"Mid$(Name, 6, 3)", "Ann"},
        {"Mid(Note, 2)", "NULL"},
        {"Right$(Name, 5)", "Smith"},
        {"'|' & Trim$('  a b  ') & '|'", "|a b|"},
        {"'|' & LTrim$('  a  ') & '|'", "|a  |"},
        {"'|' & RTrim$('  a  ') & '|'", "|  a|"},
        {"Trim$(Note)", "NULL"},
        {"UCase$(Name)", "MARY ANN SMITH"},
        {"LCase$(Code)", "da"},
        {"Len(Name)", "14"},
        {"Len(Note)", "NULL"},
        {"Chr$(65)", "A"},
        {"Chr(97)", "a"},
        {"Str$(12)", " 12"},
        {"Str$(-3)", "-3"},
        {"Str(0.5)", " .5"},
        {"Str(-0.25)", "-.25"},
        {"Str(1.5)", " 1.5"},
        {"2 ^ -1", "0.5"},
        {"-2 ^ 2", "-4"},
        {"2 ^ +3", "8"},
        {"InStr(1, 'aXa', 'x', 0)", "0"},
        {"InStr(1, 'aXa', 'x', 1)", "2"},
        {"InStr(1, 'aXa', 'X', 0)", "2"},
        {"Weekday(#2024-06-02#, 2)", "7"},
        {"Weekday(#2024-06-03#, 2)", "1"},
        {"Weekday(#2024-06-02#)", "1"},
        {"DatePart('w', #2024-06-02#, 2)", "7"},
        {"DatePart('ww', #2024-01-07#, 2)", "1"},
        {"DatePart('ww', #2024-01-07#)", "2"},
        {"DateDiff('ww', #2024-06-01#, #2024-06-03#, 2)", "1"},
        {"DateDiff('ww', #2024-06-01#, #2024-06-02#, 2)", "0"},
        {"DateDiff('ww', #2024-06-01#, #2024-06-02#)", "1"},
        {"Format(#2024-06-02#, 'w', 2)", "7"},
        {"Format(#2024-06-03#, 'w', 2)", "1"},
        {"Format(#2024-06-02#, 'w')", "1"},
        {"Format(#2024-01-07#, 'ww', 2)", "1"},
        {"Format(#2024-01-07#, 'ww')", "2"},
        {"Format(#2024-01-08#, 'ww', 2)", "2"},
        {"Format(#2024-06-02#, 'w', 0)", "1"},
        {"Format(#2024-06-05#, 'ww w', 4)", "24 1"},
        {"TimeValue(#2024-03-15 10:30:00#)", "1899-12-30 10:30:00"},
        {"TimeValue('6:15 PM')", "1899-12-30 18:15:00"},
        {"#2026/07/04#", "2026-07-04 00:00:00"},
        {"#13/1/2026#", "2026-01-13 00:00:00"},
        {"#7/4#", "2024-07-04 00:00:00"},
        {"#1/2/2026#", "2026-01-02 00:00:00"},
        {"Val('12abc')", "12"},
        {"Val('  3.5x')", "3.5"},
        {"Space(2) & 'x'", "  x"},
        // conversions
        {"CLng(2.5)", "2"},
        {"CLng(3.5)", "4"},
        {"CInt('7')", "7"},
        {"CDbl('1.25')", "1.25"},
        {"CCur(1.23456)", "1.2346"},
        {"CStr(12)", "12"},
        {"CDate('3/15/2024')", "2024-03-15 00:00:00"},
        // dates and the clock
        {"Year([When])", "2024"},
        {"Month([When])", "3"},
        {"Day([When])", "15"},
        {"Hour([When])", "10"},
        {"Minute([When])", "30"},
        {"Weekday([When])", "6"},
        {"DateAdd('d', 10, [When])", "2024-03-25 10:30:00"},
        {"DateAdd('m', 1, [When])", "2024-04-15 10:30:00"},
        {"DateDiff('d', #2024-03-01#, [When])", "14"},
        {"[When] + 1", "2024-03-16 10:30:00"},
        {"[When] - 15", "2024-02-29 10:30:00"},
        {"#1/2/2024#", "2024-01-02 00:00:00"},
        {"#01/02/2024#", "2024-01-02 00:00:00"},
        {"#2024-01-02#", "2024-01-02 00:00:00"},
        {"Date()", "2024-06-01 00:00:00"},
        {"Now()", "2024-06-01 08:15:30"},
        {"DateSerial(2024, 2, 30)", "2024-03-01 00:00:00"},
        {"Format([When], 'yyyy-mm-dd')", "2024-03-15"},
        // reserved words as names
        {"[Key] & Key & [Value] & Value", "k1k1vv"},
        {"T.Default", "-1"},
        {"[Default]", "-1"},
        {"[Type] & Type", "tt"},
        {"[Date]", "2024-01-01 00:00:00"},
        {"Date", "2024-01-01 00:00:00"},
        {"Flag", "true"},
        // Like with * ? # and sets, without regard to case
        {"Name Like 'mary*'", "-1"},
        {"Name Like 'M?ry*'", "-1"},
        {"Code Like '[a-d]A'", "-1"},
        {"Code Like '[!a-c]*'", "-1"},
        {"Name Like '*x*'", "0"},
        {"Note Like '*'", "NULL"},
        {"'a1' Like 'a#'", "-1"},
        {"Name Not Like 'm*'", "0"},
        {"'abcabd' Like '*ab?'", "-1"},
        {"'aXbXc' Like 'a*b*c'", "-1"},
        {"'abc' Like 'a*b*c*d'", "0"},
        {"'[x' Like '[x'", "-1"},
        {"'b]' Like '[a-c]]'", "-1"},
        {"'ab' Like '**a**b**'", "-1"},
        {"'' Like '*'", "-1"},
        {"'mississippi' Like '*iss*ppi'", "-1"},
        {"'mississippi' Like '*iss*ppx'", "0"},
        {"'x' Like '[]'", "0"},
        // no backtracking over every split: these return at once
        {"Space(100) Like '* * * * * * * * *x'", "0"},
        {"Space(360) & 'e' Like '*e*e*e*e*e*q'", "0"},
        // BETWEEN in either order, IN
        {"Qty Between 5 And 1", "-1"},
        {"Qty Between 1 And 2", "0"},
        {"Qty In (1, 2, 3)", "-1"},
        {"Name In ('MARY ANN SMITH')", "-1"},
        {"Qty Not In (3)", "0"},
        // literals
        {"'it''s'", "it's"},
        {"\"dq\"", "dq"},
        {"True", "-1"},
        {"False", "0"},
        {"Null", "NULL"},
        // numbers
        {"Round(2.5)", "2"},
        {"Round(3.14159, 2)", "3.14"},
        {"Abs(-3)", "3"},
        {"Int(-2.5)", "-3"},
        {"Fix(-2.5)", "-2"},
        {"Sgn(-4)", "-1"},
    };
    // The week cases use 2024-06-02, a Sunday: with Monday as first day (2) it is day 7, with the
    // default Sunday it is day 1. 2024-01-07 falls in week 1 when weeks start Monday but opens
    // week 2 when they start Sunday, and DateDiff('ww') counts the week starts crossed between its
    // dates. '#7/4#' takes its year from the clock, and '#13/1/2026#' cannot be month 13, so it
    // reads as 13 January.
    for (const Case &c : cases)
        EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
}

// Like matches plain ASCII text in place and other text after folding it; both give the same
// answers. Each case runs as written and again with an accented letter before text and
// pattern, which takes the folding path.
TEST_F(DialectTest, LikeGivesTheSameAnswerForAsciiAndOtherText)
{
    // longText is 37 'x', "eE", 21 'y', "Q@" and 9 'z'. It holds only two letters e in either case
    // and no 'y' after "Q@", so "*e*e*e*" and "*q@*y" must fail while "*q@*z" matches at the end.
    const QString longText = QString(37, QLatin1Char('x')) + QStringLiteral("eE") + QString(21, QLatin1Char('y'))
        + QStringLiteral("Q@") + QString(9, QLatin1Char('z'));
    struct LikeCase {
        QString text;
        const char *pattern;
        bool matches;
    };
    const LikeCase cases[] = {
        {QStringLiteral("Event Notes"), "*NOTES", true},
        {QStringLiteral("Event Notes"), "*n*t*s", true},
        {QStringLiteral("Event Notes"), "*n*t*x", false},
        {QStringLiteral("EVENT"), "*e*e*", true},
        {QStringLiteral("A@B"), "*`*", false},  // '@' is not a capital of '`'
        {QStringLiteral("a[b{"), "*{", true},
        {QStringLiteral("a[b"), "*{*", false},
        {QStringLiteral("a[b"), "a[*", true},  // a lone '[' is itself
        {QStringLiteral("x1y"), "*#*", true},
        {QStringLiteral("xay"), "*#*", false},
        {QStringLiteral("abcabd"), "*ab?", true},
        {QStringLiteral("abcab"), "*ab?", false},
        {QStringLiteral("aaab"), "*ab", true},
        {QStringLiteral("aaac"), "*a?*c", true},
        {QStringLiteral("Dora"), "[c-e]*", true},
        {QStringLiteral("Dora"), "[!c-e]*", false},
        {QStringLiteral(""), "*", true},
        {QStringLiteral(""), "*a", false},
        {longText, "*q*", true},
        {longText, "*Q@Z*", true},
        {longText, "*E*E*Y*Q*", true},
        {longText, "*e*e*e*", false},
        {longText, "*q@*z", true},
        {longText, "*q@*y", false},
    };
    for (const LikeCase &c : cases)
        for (const bool accented : {false, true}) {
            // The accented prefix goes before both text and pattern, so it never changes whether
            // they match, only which path Like takes.
            const QString prefix = accented ? QStringLiteral("\u00e9") : QString();
            QString text = prefix + c.text, pattern = prefix + QLatin1String(c.pattern);
            // Doubling each quote keeps the text and the pattern as single SQL string literals.
            text.replace(QLatin1Char('\''), QStringLiteral("''"));
            pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
            EXPECT_EQ(eval(QStringLiteral("'%1' Like '%2'").arg(text, pattern)), c.matches ? "-1" : "0")
                << qPrintable(text) << " Like " << qPrintable(pattern);
        }
    // A capital that folds to an ASCII letter (the Kelvin sign) matches it.
    EXPECT_EQ(eval(QStringLiteral("'\u212a' Like 'k'")), "-1");
    // The Kelvin sign matches in the pattern as well as in the text.
    EXPECT_EQ(eval(QStringLiteral("'ok' Like '*\u212a'")), "-1");
}

// T has a Date field, so this uses a table without one to show the bare word then gives the
// clock's date, midnight of 2024-06-01.
TEST_F(DialectTest, BareDateIsTheCurrentDateWhereNoFieldHasThatName)
{
    table(QStringLiteral("NoDate"), {{"Name", dao::dbText, 10}});
    db().execute(QStringLiteral("INSERT INTO NoDate (Name) VALUES ('x')"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Date AS D FROM NoDate")), QStringList({"2024-06-01 00:00:00"}));
}

// Each value comes back in the type of its column or expression: Int for Qty and Qty * 2, Int -1
// for a true comparison, and an invalid QVariant for the NULL Note. Price comes back as Currency,
// where 2.5 is raw 25000, four decimal places held in the raw value.
TEST_F(DialectTest, ResultTypesFollowTheCatalog)
{
    auto rs = db().openRecordset(QStringLiteral("SELECT Name, Qty, Price, Rate, [When], Flag, Note, (Qty = 3) AS C, "
                                                "Qty * 2 AS Twice, Rate * 2 AS R FROM T"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("Name").typeId(), QMetaType::QString);
    EXPECT_EQ(rs->value("Qty").typeId(), QMetaType::Int);
    EXPECT_EQ(rs->value("Price").metaType(), QMetaType::fromType<Currency>());
    EXPECT_EQ(rs->value("Price").value<Currency>(), Currency::fromRaw(25000));
    EXPECT_EQ(rs->value("Rate").typeId(), QMetaType::Double);
    EXPECT_EQ(rs->value("When").toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    EXPECT_EQ(rs->value("Flag"), QVariant(true));
    EXPECT_FALSE(rs->value("Note").isValid());
    EXPECT_EQ(rs->value("C"), QVariant(-1));
    EXPECT_EQ(rs->value("Twice"), QVariant(6));
    EXPECT_EQ(rs->value("R").typeId(), QMetaType::Double);
    // Field positions count from 0 in the select list, so 2 is Price and 4 is [When].
    EXPECT_EQ(rs->fieldType(2), dao::dbCurrency);
    EXPECT_EQ(rs->fieldType(4), dao::dbDate);
    EXPECT_EQ(rs->fieldName(4), QStringLiteral("When"));
    // Asking for a name that is not in the select list throws rather than giving an empty value.
    EXPECT_EQ(errorOf([&] { rs->value(QStringLiteral("Nope")); }), dao::errItemNotFound);
}

// Stored dates are wall-clock values: the local zone's daylight-saving changes neither
// refuse a time nor move one.
TEST_F(DialectTest, DateArithmeticIgnoresDaylightSaving)
{
    {
        const ScopedZone zone("America/New_York");  // 2024-03-10 02:00-03:00 does not exist locally
        const Case cases[] = {
            {"#3/10/2024 2:30#", "2024-03-10 02:30:00"},
            {"CDate('3/10/2024 2:30 AM')", "2024-03-10 02:30:00"},
            {"Hour(#3/10/2024 2:30#)", "2"},
            {"DateAdd('h', 1, #3/10/2024 1:30#)", "2024-03-10 02:30:00"},
            {"DateAdd('h', 24, #3/9/2024 12:00#)", "2024-03-10 12:00:00"},
            {"DateAdd('n', 60, #11/3/2024 1:30#)", "2024-11-03 02:30:00"},
            {"DateDiff('h', #3/10/2024#, #3/10/2024 4:00#)", "4"},
            {"#3/9/2024 2:30# + 1", "2024-03-10 02:30:00"},
            {"Format(#3/10/2024 2:30#, 'h:nn')", "2:30"},
        };
        for (const Case &c : cases)
            EXPECT_EQ(eval(QString::fromUtf8(c.expression)), QString::fromUtf8(c.expected)) << c.expression;
    }
    {
        const ScopedZone zone("America/Sao_Paulo");  // 2018-11-04 began at 01:00 there
        // A bare QDate is bound at midnight, an hour that did not exist locally that day, and it
        // must be stored and read back unchanged.
        db().execute(QStringLiteral("UPDATE T SET [When] = ?"), {QDate(2018, 11, 4)});
        EXPECT_EQ(rows(QStringLiteral("SELECT Format([When], 'yyyy-mm-dd hh:nn') FROM T")),
                  QStringList({"2018-11-04 00:00"}));
    }
}

// Date arithmetic that leaves the years 100 to 9999 is an overflow, not a malformed date.
TEST_F(DialectTest, DatesOutsideTheirRangeOverflow)
{
    // The last two cases reach the ends of the range exactly, 2024 + 7975 = 9999 and day -657434
    // giving 0100-01-01, and must still succeed. Each of the others must throw errOverflow.
    const Case cases[] = {
        {"DateAdd('yyyy', 100000, [When])", nullptr},
        {"DateAdd('d', -800000, [When])", nullptr},
        {"CDate(1e10)", nullptr},
        {"[When] + 3000000", nullptr},
        {"DateAdd('yyyy', 7975, [When])", "9999-03-15 10:30:00"},
        {"CDate(-657434)", "0100-01-01 00:00:00"},
    };
    for (const Case &c : cases) {
        const QString expression = QString::fromUtf8(c.expression);
        if (c.expected)
            EXPECT_EQ(eval(expression), QString::fromUtf8(c.expected)) << c.expression;
        else
            EXPECT_EQ(errorOf([&] { eval(expression); }), dao::errOverflow) << c.expression;
    }
}

// An empty date, time or date/time from the caller is stored as no value, in any field.
TEST_F(DialectTest, EmptyDatesAreStoredAsNull)
{
    const QVariant empties[] = {QDateTime(), QDate(), QTime()};
    // Each empty kind is bound both to a date field and to the text field Name, and both must read
    // back as NULL.
    for (const QVariant &empty : empties) {
        db().execute(QStringLiteral("UPDATE T SET [When] = ?, Name = ?"), {empty, empty});
        EXPECT_EQ(rows(QStringLiteral("SELECT IsNull([When]), IsNull(Name) FROM T")), QStringList({"-1|-1"}))
            << empty.typeName();
        // Comparing a field with a null parameter matches no row, so the count is 0 even though
        // the row exists.
        EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM T WHERE [When] = ?"), {empty}), QStringList({"0"}));
        // A declared DateTime parameter given an empty value is NULL as well.
        EXPECT_EQ(rows(QStringLiteral("PARAMETERS d DateTime; SELECT IsNull(d) FROM T"), {empty}), QStringList({"-1"}));
    }
}

TEST_F(DialectTest, ValuesAreConvertedToTheFieldType)
{
    // Each value is written into a field of another type. Price keeps four decimals (1.23456 to
    // 1.2346), '12' becomes a whole number, the text becomes a date, 5 becomes true and 42 becomes
    // the text '42'.
    db().execute(QStringLiteral("UPDATE T SET Price = 1.23456, Qty = '12', [When] = '3/4/2024 2:05 PM', Flag = 5, "
                                "Name = 42"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Price, Qty, [When], Flag, Name FROM T")),
              QStringList({"1.2346|12|2024-03-04 14:05:00|true|42"}));
    // Text that is not a number, a number past the range of a Long, and text that is not a date
    // are all refused.
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET Qty = 'abc'")); }), dao::errConversion);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET Qty = 3000000000")); }), dao::errOverflow);
    EXPECT_EQ(errorOf([&] { db().execute(QStringLiteral("UPDATE T SET [When] = 'soon'")); }), dao::errConversion);
    // The refused updates left Qty at the 12 written before them.
    EXPECT_EQ(rows(QStringLiteral("SELECT Qty FROM T")), QStringList({"12"}));
}

TEST_F(DialectTest, ParametersAreBoundInOrder)
{
    // Values are bound to the ? marks by position: Name, Price, [When], then ID 1. The quote and
    // semicolon in the name are stored as plain text, not read as part of the statement.
    db().execute(QStringLiteral("UPDATE T SET Name = ?, Price = ?, [When] = ? WHERE ID = ?"),
                 {QStringLiteral("O'Hara; DROP TABLE T"), QVariant::fromValue(Currency::fromRaw(123456)),
                  QDate(2023, 12, 31), 1});
    // The lowercase parameter still finds the row because text comparison ignores case. Raw 123456
    // prints as 12.3456.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Price, [When] FROM T WHERE Name = ?"),
                   {QStringLiteral("o'hara; drop table t")}),
              QStringList({"O'Hara; DROP TABLE T|12.3456|2023-12-31 00:00:00"}));
    // A text parameter compared with a date field is converted to a date first, so '12/31/2023'
    // finds the row.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM T WHERE [When] = ?"), {QStringLiteral("12/31/2023")}).size(), 1);
    // A missing value for a ? and a value with no ? to take it fail with different errors.
    EXPECT_EQ(errorOf([&] { rows(QStringLiteral("SELECT Name FROM T WHERE ID = ?")); }), dao::errTooFewParameters);
    EXPECT_EQ(errorOf([&] { rows(QStringLiteral("SELECT Name FROM T"), {1}); }), dao::errInvalidArgument);
}

}  // namespace
