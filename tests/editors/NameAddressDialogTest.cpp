/*
 * Exercises the name and address detail dialogs through the fixture's edit helper. Each test opens
 * a dialog on a shared record, acts inside the callback, and then checks the record and the table.
 * In these tests, edit returns 1 after OK or Return in the city box, and 2 after Cancel or Escape.
 * A subclass stores an over-long street straight into the table to show how the dialog treats data
 * it would refuse if typed.
 */
#include "EditorFixture.h"

#include "ftora700/clsAddress.h"
#include "ftora700/clsContact.h"
#include "ftora700/clsName.h"
#include "platform/controls/ListCombo.h"
#include "platform/ui/MessageBox.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using testkit::click;
using testkit::find;

class NameAddressDialogTest : public EditorTest {
protected:
    // Builds a name with prefix and suffix set and no middle name. Every test therefore starts
    // from "Prof. Ada Byron Jr.".
    std::shared_ptr<clsName> name()
    {
        auto n = std::make_shared<clsName>();
        n->setPrefix(QStringLiteral("Prof."));
        n->setFirstName(QStringLiteral("Ada"));
        n->setLastName(QStringLiteral("Byron"));
        n->setSuffix(QStringLiteral("Jr."));
        return n;
    }
};

TEST_F(NameAddressDialogTest, AStoredPrefixThatIsNoRowSurvivesOKAndListedOnesAreSelected)
{
    auto n = name();
    EXPECT_EQ(edit(QStringLiteral("frmNameDetails"), n,
                   [](QWidget *d) {
                       EXPECT_EQ(d->windowTitle(), QStringLiteral("Name Details"));
                       // Prof. is not one of the 21 prefix rows, yet the combo shows it as text.
                       EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboPrefix"))->Text(), QStringLiteral("Prof."));
                       EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboPrefix"))->ListCount(), 21);
                       // Jr. sits at row 1 because row 0 is the blank suffix that the second edit
                       // selects.
                       EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboSuffix"))->ListIndex(), 1);
                       EXPECT_EQ(find<ListCombo>(d, QStringLiteral("acboSuffix"))->ListCount(), 7);
                       EXPECT_TRUE(find<QPushButton>(d, QStringLiteral("cmdOK"))->isEnabled());
                       click(d, QStringLiteral("cmdOK"));
                   }),
              1);
    // OK with nothing changed writes the stored prefix back. It is not lost for being absent from
    // the list.
    EXPECT_EQ(n->FullName(), QStringLiteral("Prof. Ada Byron Jr."));

    EXPECT_EQ(edit(QStringLiteral("frmNameDetails"), n,
                   [](QWidget *d) {
                       find<ListCombo>(d, QStringLiteral("acboPrefix"))->SetListIndex(4);  // "Dr."
                       find<ListCombo>(d, QStringLiteral("acboSuffix"))->SetListIndex(0);  // none
                       testkit::setText(d, QStringLiteral("txtMiddle"), QStringLiteral("K"));
                       click(d, QStringLiteral("cmdOK"));
                   }),
              1);
    // The blank suffix drops the trailing part, and the middle name K now sits between first and
    // last name.
    EXPECT_EQ(n->FullName(), QStringLiteral("Dr. Ada K Byron"));
}

TEST_F(NameAddressDialogTest, CancelAfterTypingWritesNothing)
{
    auto n = name();
    EXPECT_EQ(edit(QStringLiteral("frmNameDetails"), n,
                   [](QWidget *d) {
                       testkit::setText(d, QStringLiteral("txtFirstName"), QStringLiteral("Eve"));
                       click(d, QStringLiteral("cmdCancel"));
                   }),
              2);
    EXPECT_EQ(n->FullName(), QStringLiteral("Prof. Ada Byron Jr."));
    auto a = std::make_shared<clsAddress>();
    a->setCity(QStringLiteral("Bath"));
    EXPECT_EQ(edit(QStringLiteral("frmAddressDetails"), a,
                   [](QWidget *d) {
                       testkit::setText(d, QStringLiteral("txtCity"), QStringLiteral("York"));
                       // Escape pressed in the city box cancels like the button does: the result
                       // is 2 and the city stays Bath.
                       QTest::keyClick(find<QWidget>(d, QStringLiteral("txtCity")), Qt::Key_Escape);
                   }),
              2);
    EXPECT_EQ(a->City(), QStringLiteral("Bath"));
}

TEST_F(NameAddressDialogTest, ValidFalseDisablesOKAndTrueEnablesItAgain)
{
    auto n = name();
    edit(QStringLiteral("frmNameDetails"), n, [&](QWidget *d) {
        auto *ok = find<QPushButton>(d, QStringLiteral("cmdOK"));
        // The record's Valid signal drives the OK button directly in both directions while the
        // dialog is open.
        emit n->Valid(false);
        EXPECT_FALSE(ok->isEnabled());
        emit n->Valid(true);
        EXPECT_TRUE(ok->isEnabled());
        click(d, QStringLiteral("cmdCancel"));
    });
}

