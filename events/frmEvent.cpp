// The event editor: frame, general area and the account info page.
#include "events/frmEvent.h"

#include "common/fpList20.h"
#include "common/fpSSOCX25.h"
#include "common/modCommon.h"
#include "common/modCommonSession.h"
#include "common/modDatabase.h"
#include "common/modForms.h"
#include "common/modHelp.h"
#include "editors/CommandBars.h"
#include "editors/EditorLayout.h"
#include "events/EventAccountPage.h"
#include "events/EventFormParts.h"
#include "events/EventInvoicingPage.h"
#include "events/EventLocationPage.h"
#include "events/EventNotesPage.h"
#include "events/EventSelectionsPage.h"
#include "events/EventTasksPage.h"
#include "events/frmSelectList.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsName.h"
#include "ftora700/clsOptions.h"
#include "platform/controls/CheckEdit.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/SpreadGrid.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Guard.h"
#include "platform/runtime/Twips.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Editing of a number box that ends on an empty text (Return, Enter or leaving it) sends no
// editingFinished: the box refuses an empty text as a number. This tells its owner.
class EmptyEditEnd : public QObject {
public:
    // The filter is a child of the edit, so it is deleted with the edit, and it watches only that
    // edit.
    EmptyEditEnd(QLineEdit *edit, std::function<void()> ended) : QObject(edit), m_ended(std::move(ended))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The key stays 0 for events that are not key presses, so they never match Return or
        // Enter.
        const auto key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
        if ((event->type() == QEvent::FocusOut || key == Qt::Key_Return || key == Qt::Key_Enter)
            && static_cast<QLineEdit *>(watched)->text().trimmed().isEmpty())
            m_ended();
        // Returning false lets every event reach the edit as usual; the callback runs before the
        // edit loses focus or handles the key.
        return false;
    }

private:
    std::function<void()> m_ended;
};

// File > Close and File > New ask this before leaving unsaved changes.
const QString kSavePrompt = QStringLiteral("Save changes to this event?");

// The first string of each tool is the key that tlbToolbar_ButtonClick dispatches on. SetMenuState
// looks up buttons by the object names New, Save and Copy.
const CommandBars::Tool kTools[] = {
    {"New", "New", "New", QStyle::SP_FileIcon},
    {"Save", "Save", "Save", QStyle::SP_DialogSaveButton},
    {"Copy", "Copy", "Copy", QStyle::SP_FileDialogNewFolder},
    {"Print", "Print", "Print", QStyle::SP_FileDialogDetailedView},
    {"Items", "Items", "Select Items", QStyle::SP_FileDialogListView},
    {"Payments", "Payments", "Payments", QStyle::SP_DialogApplyButton},
    {"Browse", "Website", "Go To Website", QStyle::SP_DriveNetIcon},
    {"Mail", "Mail", "Compose Mail", QStyle::SP_MessageBoxInformation},
    {"MSWord", "Letter", "Write Letter", QStyle::SP_FileDialogContentsView},
    {"Help", "Help", "Help", QStyle::SP_DialogHelpButton},
};

}  // namespace

// The window is built in a fixed order: command bars, general area, the seven tabs, then menus and
// toolbar. The event itself comes later through SetObject and is shown by DoModal.
frmEvent::frmEvent(QWidget *parent)
    : QDialog(parent), BoundControls(this, QStringLiteral("frmEvent"), QStringLiteral("h:nn ap"))
{
    setObjectName(QStringLiteral("frmEvent"));
    setWindowTitle(QStringLiteral("Event"));
    setModal(true);

    const CommandBars::Bars bars = CommandBars::addBars(this, "tlbToolbar");
    QVBoxLayout *layout = bars.layout;
    mnuBar = bars.menuBar;
    tlbToolbar = bars.toolBar;
    layout->addWidget(buildGeneralArea());

    tabDetails = new IndexTab(this);
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    tabDetails->SetCaption(
        QStringLiteral("&Selections|&Notes|&Tasks|&Event Location|&Account Info|&Invoicing|&Charge Summary"));
    // Each page fills its tab, with a 4-pixel margin.
    const auto place = [this](int page, QWidget *content) {
        auto *l = new QVBoxLayout(tabDetails->Page(page));
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(content);
    };
    place(PageSelections, m_selections = new EventSelectionsPage(this));
    place(PageNotes, m_notes = new EventNotesPage(this));
    place(PageTasks, m_tasks = new EventTasksPage(this));
    place(PageLocation, m_location = new EventLocationPage(this));
    place(PageAccount, m_account = new EventAccountPage(this));
    place(PageInvoicing, m_invoicing = new EventInvoicingPage(this));
    // The charge summary tab shows a widget of the selections page, so it is not listed in
    // pages().
    place(PageSummary, m_selections->summaryPage());
    // The selections page counts guests by the guaranteed count when it is above 0, and otherwise
    // by the estimate. Guaranteed 0 with estimated 120 gives 120; guaranteed 95 gives 95.
    m_selections->setGuestCount(
        [this] { return alngGtyCount->LongValue() > 0 ? alngGtyCount->LongValue() : alngEstCount->LongValue(); });
    layout->addWidget(tabDetails, 1);
    // An edit on the account page shows the account again here and on the account and invoicing
    // pages.
    connect(m_account, &EventAccountPage::accountEdited, this, [this] { DisplayAccount(); });
    // A click on a reservation row sets the menus again.
    connect(m_location, &EventLocationPage::reservationClicked, this,
            vb::guard(procedure(QStringLiteral("lvwReservations_ItemClick")), [this] { SetMenuState(); }));
    // The popup is offered only while the Room Viewer menu is enabled, which InitForm decides.
    connect(m_location, &EventLocationPage::contextMenuRequested, this, [this](const QPoint &at) {
        // The menu's opening handler runs as the menu shows, as from the menu bar.
        if (mnuRoomViewer->menuAction()->isEnabled())
            mnuRoomViewer->popup(at);
    });
    connect(tabDetails, &IndexTab::Click, this,
            vb::guard(procedure(QStringLiteral("tabDetails_Click")), [this] { tabDetails_Click(); }));

    buildMenus();
    buildToolbar();
    EditorLayout::tabInReadingOrder(this);
    resize(860, 640);
}

