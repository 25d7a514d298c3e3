/*
 * Drives the account editor window through edit(), which takes the form name, an account object
 * and a callback that works the controls. Each test then checks the result code edit() returns and
 * the rows written to the database. A saving close returns 1 and Esc returns 2. Box and dialog
 * expectations are armed before edit() so that they answer whatever the callback triggers. Stored
 * accounts are saved and then reloaded by number, so the editor opens on stored data, and events
 * and payments are inserted directly for the statistics page.
 */
#include "EditorFixture.h"

#include "ftora700/Session.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsContact.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/ui/MessageBox.h"

#include "dao/Database.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using testkit::click;
using testkit::find;

class AccountEditorTest : public EditorTest {
protected:
    // An account with two contacts, the first the default.
    std::shared_ptr<clsAccount> storedAccount()
    {
        clsAccount a;
        a.setAccountName(QStringLiteral("Acme"));
        a.setAccountID(QStringLiteral("ACME"));
        // Each entry holds a full name, a position and a phone separated by pipes. The department
        // and address are built from the name, so later checks can tell the two contacts apart.
        for (const char *name : {"Ann Lee|Buyer|5550000001", "Bo Ray|Assistant|5550000002"}) {
            const QStringList p = QString::fromLatin1(name).split(QLatin1Char('|'));
            auto c = std::make_shared<clsContact>();
            c->Name()->setFullName(p.at(0));
            c->setPosition(p.at(1));
            c->setPhone1(p.at(2));
            c->setDepartment(QStringLiteral("Dept of ") + p.at(0));
            c->Address()->setFullAddress(p.at(0) + QStringLiteral(" Street 1\nTown, ST 11111"));
            // Each contact applies its own edit before it is added; the account's ApplyEdit then
            // saves them with it.
            c->ApplyEdit();
            a.Contacts().Add(c);
        }
        a.ApplyEdit();
        // A fresh object is loaded by account number, so the editor sees the stored values and not
        // the in-memory object.
        auto loaded = std::make_shared<clsAccount>();
        loaded->Load(a.AccountNum());
        return loaded;
    }
};

