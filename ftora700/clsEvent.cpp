/*
 * Keeps one event row together with its five line lists (food, beverage, rental, labor and
 * miscellaneous, lettered a to e), reservations, payments, tasks and the contact and delivery
 * parts, which share its field store. Totals are worked out from the lines, rates and flags
 * through the money helpers. Each setter that can change an amount runs through
 * keepAmountsInRange, which undoes a change that would make Balance overflow. m_loading silences
 * SummaryChanged and the lines' own range check while loading or while several lines change at
 * once. A save stamps the times and keeps the invoice fields stored elsewhere, writes the
 * children, then rewrites the totals from the rows as stored. Invoice numbers come from the Master
 * counter in their own transaction.
 */
#include "ftora700/clsEvent.h"

#include "ftora700/EventMoney.h"
#include "ftora700/LibraryErrors.h"
#include "ftora700/RecordIO.h"
#include "ftora700/Session.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsBrokenRules.h"
#include "ftora700/clsOptions.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

#include <QPointer>
#include <QScopeGuard>

using ftora::FieldKind;
namespace money = ftora::money;

namespace {

// Lines whose unit of measure is this text, ignoring case and surrounding spaces, follow the guest
// count in setCount.
const QString kPerPerson = QStringLiteral("Per Person");

// Builds a Currency of whole units from the raw scaled value; widening to 64 bits first keeps
// units times kScale from overflowing int, so whole(10000) is exactly 10,000.00.
Currency whole(int units)
{
    return Currency::fromRaw(std::int64_t(units) * Currency::kScale);
}

}  // namespace

clsEvent::clsEvent()
    : clsRecord(QStringLiteral("Events"), QStringLiteral("EventNum"), QStringLiteral("event"),
                QStringLiteral("Events")),
      m_contact(sharedStore(), QStringLiteral("Contact"), true),
      m_deliverTo(sharedStore(), QStringLiteral("DeliverTo"), false)
{
    QList<ftora::FieldDef> defs = {
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event number")},
        // No account is no value: the account code refers to an account row.
        {QStringLiteral("AccountID"), FieldKind::Text, 10, QStringLiteral("account I.D."), true},
        {QStringLiteral("EventName"), FieldKind::Text, 50, QStringLiteral("event name")},
        {QStringLiteral("EventDate"), FieldKind::Date, 0, QStringLiteral("event date")},
        {QStringLiteral("WhenAdded"), FieldKind::Date, 0, QStringLiteral("date added")},
        {QStringLiteral("WhenUpdated"), FieldKind::Date, 0, QStringLiteral("date updated")},
        {QStringLiteral("Time1"), FieldKind::Date, 0, QStringLiteral("first time")},
        {QStringLiteral("Time2"), FieldKind::Date, 0, QStringLiteral("second time")},
        {QStringLiteral("Time3"), FieldKind::Date, 0, QStringLiteral("third time")},
        {QStringLiteral("Time4"), FieldKind::Date, 0, QStringLiteral("fourth time")},
        {QStringLiteral("EstCount"), FieldKind::Long, 0, QStringLiteral("estimated count")},
        {QStringLiteral("GtyCount"), FieldKind::Long, 0, QStringLiteral("guaranteed count")},
        {QStringLiteral("Status"), FieldKind::Long, 0, QStringLiteral("status")},
        {QStringLiteral("InvoiceNum"), FieldKind::Long, 0, QStringLiteral("invoice number"), true},
        {QStringLiteral("InvoiceDate"), FieldKind::Date, 0, QStringLiteral("invoice date")},
        {QStringLiteral("DueDate"), FieldKind::Date, 0, QStringLiteral("due date")},
        {QStringLiteral("PaidInFull"), FieldKind::Bool, 0, QStringLiteral("paid flag")},
        {QStringLiteral("InvoiceTerms"), FieldKind::Text, 50, QStringLiteral("invoice terms")},
        {QStringLiteral("InvoiceMsg"), FieldKind::Text, 255, QStringLiteral("invoice message")},
        {QStringLiteral("PONmbr"), FieldKind::Text, 20, QStringLiteral("P.O. number")},
        // No salesperson is no value: the code refers to an employee.
        {QStringLiteral("EmployeeID"), FieldKind::Text, 3, QStringLiteral("salesperson"), true},
        {QStringLiteral("ContactPosition"), FieldKind::Text, 40, QStringLiteral("contact's position")},
        {QStringLiteral("OnPremise"), FieldKind::Bool, 0, QStringLiteral("location")},
        {QStringLiteral("DeliverToLocation"), FieldKind::Text, 40, QStringLiteral("delivery location")},
        {QStringLiteral("PricePerPerson"), FieldKind::Currency, 0, QStringLiteral("price per person")},
        {QStringLiteral("UseDefaultPricing"), FieldKind::Long, 0, QStringLiteral("pricing")},
        {QStringLiteral("ServiceChgRate"), FieldKind::Currency, 0, QStringLiteral("service-charge rate")},
        {QStringLiteral("ServiceChgOnFood"), FieldKind::Long, 0, QStringLiteral("service charge on food")},
        {QStringLiteral("ServiceChgOnBeverages"), FieldKind::Long, 0, QStringLiteral("service charge on beverages")},
        {QStringLiteral("ServiceChgOnRental"), FieldKind::Long, 0, QStringLiteral("service charge on rental")},
        {QStringLiteral("ServiceChgOnMiscellaneous"), FieldKind::Long, 0,
         QStringLiteral("service charge on miscellaneous")},
        {QStringLiteral("ServiceChgOnLabor"), FieldKind::Long, 0, QStringLiteral("service charge on labor")},
        {QStringLiteral("SalesTaxRate"), FieldKind::Currency, 0, QStringLiteral("sales-tax rate")},
        {QStringLiteral("TaxOnFood"), FieldKind::Long, 0, QStringLiteral("tax on food")},
        {QStringLiteral("TaxOnServiceChg"), FieldKind::Long, 0, QStringLiteral("tax on service charge")},
        {QStringLiteral("TaxOnLabor"), FieldKind::Long, 0, QStringLiteral("tax on labor")},
        {QStringLiteral("TaxExempt"), FieldKind::Long, 0, QStringLiteral("tax exemption")},
        {QStringLiteral("DiscountRate"), FieldKind::Currency, 0, QStringLiteral("discount rate")},
        {QStringLiteral("FoodTotal"), FieldKind::Currency, 0, QStringLiteral("food total")},
        {QStringLiteral("BeverageTotal"), FieldKind::Currency, 0, QStringLiteral("beverage total")},
        {QStringLiteral("RentalTotal"), FieldKind::Currency, 0, QStringLiteral("rental total")},
        {QStringLiteral("MiscTotal"), FieldKind::Currency, 0, QStringLiteral("miscellaneous total")},
        {QStringLiteral("LaborTotal"), FieldKind::Currency, 0, QStringLiteral("labor total")},
        {QStringLiteral("ServiceCharge"), FieldKind::Currency, 0, QStringLiteral("service charge")},
        {QStringLiteral("SubTotal"), FieldKind::Currency, 0, QStringLiteral("subtotal")},
        {QStringLiteral("SalesTax"), FieldKind::Currency, 0, QStringLiteral("sales tax")},
        {QStringLiteral("RoomViewerFile"), FieldKind::Text, 0, QStringLiteral("diagram file")},
        {QStringLiteral("ClientNotes"), FieldKind::Text, 0, QStringLiteral("client notes")},
        {QStringLiteral("SalesNotes"), FieldKind::Text, 0, QStringLiteral("sales notes")},
        {QStringLiteral("ServiceNotes"), FieldKind::Text, 0, QStringLiteral("service notes")},
        {QStringLiteral("SetupNotes"), FieldKind::Text, 0, QStringLiteral("setup notes")},
        {QStringLiteral("KitchenNotes"), FieldKind::Text, 0, QStringLiteral("kitchen notes")},
    };
    // The contact and delivery fields are defined with the same prefixes the m_contact and
    // m_deliverTo members were built with, so both parts find their columns in this store.
    defs += clsEventContact::fieldDefs(QStringLiteral("Contact"), QStringLiteral("contact's"), true);
    defs += clsEventContact::fieldDefs(QStringLiteral("DeliverTo"), QStringLiteral("delivery"), false);
    defineFields(defs);

    // Any change a line list or the payments report reaches summaryChanged, which stays silent
    // while m_loading is set.
    auto onChange = [this] { summaryChanged(); };
    // A line refuses a change that carries the event's amounts past the range of money; while
    // the event changes several lines at once it checks them itself (setCount).
    const auto adopt = [event = QPointer<clsEvent>(this)](clsEventItem &line) {
        // The QPointer lets a line that outlives its event pass the check instead of touching a
        // destroyed object; while the event is loading, each line passes and the event judges the
        // whole change.
        line.m_amountsFit = [event] { return !event || event->m_loading || event->totalsFit(); };
    };
    forEachItems([&](clsEventItems &items) { items.setNotify(this, onChange, adopt); });
    m_payments.setNotify(this, onChange);
    // The stamp and the totals are written at every save: the totals are worked out again
    // from the rows stored then (storeTotals), so overwriting them loses nothing.
    QStringList unchecked = totalFields();
    unchecked << QStringLiteral("WhenUpdated") << QStringLiteral("InvoiceNum") << QStringLiteral("InvoiceDate");
    // The nine total fields plus the update stamp and the invoice fields are exempted through
    // setUncheckedFields.
    setUncheckedFields(unchecked);
    // Defaults are applied before markCreated, so a new event starts with the option values
    // already in its fields.
    applyDefaults();
    markCreated();
}

