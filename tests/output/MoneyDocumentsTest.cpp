// The money the client sees on paper: every shipped document that prints an event's money is
// run through the program's own PDF export for each case of the event library's money table
// (tests/ftora700/MoneyCases.h) and read back with pdftotext; its figures must be the event
// object's to the cent.
#include "OutputFixture.h"

#include "tests/ftora700/MoneyCases.h"

#include "ftora700/clsEvent.h"
#include "output/modPrint.h"
#include "platform/runtime/Format.h"

#include <QRegularExpression>

using moneycases::MoneyCase;

namespace {

// Formats with thousands separators and two decimals, e.g. 1234.5 gives "$1,234.50", matching how
// the documents print money.
QString dollars(Currency c)
{
    return vb::Format(QVariant::fromValue(c), QStringLiteral("$#,##0.00"));
}

// The text of a PDF with every run of blanks made one, line by line.
QString flat(const QString &text)
{
    // simplified() trims both ends and collapses inner runs: "  Food    $10.00 " becomes "Food
    // $10.00". Lines stay separate, so a caption and its figure must share one.
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n')))
        lines << line.simplified();
    return lines.join(QLatin1Char('\n'));
}

// Parameterised by MoneyCase. The instantiation at the end creates one test per case in
// moneycases::cases().
class MoneyDocuments : public OutputTest, public ::testing::WithParamInterface<MoneyCase> {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // Fixed to the day the event below is dated.
        clock.set(2026, 12, 15, 10, 30);
        // Only missing category keys are inserted, so existing ones keep their descriptions. Key d
        // is not inserted here.
        for (const auto &[key, name] : {std::pair{"a", "Food"}, std::pair{"b", "Beverage"}, std::pair{"c", "Rental"},
                                        std::pair{"e", "Miscellaneous"}})
            if (db().openRecordset(QStringLiteral("SELECT NodeID FROM ItemCategories WHERE [Key] = ?"),
                                   {QString::fromLatin1(key)})
                    ->eof())
                db().execute(QStringLiteral("INSERT INTO ItemCategories ([Key], Description) VALUES (?, ?)"),
                             {QString::fromLatin1(key), QString::fromLatin1(name)});
        db().execute(QStringLiteral("INSERT INTO Accounts (AccountID, AccountName) VALUES ('MONEY', 'Money test')"));
        db().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Harbour Room')"));
        // The venue numbers are kept for the reservations the test adds to its event.
        venue = db().lastAutoNumber();
        db().execute(QStringLiteral("INSERT INTO Venues (VenueName) VALUES ('Terrace')"));
        terrace = db().lastAutoNumber();
    }

    // Exports one event through its selection formula. If the export gives no path, an empty
    // string comes back, and every line check on it then fails with the file name.
    QString exported(const char *file, qint64 eventNum)
    {
        QString path;
        EXPECT_TRUE(modPrint::ExportReportPDF(QString::fromLatin1(file), modPrint::EventSelectionFormula(eventNum),
                                              QStringLiteral("money.pdf"), &path))
            << file;
        return path.isEmpty() ? QString() : flat(pdfText(path));
    }

    qint64 venue = 0, terrace = 0;
};

// A figure stands on a line after its caption (table cells read back side by side).
void expectLine(const QString &text, const QString &caption, const QString &figure, const char *document)
{
    // A line must contain the caption and end in a space followed by the figure. "Food total
    // $120.00" matches caption "Food total" with "$120.00". Escaping makes "$" and "." literal.
    const QRegularExpression line(QStringLiteral("(^|\\n)[^\\n]*%1[^\\n]* %2($|\\n)")
                                      .arg(QRegularExpression::escape(caption), QRegularExpression::escape(figure)));
    EXPECT_TRUE(line.match(text).hasMatch())
        << document << ": \"" << caption.toStdString() << "\" with " << figure.toStdString() << "\n"
        << text.toStdString();
}

}  // namespace

