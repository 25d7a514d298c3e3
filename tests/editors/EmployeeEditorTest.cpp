/*
 * Tests of the employee editor, driven through the shared fixture. Each test builds or stores a
 * clsEmployee and opens frmEmployee on it through edit. Inside the hook it acts as the user, with
 * typing, menu actions, toolbar buttons and shortcuts. It then checks DoModal's result, the
 * object, and the Employees table as the sqlite shell reads it. Message boxes and nested dialogs
 * are queued beforehand on boxes and modals with their answers, and mail and letter calls are read
 * from the recorded output. The result is 1 after a save-and-close and 2 after leaving without
 * one, even when an earlier File > New stored a record.
 */
#include "EditorFixture.h"

#include "editors/frmEmployee.h"
#include "ftora700/Session.h"
#include "ftora700/clsEmployee.h"
#include "platform/controls/IndexTab.h"
#include "platform/ui/MessageBox.h"

#include "dao/Database.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

using testkit::click;
using testkit::find;

// Stores an employee through one object and returns a separate copy loaded by its number, so each
// editor opens on a clean stored record; dob goes to setDOB unchanged, empty when left out.
std::shared_ptr<clsEmployee> storedEmployee(const QString &name, const QString &dob = {})
{
    auto e = std::make_shared<clsEmployee>();
    e->Name()->setFullName(name);
    e->setDOB(dob);
    e->setPosition(QStringLiteral("Chef"));
    e->ApplyEdit();
    auto loaded = std::make_shared<clsEmployee>();
    loaded->Load(e->EmployeeNum());
    return loaded;
}