clsEvent::~clsEvent() = default;

// The nine stored fields derived from lines and payments; setStoredTotals fills them, storeTotals
// writes them to the row, and the constructor exempts them through setUncheckedFields.
QStringList clsEvent::totalFields()
{
    return {QStringLiteral("FoodTotal"),  QStringLiteral("BeverageTotal"), QStringLiteral("RentalTotal"),
            QStringLiteral("LaborTotal"), QStringLiteral("MiscTotal"),     QStringLiteral("ServiceCharge"),
            QStringLiteral("SubTotal"),   QStringLiteral("SalesTax"),      QStringLiteral("PaidInFull")};
}

// Each stored total takes the value its getter works out now; PaidInFull becomes true when the
// balance is zero or below, so an overpaid event counts as paid.
void clsEvent::setStoredTotals()
{
    setCurrency(QStringLiteral("FoodTotal"), FoodTotal());
    setCurrency(QStringLiteral("BeverageTotal"), BeverageTotal());
    setCurrency(QStringLiteral("RentalTotal"), RentalTotal());
    setCurrency(QStringLiteral("LaborTotal"), LaborTotal());
    setCurrency(QStringLiteral("MiscTotal"), MiscTotal());
    setCurrency(QStringLiteral("ServiceCharge"), ServiceCharge());
    setCurrency(QStringLiteral("SubTotal"), Subtotal());
    setCurrency(QStringLiteral("SalesTax"), SalesTax());
    setValue(QStringLiteral("PaidInFull"), Balance() <= Currency());
}

