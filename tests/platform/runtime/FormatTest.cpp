/*
 * Tests vb::Format, which renders a QVariant through a format string. Formats may be named ones
 * such as Short Date or Currency, date and time codes, numeric patterns with digit placeholders,
 * grouping, sections and exponents, or text masks with @ and & placeholders. Strings that parse as
 * dates or numbers are formatted as such, and other strings pass through unchanged. Output keeps
 * US conventions even when the process locale is German.
 */
#include "platform/runtime/Format.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

// One row: the value, its format string and the text Format must give.
struct Case {
    QVariant value;
    const char *format;
    const char *expected;
};

// Runs every row and, on failure, prints the value and the format, so one failing row among many
// can be found.
void checkAll(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(vb::Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << "value " << qPrintable(c.value.toString()) << " format \"" << c.format << '"';
}

const QDateTime kAfternoon(QDate(2003, 3, 7), QTime(14, 5, 9));
const QDateTime kMorning(QDate(2003, 11, 23), QTime(9, 30, 0));

// Turns the process locale German for the lifetime of the object.
struct GermanLocale {
    QLocale saved;
    // saved is initialized before the constructor body runs, so it holds the default locale in
    // force before German is set, and the destructor restores that locale.
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(saved); }
};

}  // namespace

TEST(Format, DateFormats)
{
    // kAfternoon is Friday 7 March 2003, day 66 of the year (31 + 28 + 7), in the first quarter.
    // General Date drops the time at midnight and drops the date on 1899-12-30. A backslash or
    // double quotes make text literal, and a QDate counts as midnight. A string is parsed first
    // and left as it is when it is no date, and the number 37687.75 is read as an automation date,
    // 18:00 on that day.
    checkAll({
        {kAfternoon, "mm/dd/yyyy", "03/07/2003"},
        {kAfternoon, "MM/DD/YYYY", "03/07/2003"},
        {kAfternoon, "mmmm d, yyyy", "March 7, 2003"},
        {kMorning, "mmmm d, yyyy", "November 23, 2003"},
        {kAfternoon, "yyyymmdd", "20030307"},
        {kAfternoon, "hhnnss", "140509"},
        {kMorning, "hhnnss", "093000"},
        {kAfternoon, "mm/dd/yyyy hh:nn:ss am/pm", "03/07/2003 02:05:09 pm"},
        {kMorning, "mm/dd/yyyy hh:nn:ss am/pm", "11/23/2003 09:30:00 am"},
        {kAfternoon, "yyyy-mm-dd", "2003-03-07"},
        {kAfternoon, "Short Date", "3/7/2003"},
        {kMorning, "short date", "11/23/2003"},
        {kAfternoon, "General Date", "3/7/2003 2:05:09 PM"},
        {QDateTime(QDate(2003, 3, 7), QTime(0, 0)), "General Date", "3/7/2003"},
        {QDateTime(QDate(1899, 12, 30), QTime(18, 0)), "General Date", "6:00:00 PM"},
        {kAfternoon, "Long Date", "Friday, March 7, 2003"},
        {kAfternoon, "Medium Date", "07-Mar-03"},
        {kAfternoon, "Long Time", "2:05:09 PM"},
        {kAfternoon, "Medium Time", "02:05 PM"},
        {kAfternoon, "Short Time", "14:05"},
        {kAfternoon, "ddd d mmm yy", "Fri 7 Mar 03"},
        {kAfternoon, "dddd", "Friday"},
        {kAfternoon, "q", "1"},
        {kAfternoon, "y", "66"},
        {kAfternoon, "w", "6"},  // Sunday = 1
        {kAfternoon, "ww", "10"},  // week 1 holds January 1
        {kAfternoon, "hh:mm", "14:05"},  // m after an hour is minutes
        {kAfternoon, "m/d \\a\\t h:nn", "3/7 at 14:05"},
        {kAfternoon, "\"Day\" d", "Day 7"},
        {QDate(2003, 3, 7), "mm/dd/yyyy", "03/07/2003"},
        {QDate(2003, 3, 7), "mm/dd/yyyy hh:nn:ss am/pm", "03/07/2003 12:00:00 am"},
        {QString("3/7/2003"), "mmmm d, yyyy", "March 7, 2003"},
        {QString("2003-03-07 14:05:09"), "yyyymmdd", "20030307"},
        {QString("not a date"), "mm/dd/yyyy", "not a date"},
        {37687.75, "mm/dd/yyyy h:nn AM/PM", "03/07/2003 6:00 PM"},
    });
}

