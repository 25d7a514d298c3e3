/*
 * Shows one event's payments and its account's bill-to details in a modal dialog, and lets a
 * permitted user add, change and delete payments on the event. DoModal clears the form, fills it
 * from the event, begins an edit on the event and then runs the dialog; the event object, held in
 * m_objEvent, is the only place edits go. The grid always ends in one blank entry row; typing into
 * it creates a payment through GetRowPayment, after which EditMode appends a fresh blank row. A
 * hidden key column ties each grid row to its payment in the event's collection, and the balance
 * box follows the event's SummaryChanged signal. Save And Close only sets result 1 after the
 * payment rules pass; storing the event is left to whoever opened the dialog.
 */
#include "events/frmPayments.h"

#include "editors/CommandBars.h"
#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "events/EventOutput.h"
#include "events/modEvents.h"

#include "common/ReportEditFailure.h"
#include "common/fpSSOCX25.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "common/modForms.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsSystemCodes.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using EventForms::caption;

namespace {

const QString kForm = QStringLiteral("frmPayments");
const QString kDesignMethods = QStringLiteral("Cash\tCheck\tVisa\tMaster Card\tAmex\tDiners Club\tOther");
// Rows are striped by SetRowColor: odd-numbered rows use kOddRow and even-numbered rows use
// kEvenRow.
const QColor kOddRow(255, 255, 255);
const QColor kEvenRow(192, 255, 192);

// Builds the "frmPayments.<what>" name that guards and error handlers report, so a failure names
// the form and the handler it came from.
QString proc(const QString &what)
{
    return kForm + QLatin1Char('.') + what;
}

// Every box made here is read-only: the general and bill-to fields display the event and account
// and are never typed into.
QLineEdit *displayBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

}  // namespace

frmPayments::frmPayments(QWidget *parent) : QDialog(parent)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Event Payments"));
    setModal(true);

    const CommandBars::Bars bars = CommandBars::addBars(this, "tlbToolbar");
    QVBoxLayout *layout = bars.layout;
    mnuBar = bars.menuBar;
    tlbToolbar = bars.toolBar;
    layout->addWidget(buildGeneral());

    tabPayments = new IndexTab(this);
    tabPayments->setObjectName(QStringLiteral("tabPayments"));
    tabPayments->SetCaption(QStringLiteral("&Payments|&Bill To"));
    layout->addWidget(tabPayments, 1);
    buildPaymentsPage();
    buildBillToPage();

    buildMenus();
    buildToolbar();

    // Delete follows the grid; Edit keeps its place after the bill-to boxes above it.
    setTabOrder(spsPayments, cmdDelete);
    resize(720, 520);
}

frmPayments::~frmPayments() = default;

QWidget *frmPayments::buildGeneral()
{
    fraGeneral = new QGroupBox(QStringLiteral("General"), this);
    fraGeneral->setObjectName(QStringLiteral("fraGeneral"));
    txtAccountName = displayBox(fraGeneral, "txtAccountName");
    txtAccountID = displayBox(fraGeneral, "txtAccountID");
    txtEventName = displayBox(fraGeneral, "txtEventName");
    const auto dateBox = [this](const char *name) {
        auto *d = new DateTimeEdit(fraGeneral);
        d->setObjectName(QString::fromLatin1(name));
        d->SetReadOnly(true);
        return d;
    };
    const auto longBox = [this](const char *name) {
        auto *n = new LongEdit(fraGeneral);
        n->setObjectName(QString::fromLatin1(name));
        n->SetReadOnly(true);
        // The range is the full signed 32-bit span except its lowest value, so invoice numbers and
        // aged day counts from the event fit.
        n->SetRange(-2147483647.0, 2147483647.0);
        return n;
    };
    adatEventDate = dateBox("adatEventDate");
    alngInvoiceNum = longBox("alngInvoiceNum");
    adatInvoiceDate = dateBox("adatInvoiceDate");
    adatDueDate = dateBox("adatDueDate");
    alngAged = longBox("alngAged");

    auto *g = new QGridLayout(fraGeneral);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    EditorLayout::row(g, 0, caption(fraGeneral, QStringLiteral("Account:"), txtAccountName), txtAccountName);
    EditorLayout::row(g, 0, caption(fraGeneral, QStringLiteral("Account ID:"), txtAccountID), txtAccountID, 2);
    EditorLayout::row(g, 1, caption(fraGeneral, QStringLiteral("Event:"), txtEventName), txtEventName);
    EditorLayout::row(g, 1, caption(fraGeneral, QStringLiteral("Event Date:"), adatEventDate), adatEventDate, 2);
    EditorLayout::row(g, 2, caption(fraGeneral, QStringLiteral("Invoice #:"), alngInvoiceNum), alngInvoiceNum);
    EditorLayout::row(g, 2, caption(fraGeneral, QStringLiteral("Invoice Date:"), adatInvoiceDate), adatInvoiceDate, 2);
    EditorLayout::row(g, 3, caption(fraGeneral, QStringLiteral("Due Date:"), adatDueDate), adatDueDate);
    EditorLayout::row(g, 3, caption(fraGeneral, QStringLiteral("Aged:"), alngAged), alngAged, 2);
    return fraGeneral;
}