// Without an initialized application or options, a new event keeps its plain field defaults. Flags
// are reduced to 0 or 1, and the terms and message are cut to 50 and 255 characters to fit their
// fields.
void clsEvent::applyDefaults()
{
    // A new event starts with the program-wide defaults of the options.
    clsApplication *app = ftora::application();
    if (!app || !app->IsInitialized())
        return;
    const auto o = app->Options();
    if (!o)
        return;
    setValue(QStringLiteral("OnPremise"), o->DefaultOnPremise());
    setValue(QStringLiteral("UseDefaultPricing"), o->UseItemPricing() != 0 ? 1 : 0);
    setValue(QStringLiteral("ServiceChgRate"), QVariant::fromValue(o->ServiceChgRate()));
    setValue(QStringLiteral("ServiceChgOnFood"), o->ServiceChgOnFood() != 0 ? 1 : 0);
    setValue(QStringLiteral("ServiceChgOnBeverages"), o->ServiceChgOnBeverages() != 0 ? 1 : 0);
    setValue(QStringLiteral("ServiceChgOnRental"), o->ServiceChgOnRental() != 0 ? 1 : 0);
    setValue(QStringLiteral("ServiceChgOnMiscellaneous"), o->ServiceChgOnMiscellaneous() != 0 ? 1 : 0);
    setValue(QStringLiteral("ServiceChgOnLabor"), o->ServiceChgOnLabor() != 0 ? 1 : 0);
    setValue(QStringLiteral("SalesTaxRate"), QVariant::fromValue(o->SalesTaxRate()));
    setValue(QStringLiteral("TaxOnFood"), o->TaxOnFood() != 0 ? 1 : 0);
    setValue(QStringLiteral("TaxOnLabor"), o->TaxOnLabor() != 0 ? 1 : 0);
    setValue(QStringLiteral("TaxOnServiceChg"), o->TaxOnServiceChg() != 0 ? 1 : 0);
    setValue(QStringLiteral("InvoiceTerms"), o->Terms().left(50));
    setValue(QStringLiteral("InvoiceMsg"), o->InvoiceMessage().left(255));
}

// The lists are always visited in the order food, beverage, rental, labor, miscellaneous.
void clsEvent::forEachItems(const std::function<void(clsEventItems &)> &f)
{
    for (clsEventItems *items : {&m_food, &m_beverage, &m_rental, &m_labor, &m_misc})
        f(*items);
}

// The letter is lowered first, so "A" and "a" both give the food lines; any other letter gives
// null, which Copy uses to drop a line whose letter has no list.
clsEventItems *clsEvent::ItemsOf(QChar letter)
{
    switch (letter.toLower().unicode()) {
    case 'a':
        return &m_food;
    case 'b':
        return &m_beverage;
    case 'c':
        return &m_rental;
    case 'd':
        return &m_labor;
    case 'e':
        return &m_misc;
    default:
        return nullptr;
    }
}

