/*
 * Builds the employees list: one pane with designed column widths, placed in the view body, and
 * the new-item, mail and letter commands. Each command checks Allowed for its tool and runs its
 * work inside Attempt. The mail and letter commands load the employee of the first selected row by
 * its key each time they run.
 */
#include "views/frmEmployees.h"

#include "common/modForms.h"
#include "ftora700/clsEmployee.h"
#include "platform/runtime/Clock.h"
#include "views/ViewKit.h"

#include <QVBoxLayout>

namespace {

// The pane's description. Unlike the contacts list, Grouping and Filtering are Off here.
// PopupSeparator2, CreateAccount and GoToWeb carry false as their first flag, and this class
// overrides neither CreateAccount nor GoToWeb.
ListPaneConfig employeesList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Employees");
    c.source = QStringLiteral("Employees");
    c.keyField = QStringLiteral("EmployeeNum");
    c.keyCaption = QStringLiteral("Employee #");
    c.layoutFile = QStringLiteral("employees.glo");
    c.deleteType = 5;
    c.columns = {ListColumn("FirstName", "First Name", 120),
                 ListColumn("LastName", "Last Name", 120),
                 ListColumn("Position", "Position", 160),
                 ListColumn("Department", "Department", 160),
                 ListColumn("Phone1", "Phone", 160, 0, "!(@@@) @@@ - @@@@ - ext. @@@@@"),
                 ListColumn("EmployeeId", "Employee I.D.", 72, 0, "", false),
                 ListColumn("Email", "e-mail", 160)};
    using R = ToolRule;
    c.tools = {{QStringLiteral("New"), true, R::Level1, false},
               {QStringLiteral("Edit"), true, R::NotNone, true},
               {QStringLiteral("Copy"), true, R::Off, false},
               {QStringLiteral("Delete"), true, R::Level1, true},
               {QStringLiteral("Print"), true, R::Off, false},
               {QStringLiteral("Refresh"), true, R::On, false},
               {QStringLiteral("Grouping"), true, R::Off, false},
               {QStringLiteral("Filtering"), true, R::Off, false},
               {QStringLiteral("AutoPreview"), true, R::Off, false},
               {QStringLiteral("Customize"), true, R::On, false},
               {QStringLiteral("PopupSeparator2"), false, R::Off, false},
               {QStringLiteral("CreateAccount"), false, R::Off, false},
               {QStringLiteral("PopupSeparator3"), true, R::Off, false},
               {QStringLiteral("ComposeMail"), true, R::NotNone, true},
               {QStringLiteral("GoToWeb"), false, R::Off, false},
               {QStringLiteral("PopupSeparator4"), true, R::Off, false},
               {QStringLiteral("WriteLetter"), true, R::NotNone, true}};
    return c;
}

}  // namespace

frmEmployees::frmEmployees(QWidget *parent)
    : ListViewBase(QStringLiteral("frmEmployees"), QStringLiteral("     Employees"), parent)
{
    // The pane's grid goes into the body with stretch 1, so it takes the height the body has to
    // spare.
    body()->addWidget(AddPane(employeesList())->grid(), 1);
}

void frmEmployees::OpenSelected(ListPane *pane)
{
    views::OpenSelectedRecord<clsEmployee>(this, pane, QStringLiteral("frmEmployee"));
}

bool frmEmployees::NewItem()
{
    if (!Allowed(QStringLiteral("New")))
        return false;
    Attempt(QStringLiteral("clsIChildForm_NewItem"), [this] {
        // The wait cursor lasts until the lambda ends, so it covers both the editor and the reload
        // that follows it.
        ui::WaitCursor wait;
        views::EditAndReload(this, QStringLiteral("frmEmployee"), std::make_shared<clsEmployee>());
    });
    return false;
}

void frmEmployees::ComposeMail()
{
    if (!Allowed(QStringLiteral("ComposeMail")))
        return;
    Attempt(QStringLiteral("clsIChildForm_ComposeMail"), [this] {
        // The record is read fresh from the first selected key, not taken from the grid's row.
        const auto employee = views::LoadRecord<clsEmployee>(Pane()->FirstSelectedKey());
        modForms::MAPISendMail(employee->EMail(), QString(), QString(), QString());
    });
}

void frmEmployees::WriteLetter()
{
    if (!Allowed(QStringLiteral("WriteLetter")))
        return;
    Attempt(QStringLiteral("clsIChildForm_WriteLetter"), [this] {
        const auto employee = views::LoadRecord<clsEmployee>(Pane()->FirstSelectedKey());
        // No company line is given, only the name and the address. Both are read straight from
        // Name() and Address().
        modForms::CreateWordDocument(modForms::LetterText(Clock::today(), employee->Name()->FullName(), QString(),
                                                          employee->Address()->FullAddress()));
    });
}