TEST(Format, TimeFormats)
{
    const QDate d(2003, 3, 7);
    // In 12-hour forms hour 0 shows as 12 AM and hour 12 as 12 PM; AM/PM, am/pm, ap and A/P each
    // choose the case and length of the marker.
    checkAll({
        {kAfternoon, "h:nn AM/PM", "2:05 PM"},
        {kMorning, "h:nn AM/PM", "9:30 AM"},
        {kAfternoon, "hh:nn AM/PM", "02:05 PM"},
        {kAfternoon, "h:nn am/pm", "2:05 pm"},
        {QDateTime(d, QTime(18, 30)), "h:nn am/pm", "6:30 pm"},
        {kAfternoon, "h:nn ap", "2:05 pm"},
        {kMorning, "h:nn ap", "9:30 am"},
        {kAfternoon, "h:nn A/P", "2:05 P"},
        {QDateTime(d, QTime(0, 0)), "h:nn AM/PM", "12:00 AM"},
        {QDateTime(d, QTime(0, 7)), "hh:nn AM/PM", "12:07 AM"},
        {QDateTime(d, QTime(12, 0)), "h:nn AM/PM", "12:00 PM"},
        {QDateTime(d, QTime(23, 59, 59)), "hh:nn:ss AM/PM", "11:59:59 PM"},
        {QDateTime(d, QTime(0, 0)), "hh:nn", "00:00"},
        {QTime(14, 5), "h:nn AM/PM", "2:05 PM"},
        {QString("2:05 PM"), "hh:nn AM/PM", "02:05 PM"},
    });
    // formatTime defaults to h:nn AM/PM and gives empty text for an invalid time; General Date on
    // a time shows seconds, and m after h reads as minutes.
    EXPECT_EQ(vb::formatTime(QTime(14, 5)), QStringLiteral("2:05 PM"));
    EXPECT_EQ(vb::formatTime(QTime(9, 5), QStringLiteral("hh:nn AM/PM")), QStringLiteral("09:05 AM"));
    EXPECT_EQ(vb::formatTime(QTime()), QString());
    EXPECT_EQ(vb::formatTime(QTime(14, 5, 9), QStringLiteral("Long Time")), QStringLiteral("2:05:09 PM"));
    EXPECT_EQ(vb::formatTime(QTime(14, 5), QStringLiteral("h:mm AM/PM")), QStringLiteral("2:05 PM"));
    EXPECT_EQ(vb::formatTime(QTime(14, 5), QStringLiteral("General Date")), QStringLiteral("2:05:00 PM"));
}