// m_loading stays set throughout the load, so filling fields and lines emits no SummaryChanged and
// skips the lines' range check. A failed load clears the flag and rethrows. m_account is reset so
// that Account reads the account of the event just loaded.
void clsEvent::Load(qint64 eventNum)
{
    m_loading = true;
    m_badText.clear();
    try {
        loadRecord(eventNum);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_account.reset();
    m_loading = false;
}

// ---- writes ------------------------------------------------------------------------------

void clsEvent::summaryChanged()
{
    // Signals are held back while loading; callers that batch changes emit one SummaryChanged
    // themselves afterwards.
    if (!m_loading)
        emit SummaryChanged();
}

// The value is stored as 0 or 1. The undo puts back the exact stored value, null included.
// SummaryChanged is emitted only when the flag really changed; for example, setting 5 on a flag
// that holds 1 changes nothing.
void clsEvent::setFlag(const char *field, int v)
{
    const QString name = QLatin1String(field);
    const int before = flag(field);
    const QVariant stored = value(name);
    keepAmountsInRange([&] { setLongValue(name, v != 0 ? 1 : 0); }, [&] { setValue(name, stored); },
                       QStringLiteral("The %1 cannot be changed: the amounts of this event would be too large.")
                           .arg(store().def(name)->label));
    if (before != flag(field))
        summaryChanged();
}

// An equal value returns before the range check and emits no signal.
void clsEvent::setMoney(const QString &field, Currency v)
{
    const Currency before = currency(field);
    if (before == v)
        return;
    keepAmountsInRange([&] { setCurrency(field, v); }, [&] { setCurrency(field, before); }, tooLarge(field));
    summaryChanged();
}

// Builds the refusal sentence from the field's own label in the store, so one text serves every
// amount field.
QString clsEvent::tooLarge(const QString &field) const
{
    return QStringLiteral("The %1 is too large for the amounts of this event. Enter a smaller one.")
        .arg(store().def(field)->label);
}

// The change is made first and judged afterwards, and the undo runs before the raise, so a refused
// change leaves the event as it was. Only a move from fitting to not fitting is refused.
void clsEvent::keepAmountsInRange(const std::function<void()> &change, const std::function<void()> &undo,
                                  const QString &sentence)
{
    // An event already past the range (stored so elsewhere) may still be mended step by step.
    const bool fitted = totalsFit();
    change();
    if (fitted && !totalsFit()) {
        undo();
        ftora::raise(ftora::kErrInvalidArgument, sentence, QStringLiteral("clsEvent"));
    }
}

// Working out Balance runs every total; an overflow means the amounts do not fit, while any other
// error is passed on to the caller.
bool clsEvent::totalsFit() const
{
    try {
        (void)Balance();
        return true;
    } catch (const AppError &e) {
        if (e.number() == 6)  // the run time's overflow
            return false;
        throw;
    }
}

// The count is changed under the range check first. When the guest number is unchanged, or the
// event is loading, nothing else happens. Otherwise the per-person lines of all five lists are
// gathered. GuestCountChanged hands its receivers a flag by reference, and only when one of them
// sets it are those quantities set to the new guest number. For example, guests going from 50 to
// 80 turn a per-person quantity of 50 into 80.
void clsEvent::setCount(const QString &field, int v)
{
    const int before = Guests();
    const QVariant stored = value(field);
    keepAmountsInRange([&] { setLongValue(field, v); }, [&] { setValue(field, stored); }, tooLarge(field));
    const int guests = Guests();
    if (guests == before || m_loading)
        return;
    QList<std::shared_ptr<clsEventItem>> perPerson;
    forEachItems([&](clsEventItems &items) {
        for (const auto &line : items)
            if (line->UOM().trimmed().compare(kPerPerson, Qt::CaseInsensitive) == 0)
                perPerson << line;
    });
    if (!perPerson.isEmpty()) {
        bool update = false;
        emit GuestCountChanged(update);
        if (update) {
            QList<double> quantities;
            for (const auto &line : perPerson)
                quantities << line->Qty();
            // Setting m_loading makes each line pass its own range check, so the enclosing
            // keepAmountsInRange judges all the quantities together, and the scope guard clears
            // the flag even if a setter throws.
            const auto setQuantities = [&](const std::function<double(int)> &qty) {
                m_loading = true;  // one SummaryChanged for all the lines, below
                const auto done = qScopeGuard([this] { m_loading = false; });
                for (int i = 0; i < perPerson.size(); ++i)
                    perPerson.at(i)->setQty(qty(i));
            };
            // Count and quantities go together, or neither does.
            keepAmountsInRange([&] { setQuantities([guests](int) { return double(guests); }); },
                               [&] {
                                   // The undo puts back the old quantities first and then the old
                                   // count, leaving count and lines as they were before the call.
                                   setQuantities([&quantities](int i) { return quantities.at(i); });
                                   setValue(field, stored);
                               },
                               tooLarge(field));
            // QuantitiesChanged is emitted only after the quantities were actually replaced.
            emit QuantitiesChanged();
        }
    }
    summaryChanged();
}

// Any unreadable text kept for the event date is dropped. The time of day is discarded, and an
// invalid value stores null.
void clsEvent::setEventDate(const QDateTime &v)
{
    m_badText.remove(QStringLiteral("EventDate"));
    setValue(QStringLiteral("EventDate"), v.isValid() ? QDateTime(v.date(), QTime(0, 0)) : QVariant());
}

// Text that could not be read is shown back in place of the stored null until it is replaced or
// the edit is cancelled.
QString clsEvent::dateText(const QString &field) const
{
    if (m_badText.contains(field))
        return m_badText.value(field);
    const QDateTime d = value(field).toDateTime();
    return d.isValid() ? vb::formatShortDate(d.date()) : QString();
}

// Earlier bad text is dropped on every call, and a blank text clears the field.
void clsEvent::setDateText(const QString &field, const QString &v)
{
    m_badText.remove(field);
    if (v.trimmed().isEmpty()) {
        setValue(field, QVariant());
        return;
    }
    const auto d = vb::parseDate(v);
    if (d) {
        setValue(field, QDateTime(*d, QTime(0, 0)));
    } else {
        // Kept aside for the rules to name; nothing unreadable is stored.
        m_badText.insert(field, v.left(40));
        setValue(field, QVariant());
    }
}

// Counts the days from the invoice date to today, never below 0; for example, an invoice dated ten
// days ago gives 10, and an event without an invoice gives 0.
int clsEvent::Aged() const
{
    const QDateTime invoiced = InvoiceDate();
    if (!invoiced.isValid())
        return 0;
    return std::max<qint64>(0, invoiced.date().daysTo(Clock::today()));
}

// Setting the current value changes nothing. Going on-premise clears the delivery contact and
// location. Going off-premise removes every reservation, always taking the last position, so the
// positions of the others never shift.
void clsEvent::setOnPremise(bool v)
{
    if (v == OnPremise())
        return;
    setValue(QStringLiteral("OnPremise"), v);
    if (v) {
        m_deliverTo.Clear();
        setDeliverToLocation(QString());
    } else {
        while (m_reservations.Count() > 0)
            m_reservations.Remove(m_reservations.Count());
    }
}

// ---- account -----------------------------------------------------------------------------

std::shared_ptr<clsAccount> clsEvent::Account()
{
    // The cached account is reused when its ID matches the event's, ignoring case. It is not
    // reused when the event has no account but the cached one is a stored account, so clearing the
    // ID never keeps a real account.
    if (m_account && m_account->AccountID().compare(AccountID(), Qt::CaseInsensitive) == 0
        && !(AccountID().isEmpty() && !m_account->IsNew()))
        return m_account;
    // An unknown or empty ID leaves a new, empty account, so the result is never null.
    auto account = std::make_shared<clsAccount>();
    if (!AccountID().isEmpty()) {
        const qint64 num = ftora::guardEngine(QStringLiteral("Reading the event's account"), [&] {
            auto rs = ftora::database().openRecordset(
                QStringLiteral("SELECT [AccountNum] FROM [Accounts] WHERE [AccountID] = ?"), {AccountID()});
            return rs->eof() ? qint64(0) : rs->value(0).toLongLong();
        });
        if (num > 0)
            account->Load(num);
    }
    m_account = account;
    return m_account;
}

// An account number that does not exist returns false and changes nothing.
bool clsEvent::ChangeAccount(qint64 accountNum)
{
    if (!clsAccount::Exists(accountNum))
        return false;
    auto account = std::make_shared<clsAccount>();
    account->Load(accountNum);
    setValue(QStringLiteral("AccountID"), account->AccountID());

    // The contact is always replaced: cleared, then filled from the account's default contact when
    // there is one.
    m_contact.Clear();
    setContactPosition(QString());
    if (const auto c = account->DefaultContact()) {
        m_contact.Name().setPrefix(c->Name()->Prefix());
        m_contact.Name().setFirstName(c->Name()->FirstName());
        m_contact.Name().setMiddleName(c->Name()->MiddleName());
        m_contact.Name().setLastName(c->Name()->LastName());
        m_contact.Name().setSuffix(c->Name()->Suffix());
        m_contact.Address().copyParts(*c->Address());
        m_contact.setPhone1(c->Phone1());
        m_contact.setPhone2(c->Phone2());
        m_contact.setFax(c->Fax());
        m_contact.setEMail(c->EMail());
        m_contact.setWebsite(c->Website());
        setContactPosition(c->Position());
    }
    // An on-premise event keeps no delivery data (see setOnPremise).
    if (!OnPremise()) {
        m_deliverTo.Name().setPrefix(account->DeliverToName().Prefix());
        m_deliverTo.Name().setFirstName(account->DeliverToName().FirstName());
        m_deliverTo.Name().setMiddleName(account->DeliverToName().MiddleName());
        m_deliverTo.Name().setLastName(account->DeliverToName().LastName());
        m_deliverTo.Name().setSuffix(account->DeliverToName().Suffix());
        m_deliverTo.Address().copyParts(account->DeliverToAddress());
        m_deliverTo.setPhone1(account->DeliverToPhone1());
        m_deliverTo.setPhone2(account->DeliverToPhone2());
        m_deliverTo.setFax(account->DeliverToFax());
        setDeliverToLocation(account->DeliverToLocation());
    }
    // Blank terms on the account keep the event's terms. The tax exemption and the discount are
    // always taken. A tax rate is taken only when it is above zero, and a salesperson only when
    // the event has none yet.
    if (!account->Terms().trimmed().isEmpty())
        setInvoiceTerms(account->Terms());
    setLongValue(QStringLiteral("TaxExempt"), account->TaxExempt());
    if (account->TaxRate() > Currency())
        setCurrency(QStringLiteral("SalesTaxRate"), account->TaxRate());
    setCurrency(QStringLiteral("DiscountRate"), account->DiscountPercent());
    if (SalespersonID().isEmpty() && !account->SalespersonID().isEmpty())
        setSalespersonID(account->SalespersonID());
    m_account = account;
    summaryChanged();
    return true;
}

// ---- totals ------------------------------------------------------------------------------

Currency clsEvent::FoodTotal() const
{
    // With UseDefaultPricing 1 the food total is the sum of the food lines. Otherwise it is the
    // price per person times the guests, plus the lines whose code is "az". For example, 20.00 per
    // person for 50 guests plus 100.00 of typed lines gives 1,100.00. m_storedLines is set only on
    // the copy storeTotals builds, so in that copy the sums read from the database replace the
    // in-memory lines.
    if (UseDefaultPricing() == 1)
        return linesTotal(m_food);
    // Per-person pricing: the price covers the menu; lines typed in by hand come on top.
    Currency manual;
    if (m_storedLines) {
        manual = m_storedLines->typedFood;
    } else {
        for (const auto &line : m_food)
            if (line->CategoryCode().compare(QLatin1String("az"), Qt::CaseInsensitive) == 0)
                manual += line->Extended();
    }
    return money::times(PricePerPerson(), Guests()) + manual;
}

// The list's letter picks the slot, so a is 0 and e is 4.
Currency clsEvent::linesTotal(const clsEventItems &items) const
{
    return m_storedLines ? m_storedLines->total[items.Letter().unicode() - 'a'] : items.Total();
}

Currency clsEvent::taxableTotal(const clsEventItems &items) const
{
    return m_storedLines ? m_storedLines->taxable[items.Letter().unicode() - 'a'] : items.TaxableTotal();
}

// The base is the sum of the categories whose service-charge flag is set, and money::percentOf
// applies the rate to it.
Currency clsEvent::ServiceCharge() const
{
    Currency base;
    if (ServiceChgOnFood())
        base += FoodTotal();
    if (ServiceChgOnBeverages())
        base += BeverageTotal();
    if (ServiceChgOnRental())
        base += RentalTotal();
    if (ServiceChgOnMiscellaneous())
        base += MiscTotal();
    if (ServiceChgOnLabor())
        base += LaborTotal();
    return money::percentOf(base, ServiceChgRate());
}

// The service charge is part of the subtotal; the discount is applied later, in TotalCharges.
Currency clsEvent::Subtotal() const
{
    return FoodTotal() + BeverageTotal() + RentalTotal() + LaborTotal() + MiscTotal() + ServiceCharge();
}

// An exempt event has no taxable amount. Beverage, rental and miscellaneous count only their
// taxable lines, while food, labor and the service charge count whole when their flag is set, so a
// food line's own taxable flag plays no part.
Currency clsEvent::TaxableAmt() const
{
    if (TaxExempt())
        return {};
    Currency taxable = taxableTotal(m_beverage) + taxableTotal(m_rental) + taxableTotal(m_misc);
    if (TaxOnFood())
        taxable += FoodTotal();
    if (TaxOnLabor())
        taxable += LaborTotal();
    if (TaxOnServiceChg())
        taxable += ServiceCharge();
    return taxable;
}

Currency clsEvent::SalesTax() const
{
    return money::percentOf(TaxableAmt(), SalesTaxRate());
}

// The discount is worked out on the subtotal, service charge included.
Currency clsEvent::DiscountAmt() const
{
    return money::percentOf(Subtotal(), DiscountRate());
}

// The total is handed to money::totalDue with the subtotal, discount rate and sales tax.
Currency clsEvent::TotalCharges() const
{
    return money::totalDue(Subtotal(), DiscountRate(), SalesTax());
}

// ---- copy --------------------------------------------------------------------------------

void clsEvent::Copy(bool save)
{
    // Copying needs level 1 on Events even when the copy is not saved.
    ftora::requireLevel(QStringLiteral("Events"), 1, QStringLiteral("copy this event"));
    // The lines come along with new numbers; payments, tasks, reservations, the invoice and
    // the diagram stay with the original.
    QList<std::shared_ptr<clsEventItem>> lines;
    forEachItems([&](clsEventItems &items) {
        for (const auto &line : items) {
            auto copy = std::make_shared<clsEventItem>();
            // Every field of a line is copied except the line's own number and its event number,
            // so the copy is stored as a new line of the new event.
            for (const ftora::FieldDef &d : line->store().defs())
                if (d.name != QLatin1String("EventItemNum") && d.name != QLatin1String("EventNum"))
                    copy->store().set(d.name, line->store().get(d.name));
            copy->markCreated();
            lines << copy;
        }
    });
    dao::Database &db = ftora::database();
    m_loading = true;
    ftora::guardEngine(QStringLiteral("Copying the event"), [&] {
        // Reloading the child lists with key 0 drops the original's lines, reservations, payments
        // and tasks from this object, so only the collected copies come back.
        forEachItems([&](clsEventItems &items) { items.load(db, 0); });
        m_reservations.load(db, 0);
        m_payments.load(db, 0);
        m_tasks.load(db, 0);
    });
    // After becomeNew, the invoice fields, diagram file, status and time stamps are reset, so the
    // copy starts as a status-0 event with no invoice.
    becomeNew();
    m_tasks.setOwnerKey(0);
    setValue(QStringLiteral("InvoiceNum"), QVariant());
    setValue(QStringLiteral("InvoiceDate"), QVariant());
    setValue(QStringLiteral("RoomViewerFile"), QString());
    setValue(QStringLiteral("Status"), 0);
    setValue(QStringLiteral("WhenAdded"), QVariant());
    setValue(QStringLiteral("WhenUpdated"), QVariant());
    // Lines are added again while m_loading is still set, so the additions emit nothing; one
    // SummaryChanged follows at the end.
    for (const auto &line : lines)
        if (clsEventItems *items = ItemsOf(line->Letter()))
            items->Add(line);
    m_loading = false;
    markCreated();
    if (save)
        ApplyEdit();
    emit SummaryChanged();
}

// ---- rules and rights --------------------------------------------------------------------

void clsEvent::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    rules.Assert(EventName().trimmed().isEmpty(), QStringLiteral("EventName"),
                 QStringLiteral("The event needs a name."));
    // Each unreadable date or time text is reported in the words of this table.
    const QHash<QString, QString> words = {{QStringLiteral("EventDate"), QStringLiteral("event date")},
                                           {QStringLiteral("DueDate"), QStringLiteral("due date")},
                                           {QStringLiteral("Time1"), QStringLiteral("time")},
                                           {QStringLiteral("Time2"), QStringLiteral("time")},
                                           {QStringLiteral("Time3"), QStringLiteral("time")},
                                           {QStringLiteral("Time4"), QStringLiteral("time")}};
    for (auto it = m_badText.begin(); it != m_badText.end(); ++it)
        rules.Add(it.key(), QStringLiteral("\"%1\" is not a valid %2.").arg(it.value(), words.value(it.key())));
    // A missing event date is reported only when no unreadable text for it is already reported, so
    // a single problem gives one sentence.
    rules.Assert(!m_badText.contains(QStringLiteral("EventDate")) && EventDate().isNull(), QStringLiteral("EventDate"),
                 QStringLiteral("The event needs a date."));
    for (const char *count : {"EstCount", "GtyCount"}) {
        const int n = longValue(QLatin1String(count));
        rules.Assert(n < 0 || n > kMaxCount, QLatin1String(count),
                     QStringLiteral("A guest count must lie between 0 and 30,000."));
    }
    rules.Assert(Status() < 0 || Status() > 4, QStringLiteral("Status"),
                 QStringLiteral("The status must be one of Proposal, Booked - No Contract, Booked - With Contract, "
                                "Canceled and Executed."));
    // An empty account ID is refused outright. An ID of at most 10 characters is looked up in
    // Accounts, and a longer one is not looked up.
    if (AccountID().isEmpty()) {
        rules.Add(QStringLiteral("AccountID"), QStringLiteral("The event needs an account."));
    } else if (AccountID().size() <= 10) {
        const int n = ftora::guardEngine(QStringLiteral("Checking the event's account"), [&] {
            auto rs = ftora::database().openRecordset(
                QStringLiteral("SELECT Count(*) AS [N] FROM [Accounts] WHERE [AccountID] = ?"), {AccountID()});
            return rs->eof() ? 0 : rs->value(0).toInt();
        });
        rules.Assert(n == 0, QStringLiteral("AccountID"),
                     QStringLiteral("The account \"%1\" does not exist.").arg(AccountID()));
    }
    // Each range check is inclusive. For example, a sales-tax rate of exactly 100 passes, while
    // 100.01 breaks the rule.
    auto range = [&](const char *field, Currency low, Currency high, const QString &sentence) {
        const Currency v = currency(QLatin1String(field));
        rules.Assert(v < low || v > high, QLatin1String(field), sentence);
    };
    range("ServiceChgRate", Currency(), whole(10000),
          QStringLiteral("The service-charge rate must lie between 0 and 10,000."));
    range("SalesTaxRate", Currency(), whole(100), QStringLiteral("The sales-tax rate must lie between 0 and 100."));
    range("DiscountRate", Currency(), whole(100), QStringLiteral("The discount must lie between 0 and 100."));
    range("PricePerPerson", whole(-10000), whole(10000),
          QStringLiteral("The price per person must lie between -10,000 and 10,000."));
    m_food.addRules(rules, QStringLiteral("Food line"));
    m_beverage.addRules(rules, QStringLiteral("Beverage line"));
    m_rental.addRules(rules, QStringLiteral("Rental line"));
    m_labor.addRules(rules, QStringLiteral("Labor line"));
    m_misc.addRules(rules, QStringLiteral("Miscellaneous line"));
    m_reservations.addRules(rules, QStringLiteral("Reservation"));
    m_payments.addRules(rules);
    m_tasks.addRules(rules, QStringLiteral("Task"));
}

