// The event editor's event location page: reservations on premise, delivery off premise.
#include "events/EventLocationPage.h"

#include "editors/EditorLayout.h"

#include "common/clsIObjectDialog.h"
#include "common/modCommon.h"
#include "common/modForms.h"
#include "events/frmReservation.h"
#include "ftora700/LibraryErrors.h"
#include "ftora700/clsAddress.h"
#include "ftora700/clsEvent.h"
#include "ftora700/clsName.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/MaskEdit.h"
#include "platform/roomviewer/RoomViewer.h"
#include "platform/runtime/AppError.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using EditorLayout::kFaxMask;
using EditorLayout::kPhoneMask;
// Block times in the list: hour without a leading zero, two-digit minutes and AM or PM.
const QString kTimeFormat = QStringLiteral("h:nn AM/PM");
// The diagram mark of a reservation row: small icon 1.
constexpr int kDiagramIcon = 1;
// The delivery location holds 40 characters; a longer text could never be saved.
constexpr int kMaxLocation = 40;

// A block time as the list shows it.
QString blockTime(const QString &time)
{
    // A time that parses is reformatted; one that does not, empty included, is shown exactly as
    // stored.
    const auto t = vb::parseTime(time);
    return t ? vb::formatTime(*t, kTimeFormat) : time;
}

}  // namespace

