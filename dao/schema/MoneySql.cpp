/*
 * Builds query text in the database's SQL dialect for event money: discounts, line and per-person
 * amounts, percentages, the UPDATEs that store an event's totals, and SELECTs of its balance,
 * lines and payments. The small builders take a table alias and return an expression that is
 * pasted into the larger texts, so the alias must be one those texts declare. Amounts are rounded
 * to cents through centsOf.
 */
#include "dao/schema/MoneySql.h"

#include <QStringList>

#include <utility>

namespace dao::schema::money {

namespace {

// tenThousandths x count / divisor in cents, half away from zero; `sign` gives the sign.
QString centsOf(const QString &sign, const QString &product, const QString &half, const QString &divisor)
{
    // The product comes in as whole numbers, so adding half the divisor before Int rounds half
    // away from zero on its absolute value. Sgn of the unscaled product restores the sign, and
    // dividing by 100 turns cents into currency.
    return QStringLiteral("Sgn(%1) * Int((Abs(%2) + %3) / %4) / 100").arg(sign, product, half, divisor);
}

}  // namespace

QString discountAmt(const QString &e)
{
    // A null rate gives no discount. The rate counts as a percent: SubTotal 10.05 at rate 10 gives
    // 1005 x 100000 = 100500000, plus 500000, over 1000000 is 101 cents, so 1.01.
    return QStringLiteral("IIF(IsNull(%1.DiscountRate), 0, ").arg(e)
        + centsOf(QStringLiteral("%1.SubTotal * %1.DiscountRate").arg(e),
                  QStringLiteral("Round(%1.SubTotal * 100) * Round(%1.DiscountRate * 10000)").arg(e),
                  QStringLiteral("500000"), QStringLiteral("1000000"))
        + QLatin1Char(')');
}

QString sales(const QString &e)
{
    return QStringLiteral("CCur(%1.SubTotal - %2)").arg(e, discountAmt(e));
}

QString totalDue(const QString &e)
{
    return QStringLiteral("CCur(%1.SubTotal - %2 + %1.SalesTax)").arg(e, discountAmt(e));
}

QString signedAmount(const QString &p)
{
    // Credits count against what was paid, so a sum of these is payments less credits.
    return QStringLiteral("IIF(%1.Type = 'Credit', -%1.Amount, %1.Amount)").arg(p);
}

QString lineAmount(const QString &i, const QString &priceField)
{
    const QString price = i + QLatin1Char('.') + priceField;
    // Quantity is taken to hundredths and price to ten-thousandths. Qty 3 at 1.2345 gives 300 x
    // 12345 = 3703500; adding 5000 and dividing by 10000 gives 370.85, Int 370, so 3.70.
    return QStringLiteral("CCur(")
        + centsOf(QStringLiteral("%1.Qty * %2").arg(i, price),
                  QStringLiteral("Int(Abs(%1.Qty) * 100 + 0.5) * Round(%2 * 10000)").arg(i, price),
                  QStringLiteral("5000"), QStringLiteral("10000"))
        + QLatin1Char(')');
}

QString guests(const QString &e)
{
    return QStringLiteral("IIF(%1.GtyCount > 0, %1.GtyCount, IIF(IsNull(%1.EstCount), 0, %1.EstCount))").arg(e);
}

QString perPersonAmount(const QString &e)
{
    // 12.345 per person for 3 guests gives 123450 x 3 = 370350; adding 50 and dividing by 100
    // gives 3704 cents, so 37.04. The sign follows the price alone.
    return QStringLiteral("CCur(")
        + centsOf(QStringLiteral("%1.PricePerPerson").arg(e),
                  QStringLiteral("Round(%1.PricePerPerson * 10000) * %2").arg(e, guests(e)), QStringLiteral("50"),
                  QStringLiteral("100"))
        + QLatin1Char(')');
}

QString percentOf(const QString &amount, const QString &rate)
{
    // This uses the same scaling as discountAmt, with rate as a percent. Both operands are
    // bracketed so that a sum can be passed as either one.
    return QStringLiteral("CCur(")
        + centsOf(QStringLiteral("(%1) * (%2)").arg(amount, rate),
                  QStringLiteral("Round((%1) * 100) * Round((%2) * 10000)").arg(amount, rate), QStringLiteral("500000"),
                  QStringLiteral("1000000"))
        + QLatin1Char(')');
}

QString ofCategory(const QString &i, char letter)
{
    // This is a half-open text range: 'b' matches codes from 'b' up to but not including 'c', so
    // 'a' also takes in the hand-typed 'az' lines.
    return QStringLiteral("(%1.CategoryCode >= '%2' AND %1.CategoryCode < '%3')")
        .arg(i, QChar(QLatin1Char(letter)), QChar(QLatin1Char(char(letter + 1))));
}

namespace {

// The sum of `value` over the lines of the event being updated that `which` picks; 0 without any.
QString eventLines(const QString &which, const QString &value = lineAmount(QStringLiteral("L")))
{
    // The subquery is correlated on Events.EventNum, so it only works inside an UPDATE of Events.
    // Nz turns the null Sum of an event with no lines into 0.
    return QStringLiteral("Nz((SELECT Sum(%1) FROM EventItems AS L WHERE L.EventNum = Events.EventNum AND %2), 0)")
        .arg(value, which);
}

QString switchedOn(const char *flag)
{
    // A null flag reads as off, and any nonzero value reads as on.
    return QStringLiteral("Nz(Events.%1, 0) <> 0").arg(QLatin1String(flag));
}

}  // namespace

QStringList storeTotalsStatements(const QString &where)
{
    // An empty where updates every event; otherwise each statement ends with the same filter, so
    // all of them touch the same rows.
    const QString only = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    const auto of = [](char letter) { return ofCategory(QStringLiteral("L"), letter); };
    // The statements must run in the order given, because each reads columns stored by earlier
    // ones. ServiceCharge first holds its base and then that base times its rate, SubTotal reads
    // the final ServiceCharge, and PaidInFull reads SubTotal and SalesTax.
    QStringList out;
    // Every line counts in the category its code begins with; food priced per person is the
    // price for the guests plus the food lines typed in by hand ("az").
    out << QStringLiteral("UPDATE Events SET FoodTotal = IIf(%1, %2, Nz(%3, 0) + %4), BeverageTotal = %5,"
                          " RentalTotal = %6, LaborTotal = %7, MiscTotal = %8")
                .arg(switchedOn("UseDefaultPricing"), eventLines(of('a')), perPersonAmount(QStringLiteral("Events")),
                     eventLines(QStringLiteral("L.CategoryCode = 'az'")), eventLines(of('b')), eventLines(of('c')),
                     eventLines(of('d')), eventLines(of('e')))
            + only;
    // The service charge and the tax hold their base first, then the rate of it.
    QStringList base;
    for (const auto &[flag, total] :
         {std::pair{"ServiceChgOnFood", "FoodTotal"}, std::pair{"ServiceChgOnBeverages", "BeverageTotal"},
          std::pair{"ServiceChgOnRental", "RentalTotal"}, std::pair{"ServiceChgOnMiscellaneous", "MiscTotal"},
          std::pair{"ServiceChgOnLabor", "LaborTotal"}})
        base << QStringLiteral("IIf(%1, %2, 0)").arg(switchedOn(flag), QLatin1String(total));
    out << QStringLiteral("UPDATE Events SET ServiceCharge = %1").arg(base.join(QStringLiteral(" + "))) + only;
    out << QStringLiteral("UPDATE Events SET ServiceCharge = %1")
                .arg(percentOf(QStringLiteral("ServiceCharge"), QStringLiteral("Nz(ServiceChgRate, 0)")))
            + only;
    // Beverage, rental and miscellaneous lines are taxed one by one when marked taxable. Food,
    // labor and the service charge are taxed as whole totals by the event's flags, and a
    // tax-exempt event gets 0.
    const QString taxableLine = QStringLiteral(" AND Nz(L.Taxable, 0) <> 0");
    out << QStringLiteral("UPDATE Events SET SubTotal = FoodTotal + BeverageTotal + RentalTotal + LaborTotal"
                          " + MiscTotal + ServiceCharge, SalesTax = IIf(%1, 0, %2 + %3 + %4 + IIf(%5, FoodTotal, 0)"
                          " + IIf(%6, LaborTotal, 0) + IIf(%7, ServiceCharge, 0))")
                .arg(switchedOn("TaxExempt"), eventLines(of('b') + taxableLine), eventLines(of('c') + taxableLine),
                     eventLines(of('e') + taxableLine), switchedOn("TaxOnFood"), switchedOn("TaxOnLabor"),
                     switchedOn("TaxOnServiceChg"))
            + only;
    out << QStringLiteral("UPDATE Events SET SalesTax = %1")
                .arg(percentOf(QStringLiteral("SalesTax"), QStringLiteral("Nz(SalesTaxRate, 0)")))
            + only;
    // -1 is the dialect's true: the event is paid in full once its signed payments reach or exceed
    // the total due.
    out << QStringLiteral("UPDATE Events SET PaidInFull = IIf(%1 - Nz((SELECT Sum(%2) FROM Payments AS P"
                          " WHERE P.EventNum = Events.EventNum), 0) <= 0, -1, 0)")
                .arg(totalDue(QStringLiteral("Events")), signedAmount(QStringLiteral("P")))
            + only;
    return out;
}

QString eventMoneySource()
{
    // Each sum reads the event's own payments, so a statement that picks one event reads
    // only its rows.
    const auto sumOf = [](const QString &amount) {
        return QStringLiteral("CCur((SELECT IIF(IsNull(Sum(%1)), 0, Sum(%1)) FROM Payments AS PP"
                              " WHERE PP.EventNum = E.EventNum))")
            .arg(amount);
    };
    const QString paid = sumOf(signedAmount(QStringLiteral("PP")));
    // PaidAmount is payments less credits, and BalanceDue is TotalDue minus that.
    return QStringLiteral("SELECT E.EventNum, E.SubTotal, E.DiscountRate, CCur(%1) AS DiscountAmt, %2 AS Sales,"
                          " E.SalesTax, %3 AS TotalDue, %4 AS Payments, %5 AS Credits, %6 AS PaidAmount,"
                          " CCur(%3 - %6) AS BalanceDue FROM Events AS E")
        .arg(discountAmt(QStringLiteral("E")), sales(QStringLiteral("E")), totalDue(QStringLiteral("E")),
             sumOf(QStringLiteral("IIF(PP.Type = 'Credit', 0, PP.Amount)")),
             sumOf(QStringLiteral("IIF(PP.Type = 'Credit', PP.Amount, 0)")), paid);
}

QString eventLinesSource()
{
    // Per-person pricing applies when UseDefaultPricing is null or zero, the same test that
    // FoodTotal uses in storeTotalsStatements.
    const QString perPerson = QStringLiteral("(IIF(IsNull(E.UseDefaultPricing), 0, E.UseDefaultPricing) = 0)");
    // Per-person pricing covers the food lines; those typed in by hand ("az") come on top.
    const QString covered =
        QStringLiteral("(%1 AND Left(I.CategoryCode, 1) = 'a' AND I.CategoryCode <> 'az')").arg(perPerson);
    // The first letter of the code picks the event's stored total, and any other letter gives
    // Null.
    const QString categoryTotal =
        QStringLiteral("IIF(Left(%1, 1) = 'a', E.FoodTotal, IIF(Left(%1, 1) = 'b', E.BeverageTotal,"
                       " IIF(Left(%1, 1) = 'c', E.RentalTotal, IIF(Left(%1, 1) = 'd', E.LaborTotal,"
                       " IIF(Left(%1, 1) = 'e', E.MiscTotal, Null)))))");
    // Both arms of UNION ALL must keep the same 15 columns in the same order. The second arm adds
    // a line numbered 0 for each per-person event with a nonzero price, with the guest count as
    // Qty. Lines covered by that price show Null Price and Amount, so they are not counted twice.
    return QStringLiteral("SELECT I.EventItemNum, I.EventNum, I.LineNum, I.CategoryCode, C.Description AS Category,"
                          " I.Description, I.Qty, I.UOM, IIF(%1, Null, I.Price) AS Price, IIF(%1, Null, %2) AS Amount, "
                          "I.PrepNotes, I.Department,"
                          " I.Cost, %3 AS CostAmount, %4 AS CategoryTotal"
                          " FROM (EventItems AS I INNER JOIN Events AS E ON I.EventNum = E.EventNum)"
                          " LEFT JOIN ItemCategories AS C ON Left(I.CategoryCode, 1) = C.[Key]"
                          " UNION ALL SELECT 0, E.EventNum, 0, 'a', C.Description, 'Price per person', %5, 'Person',"
                          " E.PricePerPerson, %6, '', '', 0, 0, E.FoodTotal"
                          " FROM Events AS E LEFT JOIN ItemCategories AS C ON C.[Key] = 'a'"
                          " WHERE %7 AND E.PricePerPerson <> 0")
        .arg(covered, lineAmount(QStringLiteral("I")), lineAmount(QStringLiteral("I"), QStringLiteral("Cost")),
             categoryTotal.arg(QStringLiteral("I.CategoryCode")), guests(QStringLiteral("E")),
             perPersonAmount(QStringLiteral("E")), perPerson);
}

QString eventPaymentsSource()
{
    // Amount is signed, so credits read as negative.
    return QStringLiteral("SELECT P.PaymentNum, P.EventNum, P.Type, P.Date, P.Method, P.ReferenceNum,"
                          " CCur(%1) AS Amount FROM Payments AS P")
        .arg(signedAmount(QStringLiteral("P")));
}

}  // namespace dao::schema::money
