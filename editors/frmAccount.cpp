/*
 * Builds the account editor: a General frame above five tab pages, with each control's edits
 * written straight to the account object m_objThis. The Bill To and Deliver To pages share one
 * builder and one display routine, driven by the AddressSide tables. Those tables hold each side's
 * control-name tag, page index and member pointers. The contacts list keys its rows by the
 * account's contact-collection keys, so editing, removing and marking the default all go through
 * keys rather than row positions. The web, mail and letter actions act on the selected contact, or
 * else on the default contact.
 */
#include "editors/frmAccount.h"

#include "common/ProgramIcons.h"
#include "common/fpList20.h"
#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "common/modForms.h"
#include "editors/CodeList.h"
#include "editors/EditorLayout.h"
#include "editors/ListColumns.h"
#include "ftora700/clsAccountStatistics.h"
#include "ftora700/clsContact.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The page order here fixes the tab indices used throughout: 0 Contacts, 1 Bill To, 2 Deliver To,
// 3 Invoicing, 4 Statistics.
EditorFrame::Setup accountSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmAccount");
    s.captionWord = QStringLiteral(" Account");
    s.savePrompt = QStringLiteral("Save changes to this account?");
    s.area = QStringLiteral("Accounts");
    s.toolKeys = {QStringLiteral("New"),  QStringLiteral("Save"),   QStringLiteral("Close"), QStringLiteral("Browse"),
                  QStringLiteral("Mail"), QStringLiteral("MSWord"), QStringLiteral("Help")};
    s.pages = QStringLiteral("Co&ntacts|&Bill To|&Deliver To|&Invoicing|&Statistics");
    s.helpSearchCaption = QStringLiteral("&Search for Help On...");
    s.actions = EditorFrame::ActionWeb | EditorFrame::ActionMail | EditorFrame::ActionLetter | EditorFrame::ActionMerge;
    return s;
}

// Shows a stored phone in the list: "(555) 123-4567 ext. 12".
QString phoneText(const QString &digits)
{
    // The pattern is in the Format style of the vb helpers. Backslash-escaped characters are
    // written as they stand, and the @ and & placeholders take the stored digits.
    return vb::formatString(digits, QStringLiteral("!\\(@@@\\)\\ @@@\\-@@@@ \\e\\x\\t\\. &&&&&"));
}

// A name or address part of the account, kept alive by the account itself.
template <class P>
std::shared_ptr<P> part(const std::shared_ptr<clsAccount> &account, P &(clsAccount::*member)())
{
    // Uses the aliasing constructor of shared_ptr: the result points at the member part but shares
    // ownership of the account, so the part stays valid while the dialog holds it, and nothing
    // deletes the part by itself.
    return std::shared_ptr<P>(account, &((*account).*member)());
}

// One-based list columns 3 and 4, Phone and e-mail. Every place that loads or changes contact rows
// fits these two again.
const QList<int> kFittedContactColumns = {3, 4};

QIcon defaultIcon()
{
    // The only icon given to the contacts list; rows of the default contact get icon 1, all others
    // 0.
    return ProgramIcons::Drawn(16, [](QPainter &painter) {
        painter.setBrush(QColor(0, 128, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(3, 3, 10, 10));
    });
}

}  // namespace

// What tells the Bill To page from the Deliver To page: the controls' names, the box under the
// name and the account's fields of that side.
struct frmAccount::AddressSide {
    const char *tag;  // the controls are named txt<tag>Name, amsk<tag>Phone1 ...
    // Index of the tab page this side is built on.
    int page;
    const char *second;  // Department or Location
    const char *secondCaption;
    // The side's stored name and address parts. The name and address dialogs edit these parts
    // through part(), and the change handlers write to them directly.
    clsName &(clsAccount::*name)();
    clsAddress &(clsAccount::*address)();
    // Getter and setter pairs: DisplayAddressPage reads the getters into the boxes, and each box's
    // change handler calls the matching setter.
    QString (clsAccount::*secondValue)() const;
    void (clsAccount::*setSecond)(const QString &);
    QString (clsAccount::*phone1)() const;
    void (clsAccount::*setPhone1)(const QString &);
    QString (clsAccount::*phone2)() const;
    void (clsAccount::*setPhone2)(const QString &);
    QString (clsAccount::*fax)() const;
    void (clsAccount::*setFax)(const QString &);
    // What Same As Contact copies into the second box; nullptr: the box keeps its text.
    QString (clsContact::*contactSecond)() const;
};