// True only for a stored event whose own fields, lines, reservations and tasks are clean while its
// payments have changed.
bool clsEvent::onlyPaymentsChanged() const
{
    if (IsNew() || fieldsDirty() || !m_payments.IsDirty() || m_reservations.IsDirty() || m_tasks.IsDirty())
        return false;
    for (const clsEventItems *items : {&m_food, &m_beverage, &m_rental, &m_labor, &m_misc})
        if (items->IsDirty())
            return false;
    return true;
}

void clsEvent::checkSaveRights() const
{
    // The office takes payments with the right to receivables alone; the right to events
    // does not reach the money.
    if (!onlyPaymentsChanged())
        ftora::requireLevel(QStringLiteral("Events"), 1, QStringLiteral("save this event"));
    // Both rights can be required in one save: Events for other changes and Receivables whenever
    // payments changed.
    if (m_payments.IsDirty())
        ftora::requireLevel(QStringLiteral("Receivables"), 1, QStringLiteral("change the payments of this event"));
}

// ---- storing -----------------------------------------------------------------------------

void clsEvent::storeRecord(dao::Database &db)
{
    // Only a stored event reads its row back; a new one has no invoice yet.
    if (!IsNew()) {
        // The invoice number and date are given elsewhere (printing); this object may hold
        // older ones.
        auto rs = db.openRecordset(
            QStringLiteral("SELECT [InvoiceNum], [InvoiceDate] FROM [Events] WHERE [EventNum] = ?"), {EventNum()});
        if (!rs->eof()) {
            setValue(QStringLiteral("InvoiceNum"), rs->value(0));
            setValue(QStringLiteral("InvoiceDate"), rs->value(1));
        }
    }
    // WhenAdded is set only for a new event, while WhenUpdated is set at every save.
    const QDateTime now = Clock::now();
    if (IsNew())
        setValue(QStringLiteral("WhenAdded"), now);
    setValue(QStringLiteral("WhenUpdated"), now);
    // A new event starts with its own totals; storeTotals puts right what other rows change.
    if (IsNew())
        setStoredTotals();
    clsRecord::storeRecord(db);
}