TEST_P(MoneyDocuments, EveryDocumentPrintsTheEventsFiguresToTheCent)
{
    const MoneyCase &c = GetParam();
    clsEvent ev;
    ev.setEventName(QStringLiteral("Money"));
    ev.setEventDate(QStringLiteral("12/15/2026"));
    ev.setStatus(2);
    ASSERT_TRUE(
        ev.ChangeAccount(db().openRecordset(QStringLiteral("SELECT AccountNum FROM Accounts WHERE AccountID = 'MONEY'"))
                             ->value(0)
                             .toLongLong()));
    moneycases::fill(ev, c);
    // The event is saved before its number is used for reservations and exports.
    ev.ApplyEdit();
    // Two reservations in one venue and one in another: the sales count once per venue and
    // once in all.
    for (qint64 v : {venue, venue, terrace})
        db().execute(QStringLiteral("INSERT INTO Reservations (EventNum, VenueNum) VALUES (?, ?)"), {ev.EventNum(), v});

    // Each caption must stand on a line ending with the event's own figure, in each of the three
    // documents checked below.
    const struct {
        const char *caption;
        Currency figure;
    } summary[] = {{"Food", ev.FoodTotal()},     {"Beverage", ev.BeverageTotal()},
                   {"Rental", ev.RentalTotal()}, {"Miscellaneous", ev.MiscTotal()},
                   {"Labor", ev.LaborTotal()},   {"Service charge", ev.ServiceCharge()},
                   {"Subtotal", ev.Subtotal()},  {"Less discount", ev.DiscountAmt()},
                   {"Sales tax", ev.SalesTax()}, {"Total", ev.TotalCharges()}};
    // The letter is matched against the first character of a case line's code. d stands with
    // Labor.
    const struct {
        char letter;
        const char *category;
        Currency total;
    } footers[] = {{'a', "Food", ev.FoodTotal()},
                   {'b', "Beverage", ev.BeverageTotal()},
                   {'c', "Rental", ev.RentalTotal()},
                   {'d', "Labor", ev.LaborTotal()},
                   {'e', "Miscellaneous", ev.MiscTotal()}};
    // Per-person pricing applies when UseDefaultPricing() returns 0.
    const bool perPerson = ev.UseDefaultPricing() == 0;

    for (const char *file : {"invoice.fad", "proposal.fad", "fsheet6.fad"}) {
        const QString text = exported(file, ev.EventNum());
        for (const auto &s : summary)
            expectLine(text, QString::fromLatin1(s.caption), dollars(s.figure), file);
        // The rate prints with one to three decimals: 10 gives "10.0", 7.125 gives "7.125".
        EXPECT_TRUE(
            text.contains(QStringLiteral("Less discount (%1%)")
                              .arg(vb::Format(QVariant::fromValue(ev.DiscountRate()), QStringLiteral("0.0##")))))
            << file << "\n"
            << text.toStdString();
        // A category's footer is the figure of the summary, never a second charge.
        for (const auto &f : footers) {
            // A footer is expected only when some case line's code starts with the category's
            // letter.
            bool hasLines = false;
            for (const moneycases::Line &l : c.lines)
                hasLines = hasLines || l.code[0] == f.letter;
            // A nonzero per-person price counts as food even without food lines.
            if (f.letter == 'a' && perPerson && ev.PricePerPerson() != Currency())
                hasLines = true;
            if (hasLines)
                expectLine(text, QString::fromLatin1(f.category) + QStringLiteral(" total"), dollars(f.total), file);
        }
        // The caption carries the guest count and a price with up to four decimals. 25 guests at
        // 12.5 give "Price per person 25 Person $12.50", followed by $312.50.
        if (perPerson && ev.PricePerPerson() != Currency())
            expectLine(text,
                       QStringLiteral("Price per person %1 Person %2")
                           .arg(ev.Guests())
                           .arg(vb::Format(QVariant::fromValue(ev.PricePerPerson()), QStringLiteral("$#,##0.00##"))),
                       dollars(ev.PricePerPerson() * ev.Guests()), file);
    }

    const QString invoice = exported("invoice.fad", ev.EventNum());
    expectLine(invoice, QStringLiteral("Payments received, less credits:"), dollars(ev.TotalPayments()), "invoice.fad");
    expectLine(invoice, QStringLiteral("Balance due:"), dollars(ev.Balance()), "invoice.fad");
    for (const moneycases::Payment &p : c.payments) {
        // Credits print as negative amounts, the rest as given.
        const bool credit = QLatin1String(p.type) == QLatin1String("Credit");
        expectLine(invoice, QString::fromLatin1(p.type) + QStringLiteral(" Check"),
                   dollars(credit ? Currency() - moneycases::money(p.amount) : moneycases::money(p.amount)),
                   "invoice.fad");
    }

    // The figure the cost and venue reports show as sales: subtotal less discount, before tax.
    const Currency sales = ev.Subtotal() - ev.DiscountAmt();
    expectLine(exported("cogspi.fad", ev.EventNum()),
               QStringLiteral("Sales (the event's subtotal less its discount, before tax):"), dollars(sales),
               "cogspi.fad");

    QString path;
    // An empty formula exports the venue report for all events.
    ASSERT_TRUE(
        modPrint::ExportReportPDF(QStringLiteral("byvenue.far"), QString(), QStringLiteral("venues.pdf"), &path));
    const QString venues = flat(pdfText(path));
    // Three reservations in two venues give two event rows, not three.
    EXPECT_EQ(venues.count(QStringLiteral("Money (#%1) %2").arg(ev.EventNum()).arg(dollars(sales))), 2)
        << venues.toStdString();
    expectLine(venues, QStringLiteral("Venue total"), dollars(sales), "byvenue.far");
    // The grand line shows the sales once, with an event count of 1.
    EXPECT_TRUE(venues.contains(QStringLiteral("All venues: %1 (1 event)").arg(dollars(sales))))
        << venues.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, MoneyDocuments, ::testing::ValuesIn(moneycases::cases()));