TEST_F(NameAddressDialogTest, ATooLongTypedPrefixIsRefusedAndNoPartIsWritten)
{
    auto n = name();
    // The refused prefix is expected to surface as a reported failure. The installed reporter
    // shows it as an information box naming the 20-character limit.
    failures.expectFailures();
    modCommon::InstallErrorReporter();
    boxes.expectContaining(QStringLiteral("at most 20 characters")).icon(vb::vbInformation);
    edit(QStringLiteral("frmNameDetails"), n, [](QWidget *d) {
        // The typed prefix has 25 characters, five over the limit.
        testkit::into(d, QStringLiteral("acboPrefix"), QStringLiteral("The Right Honourable Lord"));
        testkit::setText(d, QStringLiteral("txtFirstName"), QStringLiteral("Eve"));
        click(d, QStringLiteral("cmdOK"));
        // After the refusal the dialog stays open. Cancel then closes it, and the check below
        // shows that the first name Eve was not written either.
        EXPECT_TRUE(d->isVisible());
        click(d, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(n->FullName(), QStringLiteral("Prof. Ada Byron Jr."));
}

TEST_F(NameAddressDialogTest, EnterInTheStreetAddsALineAndInTheCityConfirms)
{
    auto a = std::make_shared<clsAddress>();
    a->setStreet(QStringLiteral("1 Main St"));
    EXPECT_EQ(edit(QStringLiteral("frmAddressDetails"), a,
                   [](QWidget *d) {
                       EXPECT_EQ(d->windowTitle(), QStringLiteral("Address Details"));
                       // The window is made active so the focus calls and key clicks below land on
                       // the street and city boxes.
                       d->activateWindow();
                       QApplication::setActiveWindow(d);
                       auto *street = find<QPlainTextEdit>(d, QStringLiteral("txtStreet"));
                       street->setFocus();
                       street->moveCursor(QTextCursor::End);
                       // Return in the multi-line street box inserts a line break and leaves the
                       // dialog open.
                       QTest::keyClick(street, Qt::Key_Return);
                       QTest::keyClicks(street, QStringLiteral("Suite 4"));
                       EXPECT_TRUE(d->isVisible());
                       auto *city = find<QWidget>(d, QStringLiteral("txtCity"));
                       city->setFocus();
                       QTest::keyClicks(city, QStringLiteral("Springfield"));
                       // Return in the city box confirms the dialog, which hides and returns 1.
                       QTest::keyClick(city, Qt::Key_Return);
                       EXPECT_FALSE(d->isVisible());
                   }),
              1);
    EXPECT_EQ(a->Street(), QStringLiteral("1 Main St\nSuite 4"));
    EXPECT_EQ(a->City(), QStringLiteral("Springfield"));
}

TEST_F(NameAddressDialogTest, TheStreetBoxTakesWhatTheRecordStoresBreaksCountedAsStored)
{
    // This contact is saved once. Each case then loads a fresh copy by its number, so edits from
    // one case do not carry into the next.
    clsContact stored;
    stored.Name()->setFullName(QStringLiteral("Ann Lee"));
    stored.ApplyEdit();
    // The three lengths put the typed text just under, at and over the point where a two-character
    // break no longer fits in 80.
    const QString a40(40, QLatin1Char('a')), a79(79, QLatin1Char('a')), a80(80, QLatin1Char('a'));
    struct Case {
        QString first;
        bool enter;
        QString second;
        QString street;  // as the box and the record give it back
    };
    // Each expected street holds a single line feed, but toward the 80-character limit a break
    // counts as two.
    const Case cases[] = {
        // 40 + the stored line feed and carriage return + 38: full.
        {a40, true, QString(45, QLatin1Char('b')), a40 + QLatin1Char('\n') + QString(38, QLatin1Char('b'))},
        // No room for a break of two characters after 79; the next letter still fits.
        {a79, true, QStringLiteral("bc"), a79 + QLatin1Char('b')},
        {a80, true, QStringLiteral("b"), a80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.street.toStdString());
        // A fresh load per case gives the dialog the stored street, not the previous case's edit.
        auto contact = std::make_shared<clsContact>();
        contact->Load(stored.ContactNum());
        EXPECT_EQ(edit(QStringLiteral("frmAddressDetails"), contact->Address(),
                       [&](QWidget *d) {
                           auto *street = find<QPlainTextEdit>(d, QStringLiteral("txtStreet"));
                           street->setFocus();
                           street->clear();
                           QTest::keyClicks(street, c.first);
                           if (c.enter)
                               QTest::keyClick(street, Qt::Key_Return);
                           QTest::keyClicks(street, c.second);
                           EXPECT_EQ(street->toPlainText(), c.street);
                           // At the limit a letter typed in the middle is refused; the end stays.
                           street->moveCursor(QTextCursor::Start);
                           // With the cursor at the start, a typed X is refused and the cursor
                           // does not move.
                           QTest::keyClick(street, Qt::Key_X);
                           EXPECT_EQ(street->toPlainText(), c.street);
                           EXPECT_EQ(street->textCursor().position(), 0);
                           click(d, QStringLiteral("cmdOK"));
                       }),
                  1);
        // OK copies the street into the record unchanged.
        EXPECT_EQ(contact->Address()->Street(), c.street);
        // ApplyEdit stores the contact, and a fresh load must give back the same street with its
        // lone line feed.
        contact->ApplyEdit();
        clsContact back;
        back.Load(stored.ContactNum());
        EXPECT_EQ(back.Address()->Street(), c.street);
    }
}

// Shares the name fixture but plants a street that the dialog's typing rules would refuse.
class StoredStreetTest : public NameAddressDialogTest {
protected:
    // A contact whose street was stored earlier with a lone line feed, eighty characters: the
    // column's limit, one more than that in today's form.
    void SetUp() override
    {
        NameAddressDialogTest::SetUp();
        clsContact c;
        c.Name()->setFullName(QStringLiteral("Ann Lee"));
        c.ApplyEdit();
        number = c.ContactNum();
        // The street is written with a direct UPDATE, without going through clsContact and its
        // length rule.
        modCommon::g_objApp->database().execute(QStringLiteral("UPDATE Contacts SET Street = ? WHERE ContactNum = ?"),
                                                {stored, number});
    }
    std::shared_ptr<clsContact> load()
    {
        auto c = std::make_shared<clsContact>();
        c->Load(number);
        return c;
    }
    // Reads the Street column as stored, bypassing the record, so tests can see exactly what the
    // table holds.
    QString rawStreet()
    {
        return modCommon::g_objApp->database()
            .openRecordset(QStringLiteral("SELECT Street FROM Contacts WHERE ContactNum = %1").arg(number))
            ->value(0)
            .toString();
    }

    // 40 letters, one line feed and 39 letters: 80 characters as stored.
    const QString stored = QString(40, QLatin1Char('a')) + QLatin1Char('\n') + QString(39, QLatin1Char('b'));
    qint64 number = 0;
};

TEST_F(StoredStreetTest, OpeningTheDialogCutsNothingAndOkKeepsTheStreetAsStored)
{
    auto contact = load();
    EXPECT_EQ(edit(QStringLiteral("frmAddressDetails"), contact->Address(),
                   [&](QWidget *d) {
                       auto *street = find<QPlainTextEdit>(d, QStringLiteral("txtStreet"));
                       // The dialog shows the over-long stored street whole and cuts nothing.
                       EXPECT_EQ(street->toPlainText(), stored);
                       // The user's own typing is still held to the limit: a letter more is refused.
                       street->setFocus();
                       street->moveCursor(QTextCursor::End);
                       // At the end of the full box, one more letter is refused.
                       QTest::keyClick(street, Qt::Key_C);
                       EXPECT_EQ(street->toPlainText(), stored);
                       testkit::setText(d, QStringLiteral("txtCity"), QStringLiteral("Bath"));
                       click(d, QStringLiteral("cmdOK"));
                   }),
              1);
    // OK with the street unchanged keeps the stored text, and the changed city is still applied.
    EXPECT_EQ(contact->Address()->Street(), stored);
    EXPECT_EQ(contact->Address()->City(), QStringLiteral("Bath"));
    contact->ApplyEdit();
    EXPECT_EQ(rawStreet(), stored);
}

TEST_F(StoredStreetTest, AChangedStreetThatNoLongerFitsGetsTheMessageAndLosesNothing)
{
    auto contact = load();
    failures.expectFailures();
    modCommon::InstallErrorReporter();
    // The changed street counts its break as two characters, making 81. OK must refuse it with an
    // information box naming the 80-character limit.
    boxes.expectContaining(QStringLiteral("at most 80 characters")).icon(vb::vbInformation);
    edit(QStringLiteral("frmAddressDetails"), contact->Address(), [&](QWidget *d) {
        auto *street = find<QPlainTextEdit>(d, QStringLiteral("txtStreet"));
        street->setFocus();
        // The last letter replaced: as long as before, so the box takes it.
        street->moveCursor(QTextCursor::End);
        // Selecting the last letter and typing over it keeps the length at 80, so the box accepts
        // the letter.
        street->moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
        QTest::keyClick(street, Qt::Key_C);
        EXPECT_EQ(street->toPlainText(), stored.chopped(1) + QLatin1Char('c'));
        click(d, QStringLiteral("cmdOK"));
        // The refusal keeps the dialog open with the edited text still in the box.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(street->toPlainText(), stored.chopped(1) + QLatin1Char('c'));
        click(d, QStringLiteral("cmdCancel"));
    });
    // After Cancel, both the record and the table keep the original street.
    EXPECT_EQ(contact->Address()->Street(), stored);
    EXPECT_EQ(rawStreet(), stored);
}

}  // namespace
