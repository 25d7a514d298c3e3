// Writes every report file of a folder as a PDF file filled with made-up rows, to look at the
// pages (pdftoppm) after a change of the report engine:
//   reportpdfs <folder of .far/.fad files> <output folder> [rows per list]
// Each data set gets the same rows; a column the generator does not know stays empty.
#include "platform/report/Report.h"
#include "platform/runtime/Currency.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Returns a made-up value for column in row i, chosen by the lower-cased name, so matching ignores
// case. The first rule that fits wins: CategoryTotal is money because it ends with total, and
// ServiceChgRate falls through to the rate rule.
QVariant value(const QString &column, int i)
{
    const QString c = column.toLower();
    // Seven rows share each day: rows 0 to 6 fall on the start day, and rows 7 to 13 on the next.
    const QDate day = QDate(2026, 3, 2).addDays(i / 7);
    if (c == QLatin1String("eventdate") || c == QLatin1String("date") || c == QLatin1String("invoicedate")
        || c == QLatin1String("duedate"))
        return QDateTime(day, QTime(0, 0));
    // Time columns carry only a clock time on a fixed base date. For i = 5 the hour is 8 + 5 % 12
    // = 13 and the minutes (5 % 4) * 15 = 15, giving 13:15. Hours run 8 to 19 and minutes step by
    // 15.
    if (c.startsWith(QLatin1String("time")))
        return QDateTime(QDate(1899, 12, 30), QTime(8 + i % 12, (i % 4) * 15));
    if (c == QLatin1String("eventnum") || c == QLatin1String("invoicenum"))
        return 1000 + i;
    // Counts run from 10 to 299: for i = 3, 10 + 111 % 290 = 121.
    if (c.endsWith(QLatin1String("count")) || c == QLatin1String("qty") || c == QLatin1String("events"))
        return 10 + (i * 37) % 290;
    // Money is positive except on every fifth row, where i % 5 == 4. For i = 4, 7919 * 4 = 31676,
    // % 250000 stays 31676, and / 100 gives 316.76. Adding 12.5 gives 329.26, which is negated to
    // -329.26.
    if (c.endsWith(QLatin1String("total")) || c == QLatin1String("sales") || c == QLatin1String("amount")
        || c == QLatin1String("price") || c == QLatin1String("cost") || c == QLatin1String("costamount")
        || c == QLatin1String("servicecharge") || c == QLatin1String("salestax") || c == QLatin1String("discountamt")
        || c == QLatin1String("totaldue") || c == QLatin1String("paidamount") || c == QLatin1String("balancedue")
        || c == QLatin1String("priceperperson"))
        return QVariant::fromValue(Currency::fromDouble((i % 5 == 4 ? -1 : 1) * (12.5 + (i * 7919) % 250000 / 100.0)));
    // Rate columns such as SalesTaxRate and DiscountRate all get 6.25.
    if (c.endsWith(QLatin1String("rate")))
        return 6.25;
    // Category changes every nine rows and cycles through three names: rows 0 to 8 are Appetizers,
    // 9 to 17 Beverages, and 18 to 26 Rentals.
    if (c == QLatin1String("category") || c == QLatin1String("department"))
        return QStringList{QStringLiteral("Appetizers"), QStringLiteral("Beverages"), QStringLiteral("Rentals")}.at(
            i / 9 % 3);
    // Eleven rows share each venue number.
    if (c == QLatin1String("venuename"))
        return QStringLiteral("Venue %1").arg(i / 11);
    // Every sixth row, where i % 6 == 5, gets a long description that wraps, and the others stay
    // short.
    if (c == QLatin1String("description"))
        return i % 6 == 5
            ? QStringLiteral("Slow-roasted lamb shoulder with rosemary, garlic and a long description that wraps %1")
                  .arg(i)
            : QStringLiteral("Item %1").arg(i);
    if (c == QLatin1String("eventname"))
        return QStringLiteral("Wedding reception %1").arg(i);
    // Account and company names repeat every 70 rows.
    if (c == QLatin1String("accountname") || c == QLatin1String("companyname"))
        return QStringLiteral("Account %1 Catering Ltd").arg(i % 70);
    // Any column containing phone, such as Phone1 and ContactPhone1, gets the same unformatted
    // digits.
    if (c.contains(QLatin1String("phone")) || c == QLatin1String("fax"))
        return QStringLiteral("2075550199");
    if (c == QLatin1String("uom"))
        return QStringLiteral("plate");
    if (c == QLatin1String("status"))
        return 2;
    // Any other column gets its own name in its original case plus the row number, such as Street
    // 3.
    return QStringLiteral("%1 %2").arg(column).arg(i);
}

