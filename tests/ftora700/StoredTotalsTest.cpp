// The totals an event stores are worked out inside its save from the lines the database holds
// then: each line in the category its code begins with (either case), a line stored by another
// program meanwhile included, a line of no category left out.

#include "tests/ftora700/LibraryFixture.h"

#include "ftora700/clsEvent.h"

TEST_F(LibraryDb, StoredTotalsCountTheStoredLinesByTheLetterTheirCodeBeginsWith)
{
    insert("Accounts", {{"AccountID", "TOT"}, {"AccountName", "Totals"}, {"Type", 0}});
    const qint64 num = insert("Events",
                              {{"EventName", "Gala"},
                               {"AccountID", "TOT"},
                               {"EventDate", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
                               {"Status", 1},
                               {"UseDefaultPricing", 1},
                               {"ServiceChgRate", 0},
                               {"SalesTaxRate", 10},
                               {"TaxOnFood", 0},
                               {"TaxOnLabor", 0},
                               {"TaxOnServiceChg", 0}});
    struct Line {
        const char *code;
        double qty;
        double price;
        int taxable;
    };
    const Line lines[] = {
        {"a", 2, 10.25, 0},  // food 20.50
        {"AZ", 1, 1.5, 1},  // food, upper case, 1.50 (food is taxed by its switch only)
        {"b", 3, 2.335, 1},  // beverage 7.005, rounded half away from zero: 7.01, taxable
        {"Bx", 1, 4, 0},  // beverage 4.00
        {"c", 1, 100, 1},  // rental 100.00, taxable
        {"d", 1.5, 20, 0},  // labour 30.00
        {"e", 1, 0.01, 1},  // miscellaneous 0.01, taxable
        {"f", 1, 999, 1},  // no category
        {"", 1, 999, 1},  // no category
        {"\u00c1", 1, 999, 1},  // no category (not the letter a)
    };
    for (const Line &l : lines)
        insert("EventItems",
               {{"EventNum", num},
                {"CategoryCode", QString::fromUtf8(l.code)},
                {"Description", "Line"},
                {"Qty", l.qty},
                {"Price", l.price},
                {"Taxable", l.taxable}});

    clsEvent ev;
    ev.Load(num);
    // Another program adds a line after this copy was read; it counts in the stored totals.
    insert(
        "EventItems",
        {{"EventNum", num}, {"CategoryCode", "E"}, {"Description", "Late"}, {"Qty", 1}, {"Price", 5}, {"Taxable", 1}});
    ev.setEventName(QStringLiteral("Gala 2"));
    ev.ApplyEdit();

    const struct {
        const char *field;
        const char *amount;
    } expected[] = {
        {"FoodTotal", "22.00"}, {"BeverageTotal", "11.01"}, {"RentalTotal", "100.00"}, {"LaborTotal", "30.00"},
        {"MiscTotal", "5.01"},  {"ServiceCharge", "0.00"},  {"SubTotal", "168.02"},    {"SalesTax", "11.20"},
    };
    for (const auto &e : expected) {
        const QVariant stored =
            scalar(QStringLiteral("SELECT [%1] FROM Events WHERE EventNum = ?").arg(QLatin1String(e.field)), {num});
        EXPECT_EQ(Currency::fromString(stored.toString()), Currency::fromString(QString::fromLatin1(e.amount)))
            << e.field << " holds " << stored.toString().toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT PaidInFull FROM Events WHERE EventNum = ?"), {num}).toInt(), 0);
}
