/*
 * Runs a four-step wizard that fills in a new event: details, location, times, and a finish page
 * that chooses where to go next. DoModal resets every control in InitForm, shows the current event
 * in DisplayObject, then runs modally and returns 1 after Finish or 2 otherwise. Steps change only
 * through Back and Next via ShowStep. Every edit that a rule depends on re-runs UpdateButtons and
 * UpdateFinishButton, which enable Next and Finish from the same required fields. When the typed
 * account name matches no listed account, Next or Finish first creates that account. SaveToObject
 * then writes all fields, changing the account first.
 */
#include "events/frmNewEvent.h"

#include "common/ProgramIcons.h"
#include "common/modCommon.h"
#include "common/modDatabase.h"
#include "common/modForms.h"
#include "editors/EditorLayout.h"
#include "events/EventFormParts.h"
#include "events/modEvents.h"
#include "ftora700/clsAccount.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsCompany.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsQuery.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/NumberEdit.h"
#include "platform/controls/VbKeys.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Named.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

using EventForms::caption;
using EventForms::timeEdit;

using ui::named;

namespace {

// These are the tabWizard page indexes, which are also the step numbers used by ShowStep and the
// Next and Back switches. They follow the order of the Step1 to Step4 captions and the build
// calls.
constexpr int kDetailsPage = 0;
constexpr int kLocationPage = 1;
constexpr int kTimesPage = 2;
constexpr int kFinishPage = 3;

// Prefixes the form's name to a handler name, so "cmdNext" becomes "frmNewEvent.cmdNext". The
// result is the label passed to vb::guard with each connected handler.
QString procedure(const char *name)
{
    return QStringLiteral("frmNewEvent.") + QString::fromLatin1(name);
}

// A drop-down list showing one column; the key column stays hidden.
ListCombo *dropDownList(QWidget *parent, const char *name, int columns, int textColumn)
{
    // For example, 3 columns with textColumn 2 hides columns 0 and 1 and shows column 2. The
    // drop-down-list style allows only listed rows to be picked.
    auto *combo = named(new ListCombo(parent), name);
    combo->SetColumns(columns);
    for (int c = 0; c < columns; ++c)
        combo->SetColumnHidden(c, c != textColumn);
    combo->SetTextColumn(textColumn);
    combo->SetStyle(ListCombo::StyleDropDownList);
    return combo;
}

}  // namespace

