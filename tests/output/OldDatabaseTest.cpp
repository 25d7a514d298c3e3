// An older database brought to "7.00" by the update program is one the main program starts on:
// it reads the options, loads an event, saves a change and prints the event's invoice with
// the right money. Both kinds of old file are tried: those made of the update chain's tables
// alone and those that already carry the main program's own tables and fields.
#include "OutputFixture.h"

#include "tests/support/OldVersions.h"

#include "common/clsIObjectDialog.h"
#include "common/modForms.h"
#include "dao/schema/MoneySql.h"
#include "events/frmEvent.h"
#include "events/modEvents.h"
#include "ftora700/clsEvent.h"
#include "output/modPrint.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/Format.h"
#include "tests/support/UserActions.h"
#include "views/RegisterViews.h"
#include "views/frmReceivables.h"
#include "views/frmTasks.h"

#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QRegularExpression>

using namespace testkit::oldversions;

namespace {

struct OldFile {
    Version version;
    bool chainOnly;
};

class OldDatabaseTest : public OutputTest, public ::testing::WithParamInterface<OldFile> {
protected:
    // The program folder's database becomes the old file, updated by the program itself.
    void SetUp() override
    {
        OutputTest::SetUp();
        modCommon::g_objApp.reset();
        ASSERT_TRUE(QFile::remove(live()));
        Options options;
        options.chainOnly = GetParam().chainOnly;
        options.oldRecords = withOldRecords;
        build(live(), GetParam().version, options);
    }

    QString live() const { return folders.programFile(QStringLiteral("ftora700.mdb")); }

    bool withOldRecords = false;

    // The event's invoice as a PDF read back, each line with its spaces simplified.
    QString invoiceText(qint64 eventNum)
    {
        QString path;
        EXPECT_TRUE(modPrint::ExportReportPDF(QStringLiteral("invoice.fad"), modPrint::EventSelectionFormula(eventNum),
                                              QStringLiteral("invoice.pdf"), &path));
        QStringList lines;
        for (const QString &line : pdfText(path).split(QLatin1Char('\n')))
            lines << line.simplified();
        return lines.join(QLatin1Char('\n'));
    }

    // The event in the event editor; `user` looks at it and leaves it unchanged.
    void openEditor(qint64 eventNum, const std::function<void(QWidget *)> &user)
    {
        modEvents::RegisterForms();
        auto event = std::make_shared<clsEvent>();
        event->Load(eventNum);
        std::unique_ptr<QWidget> editor(modForms::CreateForm(QStringLiteral("frmEvent")));
        modals.expect(QStringLiteral("frmEvent"), user);
        auto *dialog = modForms::As<clsIObjectDialog<clsEvent>>(editor.get());
        dialog->SetObject(event);
        dialog->DoModal();
    }

    int runSchemora()
    {
        return testkit::oldversions::runSchemora({QStringLiteral("/S"), live()}, folders.programFolder(),
                                                 {{QStringLiteral("FEASTORA_UI_AUTOANSWER"), QStringLiteral("1")}});
    }
};

// A figure on the same line as its caption.
bool onLine(const QString &text, const QString &caption, const QString &figure)
{
    return QRegularExpression(QStringLiteral("(^|\\n)[^\\n]*%1[^\\n]* %2 *($|\\n)")
                                  .arg(QRegularExpression::escape(caption), QRegularExpression::escape(figure)))
        .match(text)
        .hasMatch();
}

}  // namespace