// Builds two tabs: On Premise holds the reservation list with Add, Edit and Delete buttons, and
// Off Premise the delivery block, whose boxes write into the event's deliver-to contact as they
// change. Tab switches go first through tabLocation_BeforeSwitch, which may cancel, then
// tabLocation_Click, which tells the event its new place.
EventLocationPage::EventLocationPage(QWidget *parent) : EventPage("fraLocation", parent)
{
    QWidget *page = this;
    tabLocation = new IndexTab(page);
    tabLocation->setObjectName(QStringLiteral("tabLocation"));
    tabLocation->SetCaption(QStringLiteral("On Premise|Off Premise"));

    // ---- on premise: the reservations
    auto *reservations = new QGroupBox(QStringLiteral("Reservations"), this);
    reservations->setObjectName(QStringLiteral("fraReservations"));
    // recordList makes the list and its three buttons and returns them together;
    // m_reservations.enableButtons later refreshes the buttons' enabled state.
    m_reservations = recordList(new QHBoxLayout(reservations), "lvwReservations",
                                {"cmdAddReservation", QStringLiteral("Add..."), QStringLiteral("Add Reservation"),
                                 [this] { cmdAddReservation_Click(); }},
                                {"cmdEditReservation", QStringLiteral("Edit..."), QStringLiteral("Edit Reservation"),
                                 [this] { cmdEditReservation_Click(); }},
                                {"cmdDeleteReservation", QStringLiteral("Delete"), QStringLiteral("Delete Reservation"),
                                 [this] { cmdDeleteReservation_Click(); }});
    lvwReservations = m_reservations.list;
    lvwReservations->AddColumnHeader(QStringLiteral("Venue"), 182);
    lvwReservations->AddColumnHeader(QStringLiteral("Block From"), 96);
    lvwReservations->AddColumnHeader(QStringLiteral("Block To"), 96);
    // One image in the icon list, so icon 1 is the diagram mark and icon 0 shows none.
    lvwReservations->SetSmallIcons({roomviewer::diagramIcon()});
    auto *onPage = new QVBoxLayout(tabLocation->Page(0));
    onPage->addWidget(reservations);

    // Button 2 is the right button; the click point is mapped to screen coordinates for the menu.
    // Each handler is wrapped in vb::guard with its procedure name.
    connect(lvwReservations, &KeyedListView::MouseUp, this,
            vb::guard(procedure(QStringLiteral("lvwReservations_MouseUp")), [this](int button, int, int x, int y) {
                // The frame's Room Viewer menu as the list's context menu.
                if (button == 2)
                    emit contextMenuRequested(lvwReservations->mapToGlobal(QPoint(x, y)));
            }));
    // A row click is passed straight on as reservationClicked.
    connect(lvwReservations, &KeyedListView::ItemClick, this, &EventLocationPage::reservationClicked);

    // ---- off premise: the delivery block
    txtDTLocation =
        textBox("txtDTLocation", kMaxLocation, [this](const QString &t) { m_objThis->setDeliverToLocation(t); });
    txtDTName = textBox("txtDTName", 80, [this](const QString &t) { m_objThis->DeliverTo().Name().setFullName(t); });
    cmdDTName = button("cmdDTName", QStringLiteral("Name..."), [this] { cmdDTName_Click(); });
    txtDTAddress =
        memoBox("txtDTAddress", 256, [this](const QString &t) { m_objThis->DeliverTo().Address().setFullAddress(t); });
    txtDTAddress->setFixedHeight(txtDTAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdDTAddress = button("cmdDTAddress", QStringLiteral("Address..."), [this] { cmdDTAddress_Click(); });
    amskDTPhone1 =
        maskBox("amskDTPhone1", kPhoneMask, [this](const QString &t) { m_objThis->DeliverTo().setPhone1(t); });
    amskDTPhone2 =
        maskBox("amskDTPhone2", kPhoneMask, [this](const QString &t) { m_objThis->DeliverTo().setPhone2(t); });
    amskDTFax = maskBox("amskDTFax", kFaxMask, [this](const QString &t) { m_objThis->DeliverTo().setFax(t); });
    auto *delivery = new QGroupBox(QStringLiteral("Delivery Information"), this);
    delivery->setObjectName(QStringLiteral("fraDeliveryInfo"));
    auto *off = new QGridLayout(delivery);
    off->addWidget(cmdDTName, 0, 0);
    off->addWidget(txtDTName, 0, 1, 1, 3);
    addressAndPhones(off, 1, cmdDTAddress, txtDTAddress, amskDTPhone1, amskDTPhone2, amskDTFax);
    off->addWidget(label(QStringLiteral("Location:"), txtDTLocation), 4, 0);
    off->addWidget(txtDTLocation, 4, 1, 1, 3);
    off->setColumnStretch(1, 1);
    off->setRowStretch(5, 1);
    auto *offPage = new QVBoxLayout(tabLocation->Page(1));
    offPage->addWidget(delivery);

    // BeforeSwitch hands over a cancel flag that the handler sets to stop the switch.
    connect(
        tabLocation, &IndexTab::BeforeSwitch, this,
        vb::guard(procedure(QStringLiteral("tabLocation_BeforeSwitch")),
                  [this](int oldTab, int newTab, bool *cancel) { tabLocation_BeforeSwitch(oldTab, newTab, cancel); }));
    connect(tabLocation, &IndexTab::Click, this,
            vb::guard(procedure(QStringLiteral("tabLocation_Click")), [this] { tabLocation_Click(); }));

    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabLocation);
}

void EventLocationPage::clear()
{
    // The location page follows the event; the user cannot pick it.
    tabLocation->SetTabEnabled(1, false);
    // Only the delivery boxes are blanked here; the reservation list keeps its rows until
    // LoadReservations.
    tabLocation->SetTabEnabled(0, false);
    tabLocation->SetCurrTab(0);
    ClearDeliverTo();
}

void EventLocationPage::display()
{
    // The event's OnPremise flag picks both the tab shown and which half is filled; the other half
    // is not touched.
    const bool onPremise = m_objThis->OnPremise();
    tabLocation->SetCurrTab(onPremise ? 0 : 1);
    if (onPremise)
        LoadReservations();
    else
        displayDeliverTo();
    // Runs in both cases, after the list has been filled or the delivery shown.
    m_reservations.enableButtons();
}