frmNewEvent::frmNewEvent(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewEvent"));
    setWindowTitle(QStringLiteral("New Event Wizard"));

    tabWizard = named(new IndexTab(this), "tabWizard");
    tabWizard->SetCaption(QStringLiteral("Step1|Step2|Step3|Step4"));
    // The steps change only through Back and Next, so their tabs are not shown at all.
    tabWizard->tabBar()->hide();
    buildDetailsPage(tabWizard->Page(kDetailsPage));
    buildLocationPage(tabWizard->Page(kLocationPage));
    buildTimesPage(tabWizard->Page(kTimesPage));
    buildFinishPage(tabWizard->Page(kFinishPage));

    cmdBack = named(new QPushButton(QStringLiteral("< &Back"), this), "cmdBack");
    cmdNext = named(new QPushButton(QStringLiteral("&Next >"), this), "cmdNext");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdFinish = named(new QPushButton(QStringLiteral("&Finish"), this), "cmdFinish");
    // Auto-default is off on all four buttons because UpdateFinishButton decides explicitly
    // whether Finish or Next is the default button.
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel, cmdFinish})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdNext);
    buttons->addSpacing(12);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdFinish);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabWizard, 1);
    layout->addLayout(buttons);
    resize(500, 330);

    // The chain runs across all four pages. It jumps from m_venue.acboVenues to
    // m_venue.adatBlockTo, and the order of the venue fields between those two is not set here.
    setTabOrder(acboAccounts, optCorporate);
    setTabOrder(optCorporate, optSocial);
    setTabOrder(optSocial, txtEventName);
    setTabOrder(txtEventName, adatEventDate);
    setTabOrder(adatEventDate, acboStatus);
    setTabOrder(acboStatus, acboSalesperson);
    setTabOrder(acboSalesperson, alngEstCount);
    setTabOrder(alngEstCount, optOnPremise);
    setTabOrder(optOnPremise, optOffPremise);
    setTabOrder(optOffPremise, m_venue.acboVenues);
    setTabOrder(m_venue.adatBlockTo, adatTime1);
    setTabOrder(adatTime1, adatTime2);
    setTabOrder(adatTime2, adatTime3);
    setTabOrder(adatTime3, adatTime4);
    setTabOrder(adatTime4, optEventDetails);
    setTabOrder(optEventDetails, optMainMenu);
    setTabOrder(optMainMenu, cmdBack);
    setTabOrder(cmdBack, cmdNext);
    setTabOrder(cmdNext, cmdCancel);
    setTabOrder(cmdCancel, cmdFinish);

    // This must run after the four build calls, because it connects to the widgets they create.
    connectRules();
    connect(cmdNext, &QPushButton::clicked, this, vb::guard(procedure("cmdNext"), [this] { cmdNext_Click(); }));
    connect(cmdBack, &QPushButton::clicked, this, vb::guard(procedure("cmdBack"), [this] { cmdBack_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, vb::guard(procedure("cmdCancel"), [this] { cmdCancel_Click(); }));
    connect(cmdFinish, &QPushButton::clicked, this, vb::guard(procedure("cmdFinish"), [this] { cmdFinish_Click(); }));
}

void frmNewEvent::buildDetailsPage(QWidget *page)
{
    // Rows are loaded by LoadAccountsCombo as AccountNum, AccountID and AccountName. The number
    // column is hidden and the name is shown. The drop-down-combo style lets the user type a name
    // that is not in the list, and Next or Finish turn such a name into a new account.
    acboAccounts = named(new ListCombo(page), "acboAccounts");
    acboAccounts->SetColumns(3);
    acboAccounts->SetColumnHidden(0, true);
    acboAccounts->SetTextColumn(2);
    acboAccounts->SetStyle(ListCombo::StyleDropDownCombo);
    optCorporate = named(new QRadioButton(QStringLiteral("Corporate"), page), "optCorporate");
    optSocial = named(new QRadioButton(QStringLiteral("Social"), page), "optSocial");
    auto *types = new QButtonGroup(page);
    types->addButton(optCorporate);
    types->addButton(optSocial);
    txtEventName = named(new QLineEdit(page), "txtEventName");
    txtEventName->setMaxLength(50);
    adatEventDate = named(new DateTimeEdit(page), "adatEventDate");
    acboStatus = dropDownList(page, "acboStatus", 3, 2);
    acboSalesperson = dropDownList(page, "acboSalesperson", 2, 1);
    alngEstCount = named(new LongEdit(page), "alngEstCount");
    // The estimated count is limited to between 0 and clsEvent::kMaxCount.
    alngEstCount->SetRange(0, clsEvent::kMaxCount);

    auto *g = new QGridLayout(page);
    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(acboAccounts, 1);
    accountRow->addWidget(optCorporate);
    accountRow->addWidget(optSocial);
    g->addWidget(caption(page, QStringLiteral("Account:"), acboAccounts), 0, 0);
    g->addLayout(accountRow, 0, 1, 1, 2);
    EditorLayout::row(g, 1, caption(page, QStringLiteral("Event Name:"), txtEventName), txtEventName, 0, 2);
    EditorLayout::row(g, 2, caption(page, QStringLiteral("Event Date:"), adatEventDate), adatEventDate);
    EditorLayout::row(g, 3, caption(page, QStringLiteral("St&atus:"), acboStatus), acboStatus);
    EditorLayout::row(g, 4, caption(page, QStringLiteral("Sales Rep:"), acboSalesperson), acboSalesperson);
    EditorLayout::row(g, 5, caption(page, QStringLiteral("Est. Count:"), alngEstCount), alngEstCount);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    // The empty row 6, below the six rows used (0 to 5), takes the spare height.
    g->setRowStretch(6, 1);
}

void frmNewEvent::buildLocationPage(QWidget *page)
{
    optOnPremise = named(new QRadioButton(QStringLiteral("On Premise"), page), "optOnPremise");
    optOffPremise = named(new QRadioButton(QStringLiteral("Off Premise"), page), "optOffPremise");
    auto *places = new QButtonGroup(page);
    places->addButton(optOnPremise);
    places->addButton(optOffPremise);

    auto *g = new QGridLayout(page);
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(optOnPremise);
    placeRow->addWidget(optOffPremise);
    placeRow->addStretch(1);
    g->addLayout(placeRow, 0, 0, 1, 3);
    m_venue.Build(page, g, 1);
    // With the drop-down-list style, only a listed venue can be chosen.
    m_venue.acboVenues->SetStyle(ListCombo::StyleDropDownList);
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);
}