TEST_P(OldDatabaseTest, TheUpdatedFileServesTheMainProgram)
{
    ASSERT_TRUE(testkit::exitedWith(runSchemora(), 0));
    // A file without options gets those of a new database: sign-in off (no sign-in is
    // asked), tips on.
    modCommon::g_objApp = std::make_shared<clsApplication>();
    ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
    EXPECT_EQ(modCommon::g_objApp->Options()->ShowTips(), 1);
    modCommon::g_objApp->Options()->setShowTips(0);
    loadMainWindow();

    // "Itemised food": food 2 x 30 + 1 x 15, miscellaneous 20, labour 2.5 hours at 30.
    clsEvent ev;
    ev.Load(7);
    EXPECT_EQ(ev.EventName(), QStringLiteral("Itemised food"));
    ev.setEventName(QStringLiteral("Itemised food, taxed"));
    ev.setDiscountRate(Currency::fromDouble(10));
    ev.setTaxOnFood(1);
    ev.setSalesTaxRate(Currency::fromDouble(5));
    ev.ApplyEdit();

    clsEvent saved;
    saved.Load(7);
    EXPECT_EQ(saved.EventName(), QStringLiteral("Itemised food, taxed"));
    // 170.00 less 10% is 153.00, plus 5% tax on the food's 75.00.
    EXPECT_EQ(saved.TotalCharges(), Currency::fromDouble(156.75));

    const QString text = invoiceText(7);
    EXPECT_TRUE(onLine(text, QStringLiteral("Subtotal"), QStringLiteral("$170.00"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Less discount"), QStringLiteral("$17.00"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Sales tax"), QStringLiteral("$3.75"))) << text.toStdString();
    EXPECT_TRUE(onLine(text, QStringLiteral("Balance due:"), QStringLiteral("$156.75"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, OldDatabaseTest,
                         ::testing::Values(OldFile{Version::V300, true}, OldFile{Version::V330, true},
                                           OldFile{Version::V500, true}, OldFile{Version::V300, false},
                                           OldFile{Version::V330, false}, OldFile{Version::V500, false}),
                         [](const ::testing::TestParamInfo<OldFile> &info) {
                             return versionText(info.param.version).remove(QLatin1Char('.')).toStdString()
                                 + (info.param.chainOnly ? "_chain_only" : "_with_main_program_parts");
                         });

namespace {

class OldMoneyTest : public OldDatabaseTest {
protected:
    OldMoneyTest() { withOldRecords = true; }

    // The update program brings the old file forward, and the program starts on it.
    void updateAndStart()
    {
        clock.set(2026, 12, 15, 10, 30);
        ASSERT_TRUE(testkit::exitedWith(runSchemora(), 0));
        modCommon::g_objApp = std::make_shared<clsApplication>();
        ASSERT_TRUE(modCommon::g_objApp->Initialize(QString()));
        modCommon::g_objApp->Options()->setShowTips(0);
    }
};

// An old event's money as the old file records it: its stored figures, or where it stored
// none, those its charges give by the old rules (food taxed).
struct OldMoney {
    const char *name;
    double food, beverages, rentals, labour, misc, service, subTotal, discount, taxable, tax, total, paid, balance;
};

const OldMoney kOldMoney[] = {
    {"Stored category totals", 1800, 100, 50, 0, 25, 285, 2260, 0, 2085, 145.95, 2405.95, 2000, 405.95},
    {"Itemised category totals", 0, 240, 0, 0, 35.5, 3.55, 279.05, 0, 3.55, 0.18, 279.23, 0, 279.23},
    {"Invoiced with tax", 1110, 0, 0, 0, 0, 199.8, 1309.8, 0, 1309.8, 111.33, 1421.13, 400, 1021.13},
    {"Food not taxed", 500, 0, 0, 0, 0, 50, 550, 0, 50, 2.5, 552.5, 552.5, 0},
    {"Tax without taxable amount", 200, 0, 0, 100, 0, 0, 300, 0, 200, 20, 320, 0, 320},
    {"Never stored, per person", 502.5, 0, 0, 0, 0, 50.25, 552.75, 0, 502.5, 31.41, 584.16, 0, 584.16},
    {"Never stored, itemised", 38.25, 132, 45, 90, 60, 52.05, 417.3, 20.87, 128.25, 10.26, 406.69, 300, 106.69},
    {"Never stored, paid", 300, 0, 0, 0, 0, 0, 300, 0, 300, 15, 315, 315, 0},
    {"Food lines, stored totals", 165, 99, 10, 0, 5, 39.6, 318.6, 0, 204.6, 14.32, 332.92, 0, 332.92},
};

Currency cents(double v)
{
    return Currency::fromDouble(v);
}

QString dollars(double v)
{
    return vb::Format(QVariant::fromValue(cents(v)), QStringLiteral("$#,##0.00"));
}

// A stored amount; a missing one reads as an amount no event has.
Currency storedMoney(const QVariant &v)
{
    if (v.isNull())
        return Currency::fromDouble(-999999.99);
    return v.typeId() == qMetaTypeId<Currency>() ? v.value<Currency>() : Currency::fromString(v.toString());
}

}  // namespace

// After the update and before any edit, every old event shows the money its old file records:
// in the event object (editor, payments dialog), in the totals it stores (lists, documents)
// and in Receivables.
TEST_P(OldMoneyTest, EveryOldEventShowsTheMoneyItsOldFileRecords)
{
    ASSERT_NO_FATAL_FAILURE(updateAndStart());

    auto number = [this](const char *name) {
        auto rs = db().openRecordset(QStringLiteral("SELECT EventNum FROM Events WHERE EventName = ?"),
                                     {QString::fromLatin1(name)});
        return rs->eof() ? qint64(0) : rs->value(0).toLongLong();
    };
    for (const OldMoney &m : kOldMoney) {
        SCOPED_TRACE(m.name);
        const qint64 num = number(m.name);
        ASSERT_NE(num, 0);
        clsEvent ev;
        ev.Load(num);
        const struct {
            const char *what;
            Currency shown;
            double recorded;
        } figures[] = {
            {"food", ev.FoodTotal(), m.food},
            {"beverages", ev.BeverageTotal(), m.beverages},
            {"rentals", ev.RentalTotal(), m.rentals},
            {"labour", ev.LaborTotal(), m.labour},
            {"miscellaneous", ev.MiscTotal(), m.misc},
            {"service charge", ev.ServiceCharge(), m.service},
            {"subtotal", ev.Subtotal(), m.subTotal},
            {"discount", ev.DiscountAmt(), m.discount},
            {"taxable amount", ev.TaxableAmt(), m.taxable},
            {"sales tax", ev.SalesTax(), m.tax},
            {"total", ev.TotalCharges(), m.total},
            {"payments", ev.TotalPayments(), m.paid},
            {"balance", ev.Balance(), m.balance},
        };
        for (const auto &f : figures)
            EXPECT_EQ(f.shown, cents(f.recorded)) << f.what;
    }

    // Every event's stored totals are those of its lines and payments, as a save stores them:
    // the lists and documents read them.
    auto all = db().openRecordset(QStringLiteral("SELECT EventNum FROM Events ORDER BY EventNum"));
    int events = 0;
    for (; !all->eof(); all->moveNext(), ++events) {
        const qint64 num = all->value(0).toLongLong();
        SCOPED_TRACE(num);
        clsEvent ev;
        ev.Load(num);
        auto stored = db().openRecordset(
            QStringLiteral("SELECT E.FoodTotal, E.BeverageTotal, E.RentalTotal, E.LaborTotal, E.MiscTotal,"
                           " E.ServiceCharge, E.SubTotal, E.SalesTax, E.PaidInFull, M.TotalDue, M.PaidAmount,"
                           " M.BalanceDue FROM Events AS E INNER JOIN (%1) AS M ON E.EventNum = M.EventNum"
                           " WHERE E.EventNum = ?")
                .arg(dao::schema::money::eventMoneySource()),
            {num});
        ASSERT_FALSE(stored->eof());
        const Currency expected[] = {ev.FoodTotal(), ev.BeverageTotal(), ev.RentalTotal(),   ev.LaborTotal(),
                                     ev.MiscTotal(), ev.ServiceCharge(), ev.Subtotal(),      ev.SalesTax(),
                                     Currency(),     ev.TotalCharges(),  ev.TotalPayments(), ev.Balance()};
        for (int c = 0; c < 12; ++c) {
            if (c != 8) {
                EXPECT_EQ(storedMoney(stored->value(c)), expected[c]) << "column " << c;
            }
        }
        EXPECT_FALSE(stored->value(8).isNull());
        EXPECT_EQ(stored->value(8).toInt() != 0, ev.Balance() <= Currency());
    }
    EXPECT_GE(events, 16);

    // Receivables: the executed events that owe, and none that does not.
    views::RegisterForms();
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmReceivables"));
    auto *view = qobject_cast<frmReceivables *>(window->ActiveChild());
    ASSERT_NE(view, nullptr);
    QStringList listed;
    const QAbstractItemModel *model = view->ActivePane()->grid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        listed << model->index(r, 1).data().toString();
    for (const OldMoney &m : kOldMoney)
        EXPECT_EQ(listed.contains(QString::fromLatin1(m.name)), m.balance > 0) << m.name;

    // An itemised event with food lines keeps the beverage, rental and misc totals it stored
    // without lines: in the editor and on its invoice.
    const qint64 foodLines = number("Food lines, stored totals");
    openEditor(foodLines, [](QWidget *w) {
        const struct {
            const char *box, *shown;
        } boxes[] = {{"acurFoodTotal", "$165.00"},    {"acurBeverageTotal", "$99.00"}, {"acurRentalTotal", "$10.00"},
                     {"acurMiscTotal", "$5.00"},      {"acurServiceCharge", "$39.60"}, {"acurSalesTax", "$14.32"},
                     {"acurTotalCharges", "$332.92"}, {"acurBalance", "$332.92"}};
        for (const auto &b : boxes)
            EXPECT_EQ(testkit::find<NumberEdit>(w, QString::fromLatin1(b.box))->Text().toStdString(), b.shown) << b.box;
    });
    {
        const QString text = invoiceText(foodLines);
        EXPECT_TRUE(onLine(text, QStringLiteral("Subtotal"), dollars(318.6))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Sales tax"), dollars(14.32))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Balance due:"), dollars(332.92))) << text.toStdString();
    }

    // The invoice reprints with the old figures, also after a note was saved.
    const qint64 invoiced = number("Invoiced with tax");
    for (int print = 0; print < 2; ++print) {
        SCOPED_TRACE(print);
        if (print == 1) {
            clsEvent ev;
            ev.Load(invoiced);
            ev.setClientNotes(QStringLiteral("Called about the invoice"));
            ev.ApplyEdit();
        }
        const QString text = invoiceText(invoiced);
        EXPECT_TRUE(text.contains(QStringLiteral("Invoice 1001"))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Subtotal"), dollars(1309.8))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Sales tax"), dollars(111.33))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Total"), dollars(1421.13))) << text.toStdString();
        EXPECT_TRUE(onLine(text, QStringLiteral("Balance due:"), dollars(1021.13))) << text.toStdString();
    }
}