QWidget *frmPayments::buildPaymentsPage()
{
    QWidget *page = tabPayments->Page(0);
    spsPayments = new SpreadGrid(page);
    spsPayments->setObjectName(QStringLiteral("spsPayments"));
    spsPayments->SetMaxCols(colCount);
    // The grid starts with a single row, which is the blank entry row that LoadPayments later
    // fills and pushes down.
    spsPayments->SetMaxRows(1);
    const char *headings[] = {"RecNum", "Type", "Payment Date", "Posted By", "Method", "Reference Number", "Amount"};
    // Headings are 1-based, so column c takes headings[c - 1]; column 2 gets "Type", which DoModal
    // relies on when it activates column 2.
    for (int c = 1; c <= colCount; ++c)
        spsPayments->SetColHeading(c, QString::fromLatin1(headings[c - 1]));
    spsPayments->SetTypeComboBox(colType, -1, QStringLiteral("Payment\tDeposit"));
    // Payment dates are limited to 1990-01-01 through 2100-12-31, and amounts to two decimals
    // between 0 and clsPayment::kMaxAmount.
    spsPayments->SetTypeDate(colDate, -1, QDate(1990, 1, 1), QDate(2100, 12, 31));
    spsPayments->SetTypeComboBox(colMethod, -1, kDesignMethods);
    spsPayments->SetTypeFloat(colAmount, -1, 2, 0, clsPayment::kMaxAmount, true);
    spsPayments->SetColWidth(colType, 10);
    spsPayments->SetColWidth(colDate, 12);
    spsPayments->SetColWidth(colPostedBy, 9);
    spsPayments->SetColWidth(colMethod, 12);
    spsPayments->SetColWidth(colAmount, 13);
    // Each grid edit arrives here; the guard wraps the handler so an exception is reported under
    // this procedure name.
    connect(spsPayments, &SpreadGrid::EditMode, this,
            vb::guard(proc(QStringLiteral("spsPayments_EditMode")), [this](int col, int row, int mode, bool changed) {
                spsPayments_EditMode(col, row, mode, changed);
            }));
    // Delete follows the active row wherever the user moves.
    connect(spsPayments->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            vb::guard(proc(QStringLiteral("spsPayments_LeaveCell")), [this] { SetDeleteState(); }));

    cmdDelete = new QPushButton(QStringLiteral("&Delete"), page);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdDelete->setAutoDefault(false);
    connect(cmdDelete, &QPushButton::clicked, this,
            vb::guard(proc(QStringLiteral("cmdDelete_Click")), [this] { cmdDelete_Click(); }));
    acurBalance = new CurrencyEdit(page);
    acurBalance->setObjectName(QStringLiteral("acurBalance"));
    // Display only; the range holds any balance an event can reach.
    acurBalance->SetRange(NumberEdit::kLowestAmount, NumberEdit::kHighestAmount);
    acurBalance->SetReadOnly(true);
    acurBalance->SetTabStop(false);
    acurBalance->SetValue(Currency());

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdDelete);
    bottom->addStretch(1);
    bottom->addWidget(caption(page, QStringLiteral("Balance:"), acurBalance));
    bottom->addWidget(acurBalance);
    auto *v = new QVBoxLayout(page);
    v->addWidget(spsPayments, 1);
    v->addLayout(bottom);
    return page;
}

