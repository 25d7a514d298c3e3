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
    return vb::formatString(digits, QStringLiteral("!\\(@@@\\)\\ @@@\\-@@@@ \\e\\x\\t\\. &&&&&"));
}

// A name or address part of the account, kept alive by the account itself.
template <class P>
std::shared_ptr<P> part(const std::shared_ptr<clsAccount> &account, P &(clsAccount::*member)())
{
    return std::shared_ptr<P>(account, &((*account).*member)());
}

const QList<int> kFittedContactColumns = {3, 4};

QIcon defaultIcon()
{
    return ProgramIcons::Drawn(16, [](QPainter &painter) {
        painter.setBrush(QColor(0, 128, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(3, 3, 10, 10));
    });
}

}

frmAccount::frmAccount(QWidget *parent) : RecordEditor(accountSetup(), parent)
{
    buildGeneral();
    buildContacts();
    buildBillTo();
    buildDeliverTo();
    buildInvoicing();
    buildStatistics();
    connect(tabMain, &IndexTab::BeforeSwitch, this,
            vb::guard(procedure(QStringLiteral("tabMain_BeforeSwitch")), [this](int, int newTab) {
                if (newTab == 4)
                    ShowStatistics();
            }));
    resize(760, 540);   // wide enough for the contacts' phones and e-mail addresses
}

void frmAccount::buildGeneral()
{
    txtAccountName = textBox("txtAccountName", 50, [this](const QString &t) { m_objThis->setAccountName(t); });
    amskAccountID = maskBox("amskAccountID", QStringLiteral("AAAAAAAAAA"), [this](const QString &t) { m_objThis->setAccountID(t); });
    acboTypes = new ListCombo(this);
    acboTypes->setObjectName(QStringLiteral("acboTypes"));
    acboSalesperson = new ListCombo(this);
    acboSalesperson->setObjectName(QStringLiteral("acboSalesperson"));
    for (ListCombo *l : {acboTypes, acboSalesperson}) {
        l->SetColumns(2);
        l->SetColumnHidden(0, true);
        l->SetTextColumn(1);
        l->setMinimumWidth(170);
    }
    connect(acboTypes, &ListCombo::Click, this, vb::guard(procedure(QStringLiteral("acboTypes_Click")), [this] {
                if (!m_bLoading && acboTypes->ListIndex() >= 0)
                    m_objThis->setAccountType(CodeList::SelectedCode(*acboTypes).toInt());
            }));
    connect(acboSalesperson, &ListCombo::Click, this, vb::guard(procedure(QStringLiteral("acboSalesperson_Click")), [this] {
                if (!m_bLoading && acboSalesperson->ListIndex() >= 0)
                    m_objThis->setSalespersonID(CodeList::SelectedCode(*acboSalesperson));
            }));
    auto *frame = new QGroupBox(QStringLiteral("General"), this);
    frame->setObjectName(QStringLiteral("fraGeneral"));
    auto *g = EditorLayout::grid(frame);
    EditorLayout::row(g, 0, label(QStringLiteral("Account N&ame:"), txtAccountName), txtAccountName);
    EditorLayout::row(g, 0, label(QStringLiteral("Account &I.D.:"), amskAccountID), amskAccountID, 2);
    EditorLayout::row(g, 1, label(QStringLiteral("Account &Type:"), acboTypes), acboTypes);
    EditorLayout::row(g, 1, label(QStringLiteral("Sales&person:"), acboSalesperson), acboSalesperson, 2);
    g->setColumnStretch(3, 1);
    m_top->addWidget(frame);
}

