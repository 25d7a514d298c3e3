// The event editor's event location page: reservations on premise, delivery off premise.
#include "events/frmEvent.h"

#include "ftora700/clsEvent.h"
#include "ftora700/clsReservation.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/KeyedListView.h"
#include "platform/controls/MaskEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the location page as a two-page IndexTab. Page(0) holds the reservation list with its
// Add, Edit and Delete buttons, and Page(1) holds the deliver-to fields. Every widget is created
// with the form as its parent, and Qt moves each one to the tab page whose layout it is added to.
QWidget *frmEvent::buildLocationPage()
{
    auto *page = new QWidget(this);
    tabLocation = new IndexTab(page);
    tabLocation->setObjectName(QStringLiteral("tabLocation"));
    tabLocation->SetCaption(QStringLiteral("On Premise|Off Premise"));

    lvwReservations = new KeyedListView(this);
    lvwReservations->setObjectName(QStringLiteral("lvwReservations"));
    // Auto-default is turned off so that a button does not take over the Enter key while it has
    // focus. The same helper makes the Name... and Address... buttons further down.
    const auto pushButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdAddReservation = pushButton("cmdAddReservation", QStringLiteral("&Add"));
    cmdEditReservation = pushButton("cmdEditReservation", QStringLiteral("&Edit"));
    cmdDeleteReservation = pushButton("cmdDeleteReservation", QStringLiteral("&Delete"));
    auto *on = new QHBoxLayout(tabLocation->Page(0));
    // With stretch 1 the list takes all the spare width, and the button column keeps its natural
    // size.
    on->addWidget(lvwReservations, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdAddReservation);
    buttons->addWidget(cmdEditReservation);
    buttons->addWidget(cmdDeleteReservation);
    // The stretch pushes the three buttons to the top of their column.
    buttons->addStretch();
    on->addLayout(buttons);

    txtDTLocation = new QLineEdit(this);
    txtDTLocation->setObjectName(QStringLiteral("txtDTLocation"));
    txtDTName = new QLineEdit(this);
    txtDTName->setObjectName(QStringLiteral("txtDTName"));
    cmdDTName = pushButton("cmdDTName", QStringLiteral("Name..."));
    txtDTAddress = new QPlainTextEdit(this);
    txtDTAddress->setObjectName(QStringLiteral("txtDTAddress"));
    // With this set, Tab moves to the next control instead of typing a tab character into the
    // multi-line address.
    txtDTAddress->setTabChangesFocus(true);
    cmdDTAddress = pushButton("cmdDTAddress", QStringLiteral("Address..."));
    const auto mask = [this](const char *name, const QString &m) {
        auto *e = new MaskEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetMask(m);
        return e;
    };
    // The two phone masks allow an extension and the fax mask does not, so a fax number has no
    // extension part.
    amskDTPhone1 = mask("amskDTPhone1", QStringLiteral("(###) ###-#### ext #####"));
    amskDTPhone2 = mask("amskDTPhone2", QStringLiteral("(###) ###-#### ext #####"));
    amskDTFax = mask("amskDTFax", QStringLiteral("(###) ###-####"));
    // The grid has four columns: buttons and label in column 0, text fields in column 1, phone
    // labels in column 2 and phone edits in column 3. The address box spans rows 2 to 4, beside
    // the three phone rows.
    auto *off = new QGridLayout(tabLocation->Page(1));
    off->addWidget(new QLabel(QStringLiteral("Location:"), this), 0, 0);
    off->addWidget(txtDTLocation, 0, 1, 1, 3);
    off->addWidget(cmdDTName, 1, 0);
    off->addWidget(txtDTName, 1, 1, 1, 3);
    // AlignTop keeps the Address... button level with the top of the taller address box next to
    // it.
    off->addWidget(cmdDTAddress, 2, 0, Qt::AlignTop);
    off->addWidget(txtDTAddress, 2, 1, 3, 1);
    off->addWidget(new QLabel(QStringLiteral("Phone 1:"), this), 2, 2);
    off->addWidget(amskDTPhone1, 2, 3);
    off->addWidget(new QLabel(QStringLiteral("Phone 2:"), this), 3, 2);
    off->addWidget(amskDTPhone2, 3, 3);
    off->addWidget(new QLabel(QStringLiteral("Fax:"), this), 4, 2);
    off->addWidget(amskDTFax, 4, 3);
    // Column 1 takes the spare width, and the empty row 5 takes the spare height so the fields
    // stay at the top.
    off->setColumnStretch(1, 1);
    off->setRowStretch(5, 1);

    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(tabLocation);
    return page;
}

// Blanks all six deliver-to fields. The mask edits are cleared through SetText with an empty
// string rather than through clear().
void frmEvent::ClearDeliverTo()
{
    txtDTLocation->clear();
    txtDTName->clear();
    txtDTAddress->clear();
    amskDTPhone1->SetText(QString());
    amskDTPhone2->SetText(QString());
    amskDTFax->SetText(QString());
}

// Fills the deliver-to fields from m_objThis, which must already be set because it is dereferenced
// without a check. The location is read from the event itself, and everything else comes from its
// DeliverTo contact. Name and address are shown as single composed strings.
void frmEvent::DisplayDeliverTo()
{
    clsEventContact &d = m_objThis->DeliverTo();
    txtDTLocation->setText(m_objThis->DeliverToLocation());
    txtDTName->setText(d.Name().FullName());
    txtDTAddress->setPlainText(d.Address().FullAddress());
    amskDTPhone1->SetText(d.Phone1());
    amskDTPhone2->SetText(d.Phone2());
    amskDTFax->SetText(d.Fax());
}

void frmEvent::LoadReservations() {}

void frmEvent::RefreshReservationRow(const std::shared_ptr<clsReservation> &reservation, bool isNew)
{
    Q_UNUSED(reservation);
    Q_UNUSED(isNew);
}

void frmEvent::EnableReservationButtons() {}
