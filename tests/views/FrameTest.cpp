/*
 * Tests of the employees list view: the state calls the view sends to the host for each user
 * level, the rows it shows, editing through a modal editor, deletion, mail and letters, and its
 * form registration, plus one test of a list pane whose grid is deleted first. The fixture
 * registers the editor under frmEmployee in SetUp and removes it in TearDown, so every test can
 * open it. Each test adds rows, signs in as needed, opens the view through open, then drives the
 * grid and the view's commands and checks host.calls, modals, mails, letters or the database.
 */
#include "tests/views/ViewsFixture.h"

#include "ftora700/clsEmployee.h"
#include "views/RegisterViews.h"
#include "views/frmEmployees.h"

#include <QDialog>
#include <QTest>
#include <QTreeView>

namespace {

// Puts the New entry, the only one whose first number depends on the user, in front of the sixteen
// fixed entries; expected17("1", kEmployeeRest) gives "New 1 1", "Edit 0 1", ..., "WriteLetter 0
// 1", seventeen in all.
QStringList expected17(const char *newState, const QStringList &rest)
{
    return QStringList{QStringLiteral("New %1 1").arg(QLatin1String(newState))} + rest;
}

// The states sent on display with no row selected, in the order the view sends them; entries that
// need a record start with 0.
const QStringList kEmployeeRest = {QStringLiteral("Edit 0 1"),
                                   QStringLiteral("Copy 0 1"),
                                   QStringLiteral("Delete 0 1"),
                                   QStringLiteral("Print 0 1"),
                                   QStringLiteral("Refresh 1 1"),
                                   QStringLiteral("Grouping 0 1"),
                                   QStringLiteral("Filtering 0 1"),
                                   QStringLiteral("AutoPreview 0 1"),
                                   QStringLiteral("Customize 1 1"),
                                   QStringLiteral("PopupSeparator2 0 0"),
                                   QStringLiteral("CreateAccount 0 0"),
                                   QStringLiteral("PopupSeparator3 0 1"),
                                   QStringLiteral("ComposeMail 0 1"),
                                   QStringLiteral("GoToWeb 0 0"),
                                   QStringLiteral("PopupSeparator4 0 1"),
                                   QStringLiteral("WriteLetter 0 1")};

// The employee editor of these tests: shown modally, so the scripts end it.
struct EmployeeEditor : QDialog, clsIObjectDialog<clsEmployee> {
    std::shared_ptr<clsEmployee> employee;
    void SetObject(std::shared_ptr<clsEmployee> e) override { employee = std::move(e); }
    // The script given to modals.expect ends the dialog with ui::endModal, and its code is what
    // the view gets: in these tests 1 makes the view reload and 2 does not.
    int DoModal() override { return ui::runModal(this); }
};

class EmployeesTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Registered before any view opens, so EditItem and a double click can create the editor
        // by name.
        modForms::RegisterForm(QStringLiteral("frmEmployee"),
                               [](QWidget *) -> QWidget * { return new EmployeeEditor; });
    }
    void TearDown() override
    {
        // Removed before the base teardown so the factory does not reach the next test.
        modForms::UnregisterForm(QStringLiteral("frmEmployee"));
        ViewsTest::TearDown();
    }
    void addEmployee(const QString &first, const QString &last, const QString &email = {}, const QString &street = {},
                     const QString &city = {})
    {
        // Every row gets the same position, department and a ten-digit phone, and no EmployeeId;
        // the tests rely on the key counting 1, 2, ... in insertion order, as the UPDATE on
        // EmployeeNum = 2 and the expected keys show.
        db().execute(QStringLiteral("INSERT INTO Employees (FirstName, LastName, Position, Department, Phone1, "
                                    "EmployeeId, EMail, Street, City) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {first, last, QStringLiteral("Chef"), QStringLiteral("Kitchen"), QStringLiteral("5551234567"),
                      QVariant(), email, street, city});
    }
    std::unique_ptr<frmEmployees> open()
    {
        // The size gives the grid room for the rows that the mouse tests click; Display on the
        // host makes the host record the state calls.
        auto view = std::make_unique<frmEmployees>();
        view->resize(900, 500);
        view->Display(&host);
        return view;
    }
    DataGrid *grid(frmEmployees *view) { return view->Pane()->grid(); }
};

}  // namespace