// Bill To lives on page 1, with a Department box that Same As Contact fills from the contact's
// department.
const frmAccount::AddressSide frmAccount::kBillTo = {"BT",
                                                     1,
                                                     "Department",
                                                     "D&ept.:",
                                                     &clsAccount::BillToName,
                                                     &clsAccount::BillToAddress,
                                                     &clsAccount::BillToDepartment,
                                                     &clsAccount::setBillToDepartment,
                                                     &clsAccount::BillToPhone1,
                                                     &clsAccount::setBillToPhone1,
                                                     &clsAccount::BillToPhone2,
                                                     &clsAccount::setBillToPhone2,
                                                     &clsAccount::BillToFax,
                                                     &clsAccount::setBillToFax,
                                                     &clsContact::Department};
// Deliver To lives on page 2. Its contactSecond is nullptr, so Same As Contact leaves the Location
// box as it is.
const frmAccount::AddressSide frmAccount::kDeliverTo = {"DT",
                                                        2,
                                                        "Location",
                                                        "&Location:",
                                                        &clsAccount::DeliverToName,
                                                        &clsAccount::DeliverToAddress,
                                                        &clsAccount::DeliverToLocation,
                                                        &clsAccount::setDeliverToLocation,
                                                        &clsAccount::DeliverToPhone1,
                                                        &clsAccount::setDeliverToPhone1,
                                                        &clsAccount::DeliverToPhone2,
                                                        &clsAccount::setDeliverToPhone2,
                                                        &clsAccount::DeliverToFax,
                                                        &clsAccount::setDeliverToFax,
                                                        nullptr};

frmAccount::frmAccount(QWidget *parent) : RecordEditor(accountSetup(), parent)
{
    buildGeneral();
    buildContacts();
    // Both address pages are built by one routine; only the side table and the page record differ.
    buildAddressPage(kBillTo, m_billTo);
    buildAddressPage(kDeliverTo, m_deliverTo);
    buildInvoicing();
    buildStatistics();
    // Index 4 is the Statistics page. Its figures are read each time the user switches to it, so
    // they reflect the account as it stands then.
    connect(tabMain, &IndexTab::BeforeSwitch, this,
            vb::guard(procedure(QStringLiteral("tabMain_BeforeSwitch")), [this](int, int newTab) {
                if (newTab == 4)
                    ShowStatistics();
            }));
    resize(760, 540);  // wide enough for the contacts' phones and e-mail addresses
}

void frmAccount::buildGeneral()
{
    // The lambda given to each box is how its edits reach the account object.
    txtAccountName = textBox("txtAccountName", 50, [this](const QString &t) { m_objThis->setAccountName(t); });
    amskAccountID = maskBox("amskAccountID", QStringLiteral("AAAAAAAAAA"),
                            [this](const QString &t) { m_objThis->setAccountID(t); });
    acboTypes = new ListCombo(this);
    acboTypes->setObjectName(QStringLiteral("acboTypes"));
    acboSalesperson = new ListCombo(this);
    acboSalesperson->setObjectName(QStringLiteral("acboSalesperson"));
    // Column 0 is hidden and holds each entry's code: DisplayObject matches it through
    // SelectListItem, and the Click handlers read it with SelectedCode. Column 1 is the text
    // shown.
    for (ListCombo *l : {acboTypes, acboSalesperson}) {
        l->SetColumns(2);
        l->SetColumnHidden(0, true);
        l->SetTextColumn(1);
        l->setMinimumWidth(170);
    }
    connect(acboTypes, &ListCombo::Click, this, vb::guard(procedure(QStringLiteral("acboTypes_Click")), [this] {
                // m_bLoading keeps the selections made by DisplayObject from being written back. A
                // ListIndex below 0 means nothing is selected. The type code is stored as a
                // number, while the salesperson code stays text.
                if (!m_bLoading && acboTypes->ListIndex() >= 0)
                    m_objThis->setAccountType(CodeList::SelectedCode(*acboTypes).toInt());
            }));
    connect(acboSalesperson, &ListCombo::Click, this,
            vb::guard(procedure(QStringLiteral("acboSalesperson_Click")), [this] {
                if (!m_bLoading && acboSalesperson->ListIndex() >= 0)
                    m_objThis->setSalespersonID(CodeList::SelectedCode(*acboSalesperson));
            }));
    auto *frame = new QGroupBox(QStringLiteral("General"), this);
    frame->setObjectName(QStringLiteral("fraGeneral"));
    auto *g = EditorLayout::grid(frame);
    EditorLayout::row(g, 0, label(QStringLiteral("Account N&ame:"), txtAccountName), txtAccountName);
    // The second pair on each row goes in columns 2 and 3, and both control columns stretch.
    EditorLayout::row(g, 0, label(QStringLiteral("Account &I.D.:"), amskAccountID), amskAccountID, 2);
    EditorLayout::row(g, 1, label(QStringLiteral("Account &Type:"), acboTypes), acboTypes);
    EditorLayout::row(g, 1, label(QStringLiteral("Sales&person:"), acboSalesperson), acboSalesperson, 2);
    g->setColumnStretch(3, 1);
    // The General frame goes into m_top, outside the tab pages.
    m_top->addWidget(frame);
}