// A fresh event is loaded in loading mode, so it emits nothing. A vanished row raises through
// raiseDeleted. Its lines are summed from the EventItems rows and its payments read, then its
// totals are worked out. Each total is copied into this object and written to the row in a single
// UPDATE.
void clsEvent::storeTotals(dao::Database &db)
{
    // Another program may have stored lines, payments or header fields since this object
    // was read: the totals come from the rows as they stand inside this save, never from
    // this copy alone.
    clsEvent stored;
    stored.m_loading = true;
    if (!ftora::loadRow(db, table(), keyField(), EventNum(), stored.store()))
        raiseDeleted();
    stored.m_storedLines = storedLineSums(db, EventNum());
    stored.m_payments.load(db, EventNum());
    stored.setStoredTotals();
    QStringList sets;
    QVariantList params;
    for (const QString &f : totalFields()) {
        const QVariant v = stored.value(f);
        setValue(f, v);
        sets << ftora::bracket(f) + QStringLiteral(" = ?");
        params << ftora::toDb(*store().def(f), v);
    }
    params << EventNum();
    db.execute(QStringLiteral("UPDATE [Events] SET %1 WHERE [EventNum] = ?").arg(sets.join(QStringLiteral(", "))),
               params);
}

// A single clsEventItem is reused for every row, so each amount comes from the line's own Extended
// and Taxable. The code is read first, and rows outside a to e are skipped before the other fields
// are read. For example, "Bx" counts under b (slot 1), "9z" is skipped, and "AZ" counts as food
// and as typed food.
clsEvent::LineSums clsEvent::storedLineSums(dao::Database &db, qint64 eventNum)
{
    // One read of the four fields the totals need, each row through a line's own fields and
    // amount. A line counts in the category its code begins with, either case (as the lines
    // are read by category), and nowhere when that is no letter from a to e.
    LineSums sums;
    clsEventItem line;
    ftora::FieldStore &fields = line.store();
    const int code = clsEventItem::kCategoryCode, qty = clsEventItem::kQty, price = clsEventItem::kPrice,
              taxable = clsEventItem::kTaxable;
    auto rs = db.openRecordset(
        QStringLiteral("SELECT [CategoryCode], [Qty], [Price], [Taxable] FROM [EventItems] WHERE [EventNum] = ?"),
        {eventNum});
    for (; !rs->eof(); rs->moveNext()) {
        fields.setAt(code, rs->value(0));
        const QString category = line.CategoryCode();
        char16_t letter = category.isEmpty() ? u'\0' : category.at(0).unicode();
        if (letter >= u'A' && letter <= u'E')
            letter += u'a' - u'A';
        if (letter < u'a' || letter > u'e')
            continue;
        fields.setAt(qty, rs->value(1));
        fields.setAt(price, rs->value(2));
        fields.setAt(taxable, rs->value(3));
        const int i = letter - u'a';
        const Currency amount = line.Extended();
        sums.total[i] += amount;
        if (line.Taxable())
            sums.taxable[i] += amount;
        if (i == 0 && category.compare(QLatin1String("az"), Qt::CaseInsensitive) == 0)
            sums.typedFood += amount;
    }
    return sums;
}