// Every data set gets these columns in this order. Each row is built by walking this list, so
// values line up with their names by position.
const QStringList kColumns = {"EventNum",
                              "EventName",
                              "EventDate",
                              "Time1",
                              "Time2",
                              "GtyCount",
                              "EstCount",
                              "AccountName",
                              "CompanyName",
                              "Street",
                              "City",
                              "State",
                              "Zip",
                              "Phone1",
                              "Fax",
                              "EMail",
                              "Website",
                              "Category",
                              "Department",
                              "Description",
                              "UOM",
                              "Qty",
                              "Price",
                              "Amount",
                              "Cost",
                              "CostAmount",
                              "CategoryTotal",
                              "Sales",
                              "Events",
                              "VenueName",
                              "DeliverToLocation",
                              "DeliverToStreet",
                              "DeliverToCity",
                              "ContactName",
                              "ContactPhone1",
                              "ContactStreet",
                              "ContactCity",
                              "ContactState",
                              "ContactZip",
                              "ContactEmail",
                              "BillToStreet",
                              "BillToCity",
                              "BillToState",
                              "BillToZip",
                              "Name",
                              "Date",
                              "Type",
                              "Method",
                              "ReferenceNum",
                              "InvoiceNum",
                              "InvoiceDate",
                              "DueDate",
                              "InvoiceTerms",
                              "InvoiceMsg",
                              "PONmbr",
                              "FoodTotal",
                              "BeverageTotal",
                              "RentalTotal",
                              "MiscTotal",
                              "LaborTotal",
                              "ServiceChgRate",
                              "ServiceCharge",
                              "SubTotal",
                              "SalesTaxRate",
                              "SalesTax",
                              "DiscountRate",
                              "DiscountAmt",
                              "TotalDue",
                              "PaidAmount",
                              "BalanceDue",
                              "PricePerPerson",
                              "Status"};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // Both folders are required; a missing argument prints the usage and exits with 2.
    if (argc < 3) {
        out << "usage: reportpdfs <report folder> <output folder> [rows]\n";
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir target(QString::fromLocal8Bit(argv[2]));
    // mkpath creates the output folder with any missing parents, and does nothing if it already
    // exists.
    QDir().mkpath(target.path());
    // The optional third argument is read with atoi, so text that is not a number gives 0 list
    // rows. Without it each list gets 60 rows.
    const int count = argc > 3 ? std::atoi(argv[3]) : 60;
    // Only files ending in .far or .fad are taken, and each one is loaded, rendered and written in
    // turn.
    for (const QString &name : source.entryList({QStringLiteral("*.far"), QStringLiteral("*.fad")}, QDir::Files)) {
        const report::Report r(report::ReportFile::load(source.filePath(name)));
        // The rows callback receives the data set and a QVariantMap it ignores. It returns the
        // same made-up rows for every set.
        const auto rows = [&](const report::DataSet &d, const QVariantMap &) {
            report::Rows result;
            result.columns = kColumns;
            // The company, event and total data sets get a single row, and every other set gets
            // count rows.
            const bool single = d.name == QLatin1String("company") || d.name == QLatin1String("event")
                || d.name == QLatin1String("total");
            for (int i = 0; i < (single ? 1 : count); ++i) {
                QVariantList row;
                for (const QString &c : kColumns)
                    row.append(value(c, i));
                result.rows.append(row);
            }
            return result;
        };
        // The timer starts after the report is loaded, so the printed time covers rendering and
        // writing the PDF.
        QElapsedTimer timer;
        timer.start();
        // The PDF takes the file name without its last suffix, so a report named invoice.far
        // becomes invoice.pdf in the output folder.
        const QString pdf = target.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));
        report::writePdf(r.render(rows), pdf);
        out << name << ": " << timer.elapsed() << " ms\n";
    }
    return 0;
}