QWidget *frmPayments::buildBillToPage()
{
    QWidget *page = tabPayments->Page(1);
    txtBTName = displayBox(page, "txtBTName");
    txtBTDepartment = displayBox(page, "txtBTDepartment");
    txtBTAddress = new QPlainTextEdit(page);
    txtBTAddress->setObjectName(QStringLiteral("txtBTAddress"));
    txtBTAddress->setReadOnly(true);
    txtBTAddress->setTabChangesFocus(true);
    const auto mask = [page](const char *name, const QString &m) {
        auto *e = new MaskEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->SetMask(m);
        e->SetReadOnly(true);
        return e;
    };
    amskBTPhone1 = mask("amskBTPhone1", QStringLiteral("(###) ###-#### ext #####"));
    amskBTPhone2 = mask("amskBTPhone2", QStringLiteral("(###) ###-#### ext #####"));
    amskBTFax = mask("amskBTFax", QStringLiteral("(###) ###-####"));
    cmdEditBillTo = new QPushButton(QStringLiteral("&Edit"), page);
    cmdEditBillTo->setObjectName(QStringLiteral("cmdEditBillTo"));
    cmdEditBillTo->setAutoDefault(false);
    connect(cmdEditBillTo, &QPushButton::clicked, this,
            vb::guard(proc(QStringLiteral("cmdEditBillTo_Click")), [this] { cmdEditBillTo_Click(); }));

    auto *g = new QGridLayout(page);
    g->setColumnStretch(1, 1);
    EditorLayout::row(g, 0, caption(page, QStringLiteral("Name:"), txtBTName), txtBTName, 0, 3);
    EditorLayout::row(g, 1, caption(page, QStringLiteral("Dept.:"), txtBTDepartment), txtBTDepartment, 0, 3);
    g->addWidget(caption(page, QStringLiteral("Address:"), txtBTAddress), 2, 0, Qt::AlignTop);
    g->addWidget(txtBTAddress, 2, 1, 1, 3);
    EditorLayout::row(g, 3, caption(page, QStringLiteral("Phone 1:"), amskBTPhone1), amskBTPhone1);
    EditorLayout::row(g, 3, caption(page, QStringLiteral("Phone 2:"), amskBTPhone2), amskBTPhone2, 2);
    EditorLayout::row(g, 4, caption(page, QStringLiteral("Fax:"), amskBTFax), amskBTFax);
    g->addWidget(cmdEditBillTo, 4, 3, Qt::AlignRight);
    g->setRowStretch(2, 1);
    return page;
}

void frmPayments::buildMenus()
{
    const auto act = [this](QMenu *menu, const char *name, const QString &text, const QString &procedure,
                            std::function<void()> f) {
        // Every menu command runs its handler through a guard named by proc, so a failing handler
        // is reported instead of escaping the event loop.
        return CommandBars::addCommand(this, menu, name, text, proc(procedure), std::move(f));
    };
    QMenu *file = CommandBars::addMenu(mnuBar, "mnuFile", QStringLiteral("&File"));
    mnuFileSendMail = act(file, "mnuFileSendMail", QStringLiteral("Send..."), QStringLiteral("mnuFileSendMail"),
                          [this] { mnuFileSendMail_Click(); });
    file->addSeparator();
    mnuFileSaveClose = act(file, "mnuFileSaveClose", QStringLiteral("&Save And Close"),
                           QStringLiteral("mnuFileSaveClose"), [this] { mnuFileSaveClose_Click(); });
    file->addSeparator();
    mnuFileCloseNoSave = act(file, "mnuFileCloseNoSave", QStringLiteral("&Close Without Saving"),
                             QStringLiteral("mnuFileCloseNoSave"), [this] { mnuFileCloseNoSave_Click(); });

    QMenu *actions = CommandBars::addMenu(mnuBar, "mnuActions", QStringLiteral("&Actions"));
    mnuActionsWeb = act(actions, "mnuActionsWeb", QStringLiteral("Go To Website..."), QStringLiteral("BrowseWebPage"),
                        [this] { BrowseWebPage(); });
    mnuActionsMail = act(actions, "mnuActionsMail", QStringLiteral("Compose Mail..."),
                         QStringLiteral("CreateMailMessage"), [this] { CreateMailMessage(); });
    actions->addSeparator();
    QMenu *word = CommandBars::addMenu(actions, "mnuActionsWord", QStringLiteral("MS Word"));
    mnuActionsWordLetter = act(word, "mnuActionsWordLetter", QStringLiteral("&Write Letter..."),
                               QStringLiteral("mnuActionsWordLetter"), [this] { mnuActionsWordLetter_Click(); });
    mnuActionsWordMailMerge = act(word, "mnuActionsWordMailMerge", QStringLiteral("Mail Me&rge..."),
                                  QStringLiteral("mnuActionsMailMerge"), [this] { mnuActionsWordMailMerge_Click(); });

    CommandBars::addHelpMenu(this, mnuBar, kForm, "mnuHelpSupport");
}