void frmAccount::buildContacts()
{
    lvwContacts = new KeyedListView(this);
    lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    lvwContacts->SetSmallIcons({defaultIcon()});
    cmdAddContact = button("cmdAddContact", QStringLiteral("Add Contact"), [this] { cmdAddContact_Click(); });
    cmdEditContact = button("cmdEditContact", QStringLiteral("Edit Contact"), [this] { cmdEditContact_Click(); });
    cmdRemoveContact = button("cmdRemoveContact", QStringLiteral("Remove Contact"), [this] { cmdRemoveContact_Click(); });
    cmdDefaultContact = button("cmdDefaultContact", QStringLiteral("Make Default Contact"), [this] { cmdDefaultContact_Click(); });
    auto *l = new QVBoxLayout(tabMain->Page(0));
    l->addWidget(lvwContacts, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAddContact, cmdEditContact, cmdRemoveContact, cmdDefaultContact})
        buttons->addWidget(b);
    buttons->addStretch(1);
    l->addLayout(buttons);

    connect(lvwContacts, &KeyedListView::ItemClick, this,
            vb::guard(procedure(QStringLiteral("lvwContacts_ItemClick")), [this] { EnableContactButtons(); }));
    connect(lvwContacts, &KeyedListView::MouseDown, this, [this](int, int, int x, int y) { m_lastPress = QPoint(x, y); });
    connect(lvwContacts, &KeyedListView::DblClick, this, vb::guard(procedure(QStringLiteral("lvwContacts_DblClick")), [this] {
                const QPoint press = m_lastPress;
                m_lastPress = QPoint();
                if (lvwContacts->ListItemCount() > 0 && lvwContacts->HitTest(press) > 0)
                    cmdEditContact_Click();
            }));
    connect(lvwContacts, &KeyedListView::ColumnClick, this,
            vb::guard(procedure(QStringLiteral("lvwContacts_ColumnClick")), [this](int column) {
                lvwContacts->SetSortKey(column - 1);
                lvwContacts->SetSortOrder(lvwContacts->SortOrder() == KeyedListView::SortAscending
                                              ? KeyedListView::SortDescending
                                              : KeyedListView::SortAscending);
                lvwContacts->SetSorted(true);
            }));
}

void frmAccount::buildBillTo()
{
    txtBTName = textBox("txtBTName", 80, [this](const QString &t) { m_objThis->BillToName().setFullName(t); });
    cmdBTName = button("cmdBTName", QStringLiteral("Name..."), [this] { editName(txtBTName, part(m_objThis, &clsAccount::BillToName)); });
    txtBTDepartment = textBox("txtBTDepartment", 40, [this](const QString &t) { m_objThis->setBillToDepartment(t); });
    txtBTAddress = memoBox("txtBTAddress", 256, [this](const QString &t) { m_objThis->BillToAddress().setFullAddress(t); });
    txtBTAddress->setFixedHeight(txtBTAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdBTAddress = button("cmdBTAddress", QStringLiteral("Address..."),
                          [this] { editAddress(txtBTAddress, part(m_objThis, &clsAccount::BillToAddress)); });
    amskBTPhone1 = maskBox("amskBTPhone1", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setBillToPhone1(t); });
    amskBTPhone2 = maskBox("amskBTPhone2", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setBillToPhone2(t); });
    amskBTFax = maskBox("amskBTFax", EditorLayout::kFaxMask, [this](const QString &t) { m_objThis->setBillToFax(t); });
    cmdBTSameAsContact = button("cmdBTSameAsContact", QStringLiteral("&Same As Contact"), [this] { SameAsContact(true); });
    auto *g = EditorLayout::grid(tabMain->Page(1));
    EditorLayout::row(g, 0, cmdBTName, txtBTName, 0, 3);
    EditorLayout::row(g, 1, label(QStringLiteral("D&ept.:"), txtBTDepartment), txtBTDepartment, 0, 3);
    EditorLayout::row(g, 2, cmdBTAddress, txtBTAddress, 0, 3);
    g->setAlignment(cmdBTAddress, Qt::AlignTop);
    EditorLayout::row(g, 3, label(QStringLiteral("Phone &1:"), amskBTPhone1), amskBTPhone1);
    EditorLayout::row(g, 3, label(QStringLiteral("&Fax:"), amskBTFax), amskBTFax, 2);
    EditorLayout::row(g, 4, label(QStringLiteral("Phone &2:"), amskBTPhone2), amskBTPhone2);
    g->addWidget(cmdBTSameAsContact, 4, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);
}

