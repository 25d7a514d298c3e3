// The event's merge data for letters.
#include "ftora700/MergeData.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"

#include "platform/runtime/Format.h"

namespace {

// Status names indexed by the event's Status value, 0 to 4.
const char *const kStatus[] = {"Proposal", "Booked - No Contract", "Booked - With Contract", "Cancelled", "Executed"};

}  // namespace

// Writes one header line and one data row of the event's fields, as formatted text, to the merge
// data file.
void clsEvent::CreateMergeData(const QString &dataFile, int dataType, bool includeHeader, bool overwrite,
                               const QString &reserved, const QString &criterion) const
{
    // The arguments are checked before anything is loaded or written.
    ftora::checkMergeArguments(dataType, includeHeader, overwrite, reserved);
    // The criterion is read for an EventNum key, and this event's own number is passed along with
    // it.
    const qint64 eventNum = ftora::mergeCriterionKey(criterion, {QStringLiteral("EventNum")}, EventNum());
    // The stored event, with its totals as the library computes them.
    clsEvent e;
    // Loading into a separate object leaves this event's unsaved edits out of the data.
    e.Load(eventNum);
    const clsEventContact &c = e.Contact();
    // The account may be absent, in which case AccountName is empty.
    const auto account = e.Account();
    const int status = e.Status();
    // A list of pairs keeps the columns in this order; a status outside 0 to 4 and an invoice
    // number of 0 give empty cells, and money is formatted as currency text.
    QList<std::pair<const char *, QString>> cells = {
        {"EventNum", QString::number(e.EventNum())},
        {"EventName", e.EventName()},
        {"EventDate", e.EventDateText()},
        {"Time1", e.Time1()},
        {"Time2", e.Time2()},
        {"Time3", e.Time3()},
        {"Time4", e.Time4()},
        {"EstCount", QString::number(e.EstCount())},
        {"GtyCount", QString::number(e.GtyCount())},
        {"Status", status >= 0 && status < 5 ? QString::fromLatin1(kStatus[status]) : QString()},
        {"PONmbr", e.PONmbr()},
        {"InvoiceNum", e.InvoiceNum() ? QString::number(e.InvoiceNum()) : QString()},
        {"DueDate", e.DueDate()},
        {"DeliverToLocation", e.DeliverToLocation()},
        {"ContactPrefix", c.Name().Prefix()},
        {"ContactFirstName", c.Name().FirstName()},
        {"ContactMiddleName", c.Name().MiddleName()},
        {"ContactLastName", c.Name().LastName()},
        {"ContactSuffix", c.Name().Suffix()},
        {"ContactFullName", c.Name().FullName()},
        {"ContactPosition", e.ContactPosition()},
        {"ContactStreet", c.Address().Street()},
        {"ContactCity", c.Address().City()},
        {"ContactState", c.Address().State()},
        {"ContactZip", c.Address().Zip()},
        {"ContactPhone1", c.Phone1()},
        {"ContactEmail", c.EMail()},
        {"AccountID", e.AccountID()},
        {"AccountName", account ? account->AccountName() : QString()},
        {"FoodTotal", vb::formatCurrency(e.FoodTotal())},
        {"BeverageTotal", vb::formatCurrency(e.BeverageTotal())},
        {"RentalTotal", vb::formatCurrency(e.RentalTotal())},
        {"LaborTotal", vb::formatCurrency(e.LaborTotal())},
        {"MiscTotal", vb::formatCurrency(e.MiscTotal())},
        {"ServiceCharge", vb::formatCurrency(e.ServiceCharge())},
        {"Subtotal", vb::formatCurrency(e.Subtotal())},
        {"DiscountAmt", vb::formatCurrency(e.DiscountAmt())},
        {"SalesTax", vb::formatCurrency(e.SalesTax())},
        {"TotalCharges", vb::formatCurrency(e.TotalCharges())},
        {"TotalPayments", vb::formatCurrency(e.TotalPayments())},
        {"Balance", vb::formatCurrency(e.Balance())},
    };
    // Header and row are filled in the same pass, so each name sits above its value.
    QStringList header, row;
    for (const auto &[name, value] : cells) {
        header << QString::fromLatin1(name);
        row << value;
    }
    // The row list holds a single row, for the one event.
    ftora::writeMergeRows(dataFile, header, {row});
}
