/*
 * Lets the user edit two objects: the company record handed in by SetObject and the run's options
 * object, which DoModal fetches from the application each time. DoModal resets every control in
 * InitForm, fills them from both objects in DisplayObject, then runs the dialog with 2 preset as
 * the result. OK writes and saves the company first, then the options, and ends with 1 only when
 * both saves succeed. The Documents section keeps one chosen file name per document type in three
 * string members. Picking a type reloads the name list and reselects the kept file; picking a name
 * records it for that type.
 */
#include "shell/frmOptions.h"

#include "common/ReportEditFailure.h"
#include "common/fpList20.h"
#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "common/modForms.h"
#include "common/modPrintLists.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsOptions.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Named.h"
#include "platform/ui/OkCancelRow.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using ui::named;

namespace {

// Each of the four time-label boxes is capped at this many characters, so a longer label cannot be
// typed at all.
constexpr int kTimeLabelLength = 10;  // Master.Time1Label .. Time4Label
// Shared by both phone boxes and the fax box; phone() also sets underscore as the prompt shown in
// empty positions.
const QString kPhoneMask = QStringLiteral("(###) ###-####");

// The label is created in the field's parent, so it lands on the same tab page. The buddy link
// lets an & mnemonic in the caption move focus to the field. The field must already have its
// parent when this is called.
QLabel *label(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, buddy->parentWidget());
    l->setBuddy(buddy);
    return l;
}

// Only frames given a name get an object name; the others stay unnamed.
QGroupBox *frame(const QString &caption, QWidget *parent, const char *name = nullptr)
{
    auto *box = new QGroupBox(caption, parent);
    if (name)
        box->setObjectName(QString::fromLatin1(name));
    return box;
}

MaskEdit *phone(QWidget *parent, const char *name)
{
    auto *edit = named(new MaskEdit(parent), name);
    edit->SetMask(kPhoneMask);
    edit->SetPromptChar(QStringLiteral("_"));
    return edit;
}

// Returns the text of one column of the selected row, or an empty string when nothing is selected.
// Callers that take toInt() of it therefore get 0 for no selection; for example,
// GetSelectedDocumentType then returns 0, which storedDocument maps to an empty name.
QString rowColumn(const ListCombo &combo, int column)
{
    const int row = combo.ListIndex();
    return row < 0 ? QString() : combo.ColText(row, column);
}

// Runs one step of the address button; the address object's refusal of a text (1601) only
// skips that step.
template <class F>
void addressStep(F &&f)
{
    try {
        f();
    } catch (...) {
        // Any other error number, or any other exception, is rethrown, and the rest of the
        // caller's try block is skipped.
        if (AppError::fromCurrent().number() != AppError::kObjectDefinedBase + 1601)
            throw;
    }
}

}  // namespace

