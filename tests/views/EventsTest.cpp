/*
 * Tests of the events list view. They cover the default range of one month from today with the
 * options panel folded, a range chosen in frmSelectDates that is stored on unload, defaults for
 * stored options that cannot be read, status and date columns, the new-event wizard's outcomes,
 * copying, and the order of events handed to printing. TestWizard and the local editor and print
 * dialogs stand in for forms. Each is registered with modForms::RegisterForm and unregistered
 * inside the test, and modals.expect decides how each form closes.
 */
#include "tests/views/ViewsFixture.h"

#include "common/clsIObjectDialog.h"
#include "ftora700/clsEvent.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ElasticPanel.h"
#include "platform/runtime/Twips.h"
#include "views/frmEvents.h"
#include "views/frmSelectDates.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {

// The new-event wizard as the view sees it; with fill, it gives the event a name, a date and
// an account.
struct TestWizard : QDialog, clsINewEventWizard {
    // With fill false, the wizard hands the event back untouched. proceed answers whether the view
    // goes on to the event editor.
    explicit TestWizard(bool fill) : fill(fill) {}
    bool fill;
    bool proceed = false;
    void SetObject(std::shared_ptr<clsEvent> e) override
    {
        if (!fill)
            return;
        e->setEventName(QStringLiteral("Gala"));
        e->setEventDate(QDateTime(QDate(2007, 3, 20), QTime(0, 0)));
        e->setAccountID(QStringLiteral("ACME"));
    }
    // Running through ui::runModal lets a modals.expect handler act on the wizard and end it with
    // a result.
    int DoModal() override { return ui::runModal(this); }
    bool ProceedToEventDetails() const override { return proceed; }
};

class EventsTest : public ViewsTest {
protected:
    // Status defaults to 0. A test passes another status to check how it is shown.
    qint64 addEvent(const QString &name, const QDate &date, int status = 0)
    {
        db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status) VALUES (?, ?, ?)"),
                     {name, QDateTime(date, QTime(0, 0)), status});
        return db().lastAutoNumber();
    }
    std::unique_ptr<frmEvents> open()
    {
        auto view = std::make_unique<frmEvents>();
        view->resize(1000, 500);
        view->Display(&host);
        return view;
    }
    // Reads the name column from every grid row and sorts it, so the check does not depend on the
    // grid's order.
    QStringList names(frmEvents *view)
    {
        QStringList list;
        const QAbstractItemModel *m = view->Pane()->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            list << m->index(r, 1).data().toString();
        list.sort();
        return list;
    }
    void pickRange(frmEvents *view, const QString &from, const QString &to, bool ok = true)
    {
        // The handler must be queued before the click, because frmSelectDates runs modally inside
        // the click. testkit::type leaves each date box as Tab would, so each box takes what was
        // typed before OK or Cancel is pressed.
        modals.expect(QStringLiteral("frmSelectDates"), [=](QWidget *w) {
            testkit::type(w, QStringLiteral("adatFromDate"), from);
            testkit::type(w, QStringLiteral("adatToDate"), to);
            testkit::click(w, ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"));
        });
        testkit::click(view, QStringLiteral("cmdSetDates"));
    }
};

}  // namespace

TEST_F(EventsTest, FirstOpeningShowsAMonthFromTodayWithThePanelFolded)
{
    struct Case {
        QDate today, from, to;
    };
    // The end of the range is the same day one month on, cut to the month's end: January 31 gives
    // February 28 in 2007 and February 29 in the leap year 2008.
    const Case cases[] = {
        {QDate(2007, 3, 15), QDate(2007, 3, 15), QDate(2007, 4, 15)},
        {QDate(2007, 1, 31), QDate(2007, 1, 31), QDate(2007, 2, 28)},
        {QDate(2008, 1, 31), QDate(2008, 1, 31), QDate(2008, 2, 29)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        clock.set(c.today.year(), c.today.month(), c.today.day(), 9);
        auto view = open();
        EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatFromDate")->Date(), c.from);
        EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatToDate")->Date(), c.to);
        EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 0);
        EXPECT_TRUE(part<QGroupBox>(view.get(), "fraOptions")->isHidden());
        EXPECT_FALSE(part<QLabel>(view.get(), "lblOptions")->isHidden());
        // Folded, the panel is as tall as the check box's size hint plus 4 pixels, in twips, plus
        // 60 twips.
        EXPECT_EQ(part<ElasticPanel>(view.get(), "elaOptions")->HeightTwips(),
                  vb::pixelsToTwips(4 + part<ArrowCheck>(view.get(), "chkOptions")->sizeHint().height()) + 60);
        EXPECT_EQ(part<ElasticPanel>(view.get(), "elaOptions")->BackColor(), view->palette().color(QPalette::Dark));
        // Both date boxes are read-only, so the range changes only through the dialog.
        EXPECT_TRUE(part<DateTimeEdit>(view.get(), "adatFromDate")->ReadOnly()
                    && part<DateTimeEdit>(view.get(), "adatToDate")->ReadOnly());
        EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Events"));
    }
}