void frmNewEvent::buildTimesPage(QWidget *page)
{
    adatTime1 = timeEdit(page, "adatTime1");
    adatTime2 = timeEdit(page, "adatTime2");
    adatTime3 = timeEdit(page, "adatTime3");
    adatTime4 = timeEdit(page, "adatTime4");
    lblTime1 = caption(page, QString(), adatTime1, "lblTime1");
    lblTime2 = caption(page, QString(), adatTime2, "lblTime2");
    lblTime3 = caption(page, QString(), adatTime3, "lblTime3");
    lblTime4 = caption(page, QString(), adatTime4, "lblTime4");
    // Each label ends just left of its edit, whatever the length of its caption.
    auto *g = new QGridLayout(page);
    const QList<QPair<QLabel *, DateTimeEdit *>> rows = {
        {lblTime1, adatTime1}, {lblTime2, adatTime2}, {lblTime3, adatTime3}, {lblTime4, adatTime4}};
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(rows.at(r).first, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(rows.at(r).second, r, 1);
    }
    g->setHorizontalSpacing(4);
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);
}

void frmNewEvent::buildFinishPage(QWidget *page)
{
    optEventDetails = named(new QRadioButton(QStringLiteral("Proceed to Event Details"), page), "optEventDetails");
    optMainMenu = named(new QRadioButton(QStringLiteral("Return to Main Menu"), page), "optMainMenu");
    auto *ways = new QButtonGroup(page);
    ways->addButton(optEventDetails);
    ways->addButton(optMainMenu);
    Image1 = named(new QLabel(page), "Image1");
    Image1->setPixmap(ProgramIcons::Logo(96));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *choices = new QVBoxLayout;
    choices->addWidget(optEventDetails);
    choices->addWidget(optMainMenu);
    choices->addStretch(1);
    auto *row = new QHBoxLayout(page);
    row->addWidget(Image1);
    row->addSpacing(16);
    row->addLayout(choices, 1);
}

// Connects every control that the rules read, so any change re-evaluates both Next and Finish. It
// also connects the option buttons that reload accounts, switch the location, or set the finishing
// choice.
void frmNewEvent::connectRules()
{
    const auto rules = [this] {
        UpdateButtons();
        UpdateFinishButton();
    };
    connect(acboAccounts, &ListCombo::Change, this,
            vb::guard(procedure("acboAccounts_Change"), [this] { acboAccounts_Change(); }));
    // Delete, Down, Up and Backspace set m_bNoAutoComplete, so the Change they cause does not
    // autocomplete. Without this, Backspace would at once re-fill the text the user just removed.
    // The flag is cleared again on KeyUp.
    connect(acboAccounts, &ListCombo::KeyDown, this, [this](int keyCode, int) {
        m_bNoAutoComplete = keyCode == VbKeys::kDelete || keyCode == VbKeys::kDown || keyCode == VbKeys::kUp
            || keyCode == VbKeys::kBack;
    });
    connect(acboAccounts, &ListCombo::KeyUp, this, [this](int, int) { m_bNoAutoComplete = false; });
    for (ListCombo *combo : {acboSalesperson, m_venue.acboVenues})
        connect(combo, &ListCombo::Change, this, vb::guard(procedure("UpdateButtons"), rules));
    for (DateTimeEdit *edit : {m_venue.adatBlockFrom, m_venue.adatBlockTo, adatEventDate})
        connect(edit, &DateTimeEdit::Change, this, vb::guard(procedure("UpdateButtons"), rules));
    connect(alngEstCount, &NumberEdit::Change, this, vb::guard(procedure("UpdateButtons"), rules));
    connect(txtEventName, &QLineEdit::textChanged, this, vb::guard(procedure("UpdateButtons"), rules));

    // toggled fires for both buttons of a group, so acting only when `on` is true loads the
    // accounts once per switch. Type 0 is corporate and type 1 is social.
    connect(optCorporate, &QRadioButton::toggled, this, vb::guard(procedure("optCorporate_Click"), [this](bool on) {
                if (on)
                    LoadAccountsCombo(0);
            }));
    connect(optSocial, &QRadioButton::toggled, this, vb::guard(procedure("optSocial_Click"), [this](bool on) {
                if (on)
                    LoadAccountsCombo(1);
            }));
    connect(optOnPremise, &QRadioButton::toggled, this, vb::guard(procedure("optOnPremise_Click"), [this](bool on) {
                if (!on)
                    return;
                EnableLocation(true);
                UpdateButtons();
                UpdateFinishButton();
            }));
    connect(optOffPremise, &QRadioButton::toggled, this, vb::guard(procedure("optOffPremise_Click"), [this](bool on) {
                if (!on)
                    return;
                EnableLocation(false);
                UpdateButtons();
                UpdateFinishButton();
            }));
    // These two handlers only set the flag that records the user's choice of where to go after
    // finishing.
    connect(optEventDetails, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_bProceedToEventDetails = true;
    });
    connect(optMainMenu, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_bProceedToEventDetails = false;
    });
}