frmEvent::~frmEvent() = default;

// ---------------------------------------------------------------- menus and toolbar

void frmEvent::buildMenus()
{
    // Each command is named in error reports by its own object name.
    const auto act = [this](QMenu *menu, const char *name, const QString &caption, std::function<void()> f) {
        return CommandBars::addCommand(this, menu, name, caption, procedure(QString::fromLatin1(name)), std::move(f));
    };
    // A null parent puts the menu on the menu bar itself.
    const auto menu = [this](QMenu *parentMenu, const char *name, const QString &caption) {
        return parentMenu ? CommandBars::addMenu(parentMenu, name, caption)
                          : CommandBars::addMenu(mnuBar, name, caption);
    };

    mnuFile = menu(nullptr, "mnuFile", QStringLiteral("&File"));
    mnuFileNew = act(mnuFile, "mnuFileNew", QStringLiteral("&New..."), [this] { mnuFileNew_Click(); });
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileSave = act(mnuFile, "mnuFileSave", QStringLiteral("&Save"), [this] { mnuFileSave_Click(); });
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileCopy = act(mnuFile, "mnuFileCopy", QStringLiteral("&Copy"), [this] { mnuFileCopy_Click(); });
    mnuFile->addSeparator();
    mnuFilePrint = act(mnuFile, "mnuFilePrint", QStringLiteral("&Print..."), [this] { PrintEvent(); });
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuFile->addSeparator();
    mnuFileSendMail = act(mnuFile, "mnuFileSendMail", QStringLiteral("Send..."), [this] { mnuFileSendMail_Click(); });
    mnuFile->addSeparator();
    mnuFileClose = act(mnuFile, "mnuFileClose", QStringLiteral("&Close"), [this] { mnuFileClose_Click(); });

    mnuView = menu(nullptr, "mnuView", QStringLiteral("&View"));
    mnuViewSelections = act(mnuView, "mnuViewSelections", QStringLiteral("&Item Selections..."),
                            [this] { m_selections->showItemPicker(); });
    mnuView->addSeparator();
    mnuViewPayments =
        act(mnuView, "mnuViewPayments", QStringLiteral("&Payments..."), [this] { mnuViewPayments_Click(); });
    mnuView->addSeparator();
    mnuViewCalculator =
        act(mnuView, "mnuViewCalculator", QStringLiteral("&Calculator..."), [this] { mnuViewCalculator_Click(); });

    mnuActions = menu(nullptr, "mnuActions", QStringLiteral("&Actions"));
    mnuActionsWeb = act(mnuActions, "mnuActionsWeb", QStringLiteral("Go To Website..."), [this] { BrowseWebPage(); });
    mnuActionsMail =
        act(mnuActions, "mnuActionsMail", QStringLiteral("Compose Mail..."), [this] { CreateMailMessage(); });
    mnuActions->addSeparator();
    mnuActionsWord = menu(mnuActions, "mnuActionsWord", QStringLiteral("MS Word®"));
    mnuActionsWordLetter = act(mnuActionsWord, "mnuActionsWordLetter", QStringLiteral("&Write Letter..."),
                               [this] { mnuActionsWordLetter_Click(); });
    mnuActionsWordMailMerge = act(mnuActionsWord, "mnuActionsWordMailMerge", QStringLiteral("Mail Me&rge..."),
                                  [this] { mnuActionsWordMailMerge_Click(); });
    mnuActionsWord->addSeparator();
    mnuActionsWordNewTemplate =
        act(mnuActionsWord, "mnuActionsWordNewTemplate", QStringLiteral("Create Merge &Template..."),
            [this] { mnuActionsWordNewTemplate_Click(); });

    mnuRoomViewer = menu(nullptr, "mnuRoomViewer", QStringLiteral("Room &Viewer®"));
    // Runs each time the menu opens, from the menu bar or from the reservations' context popup,
    // before its commands show.
    connect(mnuRoomViewer, &QMenu::aboutToShow, this,
            vb::guard(procedure(QStringLiteral("mnuRoomViewer_Click")), [this] { mnuRoomViewer_Click(); }));
    mnuRoomViewerNew =
        act(mnuRoomViewer, "mnuRoomViewerNew", QStringLiteral("New Diagram..."), [this] { mnuRoomViewerNew_Click(); });
    mnuRoomViewerOpen = act(mnuRoomViewer, "mnuRoomViewerOpen", QStringLiteral("Open Diagram..."),
                            [this] { mnuRoomViewerOpen_Click(); });
    mnuRoomViewerAttach = act(mnuRoomViewer, "mnuRoomViewerAttach", QStringLiteral("Attach Diagram..."),
                              [this] { mnuRoomViewerAttach_Click(); });
    mnuRoomViewer->addSeparator();
    mnuRoomViewerAbout = act(mnuRoomViewer, "mnuRoomViewerAbout", QStringLiteral("About Room Viewer..."),
                             [this] { mnuRoomViewerAbout_Click(); });

    mnuHelp = CommandBars::addHelpMenu(this, mnuBar, QStringLiteral("frmEvent"), "mnuHelpSupport");
}