TEST_F(EventsTest, TheChosenRangeListsBothEndsAndSurvivesReopening)
{
    clock.set(2007, 3, 15, 9);
    for (const auto &[name, date] : QList<QPair<QString, QDate>>{{"Feb 28", QDate(2007, 2, 28)},
                                                                 {"Mar 1", QDate(2007, 3, 1)},
                                                                 {"Mar 31", QDate(2007, 3, 31)},
                                                                 {"Apr 1", QDate(2007, 4, 1)}})
        addEvent(name, date);
    {
        auto view = open();
        pickRange(view.get(), QStringLiteral("3/1/2007"), QStringLiteral("3/31/2007"));
        // The range is bound as two parameters of BETWEEN, which includes both ends. March 1 and
        // March 31 are listed; February 28 and April 1 are not.
        EXPECT_EQ(view->BuildWhere(),
                  ListCondition(QStringLiteral("EventDate BETWEEN ? AND ?"), {QDate(2007, 3, 1), QDate(2007, 3, 31)}));
        EXPECT_EQ(names(view.get()), (QStringList{"Mar 1", "Mar 31"}));
        // A cancelled dialog changes nothing and does not reload.
        addEvent(QStringLiteral("Mar 2"), QDate(2007, 3, 2));
        // The Mar 2 row added just before stays unlisted, because the cancelled dialog reloads
        // nothing. The reopened view lists it, which shows that the stored range is read back.
        pickRange(view.get(), QStringLiteral("1/1/2007"), QStringLiteral("12/31/2007"), false);
        EXPECT_EQ(names(view.get()), (QStringList{"Mar 1", "Mar 31"}));
        testkit::tick(view.get(), QStringLiteral("chkOptions"), true);
        EXPECT_FALSE(part<QGroupBox>(view.get(), "fraOptions")->isHidden());
        EXPECT_TRUE(part<QLabel>(view.get(), "lblOptions")->isHidden());
        // Expanded, the panel takes the Button color, where folded it had Dark.
        EXPECT_EQ(part<ElasticPanel>(view.get(), "elaOptions")->BackColor(), view->palette().color(QPalette::Button));
        // Unloading stores the range and the expanded state for the next view.
        view->Unload();
    }
    auto view = open();
    EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatFromDate")->Text(), QStringLiteral("3/1/2007"));
    EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatToDate")->Text(), QStringLiteral("3/31/2007"));
    EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 1);
    EXPECT_EQ(names(view.get()), (QStringList{"Mar 1", "Mar 2", "Mar 31"}));
}

TEST_F(EventsTest, UnreadableStoredOptionsGiveTheirDefaults)
{
    clock.set(2007, 3, 15, 9);
    // "x" is not a readable state, "15.3.2007" is not in the M/D/YYYY form the view reads, and
    // ToDate is empty. Each falls back to its default: folded, today, and one month on.
    modCommon::SetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("Expanded"), QStringLiteral("x"));
    modCommon::SetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("FromDate"),
                                QStringLiteral("15.3.2007"));
    modCommon::SetRegistryEntry(QStringLiteral("Options\\Events"), QStringLiteral("ToDate"), QString());
    auto view = open();
    EXPECT_EQ(part<ArrowCheck>(view.get(), "chkOptions")->Value(), 0);
    EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatFromDate")->Date(), QDate(2007, 3, 15));
    EXPECT_EQ(part<DateTimeEdit>(view.get(), "adatToDate")->Date(), QDate(2007, 4, 15));
}