void frmPayments::buildToolbar()
{
    // Each toolbar button only forwards to a menu action, so toolbar and menu share one handler
    // and one enabled state path; Help points at the action addHelpMenu created under the name
    // mnuHelpContents.
    const std::pair<CommandBars::Tool, QAction *> tools[] = {
        {{"Save", "Save", "Save and Close", QStyle::SP_DialogSaveButton}, mnuFileSaveClose},
        {{"Close", "Close", "Close Without Saving", QStyle::SP_DialogCloseButton}, mnuFileCloseNoSave},
        {{"Browse", "Website", "Go To Website", QStyle::SP_DriveNetIcon}, mnuActionsWeb},
        {{"Mail", "Mail", "Compose Mail", QStyle::SP_MessageBoxInformation}, mnuActionsMail},
        {{"MSWord", "Letter", "Write Letter", QStyle::SP_FileDialogContentsView}, mnuActionsWordLetter},
        {{"Help", "Help", "Help", QStyle::SP_DialogHelpButton},
         findChild<QAction *>(QStringLiteral("mnuHelpContents"))},
    };
    for (const auto &[tool, item] : tools)
        connect(CommandBars::addTool(this, tlbToolbar, tool), &QAction::triggered, item, &QAction::trigger);
}

// ---------------------------------------------------------------- protocol

void frmPayments::SetObject(std::shared_ptr<clsEvent> object)
{
    // Drops every connection from the previous event to this dialog, so an event that was replaced
    // cannot keep updating the balance box.
    if (m_objEvent)
        disconnect(m_objEvent.get(), nullptr, this, nullptr);
    m_objEvent = std::move(object);
    if (m_objEvent)
        connect(m_objEvent.get(), &clsEvent::SummaryChanged, this,
                vb::guard(proc(QStringLiteral("m_objEvent_SummaryChanged")), [this] { m_objEvent_SummaryChanged(); }));
}