void frmEvent::buildToolbar()
{
    // The key is captured by value, so each button's lambda keeps its own tool's key after the
    // loop.
    for (const CommandBars::Tool &t : kTools) {
        const QString key = QString::fromLatin1(t.key);
        connect(CommandBars::addTool(this, tlbToolbar, t), &QAction::triggered, this,
                vb::guard(procedure(QStringLiteral("tlbToolbar_ButtonClick")),
                          [this, key] { tlbToolbar_ButtonClick(key); }));
    }
}

// Only New, Save and Copy check their menu command. The other keys run their action directly, and
// a key not listed does nothing.
void frmEvent::tlbToolbar_ButtonClick(const QString &key)
{
    // A disabled command stays disabled behind its button.
    if (key == QLatin1String("New")) {
        if (mnuFileNew->isEnabled())
            mnuFileNew_Click();
    } else if (key == QLatin1String("Save")) {
        if (mnuFileSave->isEnabled())
            mnuFileSave_Click();
    } else if (key == QLatin1String("Copy")) {
        if (mnuFileCopy->isEnabled())
            mnuFileCopy_Click();
    } else if (key == QLatin1String("Print")) {
        PrintEvent();
    } else if (key == QLatin1String("Items")) {
        m_selections->showItemPicker();
    } else if (key == QLatin1String("Payments")) {
        mnuViewPayments_Click();
    } else if (key == QLatin1String("Browse")) {
        BrowseWebPage();
    } else if (key == QLatin1String("Mail")) {
        CreateMailMessage();
    } else if (key == QLatin1String("MSWord")) {
        mnuActionsWordLetter_Click();
    } else if (key == QLatin1String("Help")) {
        modHelp::ShowHelpContents();
    }
}

void frmEvent::displayOnly(QWidget *box)
{
    EventForms::displayOnly(box, palette());
}

// ---------------------------------------------------------------- general area