TEST_F(EventsTest, StatusTextsAndTypedDates)
{
    clock.set(2007, 3, 15, 9);
    addEvent(QStringLiteral("Off"), QDate(2007, 3, 20), 3);
    addEvent(QStringLiteral("Odd"), QDate(2007, 3, 21), 9);
    auto view = open();
    ListPane *pane = view->Pane();
    ASSERT_EQ(pane->RecordCount(), 2);
    const QAbstractItemModel *m = pane->grid()->model();
    // Sorting by name puts "Odd" in row 0 and "Off" in row 1.
    pane->grid()->SortBy(1);
    // Status 9 has no text; status 3 shows as "Canceled".
    EXPECT_EQ(m->index(0, 4).data().toString(), QString());  // 9: no text
    EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("Canceled"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("03/20/2007"));
    // The date column shows MM/dd/yyyy text and keeps the QDateTime itself under Qt::UserRole.
    EXPECT_EQ(m->index(1, 2).data(Qt::UserRole).typeId(), QMetaType::QDateTime);
}

// The wizard ends with 1 but gives the event no name, date or account. Only the rule list is
// shown, as one box; nothing is saved and no error log file is written.
TEST_F(EventsTest, AWizardFinishingOnAnEventThatBreaksARuleShowsTheRulesNotALogLine)
{
    clock.set(2007, 3, 15, 9);
    auto view = open();
    // A wizard that hands the new event back as it got it: without name, date or account.
    modForms::RegisterForm(QStringLiteral("frmNewEvent"), [](QWidget *parent) -> QWidget * {
        auto *w = new TestWizard(false);
        w->setParent(parent, Qt::Dialog);
        return w;
    });
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) { ui::endModal(w, 1); });
    boxes.expectContaining(QStringLiteral("The event needs a name.")).title(QStringLiteral("Validation Failure"));
    view->NewItem();
    // Unregistered at once so later tests get the fixture's own wizard.
    modForms::UnregisterForm(QStringLiteral("frmNewEvent"));
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Count(*) FROM Events"))->value(0).toInt(), 0);
    EXPECT_FALSE(QFile::exists(folders.programFile(QStringLiteral("fa300Err.log"))));
}

TEST_F(EventsTest, AFinishedWizardSavesAndListsTheEventOrGoesOnToTheEditor)
{
    clock.set(2007, 3, 15, 9);
    db().execute(QStringLiteral("INSERT INTO Accounts (AccountName, AccountID, Type) VALUES ('Acme', 'ACME', 0)"));
    auto view = open();
    // The factory lambda captures nothing, so it reads this static. Each test step sets it before
    // NewItem.
    static bool proceed = false;
    modForms::RegisterForm(QStringLiteral("frmNewEvent"), [](QWidget *parent) -> QWidget * {
        auto *w = new TestWizard(true);
        // The value of proceed is read when the wizard is built, so it has to be set before each
        // NewItem.
        w->proceed = proceed;
        w->setParent(parent, Qt::Dialog);
        return w;
    });
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) { ui::endModal(w, 1); });
    view->NewItem();
    // Without proceed, the view saves the filled event itself and reloads, so Gala is listed.
    EXPECT_EQ(names(view.get()), QStringList{QStringLiteral("Gala")});

    // Going on to the details: the editor has the say, the list is reloaded whatever it returned.
    proceed = true;
    db().execute(QStringLiteral("DELETE FROM Events"));
    // The event editor lives in another library; a stand-in answers for it here.
    struct Editor : QDialog, clsIObjectDialog<clsEvent> {
        void SetObject(std::shared_ptr<clsEvent>) override {}
        int DoModal() override { return ui::runModal(this); }
    };
    modForms::RegisterForm(QStringLiteral("frmEvent"), [](QWidget *parent) -> QWidget * {
        auto *w = new Editor;
        w->setParent(parent, Qt::Dialog);
        return w;
    });
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) { ui::endModal(w, 1); });
    // The editor ends with 2, and the list is reloaded all the same.
    modals.expect(QStringLiteral("frmEvent"), [](QWidget *w) { ui::endModal(w, 2); });
    view->NewItem();
    modForms::UnregisterForm(QStringLiteral("frmEvent"));
    EXPECT_TRUE(names(view.get()).isEmpty());

    // Cancelled: nothing saved, the list not reloaded.
    addEvent(QStringLiteral("Other"), QDate(2007, 3, 21));
    modals.expect(QStringLiteral("frmNewEvent"), [](QWidget *w) { ui::endModal(w, 2); });
    view->NewItem();
    modForms::UnregisterForm(QStringLiteral("frmNewEvent"));
    proceed = false;
    EXPECT_TRUE(names(view.get()).isEmpty());
    // The forms opened, in order, over the three NewItem calls: the editor opened only when
    // proceed was true.
    EXPECT_EQ(modals.opened(), (QStringList{"frmNewEvent", "frmNewEvent", "frmEvent", "frmNewEvent"}));
    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Count(*) FROM Events"))->value(0).toInt(), 1);
}