void frmAccount::buildDeliverTo()
{
    txtDTName = textBox("txtDTName", 80, [this](const QString &t) { m_objThis->DeliverToName().setFullName(t); });
    cmdDTName = button("cmdDTName", QStringLiteral("Name..."), [this] {
        m_objThis->DeliverToName().setFullName(txtDTName->text());
        editName(txtDTName, part(m_objThis, &clsAccount::DeliverToName));
    });
    txtDTLocation = textBox("txtDTLocation", 40, [this](const QString &t) { m_objThis->setDeliverToLocation(t); });
    txtDTAddress = memoBox("txtDTAddress", 256, [this](const QString &t) { m_objThis->DeliverToAddress().setFullAddress(t); });
    txtDTAddress->setFixedHeight(txtDTAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdDTAddress = button("cmdDTAddress", QStringLiteral("Address..."),
                          [this] { editAddress(txtDTAddress, part(m_objThis, &clsAccount::DeliverToAddress)); });
    amskDTPhone1 = maskBox("amskDTPhone1", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setDeliverToPhone1(t); });
    amskDTPhone2 = maskBox("amskDTPhone2", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setDeliverToPhone2(t); });
    amskDTFax = maskBox("amskDTFax", EditorLayout::kFaxMask, [this](const QString &t) { m_objThis->setDeliverToFax(t); });
    cmdDTSameAsContact = button("cmdDTSameAsContact", QStringLiteral("&Same As Contact"), [this] { SameAsContact(false); });
    auto *g = EditorLayout::grid(tabMain->Page(2));
    EditorLayout::row(g, 0, cmdDTName, txtDTName, 0, 3);
    EditorLayout::row(g, 1, label(QStringLiteral("&Location:"), txtDTLocation), txtDTLocation, 0, 3);
    EditorLayout::row(g, 2, cmdDTAddress, txtDTAddress, 0, 3);
    g->setAlignment(cmdDTAddress, Qt::AlignTop);
    EditorLayout::row(g, 3, label(QStringLiteral("Phone &1:"), amskDTPhone1), amskDTPhone1);
    EditorLayout::row(g, 3, label(QStringLiteral("&Fax:"), amskDTFax), amskDTFax, 2);
    EditorLayout::row(g, 4, label(QStringLiteral("Phone &2:"), amskDTPhone2), amskDTPhone2);
    g->addWidget(cmdDTSameAsContact, 4, 3, Qt::AlignRight);
    g->setColumnStretch(3, 1);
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
    gd->setColumnStretch(1, 0);
    gd->setColumnStretch(2, 1);
    auto *tax = new QGroupBox(QStringLiteral("Sales Tax"), page);
    auto *gt = EditorLayout::grid(tax);
    EditorLayout::row(gt, 0, label(QStringLiteral("Percenta&ge:"), adblTaxRate), adblTaxRate);
    gt->addWidget(chkTaxExempt, 1, 1);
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
    spsStatistics->SetMaxCols(3);
    spsStatistics->SetMaxRows(6);
    spsStatistics->SetDisplayRowHeaders(false);
    spsStatistics->SetDisplayColHeaders(false);
    spsStatistics->SetColWidth(1, 16);
    spsStatistics->SetColWidth(2, 14);
    spsStatistics->SetColWidth(3, 14);
    spsStatistics->SetTypeStaticText(-1, -1);
    spsStatistics->SetLock(-1, -1, true);   // display only
    const QColor grey(192, 192, 192);
    spsStatistics->SetBackColor(-1, 1, grey);
    spsStatistics->SetBackColor(1, -1, grey);
    spsStatistics->SetText(2, 1, QStringLiteral("Year To Date"));
    spsStatistics->SetText(3, 1, QStringLiteral("Last Year"));
    const char *captions[] = {"Total Charges", "Number Of Events", "Number Of Guests", "Average Per Guest", "Average Per Event"};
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
    v->addWidget(sales, 1);
    v->addLayout(row);
}