// Starts each run at 2, so closing without choosing Save And Close returns 2 even if the dialog
// was shown before.
int frmPayments::DoModal()
{
    m_iResult = 2;
    // Without an event there is nothing to display or edit, so the call fails before any widget is
    // touched.
    if (!m_objEvent)
        throw AppError(AppError::kObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"), kForm);
    SetupForm();
    DisplayObject();
    // The edit on the event begins only after the form has been filled; the payments changed later
    // through the grid belong to this edit.
    m_objEvent->BeginEdit();
    // The office opens this dialog to record a payment: start in the blank row's Type cell.
    spsPayments->SetActiveCell(2, spsPayments->MaxRows());
    spsPayments->setFocus();
    ui::setModalResult(this, m_iResult);
    ui::runModal(this);
    return m_iResult;
}

// Empties every display widget and the grid before DisplayObject, so a repeat run or a refresh
// after editing the bill-to never shows stale values.
void frmPayments::SetupForm()
{
    tabPayments->SetCurrTab(0);
    for (QLineEdit *box : {txtAccountName, txtAccountID, txtEventName, txtBTName, txtBTDepartment})
        box->clear();
    adatEventDate->Clear();
    alngInvoiceNum->Clear();
    adatDueDate->Clear();
    alngAged->Clear();
    acurBalance->SetValue(Currency());
    txtBTAddress->clear();
    amskBTPhone1->SetValue(QString());
    amskBTPhone2->SetValue(QString());
    amskBTFax->SetValue(QString());
    // Clearing the grid drops its column types too, so SetupColumns and LoadPaymentMethods must
    // run again afterwards.
    fpSSOCX25::SpreadClear(*spsPayments);
    SetupColumns();
    LoadPaymentMethods();
}

void frmPayments::SetupColumns()
{
    spsPayments->SetColHidden(colKey, true);
    spsPayments->SetTypeEdit(colPostedBy, -1, 3);
    // The reference takes what the payment can store.
    spsPayments->SetTypeEdit(colReference, -1, 20);
    spsPayments->SetColWidth(colReference, 15);
}

void frmPayments::LoadPaymentMethods()
{
    QString list;
    try {
        clsSystemCodes codes;
        // Each code value is followed by a tab; for example "Cash" and "Check" give
        // "Cash\tCheck\t", and the chop below leaves "Cash\tCheck".
        if (codes.Load(QStringLiteral("PaymentMethods")))
            for (const auto &code : codes)
                list += code->Value() + QLatin1Char('\t');
    } catch (...) {
        // The design list stays when the codes cannot be read.
        list.clear();
    }
    // An empty list, whether no codes loaded or reading them failed, falls back to the fixed
    // method list set at design.
    if (!list.isEmpty()) {
        list.chop(1);
        spsPayments->SetTypeComboBox(colMethod, -1, list);
    } else {
        spsPayments->SetTypeComboBox(colMethod, -1, kDesignMethods);
    }
}

void frmPayments::DisplayObject()
{
    clsEvent &e = *m_objEvent;
    auto account = e.Account();
    txtAccountName->setText(account->AccountName());
    txtAccountID->setText(account->AccountID());
    txtEventName->setText(e.EventName());
    adatEventDate->SetText(e.EventDateText());
    // A zero invoice number leaves the box empty as SetupForm cleared it, rather than showing 0.
    if (e.InvoiceNum() != 0)
        alngInvoiceNum->SetValue(double(e.InvoiceNum()));
    // An invalid invoice date shows as empty text rather than a formatted date.
    adatInvoiceDate->SetText(e.InvoiceDate().isValid() ? vb::formatShortDate(e.InvoiceDate().date()) : QString());
    adatDueDate->SetText(e.DueDate());
    alngAged->SetValue(double(e.Aged()));
    txtBTName->setText(account->BillToName().FullName());
    txtBTDepartment->setText(account->BillToDepartment());
    txtBTAddress->setPlainText(account->BillToAddress().FullAddress());
    amskBTPhone1->SetValue(account->BillToPhone1());
    amskBTPhone2->SetValue(account->BillToPhone2());
    amskBTFax->SetValue(account->BillToFax());
    // A failure while loading payments is reported, and the balance and menu state below are still
    // set so the dialog stays usable.
    try {
        LoadPayments();
    } catch (...) {
        modCommon::HandleError(proc(QStringLiteral("LoadPayments")));
    }
    acurBalance->SetValue(e.Balance());
    // Runs after LoadPayments because SetDeleteState compares the active row with the final row
    // count.
    SetMenuState();
}

void frmPayments::LoadPayments()
{
    // Drawing is paused while rows are added one at a time, then turned back on once.
    spsPayments->SetReDraw(false);
    const auto &payments = m_objEvent->Payments();
    // The collection is walked from 1; each payment goes into the current last row, which is the
    // blank row, and a new blank row is added under it. For example with two payments the grid
    // goes from 1 row to 3, rows 1 and 2 filled and row 3 blank.
    for (int i = 1; i <= payments.Count(); ++i) {
        const auto &p = payments.Item(i);
        const int row = spsPayments->MaxRows();
        // The hidden key column stores the payment's collection key; GetRowPayment, EditMode and
        // Delete find the payment through it.
        spsPayments->SetText(colKey, row, payments.KeyAt(i));
        spsPayments->SetText(colType, row, p->Type());
        spsPayments->SetText(colDate, row, p->PaymentDate());
        spsPayments->SetText(colPostedBy, row, p->PostedBy());
        spsPayments->SetText(colMethod, row, p->Method());
        spsPayments->SetText(colReference, row, p->ReferenceNum());
        spsPayments->SetText(colAmount, row, p->Amount().toString());
        spsPayments->SetMaxRows(row + 1);
        SetRowColor(row + 1);
    }
    spsPayments->SetReDraw(true);
}

void frmPayments::SetRowColor(int row)
{
    // Row 1 is odd and uses kOddRow, row 2 even uses kEvenRow, and so on down the grid.
    const QColor color = row % 2 == 1 ? kOddRow : kEvenRow;
    for (int c = 1; c <= colCount; ++c)
        spsPayments->SetBackColor(c, row, color);
}

// Needed after a row is deleted, because every row below it moves up one and would otherwise keep
// the wrong stripe.
void frmPayments::RecolorRows()
{
    spsPayments->SetReDraw(false);
    for (int r = 1; r <= spsPayments->MaxRows(); ++r)
        SetRowColor(r);
    spsPayments->SetReDraw(true);
}

bool frmPayments::Writable() const
{
    return m_writable;
}

// Sets m_writable, which the grid handlers, Delete and Save And Close all check before changing
// anything.
void frmPayments::SetMenuState()
{
    // Payments belong to the event, wherever the dialog was opened from, and they are money:
    // the event's save takes the right to receivables for them too.
    m_writable = modCommon::GetUserPermission(QStringLiteral("Events")) == 1
        && modCommon::GetUserPermission(QStringLiteral("Receivables")) == 1;
    mnuFileSaveClose->setEnabled(m_writable);
    // The toolbar's Save button is a separate action from the menu item, found by its object name,
    // so it has to be disabled on its own.
    for (QAction *a : tlbToolbar->actions())
        if (a->objectName() == QLatin1String("Save"))
            a->setEnabled(m_writable);
    // A user who may not keep changes makes none.
    spsPayments->SetLock(-1, -1, !m_writable);
    SetDeleteState();
}

// Delete is offered only for rows holding a payment: the last row is the blank entry row. For
// example with MaxRows 4, rows 1 to 3 can be deleted and row 4 cannot.
void frmPayments::SetDeleteState()
{
    const int row = spsPayments->ActiveRow();
    cmdDelete->setEnabled(m_writable && row >= 1 && row < spsPayments->MaxRows());
}

// Returns the payment behind a grid row, creating one when the row has no key yet or its key is no
// longer in the collection.
std::shared_ptr<clsPayment> frmPayments::GetRowPayment(int row)
{
    auto &payments = m_objEvent->Payments();
    const QString key = spsPayments->GetText(colKey, row);
    if (!key.isEmpty() && payments.Exists(key))
        return payments.Item(key);
    // A new payment starts as type "Payment" with empty fields and a zero amount; the key stored
    // for the row is the one at the collection's last position.
    auto payment = payments.Add(QStringLiteral("Payment"), QString(), QString(), QString(), QString(), Currency());
    spsPayments->SetText(colKey, row, payments.KeyAt(payments.Count()));
    // The row shows the type the payment is stored with until the user picks another.
    if (spsPayments->GetText(colType, row).isEmpty())
        spsPayments->SetText(colType, row, payment->Type());
    return payment;
}

void frmPayments::spsPayments_EditMode(int col, int row, int mode, bool changeMade)
{
    // Acts only when mode is 0 and a change was made, for a writable user, on a real row and a
    // visible column; the hidden key column and anything past the last column are ignored.
    if (mode == 0 && changeMade && m_writable && row >= 1 && col > colKey && col <= colCount) {
        try {
            // The first change in the blank row creates its payment here, so the cell value is
            // written to a payment that already exists.
            auto payment = GetRowPayment(row);
            const QString text = spsPayments->GetText(col, row);
            switch (col) {
            case colType:
                payment->setType(text);
                break;
            case colDate:
                payment->setPaymentDate(text);
                break;
            case colPostedBy:
                payment->setPostedBy(text);
                break;
            case colMethod:
                payment->setMethod(text);
                break;
            case colReference:
                payment->setReferenceNum(text);
                break;
            case colAmount:
                // The amount is read as currency from the cell, not as text like the other
                // columns.
                payment->setAmount(spsPayments->GetCurrency(col, row));
                break;
            default:
                break;
            }
        } catch (...) {
            modCommon::HandleError(proc(QStringLiteral("spsPayments_EditMode")));
        }
        // Only the last row can be the blank one; once it has a key it is a payment and needs a
        // new blank row below.
        if (row == spsPayments->MaxRows() && !spsPayments->GetText(colKey, row).isEmpty()) {
            // The blank row has become a payment: a new blank row at the end.
            fpSSOCX25::SpreadAppendRow(*spsPayments);
            SetRowColor(spsPayments->MaxRows());
        }
    }
    // Runs whether or not anything was saved, so Delete matches the row the edit ended on.
    SetDeleteState();
}

void frmPayments::cmdDelete_Click()
{
    // The state is checked again because the button could be reached while the active row has
    // moved since it was last updated.
    SetDeleteState();
    if (!cmdDelete->isEnabled())
        return;
    // Nothing changes unless the user confirms; the state is refreshed at the end either way.
    if (modCommon::ConfirmDelete(QStringLiteral("Delete the selected entry?"))) {
        try {
            const int row = spsPayments->ActiveRow();
            if (row >= 1 && row < spsPayments->MaxRows()) {
                auto &payments = m_objEvent->Payments();
                const QString key = spsPayments->GetText(colKey, row);
                // A row whose key is empty or already missing from the collection is only removed
                // from the grid.
                if (!key.isEmpty() && payments.Exists(key))
                    payments.Remove(key);
                fpSSOCX25::SpreadDeleteRow(*spsPayments);
                // Stripes are redone for the whole grid because every row after the deleted one
                // moved up.
                RecolorRows();
            }
        } catch (...) {
            modCommon::HandleError(proc(QStringLiteral("cmdDelete_Click")));
        }
    }
    SetDeleteState();
}

void frmPayments::cmdEditBillTo_Click()
{
    try {
        auto account = m_objEvent->Account();
        // Anything other than result 1 from the account editor leaves the account and the form as
        // they were.
        if (modEvents::EditAccountFromEvent(this, account) != 1)
            return;
        try {
            // A failed apply is reported with the account's own failure details, and the form is
            // still refreshed from the account as it now stands.
            account->ApplyEdit();
        } catch (...) {
            modCommon::ReportEditFailure(proc(QStringLiteral("cmdEditBillTo_Click")), *account);
        }
        // The whole form is cleared and refilled, grid included, because the bill-to details shown
        // come from the account.
        SetupForm();
        DisplayObject();
    } catch (...) {
        modCommon::HandleError(proc(QStringLiteral("cmdEditBillTo_Click")));
    }
}

void frmPayments::mnuFileSaveClose_Click()
{
    // Readers without permission cannot save, even if the action is reached while disabled.
    if (!m_writable)
        return;
    // Refused later by the opener, the payments would be lost with the dialog: say it now.
    const auto rules = m_objEvent->Payments().BrokenRules();
    // Any broken payment rule is shown and the dialog stays open, so the user can correct the grid
    // before leaving.
    if (rules->Count() > 0) {
        modCommon::ShowBrokenRules(*rules);
        return;
    }
    m_iResult = 1;
    ui::endModal(this, m_iResult);
}

void frmPayments::mnuFileCloseNoSave_Click()
{
    // Result 2 tells the opener the changes are not to be kept.
    m_iResult = 2;
    ui::endModal(this, m_iResult);
}

void frmPayments::closeEvent(QCloseEvent *event)
{
    // Passes on the current result, so closing with the window's close box after choosing a
    // command keeps that command's result, and otherwise returns 2.
    ui::setModalResult(this, m_iResult);
    event->accept();
}

// Escape goes through the shared window close rather than the dialog's default reject.
void frmPayments::reject()
{
    modCommon::CloseWindow(this);
}

void frmPayments::mnuFileSendMail_Click()
{
    // Sending, browsing, mail and mail merge all work on the event itself; the proc names are
    // passed so their failures report under this form.
    EventOutput::SendDocument(*m_objEvent, this, proc(QStringLiteral("mnuFileSendMail")));
}

void frmPayments::BrowseWebPage()
{
    EventOutput::BrowseWebPage(*m_objEvent, proc(QStringLiteral("BrowseWebPage")));
}

void frmPayments::CreateMailMessage()
{
    EventOutput::CreateMailMessage(*m_objEvent, proc(QStringLiteral("CreateMailMessage")));
}

void frmPayments::mnuActionsWordLetter_Click()
{
    EventOutput::WriteLetter(*m_objEvent);
}

void frmPayments::mnuActionsWordMailMerge_Click()
{
    EventOutput::MailMerge(*m_objEvent, proc(QStringLiteral("mnuActionsMailMerge")));
}

// Keeps the balance box current while payments change during the edit, since the grid itself shows
// no total.
void frmPayments::m_objEvent_SummaryChanged()
{
    acurBalance->SetValue(m_objEvent->Balance());
}