int frmNewEvent::DoModal()
{
    // The result is reset to 2, so closing the window without Finish returns 2.
    m_iResult = 2;
    InitForm();
    DisplayObject();
    ui::runModal(this);
    return m_iResult;
}

void frmNewEvent::InitForm()
{
    // Every tab is disabled so that moving between steps happens only through ShowStep.
    for (int i = 0; i < tabWizard->NumTabs(); ++i)
        tabWizard->SetTabEnabled(i, false);
    ShowStep(kDetailsPage);
    // setChecked(true) on a button that is already checked emits no toggled signal, so in that
    // case the accounts are loaded directly. Otherwise, checking the button runs the toggled
    // handler, which loads them.
    if (optCorporate->isChecked())
        LoadAccountsCombo(0);
    else
        optCorporate->setChecked(true);
    txtEventName->clear();
    alngEstCount->SetValue(0.0);
    // If there is no application object, the form defaults to off premise.
    const bool onPremise = modCommon::g_objApp && modCommon::g_objApp->Options()->DefaultOnPremise();
    (onPremise ? optOnPremise : optOffPremise)->setChecked(true);
    // Called directly because toggled does not fire when the chosen button was already checked.
    EnableLocation(onPremise);
    m_venue.Clear();
    adatEventDate->Clear();
    SetTimeLabels();
    for (DateTimeEdit *edit : {adatTime1, adatTime2, adatTime3, adatTime4})
        edit->Clear();
    modDatabase::LoadEventStatusCombo(*acboStatus);
    modDatabase::LoadSalespersonCombo(*acboSalesperson);
    // No sales rep is selected, so one must be picked before the rules allow Next or Finish.
    acboSalesperson->SetListIndex(-1);
    optEventDetails->setChecked(true);
    // Set directly as well, because toggled stays silent if optEventDetails was already checked.
    m_bProceedToEventDetails = true;
}

void frmNewEvent::SetTimeLabels()
{
    modEvents::SetTimeLabels(lblTime1, lblTime2, lblTime3, lblTime4);
}

// Does nothing when no event is set. Otherwise it shows the event date, the premise choice, and
// the first reservation's venue and block.
void frmNewEvent::DisplayObject()
{
    if (!m_objThis)
        return;
    clsEvent &e = *m_objThis;
    adatEventDate->SetText(e.EventDateText());
    // An event that is not on premise is off premise: one of the two is always chosen.
    (e.OnPremise() ? optOnPremise : optOffPremise)->setChecked(true);
    EnableLocation(e.OnPremise());
    // Reservations are counted from 1, so Item(1) is the first one.
    if (e.Reservations().Count() >= 1) {
        m_venue.Show(*e.Reservations().Item(1));
    }
    // Values shown by the program raise no change of their own: the rules look at them now.
    UpdateButtons();
    UpdateFinishButton();
}

void frmNewEvent::EnableLocation(bool enabled)
{
    m_venue.SetEnabled(enabled);
}

// UpdateButtons reads CurrTab, so the tab has to change before it runs. Back is disabled only on
// the first step.
void frmNewEvent::ShowStep(int step)
{
    tabWizard->SetCurrTab(step);
    UpdateButtons();
    cmdBack->setEnabled(step != kDetailsPage);
    m_iStep = step;
}

// Next needs a sales rep, an event date, an event name and an account. On the location page, an
// on-premise event also needs its venue filled. The last step is the times page when the wizard is
// called from event details, and the finish page otherwise; Next is off on that last step.
void frmNewEvent::UpdateButtons()
{
    const int page = tabWizard->CurrTab();
    bool location = true;
    if (page == kLocationPage && optOnPremise->isChecked())
        location = m_venue.IsFilled();
    // The name and account texts are trimmed before the emptiness check, but the sales rep text is
    // not. So a name of only spaces counts as empty.
    bool next = location && !acboSalesperson->Text().isEmpty() && !adatEventDate->IsEmpty()
        && !txtEventName->text().trimmed().isEmpty() && !acboAccounts->Text().trimmed().isEmpty();
    if (m_bCalledFromEventDetails && page == kTimesPage)
        next = false;
    if (!m_bCalledFromEventDetails && page == kFinishPage)
        next = false;
    cmdNext->setEnabled(next);
}