// ---------------------------------------------------------------- the protocol

void frmAccount::InitForm()
{
    for (QLineEdit *e : {txtAccountName, txtBTName, txtBTDepartment, txtDTName, txtDTLocation, txtTerms})
        e->clear();
    txtBTAddress->clear();
    txtDTAddress->clear();
    for (MaskEdit *m : {amskAccountID, amskBTPhone1, amskBTPhone2, amskBTFax, amskDTPhone1, amskDTPhone2, amskDTFax})
        m->SetValue(QString());
    adblTaxRate->SetValue(0.0);
    chkTaxExempt->SetValue(0);
    txtReferenceNum->clear();
    ShowTaxExemptState();
    adblDiscountPercent->SetValue(0.0);
    modDatabase::LoadAccountTypesCombo(*acboTypes);
    modDatabase::LoadSalespersonCombo(*acboSalesperson);
    InitContactColumns();
}

void frmAccount::DisplayObject()
{
    clsAccount &a = *m_objThis;
    txtAccountName->setText(a.AccountName());
    fpList20::SelectListItem(*acboTypes, 0, QString::number(a.AccountType()));
    fpList20::SelectListItem(*acboSalesperson, 0, a.SalespersonID());
    amskAccountID->SetValue(a.AccountID());
    txtBTName->setText(a.BillToName().FullName());
    txtBTDepartment->setText(a.BillToDepartment());
    txtBTAddress->setPlainText(a.BillToAddress().FullAddress());
    amskBTPhone1->SetValue(a.BillToPhone1());
    amskBTPhone2->SetValue(a.BillToPhone2());
    amskBTFax->SetValue(a.BillToFax());
    txtDTName->setText(a.DeliverToName().FullName());
    txtDTLocation->setText(a.DeliverToLocation());
    txtDTAddress->setPlainText(a.DeliverToAddress().FullAddress());
    amskDTPhone1->SetValue(a.DeliverToPhone1());
    amskDTPhone2->SetValue(a.DeliverToPhone2());
    amskDTFax->SetValue(a.DeliverToFax());
    if (!adblTaxRate->SetValue(a.TaxRate()))
        adblTaxRate->Clear();
    chkTaxExempt->SetValue(a.TaxExempt());
    txtReferenceNum->setText(a.ExemptNum());
    if (!adblDiscountPercent->SetValue(a.DiscountPercent()))
        adblDiscountPercent->Clear();
    txtTerms->setText(a.Terms());
    LoadContactList();
    EnableContactButtons();
}

void frmAccount::ShowTaxExemptState()
{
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
    lvwContacts->SetItemText(row, c.Name()->FullName());
    lvwContacts->SetSubItem(row, 1, c.Position());
    lvwContacts->SetSubItem(row, 2, phoneText(c.Phone1()));
    lvwContacts->SetSubItem(row, 3, c.EMail());
}

void frmAccount::LoadContactList()
{
    lvwContacts->ClearItems();
    auto &contacts = m_objThis->Contacts();
    for (int i = 1; i <= contacts.Count(); ++i) {
        const auto &c = contacts.Item(i);
        const int row = lvwContacts->AddItem(contacts.KeyAt(i), QString(), c->IsDefault() ? 1 : 0);
        setContactRow(row, *c);
    }
    ListColumns::FitColumns(lvwContacts, kFittedContactColumns);
}

