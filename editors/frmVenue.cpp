/*
 * Builds the venue editor on the shared record-editor frame. venueSetup gives the frame its form
 * name, caption word, save prompt, area, toolbar keys and the three tab pages, and the constructor
 * places the boxes on those pages by index. Each box is made with a callback that writes its value
 * into the venue (m_objThis) as it changes, so no copy-back step appears here. InitForm blanks
 * every box for a form with no record, and DisplayObject fills them from the current venue.
 */
#include "editors/frmVenue.h"

#include "editors/EditorLayout.h"
#include "platform/controls/IndexTab.h"
#include "platform/controls/MaskEdit.h"
#include "platform/controls/NumberEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The pages string gives one tab per '|'-separated part, the '&' marking each access key; the
// constructor reaches them as Page(0) General, Page(1) Address and Page(2) Notes, so the order
// here and there must agree.
EditorFrame::Setup venueSetup()
{
    EditorFrame::Setup s;
    s.formName = QStringLiteral("frmVenue");
    s.captionWord = QStringLiteral(" Venue");
    s.savePrompt = QStringLiteral("Save changes to this venue?");
    s.area = QStringLiteral("Venues");
    s.toolKeys = {QStringLiteral("New"), QStringLiteral("Save"), QStringLiteral("Close"), QStringLiteral("Help")};
    s.pages = QStringLiteral("&General|&Address|&Notes");
    return s;
}

}  // namespace

frmVenue::frmVenue(QWidget *parent) : RecordEditor(venueSetup(), parent)
{
    tabMain->setObjectName(QStringLiteral("tabVenues"));
    // The number after the name caps the text length, as kMaxLocation does on the location page;
    // the callback passes each change to the venue.
    txtVenueName = textBox("txtVenueName", 50, [this](const QString &t) { m_objThis->setVenueName(t); });
    txtContactName = textBox("txtContactName", 50, [this](const QString &t) { m_objThis->setContactName(t); });
    // The box itself is bounded to 0 through clsVenue::kMaxCapacity, and LongValue reads it as a
    // whole number before it is stored.
    alngSeatedCapacity = numberBox(new LongEdit, "alngSeatedCapacity", 0, clsVenue::kMaxCapacity,
                                   [this](const NumberEdit &e) { m_objThis->setSeatedCapacity(e.LongValue()); });
    alngStandingCapacity = numberBox(new LongEdit, "alngStandingCapacity", 0, clsVenue::kMaxCapacity,
                                     [this](const NumberEdit &e) { m_objThis->setStandingCapacity(e.LongValue()); });
    acurRentalFee = numberBox(new CurrencyEdit, "acurRentalFee", 0, clsVenue::kMaxRentalFee,
                              [this](const NumberEdit &e) { m_objThis->setRentalFee(e.CurrencyValue()); });
    auto *g = EditorLayout::grid(tabMain->Page(0));
    EditorLayout::row(g, 0, label(QStringLiteral("&Venue Name:"), txtVenueName), txtVenueName, 0, 3);
    EditorLayout::row(g, 1, label(QStringLiteral("C&ontact:"), txtContactName), txtContactName, 0, 3);
    EditorLayout::row(g, 2, label(QStringLiteral("&Seated Cap.:"), alngSeatedCapacity), alngSeatedCapacity);
    EditorLayout::row(g, 2, label(QStringLiteral("S&tanding Cap.:"), alngStandingCapacity), alngStandingCapacity, 2);
    EditorLayout::row(g, 3, label(QStringLiteral("&Rental:"), acurRentalFee), acurRentalFee);
    // Column 3 takes the spare width and row 4 the spare height, so the rows stay packed at the
    // top left of the page.
    g->setColumnStretch(3, 1);
    g->setRowStretch(4, 1);

    txtAddress = memoBox("txtAddress", 256, [this](const QString &t) { m_objThis->Address()->setFullAddress(t); });
    // Four text lines plus a 12-pixel allowance: with a line spacing of 16 pixels the box is 76
    // pixels tall.
    txtAddress->setFixedHeight(txtAddress->fontMetrics().lineSpacing() * 4 + 12);
    cmdAddress = button("cmdAddress", QStringLiteral("Address..."), [this] {
        // The address object takes the box's text first, so the dialog shows what the box shows.
        m_objThis->Address()->setFullAddress(txtAddress->toPlainText());
        editAddress(txtAddress, m_objThis->Address());
    });
    // The phone and fax masks come from EditorLayout and are the same ones the event pages use.
    amskPhone = maskBox("amskPhone", EditorLayout::kPhoneMask, [this](const QString &t) { m_objThis->setPhone(t); });
    amskFax = maskBox("amskFax", EditorLayout::kFaxMask, [this](const QString &t) { m_objThis->setFax(t); });
    auto *a = EditorLayout::grid(tabMain->Page(1));
    EditorLayout::row(a, 0, cmdAddress, txtAddress, 0, 2);
    a->setAlignment(cmdAddress, Qt::AlignTop);
    EditorLayout::row(a, 1, label(QStringLiteral("&Phone:"), amskPhone), amskPhone);
    EditorLayout::row(a, 2, label(QStringLiteral("&Fax:"), amskFax), amskFax);
    // Column 2 takes the spare width and row 3 the spare height, so the address and phone rows
    // stay at the top.
    a->setColumnStretch(1, 0);
    a->setColumnStretch(2, 1);
    a->setRowStretch(3, 1);

    // The notes box alone fills the Notes page, spanning two grid columns.
    txtNotes = memoBox("txtNotes", 0, [this](const QString &t) { m_objThis->setNotes(t); });
    auto *n = EditorLayout::grid(tabMain->Page(2));
    n->addWidget(txtNotes, 0, 0, 1, 2);

    resize(520, 340);
}

// The number boxes are set to 0 rather than cleared, so a blank form shows zero capacities and a
// zero fee.
void frmVenue::InitForm()
{
    txtVenueName->clear();
    txtContactName->clear();
    txtAddress->clear();
    txtNotes->clear();
    amskPhone->SetValue(QString());
    amskFax->SetValue(QString());
    alngSeatedCapacity->SetValue(0.0);
    alngStandingCapacity->SetValue(0.0);
    acurRentalFee->SetValue(0.0);
}

void frmVenue::DisplayObject()
{
    const clsVenue &v = *m_objThis;
    txtVenueName->setText(v.VenueName());
    txtContactName->setText(v.ContactName());
    // When SetValue reports failure, for instance for a value outside the box's range, the box is
    // cleared rather than left showing the previous venue's number.
    if (!alngSeatedCapacity->SetValue(double(v.SeatedCapacity())))
        alngSeatedCapacity->Clear();
    if (!alngStandingCapacity->SetValue(double(v.StandingCapacity())))
        alngStandingCapacity->Clear();
    if (!acurRentalFee->SetValue(v.RentalFee()))
        acurRentalFee->Clear();
    txtAddress->setPlainText(v.Address()->FullAddress());
    // Phone and fax go in through SetValue, as the stored value the mask then formats.
    amskPhone->SetValue(v.Phone());
    amskFax->SetValue(v.Fax());
    txtNotes->setPlainText(v.Notes());
}
