/*
 * Tests the date and time text functions and the conversion to and from automation dates, which
 * count days from 1899-12-30 and hold the time of day as the fraction. Parsing accepts stored
 * ISO-like text and US month-first forms with optional times, and rejects anything that is not a
 * real calendar date or time. Storage text is a form that parseDateTime reads back.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Builds a local date-time, defaulting to midnight.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
}  // namespace

TEST(DateTime, ParsesStoredAndUsForms)
{
    struct Case {
        const char *text;
        QDateTime expected;
    };
    // The month comes first in slashed forms; two-digit years up to 29 go to the 2000s and those
    // from 30 go to the 1900s; a time alone lands on 1899-12-30, the zero date.
    const Case cases[] = {
        {"2003-03-07 14:05:09", at(2003, 3, 7, 14, 5, 9)},
        {"2003-03-07", at(2003, 3, 7)},
        {"2003-03-07T14:05:09", at(2003, 3, 7, 14, 5, 9)},
        {"1899-12-30 18:00:00", at(1899, 12, 30, 18)},
        {"3/7/2003", at(2003, 3, 7)},
        {"03/07/2003", at(2003, 3, 7)},
        {" 3/7/2003 ", at(2003, 3, 7)},
        {"3-7-2003", at(2003, 3, 7)},
        {"3/7/03", at(2003, 3, 7)},
        {"3/7/29", at(2029, 3, 7)},
        {"3/7/30", at(1930, 3, 7)},
        {"3/7/2003 2:05 PM", at(2003, 3, 7, 14, 5)},
        {"03/07/2003 02:05:09 pm", at(2003, 3, 7, 14, 5, 9)},
        {"3/7/2003 14:05:09", at(2003, 3, 7, 14, 5, 9)},
        {"3/7/2003 6:30 p", at(2003, 3, 7, 18, 30)},
        {"3/7/2003 12:00 AM", at(2003, 3, 7, 0, 0)},
        {"3/7/2003 12:15 PM", at(2003, 3, 7, 12, 15)},
        {"March 7, 2003", at(2003, 3, 7)},
        {"mar 7 2003", at(2003, 3, 7)},
        {"November 23, 2003 9:30 AM", at(2003, 11, 23, 9, 30)},
        {"07-Mar-03", at(2003, 3, 7)},
        {"2:05 PM", at(1899, 12, 30, 14, 5)},
        {"14:05", at(1899, 12, 30, 14, 5)},
        {"2/29/2004", at(2004, 2, 29)},
    };
    for (const Case &c : cases) {
        const auto parsed = vb::parseDateTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(DateTime, RefusesWhatIsNoDate)
{
    // Each text fails for its own reason: 2/30 and 2/29/2003 are not days of their months, 13 is
    // not a month, a time past 23:59 or a PM hour above 12 is invalid, trailing words are refused,
    // and a bare number or a date without a year is not a date.
    const char *const bad[] = {"",
                               "   ",
                               "abc",
                               "2/30/2003",
                               "13/1/2003",
                               "2/29/2003",
                               "3/7/2003 25:00",
                               "3/7/2003 12:60 PM",
                               "3/7/2003 13:00 PM",
                               "3/7/2003 garbage",
                               "14",
                               "Smarch 7, 2003",
                               "3/7",
                               "2003-13-01"};
    for (const char *text : bad)
        EXPECT_FALSE(vb::parseDateTime(QString::fromUtf8(text)).has_value()) << text;
}

TEST(DateTime, ParsesTimes)
{
    struct Case {
        const char *text;
        QTime expected;
    };
    const Case cases[] = {
        {"2:05 PM", QTime(14, 5)}, {"02:05 pm", QTime(14, 5)},      {"2:05PM", QTime(14, 5)},
        {"12:00 AM", QTime(0, 0)}, {"12:00 PM", QTime(12, 0)},      {"6:30 p", QTime(18, 30)},
        {"6:30 a", QTime(6, 30)},  {"14:05:09", QTime(14, 5, 9)},   {"0:00", QTime(0, 0)},
        {"2 PM", QTime(14, 0)},    {"23:59:59", QTime(23, 59, 59)},
    };
    for (const Case &c : cases) {
        const auto t = vb::parseTime(QString::fromUtf8(c.text));
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(*t, c.expected) << c.text;
    }
    // 24:00 and minutes above 59 are refused, as are a PM hour above 12 and a bare hour without AM
    // or PM.
    for (const char *text : {"", "24:00", "12:61", "13:00 PM", "14", "noon", "1:2:3:4"})
        EXPECT_FALSE(vb::parseTime(QString::fromUtf8(text)).has_value()) << text;
    // parseDate keeps only the date part of a full date-time.
    const auto date = vb::parseDate(QStringLiteral("3/7/2003 2:05 PM"));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, QDate(2003, 3, 7));
}

TEST(DateTime, AutomationDates)
{
    struct Case {
        QDateTime when;
        double oa;
    };
    // -1.25 means day -1 plus a quarter of a day, which is 1899-12-29 06:00 and not a quarter day
    // earlier; -2.75 likewise is 1899-12-28 18:00.
    const Case cases[] = {
        {at(1899, 12, 30), 0.0},       {at(1899, 12, 30, 6), 0.25},    {at(1899, 12, 31), 1.0},
        {at(1900, 1, 1), 2.0},         {at(2003, 3, 7), 37687.0},      {at(2003, 3, 7, 18), 37687.75},
        {at(1899, 12, 29), -1.0},      {at(1899, 12, 29, 6), -1.25},  // the day counts back, the time still runs forward
        {at(1899, 12, 28, 18), -2.75}, {at(1800, 1, 1, 12), -36522.5},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(vb::toOADate(c.when), c.oa) << qPrintable(c.when.toString());
        EXPECT_EQ(vb::fromOADate(c.oa), c.when) << c.oa;
    }
    // For -0.25 the day part is zero, so the value reads as 06:00 on the zero date itself.
    EXPECT_EQ(vb::fromOADate(-0.25), at(1899, 12, 30, 6));
    // Seconds survive the round trip over a wide range of days.
    for (int day = -40000; day <= 80000; day += 997) {
        // The seconds vary with the day; adding 86400 and taking the remainder again keeps the
        // value between 0 and 86399 for negative days, since % keeps the sign of the dividend.
        const QDateTime when(vb::zeroDate().addDays(day),
                             QTime::fromMSecsSinceStartOfDay((day * 7919 % 86400 + 86400) % 86400 * 1000));
        EXPECT_EQ(vb::fromOADate(vb::toOADate(when)), when) << day;
    }
    // A hair below midnight rounds up to the next day rather than giving 24:00.
    EXPECT_EQ(vb::fromOADate(37687.9999999999), at(2003, 3, 8));
    // An invalid date-time converts to 0, and NaN gives an invalid date-time.
    EXPECT_EQ(vb::toOADate(QDateTime()), 0.0);
    EXPECT_FALSE(vb::fromOADate(std::numeric_limits<double>::quiet_NaN()).isValid());
}

TEST(DateTime, StorageText)
{
    EXPECT_EQ(vb::toStorageText(at(2003, 3, 7, 14, 5, 9)), QStringLiteral("2003-03-07 14:05:09"));
    EXPECT_EQ(vb::toStorageText(at(1899, 12, 30, 0, 0, 0)), QStringLiteral("1899-12-30 00:00:00"));
    EXPECT_EQ(vb::toStorageText(QDateTime()), QString());
    EXPECT_EQ(*vb::parseDateTime(vb::toStorageText(at(1999, 12, 31, 23, 59, 59))), at(1999, 12, 31, 23, 59, 59));
}