void EventLocationPage::ClearDeliverTo()
{
    txtDTLocation->clear();
    txtDTName->clear();
    txtDTAddress->clear();
    amskDTPhone1->SetValue(QString());
    amskDTPhone2->SetValue(QString());
    amskDTFax->SetValue(QString());
}

void EventLocationPage::displayDeliverTo()
{
    clsEventContact &d = m_objThis->DeliverTo();
    txtDTLocation->setText(m_objThis->DeliverToLocation());
    txtDTName->setText(d.Name().FullName());
    txtDTAddress->setPlainText(d.Address().FullAddress());
    // The masked edits take the stored digits as their value; the mask adds the rest.
    amskDTPhone1->SetValue(d.Phone1());
    amskDTPhone2->SetValue(d.Phone2());
    amskDTFax->SetValue(d.Fax());
}

// Each row's key is the reservation number with a trailing '*', so number 12 gives key "12*". Rows
// follow the event's order, and a row gets icon 1 only when its diagram file is set.
void EventLocationPage::LoadReservations()
{
    lvwReservations->ClearItems();
    for (const auto &r : m_objThis->Reservations()) {
        const int row =
            lvwReservations->AddItem(QString::number(r->ReservationNum()) + QLatin1Char('*'), r->VenueName());
        lvwReservations->SetSubItem(row, 1, blockTime(r->BlockFrom()));
        lvwReservations->SetSubItem(row, 2, blockTime(r->BlockTo()));
        lvwReservations->SetSmallIcon(row, r->RoomViewerFile().isEmpty() ? 0 : kDiagramIcon);
    }
}

void EventLocationPage::RefreshReservationRow(const std::shared_ptr<clsReservation> &reservation, bool isNew)
{
    int row = 0;
    if (isNew) {
        // A blank row is appended first; the key, venue and times are written into it below.
        row = lvwReservations->AddItem(QString(), QString());
        // The new row is the selected one, so that Edit and Delete act on it at once.
        lvwReservations->SetSelectedIndex(row);
    } else {
        row = lvwReservations->SelectedIndex();
    }
    // Row indexes start at 1; 0 or less means no row, and nothing is written.
    if (row <= 0)
        return;
    lvwReservations->SetItemKey(row, QString::number(reservation->ReservationNum()) + QLatin1Char('*'));
    lvwReservations->SetItemText(row, reservation->VenueName());
    lvwReservations->SetSubItem(row, 1, reservation->BlockFrom());
    lvwReservations->SetSubItem(row, 2, reservation->BlockTo());
}

void EventLocationPage::cmdAddReservation_Click()
{
    try {
        // The form is made by name; if it is not a frmReservation a type-mismatch AppError is
        // thrown and, like any other exception here, handled by HandleError under this procedure's
        // name.
        std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmReservation"), this));
        auto *dialog = qobject_cast<frmReservation *>(window.get());
        if (!dialog)
            throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
        // The dialog is given the event's whole reservation collection; on a result of 1
        // GetReservation yields the one it made, which becomes a new, selected row.
        dialog->SetReservations(&m_objThis->Reservations());
        if (dialog->DoModal() == 1) {
            RefreshReservationRow(dialog->GetReservation(), true);
            m_reservations.enableButtons();
        }
    } catch (...) {
        modCommon::HandleError(QStringLiteral("frmEvent.cmdAddReservation"));
    }
}

void EventLocationPage::cmdEditReservation_Click()
{
    // Nothing happens without a selected row.
    const int row = lvwReservations->SelectedIndex();
    if (row <= 0)
        return;
    // The rows are in the order of the event's reservations and never sorted.
    const auto reservation = m_objThis->Reservations().Item(row);
    std::unique_ptr<QWidget> window(modForms::CreateForm(QStringLiteral("frmReservation"), this));
    auto *dialog = qobject_cast<frmReservation *>(window.get());
    if (!dialog)
        throw AppError(AppError::kTypeMismatch, QStringLiteral("Type mismatch"));
    // The dialog works on the reservation object itself; a result of 1 rewrites the selected row
    // from it.
    dialog->SetReservation(reservation);
    if (dialog->DoModal() == 1)
        RefreshReservationRow(reservation, false);
}