// Finish needs the same fields on every page, plus a filled venue whenever the event is on
// premise. For example, an off-premise event with the four fields filled can be finished from the
// first step. Whichever of Finish or Next is allowed becomes the default, so Enter goes to it.
void frmNewEvent::UpdateFinishButton()
{
    bool finish = !txtEventName->text().trimmed().isEmpty() && !acboSalesperson->Text().isEmpty()
        && !acboAccounts->Text().trimmed().isEmpty() && !adatEventDate->IsEmpty();
    if (optOnPremise->isChecked())
        finish = finish && m_venue.IsFilled();
    cmdFinish->setEnabled(finish);
    cmdFinish->setDefault(finish);
    cmdNext->setDefault(!finish);
}

// Clears the list and the typed text, then adds one row per account of the given type. Each row
// holds the number, ID and name separated by tabs, matching the combo's three columns. Any error
// is reported as unexpected, and whatever rows were added before the error stay in the list.
void frmNewEvent::LoadAccountsCombo(int accountType)
{
    try {
        acboAccounts->Clear();
        acboAccounts->SetText(QString());
        clsQuery query;
        query.setSource(QStringLiteral("Accounts"));
        query.setWhere(QStringLiteral("Type = ?"), {accountType});
        query.Fields().Add(QStringLiteral("AccountNum"), QStringLiteral("Account Number"), QString(), 0);
        query.Fields().Add(QStringLiteral("AccountID"), QStringLiteral("Account I.D."), QString(), 0);
        query.Fields().Add(QStringLiteral("AccountName"), QStringLiteral("Account Name"), QString(), 0);
        if (query.Open()) {
            const QChar tab = QLatin1Char('\t');
            while (!query.BOF() && !query.IsEOF()) {
                acboAccounts->AddItem(vb::toText(query.Fields().Item("AccountNum").Value()) + tab
                                      + vb::toText(query.Fields().Item("AccountID").Value()) + tab
                                      + vb::toText(query.Fields().Item("AccountName").Value()));
                query.MoveNext();
            }
        }
    } catch (...) {
        modCommon::ShowUnexpectedError(AppError::fromCurrent().number(), QStringLiteral("LoadAccountsCombo"));
    }
}

void frmNewEvent::selectAccountRow(int row)
{
    // m_bCompleting is raised while the row is selected, so the Change this causes does not run
    // autocomplete again. It is lowered before the exception is rethrown, so the flag never stays
    // set.
    m_bCompleting = true;
    try {
        acboAccounts->SetListIndex(row);
    } catch (...) {
        m_bCompleting = false;
        throw;
    }
    m_bCompleting = false;
}

// For example, typing "Ac" when a listed account is named "Acme Corp" selects that row. It then
// sets the selection start to 2 and the selection length to 9 - 2 = 7, which selects the part not
// typed, so the next keystroke replaces it.
void frmNewEvent::acboAccounts_Change()
{
    if (!m_bCompleting && !m_bNoAutoComplete) {
        const QString typed = acboAccounts->Text();
        const int n = int(typed.size());
        // The first account whose name begins with what was typed.
        const int found = typed.isEmpty() ? -1 : acboAccounts->FindRow(2, typed, ListControl::SearchBeginsWith);
        if (found >= 0) {
            selectAccountRow(found);
            acboAccounts->SetSelStart(n);
            acboAccounts->SetSelLength(int(acboAccounts->Text().size()) - n);
        }
    }
    // The rules run even when autocomplete is skipped, so typing still updates Next and Finish.
    UpdateButtons();
    UpdateFinishButton();
}

void frmNewEvent::cmdNext_Click()
{
    switch (tabWizard->CurrTab()) {
    case kDetailsPage:
        // A name that matches no listed account is a new account, made now.
        if (acboAccounts->ListIndex() < 0 && !CreateAccount())
            return;
        // An on-premise event needs its venue and block times before it can be finished.
        ShowStep(optOnPremise->isChecked() ? kLocationPage : kTimesPage);
        break;
    case kLocationPage:
        ShowStep(kTimesPage);
        break;
    // When called from event details, the times page is the last step, so Next goes nowhere from
    // it.
    case kTimesPage:
        if (!m_bCalledFromEventDetails)
            ShowStep(kFinishPage);
        break;
    default:
        break;
    }
}

