/*
 * A modal dialog with a From and a To date box and OK/Cancel buttons; the dates go in and come out
 * as text. DoModal presets the result to 2, so any way of closing other than OK counts as
 * cancelled. Cancel ends with 2. OK checks that both boxes hold a date and that From is not after
 * To, and only then ends with 1. A failed check shows a message and leaves the dialog open.
 */
#include "views/frmSelectDates.h"

#include "platform/controls/DateTimeEdit.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSelectDates::frmSelectDates(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDates"));
    setWindowTitle(QStringLiteral("Select Date Range"));

    auto *fraDates = new QGroupBox(QStringLiteral("Date Range"), this);
    fraDates->setObjectName(QStringLiteral("fraDates"));
    adatFromDate = new DateTimeEdit(fraDates);
    adatFromDate->setObjectName(QStringLiteral("adatFromDate"));
    adatToDate = new DateTimeEdit(fraDates);
    adatToDate->setObjectName(QStringLiteral("adatToDate"));
    auto *lblFrom = new QLabel(QStringLiteral("&From:"), fraDates);
    // The labels' mnemonics move focus to the text part of each date box.
    lblFrom->setBuddy(adatFromDate->lineEdit());
    auto *lblTo = new QLabel(QStringLiteral("&To:"), fraDates);
    lblTo->setBuddy(adatToDate->lineEdit());
    auto *grid = new QGridLayout(fraDates);
    grid->addWidget(lblFrom, 0, 0);
    grid->addWidget(adatFromDate, 0, 1);
    grid->addWidget(lblTo, 1, 0);
    grid->addWidget(adatToDate, 1, 1);
    grid->setColumnStretch(1, 1);

    const ui::OkCancelRow buttons = ui::okCancelRow(this);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraDates);
    layout->addLayout(buttons.layout);
    // Tab goes through both date texts, then OK, then Cancel.
    setTabOrder(adatFromDate->lineEdit(), adatToDate->lineEdit());
    setTabOrder(adatToDate->lineEdit(), cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this,
            vb::guard(QStringLiteral("frmSelectDates.cmdOK_Click"), [this] { cmdOK_Click(); }));
    // Cancel ends the dialog with 2 without any check.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ui::endModal(this, 2); });
    // The width is fixed at 40 more than the layout asks for.
    setFixedWidth(sizeHint().width() + 40);
}

QString frmSelectDates::FromDate() const
{
    return adatFromDate->Text();
}

void frmSelectDates::setFromDate(const QString &date)
{
    adatFromDate->SetText(date);
}

QString frmSelectDates::ToDate() const
{
    return adatToDate->Text();
}

void frmSelectDates::setToDate(const QString &date)
{
    adatToDate->SetText(date);
}

int frmSelectDates::DoModal()
{
    // A window closed by its frame returns this preset 2.
    ui::setModalResult(this, 2);
    return ui::runModal(this);
}

void frmSelectDates::cmdOK_Click()
{
    // A box the user emptied holds no day to compare.
    if (adatFromDate->IsEmpty()) {
        vb::MsgBox(QStringLiteral("'From Date' parameter is missing."), vb::vbInformation);
        adatFromDate->setFocus();
        return;
    }
    if (adatToDate->IsEmpty()) {
        vb::MsgBox(QStringLiteral("'To Date' parameter is missing."), vb::vbInformation);
        adatToDate->setFocus();
        return;
    }
    // An equal From and To is accepted. When From is later, the focus is left where it was.
    if (adatFromDate->Date() > adatToDate->Date()) {
        vb::MsgBox(QStringLiteral("'From' date must be less than or equal to 'To' date."), vb::vbInformation);
        return;
    }
    ui::endModal(this, 1);
}