TEST_F(EmployeesTest, DisplaySendsTheSeventeenStatesInOrderForEachLevel)
{
    // Reader has level 2 on Employees and Nobody has no rights; with the default user Anna, only
    // the three cases' New state differs.
    addUsers({{QStringLiteral("Reader"), {{QStringLiteral("Employees"), 2}}}, {QStringLiteral("Nobody"), {}}});
    const QList<QPair<QString, const char *>> cases = {
        {QStringLiteral("Anna"), "1"}, {QStringLiteral("Reader"), "0"}, {QStringLiteral("Nobody"), "0"}};
    for (const auto &[user, newState] : cases) {
        SCOPED_TRACE(user.toStdString());
        signInAs(user);
        // Cleared before opening so that only the calls from Display are compared.
        host.calls.clear();
        auto view = open();
        EXPECT_EQ(host.calls, expected17(newState, kEmployeeRest));
        // The five leading spaces are part of the expected title.
        EXPECT_EQ(part<QLabel>(view.get(), "lblTitle")->text(), QStringLiteral("     Employees"));
    }
}

TEST_F(EmployeesTest, SelectionStatesFollowTheLevel)
{
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addUsers({{QStringLiteral("Reader"), {{QStringLiteral("Employees"), 2}}}, {QStringLiteral("Nobody"), {}}});
    struct Case {
        const char *user;
        QStringList states;
    };
    const QList<Case> cases = {
        {"Anna", {"Edit 1 1", "Delete 1 1", "ComposeMail 1 1", "WriteLetter 1 1"}},
        {"Reader", {"Edit 1 1", "Delete 0 1", "ComposeMail 1 1", "WriteLetter 1 1"}},
        {"Nobody", {"Edit 0 1", "Delete 0 1", "ComposeMail 0 1", "WriteLetter 0 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        signInAs(QString::fromLatin1(c.user));
        auto view = open();
        // Cleared after opening so only the calls caused by selecting and clearing are compared.
        host.calls.clear();
        // Delete follows the level: Reader at level 2 gets Edit, mail and letter but Delete stays
        // 0, while Nobody gets none.
        grid(view.get())->SelectRecord(0);
        EXPECT_EQ(host.calls, c.states);
        host.calls.clear();
        grid(view.get())->ClearSelection();
        EXPECT_EQ(host.calls, (QStringList{"Edit 0 1", "Delete 0 1", "ComposeMail 0 1", "WriteLetter 0 1"}));
    }
}

TEST_F(EmployeesTest, RowsComeWithTheKeyFirstAndThePhoneInItsPattern)
{
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@example.com"));
    addEmployee(QStringLiteral("Bob"), QString());
    auto view = open();
    ListPane *pane = view->Pane();
    ASSERT_EQ(pane->RecordCount(), 2);
    EXPECT_EQ(pane->CacheRows(), 3);  // the spare row
    // Column 0 of the cache holds the key, so the two rows carry keys 1 and 2.
    EXPECT_EQ(pane->CacheValue(0, 0).toInt(), 1);
    EXPECT_EQ(pane->CacheValue(1, 0).toInt(), 2);
    const QAbstractItemModel *m = grid(view.get())->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("Ann"));
    // The stored digits 5551234567 come out in the pattern, with the extension part left as
    // blanks.
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("(555) 123 - 4567 - ext.      "));
    EXPECT_EQ(m->index(0, 6).data().toString(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QString());
    EXPECT_TRUE(grid(view.get())->view()->header()->isSectionHidden(5));  // Employee I.D. hidden as designed
}

TEST_F(EmployeesTest, EditingOpensTheEditorForTheFirstSelectedAndReloadsOnlyAfterASave)
{
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addEmployee(QStringLiteral("Bob"), QStringLiteral("Ray"));
    auto view = open();
    // Row 1 is selected first and row 0 added to the selection, so the first selected is Bob, the
    // row the script renames.
    grid(view.get())->SelectRecord(1);
    grid(view.get())->SelectRecord(0, true);
    modals.expect(QStringLiteral("frmEmployee"), [&](QWidget *w) {
        auto *dialog = dynamic_cast<clsIObjectDialog<clsEmployee> *>(w);
        ASSERT_TRUE(dialog);
        // The change is made while the editor is open; it only shows in the grid once the view
        // reloads.
        db().execute(QStringLiteral("UPDATE Employees SET FirstName = 'Robert' WHERE EmployeeNum = 2"));
        ui::endModal(w, 2);
    });
    view->EditItem();
    // Cancelled: no reload, the old text stays.
    EXPECT_EQ(grid(view.get())->model()->index(1, 0).data().toString(), QStringLiteral("Bob"));
    // Ending with 1 makes the view reload, so the renamed row now reads Robert.
    modals.expect(QStringLiteral("frmEmployee"), [](QWidget *w) { ui::endModal(w, 1); });
    view->EditItem();
    EXPECT_EQ(grid(view.get())->model()->index(1, 0).data().toString(), QStringLiteral("Robert"));
}

TEST_F(EmployeesTest, NoRightNoOpeningAndNoSelectionNoCommand)
{
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addUsers({{QStringLiteral("Nobody"), {}}});
    auto view = open();
    // With nothing selected, edit, mail and letter do nothing.
    view->EditItem();  // nothing selected: nothing opens
    view->ComposeMail();
    view->WriteLetter();
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(letters.isEmpty());
    // The old view goes before signing in as Nobody, so the new view is built with Nobody's
    // rights.
    view.reset();
    signInAs(QStringLiteral("Nobody"));
    view = open();
    grid(view.get())->show();
    QApplication::processEvents();
    const QPoint at = grid(view.get())->view()->visualRect(grid(view.get())->model()->index(0, 0)).center();
    // Without the right, a double click on a row, NewItem and DeleteItem all leave the row count
    // at 1 and open no dialog.
    QTest::mouseDClick(grid(view.get())->view()->viewport(), Qt::LeftButton, {}, at);
    view->NewItem();
    view->DeleteItem();
    EXPECT_EQ(view->Pane()->RecordCount(), 1);
    EXPECT_TRUE(modals.opened().isEmpty());
}

TEST_F(EmployeesTest, ADoubleClickOnARowOpensItARightClickOpensTheContextMenu)
{
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"));
    auto view = open();
    view->show();
    QApplication::processEvents();
    QWidget *viewport = grid(view.get())->view()->viewport();
    const QPoint at = grid(view.get())->view()->visualRect(grid(view.get())->model()->index(0, 0)).center();
    // A left click only selects; the popup count rises only on the right click.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(host.popups, 0);
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    EXPECT_EQ(host.popups, 1);
    modals.expect(QStringLiteral("frmEmployee"), [](QWidget *w) { ui::endModal(w, 2); });
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("frmEmployee")});
    // Empty space below the last row opens nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 3));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 3));
    EXPECT_EQ(modals.opened().size(), 1);
}

