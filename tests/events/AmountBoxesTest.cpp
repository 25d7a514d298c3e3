// Every box of the event windows and the record editors that shows a number shows it whole:
// each amount is set into each box that can hold it, read back to the cent, and measured with
// the box's font against the room its line edit gives the text.

#include "tests/events/EventEditorFixture.h"

#include "events/frmPayments.h"
#include "events/modEvents.h"
#include "ftora700/clsEmployee.h"
#include "ftora700/clsItem.h"
#include "ftora700/clsPayment.h"
#include "ftora700/clsVenue.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>

namespace {

using testkit::find;

// The width the line edit gives its text: its contents less its own two pixels either side.
int room(QLineEdit *e)
{
    QStyleOptionFrame option;
    option.initFrom(e);
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        e->style()->subElementRect(QStyle::SE_LineEditContents, &option, e).marginsRemoved(e->textMargins());
    return contents.width() - 2 * 2;
}

// Shows the pages of the tab strips that hold the box, as a user clicks their way to it.
void bringForward(QWidget *box)
{
    for (QWidget *w = box->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<IndexTab *>(w))
            for (int i = 0; i < tabs->NumTabs(); ++i)
                if (tabs->Page(i) && tabs->Page(i)->isAncestorOf(box))
                    tabs->SetCurrTab(i);
    QApplication::processEvents();
}

void expectWhole(NumberEdit *box, const QString &shown)
{
    bringForward(box);
    ASSERT_TRUE(box->isVisible()) << box->objectName().toStdString();
    QLineEdit *edit = box->lineEdit();
    EXPECT_EQ(edit->text().toStdString(), shown.toStdString()) << box->objectName().toStdString();
    const int needed = edit->fontMetrics().horizontalAdvance(shown) + 1;  // and the cursor
    EXPECT_LE(needed, room(edit)) << box->window()->objectName().toStdString() << "." << box->objectName().toStdString()
                                  << " cuts \"" << shown.toStdString() << "\": " << needed << " pixels in "
                                  << room(edit) << " (box " << box->width() << ")";
}

// The amounts to the cent as a box shows them.
const struct Amount {
    Currency value;
    const char *shown;
} kAmounts[] = {
    {Currency::fromRaw(100), "$0.01"},
    {Currency::fromRaw(Q_INT64_C(1000000000000000)), "$100,000,000,000.00"},
    {Currency::fromRaw(Q_INT64_C(1234567891230000)), "$123,456,789,123.00"},
    {Currency::fromRaw(Q_INT64_C(-1234567891230000)), "($123,456,789,123.00)"},
    {Currency::fromRaw(Q_INT64_C(8999999999595000000)), "$899,999,999,959,500.00"},
    {NumberEdit::kHighestAmount, "$922,337,203,685,477.58"},
    {NumberEdit::kLowestAmount, "($922,337,203,685,477.58)"},
};

// Every number box of the window: each amount its range holds, then its own limits, shown
// whole and read back to the cent.
void expectEveryBoxWhole(QWidget *window)
{
    const QList<NumberEdit *> boxes = window->findChildren<NumberEdit *>();
    ASSERT_FALSE(boxes.isEmpty()) << window->objectName().toStdString();
    for (NumberEdit *box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        bringForward(box);  // a page may fill its boxes when it is shown
        const Currency low = box->Minimum();
        const Currency high = box->Maximum();
        if (box->Style() == NumberEdit::StyleCurrency) {
            for (const Amount &a : kAmounts) {
                if (!box->SetValue(a.value))
                    continue;
                expectWhole(box, QString::fromLatin1(a.shown));
                EXPECT_EQ(Currency::fromString(box->Text()).raw(), a.value.raw() / 100 * 100);
            }
        }
        for (const Currency limit : {low, high}) {
            ASSERT_TRUE(box->SetValue(limit));
            expectWhole(box, box->Text());
            if (box->Style() == NumberEdit::StyleCurrency) {
                EXPECT_EQ(Currency::fromString(box->Text()).raw(), limit.raw() / 100 * 100);
            }
        }
    }
}

class AmountBoxes : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        modEvents::RegisterForms();
    }

    // An event of the largest rental the library takes, with a service charge of 9000 % on it.
    std::shared_ptr<clsEvent> hugeEvent()
    {
        return storedGala([](clsEvent &e) {
            e.setUseDefaultPricing(1);
            e.setServiceChgRate(Currency::fromRaw(9000 * Currency::kScale));
            e.setServiceChgOnRental(true);
            e.ItemsOf(QLatin1Char('c'))
                ->Add(QStringLiteral("Tent"), QStringLiteral("c01"), {}, QStringLiteral("Each"), {},
                      Currency::fromRaw(100000 * Currency::kScale), 99999999.99, false);
            e.Payments().Add(QStringLiteral("Payment"), QStringLiteral("10/1/2026"), {}, QStringLiteral("Check"), {},
                             Currency::fromRaw(1000 * Currency::kScale));
        });
    }
};

}  // namespace