QWidget *frmEvent::buildGeneralArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("fraGeneral"));

    // The account boxes write nothing back to the event; the account is changed only through
    // cmdSelectAccount.
    txtAccountID = textBox("txtAccountID", 20, nullptr);
    displayOnly(txtAccountID);
    txtAccountName = textBox("txtAccountName", 0, nullptr);
    displayOnly(txtAccountName);
    cmdSelectAccount = button("cmdSelectAccount", QStringLiteral("..."), [this] { cmdSelectAccount_Click(); });
    cmdSelectAccount->setToolTip(QStringLiteral("Change Account"));
    cmdSelectAccount->setMaximumWidth(32);
    // Each edit box writes into the event through the callback given to textBox or dateBox.
    txtEventName = textBox("txtEventName", 0, [this](const QString &t) { m_objThis->setEventName(t); });
    adatEventDate = dateBox("adatEventDate", [this](const QString &t) { m_objThis->setEventDate(t); });
    adatTime1 = dateBox(
        "adatTime1", [this](const QString &t) { m_objThis->setTime1(t); }, true);
    adatTime2 = dateBox(
        "adatTime2", [this](const QString &t) { m_objThis->setTime2(t); }, true);
    adatTime3 = dateBox(
        "adatTime3", [this](const QString &t) { m_objThis->setTime3(t); }, true);
    adatTime4 = dateBox(
        "adatTime4", [this](const QString &t) { m_objThis->setTime4(t); }, true);
    // The time captions start empty; SetTimeLabels fills them in InitForm.
    lblTime1 = label(QString(), adatTime1);
    lblTime2 = label(QString(), adatTime2);
    lblTime3 = label(QString(), adatTime3);
    lblTime4 = label(QString(), adatTime4);

    // Guest counts go into the event when editing of the box ends, so the question about
    // per-person quantities comes once and not at every digit.
    const auto countBox = [this](const char *name, std::function<int()> stored, std::function<void(int)> write) {
        auto *e = new LongEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // Counts run from 0 to 30000.
        e->SetRange(0, 30000);
        m_countBoxes.push_back({e, std::move(stored), std::move(write)});
        // The lambda holds a copy of the new entry, not a reference into m_countBoxes, so it stays
        // valid when the second push_back grows the vector.
        const auto ended = vb::guard(procedure(QString::fromLatin1(name) + QStringLiteral("_Change")),
                                     [this, box = m_countBoxes.back()] {
                                         // Nothing is written while the form loads or before an
                                         // event is set.
                                         if (!m_bLoading && m_objThis)
                                             commitCount(box);
                                     });
        connect(e->lineEdit(), &QLineEdit::editingFinished, this, ended);
        new EmptyEditEnd(e->lineEdit(), ended);
        return e;
    };
    alngEstCount = countBox(
        "alngEstCount", [this] { return m_objThis->EstCount(); }, [this](int v) { m_objThis->setEstCount(v); });
    alngGtyCount = countBox(
        "alngGtyCount", [this] { return m_objThis->GtyCount(); }, [this](int v) { m_objThis->setGtyCount(v); });

    acboStatus = new ListCombo(this);
    acboStatus->setObjectName(QStringLiteral("acboStatus"));
    // Column 0 holds the status code that acboStatus_Click reads and DisplayObject selects by;
    // only column 2 is shown.
    acboStatus->SetColumns(3);
    acboStatus->SetColumnHidden(0, true);
    acboStatus->SetColumnHidden(1, true);
    acboStatus->SetTextColumn(2);
    connect(acboStatus, &ListCombo::Click, this,
            vb::guard(procedure(QStringLiteral("acboStatus_Click")), [this] { acboStatus_Click(); }));
    acboSalesperson = new ListCombo(this);
    acboSalesperson->setObjectName(QStringLiteral("acboSalesperson"));
    // Column 0 holds the salesperson ID written to the event; column 1 is shown.
    acboSalesperson->SetColumns(2);
    acboSalesperson->SetColumnHidden(0, true);
    acboSalesperson->SetTextColumn(1);
    connect(acboSalesperson, &ListCombo::Click, this,
            vb::guard(procedure(QStringLiteral("acboSalesperson_Click")), [this] { acboSalesperson_Click(); }));

    // Account, event, date and times fill columns 0 to 5. Status, salesperson and the two counts
    // have their captions in column 6 and their boxes in column 7.
    auto *g = new QGridLayout(area);
    g->setContentsMargins(0, 4, 0, 4);
    auto *account = new QHBoxLayout;
    account->addWidget(txtAccountName, 1);
    account->addWidget(cmdSelectAccount);
    g->addWidget(label(QStringLiteral("Account ID:"), txtAccountID), 0, 0);
    g->addWidget(txtAccountID, 0, 1);
    g->addWidget(label(QStringLiteral("Account:"), txtAccountName), 0, 2);
    g->addLayout(account, 0, 3, 1, 3);
    g->addWidget(label(QStringLiteral("E&vent:"), txtEventName), 1, 0);
    g->addWidget(txtEventName, 1, 1, 1, 5);
    g->addWidget(label(QStringLiteral("Event &Date:"), adatEventDate), 2, 0);
    g->addWidget(adatEventDate, 2, 1);
    // Each time label ends 60 twips before its edit.
    const auto timePair = [](QLabel *l, DateTimeEdit *e) {
        auto *h = new QHBoxLayout;
        // 60 twips is 1/24 inch, which is 4 pixels at 96 dots per inch.
        h->setSpacing(vb::twipsToPixels(60));
        h->addStretch();
        h->addWidget(l);
        h->addWidget(e);
        return h;
    };
    g->addLayout(timePair(lblTime1, adatTime1), 2, 2, 1, 2);
    g->addLayout(timePair(lblTime2, adatTime2), 2, 4, 1, 2);
    g->addLayout(timePair(lblTime3, adatTime3), 3, 2, 1, 2);
    g->addLayout(timePair(lblTime4, adatTime4), 3, 4, 1, 2);
    g->addWidget(label(QStringLiteral("S&tatus:"), acboStatus), 0, 6);
    g->addWidget(acboStatus, 0, 7);
    g->addWidget(label(QStringLiteral("Sales&person:"), acboSalesperson), 1, 6);
    g->addWidget(acboSalesperson, 1, 7);
    g->addWidget(label(QStringLiteral("Est. C&ount:"), alngEstCount), 2, 6);
    g->addWidget(alngEstCount, 2, 7);
    g->addWidget(label(QStringLiteral("Gt&y. Count:"), alngGtyCount), 3, 6);
    g->addWidget(alngGtyCount, 3, 7);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    // The lists are wide enough for their longest row ("Booked - With Contract").
    const int listWidth = fontMetrics().horizontalAdvance(QStringLiteral("Booked - With Contract")) + 40;
    acboStatus->setMinimumWidth(listWidth);
    acboSalesperson->setMinimumWidth(listWidth);
    return area;
}