TEST_F(EmployeesTest, MailAndLetterGoToTheFirstSelectedEmployee)
{
    // The clock fixes the date that heads each letter.
    clock.set(2002, 7, 15, 9, 0, 0);
    addEmployee(QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("ann@example.com"),
                QStringLiteral("1 Main St"), QStringLiteral("Springfield"));
    // An employee with no names, whose letter keeps only the date and the blank lines.
    addEmployee(QString(), QString(), QStringLiteral("nobody@example.com"));
    auto view = open();
    grid(view.get())->SelectRecord(0);
    view->ComposeMail();
    view->WriteLetter();
    grid(view.get())->SelectRecord(1);
    // The second letter goes to record 1, now the first selected.
    view->WriteLetter();
    ASSERT_EQ(mails.size(), 1);
    // The mail carries the address first and three empty strings after it.
    EXPECT_EQ(mails.front(), (QStringList{QStringLiteral("ann@example.com"), QString(), QString(), QString()}));
    ASSERT_EQ(letters.size(), 2);
    // Lines are joined by CRLF: date, a blank line, name, street, city and trailing blank lines.
    EXPECT_EQ(letters[0].toStdString(), "July 15, 2002\r\n\r\nAnn Lee\r\n1 Main St\r\nSpringfield\r\n\r\n\r\n");
    EXPECT_EQ(letters[1], QStringLiteral("July 15, 2002\r\n\r\n\r\n\r\n"));
}