// Makes the editor the active window, so the Ctrl+N and Ctrl+S key clicks sent to it are taken as
// window shortcuts.
void activate(QWidget *w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

class EmployeeEditorTest : public EditorTest {};

TEST_F(EmployeeEditorTest, ANewEmployeeOpensEmptyOnTheFirstPageAndNewWithoutChangesAsksNothing)
{
    const int result = edit(QStringLiteral("frmEmployee"), std::make_shared<clsEmployee>(), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabMain"))->CurrTab(), 0);
        EXPECT_EQ(find<IndexTab>(w, QStringLiteral("tabMain"))->Caption(), QStringLiteral("&General|&Personal"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtName")), QString());
        // A new employee starts with strength 1 and a zero pay rate shown in currency form.
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("alngStrength"))->LongValue(), 1);
        EXPECT_EQ(find<NumberEdit>(w, QStringLiteral("acurPayRate"))->Text(), QStringLiteral("$0.00"));
        click(w, QStringLiteral("mnuFileNew"));  // no prompt: nothing changed
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    // Closing without saving returns 2, and nothing reached the table.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Employees")), "0");
}

TEST_F(EmployeeEditorTest, NewOnAChangedEmployeeCancelNoAndYesWithABrokenRule)
{
    auto employee = storedEmployee(QStringLiteral("Ann Lee"));
    // The same save prompt is answered Cancel, then No, then Yes, one for each File > New click
    // below; the Yes save fails validation and brings up the rule list.
    boxes.expect(QStringLiteral("Save changes to this employee?"))
        .buttons(vb::vbYesNoCancel)
        .icon(vb::vbQuestion)
        .answer(vb::vbCancel);
    boxes.expect(QStringLiteral("Save changes to this employee?")).answer(vb::vbNo);
    boxes.expect(QStringLiteral("Save changes to this employee?")).answer(vb::vbYes);
    boxes.expectContaining(QStringLiteral("The following problems have been found:"))
        .title(QStringLiteral("Validation Failure"));
    const int result = edit(QStringLiteral("frmEmployee"), employee, [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Employee"));
        testkit::into(w, "txtPosition", QStringLiteral("Sous-chef"));
        click(w, QStringLiteral("mnuFileNew"));  // Cancel
        // Cancel leaves the edit as it was, typed position included.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Employee"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtPosition")), QStringLiteral("Sous-chef"));
        click(w, QStringLiteral("mnuFileNew"));  // No
        // No drops the change and starts an empty new employee.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtName")), QString());
        // A first name longer than 20 characters breaks a rule.
        testkit::into(w, "txtName", QStringLiteral("Bartholomew-Maximilian Smith"));
        click(w, QStringLiteral("mnuFileNew"));  // Yes, and the rule list
        // After the failed save the window keeps the new form and the over-long name, so nothing
        // typed is lost.
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtName")), QStringLiteral("Bartholomew-Maximilian Smith"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    EXPECT_EQ(result, 2);
    // Only the first stored position remains: No discarded Sous-chef and the failed Yes stored
    // nothing.
    EXPECT_EQ(db(QStringLiteral("SELECT Position FROM Employees")), "Chef");
}

TEST_F(EmployeeEditorTest, EscAfterChangesReturns2WithTheLoadedValuesBack)
{
    auto employee = storedEmployee(QStringLiteral("Ann Lee"));
    const int result = edit(QStringLiteral("frmEmployee"), employee, [](QWidget *w) {
        testkit::into(w, "txtPosition", QStringLiteral("Waiter"));
        // Esc acts as close without saving.
        QTest::keyClick(find<QWidget>(w, QStringLiteral("txtPosition")), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(result, 2);
    // The object is put back to its loaded values, not just left unsaved.
    EXPECT_EQ(employee->Position(), QStringLiteral("Chef"));
    EXPECT_FALSE(employee->IsDirty());
    EXPECT_EQ(db(QStringLiteral("SELECT Position FROM Employees")), "Chef");
}

TEST_F(EmployeeEditorTest, ARecordStoredByYesToNewLeavesTheResultAt2)
{
    // Each way of leaving is paired with a label that SCOPED_TRACE adds to any failure in that
    // round.
    const std::pair<const char *, std::function<void(QWidget *)>> leaves[] = {
        {"Close Without Saving", [](QWidget *w) { click(w, QStringLiteral("Close")); }},
        {"close box", [](QWidget *w) { w->close(); }},
        {"Esc", [](QWidget *w) { QTest::keyClick(find<QWidget>(w, QStringLiteral("txtName")), Qt::Key_Escape); }},
    };
    for (const auto &[way, leave] : leaves) {
        SCOPED_TRACE(way);
        // The fixture's SetUp runs once for the whole loop, so the table is emptied at the start
        // of every round.
        ftora::database().execute(QStringLiteral("DELETE FROM Employees"));
        boxes.expect(QStringLiteral("Save changes to this employee?")).answer(vb::vbYes);
        // Yes to the save prompt stores Ann Lee, then Bob Ray is typed and dropped by the way of
        // leaving.
        const int result = edit(QStringLiteral("frmEmployee"), std::make_shared<clsEmployee>(), [&](QWidget *w) {
            testkit::into(w, "txtName", QStringLiteral("Ann Lee"));
            click(w, QStringLiteral("New"));  // the toolbar button runs File > New
            EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
            testkit::into(w, "txtName", QStringLiteral("Bob Ray"));
            leave(w);
            EXPECT_FALSE(w->isVisible());
        });
        // The earlier store does not turn the result into 1, and only the record saved by Yes is
        // in the table.
        EXPECT_EQ(result, 2);
        EXPECT_EQ(db(QStringLiteral("SELECT FirstName || ' ' || LastName FROM Employees")), "Ann Lee");
    }
}

TEST_F(EmployeeEditorTest, EveryControlWritesItsColumn)
{
    // One row per control: what is typed into it, the SQL expression read back, and the text the
    // shell must print.
    struct Case {
        const char *control;
        const char *typed;
        const char *column;
        const char *stored;
    };
    // Masked fields store digits only, so a fax typed as (555) 987-6543 comes back as 5559876543.
    // Dates typed month/day/year come back as 1970-03-05 00:00:00, and the name splits into
    // prefix, first, middle and last.
    const Case cases[] = {
        {"txtName", "Dr. Ann B Lee", "Prefix || '|' || FirstName || '|' || MiddleName || '|' || LastName",
         "Dr.|Ann|B|Lee"},
        {"txtPosition", "Chef", "Position", "Chef"},
        {"txtDepartment", "Kitchen", "Department", "Kitchen"},
        {"amskEmployeeID", "ab7", "EmployeeId", "ab7"},
        {"amskPhone1", "5551234567", "Phone1", "5551234567"},
        {"amskPhone2", "555123456712", "Phone2", "555123456712"},
        {"amskFax", "(555) 987-6543", "Fax", "5559876543"},
        {"txtEMail", "ann@example.com", "EMail", "ann@example.com"},
        {"amskSocialSecurityNum", "123-45-6789", "SocialSecurityNum", "123456789"},
        {"adatDOB", "3/5/1970", "DOB", "1970-03-05 00:00:00"},
        {"adatDateHired", "12/1/2001", "DateHired", "2001-12-01 00:00:00"},
        {"alngStrength", "7", "Strength", "7"},
        {"acurPayRate", "12.5", "PayRate", "12.5"},
    };
    const int result = edit(QStringLiteral("frmEmployee"), std::make_shared<clsEmployee>(), [&](QWidget *w) {
        for (const Case &c : cases) {
            // Date controls, strength, pay rate and social security number sit on the second page
            // (index 1) and the rest on the first, so the page is switched before typing.
            if (QString::fromLatin1(c.control).startsWith(QLatin1String("adat"))
                || QString::fromLatin1(c.control) == QLatin1String("alngStrength")
                || QString::fromLatin1(c.control) == QLatin1String("acurPayRate")
                || QString::fromLatin1(c.control) == QLatin1String("amskSocialSecurityNum"))
                testkit::clickTab(w, QStringLiteral("tabMain"), 1);
            else
                testkit::clickTab(w, QStringLiteral("tabMain"), 0);
            testkit::into(w, c.control, QString::fromLatin1(c.typed));
        }
        // The salesperson box is ticked once and checked separately, as 1 in IsSalesperson.
        click(w, QStringLiteral("chkSalesperson"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    EXPECT_EQ(result, 1);
    for (const Case &c : cases)
        EXPECT_EQ(db(QStringLiteral("SELECT %1 FROM Employees").arg(QString::fromLatin1(c.column))), c.stored)
            << c.control;
    EXPECT_EQ(db(QStringLiteral("SELECT IsSalesperson FROM Employees")), "1");
}

TEST_F(EmployeeEditorTest, AnEmployeeSavedUnchangedKeepsItsDatesAndAnUntickedBoxStores0)
{
    // The stored record gets a date of birth, an ID and a ticked salesperson box, applied through
    // the loaded copy the editor will open.
    auto employee = storedEmployee(QStringLiteral("Ann Lee"), QStringLiteral("3/5/1970"));
    employee->setEmployeeID(QStringLiteral("AL"));
    employee->setIsSalesperson(1);
    employee->ApplyEdit();
    EXPECT_EQ(edit(QStringLiteral("frmEmployee"), employee,
                   [](QWidget *w) {
                       EXPECT_EQ(find<DateTimeEdit>(w, QStringLiteral("adatDOB"))->Text(), QStringLiteral("3/5/1970"));
                       // Saving through the toolbar with nothing changed still returns 1 and
                       // leaves the date as stored.
                       click(w, QStringLiteral("Save"));
                   }),
              1);
    EXPECT_EQ(db(QStringLiteral("SELECT DOB, IsSalesperson FROM Employees")), "1970-03-05 00:00:00|1");
    EXPECT_EQ(edit(QStringLiteral("frmEmployee"), employee,
                   [](QWidget *w) {
                       // Unticking the box must store 0, not leave the old 1.
                       click(w, QStringLiteral("chkSalesperson"));
                       click(w, QStringLiteral("mnuFileSaveClose"));
                   }),
              1);
    EXPECT_EQ(db(QStringLiteral("SELECT DOB, IsSalesperson FROM Employees")), "1970-03-05 00:00:00|0");
}

TEST_F(EmployeeEditorTest, ShortcutsSaveAndStartNewForAFullUser)
{
    // Ctrl+N on the changed record prompts, and No drops the new position.
    boxes.expect(QStringLiteral("Save changes to this employee?")).answer(vb::vbNo);
    const int result = edit(QStringLiteral("frmEmployee"), storedEmployee(QStringLiteral("Ann Lee")), [](QWidget *w) {
        activate(w);
        testkit::into(w, "txtPosition", QStringLiteral("Waiter"));
        QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("New Employee"));
        testkit::into(w, "txtName", QStringLiteral("Cy Doe"));
        // Ctrl+S saves the new employee and closes, so the table holds Ann Lee and Cy Doe.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(db(QStringLiteral("SELECT Count(*) FROM Employees")), "2");
}

TEST_F(EmployeeEditorTest, AReadOnlyUserCanTypeButNotSaveOrStartNew)
{
    auto employee = storedEmployee(QStringLiteral("Ann Lee"));
    // Signs in Bob with level 2 on Employees, the level this test treats as read-only.
    signInWith({{QStringLiteral("Employees"), 2}});
    // A new copy is loaded after the sign-in and handed to the editor in place of the one
    // storedEmployee returned.
    employee = std::make_shared<clsEmployee>();
    employee->Load(1);
    const int result = edit(QStringLiteral("frmEmployee"), employee, [](QWidget *w) {
        activate(w);
        // Both menu actions that would store a record are disabled, and so are the matching
        // toolbar buttons.
        for (const char *name : {"mnuFileSaveClose", "mnuFileNew"})
            EXPECT_FALSE(find<QAction>(w, QString::fromLatin1(name))->isEnabled()) << name;
        auto *bar = find<QToolBar>(w, QStringLiteral("tbrMain"));
        for (QAction *a : bar->actions())
            if (a->objectName() == QLatin1String("New") || a->objectName() == QLatin1String("Save")) {
                EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
            }
        EXPECT_TRUE(find<QAction>(w, QStringLiteral("mnuFileCloseNoSave"))->isEnabled());
        testkit::into(w, "txtPosition", QStringLiteral("Waiter"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtPosition")), QStringLiteral("Waiter"));
        // The shortcuts do nothing here: the window stays open and the title still says Edit
        // Employee.
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Edit Employee"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    EXPECT_EQ(result, 2);
    // The typed Waiter never reached the table.
    EXPECT_EQ(db(QStringLiteral("SELECT Position FROM Employees")), "Chef");
}

TEST_F(EmployeeEditorTest, TheNameButtonShowsTheConfirmedNameAndWritesItBack)
{
    auto employee = std::make_shared<clsEmployee>();
    // The name dialog is confirmed with OK and the address dialog cancelled, in the order the two
    // buttons below open them.
    modals.expect(QStringLiteral("frmNameDetails"), [](QWidget *d) {
        testkit::setText(d, QStringLiteral("txtFirstName"), QStringLiteral("Ann"));
        testkit::setText(d, QStringLiteral("txtLastName"), QStringLiteral("Lee"));
        click(d, QStringLiteral("cmdOK"));
    });
    modals.expect(QStringLiteral("frmAddressDetails"), [](QWidget *d) {
        testkit::setText(d, QStringLiteral("txtStreet"), QStringLiteral("1 Main St\nSuite 4"));
        testkit::setText(d, QStringLiteral("txtCity"), QStringLiteral("Springfield"));
        click(d, QStringLiteral("cmdCancel"));
    });
    edit(QStringLiteral("frmEmployee"), employee, [&](QWidget *w) {
        click(w, QStringLiteral("cmdName"));
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtName")), QStringLiteral("Ann Lee"));
        click(w, QStringLiteral("cmdAddress"));
        // Cancel leaves the address empty even though text was typed in the dialog.
        EXPECT_EQ(testkit::text(w, QStringLiteral("txtAddress")), QString());
        testkit::into(w, "txtName", QStringLiteral("Ann Q Lee"));
        click(w, QStringLiteral("mnuFileSaveClose"));
    });
    // The name typed in the box after the dialog wins, giving the middle name Q; the street prints
    // empty.
    EXPECT_EQ(db(QStringLiteral("SELECT FirstName, MiddleName, LastName, Street FROM Employees")), "Ann|Q|Lee|");
}

TEST_F(EmployeeEditorTest, ComposeMailUsesTheEditedAddressAndTheLetterHasDateNameAndAddress)
{
    // The clock is fixed so the letter's date line is known.
    clock.set(2003, 3, 5, 9, 0, 0);
    edit(QStringLiteral("frmEmployee"), storedEmployee(QStringLiteral("Ann Lee")), [](QWidget *w) {
        testkit::into(w, "txtEMail", QStringLiteral("ann@example.com"));
        // Mail uses the address just typed, before any save, with the other three fields empty.
        click(w, QStringLiteral("Mail"));
        click(w, QStringLiteral("MSWord"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    // The letter holds the date, a blank line, the name, and blank lines where the address would
    // go.
    EXPECT_EQ(output.calls,
              QStringList({QStringLiteral("MAPISendMail(ann@example.com|||)"),
                           QStringLiteral("CreateWordDocument(March 5, 2003\r\n\r\nAnn Lee\r\n\r\n\r\n)")}));
}

TEST_F(EmployeeEditorTest, TheLetterEndsTheLinesOfATwoLineStreetInCrLf)
{
    clock.set(2003, 3, 5, 9, 0, 0);
    auto employee = std::make_shared<clsEmployee>();
    employee->Name()->setFullName(QStringLiteral("Ann Lee"));
    employee->setPosition(QStringLiteral("Chef"));
    // A street with an embedded line feed.
    employee->Address()->setAllParts(QStringLiteral("1 Main St\nSuite 4"), QStringLiteral("Springfield"),
                                     QStringLiteral("IL"), QStringLiteral("62701"));
    employee->ApplyEdit();
    auto loaded = std::make_shared<clsEmployee>();
    loaded->Load(employee->EmployeeNum());
    edit(QStringLiteral("frmEmployee"), loaded, [](QWidget *w) {
        click(w, QStringLiteral("MSWord"));
        click(w, QStringLiteral("mnuFileCloseNoSave"));
    });
    // Each street line ends in CRLF, and the city line is written as city, state and ZIP.
    EXPECT_EQ(output.calls,
              QStringList({QStringLiteral("CreateWordDocument(March 5, 2003\r\n\r\nAnn Lee\r\n1 Main St\r\n"
                                          "Suite 4\r\nSpringfield, IL 62701\r\n\r\n\r\n)")}));
}

}  // namespace