// After the update and before any edit, an old task marked completed stays completed and an
// open one open; an event's old note shows in the editor's sales notes, after what they held,
// and no other note changes; a new event takes no number that a deleted event's kept line,
// payment or reservation carries.
TEST_P(OldMoneyTest, OldTasksNotesAndKeptRowsShowWhatTheOldFileRecords)
{
    ASSERT_NO_FATAL_FAILURE(updateAndStart());

    views::RegisterForms();
    modEvents::RegisterForms();
    loadMainWindow();
    window->ShowChild(QStringLiteral("frmTasks"));
    auto *tasks = qobject_cast<frmTasks *>(window->ActiveChild());
    ASSERT_TRUE(tasks);
    auto listed = [tasks] {
        QStringList names;
        for (int r = 0; r < tasks->Pane()->RecordCount(); ++r)
            names << tasks->Pane()->recordValue(r, 0).toString();
        names.sort();
        return names;
    };
    testkit::tick(tasks, QStringLiteral("chkCompleted"), false);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Call the client")});
    testkit::tick(tasks, QStringLiteral("chkCompleted"), true);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Call the client"), QStringLiteral("Send the contract")}));
    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Status FROM Tasks WHERE Description = 'Send the contract'"))
                  ->value(0)
                  .toString(),
              QStringLiteral("Completed"));

    // The editor's notes page. A file of the chain alone had no sales notes of its own.
    const QString sales = GetParam().chainOnly
        ? QStringLiteral("Outdoor ceremony; tent required")
        : QStringLiteral("Met at the tasting\r\nOutdoor ceremony; tent required");
    const QString client = GetParam().chainOnly ? QString() : QStringLiteral("Vegetarian menu");
    const qint64 withNote =
        db().openRecordset(QStringLiteral("SELECT EventNum FROM Events WHERE EventName = 'With a note'"))
            ->value(0)
            .toLongLong();
    openEditor(withNote, [&](QWidget *w) {
        testkit::clickTab(w, QStringLiteral("tabDetails"), frmEvent::PageNotes);
        const struct {
            const char *box;
            QString text;
        } notes[] = {{"txtSalesNotes", QString(sales).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))},
                     {"txtClientNotes", client},
                     {"txtServiceNotes", {}},
                     {"txtSetupNotes", {}},
                     {"txtKitchenNotes", {}}};
        for (const auto &n : notes)
            EXPECT_EQ(testkit::find<QPlainTextEdit>(w, QString::fromLatin1(n.box))->toPlainText().toStdString(),
                      n.text.toStdString())
                << n.box;
    });

    // A new event: none of the kept rows of an event deleted long ago are its own.
    clsEvent fresh;
    fresh.setEventName(QStringLiteral("First new event"));
    fresh.setEventDate(QStringLiteral("12/20/2026"));
    ASSERT_TRUE(fresh.ChangeAccount(
        db().openRecordset(QStringLiteral("SELECT AccountNum FROM Accounts WHERE AccountID = 'ACME'"))
            ->value(0)
            .toLongLong()));
    fresh.ApplyEdit();
    clsEvent reloaded;
    reloaded.Load(fresh.EventNum());
    EXPECT_EQ(reloaded.TotalPayments(), Currency());
    EXPECT_EQ(reloaded.TotalCharges(), Currency());
    for (const char *table : {"EventItems", "Payments", "Reservations"})
        EXPECT_EQ(
            db().openRecordset(QStringLiteral("SELECT Count(*) FROM %1 WHERE EventNum = ?").arg(QLatin1String(table)),
                               {fresh.EventNum()})
                ->value(0)
                .toLongLong(),
            0)
            << table;
}

INSTANTIATE_TEST_SUITE_P(Versions, OldMoneyTest,
                         ::testing::Values(OldFile{Version::V300, true}, OldFile{Version::V330, true},
                                           OldFile{Version::V300, false}),
                         [](const ::testing::TestParamInfo<OldFile> &info) {
                             return versionText(info.param.version).remove(QLatin1Char('.')).toStdString()
                                 + (info.param.chainOnly ? "_chain_only" : "_with_main_program_parts");
                         });