void frmAccount::buildContacts()
{
    lvwContacts = new KeyedListView(this);
    lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    lvwContacts->SetSmallIcons({defaultIcon()});
    cmdAddContact = button("cmdAddContact", QStringLiteral("Add Contact"), [this] { cmdAddContact_Click(); });
    cmdEditContact = button("cmdEditContact", QStringLiteral("Edit Contact"), [this] { cmdEditContact_Click(); });
    cmdRemoveContact =
        button("cmdRemoveContact", QStringLiteral("Remove Contact"), [this] { cmdRemoveContact_Click(); });
    cmdDefaultContact =
        button("cmdDefaultContact", QStringLiteral("Make Default Contact"), [this] { cmdDefaultContact_Click(); });
    auto *l = new QVBoxLayout(tabMain->Page(0));
    l->addWidget(lvwContacts, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAddContact, cmdEditContact, cmdRemoveContact, cmdDefaultContact})
        buttons->addWidget(b);
    buttons->addStretch(1);
    l->addLayout(buttons);

    connect(lvwContacts, &KeyedListView::ItemClick, this,
            vb::guard(procedure(QStringLiteral("lvwContacts_ItemClick")), [this] { EnableContactButtons(); }));
    // Records where the button was pressed, because the double-click handler needs a point to
    // hit-test.
    connect(lvwContacts, &KeyedListView::MouseDown, this,
            [this](int, int, int x, int y) { m_lastPress = QPoint(x, y); });
    connect(lvwContacts, &KeyedListView::DblClick, this,
            vb::guard(procedure(QStringLiteral("lvwContacts_DblClick")), [this] {
                // The press is used once and then cleared, so a later double-click without a fresh
                // press hit-tests the origin instead of an old row.
                const QPoint press = m_lastPress;
                m_lastPress = QPoint();
                // HitTest above 0 means a row lies under the press, so a double-click on empty
                // space opens nothing.
                if (lvwContacts->ListItemCount() > 0 && lvwContacts->HitTest(press) > 0)
                    cmdEditContact_Click();
            }));
    connect(lvwContacts, &KeyedListView::ColumnClick, this,
            vb::guard(procedure(QStringLiteral("lvwContacts_ColumnClick")), [this](int column) {
                // The clicked column counts from 1 and the sort key from 0, so clicking Phone,
                // column 3, sorts on key 2. Each click flips the order, even when the click moves
                // to a new column.
                lvwContacts->SetSortKey(column - 1);
                lvwContacts->SetSortOrder(lvwContacts->SortOrder() == KeyedListView::SortAscending
                                              ? KeyedListView::SortDescending
                                              : KeyedListView::SortAscending);
                lvwContacts->SetSorted(true);
            }));
}