// Writes one box's count into the event only when it differs from the stored count. With a stored
// 100, a box showing 150 calls write(150), while a box showing 100 writes nothing, so a box left
// alone raises no question about per-person quantities.
void frmEvent::commitCount(const CountBox &count)
{
    // An emptied box takes no count: it shows the event's again, so box and event agree.
    // While the box is edited its value is the last number typed, not what it shows.
    if (count.box->IsEmpty() || count.box->lineEdit()->text().trimmed().isEmpty())
        count.box->SetValue(double(count.stored()));
    else if (count.box->LongValue() != count.stored()) {
        try {
            count.write(count.box->LongValue());
        } catch (...) {
            // Refused (the amounts would pass the range of money): the event's count again.
            count.box->SetValue(double(count.stored()));
            // The box is reset first, then the error goes on to the caller's guard or handler.
            throw;
        }
    }
}

// Save, Close, New and Copy run this first, so a count typed but not yet ended reaches the event.
// It does nothing while loading or without an event.
void frmEvent::commitCounts()
{
    if (m_bLoading || !m_objThis)
        return;
    // A command run by a key or a menu leaves the focus in the box typed into.
    NumberEdit::CommitFocused();
    for (const CountBox &count : m_countBoxes) {
        // Commit is called on each box before its count is compared.
        count.box->Commit();
        commitCount(count);
    }
}

void frmEvent::SetTimeLabels()
{
    modEvents::SetTimeLabels(lblTime1, lblTime2, lblTime3, lblTime4);
}

// Moving away from EXECUTED needs a Yes, with No as the default button. On No the list shows
// EXECUTED again, so it matches the event. Choosing EXECUTED again while executed does nothing,
// and a click with no row chosen is ignored.
void frmEvent::acboStatus_Click()
{
    if (m_bLoading || !m_objThis)
        return;
    const int row = acboStatus->ListIndex();
    if (row < 0)
        return;
    const int current = m_objThis->Status();
    const int code = acboStatus->ColText(row, 0).toInt();
    if (current == clsEvent::kStatusExecuted) {
        if (code == clsEvent::kStatusExecuted)
            return;
        const int answer =
            vb::MsgBox(QStringLiteral("This event is shown as EXECUTED.\r\nChanging the status may affect "
                                      "existing reports.\r\n\r\nChange status anyway?"),
                       vb::vbYesNo | vb::vbExclamation | vb::vbDefaultButton2);
        if (answer == vb::vbYes)
            m_objThis->setStatus(code);
        else
            fpList20::SelectListItem(*acboStatus, 0, QString::number(clsEvent::kStatusExecuted));
        return;
    }
    m_objThis->setStatus(code);
}

void frmEvent::acboSalesperson_Click()
{
    if (m_bLoading || !m_objThis)
        return;
    const int row = acboSalesperson->ListIndex();
    // The event takes the ID from the hidden column 0, not the name shown.
    if (row >= 0)
        m_objThis->setSalespersonID(acboSalesperson->ColText(row, 0));
}

// ---------------------------------------------------------------- account info

void frmEvent::DisplayAccount()
{
    // The account's name and ID show here; the account and invoicing pages show their own account
    // details.
    const auto account = m_objThis->Account();
    txtAccountName->setText(account->AccountName());
    txtAccountID->setText(account->AccountID());
    m_account->displayAccount();
    m_invoicing->displayAccount();
}

// Returns false, and shows nothing new, when the event refuses the account. Otherwise every box
// that depends on the account is shown again.
bool frmEvent::ApplyAccountChange(qint64 accountNum)
{
    if (!m_objThis->ChangeAccount(accountNum))
        return false;
    // The library takes the position and, for an event without one, the salesperson from the
    // new account; the boxes show what the event now holds.
    m_account->displayContact();
    fpList20::SelectListItem(*acboSalesperson, 0, m_objThis->SalespersonID());
    // The deliver-to address is shown again only for an event that is not on premise.
    if (!m_objThis->OnPremise())
        m_location->displayDeliverTo();
    DisplayAccount();
    m_invoicing->displayTerms();
    m_selections->displayAccountPricing();
    return true;
}