TEST_F(EventsTest, ACopyIsAProposalWithoutInvoiceAndIsListed)
{
    clock.set(2007, 3, 15, 9);
    db().execute(QStringLiteral("INSERT INTO Accounts (AccountName, AccountID, Type) VALUES ('Acme', 'ACME', 0)"));
    const auto add = [&](const QString &name, const QDate &date) {
        // Every row is a status 2 event of ACME with invoice 77, so the copy shows what the view
        // resets.
        db().execute(QStringLiteral("INSERT INTO Events (EventName, EventDate, Status, AccountID, InvoiceNum) "
                                    "VALUES (?, ?, 2, 'ACME', 77)"),
                     {name, QDateTime(date, QTime(0, 0))});
    };
    add(QStringLiteral("In"), QDate(2007, 3, 20));
    auto view = open();
    // Added after opening and outside the one-month range, so it is never listed, but it still
    // counts in the total below.
    add(QStringLiteral("Out"), QDate(2007, 5, 20));  // not listed: outside the range
    ASSERT_EQ(view->Pane()->RecordCount(), 1);
    view->Pane()->grid()->SelectRecord(0);
    // The copy gets status 0 and a null InvoiceNum, and the reload lists it next to the original.
    view->CopyItem();
    EXPECT_EQ(names(view.get()), (QStringList{"In", "In"}));
    auto rs = db().openRecordset(
        QStringLiteral("SELECT Status, InvoiceNum FROM Events WHERE EventName = 'In' ORDER BY EventNum DESC"));
    EXPECT_EQ(rs->value(0).toInt(), 0);
    EXPECT_TRUE(rs->value(1).isNull());

    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Count(*) FROM Events"))->value(0).toInt(), 3);
}

TEST_F(EventsTest, PrintHandsTheSelectedEventsOverInSelectionOrder)
{
    clock.set(2007, 3, 15, 9);
    addEvent(QStringLiteral("A"), QDate(2007, 3, 20));
    addEvent(QStringLiteral("B"), QDate(2007, 3, 21));
    addEvent(QStringLiteral("C"), QDate(2007, 3, 22));
    auto view = open();
    DataGrid *g = view->Pane()->grid();
    // Record 2 is selected first and record 0 added second, so the selection order is the reverse
    // of the list order.
    g->SelectRecord(2);
    g->SelectRecord(0, true);
    // The view's part ends at the print dialog's interface: a dialog that keeps what it got.
    struct PrintRecorder : QDialog, clsIPrintDialog {
        QList<double> events;
        void SetEventNumCollection(const QList<double> &nums) override { events = nums; }
        int DoModal() override { return ui::runModal(this); }
    };
    modForms::RegisterForm(QStringLiteral("frmPrint"), [](QWidget *) -> QWidget * { return new PrintRecorder; });
    QList<double> printed;
    modals.expect(QStringLiteral("frmPrint"), [&](QWidget *w) { printed = dynamic_cast<PrintRecorder *>(w)->events; });
    view->PrintItem();
    modForms::UnregisterForm(QStringLiteral("frmPrint"));
    // Records 2 and 0 are events C and A, numbered 3 and 1, and they are handed over in the order
    // they were selected.
    EXPECT_EQ(printed, (QList<double>{3, 1}));
}
