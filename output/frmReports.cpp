/*
 * Runs report documents: types 4, 5, 8 and 7, the documents of the chosen type, a date range for
 * sales and production reports, and printer or preview. SetObject before DoModal preselects that
 * document's type and file name. OK hands the document's file to modPrint::ExecutePrint with an
 * empty first argument and one copy, and the dialog stays open; DoModal always returns 0.
 */
#include "output/frmReports.h"

#include "common/fpList20.h"
#include "common/modCommon.h"
#include "ftora700/clsDocuments.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/DateTimeEdit.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ModalRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using PrintDialogParts::guarded;
using PrintDialogParts::named;

namespace {

bool isRangeType(int type)
{
    // Only these two types use the date range.
    return type == clsDocument::SalesReport || type == clsDocument::ProductionReport;
}

}  // namespace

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

    QGroupBox *printTo = PrintDialogParts::printToFrame(this, Qt::Horizontal, &optPreview, &optPrinter);
    QGroupBox *printer = PrintDialogParts::printerFrame(this, &acboPrinters, &cmdSetup);
    QBoxLayout *buttons = PrintDialogParts::okCancelButtons(this, &cmdOK, &cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(description);
    layout->addWidget(fraDateRange);
    layout->addWidget(printTo);
    layout->addWidget(printer);
    layout->addLayout(buttons);
    resize(440, 440);

    connect(acboTypes, &ListCombo::Click, this, guarded(this, "acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this,
            guarded(this, "acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded(this, "cmdOK", [this] { cmdOK_Click(); }));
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
        // Type before document: the document row is then looked up by file name in column 1 of
        // what the document list holds.
        fpList20::SelectListItem(*acboTypes, 0, QString::number(m_objDocument->DocumentType()));
        fpList20::SelectListItem(*acboDocuments, 1, m_objDocument->FileName());
    }
    ui::runModal(this);
    return 0;
}

void frmReports::Init()
{
    // Both dates are cleared, then From alone is set to today.
    adatFromDate->Clear();
    adatToDate->Clear();
    lblDetails->clear();
    adatFromDate->SetDate(Clock::today());
    modPrint::LoadPrintersCombo(*acboPrinters);
    PrintDialogParts::fillTypes(*acboTypes,
                                {"4\tSales Reports", "5\tProduction Reports", "8\tLabels", "7\tOther Reports"});
    optPrinter->setChecked(true);
}

int frmReports::GetSelectedType() const
{
    return PrintDialogParts::selectedType(*acboTypes);
}

void frmReports::EnableDateRange()
{
    // Example: a sales report enables the frame and sets From to today; labels clear both dates
    // and disable the whole frame.
    const bool range = isRangeType(GetSelectedType());
    if (range) {
        adatFromDate->SetDate(Clock::today());
    } else {
        adatFromDate->Clear();
        adatToDate->Clear();
    }
    for (QWidget *w :
         {static_cast<QWidget *>(adatFromDate), static_cast<QWidget *>(adatToDate), static_cast<QWidget *>(lblFromDate),
          static_cast<QWidget *>(lblToDate), static_cast<QWidget *>(fraDateRange)})
        w->setEnabled(range);
}

void frmReports::acboTypes_Click()
{
    lblDetails->clear();
    modPrint::LoadDocumentsCombo(m_colDocuments, GetSelectedType(), *acboDocuments);
    // The first document is selected; no default document is looked up here.
    if (acboDocuments->ListCount() > 0)
        acboDocuments->SetListIndex(0);
    EnableDateRange();
}

void frmReports::acboDocuments_Click()
{
    PrintDialogParts::showDetails(*lblDetails, *acboDocuments, m_colDocuments.get());
}

void frmReports::cmdOK_Click()
{
    const auto document = PrintDialogParts::selectedDocument(*acboDocuments, m_colDocuments.get());
    if (!document)
        return;
    const int destination = optPrinter->isChecked() ? modPrint::kPrinter : modPrint::kPreview;
    // The range check follows the chosen document's own type, not the type list; an invalid range
    // returns without printing.
    if (isRangeType(document->DocumentType())) {
        if (!modCommon::ValidateDateRange(adatFromDate, adatToDate))
            return;
        modPrint::ExecutePrint(QString(), document->FileName(), destination, adatFromDate->Date(), adatToDate->Date(),
                               1);
    } else {
        // Other reports get empty dates.
        modPrint::ExecutePrint(QString(), document->FileName(), destination, {}, {}, 1);
    }
}
