// The static types the translator gives expressions before any row is read. Money stays money
// only where the engine's scaled-integer Currency can hold the result exactly; everything the
// writer does with money (dao_cur, dao_sumcur, comparisons taken to four places) follows these.
#include "dao/ExpressionTypes_p.h"
#include "dao/Parser_p.h"

#include <gtest/gtest.h>

namespace {

using namespace dao;
using namespace dao::detail;

// Parses the text as a lone expression and returns the tree that staticType and isBoolean read.
ExprP parsed(const char *text)
{
    Parser parser{QString::fromLatin1(text)};
    return parser.standaloneExpression();
}

// Events: one field of each kind; Q: a subquery's columns; the statement declares Price
// (Currency), Count (Long) and Anything (a value of any type).
class ExpressionTypesTest : public ::testing::Test {
protected:
    // Builds a scope from two sources. E is backed by the Events table, which has one field per
    // engine type. Q has no table and lists its own columns. A column type of 0 means the type is
    // known only from the values.
    void SetUp() override
    {
        m_events.name = QStringLiteral("Events");
        const std::pair<const char *, int> fields[] = {
            {"Total", dbCurrency}, {"Rate", dbDouble},  {"Ratio", dbSingle}, {"Guests", dbLong}, {"Small", dbInteger},
            {"Tiny", dbByte},      {"Flag", dbBoolean}, {"Name", dbText},    {"Notes", dbMemo},  {"EventDate", dbDate}};
        for (const auto &[name, type] : fields) {
            FieldDef f;
            f.name = QLatin1String(name);
            f.type = type;
            m_events.fields.push_back(f);
        }
        m_scope.sources.push_back({QStringLiteral("E"), &m_events, {}});
        m_scope.sources.push_back({QStringLiteral("Q"),
                                   nullptr,
                                   {{QStringLiteral("Amount"), dbCurrency},
                                    {QStringLiteral("Label"), dbText},
                                    {QStringLiteral("Anything"), 0}}});
        // Anything is declared both here and as a column of Q. The bare name is taken as this
        // parameter, which money arithmetic accepts like a marker, so "Total + Anything" stays
        // Currency. "Total + Q.Anything", a column of unknown type, gives 0.
        m_params = {
            {QStringLiteral("Price"), dbCurrency}, {QStringLiteral("Count"), dbLong}, {QStringLiteral("Anything"), 0}};
    }

    // Makes a new ExpressionTypes from the parameters on every call, so no state carries between
    // cases.
    int typeOf(const char *text, const Scope &scope) const
    {
        return ExpressionTypes(m_params).staticType(*parsed(text), scope);
    }
    int typeOf(const char *text) const { return typeOf(text, m_scope); }