TEST(Format, NumberFormats)
{
    // Digits round half away from zero: -1234.5 with #,##0 gives -1,235, and 999.995 with 0.00
    // carries to 1000.00. A # shows nothing for zero. A trailing comma divides by 1000, so 1234567
    // becomes 1234.567 and then 1,235, and a negative that rounds to zero loses its minus sign.
    // Sections go positive;negative;zero, and an empty negative section falls back to the first
    // one with a minus. True counts as -1 and a date as its automation day number.
    checkAll({
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {-1234.5, "#,##0", "-1,235"},
        {1234.4, "#,##0", "1,234"},
        {0, "#,###", ""},
        {1234, "#,###", "1,234"},
        {250, "#,###", "250"},
        {7, "#0", "7"},
        {0, "#0", "0"},
        {12345, "#0", "12345"},
        {3.14159, "0.000", "3.142"},
        {2, "0.000", "2.000"},
        {0.05, "0.0", "0.1"},
        {0.25, "0.0", "0.3"},  // halves round away from zero
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {999.995, "0.00", "1000.00"},
        {-0.001, "0.00", "0.00"},
        {1234.5, "$#,##0.00", "$1,234.50"},
        {-1234.5, "$#,##0.00", "-$1,234.50"},
        {0, "$#,##0.00", "$0.00"},
        {1234.5, "currency", "$1,234.50"},
        {-1234.5, "Currency", "($1,234.50)"},
        {0.004, "Currency", "$0.00"},
        {3, "00", "03"},
        {12, "00", "12"},
        {7, "0000", "0007"},
        {2003, "0000", "2003"},
        {5551234567LL, "#########", "5551234567"},
        {0, "#", ""},
        {5, "#", "5"},
        {0.5, "#.00", ".50"},
        {5, "#.##", "5."},
        {5.1, "#.##", "5.1"},
        {0.256, "0.0%", "25.6%"},
        {1234567, "#,##0,", "1,235"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012, "0.00E+00", "1.20E-04"},
        {9.999, "0.00E+00", "1.00E+01"},
        {0, "0.00;(0.00);\"zero\"", "zero"},
        {-2, "0.00;(0.00);\"zero\"", "(2.00)"},
        {-2, "0.00;;\"zero\"", "-2.00"},
        {5551234567LL, "(###) ###-####", "(555) 123-4567"},
        {1e20, "#,##0", "100,000,000,000,000,000,000"},
        {std::numeric_limits<qlonglong>::min(), "#,##0", "-9,223,372,036,854,775,808"},
        {1234.5, "Fixed", "1234.50"},
        {1234.5, "Standard", "1,234.50"},
        {0.5, "Percent", "50.00%"},
        {1234.5, "General Number", "1234.5"},
        {QString("1234.5"), "#,##0.00", "1,234.50"},
        {QString("$1,234.50"), "#,##0", "1,235"},
        {QString("n/a"), "#,##0", "n/a"},
        {true, "#0", "-1"},
        {true, "Yes/No", "Yes"},
        {0, "Yes/No", "No"},
        {2, "True/False", "True"},
        {0, "On/Off", "Off"},
        {QDate(2003, 3, 7), "0", "37687"},
    });
}

TEST(Format, CurrencyValuesAreExact)
{
    // Currency values keep all four decimals exactly, even at the int64 limits, where a double
    // cannot hold every digit.
    checkAll({
        {QVariant::fromValue(Currency::fromRaw(12345000)), "$#,##0.00", "$1,234.50"},
        {QVariant::fromValue(Currency::fromRaw(26750)), "0.00", "2.68"},
        {QVariant::fromValue(Currency::fromRaw(-12345000)), "currency", "($1,234.50)"},
        {QVariant::fromValue(Currency::fromRaw(9223372036854775807LL)), "#,##0.0000", "922,337,203,685,477.5807"},
        {QVariant::fromValue(Currency::fromRaw(std::numeric_limits<qint64>::min())), "#,##0.0000",
         "-922,337,203,685,477.5808"},
        {QVariant::fromValue(Currency::fromRaw(125000)), "", "12.5"},
    });
    EXPECT_EQ(vb::formatCurrency(Currency::fromRaw(12345000)), QStringLiteral("$1,234.50"));
    EXPECT_EQ(vb::formatCurrency(Currency::fromRaw(-12345000)), QStringLiteral("($1,234.50)"));
    // -49 ten-thousandths is -0.0049, which rounds to zero cents and shows without parentheses;
    // -50 is half a cent and rounds away from zero to ($0.01).
    EXPECT_EQ(vb::formatCurrency(Currency::fromRaw(-49)), QStringLiteral("$0.00"));
    EXPECT_EQ(vb::formatCurrency(Currency::fromRaw(-50)), QStringLiteral("($0.01)"));
    EXPECT_EQ(vb::formatCurrency(Currency()), QStringLiteral("$0.00"));
}

