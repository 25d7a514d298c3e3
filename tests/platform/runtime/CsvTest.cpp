// Comma-separated values: what is written reads back, also for the characters that need quotes.
#include "platform/runtime/Csv.h"

#include <gtest/gtest.h>

TEST(CsvTest, LinesQuoteOnlyWhatNeedsIt)
{
    struct Case {
        QStringList fields;
        const char *line;
    };
    // Spaces alone need no quotes, and an empty field writes nothing between the commas.
    const Case cases[] = {
        {{"a", "b"}, "a,b\r\n"},
        {{"", ""}, ",\r\n"},
        {{"1, Main St"}, "\"1, Main St\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"two\r\nlines", "x"}, "\"two\r\nlines\",x\r\n"},
        {{" blank "}, " blank \r\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(csv::line(c.fields), QString::fromUtf8(c.line));
        // Reading the written line back must give the same fields, so quoting and doubled quotes
        // must undo exactly.
        const QList<QStringList> back = csv::parse(csv::line(c.fields));
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(back.first(), c.fields);
    }
}

TEST(CsvTest, ParsingTakesLineEndsOfEveryKindAndALastLineWithoutOne)
{
    // The input mixes a bare LF, an LF kept inside a quoted field, CRLF, an empty line that
    // becomes one empty field, a lone CR and a last line with no ending; the four quotes in a row
    // read as one quote.
    const QList<QStringList> rows = csv::parse(QStringLiteral("a,b\nc,\"d\ne\"\r\n\r\nÄ,\"\"\"\"\rlast,1"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringList({"a", "b"}));
    EXPECT_EQ(rows[1], QStringList({"c", "d\ne"}));
    EXPECT_EQ(rows[2], QStringList({""}));
    EXPECT_EQ(rows[3], QStringList({QStringLiteral("Ä"), "\""}));
    EXPECT_EQ(rows[4], QStringList({"last", "1"}));
    EXPECT_TRUE(csv::parse(QString()).isEmpty());
}
