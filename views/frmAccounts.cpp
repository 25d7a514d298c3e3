/*
 * Builds the accounts list view: one pane over the accounts joined to their primary contacts, with
 * an alphabet tab on the account name and the account type shown as text. Opening and New go to
 * the account editor and reload the list after a save. The mail, web and letter commands first
 * check that the tool is allowed, then load the first selected account afresh to reach its default
 * contact, and run their work through Attempt under a procedure name.
 */
#include "views/frmAccounts.h"

#include "common/modCommon.h"
#include "common/modForms.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsContact.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewKit.h"

#include <QVBoxLayout>

namespace {

ListPaneConfig accountsList()
{
    ListPaneConfig c;
    c.area = QStringLiteral("Accounts");
    c.source = QStringLiteral(" Accounts LEFT JOIN qryGetPrimaryContacts ON Accounts.AccountNum = "
                              "qryGetPrimaryContacts.AccountNum");
    // The source is a join, so the key field is qualified with its table and given its own
    // caption.
    c.keyField = QStringLiteral("Accounts.AccountNum");
    c.keyCaption = QStringLiteral("Account #");
    c.layoutFile = QStringLiteral("accounts.glo");
    c.deleteType = 4;
    c.columns = {ListColumn("AccountName", "Account Name", 300),
                 ListColumn("AccountId", "Account I.D.", 120),
                 ListColumn("Type", "Type", 120),
                 ListColumn("Salesperson", "Salesperson", 80),
                 ListColumn("ContactFirstName", "Contact First Name", 120),
                 ListColumn("ContactLastName", "Contact Last Name", 120),
                 ListColumn("ContactPhone1", "Contact Phone", 160, 0, "!(@@@) @@@ - @@@@ ext. @@@@@")};
    using R = ToolRule;
    // These tools do not go through WithoutPeopleTools, unlike the events and task lists; Copy and
    // Print carry R::Off and CreateAccount is not visible.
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
               {QStringLiteral("CreateAccount"), false, R::Off, false},
               {QStringLiteral("PopupSeparator3"), false, R::Off, false},
               {QStringLiteral("ComposeMail"), true, R::NotNone, true},
               {QStringLiteral("GoToWeb"), true, R::On, true},
               {QStringLiteral("PopupSeparator4"), true, R::On, false},
               {QStringLiteral("WriteLetter"), true, R::NotNone, true}};
    return c;
}

}  // namespace

frmAccounts::frmAccounts(QWidget *parent)
    : ListViewBase(QStringLiteral("frmAccounts"), QStringLiteral("     Accounts"), parent)
{
    // The alphabet tab is built on AccountName, with the Options\Accounts section passed along.
    vstabFilter = AddAlphabetList(accountsList(), QStringLiteral("AccountName"), QStringLiteral("Options\\Accounts"));
    Pane()->TransformField(QStringLiteral("Type"), [](const QVariant &value) -> QVariant {
        // A null type shows as an empty string rather than a null value; any other value is looked
        // up as an integer.
        return value.isNull() ? QVariant(QString()) : QVariant(modCommon::GetAccountTypeText(value.toInt()));
    });
}

void frmAccounts::OpenSelected(ListPane *pane)
{
    // The permission and selection checks are those of OpenSelectedRecord.
    views::OpenSelectedRecord<clsAccount>(this, pane, QStringLiteral("frmAccount"));
}

bool frmAccounts::NewItem()
{
    // New opens the editor on a fresh account and the list reloads only when the editor answers 1;
    // the result is false in every case.
    if (Allowed(QStringLiteral("New")))
        Attempt(QStringLiteral("NewItem"),
                [this] { views::EditAndReload(this, QStringLiteral("frmAccount"), std::make_shared<clsAccount>()); });
    return false;
}

// Mail, web and letter go to the account's default contact; without one the user is told so.
std::shared_ptr<clsContact> frmAccounts::DefaultContact() const
{
    // Each call reads the account again by its key, so every command sees the contact as stored.
    auto contact = views::LoadRecord<clsAccount>(Pane()->FirstSelectedKey())->DefaultContact();
    if (!contact)
        vb::MsgBox(QStringLiteral("The selected account has no default contact."), vb::vbOKOnly | vb::vbInformation);
    return contact;
}

void frmAccounts::ComposeMail()
{
    if (Allowed(QStringLiteral("ComposeMail")))
        Attempt(QStringLiteral("clsIChildForm_ComposeMail"), [this] {
            // Without a default contact nothing more happens; DefaultContact has already shown its
            // message.
            if (const auto contact = DefaultContact())
                modForms::MAPISendMail(contact->EMail(), QString(), QString(), QString());
        });
}

void frmAccounts::GoToWeb()
{
    if (Allowed(QStringLiteral("GoToWeb")))
        Attempt(QStringLiteral("clsIChildForm_GoToWeb"), [this] {
            if (const auto contact = DefaultContact())
                modCommon::OpenWebPage(contact->Website());
        });
}

void frmAccounts::WriteLetter()
{
    if (!Allowed(QStringLiteral("WriteLetter")))
        return;
    Attempt(QStringLiteral("clsIChildForm_WriteLetter"), [this] {
        // Deref lets Name and Address be either objects or pointers to them; the letter carries
        // today's date.
        if (const auto contact = DefaultContact())
            modForms::CreateWordDocument(modForms::LetterText(Clock::today(), views::Deref(contact->Name()).FullName(),
                                                              contact->Company(),
                                                              views::Deref(contact->Address()).FullAddress()));
    });
}