// The selection form is destroyed when this returns. A form that is not a frmSelectList raises a
// type mismatch. Only an accepted choice (1) is applied, and a refused one is reported.
void frmEvent::cmdSelectAccount_Click()
{
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmSelectList"), this));
    auto *list = qobject_cast<frmSelectList *>(window.get());
    if (!list)
        throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
    list->ListType = frmSelectList::Accounts;
    if (list->DoModal() == 1 && !ApplyAccountChange(list->SelectedKey))
        vb::MsgBox(QStringLiteral("The account could not be changed."), vb::vbOKOnly | vb::vbInformation);
}

// ---------------------------------------------------------------- the protocol

void frmEvent::SetObject(std::shared_ptr<clsEvent> object)
{
    // Every page in pages() is given this same event.
    m_objThis = std::move(object);
    for (EventPage *page : pages())
        page->setEvent(m_objThis);
}

QList<EventPage *> frmEvent::pages() const
{
    // Six pages are listed; the charge summary belongs to the selections page.
    return {m_selections, m_notes, m_tasks, m_location, m_account, m_invoicing};
}

void frmEvent::setLoading(bool loading)
{
    m_bLoading = loading;
    for (EventPage *page : pages())
        page->setLoading(loading);
}

// The result starts at 2, and only a successful save sets it to 1. A window closed after any save
// therefore returns 1, even if later changes were dropped. Without an event the call throws.
int frmEvent::DoModal()
{
    if (!m_objThis)
        throw AppError(AppError::kObjectVariableNotSet,
                       QStringLiteral("Object variable or With block variable not set"));
    m_iResult = 2;
    InitForm();
    DisplayObject();
    // The result is registered before the modal loop starts; File > Close ends the loop with the
    // current m_iResult.
    ui::setModalResult(this, m_iResult);
    ui::runModal(this);
    return m_iResult;
}

// Must be followed by DisplayObject. It turns loading on, so clearing and refilling the controls
// writes nothing into the event, and DisplayObject turns it off.
void frmEvent::InitForm()
{
    setLoading(true);
    setWindowTitle((m_objThis->IsNew() ? QStringLiteral("New") : QStringLiteral("Edit")) + QStringLiteral(" Event - ")
                   + m_objThis->EventName() + QStringLiteral(" - Order #") + QString::number(m_objThis->EventNum()));
    SetTimeLabels();

    txtAccountID->clear();
    txtAccountName->clear();
    txtEventName->clear();
    adatEventDate->Clear();
    for (DateTimeEdit *t : {adatTime1, adatTime2, adatTime3, adatTime4})
        t->Clear();
    alngEstCount->Clear();
    alngGtyCount->Clear();
    m_selections->clear();
    m_notes->clear();
    m_account->clear();
    m_location->clear();
    m_invoicing->clear();

    modDatabase::LoadEventStatusCombo(*acboStatus);
    modDatabase::LoadSalespersonCombo(*acboSalesperson);

    // Each load starts on the first tab.
    tabDetails->SetCurrTab(0);

    // The tasks page is only cleared here. DisplayObject does not fill it; it is read when its tab
    // is chosen.
    m_tasks->clear();

    // The Room Viewer menu is enabled only when the app object is created and reports itself
    // installed.
    m_objRoomViewerApp = CreateRoomViewerApp();
    mnuRoomViewer->menuAction()->setEnabled(m_objRoomViewerApp && m_objRoomViewerApp->Installed());
}

// Fills the controls and pages from the event, then sets the menus. Loading ends only after all of
// this, so the values put into the boxes are not written back.
void frmEvent::DisplayObject()
{
    clsEvent &e = *m_objThis;
    txtEventName->setText(e.EventName());
    adatEventDate->SetText(e.EventDateText());
    adatTime1->SetText(e.Time1());
    adatTime2->SetText(e.Time2());
    adatTime3->SetText(e.Time3());
    adatTime4->SetText(e.Time4());
    DisplayAccount();
    fpList20::SelectListItem(*acboStatus, 0, QString::number(e.Status()));
    fpList20::SelectListItem(*acboSalesperson, 0, e.SalespersonID());
    alngEstCount->SetValue(double(e.EstCount()));
    alngGtyCount->SetValue(double(e.GtyCount()));
    m_notes->display();
    m_account->display();
    m_location->display();
    m_invoicing->display();
    m_selections->display();
    SetMenuState();
    setLoading(false);
    txtEventName->setFocus();
}

void frmEvent::SetMenuState()
{
    // Permission 1 counts as full access; any other value turns off New, Save and Copy.
    const bool full = modCommon::GetUserPermission(QStringLiteral("Events")) == 1;
    mnuFileNew->setEnabled(full);
    mnuFileSave->setEnabled(full);
    // A copy is taken from the stored event, so there is nothing to copy before the first save.
    mnuFileCopy->setEnabled(full && m_objThis && !m_objThis->IsNew());
    // The toolbar's New, Save and Copy buttons follow their menu commands.
    for (QAction *a : tlbToolbar->actions()) {
        if (a->objectName() == QLatin1String("New"))
            a->setEnabled(mnuFileNew->isEnabled());
        else if (a->objectName() == QLatin1String("Save"))
            a->setEnabled(mnuFileSave->isEnabled());
        else if (a->objectName() == QLatin1String("Copy"))
            a->setEnabled(mnuFileCopy->isEnabled());
    }
}

