/*
 * Prints one document or one packet for a set of event numbers. SetEventNumCollection must come
 * first, since OK does nothing without events. The type list ends with -1, which loads packets
 * instead of documents and forces the printer. Preview is offered only for fewer than two events
 * and a non-packet type. OK prints and leaves the dialog open; DoModal always returns 0.
 */
#include "output/frmPrint.h"

#include "ftora700/clsDocuments.h"
#include "ftora700/clsPacket.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/NumberEdit.h"
#include "platform/ui/ModalRunner.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Type value of the "Document Packets" row; choosing it switches the document list to packets.
constexpr int kPackets = -1;

}  // namespace

using PrintDialogParts::guarded;
using PrintDialogParts::named;
using PrintDialogParts::selectedColumn;

frmPrint::frmPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));

    QGroupBox *document = PrintDialogParts::documentFrame(this, &acboTypes, &acboDocuments);
    QGroupBox *description = PrintDialogParts::descriptionFrame(this, &lblDetails);
    QGroupBox *printTo = PrintDialogParts::printToFrame(this, Qt::Vertical, &optPreview, &optPrinter);

    auto *copies = new QGroupBox(QStringLiteral("Copies"), this);
    alngNumCopies = named(new LongEdit(copies), "alngNumCopies");
    alngNumCopies->SetRange(1, 100);
    alngNumCopies->SetValue(1.0);
    (new QFormLayout(copies))->addRow(QStringLiteral("Number of copies:"), alngNumCopies);

    QGroupBox *printer = PrintDialogParts::printerFrame(this, &acboPrinters, &cmdSetup);
    QBoxLayout *buttons = PrintDialogParts::okCancelButtons(this, &cmdOK, &cmdCancel);

    auto *middle = new QHBoxLayout;
    middle->addWidget(printTo, 1);
    middle->addWidget(copies, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(description);
    layout->addLayout(middle);
    layout->addWidget(printer);
    layout->addLayout(buttons);
    resize(440, 420);

    connect(acboTypes, &ListCombo::Click, this, guarded(this, "acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this,
            guarded(this, "acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded(this, "cmdOK", [this] { cmdOK_Click(); }));
}

void frmPrint::SetEventNumCollection(const QList<double> &eventNums)
{
    m_colEventNums.clear();
    // Each number is rounded to the nearest whole value, halves away from zero: 2.5 becomes 3, 2.4
    // becomes 2.
    for (double n : eventNums)
        m_colEventNums << qint64(std::llround(n));
}

int frmPrint::DoModal()
{
    // A new collection per run, reloaded by type when a type is chosen.
    m_colDocuments = std::make_shared<clsDocuments>();
    Init();
    ui::runModal(this);
    // 0 whatever ended the run.
    return 0;
}

void frmPrint::Init()
{
    lblDetails->clear();
    modPrint::LoadPrintersCombo(*acboPrinters);
    // The first type is selected, which loads its documents; the printer is then chosen by
    // default.
    PrintDialogParts::fillTypes(
        *acboTypes, {"1\tFunction Sheets", "2\tInvoices", "3\tProposals", "6\tOther", "-1\tDocument Packets"});
    optPrinter->setChecked(true);
    UpdatePreview();
}

int frmPrint::GetSelectedType() const
{
    return PrintDialogParts::selectedType(*acboTypes);
}

void frmPrint::UpdatePreview()
{
    // Example: two event numbers, or the packet type, disable Preview.
    optPreview->setEnabled(m_colEventNums.size() < 2 && GetSelectedType() != kPackets);
}

void frmPrint::acboTypes_Click()
{
    const int type = GetSelectedType();
    lblDetails->clear();
    if (type == kPackets) {
        // m_colPackets stays null until this branch runs, which is why later uses check it first;
        // packets print only to the printer.
        modPrint::LoadPacketsCombo(m_colPackets, *acboDocuments);
        optPrinter->setChecked(true);
    } else {
        modPrint::LoadDocumentsCombo(m_colDocuments, type, *acboDocuments);
        PrintDialogParts::selectDefaultDocument(*acboDocuments, type);
    }
    UpdatePreview();
}

void frmPrint::acboDocuments_Click()
{
    // No row chosen leaves the details empty.
    if (acboDocuments->ListIndex() < 0) {
        lblDetails->clear();
        return;
    }
    if (GetSelectedType() == kPackets) {
        const QString key = selectedColumn(*acboDocuments, 0);
        lblDetails->setText(m_colPackets && m_colPackets->Exists(key) ? m_colPackets->Item(key)->Description()
                                                                      : QString());
    } else {
        PrintDialogParts::showDetails(*lblDetails, *acboDocuments, m_colDocuments.get());
    }
}

void frmPrint::cmdOK_Click()
{
    // Nothing happens without a chosen row or without any event number.
    if (acboDocuments->ListIndex() < 0 || m_colEventNums.isEmpty())
        return;
    const int destination = optPrinter->isChecked() ? modPrint::kPrinter : modPrint::kPreview;
    const int copies = alngNumCopies->LongValue();
    if (GetSelectedType() == kPackets) {
        const QString key = selectedColumn(*acboDocuments, 0);
        if (m_colPackets && m_colPackets->Exists(key))
            modPrint::PrintPacket(*m_colPackets->Item(key), m_colEventNums, destination, copies);
        return;
    }
    const auto document = PrintDialogParts::selectedDocument(*acboDocuments, m_colDocuments.get());
    if (!document)
        return;
    // One print per event, each with the chosen number of copies.
    for (qint64 eventNum : std::as_const(m_colEventNums))
        modPrint::PrintDocument(eventNum, *document, destination, copies);
}