TEST_F(AmountBoxes, TheEventEditorShowsTheLibrarysLargestAmountsWhole)
{
    const auto event = hugeEvent();
    open(event, [&](QWidget *w) {
        // The event's own figures, as the editor shows them after loading it.
        const struct {
            const char *box;
            const char *shown;
        } figures[] = {{"acurTotalRental", "$9,999,999,999,000.00"},     {"acurRentalTotal", "$9,999,999,999,000.00"},
                       {"acurServiceCharge", "$899,999,999,910,000.00"}, {"acurSubtotal", "$909,999,999,909,000.00"},
                       {"acurTotalCharges", "$909,999,999,909,000.00"},  {"acurPayments", "$1,000.00"},
                       {"acurBalance", "$909,999,999,908,000.00"}};
        for (const auto &f : figures)
            expectWhole(find<NumberEdit>(w, QString::fromLatin1(f.box)), QString::fromLatin1(f.shown));
        expectEveryBoxWhole(w);
    });
}

TEST_F(AmountBoxes, ThePaymentsDialogShowsTheLargestBalanceWhole)
{
    const auto event = hugeEvent();
    frmPayments dialog;
    dialog.SetObject(event);
    modals.expect(QStringLiteral("frmPayments"), [&](QWidget *w) {
        expectWhole(find<NumberEdit>(w, QStringLiteral("acurBalance")), QStringLiteral("$909,999,999,908,000.00"));
        expectEveryBoxWhole(w);
    });
    dialog.DoModal();
}

TEST_F(AmountBoxes, TheRecordEditorsShowTheirLargestAmountsWhole)
{
    edit(QStringLiteral("frmItem"), std::make_shared<clsItem>(), [](QWidget *w) { expectEveryBoxWhole(w); });
    edit(QStringLiteral("frmVenue"), std::make_shared<clsVenue>(), [](QWidget *w) { expectEveryBoxWhole(w); });
    edit(QStringLiteral("frmEmployee"), std::make_shared<clsEmployee>(), [](QWidget *w) { expectEveryBoxWhole(w); });
    edit(QStringLiteral("frmAccount"), std::make_shared<clsAccount>(), [](QWidget *w) { expectEveryBoxWhole(w); });
}

namespace {

// A cell of a grid shows its text whole: measured with the grid's font against the room the
// view paints the text in (the column less its grid line and the text margins either side).
void expectCellWhole(SpreadGrid *grid, int col, int row, const QString &shown)
{
    bringForward(grid);
    ASSERT_TRUE(grid->isVisible()) << grid->objectName().toStdString();
    EXPECT_EQ(grid->GetFormattedText(col, row).toStdString(), shown.toStdString());
    QTableView *view = grid->view();
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = view->columnWidth(col - 1) - (view->showGrid() ? 1 : 0) - 2 * margin;
    const int needed = view->fontMetrics().horizontalAdvance(shown);
    EXPECT_LE(needed, room) << grid->window()->objectName().toStdString() << "." << grid->objectName().toStdString()
                            << " cuts \"" << shown.toStdString() << "\": " << needed << " pixels in " << room;
}

}  // namespace

// The event's lines and payments grids show the largest amounts the library takes whole: the
// largest line, its quantity and price, and the largest payment.
TEST_F(AmountBoxes, TheGridsShowTheLibrarysLargestAmountsWhole)
{
    const auto event = hugeEvent();
    event->Payments().Add(QStringLiteral("Payment"), QStringLiteral("10/2/2026"), {}, QStringLiteral("Check"), {},
                          Currency::fromRaw(qint64(clsPayment::kMaxAmount) * Currency::kScale));
    event->ApplyEdit();
    const struct {
        const char *window, *grid;
        int col, row;
        const char *shown;
    } cells[] = {
        {"frmEvent", "spsRental", 5, 1, "99999999.99"},
        {"frmEvent", "spsRental", 8, 1, "$100,000.00"},
        {"frmEvent", "spsRental", 10, 1, "$9,999,999,999,000.00"},
        {"frmPayments", "spsPayments", 7, 1, "$1,000.00"},
        {"frmPayments", "spsPayments", 7, 2, "$1,000,000.00"},
    };
    for (const auto &c : cells) {
        SCOPED_TRACE(std::string(c.grid) + " " + std::to_string(c.col) + ", " + std::to_string(c.row));
        const auto look = [&](QWidget *w) {
            expectCellWhole(find<SpreadGrid>(w, QString::fromLatin1(c.grid)), c.col, c.row,
                            QString::fromLatin1(c.shown));
            w->hide();
        };
        if (QLatin1String(c.window) == QLatin1String("frmEvent")) {
            open(event, look);
        } else {
            frmPayments dialog;
            dialog.SetObject(event);
            modals.expect(QStringLiteral("frmPayments"), look);
            dialog.DoModal();
        }
    }
}
