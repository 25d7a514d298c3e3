#include "output/frmPrint.h"

#include "ftora700/clsApplication.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsOptions.h"
#include "ftora700/clsPacket.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/controls/NumberEdit.h"
#include "platform/report/Printers.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "shell/fpList20.h"
#include "shell/modCommon.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPackets = -1;

}

using PrintDialogParts::listCombo;
using PrintDialogParts::named;
using PrintDialogParts::selectedColumn;

frmPrint::frmPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));

    QGroupBox *document = PrintDialogParts::documentFrame(this, &acboTypes, &acboDocuments);

    QGroupBox *description = PrintDialogParts::descriptionFrame(this, &lblDetails);

    auto *printTo = new QGroupBox(QStringLiteral("Print To"), this);
    optPreview = named(new QRadioButton(QStringLiteral("Pre&view Window"), printTo), "optPreview");
    optPrinter = named(new QRadioButton(QStringLiteral("&Printer"), printTo), "optPrinter");
    auto *printToLayout = new QVBoxLayout(printTo);
    printToLayout->addWidget(optPreview);
    printToLayout->addWidget(optPrinter);

    auto *copies = new QGroupBox(QStringLiteral("Copies"), this);
    alngNumCopies = named(new LongEdit(copies), "alngNumCopies");
    alngNumCopies->SetRange(1, 100);
    alngNumCopies->SetValue(1.0);
    (new QFormLayout(copies))->addRow(QStringLiteral("Number of copies:"), alngNumCopies);

    auto *printer = new QGroupBox(QStringLiteral("Current Printer"), this);
    acboPrinters = listCombo(printer, "acboPrinters", 1, 0);
    cmdSetup = named(new QPushButton(QStringLiteral("&Setup..."), printer), "cmdSetup");
    auto *printerLayout = new QHBoxLayout(printer);
    printerLayout->addWidget(acboPrinters, 1);
    printerLayout->addWidget(cmdSetup);

    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");

    auto *middle = new QHBoxLayout;
    middle->addWidget(printTo, 1);
    middle->addWidget(copies, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(description);
    layout->addLayout(middle);
    layout->addWidget(printer);
    layout->addLayout(buttons);
    resize(440, 420);

    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmPrint.") + QString::fromLatin1(name), f);
    };
    connect(acboTypes, &ListCombo::Click, this, guarded("acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this, guarded("acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(acboPrinters, &ListCombo::Click, this, guarded("acboPrinters_Click", [this] { acboPrinters_Click(); }));
    connect(cmdSetup, &QPushButton::clicked, this, guarded("cmdSetup", [this] { cmdSetup_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
}

void frmPrint::SetEventNumCollection(const QList<double> &eventNums)
{
    m_colEventNums.clear();
    for (double n : eventNums)
        m_colEventNums << qint64(std::llround(n));
}

int frmPrint::DoModal()
{
    m_colDocuments = std::make_shared<clsDocuments>();
    Init();
    ui::runModal(this);
    return 0;
}

void frmPrint::Init()
{
    lblDetails->clear();
    modPrint::LoadPrintersCombo(*acboPrinters);
    acboTypes->Clear();
    acboTypes->AddItem(QStringLiteral("1\tFunction Sheets"));
    acboTypes->AddItem(QStringLiteral("2\tInvoices"));
    acboTypes->AddItem(QStringLiteral("3\tProposals"));
    acboTypes->AddItem(QStringLiteral("6\tOther"));
    acboTypes->AddItem(QStringLiteral("-1\tDocument Packets"));
    acboTypes->SetListIndex(0);
    optPrinter->setChecked(true);
    UpdatePreview();
}

int frmPrint::GetSelectedType() const
{
    return selectedColumn(*acboTypes, 0).toInt();
}

void frmPrint::UpdatePreview()
{
    optPreview->setEnabled(m_colEventNums.size() < 2 && GetSelectedType() != kPackets);
}

void frmPrint::acboTypes_Click()
{
    const int type = GetSelectedType();
    lblDetails->clear();
    if (type == kPackets) {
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
    if (acboDocuments->ListIndex() < 0) {
        lblDetails->clear();
        return;
    }
    const QString key = selectedColumn(*acboDocuments, 0);
    if (GetSelectedType() == kPackets) {
        lblDetails->setText(m_colPackets && m_colPackets->Exists(key) ? m_colPackets->Item(key)->Description() : QString());
    } else {
        const qint64 id = modPrint::DocumentIdOfKey(key);
        lblDetails->setText(m_colDocuments && m_colDocuments->ExistsDocumentId(id)
                                ? m_colDocuments->ItemByDocumentId(id)->Details()
                                : QString());
    }
}

void frmPrint::acboPrinters_Click()
{
    PrintDialogParts::choosePrinter(*acboPrinters);
}

void frmPrint::cmdSetup_Click()
{
    PrintDialogParts::setupPrinter(*acboPrinters);
}

void frmPrint::cmdOK_Click()
{
    if (acboDocuments->ListIndex() < 0 || m_colEventNums.isEmpty())
        return;
    const int destination = optPrinter->isChecked() ? modPrint::kPrinter : modPrint::kPreview;
    const int copies = alngNumCopies->LongValue();
    const QString key = selectedColumn(*acboDocuments, 0);
    if (GetSelectedType() == kPackets) {
        if (m_colPackets && m_colPackets->Exists(key))
            modPrint::PrintPacket(*m_colPackets->Item(key), m_colEventNums, destination, copies);
        return;
    }
    const qint64 id = modPrint::DocumentIdOfKey(key);
    if (!m_colDocuments || !m_colDocuments->ExistsDocumentId(id))
        return;
    const auto document = m_colDocuments->ItemByDocumentId(id);
    for (qint64 eventNum : std::as_const(m_colEventNums))
        modPrint::PrintDocument(eventNum, *document, destination, copies);
}
