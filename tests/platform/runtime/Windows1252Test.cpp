/*
 * Checks the code page conversion both ways: each of the 256 bytes decodes to one character and
 * encodes back to the same byte, and a character outside the code page encodes as a question mark.
 */
#include "platform/runtime/Windows1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1252, EveryByteDecodesAndEncodesBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Windows1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));  // euro sign
    EXPECT_EQ(text.at(0x92), QChar(0x2019));  // right single quote
    EXPECT_EQ(text.at(0x81), QChar(0x81));  // unassigned: stands for itself
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));  // Latin-1 above 0x9F
    EXPECT_EQ(Windows1252::encode(text), all);
}

TEST(Windows1252, ACharacterOutsideTheCodePageBecomesAQuestionMark)
{
    EXPECT_EQ(Windows1252::encode(QStringLiteral("Caf\u00e9 \u4e2d \u20ac")), QByteArray("Caf\xe9 ? \x80"));
}

}  // namespace