// ---------------------------------------------------------------- File

bool frmEvent::mnuFileSave_Click()
{
    // Without full permission a save does nothing and reports failure.
    if (!mnuFileSave->isEnabled())
        return false;
    // Counts are committed first, so the save includes a count still being typed.
    commitCounts();
    ui::WaitCursor wait;
    try {
        // A refused save shows the broken rules, offers a reload on a conflict, or reports the
        // error. Each case returns false, so a Close, New or Copy that asked for the save stops.
        m_objThis->ApplyEdit();
    } catch (const AppError &e) {
        if (e.number() == AppError::kBrokenRules)
            modCommon::ShowBrokenRules(*m_objThis->BrokenRules());
        else if (IsConflict())
            ReloadAfterConflict(procedure(QStringLiteral("mnuFileSave")));
        else
            modCommon::HandleError(procedure(QStringLiteral("mnuFileSave")));
        return false;
    } catch (...) {
        modCommon::HandleError(procedure(QStringLiteral("mnuFileSave")));
        return false;
    }
    // The window's result becomes 1 once anything is stored, and the stored event is read back at
    // once.
    m_iResult = 1;
    ShowStored(procedure(QStringLiteral("mnuFileSave")));
    return true;
}

// True when another user changed the event, or deleted a part of it while the event itself still
// exists. A failed lookup counts as no conflict.
bool frmEvent::IsConflict() const
{
    if (modCommon::IsChangedByAnotherUser())
        return true;
    // A part of the event deleted elsewhere is a change to the event; the event itself
    // deleted has nothing to reload.
    if (!modCommon::IsDeletedByAnotherUser())
        return false;
    try {
        return clsEvent::Exists(m_objThis->EventNum());
    } catch (...) {
        return false;
    }
}

void frmEvent::ReloadAfterConflict(const QString &procedureName)
{
    // Another user stored this event after it was opened: the user's changes stay in the
    // window unless the user chooses to take the stored event instead.
    if (modCommon::IsDeletedByAnotherUser()) {
        // A deleted part is handled apart from a changed event.
        ReloadOrDropDeletedParts(procedureName);
        return;
    }
    // On a changed event only a Yes reloads; otherwise the window keeps the user's values.
    if (modCommon::AskReloadChangedRecord())
        ShowStored(procedureName);
}

void frmEvent::ReloadOrDropDeletedParts(const QString &procedureName)
{
    // The parts go from the event at once: a reload reads the stored event anyway, and going
    // on without them is what lets the rest of the user's changes save.
    QStringList nouns;
    try {
        // The event drops the deleted parts and names them. An empty list leads to the plain
        // reload question.
        nouns = m_objThis->DropDeletedParts();
    } catch (...) {
        modCommon::HandleError(procedureName);
        return;
    }
    if (nouns.isEmpty()) {
        if (modCommon::AskReloadChangedRecord())
            ShowStored(procedureName);
        return;
    }
    // One noun "payment" gives "The payment was deleted by another user." and "without the deleted
    // payment (add it again if still needed)". Three nouns give "3 lines, payments or reservations
    // of this event were deleted", with "the deleted parts" and "them".
    const bool one = nouns.size() == 1;
    const QString part =
        one ? QStringLiteral("the deleted ") + nouns.constFirst() : QStringLiteral("the deleted parts");
    const QString text = (one ? QStringLiteral("The %1 was deleted by another user.").arg(nouns.constFirst())
                              : QStringLiteral("%1 lines, payments or reservations of this event were deleted by "
                                               "another user.")
                                    .arg(nouns.size()))
        + QStringLiteral("\n\nDo you want to reload the event with the other user's changes? Your own changes will "
                         "be lost.\nChoose No to go on editing without %1 (add %2 again if still needed) and save "
                         "your other changes.")
              .arg(part, one ? QStringLiteral("it") : QStringLiteral("them"));
    // No is the default button, so Enter keeps the user's changes.
    if (vb::MsgBox(text, vb::vbYesNo + vb::vbExclamation + vb::vbDefaultButton2) == vb::vbYes) {
        ShowStored(procedureName);
        return;
    }
    // The grids, the reservations and the totals show the event without the parts; every
    // other value the user typed stays as it is.
    setLoading(true);
    // Only the selections and location pages are refilled, under loading so the refill writes
    // nothing back; loading is ended on failure too.
    try {
        m_selections->display();
        m_location->display();
    } catch (...) {
        setLoading(false);
        modCommon::HandleError(procedureName);
        return;
    }
    setLoading(false);
}

