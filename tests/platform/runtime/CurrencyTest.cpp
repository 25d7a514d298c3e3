/*
 * Tests Currency, a fixed-point amount held as a 64-bit count of ten-thousandths, so raw 10000 is
 * 1 and raw 125000 prints as 12.5. The tests cover rounding from doubles and from text, and range
 * checks that throw AppError number 6 with the description Overflow. They also cover parsing of
 * money text with signs, symbols, grouping and parentheses, and the results of text conversion and
 * arithmetic.
 */
#include "platform/runtime/Currency.h"

#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(Currency, FromDoubleRoundsHalfToEven)
{
    struct Case {
        double value;
        std::int64_t raw;
    };
    // Each raw value is the value times 10000, rounded half to even: 0.00015 gives 1.5 and so 2,
    // 0.00025 gives 2.5 and also 2, and 0.00035 gives 3.5 and so 4; 0.1 + 0.2 still lands on 3000.
    const Case cases[] = {
        {0.0, 0},          {1.0, 10000},
        {2.675, 26750},    {0.00005, 0},
        {0.00015, 2},      {0.00025, 2},
        {0.00035, 4},      {-0.00015, -2},
        {-0.00025, -2},    {1.00005, 10000},
        {1.00015, 10002},  {0.00004, 0},
        {0.00006, 1},      {-1234.56789, -12345679},
        {0.1 + 0.2, 3000}, {123456789.1234, 1234567891234},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
}

TEST(Currency, OutOfRangeIsAnOverflow)
{
    // Amounts beyond the 64-bit range of ten-thousandths, infinity and NaN must all throw number 6
    // rather than give a value.
    for (double bad :
         {1e20, -1e20, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        try {
            Currency::fromDouble(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 6) << bad;
        }
    }
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<std::int64_t>::max() / 2) * 4.0, AppError);
    // 9e14 is 9e18 ten-thousandths, still below the int64 maximum of about 9.22e18, so it is
    // accepted.
    EXPECT_EQ(Currency::fromDouble(9e14).raw(), 9000000000000000000LL);
}

// Sums and differences beyond the 64-bit range are the run time's overflow, never a wrapped
// amount of the other sign.
TEST(Currency, SumsBeyondTheRangeAreAnOverflow)
{
    const Currency top = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency bottom = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    const Currency cent = Currency::fromRaw(100);
    const struct {
        const char *what;
        std::function<Currency()> op;
        bool overflows;
    } cases[] = {
        {"top + cent", [&] { return top + cent; }, true},
        {"top - cent", [&] { return top - cent; }, false},
        {"bottom - cent", [&] { return bottom - cent; }, true},
        {"bottom + cent", [&] { return bottom + cent; }, false},
        {"-bottom", [&] { return -bottom; }, true},
        {"-top", [&] { return -top; }, false},
        {"top += cent",
         [&] {
             Currency c = top;
             c += cent;
             return c;
         },
         true},
        {"bottom -= cent",
         [&] {
             Currency c = bottom;
             c -= cent;
             return c;
         },
         true},
        {"half + half", [&] { return Currency::fromRaw(top.raw() / 2) + Currency::fromRaw(top.raw() / 2); }, false},
    };
    // Each case either returns, which only a non-overflowing case may do, or throws AppError 6.
    // Half + half is max - 1 and fits, while -bottom cannot fit because the int64 minimum has no
    // positive counterpart.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const Currency r = c.op();
            EXPECT_FALSE(c.overflows) << "gave " << r.raw();
        } catch (const AppError &e) {
            EXPECT_TRUE(c.overflows);
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
        }
    }
}

TEST(Currency, ParsesText)
{
    struct Case {
        const char *text;
        bool ok;
        std::int64_t raw;
    };
    // Text rounds half to even at four places: 1.23455 is 12345.5 and goes to 12346, 1.23445 is
    // 12344.5 and stays 12344, and any digit past the half, as in 1.234451, rounds up. Parentheses
    // mean negative, but not together with a minus sign.
    const Case cases[] = {
        {"1234.5", true, 12345000},
        {"-3", true, -30000},
        {"$1,234.56", true, 12345600},
        {"(12.00)", true, -120000},
        {"-$5", true, -50000},
        {"$-5", true, -50000},
        {" 0.0001 ", true, 1},
        {"5.", true, 50000},
        {".25", true, 2500},
        {"+7", true, 70000},
        {"1.23455", true, 12346},
        {"1.23445", true, 12344},
        {"1.234451", true, 12345},
        {"0.99995", true, 10000},
        {"", false, 0},
        {".", false, 0},
        {"abc", false, 0},
        {"1.2.3", false, 0},
        {"12a", false, 0},
        {"1e5", false, 0},
        {"--5", false, 0},
        {"(-5)", false, 0},
        {"-(5)", false, 0},
        {"(5", false, 0},
        {"922337203685477.5807", true, std::numeric_limits<std::int64_t>::max()},
        {"922337203685477.5808", false, 0},
        {"922337203685478", false, 0},
        {"1,234,567", true, 12345670000},
    };
    for (const Case &c : cases) {
        // ok starts opposite to the expected result, so a fromString that never writes it is
        // caught.
        bool ok = !c.ok;
        const Currency v = Currency::fromString(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v.raw(), c.raw) << '"' << c.text << '"';
        }
    }
}

TEST(Currency, TextAndArithmetic)
{
    EXPECT_EQ(Currency::fromRaw(125000).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Currency::fromRaw(-30000).toString(), QStringLiteral("-3"));
    EXPECT_EQ(Currency::fromRaw(1).toString(), QStringLiteral("0.0001"));
    EXPECT_EQ(Currency::fromRaw(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()).toString(),
              QStringLiteral("-922337203685477.5808"));
    const Currency price = Currency::fromRaw(199900);  // 19.99
    EXPECT_EQ((price * 3.0).raw(), 599700);
    EXPECT_EQ((price * 0.0825).raw(), 16492);  // 1.649175 -> 1.6492
    // Division rounds the same way: 10000 / 3 is 3333.33 and gives 3333, and division by zero
    // throws.
    EXPECT_EQ((Currency::fromRaw(10000) / 3.0).raw(), 3333);
    EXPECT_EQ((Currency::fromRaw(5) / 2.0).raw(), 2);  // 2.5 ten-thousandths -> even
    EXPECT_EQ((Currency::fromRaw(7) / 2.0).raw(), 4);
    EXPECT_EQ((price + price - Currency::fromRaw(100)).raw(), 399700);
    EXPECT_TRUE(Currency::fromRaw(1) > Currency());
    EXPECT_THROW(Currency::fromRaw(10000) / 0.0, AppError);
}
