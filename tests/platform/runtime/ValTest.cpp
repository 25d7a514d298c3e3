/*
 * Checks vb::Val against a table of inputs in which only a leading number counts and whitespace
 * inside it is skipped. Also checks the twips/pixel conversion at fifteen twips per pixel, rounded
 * to the nearest pixel.
 */
#include "platform/runtime/Val.h"

#include <gtest/gtest.h>

TEST(Val, ReadsTheLeadingNumber)
{
    struct Case {
        const char *text;
        double expected;
    };
    // Hex literals wrap at 16 bits: &HFFFF gives -1, but &H7FFF stays 32767. &H10000 needs more
    // bits and stays 65536. An overflowing exponent, as in 1e999, gives 0.
    const Case cases[] = {
        {"123", 123},      {"  1 2 3abc", 123}, {"\t7\n8", 78},     {"-12.5kg", -12.5},
        {"  -  3", -3},    {"+4", 4},           {"1.2.3", 1.2},     {".5", 0.5},
        {"1.5e2x", 150},   {"1E-2", 0.01},      {"1d2", 100},       {"1e", 1},
        {"12,345", 12},    {"$5", 0},           {"abc", 0},         {"", 0},
        {"-", 0},          {"&HFF", 255},       {"&hff", 255},      {"&HFFFF", -1},
        {"&H7FFF", 32767}, {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&O17", 15},
        {"&H", 0},         {"&HG", 0},          {"1e999", 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Val, TwipsArePixelsTimesFifteen)
{
    static_assert(vb::twipsToPixels(1440) == 96);
    EXPECT_EQ(vb::twipsToPixels(0), 0);
    // 7/15 is about 0.47 and rounds to 0; 8/15 is about 0.53 and rounds to 1.
    EXPECT_EQ(vb::twipsToPixels(7), 0);
    EXPECT_EQ(vb::twipsToPixels(8), 1);
    EXPECT_EQ(vb::twipsToPixels(3150), 210);
    EXPECT_EQ(vb::twipsToPixels(-15), -1);
    EXPECT_EQ(vb::pixelsToTwips(210), 3150);
}