TEST_F(EmployeesTest, DeletingRemovesExactlyTheSelectedRows)
{
    // Six rows with keys 1 to 6 and first names E0 to E5.
    for (int i = 0; i < 6; ++i)
        addEmployee(QStringLiteral("E%1").arg(i), QStringLiteral("L%1").arg(i));
    auto view = open();
    // Rows 4, 1 and 2 hold keys 5, 2 and 3; removing them leaves keys 1, 4 and 6 in that order.
    grid(view.get())->SelectRecord(4);
    grid(view.get())->SelectRecord(1, true);
    grid(view.get())->SelectRecord(2, true);
    view->DeleteItem();
    ListPane *pane = view->Pane();
    ASSERT_EQ(pane->RecordCount(), 3);
    QStringList keys;
    for (int r = 0; r < 3; ++r)
        keys << pane->CacheValue(r, 0).toString() + QLatin1Char('=')
                + grid(view.get())->model()->index(r, 0).data().toString();
    EXPECT_EQ(keys, (QStringList{"1=E0", "4=E3", "6=E5"}));
    // The rows are gone from the table as well, not only from the pane.
    EXPECT_EQ(db().openRecordset(QStringLiteral("SELECT Count(*) FROM Employees"))->value(0).toInt(), 3);
}

TEST_F(EmployeesTest, RegisteredInPlaceOfItsStandIn)
{
    // After RegisterForms, frmEmployees creates the real view, and frmSelectDates still creates a
    // widget named after the form.
    views::RegisterForms();
    EXPECT_TRUE(modForms::IsRegistered(QStringLiteral("frmEmployees")));
    std::unique_ptr<QWidget> w(modForms::CreateForm(QStringLiteral("frmEmployees")));
    EXPECT_TRUE(dynamic_cast<frmEmployees *>(w.get()));
    std::unique_ptr<QWidget> d(modForms::CreateForm(QStringLiteral("frmSelectDates")));
    EXPECT_EQ(d->objectName(), QStringLiteral("frmSelectDates"));
    // Both are unregistered so later tests start without them.
    modForms::UnregisterForm(QStringLiteral("frmEmployees"));
    modForms::UnregisterForm(QStringLiteral("frmSelectDates"));
}

TEST(ListPaneTest, AGridItsParentDeletesFirstLeavesThePaneWithoutOne)
{
    QWidget parent;
    ListPaneConfig config;
    config.columns = {ListColumn("Name", "Name", 100)};
    auto *pane = new ListPane(config, &parent);
    // Afterwards the pane reports no grid, so it notices the grid's deletion instead of keeping
    // the dangling pointer.
    delete pane->grid();  // as a splitter that holds the grid may do while the window goes
    EXPECT_EQ(pane->grid(), nullptr);
    delete pane;  // must not reach for the grid that is gone
}
