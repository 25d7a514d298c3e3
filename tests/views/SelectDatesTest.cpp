/*
 * Tests the frmSelectDates dialog by setting the From and To strings, running DoModal, and
 * clicking its buttons from inside the modal expectation. DoModal returns 1 when accepted and 2
 * when cancelled. Refused input is reported in a message box, and the dialog stays open after it.
 */
#include "tests/views/ViewsFixture.h"

#include "platform/controls/DateTimeEdit.h"
#include "platform/ui/MessageBox.h"
#include "views/frmSelectDates.h"

#include <QCloseEvent>

namespace {

class SelectDatesTest : public ViewsTest {};

}  // namespace

// The month-boundary and year-boundary cases would be out of order if compared as text, so they
// pass only when compared as days. Equal dates are accepted.
TEST_F(SelectDatesTest, RangesAreComparedAsDays)
{
    struct Case {
        const char *from, *to;
        bool accepted;
    };
    const Case cases[] = {
        {"3/1/2007", "3/1/2007", true},
        {"9/30/2007", "10/1/2007", true},
        {"12/1/2007", "2/1/2008", true},
        {"3/2/2007", "3/1/2007", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        frmSelectDates dialog;
        dialog.setFromDate(QString::fromLatin1(c.from));
        dialog.setToDate(QString::fromLatin1(c.to));
        if (!c.accepted)
            boxes.expect(QStringLiteral("'From' date must be less than or equal to 'To' date."))
                .icon(vb::vbInformation)
                .title(QStringLiteral("FEASTORA"));
        modals.expect(QStringLiteral("frmSelectDates"), [&](QWidget *w) {
            testkit::click(w, QStringLiteral("cmdOK"));
            if (!c.accepted) {
                // A refused OK keeps the dialog open with the dates the user entered, so the test
                // must cancel it itself.
                EXPECT_TRUE(w->isVisible());  // stays open with its dates
                EXPECT_EQ(dialog.FromDate(), QString::fromLatin1(c.from));
                testkit::click(w, QStringLiteral("cmdCancel"));
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? 1 : 2);
        EXPECT_EQ(dialog.ToDate(), QString::fromLatin1(c.to));
    }
}

TEST_F(SelectDatesTest, TheCloseBoxCancelsAndAnEmptiedBoxIsNamed)
{
    frmSelectDates dialog;
    dialog.setFromDate(QStringLiteral("3/1/2007"));
    dialog.setToDate(QStringLiteral("3/31/2007"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Date Range"));
    EXPECT_TRUE(testkit::find<QPushButton>(&dialog, QStringLiteral("cmdOK"))->isDefault());
    // Closing the window counts as cancel and returns 2.
    modals.expect(QStringLiteral("frmSelectDates"), [](QWidget *w) { w->close(); });
    EXPECT_EQ(dialog.DoModal(), 2);

    boxes.expect(QStringLiteral("'To Date' parameter is missing.")).icon(vb::vbInformation);
    modals.expect(QStringLiteral("frmSelectDates"), [](QWidget *w) {
        // Emptying the To box makes OK report the missing parameter; the dialog is then cancelled.
        testkit::type(w, QStringLiteral("adatToDate"), QString());
        testkit::click(w, QStringLiteral("cmdOK"));
        testkit::click(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(dialog.DoModal(), 2);
}