frmOptions::frmOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    tabOptions = named(new IndexTab(this), "tabOptions");
    // The pipe-separated captions make four pages, reached below as Page(0) to Page(3). Each &
    // gives its tab a mnemonic.
    tabOptions->SetCaption(QStringLiteral("C&ompany|&Accounts|&Events|&Miscellaneous"));

    // ---- Company
    QWidget *company = tabOptions->Page(0);
    txtCompany = named(new QLineEdit(company), "txtCompany");
    txtAddress = named(new QPlainTextEdit(company), "txtAddress");
    // Tab moves focus out of the box instead of inserting a tab character into the address.
    txtAddress->setTabChangesFocus(true);
    // Sized to show three lines of text plus a little padding.
    txtAddress->setFixedHeight(txtAddress->fontMetrics().lineSpacing() * 3 + 12);
    cmdAddress = named(new QPushButton(QStringLiteral("A&ddress..."), company), "cmdAddress");
    amskPhone1 = phone(company, "amskPhone1");
    amskPhone2 = phone(company, "amskPhone2");
    amskFax = phone(company, "amskFax");
    txtEMail = named(new QLineEdit(company), "txtEMail");
    txtWebsite = named(new QLineEdit(company), "txtWebsite");
    auto *instructions = frame(QStringLiteral("Instructions"), company, "fraInstructions");
    auto *instructionText = new QLabel(
        QStringLiteral("Use this dialog to enter your company information.  This information will be used on ALL "
                       "printed documents.  This can be changed at any time using this dialog."),
        instructions);
    instructionText->setWordWrap(true);
    (new QVBoxLayout(instructions))->addWidget(instructionText);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(txtAddress, 1);
    addressRow->addWidget(cmdAddress, 0, Qt::AlignTop);
    auto *companyFields = new QFormLayout;
    companyFields->addRow(label(QStringLiteral("Company:"), txtCompany), txtCompany);
    companyFields->addRow(label(QStringLiteral("Address:"), txtAddress), addressRow);
    auto *phones = new QGridLayout;
    phones->addWidget(label(QStringLiteral("Phone 1:"), amskPhone1), 0, 0);
    phones->addWidget(amskPhone1, 0, 1);
    phones->addWidget(label(QStringLiteral("Phone 2:"), amskPhone2), 0, 2);
    phones->addWidget(amskPhone2, 0, 3);
    phones->addWidget(label(QStringLiteral("Fax:"), amskFax), 1, 0);
    phones->addWidget(amskFax, 1, 1);
    phones->setColumnStretch(4, 1);
    companyFields->addRow(phones);
    companyFields->addRow(label(QStringLiteral("e-mail:"), txtEMail), txtEMail);
    companyFields->addRow(label(QStringLiteral("Website:"), txtWebsite), txtWebsite);
    auto *companyPage = new QVBoxLayout(company);
    companyPage->addLayout(companyFields);
    companyPage->addWidget(instructions);
    companyPage->addStretch(1);

    // ---- Accounts
    QWidget *accounts = tabOptions->Page(1);
    auto *accountType = frame(QStringLiteral("Account Type"), accounts);
    acboAccountTypes = named(new ListCombo(accountType), "acboAccountTypes");
    // Column 0 holds the account type's key and stays hidden; column 1 is the text shown.
    // GetSelectedAccountType reads column 0.
    acboAccountTypes->SetColumns(2);
    acboAccountTypes->SetColumnHidden(0, true);
    acboAccountTypes->SetTextColumn(1);
    auto *accountTypeForm = new QFormLayout(accountType);
    accountTypeForm->addRow(label(QStringLiteral("Type:"), acboAccountTypes), acboAccountTypes);
    auto *invoicing = frame(QStringLiteral("Invoicing"), accounts);
    txtTerms = named(new QLineEdit(invoicing), "txtTerms");
    (new QFormLayout(invoicing))->addRow(label(QStringLiteral("Terms:"), txtTerms), txtTerms);
    auto *salesTax = frame(QStringLiteral("Sales Tax"), accounts);
    adblTaxRate = named(new DoubleEdit(salesTax), "adblTaxRate");
    // The tax rate accepts 0 to 100 with three decimals, e.g. 8.375.
    adblTaxRate->SetDecimals(3);
    adblTaxRate->SetRange(0, 100);
    (new QFormLayout(salesTax))->addRow(label(QStringLiteral("Percentage:"), adblTaxRate), adblTaxRate);
    auto *accountsPage = new QVBoxLayout(accounts);
    accountsPage->addWidget(accountType);
    accountsPage->addWidget(invoicing);
    accountsPage->addWidget(salesTax);
    accountsPage->addStretch(1);

    // ---- Events
    QWidget *events = tabOptions->Page(2);
    auto *serviceCharge = frame(QStringLiteral("Service Charge"), events);
    adblServiceChgPercent = named(new DoubleEdit(serviceCharge), "adblServiceChgPercent");
    // The service-charge rate allows one decimal, and its range goes well above 100.
    adblServiceChgPercent->SetDecimals(1);
    adblServiceChgPercent->SetRange(0, 10000);
    achkFood = named(new CheckEdit(QStringLiteral("Food"), serviceCharge), "achkFood");
    achkBeverage = named(new CheckEdit(QStringLiteral("Beverage"), serviceCharge), "achkBeverage");
    achkRental = named(new CheckEdit(QStringLiteral("Rental"), serviceCharge), "achkRental");
    achkMiscellaneous = named(new CheckEdit(QStringLiteral("Miscellaneous"), serviceCharge), "achkMiscellaneous");
    achkLabor = named(new CheckEdit(QStringLiteral("Labor"), serviceCharge), "achkLabor");
    auto *chargedOn = frame(QStringLiteral("Charged On:"), serviceCharge);
    auto *chargedGrid = new QGridLayout(chargedOn);
    chargedGrid->addWidget(achkFood, 0, 0);
    chargedGrid->addWidget(achkBeverage, 0, 1);
    chargedGrid->addWidget(achkRental, 0, 2);
    chargedGrid->addWidget(achkMiscellaneous, 1, 0);
    chargedGrid->addWidget(achkLabor, 1, 1);
    for (CheckEdit *c : {achkFood, achkBeverage, achkRental, achkMiscellaneous, achkLabor})
        c->setParent(chargedOn);
    auto *serviceForm = new QFormLayout(serviceCharge);
    serviceForm->addRow(label(QStringLiteral("Percentage:"), adblServiceChgPercent), adblServiceChgPercent);
    serviceForm->addRow(chargedOn);
    achkUseItemPricing = named(new CheckEdit(QStringLiteral("Use Line Item Pricing"), events), "achkUseItemPricing");
    chkTaxOnFood = named(new CheckBox(QStringLiteral("Food Is Taxable"), events), "chkTaxOnFood");
    chkTaxOnLabor = named(new CheckBox(QStringLiteral("Labor Is Taxable"), events), "chkTaxOnLabor");
    chkTaxOnServiceChg = named(new CheckBox(QStringLiteral("Service Chg. Is Taxable"), events), "chkTaxOnServiceChg");
    fraLocation = frame(QStringLiteral("Location"), events, "fraLocation");
    optOnPremise = named(new QRadioButton(QStringLiteral("On Premise"), fraLocation), "optOnPremise");
    optOffPremise = named(new QRadioButton(QStringLiteral("Off Premise"), fraLocation), "optOffPremise");
    auto *location = new QHBoxLayout(fraLocation);
    location->addWidget(optOnPremise);
    location->addWidget(optOffPremise);
    auto *documents = frame(QStringLiteral("Documents"), events, "fraDocuments");
    acboTypes = named(new ListCombo(documents), "acboTypes");
    // Column 0 is the type key 1, 2 or 3 that InitForm loads and storedDocument switches on;
    // column 1 is the caption shown.
    acboTypes->SetColumns(2);
    acboTypes->SetColumnHidden(0, true);
    acboTypes->SetTextColumn(1);
    acboDocuments = named(new ListCombo(documents), "acboDocuments");
    // Column 0 is the key that DocumentIdOfKey turns into an id, column 1 is the file name kept
    // per type, and column 2 is the text shown.
    acboDocuments->SetColumns(3);
    acboDocuments->SetColumnHidden(0, true);
    acboDocuments->SetColumnHidden(1, true);
    acboDocuments->SetTextColumn(2);
    acboDocuments->setMinimumWidth(220);
    lblDetails = named(new QLabel(documents), "lblDetails");
    lblDetails->setWordWrap(true);
    // Reserves room for two lines, so a short description still leaves the box at a steady height.
    lblDetails->setMinimumHeight(lblDetails->fontMetrics().lineSpacing() * 2);
    lblDetails->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *documentsForm = new QFormLayout(documents);
    documentsForm->addRow(label(QStringLiteral("Type:"), acboTypes), acboTypes);
    documentsForm->addRow(label(QStringLiteral("Name:"), acboDocuments), acboDocuments);
    documentsForm->addRow(new QLabel(QStringLiteral("Description"), documents), lblDetails);
    auto *taxes = new QVBoxLayout;
    taxes->addWidget(chkTaxOnFood);
    taxes->addWidget(chkTaxOnLabor);
    taxes->addWidget(chkTaxOnServiceChg);
    taxes->addWidget(achkUseItemPricing);
    taxes->addStretch(1);
    auto *eventsTop = new QHBoxLayout;
    eventsTop->addWidget(serviceCharge, 1);
    eventsTop->addLayout(taxes);
    auto *eventsPage = new QVBoxLayout(events);
    eventsPage->addLayout(eventsTop);
    eventsPage->addWidget(fraLocation);
    eventsPage->addWidget(documents);
    eventsPage->addStretch(1);

    // ---- Miscellaneous
    QWidget *misc = tabOptions->Page(3);
    auto *timeLabels = frame(QStringLiteral("Event Time Labels"), misc);
    auto *timeForm = new QFormLayout(timeLabels);
    // Pointers to the four members let one loop create the boxes and assign them. They are named
    // txtTime1Label to txtTime4Label, matching the members.
    QLineEdit **times[] = {&txtTime1Label, &txtTime2Label, &txtTime3Label, &txtTime4Label};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(timeLabels);
        edit->setObjectName(QStringLiteral("txtTime%1Label").arg(i + 1));
        edit->setMaxLength(kTimeLabelLength);
        *times[i] = edit;
        timeForm->addRow(label(QStringLiteral("Time #%1 Label:").arg(i + 1), edit), edit);
    }
    auto *miscInvoicing = frame(QStringLiteral("Invoicing"), misc);
    alngNextInvoice = named(new LongEdit(miscInvoicing), "alngNextInvoice");
    // The next invoice number must lie between 1 and 99999; InitForm resets it to 1, the lower
    // bound.
    alngNextInvoice->SetRange(1, 99999);
    txtInvoiceMsg = named(new QLineEdit(miscInvoicing), "txtInvoiceMsg");
    auto *miscInvoiceForm = new QFormLayout(miscInvoicing);
    miscInvoiceForm->addRow(label(QStringLiteral("Next Invoice #:"), alngNextInvoice), alngNextInvoice);
    miscInvoiceForm->addRow(label(QStringLiteral("Message:"), txtInvoiceMsg), txtInvoiceMsg);
    auto *miscPage = new QVBoxLayout(misc);
    miscPage->addWidget(timeLabels);
    miscPage->addWidget(miscInvoicing);
    miscPage->addStretch(1);

    // ---- below the tabs
    chkShowTips = named(new CheckBox(QStringLiteral("Show Tips at Startup"), this), "chkShowTips");
    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    // Index 0 puts the Show Tips check box at the start of the OK/Cancel row.
    buttons.layout->insertWidget(0, chkShowTips);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabOptions, 1);
    layout->addLayout(buttons.layout);
    resize(520, 470);

    // Lets eventFilter see focus changes in the address box.
    txtAddress->installEventFilter(this);
    // Each handler is wrapped by vb::guard under the name "frmOptions." followed by the handler's
    // name.
    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmOptions.") + QString::fromLatin1(name), f);
    };
    connect(acboTypes, &ListCombo::Click, this, guarded("acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this, guarded("acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(cmdAddress, &QPushButton::clicked, this, guarded("cmdAddress", [this] { cmdAddress_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    // Cancel ends with 2, the same result DoModal presets, so closing the window any other way
    // reports the same as Cancel.
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
}

// Must be called before DoModal, because DisplayObject and OK dereference this object without a
// check.
void frmOptions::SetObject(std::shared_ptr<clsCompany> company)
{
    m_objThis = std::move(company);
}

int frmOptions::DoModal()
{
    // Presets 2 so that only cmdOK_Click, which ends with 1, reports success.
    ui::setModalResult(this, 2);
    m_objOptions = modCommon::g_objApp->Options();
    // InitForm must run first: it fills the account-type and document-type combos that
    // DisplayObject then selects rows in.
    InitForm();
    DisplayObject();
    return ui::runModal(this);
}

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the address box starts a new line rather than pressing OK.
    if (watched == txtAddress) {
        // While the address box has focus OK is not the default button; leaving the box restores
        // it. The event is still passed on to the base class unchanged.
        if (event->type() == QEvent::FocusIn)
            cmdOK->setDefault(false);
        else if (event->type() == QEvent::FocusOut)
            cmdOK->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

// Puts every control back to a blank or default state, so no value from an earlier run survives.
void frmOptions::InitForm()
{
    for (QLineEdit *edit : {txtCompany, txtEMail, txtWebsite, txtTerms, txtInvoiceMsg, txtTime1Label, txtTime2Label,
                            txtTime3Label, txtTime4Label})
        edit->clear();
    txtAddress->clear();
    for (MaskEdit *edit : {amskPhone1, amskPhone2, amskFax})
        edit->SetValue(QString());
    modDatabase::LoadAccountTypesCombo(*acboAccountTypes);
    adblTaxRate->SetValue(0.0);
    acboTypes->Clear();
    // The tab-separated keys 1 to 3 match the three cases of storedDocument.
    acboTypes->AddItem(QStringLiteral("1\tFunction Sheets"));
    acboTypes->AddItem(QStringLiteral("2\tInvoices"));
    acboTypes->AddItem(QStringLiteral("3\tProposals"));
    acboTypes->SetListIndex(0);
    lblDetails->clear();
    adblServiceChgPercent->SetValue(0.0);
    optOffPremise->setChecked(true);
    // The location choice is never shown; Off Premise stays checked.
    fraLocation->setVisible(false);
    alngNextInvoice->SetValue(1.0);
    tabOptions->SetCurrTab(0);
}

void frmOptions::DisplayObject()
{
    // Requires both SetObject and DoModal's fetch of the options to have supplied objects.
    const clsCompany &company = *m_objThis;
    txtCompany->setText(company.CompanyName());
    txtAddress->setPlainText(company.Address()->FullAddress());
    amskPhone1->SetValue(company.Phone1());
    amskPhone2->SetValue(company.Phone2());
    amskFax->SetValue(company.Fax());
    txtEMail->setText(company.EMail());
    txtWebsite->setText(company.Website());
    alngNextInvoice->SetValue(double(company.NextInvoice()));
    txtTime1Label->setText(company.Time1Label());
    txtTime2Label->setText(company.Time2Label());
    txtTime3Label->setText(company.Time3Label());
    txtTime4Label->setText(company.Time4Label());

    const clsOptions &options = *m_objOptions;
    chkShowTips->SetValue(options.ShowTips());
    // Selects the account-type row whose hidden key column equals the stored type written as text.
    fpList20::SelectListItem(*acboAccountTypes, 0, QString::number(options.DefaultAccountType()));
    adblTaxRate->SetValue(options.SalesTaxRate());
    txtTerms->setText(options.Terms());
    adblServiceChgPercent->SetValue(options.ServiceChgRate());
    achkFood->SetValue(options.ServiceChgOnFood());
    achkBeverage->SetValue(options.ServiceChgOnBeverages());
    achkRental->SetValue(options.ServiceChgOnRental());
    achkMiscellaneous->SetValue(options.ServiceChgOnMiscellaneous());
    achkLabor->SetValue(options.ServiceChgOnLabor());
    chkTaxOnFood->SetValue(options.TaxOnFood());
    chkTaxOnLabor->SetValue(options.TaxOnLabor());
    chkTaxOnServiceChg->SetValue(options.TaxOnServiceChg());
    // The location frame is hidden: the stored default is not shown, and OK stores Off Premise.
    optOffPremise->setChecked(true);
    achkUseItemPricing->SetValue(options.UseItemPricing());
    // The three file names are kept in members rather than in the combo, which lists only one
    // type's documents at a time.
    m_sFunctionSheet = options.DefaultFunctionSheetDocument();
    m_sInvoice = options.DefaultInvoiceDocument();
    m_sProposal = options.DefaultProposalDocument();
    txtInvoiceMsg->setText(options.InvoiceMessage());
    SelectDefaultDocument();
}

// Returns a reference so that StoreSelectedDocument can assign through it. A type outside 1 to 3
// gets m_sNone, which is cleared on each such call, so a read yields an empty name and a write is
// lost.
QString &frmOptions::storedDocument(int documentType)
{
    switch (documentType) {
    case 1:
        return m_sFunctionSheet;
    case 2:
        return m_sInvoice;
    case 3:
        return m_sProposal;
    default:
        m_sNone.clear();
        return m_sNone;
    }
}

// The key in hidden column 0: 1, 2 or 3, or 0 when nothing is selected.
int frmOptions::GetSelectedDocumentType() const
{
    return rowColumn(*acboTypes, 0).toInt();
}

qint32 frmOptions::GetSelectedAccountType() const
{
    return rowColumn(*acboAccountTypes, 0).toInt();
}

// Column 2 is the text the combo displays.
QString frmOptions::GetSelectedDocumentDescription() const
{
    return rowColumn(*acboDocuments, 2);
}

// Fills m_colDocuments and the name combo with the documents of the chosen type. It then clears
// the old description and reselects the file already kept for that type, if there is one.
void frmOptions::acboTypes_Click()
{
    modPrint::LoadDocumentsCombo(m_colDocuments, GetSelectedDocumentType(), *acboDocuments);
    lblDetails->clear();
    SelectDefaultDocument();
}

void frmOptions::SelectDefaultDocument()
{
    // Nothing is selected when no file is kept for the type.
    const QString fileName = storedDocument(GetSelectedDocumentType());
    if (!fileName.isEmpty())
        fpList20::SelectListItem(*acboDocuments, 1, fileName);
}

void frmOptions::acboDocuments_Click()
{
    // Returns early with no row selected or before any document list has been loaded.
    if (acboDocuments->ListIndex() < 0 || !m_colDocuments)
        return;
    // By number: two documents may share a description.
    const qint64 id = modPrint::DocumentIdOfKey(rowColumn(*acboDocuments, 0));
    // A key with no matching document in the list leaves the description empty.
    lblDetails->setText(m_colDocuments->ExistsDocumentId(id) ? m_colDocuments->ItemByDocumentId(id)->Details()
                                                             : QString());
    // Records the chosen file under the current type, so switching types and back shows it again
    // and OK saves it.
    StoreSelectedDocument();
}

void frmOptions::StoreSelectedDocument()
{
    const int type = GetSelectedDocumentType();
    // The range check keeps writes away from m_sNone when no type is selected.
    if (type >= 1 && type <= 3)
        storedDocument(type) = rowColumn(*acboDocuments, 1);
}

// Pushes the box's current text into the company's address object, so the details dialog starts
// from what was typed. It runs that dialog and, only when it returns 1, rewrites the box from the
// object's full address.
void frmOptions::cmdAddress_Click()
{
    // Owns the created details form, which is deleted when this function returns, including on
    // error.
    std::unique_ptr<QWidget> window;
    try {
        const auto address = m_objThis->Address();
        addressStep([&] { address->setFullAddress(txtAddress->toPlainText()); });
        window.reset(modForms::CreateForm(QStringLiteral("frmAddressDetails"), this));
        auto *dialog = modForms::As<clsIObjectDialog<clsAddress>>(window.get());
        // Stays 2 if the SetObject/DoModal step is refused with 1601, so the box is then left
        // unchanged.
        int result = 2;
        addressStep([&] {
            dialog->SetObject(address);
            result = dialog->DoModal();
        });
        if (result == 1)
            addressStep([&] { txtAddress->setPlainText(address->FullAddress()); });
    } catch (...) {
        // Any error other than 1601 from a step, or any failure in creating the form, lands here.
        modCommon::HandleError(QStringLiteral("frmOptions.cmdAddress"));
    }
}

void frmOptions::cmdOK_Click()
{
    // The company is saved before the options are touched. If the options save then fails, the
    // company change remains saved, and a second OK saves it again.
    clsCompany &company = *m_objThis;
    try {
        company.setCompanyName(txtCompany->text());
        company.Address()->setFullAddress(txtAddress->toPlainText());
        company.setPhone1(amskPhone1->Value());
        company.setPhone2(amskPhone2->Value());
        company.setFax(amskFax->Value());
        company.setEMail(txtEMail->text());
        company.setWebsite(txtWebsite->text());
        // The next invoice number is read back as an integer, within the box's 1 to 99999 range.
        company.setNextInvoice(alngNextInvoice->LongValue());
        company.setTime1Label(txtTime1Label->text());
        company.setTime2Label(txtTime2Label->text());
        company.setTime3Label(txtTime3Label->text());
        company.setTime4Label(txtTime4Label->text());
        company.Save();
    } catch (...) {
        // The dialog stays open after a failed company save, so the user can correct the fields
        // and press OK again.
        modCommon::ReportEditFailure(QStringLiteral("frmOptions.cmdOK"), company);
        return;
    }
    clsOptions &options = *m_objOptions;
    try {
        options.setShowTips(chkShowTips->Value());
        options.setDefaultAccountType(GetSelectedAccountType());
        // Both rates are read through CurrencyValue rather than as plain doubles.
        options.setSalesTaxRate(adblTaxRate->CurrencyValue());
        options.setTerms(txtTerms->text());
        // The three kept file names are saved even for types the user never opened; these keep the
        // values loaded in DisplayObject.
        options.setDefaultFunctionSheetDocument(m_sFunctionSheet);
        options.setDefaultInvoiceDocument(m_sInvoice);
        options.setDefaultProposalDocument(m_sProposal);
        options.setServiceChgRate(adblServiceChgPercent->CurrencyValue());
        options.setServiceChgOnFood(achkFood->Value());
        options.setServiceChgOnBeverages(achkBeverage->Value());
        options.setServiceChgOnRental(achkRental->Value());
        options.setServiceChgOnMiscellaneous(achkMiscellaneous->Value());
        options.setServiceChgOnLabor(achkLabor->Value());
        options.setDefaultOnPremise(optOnPremise->isChecked());
        options.setUseItemPricing(achkUseItemPricing->Value());
        options.setTaxOnFood(chkTaxOnFood->Value());
        options.setTaxOnLabor(chkTaxOnLabor->Value());
        options.setTaxOnServiceChg(chkTaxOnServiceChg->Value());
        options.setInvoiceMessage(txtInvoiceMsg->text());
        options.Save();
    } catch (...) {
        modCommon::ReportEditFailure(QStringLiteral("frmOptions.cmdOK"), options);
        // The run shares this object: refused values must not linger in it. The boxes keep them.
        options.CancelEdit();
        return;
    }
    // Reached only when both saves succeed; 1 is the result DoModal returns to the caller.
    ui::endModal(this, 1);
}
