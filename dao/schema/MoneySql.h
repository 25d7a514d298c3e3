#pragma once

#include <QString>
#include <QStringList>

// The money rule of an event as SQL text, for the saved queries and the report sources.
// It reaches, from the stored totals, the cents the event object computes: every amount is
// rounded to whole cents half away from zero from the exact product of cents and rate (never
// from a floating intermediate); the discount is taken from the subtotal; total due =
// subtotal - discount + sales tax; payments count with credits negative. Each function takes
// the name (or alias) of the table its fields are read from.
namespace dao::schema::money {

// An event's discount: DiscountRate % of SubTotal (0 without a rate).
QString discountAmt(const QString &e);
// An event's sales: SubTotal less the discount.
QString sales(const QString &e);
// An event's total due: SubTotal less the discount plus SalesTax.
QString totalDue(const QString &e);
// A payment's amount as it counts against the total: a "Credit" counts negative.
QString signedAmount(const QString &p);
// Qty x Price of an event line (quantity in hundredths, as the grids take it).
QString lineAmount(const QString &i, const QString &priceField = QStringLiteral("Price"));
// The guests per-person pricing counts: GtyCount when above 0, else EstCount.
QString guests(const QString &e);
// PricePerPerson x guests.
QString perPersonAmount(const QString &e);
// rate % of an amount of whole cents (two expressions), rounded to cents: the service charge
// and the sales tax.
QString percentOf(const QString &amount, const QString &rate);
// The condition that an event line `i` is of the category `letter`: its code begins with the
// letter in either case, as Left(i.CategoryCode, 1) = letter says, but as a range of codes,
// which needs no function call on every line.
QString ofCategory(const QString &i, char letter);

// The statements, in order, that store the totals of the events `where` picks (a condition on
// the table Events; empty: every event) as the event object's save works them out from the
// lines and payments stored: FoodTotal, BeverageTotal, RentalTotal, LaborTotal, MiscTotal,
// ServiceCharge, SubTotal, SalesTax and PaidInFull (-1 when the payments, less credits, cover
// the total due). Each statement takes the same parameters as `where`.
QStringList storeTotalsStatements(const QString &where = {});

// Whole statements used as tables, each with one row per event, line or payment:
// EventNum, SubTotal, DiscountRate, DiscountAmt, Sales, SalesTax, TotalDue, Payments
// (payments and deposits), Credits, PaidAmount (payments less credits), BalanceDue.
QString eventMoneySource();
// The lines of events as they are charged: EventItemNum, EventNum, LineNum, CategoryCode,
// Category, Description, Qty, UOM, Price, Amount (both null for menu lines that per-person
// pricing covers), PrepNotes, Department, Cost, CostAmount, CategoryTotal (the event's total
// of the line's category). With per-person pricing the food lines begin with one line
// "Price per person" (Qty the guests, Price the price per person).
QString eventLinesSource();
// The payments of events: PaymentNum, EventNum, Type, Date, Method, ReferenceNum, Amount
// (credits negative).
QString eventPaymentsSource();

}  // namespace dao::schema::money