TEST(Format, TextMasks)
{
    // @ takes one character or a space, and & takes one character or nothing. With ! the
    // placeholders fill from the left, otherwise from the right, and characters beyond the
    // placeholders are kept. > and < change case, and the section after ; is used for empty text.
    // In the first row the ten digits fill the first ten @, and the five of the extension become
    // spaces.
    checkAll({
        {QString("5551234567"), "!(@@@) @@@ - @@@@ ext. @@@@@", "(555) 123 - 4567 ext.      "},
        {QString("555123456712"), "!(@@@) @@@ - @@@@ ext. @@@@@", "(555) 123 - 4567 ext. 12   "},
        {QString("5551234567"), "!(@@@) @@@-@@@@ ext. @@@@@", "(555) 123-4567 ext.      "},
        {QString("5551234567"), "!(@@@) @@@ - @@@@ - ext. @@@@@", "(555) 123 - 4567 - ext.      "},
        {QString("5551234567"), "!\\(@@@\\)\\ @@@\\-@@@@\\e\\x\\t\\. &&&&&", "(555) 123-4567ext. "},
        {QString("5551234567"), "!\\(@@@\\)\\ @@@\\-@@@@ \\e\\x\\t\\. &&&&&", "(555) 123-4567 ext. "},
        {QString("55512345671234"), "!\\(@@@\\)\\ @@@\\-@@@@ \\e\\x\\t\\. &&&&&", "(555) 123-4567 ext. 1234"},
        {QString("555123"), "!(@@@) @@@-@@@@", "(555) 123-    "},
        {QString(""), "!(@@@) @@@-@@@@", "(   )    -    "},
        {QString("4567"), "(@@@) @@@-@@@@", "(   )    -4567"},  // without '!' the mask fills from the right
        {QString("12"), "@@@@", "  12"},
        {QString("12"), "!@@@@", "12  "},
        {QString("12"), "&&&&", "12"},
        {QString("abcdef"), "@@@", "abcdef"},
        {QString("abcdef"), "!@@@", "abcdef"},
        {QString("ABC"), "&&&&&&&&&&", "ABC"},
        {QString("hello"), ">", "HELLO"},
        {QString("HeLLo"), "<@@@@@", "hello"},
        {QString(""), "@;\"(none)\"", "(none)"},
        {5551234567LL, "!(@@@) @@@-@@@@", "(555) 123-4567"},
    });
    EXPECT_EQ(vb::formatString(QStringLiteral("x"), QStringLiteral("!@@")), QStringLiteral("x "));
}

TEST(Format, EmptyFormatGivesPlainText)
{
    // With no format a number prints in plain form, with an exponent of at least two digits for
    // very large or very small values; booleans print as True or False, and dates as in General
    // Date.
    checkAll({
        {1234.5, "", "1234.5"},
        {0.1 + 0.2, "", "0.3"},
        {-3, "", "-3"},
        {1e20, "", "1E+20"},
        {1.5e-7, "", "1.5E-07"},
        {true, "", "True"},
        {false, "", "False"},
        {QDate(2003, 3, 7), "", "3/7/2003"},
        {kAfternoon, "", "3/7/2003 2:05:09 PM"},
        {QDateTime(QDate(2003, 3, 7), QTime(0, 0)), "", "3/7/2003"},
        {QTime(14, 5), "", "2:05:00 PM"},
        {QString("text"), "", "text"},
    });
    EXPECT_EQ(vb::Format(QVariant()), QString());
    // A null value, even one typed as a string, gives empty text under any format.
    EXPECT_EQ(vb::Format(QVariant(QMetaType::fromType<QString>()), QStringLiteral("#,##0")), QString());
    EXPECT_EQ(vb::toText(1234.5), QStringLiteral("1234.5"));
}

TEST(Format, ShortDate)
{
    // Short dates carry no leading zeros, and an invalid date gives empty text.
    EXPECT_EQ(vb::formatShortDate(QDate(2003, 3, 7)), QStringLiteral("3/7/2003"));
    EXPECT_EQ(vb::formatShortDate(QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
    EXPECT_EQ(vb::formatShortDate(QDate()), QString());
}

TEST(Format, IgnoresTheMachineLocale)
{
    const GermanLocale german;
    // German would use a decimal comma, dot grouping and German names, yet every result must still
    // be the US form.
    checkAll({
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {1234.5, "currency", "$1,234.50"},
        {kAfternoon, "mmmm d, yyyy", "March 7, 2003"},
        {kAfternoon, "dddd h:nn AM/PM", "Friday 2:05 PM"},
        {1234.5, "", "1234.5"},
        {QString("1234.5"), "#,##0.0", "1,234.5"},
    });
    EXPECT_EQ(vb::formatShortDate(QDate(2003, 3, 7)), QStringLiteral("3/7/2003"));
}