void frmAccount::RefreshContactIcons()
{
    auto &contacts = m_objThis->Contacts();
    for (int row = 1; row <= lvwContacts->ListItemCount(); ++row) {
        const QString key = lvwContacts->ItemKey(row);
        lvwContacts->SetSmallIcon(row, contacts.Exists(key) && contacts.Item(key)->IsDefault() ? 1 : 0);
    }
}

void frmAccount::EnableContactButtons()
{
    const bool selected = lvwContacts->SelectedIndex() > 0;
    for (QPushButton *b : {cmdEditContact, cmdRemoveContact, cmdDefaultContact, cmdBTSameAsContact, cmdDTSameAsContact})
        b->setEnabled(selected);
}

std::shared_ptr<clsContact> frmAccount::selectedContact() const
{
    const int row = lvwContacts->SelectedIndex();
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
    return m_objThis->DefaultContact();
}

int frmAccount::openContact(const std::shared_ptr<clsContact> &contact)
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmContact"), this));
    if (auto *n = dynamic_cast<clsIEnableNew *>(window.get()))
        n->EnableNew(false);
    auto *editor = modForms::As<clsIObjectDialog<clsContact>>(window.get());
    editor->SetObject(contact);
    return editor->DoModal();
}

void frmAccount::cmdAddContact_Click()
{
    auto contact = std::make_shared<clsContact>();
    if (openContact(contact) == 1) {
        auto &contacts = m_objThis->Contacts();
        contacts.Add(contact);
        const QString key = contacts.KeyAt(contacts.Count());
        const int row = lvwContacts->AddItem(QString(), QString(), contact->IsDefault() ? 1 : 0);
        setContactRow(row, *contact);
        lvwContacts->SetItemKey(row, key);
        ListColumns::FitColumns(lvwContacts, kFittedContactColumns);
        RefreshContactIcons();
    }
    EnableContactButtons();
}

void frmAccount::cmdEditContact_Click()
{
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
    m_objThis->Contacts().SetDefault(lvwContacts->ItemKey(row));
    RefreshContactIcons();
}

void frmAccount::SameAsContact(bool billTo)
{
    const auto c = m_objThis->DefaultContact();
    if (!c)
        return;   // nothing to copy from
    if (billTo) {
        txtBTName->setText(c->Name()->FullName());
        txtBTDepartment->setText(c->Department());
        txtBTAddress->setPlainText(c->Address()->FullAddress());
        amskBTPhone1->SetValue(c->Phone1());
        amskBTPhone2->SetValue(c->Phone2());
        amskBTFax->SetValue(c->Fax());
    } else {
        txtDTName->setText(c->Name()->FullName());
        txtDTAddress->setPlainText(c->Address()->FullAddress());
        amskDTPhone1->SetValue(c->Phone1());
        amskDTPhone2->SetValue(c->Phone2());
        amskDTFax->SetValue(c->Fax());
    }
}

// ---------------------------------------------------------------- statistics

void frmAccount::ShowStatistics()
{
    const auto s = m_objThis->Statistics();
    const auto money = [](const Currency &c) { return vb::formatCurrency(c); };
    const auto count = [](int n) { return vb::formatNumber(n, QStringLiteral("#,##0")); };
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
    if (c && !c->Website().trimmed().isEmpty())
        modCommon::OpenWebPage(c->Website());
}

void frmAccount::CreateMailMessage()
{
    if (const auto c = actingContact())
        modForms::MAPISendMail(c->EMail(), QString(), QString(), QString());
}

void frmAccount::WriteLetter()
{
    const auto c = actingContact();
    modForms::CreateWordDocument(c ? LetterText(c->Name()->FullName(), c->Company(), c->Address()->FullAddress()) : QString());
}

QString frmAccount::MergeCriterion()
{
    return QStringLiteral(" A.AccountNum = ") + QString::number(m_objThis->AccountNum());
}

void frmAccount::CreateMergeData(const QString &dataFile, const QString &criterion)
{
    m_objThis->CreateMergeData(dataFile, 1, true, true, QString(), criterion);
}
