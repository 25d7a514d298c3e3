// The opening of a letter that the editors and the views hand to the word processor.
#include "common/modForms.h"

#include <gtest/gtest.h>

namespace {

// Each case runs one name, company and address through LetterText with a fixed date. The expected
// text is the date, a blank line, each non-empty name, company and address line, then two more
// blank lines. Every line ends in CR LF, whether the address broke its lines with LF, LF CR or CR
// LF.
TEST(LetterTextTest, EveryLineEndsInCrLfWhateverBreakTheAddressCameWith)
{
    struct Case {
        const char *what;
        const char *name, *company, *address;
        const char *letter;
    };
    const Case cases[] = {
        {"composed address, LF", "Ann Lee", "", "1 Main St\nSpringfield, IL 62701",
         "March 5, 2003\r\n\r\nAnn Lee\r\n1 Main St\r\nSpringfield, IL 62701\r\n\r\n\r\n"},
        {"stored street, LF CR", "Ann Lee", "", "1 Main St\n\rSuite 4\nSpringfield",
         "March 5, 2003\r\n\r\nAnn Lee\r\n1 Main St\r\nSuite 4\r\nSpringfield\r\n\r\n\r\n"},
        {"already CR LF", "Ann Lee", "Acme", "1 Main St\r\nSpringfield",
         "March 5, 2003\r\n\r\nAnn Lee\r\nAcme\r\n1 Main St\r\nSpringfield\r\n\r\n\r\n"},
        {"one line", "", "Acme", "Springfield", "March 5, 2003\r\n\r\nAcme\r\nSpringfield\r\n\r\n\r\n"},
        {"nothing but the date", "", "", "", "March 5, 2003\r\n\r\n\r\n\r\n"},
    };
    // In the last case name, company and address are all empty, so no line is added for them and
    // only the date and the blank lines are left. SCOPED_TRACE tags any failure with the case
    // label.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(modForms::LetterText(QDate(2003, 3, 5), QString::fromUtf8(c.name), QString::fromUtf8(c.company),
                                       QString::fromUtf8(c.address))
                      .toStdString(),
                  c.letter);
    }
}

}  // namespace
