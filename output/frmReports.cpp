#include "output/frmReports.h"

#include "ftora700/clsDocuments.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/report/Printers.h"
#include "platform/runtime/Clock.h"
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

using PrintDialogParts::listCombo;
using PrintDialogParts::named;
using PrintDialogParts::selectedColumn;

namespace {

bool isRangeType(int type)
{
    return type == clsDocument::SalesReport || type == clsDocument::ProductionReport;
}

}

frmReports::frmReports(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Reporting"));

    QGroupBox *document = PrintDialogParts::documentFrame(this, &acboTypes, &acboDocuments);

    QGroupBox *description = PrintDialogParts::descriptionFrame(this, &lblDetails);

    fraDateRange = named(new QGroupBox(QStringLiteral("Date Range"), this), "fraDateRange");
    adatFromDate = named(new DateTimeEdit(fraDateRange), "adatFromDate");
    adatToDate = named(new DateTimeEdit(fraDateRange), "adatToDate");
    lblFromDate = named(new QLabel(QStringLiteral("&From:"), fraDateRange), "lblFromDate");
    lblFromDate->setBuddy(adatFromDate);
    lblToDate = named(new QLabel(QStringLiteral("&To:"), fraDateRange), "lblToDate");
    lblToDate->setBuddy(adatToDate);
    auto *range = new QHBoxLayout(fraDateRange);
    range->addWidget(lblFromDate);
    range->addWidget(adatFromDate, 1);
    range->addSpacing(12);
    range->addWidget(lblToDate);
    range->addWidget(adatToDate, 1);

    auto *printTo = new QGroupBox(QStringLiteral("Print To"), this);
    optPreview = named(new QRadioButton(QStringLiteral("Pre&view Window"), printTo), "optPreview");
    optPrinter = named(new QRadioButton(QStringLiteral("&Printer"), printTo), "optPrinter");
    auto *printToLayout = new QHBoxLayout(printTo);
    printToLayout->addWidget(optPreview);
    printToLayout->addWidget(optPrinter);
    printToLayout->addStretch(1);

    auto *printer = new QGroupBox(QStringLiteral("Current Printer"), this);
    acboPrinters = listCombo(printer, "acboPrinters", 1, 0);
    cmdSetup = named(new QPushButton(QStringLiteral("&Setup..."), printer), "cmdSetup");
    auto *printerLayout = new QHBoxLayout(printer);
    printerLayout->addWidget(acboPrinters, 1);
    printerLayout->addWidget(cmdSetup);

    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(description);
    layout->addWidget(fraDateRange);
    layout->addWidget(printTo);
    layout->addWidget(printer);
    layout->addLayout(buttons);
    resize(440, 440);

    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmReports.") + QString::fromLatin1(name), f);
    };
    connect(acboTypes, &ListCombo::Click, this, guarded("acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this, guarded("acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(acboPrinters, &ListCombo::Click, this, guarded("acboPrinters_Click", [this] { acboPrinters_Click(); }));
    connect(cmdSetup, &QPushButton::clicked, this, guarded("cmdSetup", [this] { cmdSetup_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
}

void frmReports::SetObject(std::shared_ptr<clsDocument> document)
{
    m_objDocument = std::move(document);
}

int frmReports::DoModal()
{
    m_colDocuments = std::make_shared<clsDocuments>();
    Init();
    if (m_objDocument) {
        fpList20::SelectListItem(*acboTypes, 0, QString::number(m_objDocument->DocumentType()));
        fpList20::SelectListItem(*acboDocuments, 1, m_objDocument->FileName());
    }
    ui::runModal(this);
    return 0;
}

void frmReports::Init()
{
    adatFromDate->Clear();
    adatToDate->Clear();
    lblDetails->clear();
    adatFromDate->SetDate(Clock::today());
    modPrint::LoadPrintersCombo(*acboPrinters);
    acboTypes->Clear();
    acboTypes->AddItem(QStringLiteral("4\tSales Reports"));
    acboTypes->AddItem(QStringLiteral("5\tProduction Reports"));
    acboTypes->AddItem(QStringLiteral("8\tLabels"));
    acboTypes->AddItem(QStringLiteral("7\tOther Reports"));
    acboTypes->SetListIndex(0);
    optPrinter->setChecked(true);
}

int frmReports::GetSelectedType() const
{
    return selectedColumn(*acboTypes, 0).toInt();
}

void frmReports::EnableDateRange()
{
    const bool range = isRangeType(GetSelectedType());
    if (range) {
        adatFromDate->SetDate(Clock::today());
    } else {
        adatFromDate->Clear();
        adatToDate->Clear();
    }
    for (QWidget *w : {static_cast<QWidget *>(adatFromDate), static_cast<QWidget *>(adatToDate),
                       static_cast<QWidget *>(lblFromDate), static_cast<QWidget *>(lblToDate),
                       static_cast<QWidget *>(fraDateRange)})
        w->setEnabled(range);
}

void frmReports::acboTypes_Click()
{
    lblDetails->clear();
    modPrint::LoadDocumentsCombo(m_colDocuments, GetSelectedType(), *acboDocuments);
    if (acboDocuments->ListCount() > 0)
        acboDocuments->SetListIndex(0);
    EnableDateRange();
}

void frmReports::acboDocuments_Click()
{
    const qint64 id = modPrint::DocumentIdOfKey(selectedColumn(*acboDocuments, 0));
    lblDetails->setText(m_colDocuments && m_colDocuments->ExistsDocumentId(id)
                            ? m_colDocuments->ItemByDocumentId(id)->Details()
                            : QString());
}

void frmReports::acboPrinters_Click()
{
    PrintDialogParts::choosePrinter(*acboPrinters);
}

void frmReports::cmdSetup_Click()
{
    PrintDialogParts::setupPrinter(*acboPrinters);
}

void frmReports::cmdOK_Click()
{
    const qint64 id = modPrint::DocumentIdOfKey(selectedColumn(*acboDocuments, 0));
    if (!m_colDocuments || !m_colDocuments->ExistsDocumentId(id))
        return;
    const auto document = m_colDocuments->ItemByDocumentId(id);
    const int destination = optPrinter->isChecked() ? modPrint::kPrinter : modPrint::kPreview;
    if (isRangeType(document->DocumentType())) {
        if (!modCommon::ValidateDateRange(adatFromDate, adatToDate))
            return;
        modPrint::ExecutePrint(QString(), document->FileName(), destination, adatFromDate->Date(), adatToDate->Date(), 1);
    } else {
        modPrint::ExecutePrint(QString(), document->FileName(), destination, {}, {}, 1);
    }
}
