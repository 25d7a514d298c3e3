#include "ftora700/clsEvent.h"

#include "ftora700/LibraryErrors.h"
#include "ftora700/Session.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "platform/runtime/Clock.h"

using ftora::FieldKind;

clsEvent::clsEvent() : clsRecord(QStringLiteral("Events"), QStringLiteral("EventNum"), QStringLiteral("event"),
                                 QStringLiteral("Events"))
{
    defineFields({
        {QStringLiteral("EventNum"), FieldKind::Long, 0, QStringLiteral("event number")},
        // Optional: an event without an account stores no account code (null), not "".
        {QStringLiteral("AccountID"), FieldKind::Text, 10, QStringLiteral("account I.D."), true},
        {QStringLiteral("EventName"), FieldKind::Text, 50, QStringLiteral("event name")},
        {QStringLiteral("EventDate"), FieldKind::Date, 0, QStringLiteral("event date")},
        {QStringLiteral("Status"), FieldKind::Long, 0, QStringLiteral("status")},
        {QStringLiteral("InvoiceNum"), FieldKind::Long, 0, QStringLiteral("invoice number"), true},
        {QStringLiteral("InvoiceDate"), FieldKind::Date, 0, QStringLiteral("invoice date")},
    });
    markCreated();
}

void clsEvent::Load(qint64 eventNum)
{
    loadRecord(eventNum);
}

void clsEvent::addRules(clsBrokenRules &rules) const
{
    clsRecord::addRules(rules);
    rules.Assert(Status() < kStatusProposal || Status() > kStatusExecuted, QStringLiteral("Status"),
                 QStringLiteral("The status must be one of Proposal, Booked - No Contract, Booked - With Contract, "
                                "Cancelled and Executed."));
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
        if (!next.isValid() || next.isNull() || next.toLongLong() - 1 < 1) {
            // A counter without a usable value (none, zero or below) starts at 1.
            number = 1;
            db.execute(QStringLiteral("UPDATE [Master] SET [NextInvoice] = ?"), {2});
        } else {
            number = next.toInt() - 1;
        }
        date = QDateTime(Clock::today(), QTime(0, 0));
        db.execute(QStringLiteral("UPDATE [Events] SET [InvoiceNum] = ?, [InvoiceDate] = ? WHERE [EventNum] = ?"),
                   {number, date, eventNum});
        t.commit();
    });
    if (!IsNew() && EventNum() == eventNum) {
        // Keep this object in step with what was stored without making it dirty.
        const bool wasDirty = IsDirty();
        setValue(QStringLiteral("InvoiceNum"), number);
        setValue(QStringLiteral("InvoiceDate"), date);
        if (!wasDirty)
            markStored();
    }
    return number != 0;
}
