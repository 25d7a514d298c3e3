/*
 * Holds one event line as a numbered record over a fixed field layout, and the lines of one
 * category in a list that sums them and keeps their order. The category, unit, quantity, price and
 * taxable setters go through write, which refuses a change that carries the event's amounts out of
 * range and emits Changed; the other setters write the store directly. The list numbers lines as
 * they are added, writes their positions into LineNum and swaps lines to move them.
 */
#include "ftora700/clsEventItem.h"

#include "ftora700/EventMoney.h"
#include "ftora700/LibraryErrors.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsEventItems.h"

#include <cmath>

using ftora::FieldKind;

clsEventItem::clsEventItem()
    : clsNumberedRecord(QStringLiteral("EventItems"), QStringLiteral("EventItemNum"), QStringLiteral("line"),
                        QStringLiteral("Events"))
{
    // The layout is built once and shared by every line; its order must match the Field enum,
    // which indexes it.
    static const auto layout = ftora::FieldLayout::make({
        {QStringLiteral("EventItemNum"), FieldKind::Long, 0, QStringLiteral("line number")},
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event"), true},
        {QStringLiteral("CategoryCode"), FieldKind::Text, 50, QStringLiteral("category")},
        {QStringLiteral("Description"), FieldKind::Text, 80, QStringLiteral("description")},
        {QStringLiteral("DetailDescription"), FieldKind::Text, 0, QStringLiteral("detail")},
        {QStringLiteral("PrepNotes"), FieldKind::Text, 0, QStringLiteral("preparation notes")},
        {QStringLiteral("ItemCode"), FieldKind::Text, 20, QStringLiteral("item code")},
        {QStringLiteral("Department"), FieldKind::Text, 25, QStringLiteral("department")},
        {QStringLiteral("Qty"), FieldKind::Double, 0, QStringLiteral("quantity")},
        {QStringLiteral("UOM"), FieldKind::Text, 25, QStringLiteral("unit")},
        {QStringLiteral("Cost"), FieldKind::Currency, 0, QStringLiteral("cost")},
        {QStringLiteral("Price"), FieldKind::Currency, 0, QStringLiteral("price")},
        {QStringLiteral("Taxable"), FieldKind::Long, 0, QStringLiteral("taxable flag")},
        {QStringLiteral("LineNum"), FieldKind::Long, 0, QStringLiteral("line position")},
    });
    defineFields(layout);
    markCreated();
}

Currency clsEventItem::Extended() const
{
    return ftora::money::extended(Qty(), Price());
}

QChar clsEventItem::Letter() const
{
    const QString code = CategoryCode();
    // An empty code gives a null character, which addRules then reports as a missing category;
    // "Bz" gives 'b'.
    return code.isEmpty() ? QChar() : code.at(0).toLower();
}

void clsEventItem::write(Field field, const QVariant &v)
{
    const QVariant before = store().at(field);
    // The fit is read before the change, so a line that is already out of range can still be
    // edited; only a change that turns a fitting event into a non-fitting one is refused.
    const bool fitted = !m_amountsFit || m_amountsFit();
    store().setAt(field, v);
    const ftora::FieldDef &d = store().defs().at(field);
    // An equal value ends here, so no signal is sent and the range is not checked again.
    if (ftora::FieldStore::same(d, before, store().at(field)))
        return;
    if (fitted && m_amountsFit && !m_amountsFit()) {
        // The old value is put back before raising, so the store does not keep a refused value.
        store().setAt(field, before);
        ftora::raise(
            ftora::kErrInvalidArgument,
            QStringLiteral("The %1 is too large for the amounts of this event. Enter a smaller one.").arg(d.label),
            QStringLiteral("clsEventItem"));
    }
    emit Changed();
}

void clsEventItem::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    // The sentences are made only for a broken rule: a save checks every line of an event.
    const auto what = [this] {
        return Description().trimmed().isEmpty() ? QStringLiteral("A line")
                                                 : QStringLiteral("The line \"%1\"").arg(Description());
    };
    const QChar letter = Letter();
    if (letter < QLatin1Char('a') || letter > QLatin1Char('e'))
        rules.Add(QStringLiteral("CategoryCode"),
                  QStringLiteral("%1 needs a category beginning with a letter from a to e.").arg(what()));
    const double q = Qty();
    // NaN and infinities fail isfinite, so they are reported as out of range too.
    if (!std::isfinite(q) || q < 0 || q > kMaxQty)
        rules.Add(QStringLiteral("Qty"), QStringLiteral("%1 has a quantity outside 0 to 99,999,999.99.").arg(what()));
    // The limit is 100,000 in Currency's scaled units; lines accept negative prices and costs,
    // unlike catalogue items.
    const Currency limit = Currency::fromRaw(std::int64_t(kMaxPrice) * Currency::kScale);
    const Currency price = Price();
    if (price < -limit || price > limit)
        rules.Add(QStringLiteral("Price"), QStringLiteral("%1 has a price outside -100,000 to 100,000.").arg(what()));
    const Currency cost = Cost();
    if (cost < -limit || cost > limit)
        rules.Add(QStringLiteral("Cost"), QStringLiteral("%1 has a cost outside -100,000 to 100,000.").arg(what()));
}

// ---------------------------------------------------------------------------------------

clsEventItems::clsEventItems(QChar letter)
    : ftora::NotifyingChildRecords<clsEventItem>(QStringLiteral("EventNum")), m_letter(letter)
{
}

clsEventItems::Ptr clsEventItems::Add(const QString &description, const QString &categoryCode,
                                      const QString &detailDescription, const QString &uom, Currency cost,
                                      Currency price, double qty, int taxable)
{
    auto line = std::make_shared<clsEventItem>();
    line->number();
    // A new line has no m_amountsFit, so write refuses nothing while these values are set.
    line->setDescription(description);
    line->setCategoryCode(categoryCode);
    line->setDetailDescription(detailDescription);
    line->setUOM(uom);
    line->setCost(cost);
    line->setPrice(price);
    line->setQty(qty);
    line->setTaxable(taxable);
    return Add(line);
}

const clsEventItems::Ptr &clsEventItems::Add(Ptr line)
{
    // A line that already has a positive key keeps it; one without is numbered before it enters
    // the list.
    if (line && line->RecordKey() <= 0)
        line->number();
    return NotifyingChildRecords::Add(std::move(line));
}

Currency clsEventItems::Total() const
{
    // With no lines the sum is the default-constructed Currency.
    Currency sum;
    for (const Ptr &line : *this)
        sum += line->Extended();
    return sum;
}

Currency clsEventItems::TaxableTotal() const
{
    Currency sum;
    for (const Ptr &line : *this)
        if (line->Taxable())
            sum += line->Extended();
    return sum;
}

void clsEventItems::numberLines()
{
    // Positions start at 1 and follow the list's stored order.
    int n = 0;
    for (const Ptr &line : *this)
        line->setLineNum(++n);
}

void clsEventItems::swap(const Ptr &a, const Ptr &b)
{
    const int pa = PositionOf(a.get());
    const int pb = PositionOf(b.get());
    // PositionOf gives 1-based positions and 0 for a line not in the list.
    if (pa == 0 || pb == 0)
        ftora::raise(ftora::kErrItemNotFound, QStringLiteral("The line to move is not in the list."),
                     QStringLiteral("clsEventItems"));
    // The entries are copied, swapped and set back as a whole.
    auto entries = this->entries();
    std::swap(entries[size_t(pa - 1)], entries[size_t(pb - 1)]);
    setEntries(std::move(entries));
}