void frmAccount::buildAddressPage(const AddressSide &side, AddressPage &page)
{
    // Builds control names from the side's tag; for Bill To, name("txt", "Name") gives
    // "txtBTName".
    const auto name = [&side](const char *kind, const char *what) { return QByteArray(kind) + side.tag + what; };
    page.txtName = textBox(name("txt", "Name").constData(), 80,
                           [this, &side](const QString &t) { ((*m_objThis).*side.name)().setFullName(t); });
    // The name dialog edits the stored name as it is: the box may show it cut to its 80 characters.
    page.cmdName = button(name("cmd", "Name").constData(), QStringLiteral("Name..."),
                          [this, &side, &page] { editName(page.txtName, part(m_objThis, side.name)); });
    // The second box takes its name from the side, for example "txtBTDepartment" or
    // "txtDTLocation".
    page.txtSecond = textBox(name("txt", side.second).constData(), 40,
                             [this, &side](const QString &t) { ((*m_objThis).*side.setSecond)(t); });
    page.txtAddress = memoBox(name("txt", "Address").constData(), 256,
                              [this, &side](const QString &t) { ((*m_objThis).*side.address)().setFullAddress(t); });
    // Four text lines high plus 12 pixels for the frame.
    page.txtAddress->setFixedHeight(page.txtAddress->fontMetrics().lineSpacing() * 4 + 12);
    page.cmdAddress = button(name("cmd", "Address").constData(), QStringLiteral("Address..."),
                             [this, &side, &page] { editAddress(page.txtAddress, part(m_objThis, side.address)); });
    page.amskPhone1 = maskBox(name("amsk", "Phone1").constData(), EditorLayout::kPhoneMask,
                              [this, &side](const QString &t) { ((*m_objThis).*side.setPhone1)(t); });
    page.amskPhone2 = maskBox(name("amsk", "Phone2").constData(), EditorLayout::kPhoneMask,
                              [this, &side](const QString &t) { ((*m_objThis).*side.setPhone2)(t); });
    page.amskFax = maskBox(name("amsk", "Fax").constData(), EditorLayout::kFaxMask,
                           [this, &side](const QString &t) { ((*m_objThis).*side.setFax)(t); });
    // The lambdas capture side and page by reference; both refer to the static tables and to
    // members of this form, so they outlive the buttons.
    page.cmdSameAsContact = button(name("cmd", "SameAsContact").constData(), QStringLiteral("&Same As Contact"),
                                   [this, &side, &page] { SameAsContact(side, page); });
    auto *g = EditorLayout::grid(tabMain->Page(side.page));
    // The name and address rows use their buttons as labels and span columns 1 to 3.
    EditorLayout::row(g, 0, page.cmdName, page.txtName, 0, 3);
    EditorLayout::row(g, 1, label(QString::fromLatin1(side.secondCaption), page.txtSecond), page.txtSecond, 0, 3);
    EditorLayout::row(g, 2, page.cmdAddress, page.txtAddress, 0, 3);
    // The address button sits at the top of its row, level with the first line of the taller memo.
    g->setAlignment(page.cmdAddress, Qt::AlignTop);
    EditorLayout::row(g, 3, label(QStringLiteral("Phone &1:"), page.amskPhone1), page.amskPhone1);
    EditorLayout::row(g, 3, label(QStringLiteral("&Fax:"), page.amskFax), page.amskFax, 2);
    EditorLayout::row(g, 4, label(QStringLiteral("Phone &2:"), page.amskPhone2), page.amskPhone2);
    // Same As Contact sits at the right end of the second phone row, in the Fax column.
    g->addWidget(page.cmdSameAsContact, 4, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
    // The empty row 5 takes the page's extra height, keeping the rows at the top.
    g->setRowStretch(5, 1);
}

void frmAccount::buildInvoicing()
{
    txtTerms = textBox("txtTerms", 50, [this](const QString &t) { m_objThis->setTerms(t); });
    adblDiscountPercent = numberBox(new DoubleEdit, "adblDiscountPercent", 0, 10000,
                                    [this](const NumberEdit &e) { m_objThis->setDiscountPercent(e.CurrencyValue()); });
    adblDiscountPercent->SetDecimals(1);
    adblTaxRate = numberBox(new DoubleEdit, "adblTaxRate", 0, 100,
                            [this](const NumberEdit &e) { m_objThis->setTaxRate(e.CurrencyValue()); });
    adblTaxRate->SetDecimals(3);
    chkTaxExempt = new CheckBox(QStringLiteral("Tax &Exempt"), this);
    chkTaxExempt->setObjectName(QStringLiteral("chkTaxExempt"));
    connect(chkTaxExempt, &CheckBox::Click, this, vb::guard(procedure(QStringLiteral("chkTaxExempt_Click")), [this] {
                // The reference box's state follows every click, including those made while
                // loading. Only a user's click writes to the account.
                ShowTaxExemptState();
                if (!m_bLoading)
                    m_objThis->setTaxExempt(chkTaxExempt->Value());
            }));
    txtReferenceNum = textBox("txtReferenceNum", 50, [this](const QString &t) { m_objThis->setExemptNum(t); });

    auto *page = tabMain->Page(3);
    auto *v = new QVBoxLayout(page);
    auto *invoicing = new QGroupBox(QStringLiteral("Invoicing"), page);
    auto *gi = EditorLayout::grid(invoicing);
    EditorLayout::row(gi, 0, label(QStringLiteral("Te&rms:"), txtTerms), txtTerms);
    auto *discount = new QGroupBox(QStringLiteral("Discount"), page);
    auto *gd = EditorLayout::grid(discount);
    EditorLayout::row(gd, 0, label(QStringLiteral("Per&centage:"), adblDiscountPercent), adblDiscountPercent);
    // The stretch moves from the control column to an empty column 2, so the number box keeps its
    // own width instead of filling the frame.
    gd->setColumnStretch(1, 0);
    gd->setColumnStretch(2, 1);
    auto *tax = new QGroupBox(QStringLiteral("Sales Tax"), page);
    auto *gt = EditorLayout::grid(tax);
    EditorLayout::row(gt, 0, label(QStringLiteral("Percenta&ge:"), adblTaxRate), adblTaxRate);
    gt->addWidget(chkTaxExempt, 1, 1);
    // The reference number spans columns 1 and 2 and so takes the width left free beside the rate.
    EditorLayout::row(gt, 2, label(QStringLiteral("Ref. &#:"), txtReferenceNum), txtReferenceNum, 0, 2);
    gt->setColumnStretch(1, 0);
    gt->setColumnStretch(2, 1);
    v->addWidget(invoicing);
    v->addWidget(discount);
    v->addWidget(tax);
    v->addStretch(1);
}

void frmAccount::buildStatistics()
{
    spsStatistics = new SpreadGrid(this);
    spsStatistics->setObjectName(QStringLiteral("spsStatistics"));
    // Coordinates run column first, then row, both from 1. Row 1 holds the two period headings,
    // and column 1 holds the captions in rows 2 to 6.
    spsStatistics->SetMaxCols(3);
    spsStatistics->SetMaxRows(6);
    spsStatistics->SetDisplayRowHeaders(false);
    spsStatistics->SetDisplayColHeaders(false);
    spsStatistics->SetColWidth(1, 16);
    spsStatistics->SetColWidth(2, 14);
    spsStatistics->SetColWidth(3, 14);
    spsStatistics->SetTypeStaticText(-1, -1);
    spsStatistics->SetLock(-1, -1, true);  // display only
    const QColor grey(192, 192, 192);
    spsStatistics->SetBackColor(-1, 1, grey);
    spsStatistics->SetBackColor(1, -1, grey);
    spsStatistics->SetText(2, 1, QStringLiteral("Year To Date"));
    spsStatistics->SetText(3, 1, QStringLiteral("Last Year"));
    const char *captions[] = {"Total Charges", "Number Of Events", "Number Of Guests", "Average Per Guest",
                              "Average Per Event"};
    // The captions fill rows 2 to 6 in the order that ShowStatistics writes its figures.
    for (int r = 0; r < 5; ++r)
        spsStatistics->SetText(1, r + 2, QString::fromLatin1(captions[r]));

    acurLastPaymentAmount = new CurrencyEdit(this);
    acurLastPaymentAmount->setObjectName(QStringLiteral("acurLastPaymentAmount"));
    acurLastPaymentAmount->SetReadOnly(true);
    adatLastPayment = new DateTimeEdit(this);
    adatLastPayment->setObjectName(QStringLiteral("adatLastPayment"));
    adatLastEvent = new DateTimeEdit(this);
    adatLastEvent->setObjectName(QStringLiteral("adatLastEvent"));
    adatNextEvent = new DateTimeEdit(this);
    adatNextEvent->setObjectName(QStringLiteral("adatNextEvent"));
    // These fields only display statistics; nothing here writes them back to the account.
    for (DateTimeEdit *d : {adatLastPayment, adatLastEvent, adatNextEvent})
        d->SetReadOnly(true);

    auto *page = tabMain->Page(4);
    auto *v = new QVBoxLayout(page);
    auto *sales = new QGroupBox(QStringLiteral("Sales"), page);
    (new QVBoxLayout(sales))->addWidget(spsStatistics);
    auto *row = new QHBoxLayout;
    auto *payment = new QGroupBox(QStringLiteral("Last Payment"), page);
    auto *gp = EditorLayout::grid(payment);
    EditorLayout::row(gp, 0, label(QStringLiteral("Amount:"), acurLastPaymentAmount), acurLastPaymentAmount);
    EditorLayout::row(gp, 1, label(QStringLiteral("Date:"), adatLastPayment), adatLastPayment);
    auto *events = new QGroupBox(QStringLiteral("Events"), page);
    auto *ge = EditorLayout::grid(events);
    EditorLayout::row(ge, 0, label(QStringLiteral("Previous:"), adatLastEvent), adatLastEvent);
    EditorLayout::row(ge, 1, label(QStringLiteral("Next:"), adatNextEvent), adatNextEvent);
    row->addWidget(payment);
    row->addWidget(events);
    // The statistics grid takes the page's extra height, and the payment and events frames sit
    // below it side by side.
    v->addWidget(sales, 1);
    v->addLayout(row);
}

// ---------------------------------------------------------------- the protocol

void frmAccount::InitForm()
{
    // Empties every box before a record is shown and reloads both combos' entries from the
    // database.
    txtAccountName->clear();
    txtTerms->clear();
    amskAccountID->SetValue(QString());
    for (AddressPage *page : {&m_billTo, &m_deliverTo}) {
        for (QLineEdit *e : {page->txtName, page->txtSecond})
            e->clear();
        page->txtAddress->clear();
        for (MaskEdit *m : {page->amskPhone1, page->amskPhone2, page->amskFax})
            m->SetValue(QString());
    }
    adblTaxRate->SetValue(0.0);
    chkTaxExempt->SetValue(0);
    txtReferenceNum->clear();
    ShowTaxExemptState();
    adblDiscountPercent->SetValue(0.0);
    modDatabase::LoadAccountTypesCombo(*acboTypes);
    modDatabase::LoadSalespersonCombo(*acboSalesperson);
    // The contact columns are set again here so that their fractions apply to the list's current
    // width, or when it first shows.
    InitContactColumns();
}

void frmAccount::DisplayObject()
{
    clsAccount &a = *m_objThis;
    txtAccountName->setText(a.AccountName());
    // The combos are matched on their hidden code column, the account type as its number written
    // as text.
    fpList20::SelectListItem(*acboTypes, 0, QString::number(a.AccountType()));
    fpList20::SelectListItem(*acboSalesperson, 0, a.SalespersonID());
    amskAccountID->SetValue(a.AccountID());
    DisplayAddressPage(kBillTo, m_billTo);
    DisplayAddressPage(kDeliverTo, m_deliverTo);
    // When the box does not accept the stored rate, it is emptied rather than left showing
    // something else.
    if (!adblTaxRate->SetValue(a.TaxRate()))
        adblTaxRate->Clear();
    chkTaxExempt->SetValue(a.TaxExempt());
    txtReferenceNum->setText(a.ExemptNum());
    if (!adblDiscountPercent->SetValue(a.DiscountPercent()))
        adblDiscountPercent->Clear();
    txtTerms->setText(a.Terms());
    // The contact list is rebuilt from the account. With no row selected afterwards, the contact
    // buttons end up disabled.
    LoadContactList();
    EnableContactButtons();
}

void frmAccount::ShowTaxExemptState()
{
    // When exempt, the reference box is enabled and gets the normal base colour. Otherwise it is
    // shaded with the button colour and disabled.
    const bool exempt = chkTaxExempt->Value() != 0;
    QPalette p = txtReferenceNum->palette();
    if (exempt) {
        txtReferenceNum->setEnabled(true);
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
    } else {
        // While loading the stored number is shown in the shaded box; a user's untick empties it.
        if (!m_bLoading)
            txtReferenceNum->clear();
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        txtReferenceNum->setEnabled(false);
    }
    txtReferenceNum->setPalette(p);
}

// ---------------------------------------------------------------- contacts

void frmAccount::InitContactColumns()
{
    // Columns are Name, Position, Phone, e-mail; the header fractions match those passed to
    // SetFractions.
    lvwContacts->ClearColumnHeaders();
    lvwContacts->AddColumnHeader(QStringLiteral("Name"), 0.5);
    lvwContacts->AddColumnHeader(QStringLiteral("Position"), 0.2);
    lvwContacts->AddColumnHeader(QStringLiteral("Phone"), 0.2);
    lvwContacts->AddColumnHeader(QStringLiteral("e-mail"), 0.1);
    // Phone and e-mail take what their texts need from Name, which keeps at least half.
    ListColumns::SetFractions(lvwContacts, {0.5, 0.2, 0.2, 0.1}, kFittedContactColumns);
}

void frmAccount::setContactRow(int row, const clsContact &c)
{
    // The item text is the Name column; sub-items 1 to 3 fill Position, Phone and e-mail.
    lvwContacts->SetItemText(row, c.Name()->FullName());
    lvwContacts->SetSubItem(row, 1, c.Position());
    lvwContacts->SetSubItem(row, 2, phoneText(c.Phone1()));
    lvwContacts->SetSubItem(row, 3, c.EMail());
}

void frmAccount::LoadContactList()
{
    lvwContacts->ClearItems();
    auto &contacts = m_objThis->Contacts();
    // The contact collection counts from 1. Each row carries its contact's collection key, and the
    // row's icon marks whether it is the default.
    for (int i = 1; i <= contacts.Count(); ++i) {
        const auto &c = contacts.Item(i);
        const int row = lvwContacts->AddItem(contacts.KeyAt(i), QString(), c->IsDefault() ? 1 : 0);
        setContactRow(row, *c);
    }
    // The texts just loaded may be wider than the fractions left for Phone and e-mail.
    ListColumns::FitColumns(lvwContacts, kFittedContactColumns);
}

void frmAccount::RefreshContactIcons()
{
    auto &contacts = m_objThis->Contacts();
    // Every row is checked, because changing the default contact changes the icons on two rows. A
    // row whose key is no longer in the collection gets icon 0.
    for (int row = 1; row <= lvwContacts->ListItemCount(); ++row) {
        const QString key = lvwContacts->ItemKey(row);
        lvwContacts->SetSmallIcon(row, contacts.Exists(key) && contacts.Item(key)->IsDefault() ? 1 : 0);
    }
}

void frmAccount::EnableContactButtons()
{
    // Enabled only while a row is selected; this includes both Same As Contact buttons.
    const bool selected = lvwContacts->SelectedIndex() > 0;
    for (QPushButton *b :
         {cmdEditContact, cmdRemoveContact, cmdDefaultContact, m_billTo.cmdSameAsContact, m_deliverTo.cmdSameAsContact})
        b->setEnabled(selected);
}

std::shared_ptr<clsContact> frmAccount::selectedContact() const
{
    const int row = lvwContacts->SelectedIndex();
    // No selection, or a key no longer in the collection, gives nullptr.
    if (row <= 0)
        return nullptr;
    const QString key = lvwContacts->ItemKey(row);
    auto &contacts = m_objThis->Contacts();
    return contacts.Exists(key) ? contacts.Item(key) : nullptr;
}

std::shared_ptr<clsContact> frmAccount::actingContact() const
{
    if (auto c = selectedContact())
        return c;
    // Falls back to the default contact, which can itself be null.
    return m_objThis->DefaultContact();
}

int frmAccount::openContact(const std::shared_ptr<clsContact> &contact)
{
    // The contact form is built by name through modForms and deleted when this method returns.
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmContact"), this));
    // Only a form that supports EnableNew gets its New command turned off.
    if (auto *n = dynamic_cast<clsIEnableNew *>(window.get()))
        n->EnableNew(false);
    auto *editor = modForms::As<clsIObjectDialog<clsContact>>(window.get());
    editor->SetObject(contact);
    // The callers act only when DoModal returns 1.
    return editor->DoModal();
}

void frmAccount::cmdAddContact_Click()
{
    // The new contact is built before the dialog opens and joins the account only if the dialog
    // returns 1.
    auto contact = std::make_shared<clsContact>();
    if (openContact(contact) == 1) {
        auto &contacts = m_objThis->Contacts();
        contacts.Add(contact);
        // The key is read from the last position of the collection right after Add.
        const QString key = contacts.KeyAt(contacts.Count());
        // The row is added without a key, and the key is set once its texts are filled.
        const int row = lvwContacts->AddItem(QString(), QString(), contact->IsDefault() ? 1 : 0);
        setContactRow(row, *contact);
        lvwContacts->SetItemKey(row, key);
        ListColumns::FitColumns(lvwContacts, kFittedContactColumns);
        // The dialog may have made the new contact the default, which moves the icon.
        RefreshContactIcons();
    }
    // Runs after a cancel too, so the buttons always match the current selection.
    EnableContactButtons();
}

void frmAccount::cmdEditContact_Click()
{
    // The row is taken before the dialog opens, so its texts are rewritten in the same row
    // afterwards.
    const int row = lvwContacts->SelectedIndex();
    const auto contact = selectedContact();
    if (!contact)
        return;
    if (openContact(contact) == 1) {
        setContactRow(row, *contact);
        ListColumns::FitColumns(lvwContacts, kFittedContactColumns);
    }
}

void frmAccount::cmdRemoveContact_Click()
{
    const int row = lvwContacts->SelectedIndex();
    // Nothing happens without a selection or when the user declines the confirmation.
    if (row <= 0 || !modCommon::ConfirmDelete(QStringLiteral("Remove the selected contact from the account?")))
        return;
    // By the row's key: positions change once the list is sorted.
    m_objThis->Contacts().Remove(lvwContacts->ItemKey(row));
    lvwContacts->RemoveItem(row);
    EnableContactButtons();
    RefreshContactIcons();
}

void frmAccount::cmdDefaultContact_Click()
{
    const int row = lvwContacts->SelectedIndex();
    if (row <= 0)
        return;
    // The collection moves the default to the selected key; RefreshContactIcons then redraws every
    // row's icon.
    m_objThis->Contacts().SetDefault(lvwContacts->ItemKey(row));
    RefreshContactIcons();
}

void frmAccount::DisplayAddressPage(const AddressSide &side, AddressPage &page)
{
    clsAccount &a = *m_objThis;
    // Each value is read through the side's member pointers, so one routine serves both pages.
    page.txtName->setText((a.*side.name)().FullName());
    page.txtSecond->setText((a.*side.secondValue)());
    page.txtAddress->setPlainText((a.*side.address)().FullAddress());
    page.amskPhone1->SetValue((a.*side.phone1)());
    page.amskPhone2->SetValue((a.*side.phone2)());
    page.amskFax->SetValue((a.*side.fax)());
}

void frmAccount::SameAsContact(const AddressSide &side, AddressPage &page)
{
    // Copies from the account's default contact, not from the selected row.
    const auto c = m_objThis->DefaultContact();
    if (!c)
        return;  // nothing to copy from
    page.txtName->setText(c->Name()->FullName());
    // Only Bill To has a contact field for its second box.
    if (side.contactSecond)
        page.txtSecond->setText(((*c).*side.contactSecond)());
    page.txtAddress->setPlainText(c->Address()->FullAddress());
    page.amskPhone1->SetValue(c->Phone1());
    page.amskPhone2->SetValue(c->Phone2());
    page.amskFax->SetValue(c->Fax());
}

// ---------------------------------------------------------------- statistics

void frmAccount::ShowStatistics()
{
    const auto s = m_objThis->Statistics();
    // Counts use thousands separators with no decimals; amounts use the currency format.
    const auto money = [](const Currency &c) { return vb::formatCurrency(c); };
    const auto count = [](int n) { return vb::formatNumber(n, QStringLiteral("#,##0")); };
    // Column 2 is year to date and column 3 last year, rows 2 to 6 in caption order.
    spsStatistics->SetText(2, 2, money(s->TotalChargesYTD()));
    spsStatistics->SetText(2, 3, count(s->EventsYTD()));
    spsStatistics->SetText(2, 4, count(s->GuestsYTD()));
    spsStatistics->SetText(2, 5, money(s->AvgPerGuestYTD()));
    spsStatistics->SetText(2, 6, money(s->AvgPerEventYTD()));
    spsStatistics->SetText(3, 2, money(s->TotalChargesLastYear()));
    spsStatistics->SetText(3, 3, count(s->EventsLastYear()));
    spsStatistics->SetText(3, 4, count(s->GuestsLastYear()));
    spsStatistics->SetText(3, 5, money(s->AvgPerGuestLastYear()));
    spsStatistics->SetText(3, 6, money(s->AvgPerEventLastYear()));
    acurLastPaymentAmount->SetValue(s->LastPaymentAmount());
    adatLastPayment->SetText(s->LastPaymentDate());
    adatNextEvent->SetText(s->NextEventDate());
    adatLastEvent->SetText(s->LastEventDate());
}

// ---------------------------------------------------------------- actions

void frmAccount::BrowseWebPage()
{
    const auto c = actingContact();
    // A website that is empty or only blanks opens nothing.
    if (c && !c->Website().trimmed().isEmpty())
        modCommon::OpenWebPage(c->Website());
}

void frmAccount::CreateMailMessage()
{
    // Only the recipient is filled; the subject and attachment are left empty.
    if (const auto c = actingContact())
        modForms::MAPISendMail(c->EMail(), QString(), QString(), QString());
}

void frmAccount::WriteLetter()
{
    const auto c = actingContact();
    // Without a contact, the word processor gets an empty text.
    modForms::CreateWordDocument(
        c ? modForms::LetterText(Clock::today(), c->Name()->FullName(), c->Company(), c->Address()->FullAddress())
          : QString());
}

QString frmAccount::MergeCriterion()
{
    // For account number 42 this gives " A.AccountNum = 42", with the leading space kept.
    return QStringLiteral(" A.AccountNum = ") + QString::number(m_objThis->AccountNum());
}

void frmAccount::CreateMergeData(const QString &dataFile, const QString &criterion)
{
    // The criterion from MergeCriterion goes unchanged to the account's own merge-data writer.
    m_objThis->CreateMergeData(dataFile, 1, true, true, QString(), criterion);
}