    // The E source holds a pointer to m_events, so the table must live as long as m_scope. Both
    // being fixture members keeps them together.
    TableData m_events;
    Scope m_scope;
    std::vector<ParamDecl> m_params;
};

struct Case {
    const char *expression;
    int type;  // 0: known only from the values
};

// Money survives + and - with exact operands, and * only by money or a whole number. A written
// 0.09 added keeps four places, so "Total - 0.09" stays Currency. A multiplication by 0.5 could
// need a fifth place, as 0.0001 * 0.5 = 0.00005, so it gives 0. Any Double or Single operand,
// division, Mod or ^ also gives 0, as does Not.
TEST_F(ExpressionTypesTest, ArithmeticKeepsMoneyOnlyWhereItStaysExact)
{
    const Case cases[] = {
        {"Total", dbCurrency},
        {"E.Total", dbCurrency},
        {"Q.Amount", dbCurrency},
        // + and -: money with money, whole numbers, written numbers, markers and Null
        {"Total + Total", dbCurrency},
        {"Total + Guests", dbCurrency},
        {"Guests + Total", dbCurrency},
        {"Total - Small", dbCurrency},
        {"Total - Tiny", dbCurrency},
        {"Total + Flag", dbCurrency},
        {"Total + 1", dbCurrency},
        {"Total - 0.09", dbCurrency},
        {"0.5 + Total", dbCurrency},
        {"Total + Null", dbCurrency},
        {"Total + ?", dbCurrency},
        {"Total + Price", dbCurrency},
        {"Total + Count", dbCurrency},
        {"Total + Anything", dbCurrency},
        {"Q.Amount - Total", dbCurrency},
        {"Total + Rate", 0},
        {"Rate + Total", 0},
        {"Total - Ratio", 0},
        {"Total + Q.Anything", 0},
        {"Total + 'x'", 0},
        // *: by money or a whole number only
        {"Total * Guests", dbCurrency},
        {"Guests * Total", dbCurrency},
        {"Total * 2", dbCurrency},
        {"2 * Total", dbCurrency},
        {"Total * Total", dbCurrency},
        {"Total * Count", dbCurrency},
        {"Total * Rate", 0},
        {"Rate * Total", 0},
        {"Total * 0.5", 0},
        {"0.5 * Total", 0},
        {"Total * Price", dbCurrency},
        // division, powers and Mod leave money
        {"Total / 2", 0},
        {"Total \\ 2", 0},
        {"Total Mod 2", 0},
        {"Total ^ 2", 0},
        // signs keep it; Not is a number
        {"-Total", dbCurrency},
        {"+Total", dbCurrency},
        {"-Rate", 0},
        {"NOT Total", 0},
        // nested
        {"(Total + Guests) * 3", dbCurrency},
        {"Total * Guests - 22.2", dbCurrency},
        {"(Total + Rate) * 2", 0},
        {"Total * 3 / 2", 0},
    };
    // Each failure is reported with its expression text.
    for (const Case &c : cases)
        EXPECT_EQ(typeOf(c.expression), c.type) << c.expression;
}

// Sum, Avg, Min, Max, First and Last keep a money argument's type. Count, StDev and Var do not,
// and Sum of a non-money field gives 0. IIf keeps money when one branch is money and the other is
// money, Null or a whole number. CCur yields Currency from any argument. Nz passes on its first
// argument's type, while CDbl, CLng, Round and Abs give 0.
TEST_F(ExpressionTypesTest, AggregatesIIfAndFunctionsPassMoneyOn)
{
    const Case cases[] = {
        {"Sum(Total)", dbCurrency},
        {"Avg(Total)", dbCurrency},
        {"Min(Total)", dbCurrency},
        {"Max(Q.Amount)", dbCurrency},
        {"First(Total)", dbCurrency},
        {"Last(Total)", dbCurrency},
        {"Sum(Total * Guests)", dbCurrency},
        {"Sum(Total) - Sum(Total)", dbCurrency},
        {"Avg(Total) * 3", dbCurrency},
        {"Count(Total)", 0},
        {"Count(*)", 0},
        {"StDev(Total)", 0},
        {"Var(Total)", 0},
        {"Sum(Rate)", 0},
        {"Sum(Guests)", 0},
        {"Sum(Total) / Count(*)", 0},
        // IIf: money in one branch and money, Null or a whole number in the other
        {"IIf(Flag, Total, Total)", dbCurrency},
        {"IIf(Flag, Total, 0)", dbCurrency},
        {"IIf(Flag, 0, Total)", dbCurrency},
        {"IIf(Flag, Total, Guests)", dbCurrency},
        {"IIf(Flag, Total, Null)", dbCurrency},
        {"IIf(Flag, Null, Total)", dbCurrency},
        {"IIf(Name = 'Credit', -Total, Total)", dbCurrency},
        {"IIf(Flag, Total, Rate)", 0},
        {"IIf(Flag, Total, 0.5)", 0},
        {"IIf(Flag, Rate, Total)", 0},
        {"IIf(Flag, 0, 1)", 0},
        {"Sum(IIf(Flag, -Total, Total))", dbCurrency},
        // functions
        {"CCur(Rate)", dbCurrency},
        {"CCur(0.1 + 0.2) - 0.3", dbCurrency},
        {"Nz(Total, 0)", dbCurrency},
        {"Nz(Total, 0) - 1", dbCurrency},
        {"Nz(Rate, 0)", 0},
        {"CDbl(Total)", 0},
        {"CLng(Total)", 0},
        {"Round(Total, 2)", 0},
        {"Abs(Total)", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typeOf(c.expression), c.type) << c.expression;
}

// Date literals, date functions and the bare words Now and Time are dates. A date plus or minus a
// number stays a date, but one date minus another gives 0. & always gives text, even "Total & ''".
// A plain field or parameter has its own type. Written numbers, Null and arithmetic on non-money
// numbers, such as "Guests + 1", give 0.
TEST_F(ExpressionTypesTest, DatesTextsAndPlainFields)
{
    const Case cases[] = {
        {"EventDate", dbDate},
        {"#1/2/2003#", dbDate},
        {"Date()", dbDate},
        {"Now", dbDate},
        {"Time", dbDate},
        {"DateAdd('d', 1, EventDate)", dbDate},
        {"DateSerial(2003, 1, 2)", dbDate},
        {"CDate(Name)", dbDate},
        {"EventDate + 1", dbDate},
        {"1 + EventDate", dbDate},
        {"EventDate - 7", dbDate},
        {"EventDate - EventDate", 0},
        {"Min(EventDate)", dbDate},
        {"Last(EventDate)", dbDate},
        {"Sum(EventDate)", 0},
        {"Avg(EventDate)", 0},
        {"IIf(Flag, EventDate, Null)", dbDate},
        {"IIf(Flag, Null, Date())", dbDate},
        {"Nz(EventDate, Date())", dbDate},
        {"Name", dbText},
        {"'text'", dbText},
        {"Name & Guests", dbText},
        {"Total & ''", dbText},
        {"Q.Label", dbText},
        {"Notes", dbMemo},
        {"Guests", dbLong},
        {"Small", dbInteger},
        {"Rate", dbDouble},
        {"Flag", dbBoolean},
        {"Price", dbCurrency},
        {"Count", dbLong},
        {"Anything", 0},
        {"1", 0},
        {"1.5", 0},
        {"Null", 0},
        {"Guests + 1", 0},
        {"Len(Name)", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(typeOf(c.expression), c.type) << c.expression;
}

// A subquery sees its statement's sources after its own; a name the inner source has hides the
// outer one.
TEST_F(ExpressionTypesTest, InnerScopesSeeOuterSources)
{
    // Payments has a Double field named Total, the same name as E's Currency field, so the lookups
    // below show which one wins.
    TableData payments;
    payments.name = QStringLiteral("Payments");
    FieldDef amount;
    amount.name = QStringLiteral("Total");
    amount.type = dbDouble;
    payments.fields.push_back(amount);
    Scope inner;
    // Linking the parent lets names missing from P be looked up in the fixture's scope.
    inner.parent = &m_scope;
    inner.sources.push_back({QStringLiteral("P"), &payments, {}});

    // The E qualifier reaches the outer source, so the money rule applies and the result is
    // Currency.
    EXPECT_EQ(typeOf("E.Total * 2", inner), dbCurrency);
    EXPECT_EQ(typeOf("P.Total * 2", inner), 0);
    // Unqualified, Total is found first in the inner Double field, which hides E.Total, so the
    // result is 0.
    EXPECT_EQ(typeOf("Total * 2", inner), 0);
    // Guests exists only outside, and the lookup still finds it.
    EXPECT_EQ(typeOf("Guests + E.Total", inner), dbCurrency);
    // "e" finds the outer alias E, so hasSource searches the parent and ignores case. The outer
    // scope never sees the inner P.
    EXPECT_TRUE(inner.hasSource(QStringLiteral("e")));
    EXPECT_FALSE(m_scope.hasSource(QStringLiteral("P")));
    // found starts true so the check below proves columnType clears it for an unknown name.
    bool found = true;
    EXPECT_EQ(inner.columnType(QString(), QStringLiteral("Nowhere"), &found), 0);
    EXPECT_FALSE(found);
}

// The scope-free facts the writer asks of an expression's form.
TEST_F(ExpressionTypesTest, TruthValuesAndNullLiterals)
{
    // isBoolean judges the expression's form, not a field's type. Comparisons, Like, Between, In,
    // Is Null, IsNull and Not of such a test are truths. A lone Boolean field, Not of a number,
    // arithmetic and IIf are not.
    const std::pair<const char *, bool> truths[] = {
        {"Guests = 1", true},       {"Guests > 1 AND Flag", true},
        {"Name Like 'a*'", true},   {"Guests Between 1 And 2", true},
        {"Guests In (1, 2)", true}, {"Name Is Null", true},
        {"IsNull(Name)", true},     {"NOT (Guests = 1)", true},
        {"NOT Guests", false},      {"Flag", false},
        {"Guests + 1", false},      {"IIf(Flag, 1, 0)", false},
    };
    for (const auto &[text, truth] : truths) {
        EXPECT_EQ(isBoolean(*parsed(text)), truth) << text;
    }
    // Only the Null keyword counts as a null literal, not 0 or empty text.
    for (const auto &[text, isNull] : {std::pair{"Null", true}, std::pair{"0", false}, std::pair{"''", false}}) {
        EXPECT_EQ(isNullLiteral(*parsed(text)), isNull) << text;
    }
    // isNowWord ignores case, and Today is not one of its words.
    EXPECT_TRUE(isNowWord(QStringLiteral("now")));
    EXPECT_FALSE(isNowWord(QStringLiteral("Today")));
}

}  // namespace