void EventLocationPage::cmdDeleteReservation_Click()
{
    const int row = lvwReservations->SelectedIndex();
    if (row <= 0)
        return;
    // Asks first; on confirmation the same index leaves both the event's reservations and the
    // list, which keeps them in step because both share one order.
    if (!modCommon::ConfirmDelete(QStringLiteral("Delete the selected reservation?")))
        return;
    m_objThis->Reservations().Remove(row);
    lvwReservations->RemoveItem(row);
    m_reservations.enableButtons();
}

void EventLocationPage::cmdDTName_Click()
{
    // A name the name object cannot take is not reported here.
    EditNamePart(m_objThis->DeliverTo().Name(), txtDTName, QStringLiteral("frmEventDetails.cmdDTName"),
                 AppError::kObjectDefinedBase + ftora::kErrName);
}

void EventLocationPage::cmdDTAddress_Click()
{
    // An address the address object cannot take is not reported here.
    EditAddressPart(m_objThis->DeliverTo().Address(), txtDTAddress, QStringLiteral("frmEventDetails.cmdDTAddress"),
                    AppError::kObjectDefinedBase + ftora::kErrAddress);
}

// Row indexes start at 1, so 0 or less means nothing is selected.
bool EventLocationPage::reservationSelected() const
{
    return lvwReservations->SelectedIndex() > 0;
}

std::shared_ptr<clsReservation> EventLocationPage::selectedReservation() const
{
    if (!reservationSelected())
        return nullptr;
    // Looks the reservation up by the selected row's key, such as "12*", rather than by its
    // position.
    return m_objThis->Reservations().Item(lvwReservations->ItemKey(lvwReservations->SelectedIndex()));
}

// Stores the diagram path on the selected reservation and marks its row with the diagram icon;
// does nothing when no row is selected.
void EventLocationPage::attachDiagram(const QString &path)
{
    if (!reservationSelected())
        return;
    selectedReservation()->setRoomViewerFile(path);
    lvwReservations->SetSmallIcon(lvwReservations->SelectedIndex(), kDiagramIcon);
}

void EventLocationPage::tabLocation_BeforeSwitch(int oldTab, int newTab, bool *cancel)
{
    // Skipped while the page is loading or has no event, so a switch made during loading asks
    // nothing.
    if (m_bLoading || !m_objThis)
        return;
    const auto pageName = [](int tab) {
        return tab == 0 ? QStringLiteral("ON PREMISE") : QStringLiteral("OFF PREMISE");
    };
    // Leaving tab 0 for tab 1, for example, reads: Changing this event from ON PREMISE to OFF
    // PREMISE will clear all reservations.
    const QString prompt = QStringLiteral("Changing this event from ") + pageName(oldTab) + QStringLiteral(" to ")
        + pageName(newTab) + QStringLiteral(" will clear all ")
        + (oldTab == 0 ? QStringLiteral("reservations") : QStringLiteral("delivery information")) + QStringLiteral(".")
        + QStringLiteral("\nSelect 'OK' to continue.");
    if (vb::MsgBox(prompt, vb::vbOKCancel + vb::vbQuestion) != vb::vbOK) {
        *cancel = true;
        return;
    }
    // After OK both halves are shown again from the event, before the switch completes.
    LoadReservations();
    displayDeliverTo();
}

void EventLocationPage::tabLocation_Click()
{
    // Runs after the switch: tab 0 sets the event on premise, tab 1 off premise; skipped while
    // loading or with no event.
    if (m_bLoading || !m_objThis)
        return;
    // The event clears what belongs to the place it leaves.
    m_objThis->setOnPremise(tabLocation->CurrTab() == 0);
}
