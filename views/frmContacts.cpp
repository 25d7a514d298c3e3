/*
 * Builds the contacts list: a pane description with its columns and tool rules, shown under an
 * alphabet index on the last name. Each command first asks Allowed for its tool, then runs its
 * work inside Attempt under a name, so an error in one command is handled there and not passed on.
 * Commands that act on a record load the contact of the first selected row through FirstSelected.
 * NewItem and CreateAccount return false on every path.
 */
#include "views/frmContacts.h"

#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsContact.h"
#include "platform/runtime/Clock.h"
#include "views/ViewKit.h"

#include <QVBoxLayout>

namespace {

// The description handed to AddAlphabetList: where the rows come from, which field is the key, the
// saved layout file and the columns.
ListPaneConfig contactsList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Contacts");
    c.source = QStringLiteral("Contacts");
    c.keyField = QStringLiteral("ContactNum");
    c.keyCaption = QStringLiteral("Contact #");
    c.layoutFile = QStringLiteral("contacts.glo");
    c.deleteType = 3;
    // One mask shared by the Phone and Fax columns, so both show the same way.
    const QString phone = QStringLiteral("!(@@@) @@@-@@@@ ext. @@@@@");
    // The columns have the grid's default width of 64 pixels rather than a designed one (the
    // list widens those whose caption needs more).
    const auto column = [&](const char *field, const char *caption, const QString &format = {}) {
        // Every column gets the same settings; only the field, the caption and the optional format
        // differ.
        return DataGridColumn{QString::fromLatin1(field), QString::fromLatin1(caption), 64, true, 0, format, 20};
    };
    c.columns = {column("FirstName", "First Name"),  column("LastName", "Last Name"), column("Company", "Company"),
                 column("Department", "Department"), column("Position", "Position"),  column("Phone1", "Phone", phone),
                 column("Fax", "Fax", phone),        column("Email", "Email"),        column("Website", "Website")};
    using R = ToolRule;
    // The tool names here are the ones the commands below pass to Allowed. "CreateAccount" is the
    // only entry with a fifth value, "Accounts".
    c.tools = {{QStringLiteral("New"), true, R::Level1, false},
               {QStringLiteral("Edit"), true, R::NotNone, true},
               {QStringLiteral("Copy"), true, R::Off, false},
               {QStringLiteral("Delete"), true, R::Level1, true},
               {QStringLiteral("Print"), true, R::Off, false},
               {QStringLiteral("Refresh"), true, R::On, false},
               {QStringLiteral("Grouping"), true, R::On, false},
               {QStringLiteral("Filtering"), true, R::On, false},
               {QStringLiteral("AutoPreview"), true, R::Off, false},
               {QStringLiteral("Customize"), true, R::On, false},
               {QStringLiteral("PopupSeparator2"), true, R::On, false},
               {QStringLiteral("CreateAccount"), true, R::Level1, true, QStringLiteral("Accounts")},
               {QStringLiteral("PopupSeparator3"), true, R::Off, false},
               {QStringLiteral("ComposeMail"), true, R::NotNone, true},
               {QStringLiteral("GoToWeb"), true, R::On, true},
               {QStringLiteral("PopupSeparator4"), true, R::Off, false},
               {QStringLiteral("WriteLetter"), true, R::NotNone, true}};
    return c;
}

}  // namespace

frmContacts::frmContacts(QWidget *parent)
    : ListViewBase(QStringLiteral("frmContacts"), QStringLiteral("     Contacts"), parent)
{
    // The returned index tab filters the pane on "LastName" and is given the section
    // "Options\\Contacts".
    vstabFilter = AddAlphabetList(contactsList(), QStringLiteral("LastName"), QStringLiteral("Options\\Contacts"));
}

std::shared_ptr<clsContact> frmContacts::FirstSelected() const
{
    // Loads the contact again, by the key of the first selected row of the single pane, on each
    // call.
    return views::LoadRecord<clsContact>(Pane()->FirstSelectedKey());
}

void frmContacts::OpenSelected(ListPane *pane)
{
    views::OpenSelectedRecord<clsContact>(this, pane, QStringLiteral("frmContact"));
}

bool frmContacts::NewItem()
{
    // Edits a new contact in the frmContact editor and reloads the list through EditAndReload. The
    // result is false even when the editor ran.
    if (Allowed(QStringLiteral("New")))
        Attempt(QStringLiteral("NewItem"),
                [this] { views::EditAndReload(this, QStringLiteral("frmContact"), std::make_shared<clsContact>()); });
    return false;
}

void frmContacts::ComposeMail()
{
    // The mail is addressed to the selected contact's EMail, and the other three fields are left
    // empty.
    if (Allowed(QStringLiteral("ComposeMail")))
        Attempt(QStringLiteral("clsIChildForm_ComposeMail"),
                [this] { modForms::MAPISendMail(FirstSelected()->EMail(), QString(), QString(), QString()); });
}

void frmContacts::GoToWeb()
{
    if (Allowed(QStringLiteral("GoToWeb")))
        Attempt(QStringLiteral("clsIChildForm_GoToWeb"),
                [this] { modCommon::OpenWebPage(FirstSelected()->Website()); });
}

void frmContacts::WriteLetter()
{
    if (!Allowed(QStringLiteral("WriteLetter")))
        return;
    Attempt(QStringLiteral("clsIChildForm_WriteLetter"), [this] {
        const auto contact = FirstSelected();
        // Letter text dated today, with the contact's full name, company and full address. Name
        // and address are read through views::Deref.
        modForms::CreateWordDocument(modForms::LetterText(Clock::today(), views::Deref(contact->Name()).FullName(),
                                                          contact->Company(),
                                                          views::Deref(contact->Address()).FullAddress()));
    });
}

bool frmContacts::CreateAccount()
{
    if (!Allowed(QStringLiteral("CreateAccount")))
        return false;
    Attempt(QStringLiteral("clsIChildForm_CreateAccount"), [this] {
        // A new account that already holds the selected contact is opened in the frmAccount
        // editor. The contacts list is not reloaded afterwards.
        auto account = std::make_shared<clsAccount>();
        account->Contacts().Add(FirstSelected());
        views::RunEditor(QStringLiteral("frmAccount"), this, account);
    });
    return false;
}