TEST_F(AccountEditorTest, ANewAccountOpensOnContactsWithTaxExemptOffAndUntickingEmptiesTheNumber)
{
    const int result = edit(QStringLiteral("frmAccount"), std::make_shared<clsAccount>(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Account"));
        // A new account opens on tab 0, the contacts page, with the first type preselected.
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabMain"))->CurrTab(), 0);
        EXPECT_EQ(find<ListCombo>(w, QStringLiteral("acboTypes"))->Text(), QStringLiteral("Corporate"));
        auto *ref = find<QWidget>(w, QStringLiteral("txtReferenceNum"));
        EXPECT_FALSE(ref->isEnabled());
        // With no contacts yet, every button that works on a selected or default contact is
        // disabled.
        for (const char *b :
             {"cmdEditContact", "cmdRemoveContact", "cmdDefaultContact", "cmdBTSameAsContact", "cmdDTSameAsContact"})
            EXPECT_FALSE(find<QPushButton>(w, QString::fromLatin1(b))->isEnabled()) << b;
        testkit::into(w, "txtAccountName", QStringLiteral("Acme"));
        testkit::into(w, "amskAccountID", QStringLiteral("ACME"));
        click(w, QStringLiteral("chkTaxExempt"));
        // Ticking tax exempt enables the reference number box.
        EXPECT_TRUE(ref->isEnabled());
        testkit::into(w, "txtReferenceNum", QStringLiteral("EX-1"));
        // Unticking disables the box and also clears the number already typed, so the saved row
        // has TaxExempt 0 and an empty TaxExemptNum.
        click(w, QStringLiteral("chkTaxExempt"));
        EXPECT_FALSE(ref->isEnabled());
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtReferenceNum")), QString());
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(db(QStringLiteral("SELECT AccountName, AccountID, TaxExempt, TaxExemptNum FROM Accounts")),
              "Acme|ACME|0|");
}

TEST_F(AccountEditorTest, EveryControlWritesItsColumn)
{
    // A salesperson row is inserted so the salesperson list has an entry at index 0, whose id
    // should be saved as EmployeeId.
    ftora::database().execute(QStringLiteral("INSERT INTO Employees (EmployeeId, FirstName, LastName, IsSalesperson) "
                                             "VALUES ('SLS', 'Sal', 'Esper', 1)"));
    const int result = edit(QStringLiteral("frmAccount"), std::make_shared<clsAccount>(), [](QWidget *w) {
        testkit::into(w, "txtAccountName", QStringLiteral("Acme"));
        testkit::into(w, "amskAccountID", QStringLiteral("ACME01"));
        // List index 1 is stored as Type 1.
        find<ListCombo>(w, QStringLiteral("acboTypes"))->SetListIndex(1);
        find<ListCombo>(w, QStringLiteral("acboSalesperson"))->SetListIndex(0);
        testkit::clickTab(w, QStringLiteral("tabMain"), 1);
        // The full name is split when it is saved, so only its first word reaches BillToFirstName.
        testkit::into(w, "txtBTName", QStringLiteral("Ann Lee"));
        testkit::into(w, "txtBTDepartment", QStringLiteral("Buying"));
        // The address's first line becomes the street, and the text before the comma on the second
        // line becomes the city.
        testkit::setText(w, QStringLiteral("txtBTAddress"), QStringLiteral("1 Main St\nTown, ST 11111"));
        testkit::into(w, "amskBTPhone1", QStringLiteral("5550000001"));
        testkit::into(w, "amskBTFax", QStringLiteral("5550000009"));
        testkit::clickTab(w, QStringLiteral("tabMain"), 2);
        // Only the last word of the deliver-to name is checked, in DeliverToLastName.
        testkit::into(w, "txtDTName", QStringLiteral("Bo Ray"));
        testkit::into(w, "txtDTLocation", QStringLiteral("Dock 4"));
        // All twelve digits of this phone are stored as typed.
        testkit::into(w, "amskDTPhone2", QStringLiteral("555000000312"));
        testkit::clickTab(w, QStringLiteral("tabMain"), 3);
        testkit::into(w, "txtTerms", QStringLiteral("Net 30"));
        testkit::into(w, "adblDiscountPercent", QStringLiteral("12.5"));
        testkit::into(w, "adblTaxRate", QStringLiteral("7.125"));
        // The save goes through the control named Save, not the menu, and still returns 1.
        click(w, QStringLiteral("Save"));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(
        db(QStringLiteral("SELECT AccountName, AccountID, Type, EmployeeId, BillToFirstName, BillToDepartment, "
                          "BillToStreet, BillToCity, BillToPhone1, BillToFax, DeliverToLastName, DeliverToLocation, "
                          "DeliverToPhone2, Terms, DiscountRate, SalesTaxRate FROM Accounts")),
        "Acme|ACME01|1|SLS|Ann|Buying|1 Main St|Town|5550000001|5550000009|Ray|Dock 4|555000000312|Net 30|12.5|7.125");
}

TEST_F(AccountEditorTest, SameAsContactCopiesTheDefaultContactAndMakeDefaultMovesTheIcon)
{
    auto account = storedAccount();
    edit(QStringLiteral("frmAccount"), account, [](QWidget *w) {
        // A loaded account gets the edit title, not the new one.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Account"));
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwContacts"));
        ASSERT_EQ(list->ListItemCount(), 2);
        // Icon 1 marks the default contact and icon 0 the others; rows are numbered from 1.
        EXPECT_EQ(list->SmallIcon(1), 1);
        EXPECT_EQ(list->SmallIcon(2), 0);
        // Ten digits are shown as area code, exchange and number, followed by an empty extension.
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("(555) 000-0001 ext. "));
        // The second row is selected, yet Same As Contact copies the default contact in row 1, not
        // the selected one.
        testkit::clickRow(list, 2);
        testkit::clickTab(w, QStringLiteral("tabMain"), 1);
        click(w, QStringLiteral("cmdBTSameAsContact"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtBTName")), QStringLiteral("Ann Lee"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtBTDepartment")), QStringLiteral("Dept of Ann Lee"));
        testkit::clickTab(w, QStringLiteral("tabMain"), 0);
        // Make Default works on the selected second row, so the icon moves to it.
        click(w, QStringLiteral("cmdDefaultContact"));
        EXPECT_EQ(list->SmallIcon(1), 0);
        EXPECT_EQ(list->SmallIcon(2), 1);
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // The stored default flag is -1 for the new default and 0 for the old one.
    EXPECT_EQ(db(QStringLiteral("SELECT FirstName || ':' || [Default] FROM Contacts ORDER BY ContactNum")),
              "Ann:0\nBo:-1");
    // The copied contact's street comes from the first line of its address.
    EXPECT_EQ(db(QStringLiteral("SELECT BillToFirstName, BillToStreet FROM Accounts")), "Ann|Ann Lee Street 1");
}

TEST_F(AccountEditorTest, TheNameButtonsOfBothPagesEditTheStoredNameThoughTheBoxCutsIt)
{
    // 96 characters: the name box shows the first 80 of them.
    const QString parts[] = {QStringLiteral("Right Honourable"), QStringLiteral("Alexandrina Victoria"),
                             QStringLiteral("Maximiliana Theodora"), QStringLiteral("Featherstonehaugh-Wy"),
                             QStringLiteral("Knight Commander")};
    clsAccount a;
    a.setAccountName(QStringLiteral("Acme"));
    a.setAccountID(QStringLiteral("ACME"));
    // All five parts are set directly, so the stored name is longer than the name box can show.
    a.BillToName().setAllParts(parts[0], parts[1], parts[2], parts[3], parts[4]);
    a.DeliverToName().setAllParts(parts[0], parts[1], parts[2], parts[3], parts[4]);
    a.ApplyEdit();
    auto account = std::make_shared<clsAccount>();
    account->Load(a.AccountNum());
    for (const char *page : {"BT", "DT"}) {
        SCOPED_TRACE(page);
        QStringList shown;
        // One name dialog is expected for each page. It collects its first, middle and last boxes
        // and cancels, so nothing is changed.
        modals.expect(QStringLiteral("frmNameDetails"), [&shown](QWidget *d) {
            for (const char *box : {"txtFirstName", "txtMiddle", "txtLastName"})
                shown << testkit::text(d, QString::fromLatin1(box));
            click(d, QStringLiteral("cmdCancel"));
        });
        edit(QStringLiteral("frmAccount"), account, [page](QWidget *w) {
            // Page BT is tab 1 and DT is tab 2; the button's name is built from the page prefix.
            testkit::clickTab(w, QStringLiteral("tabMain"), QByteArray(page) == "BT" ? 1 : 2);
            click(w, QStringLiteral("cmd%1Name").arg(QLatin1String(page)));
            click(w, QStringLiteral("mnuFileCloseNoSave"));
        });
        // The dialog shows the stored parts in full, not the text cut to fit the box.
        EXPECT_EQ(shown, (QStringList{parts[1], parts[2], parts[3]}));
    }
    // Cancelling the dialog and closing without saving leaves the long last name and the suffix
    // stored intact.
    EXPECT_EQ(db(QStringLiteral("SELECT DeliverToLastName, DeliverToSuffix FROM Accounts")),
              "Featherstonehaugh-Wy|Knight Commander");
}

TEST_F(AccountEditorTest, TheContactListShowsWholePhonesAndEMailsAtTheDefaultSize)
{
    clsAccount a;
    a.setAccountName(QStringLiteral("Harbour Feasts"));
    a.setAccountID(QStringLiteral("HARB"));
    auto c = std::make_shared<clsContact>();
    c->Name()->setFullName(QStringLiteral("Margaret Oyelaran-Whitfield"));
    c->setPosition(QStringLiteral("Events Manager"));
    // Fifteen digits: the expected text shows ten for the number and the last five as the
    // extension.
    c->setPhone1(QStringLiteral("207555019912345"));
    c->setEMail(QStringLiteral("m.whitfield@harbourfeasts.example"));
    c->ApplyEdit();
    a.Contacts().Add(c);
    a.ApplyEdit();
    auto loaded = std::make_shared<clsAccount>();
    loaded->Load(a.AccountNum());
    edit(QStringLiteral("frmAccount"), loaded, [](QWidget *w) {
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwContacts"));
        QTreeWidget *tree = list->treeWidget();
        ASSERT_EQ(list->ListItemCount(), 1);
        EXPECT_EQ(list->SubItem(1, 2), QStringLiteral("(207) 555-0199 ext. 12345"));
        const QAbstractItemView *view = tree;
        // The phone and e-mail columns must be at least as wide as both their content hint and
        // their header hint, so neither is cut off.
        for (int column : {2, 3}) {
            SCOPED_TRACE(column);
            EXPECT_GE(tree->columnWidth(column), view->sizeHintForColumn(column));
            EXPECT_GE(tree->columnWidth(column), tree->header()->sectionSizeHint(column));
        }
        // The name keeps at least half of its share.
        EXPECT_GE(tree->columnWidth(0) * 4, tree->viewport()->width());
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
}

TEST_F(AccountEditorTest, AfterSortingRemoveTakesTheSelectedRowsContactWhichStaysAContact)
{
    auto account = storedAccount();
    // The removal confirmation is answered Yes.
    boxes.expect(QStringLiteral("Remove the selected contact from the account?"))
        .buttons(vb::vbYesNo)
        .answer(vb::vbYes);
    edit(QStringLiteral("frmAccount"), account, [](QWidget *w) {
        auto *list = find<KeyedListView>(w, QStringLiteral("lvwContacts"));
        testkit::clickColumn(list, 2);  // by position, descending: Buyer, Assistant
        ASSERT_EQ(list->ItemText(1), QStringLiteral("Ann Lee"));
        testkit::clickColumn(list, 2);  // ascending: Assistant, Buyer
        ASSERT_EQ(list->ItemText(1), QStringLiteral("Bo Ray"));
        // After sorting, row 1 holds the second stored contact, so the removal has to follow the
        // row and not the original order.
        testkit::clickRow(list, 1);
        click(w, QStringLiteral("cmdRemoveContact"));
        ASSERT_EQ(list->ListItemCount(), 1);
        EXPECT_EQ(list->ItemText(1), QStringLiteral("Ann Lee"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // The removed contact stays in Contacts with a null AccountNum, shown as none; the kept
    // contact still belongs to account 1.
    EXPECT_EQ(db(QStringLiteral("SELECT FirstName, IFNULL(AccountNum, 'none') FROM Contacts ORDER BY ContactNum")),
              "Ann|1\nBo|none");
}

TEST_F(AccountEditorTest, ATakenAccountIdAndADiscountOf150Point5AreRefused)
{
    // The stored account already takes the id ACME.
    storedAccount();
    // A box naming the taken id is expected under the validation title.
    boxes.expectContaining(QStringLiteral("ACME")).title(QStringLiteral("Validation Failure"));
    edit(QStringLiteral("frmAccount"), std::make_shared<clsAccount>(), [](QWidget *w) {
        testkit::into(w, "txtAccountName", QStringLiteral("Other"));
        testkit::into(w, "amskAccountID", QStringLiteral("ACME"));
        testkit::clickTab(w, QStringLiteral("tabMain"), 3);
        testkit::into(w, "adblDiscountPercent", QStringLiteral("150.5"));
        // The box accepts 150.5 as typed; the value is only refused on save.
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("adblDiscountPercent"))->Text(), QStringLiteral("150.5"));
        click(w, QStringLiteral("mnuFileSaveClose"));
        // The window stays open after a refused save, and is closed here without saving.
        EXPECT_TRUE(w->isVisible());
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    const auto &shown = boxes.shown();
    ASSERT_FALSE(shown.isEmpty());
    // The last box shown mentions 100, so the discount is refused along with the id.
    EXPECT_TRUE(shown.last().prompt.contains(QStringLiteral("100"))) << shown.last().prompt.toStdString();
    // Only the stored account exists, so the refused account was never written.
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Accounts")), "1");
}

TEST_F(AccountEditorTest, TheStatisticsPageShowsTheLibrarysFigures)
{
    // The clock decides which events fall in this year or last year and which event is next.
    clock.set(2026, 6, 15, 10, 0, 0);
    auto account = storedAccount();
    auto &db = ftora::database();
    // Inserts an event for the stored account's id and returns its new autonumber, which the
    // payment then refers to.
    const auto event = [&](const QDate &d, int status, double subTotal, int gty) {
        db.execute(QStringLiteral("INSERT INTO Events (AccountID, EventName, EventDate, Status, SubTotal, GtyCount) "
                                  "VALUES ('ACME', 'E', ?, ?, ?, ?)"),
                   {QDateTime(d, QTime(0, 0)), status, subTotal, gty});
        return db.lastAutoNumber();
    };
    const qint64 e1 = event(QDate(2026, 2, 1), 4, 1234.5, 1500);
    event(QDate(2025, 3, 1), 4, 800, 40);
    // This event has status 1 and a date after the clock. It counts in neither column but is shown
    // as the next event.
    event(QDate(2026, 8, 1), 1, 100, 10);
    db.execute(QStringLiteral("INSERT INTO Payments (EventNum, [Date], Amount, Type) VALUES (?, ?, 150000, 'Check')"),
               {e1, QDateTime(QDate(2026, 2, 5), QTime(0, 0))});
    edit(QStringLiteral("frmAccount"), account, [](QWidget *w) {
        auto *grid = find<SpreadGrid>(w, QStringLiteral("spsStatistics"));
        EXPECT_EQ(grid->GetText(2, 2), QString());  // read only when the page is chosen
        testkit::clickTab(w, QStringLiteral("tabMain"), 4);
        // Average per guest this year is 1234.50 divided by 1500, which is 0.823, shown as $0.82.
        // Last year it is 800 divided by 40, which is $20.00.
        const char *expected[6][3] = {
            {"", "Year To Date", "Last Year"},        {"Total Charges", "$1,234.50", "$800.00"},
            {"Number Of Events", "1", "1"},           {"Number Of Guests", "1,500", "40"},
            {"Average Per Guest", "$0.82", "$20.00"}, {"Average Per Event", "$1,234.50", "$800.00"},
        };
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(grid->GetText(c + 1, r + 1), QString::fromLatin1(expected[r][c])) << r << "," << c;
        // Lock(2, 2) reports true for the first figure cell.
        EXPECT_TRUE(grid->Lock(2, 2));
        // The last payment and the last and next event dates are filled on this same page.
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurLastPaymentAmount"))->Text(), QStringLiteral("$150,000.00"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatLastPayment"))->Text(), QStringLiteral("2/5/2026"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatLastEvent"))->Text(), QStringLiteral("2/1/2026"));
        EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatNextEvent"))->Text(), QStringLiteral("8/1/2026"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    // Without events: zeros.
    edit(QStringLiteral("frmAccount"), std::make_shared<clsAccount>(), [](QWidget *w) {
        testkit::clickTab(w, QStringLiteral("tabMain"), 4);
        auto *grid = find<SpreadGrid>(w, QStringLiteral("spsStatistics"));
        EXPECT_EQ(grid->GetText(2, 2), QStringLiteral("$0.00"));
        EXPECT_EQ(grid->GetText(3, 3), QStringLiteral("0"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
}

TEST_F(AccountEditorTest, EscAfterChangesCancelsTheEdit)
{
    auto account = storedAccount();
    const int result = edit(QStringLiteral("frmAccount"), account, [](QWidget *w) {
        testkit::into(w, "txtAccountName", QStringLiteral("Changed"));
        // Esc after a change returns 2, and the loaded account keeps its old name and is not
        // dirty, so the typed change is undone on the object as well.
        QTest::keyClick(find<QWidget>(w, QStringLiteral("txtAccountName")), Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(account->AccountName(), QStringLiteral("Acme"));
    EXPECT_FALSE(account->IsDirty());
}

}  // namespace