void frmEvent::ShowStored(const QString &procedureName)
{
    // Read back, the event shows its number, the lines and payments other users stored and the
    // totals the save worked out from them; the pages and the control the user was on stay.
    QHash<IndexTab *, int> pages;
    // Only tabs whose current page is enabled are remembered.
    for (IndexTab *tab : findChildren<IndexTab *>())
        if (tab->TabEnabled(tab->CurrTab()))
            pages.insert(tab, tab->CurrTab());
    // The QPointer becomes null if the focused widget is deleted during the reload.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    try {
        // InitForm returns every tab to its first page and DisplayObject moves the focus to the
        // event name, so both are restored afterwards.
        m_objThis->Load(m_objThis->EventNum());
        InitForm();
        DisplayObject();
    } catch (...) {
        // A failed reload must still end loading, or every change handler would stay off.
        setLoading(false);
        modCommon::HandleError(procedureName);
        return;
    }
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        it.key()->SetCurrTab(it.value());
    // Focus returns only to a visible widget still inside this window.
    if (focus && isAncestorOf(focus) && focus->isVisible())
        focus->setFocus();
}

// Returns whether the caller may go on. Cancel stops, Yes goes on only if the save succeeds, and
// No goes on without saving.
bool frmEvent::savePrompt(const QString &prompt)
{
    const int answer = modCommon::AskYesNoCancel(prompt);
    if (answer == vb::vbCancel)
        return false;
    if (answer == vb::vbYes)
        return mnuFileSave_Click();
    return true;
}

void frmEvent::mnuFileClose_Click()
{
    const bool full = modCommon::GetUserPermission(QStringLiteral("Events")) == 1;
    commitCounts();
    // Without full permission the window closes with no question, and the changes are not stored.
    if (full && m_objThis->IsDirty() && !savePrompt(kSavePrompt))
        return;
    ui::endModal(this, m_iResult);
}

void frmEvent::mnuFileNew_Click()
{
    if (!mnuFileNew->isEnabled())
        return;
    try {
        commitCounts();
        if (m_objThis->IsDirty() && !savePrompt(kSavePrompt))
            return;
        // Errors from the save or the wizard end loading and are reported; broken rules are listed
        // instead.
        NewEvent();
    } catch (const AppError &e) {
        setLoading(false);
        if (e.number() == AppError::kBrokenRules)
            modCommon::ShowBrokenRules(*m_objThis->BrokenRules());
        else
            modCommon::HandleError(procedure(QStringLiteral("mnuFileNew")));
    } catch (...) {
        setLoading(false);
        modCommon::HandleError(procedure(QStringLiteral("mnuFileNew")));
    }
}

// The wizard builds a new event. Only when it returns 1 does the window switch to it; otherwise
// the current event stays.
void frmEvent::NewEvent()
{
    auto event = std::make_shared<clsEvent>();
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmNewEvent"), this));
    auto *wizard = modForms::As<clsINewEventWizard>(window.get());
    wizard->SetObject(event);
    wizard->SetCalledFromEventDetails(true);
    if (wizard->DoModal() == 1) {
        SetObject(event);
        InitForm();
        DisplayObject();
    }
}

void frmEvent::mnuFileCopy_Click()
{
    if (!mnuFileCopy->isEnabled())
        return;
    try {
        commitCounts();
        if (m_objThis->IsDirty()
            && !savePrompt(QStringLiteral("This event has changed.  Do you want to save the changes before copying?")))
            return;
        ui::WaitCursor wait;
        // The copy is taken from the stored event, not from edits never saved.
        auto copy = std::make_shared<clsEvent>();
        // The stored event is loaded by number into a fresh object, so the event shown here is
        // untouched.
        copy->Load(m_objThis->EventNum());
        copy->Copy(true);
        // The question comes after Copy; Yes only switches the window to the copy.
        if (vb::MsgBox(QStringLiteral("Would you like to view the copy now?"), vb::vbYesNo | vb::vbQuestion)
            == vb::vbYes) {
            SetObject(copy);
            InitForm();
            DisplayObject();
        }
    } catch (...) {
        // Loading and the default cursor are restored on any failure, including one inside
        // InitForm or DisplayObject.
        setLoading(false);
        ui::restoreDefaultCursor();
        modCommon::HandleError(procedure(QStringLiteral("mnuFileCopy")));
    }
}

void frmEvent::closeEvent(QCloseEvent *event)
{
    // The close box runs File > Close, which hides the window or keeps it after Cancel.
    event->ignore();
    // Errors from Close are reported under "Form_QueryUnload".
    vb::guarded(procedure(QStringLiteral("Form_QueryUnload")), [this] { mnuFileClose_Click(); });
}

void frmEvent::reject()
{
    // Esc behaves exactly as the close box.
    modCommon::CloseWindow(this);
}

void frmEvent::tabDetails_Click()
{
    // The tasks page is read again at each visit to its tab, so it shows the tasks the event now
    // holds.
    if (tabDetails->CurrTab() == PageTasks && m_objThis)
        m_tasks->display();
}