// Phones are stored as digits; documents show them with the pattern of the event lists'
// "Contact Phone" column.
TEST_F(OutputTest, DocumentsFormatTheContactPhoneAsTheListsDo)
{
    clock.set(2003, 3, 7, 9, 0);
    // The phone is stored as plain digits.
    db().execute(QStringLiteral("UPDATE Events SET ContactPhone1 = '2075550199' WHERE EventNum = ?"),
                 {eventNums.at(0)});
    for (const char *file : {"fsheet6.fad", "proposal.fad", "cogspi.fad", "delivery.far"}) {
        QString path;
        // Only the .fad documents take an event selection formula; the .far report gets none.
        const QString formula = QLatin1String(file).endsWith(QLatin1String(".far"))
            ? QString()
            : modPrint::EventSelectionFormula(eventNums.at(0));
        ASSERT_TRUE(modPrint::ExportReportPDF(QString::fromLatin1(file), formula, QStringLiteral("phone.pdf"), &path));
        const QString text = pdfText(path);
        // The ten digits come out as "(207) 555 - 0199" followed by "ext.".
        EXPECT_TRUE(text.contains(QStringLiteral("(207) 555 - 0199 ext."))) << file << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2075550199"))) << file;
    }
    // Without a phone the pattern's punctuation stays off the paper.
    db().execute(QStringLiteral("UPDATE Events SET ContactPhone1 = '' WHERE EventNum = ?"), {eventNums.at(0)});
    QString path;
    ASSERT_TRUE(modPrint::ExportReportPDF(QStringLiteral("fsheet6.fad"),
                                          modPrint::EventSelectionFormula(eventNums.at(0)), QStringLiteral("phone.pdf"),
                                          &path));
    // With the phone empty, the pattern's "ext." must not appear either.
    EXPECT_FALSE(pdfText(path).contains(QStringLiteral("ext."))) << pdfText(path).toStdString();
}