// Back retraces Next. From the times page it returns to the location page only for an on-premise
// event. The default branch takes the location page back to details and the finish page back to
// times.
void frmNewEvent::cmdBack_Click()
{
    switch (tabWizard->CurrTab()) {
    case kTimesPage:
        ShowStep(optOnPremise->isChecked() ? kLocationPage : kDetailsPage);
        break;
    case kDetailsPage:
        break;
    default:
        ShowStep(tabWizard->CurrTab() - 1);
        break;
    }
}

void frmNewEvent::cmdCancel_Click()
{
    // Cancel always ends with result 2.
    m_iResult = 2;
    ui::endModal(this, 2);
}

// On success this ends with result 1. If account creation is cancelled or the account cannot be
// changed, the dialog stays open.
void frmNewEvent::cmdFinish_Click()
{
    // Finish with a name typed but not yet made into an account makes it as Next does.
    if (acboAccounts->ListIndex() < 0 && !CreateAccount())
        return;
    bool accountChanged = false;
    SaveToObject(&accountChanged);
    if (!accountChanged) {
        // Finishing would hand back an event without its account.
        vb::MsgBox(QStringLiteral("The account could not be changed."), vb::vbInformation);
        return;
    }
    m_iResult = 1;
    ui::endModal(this, 1);
}

// The account number comes from the hidden column 0 of the selected row. If ChangeAccount fails,
// nothing else is written to the event. Status and sales rep are likewise stored from column 0 of
// their rows.
void frmNewEvent::SaveToObject(bool *accountChanged)
{
    clsEvent &e = *m_objThis;
    const qint64 accountNum = acboAccounts->ColText(acboAccounts->ListIndex(), 0).toLongLong();
    *accountChanged = e.ChangeAccount(accountNum);
    if (!*accountChanged)
        return;
    e.setEventName(txtEventName->text());
    e.setStatus(acboStatus->ColText(acboStatus->ListIndex(), 0).toInt());
    e.setSalespersonID(acboSalesperson->ColText(acboSalesperson->ListIndex(), 0));
    e.setEstCount(alngEstCount->LongValue());
    e.setEventDate(adatEventDate->Text());
    e.setOnPremise(optOnPremise->isChecked());
    // An on-premise event updates its first reservation, or adds one if there is none. An
    // off-premise event leaves any existing reservations as they are.
    if (optOnPremise->isChecked()) {
        const qint64 venueNum = m_venue.VenueNum();
        if (e.Reservations().Count() == 0) {
            e.Reservations().Add(venueNum, m_venue.adatBlockFrom->Text(), m_venue.adatBlockTo->Text());
        } else {
            const auto &first = e.Reservations().Item(1);
            first->setVenueNum(venueNum);
            first->setBlockFrom(m_venue.adatBlockFrom->Text());
            first->setBlockTo(m_venue.adatBlockTo->Text());
        }
    }
    e.setTime1(adatTime1->Text());
    e.setTime2(adatTime2->Text());
    e.setTime3(adatTime3->Text());
    e.setTime4(adatTime4->Text());
}

// Fills a new account with the typed name and the chosen type, then opens it for editing. Any
// result other than 1 means the account was not made, and false is returned.
bool frmNewEvent::CreateAccount()
{
    auto account = std::make_shared<clsAccount>();
    account->setAccountName(acboAccounts->Text().trimmed());
    account->setAccountType(optCorporate->isChecked() ? 0 : 1);
    if (modEvents::EditAccountFromEvent(this, account) != 1)
        return false;
    account->ApplyEdit();
    const int type = account->AccountType();
    // The type may have changed in the account dialog. Checking the other option reloads the list
    // through toggled, but if that option is already checked, the list is reloaded here so the new
    // account appears.
    QRadioButton *option = type != 0 ? optSocial : optCorporate;
    if (option->isChecked())
        LoadAccountsCombo(type);
    else
        option->setChecked(true);
    // The new account is found by name in column 2 and selected, so ListIndex is no longer below
    // 0.
    const int row = acboAccounts->FindRow(2, account->AccountName());
    if (row >= 0)
        selectAccountRow(row);
    return true;
}