// A new event returns an empty list. Otherwise one noun is added for each line, reservation or
// payment dropped because its row is gone from the database; tasks are not checked.
QStringList clsEvent::DropDeletedParts()
{
    QStringList nouns;
    if (IsNew())
        return nouns;
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the event"), [&] {
        const auto drop = [&](auto &parts, const QString &noun) {
            for (int n = parts.dropGone(db, EventNum()); n > 0; --n)
                nouns << noun;
        };
        forEachItems([&](clsEventItems &items) { drop(items, QStringLiteral("line")); });
        drop(m_reservations, QStringLiteral("reservation"));
        drop(m_payments, QStringLiteral("payment"));
    });
    if (!nouns.isEmpty())
        summaryChanged();
    return nouns;
}

void clsEvent::loadChildren(dao::Database &db)
{
    const QString order = QStringLiteral("[LineNum], [EventItemNum]");
    forEachItems([&](clsEventItems &items) {
        // Each list gets the rows whose code begins with its letter, ordered by line number and
        // then by item number.
        items.load(db, RecordKey(), order, QStringLiteral("Left([CategoryCode], 1) = ?"), {QString(items.Letter())});
        items.hookAll();
    });
    m_reservations.load(db, RecordKey());
    m_reservations.readVenueNames();
    m_payments.load(db, RecordKey());
    m_payments.hookAll();
    m_tasks.load(db, RecordKey());
    m_tasks.adopt();
}

// Lines are renumbered before they are written. The totals come last, after every child is
// written, so the sums include the rows of this save.
void clsEvent::storeChildren(dao::Database &db)
{
    const qint64 key = RecordKey();
    forEachItems([&](clsEventItems &items) {
        items.numberLines();
        items.store(db, key);
    });
    m_reservations.store(db, key);
    m_payments.store(db, key);
    m_tasks.store(db, key);
    storeTotals(db);
}

bool clsEvent::childrenDirty() const
{
    for (const clsEventItems *items : {&m_food, &m_beverage, &m_rental, &m_labor, &m_misc})
        if (items->IsDirty())
            return true;
    return m_reservations.IsDirty() || m_payments.IsDirty() || m_tasks.IsDirty();
}

void clsEvent::beginEditChildren()
{
    forEachItems([](clsEventItems &items) { items.beginEdit(); });
    m_reservations.beginEdit();
    m_payments.beginEdit();
    m_tasks.beginEdit();
}

void clsEvent::editReopened()
{
    // The payments dialog opens its own level even inside an open edit of the event, so
    // that cancelling it drops only what was done in the dialog.
    m_payments.beginEdit();
}

// Cancelling also drops any unreadable date texts, and the summary is signalled again.
void clsEvent::cancelEditChildren(bool toStored)
{
    forEachItems([&](clsEventItems &items) { items.cancelEdit(toStored); });
    m_reservations.cancelEdit(toStored);
    m_payments.cancelEdit(toStored);
    m_tasks.cancelEdit(toStored);
    m_badText.clear();
    summaryChanged();
}

// The tasks take the event's key after the write, so a new event's tasks get the number it was
// just given.
void clsEvent::childrenStored()
{
    forEachItems([](clsEventItems &items) { items.committed(); });
    m_reservations.committed();
    m_payments.committed();
    m_tasks.committed();
    m_tasks.setOwnerKey(RecordKey());
}

void clsEvent::childrenWriteFailed()
{
    forEachItems([](clsEventItems &items) { items.writeFailed(); });
    m_reservations.writeFailed();
    m_payments.writeFailed();
    m_tasks.writeFailed();
    // The tasks are given the event's key again even after a failed write.
    m_tasks.setOwnerKey(RecordKey());
}
bool clsEvent::AssignInvoiceNumber(qint64 eventNum)
{
    // Printing an invoice is reading the event; a user who may not see events may not.
    if (ftora::userLevel(QStringLiteral("Events")) > 2)
        ftora::raise(ftora::kErrNoPermission,
                     QStringLiteral("You do not have permission to print invoices of events (Events)."),
                     QStringLiteral("clsEvent"));
    dao::Database &db = ftora::database();
    int number = 0;
    QDateTime date;
    ftora::guardEngine(QStringLiteral("Assigning the invoice number"), [&] {
        dao::Transaction t(db);
        // Taking the counter first makes this connection the writer, so two programs
        // printing at the same moment cannot read the same number.
        db.execute(QStringLiteral("UPDATE [Master] SET [NextInvoice] = [NextInvoice] + 1"));
        auto ev = db.openRecordset(
            QStringLiteral("SELECT [InvoiceNum], [InvoiceDate] FROM [Events] WHERE [EventNum] = ?"), {eventNum});
        if (ev->eof())
            ftora::raise(ftora::kErrNotFound,
                         QStringLiteral("The event %1 does not exist; it may have been deleted.").arg(eventNum),
                         QStringLiteral("clsEvent"));
        // An event that already has a nonzero invoice number keeps it and its date, and the
        // uncommitted transaction rolls back the counter increment.
        const QVariant have = ev->value(0);
        if (have.isValid() && !have.isNull() && have.toInt() != 0) {
            number = have.toInt();
            date = ev->value(1).toDateTime();
            return;  // the transaction rolls the counter back
        }
        auto master = db.openRecordset(QStringLiteral("SELECT [NextInvoice] FROM [Master]"));
        if (master->eof())
            ftora::raise(ftora::kErrDatabase, QStringLiteral("The company information is missing from the database."),
                         QStringLiteral("clsEvent"));
        const QVariant next = master->value(0);
        // The number is the counter's value before the increment. For example, a NextInvoice of
        // 100 becomes 101 and the invoice gets 100.
        if (!next.isValid() || next.isNull() || next.toLongLong() - 1 < 1) {
            // A counter without a usable value (none, zero or below) starts at 1.
            number = 1;
            db.execute(QStringLiteral("UPDATE [Master] SET [NextInvoice] = ?"), {2});
        } else {
            number = next.toInt() - 1;
        }
        // The invoice date is today at midnight.
        date = QDateTime(Clock::today(), QTime(0, 0));
        db.execute(QStringLiteral("UPDATE [Events] SET [InvoiceNum] = ?, [InvoiceDate] = ? WHERE [EventNum] = ?"),
                   {number, date, eventNum});
        t.commit();
    });
    // Only when this object is the stored event that was numbered does it take the number and date
    // into its stored state.
    if (!IsNew() && EventNum() == eventNum)
        takeInvoiceNumber(number, date);
    // True whenever a number was found or assigned; the number is never 0 here, because a failure
    // raises instead.
    return number != 0;
}

bool clsEvent::Exists(qint64 eventNum)
{
    // A number of 0 or below gives false without a query.
    if (eventNum <= 0)
        return false;
    return ftora::guardEngine(QStringLiteral("Looking up the event"), [&] {
        auto rs = ftora::database().openRecordset(
            QStringLiteral("SELECT Count(*) AS [N] FROM [Events] WHERE [EventNum] = ?"), {eventNum});
        return !rs->eof() && rs->value(0).toInt() > 0;
    });
}

void clsEvent::ReadInvoiceNumber()
{
    // A new event has no row to read, so nothing changes.
    if (IsNew())
        return;
    dao::Database &db = ftora::database();
    ftora::guardEngine(QStringLiteral("Reading the invoice number"), [&] {
        auto rs = db.openRecordset(
            QStringLiteral("SELECT [InvoiceNum], [InvoiceDate] FROM [Events] WHERE [EventNum] = ?"), {EventNum()});
        if (!rs->eof())
            takeInvoiceNumber(rs->value(0), rs->value(1));
    });
}

void clsEvent::takeInvoiceNumber(const QVariant &number, const QVariant &date)
{
    // What was stored is this object's stored state too: other changes stay unsaved ones.
    const QStringList fields{QStringLiteral("InvoiceNum"), QStringLiteral("InvoiceDate")};
    setValue(fields[0], number);
    setValue(fields[1], date);
    // markFieldsStored keeps the two fields from counting as unsaved changes, so only the user's
    // own edits remain pending.
    markFieldsStored(fields);
}
