/*
 * Lets the user pick one event document to send. Choosing a type loads that type's documents, and
 * choosing a document shows its description. OK keeps the chosen document for Document() and
 * closes with 1.
 */
#include "output/frmSelectDocument.h"

#include "ftora700/clsDocuments.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/ui/ModalRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using PrintDialogParts::guarded;

frmSelectDocument::frmSelectDocument(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDocument"));
    setWindowTitle(QStringLiteral("Select Document To Send"));
    QGroupBox *document = PrintDialogParts::documentFrame(this, &acboTypes, &acboDocuments);
    QGroupBox *description = PrintDialogParts::descriptionFrame(this, &lblDetails);
    QBoxLayout *buttons = PrintDialogParts::okCancelButtons(this, &cmdOK, &cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(document);
    layout->addWidget(description);
    layout->addLayout(buttons);
    resize(420, 260);

    connect(acboTypes, &ListCombo::Click, this, guarded(this, "acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this,
            guarded(this, "acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded(this, "cmdOK", [this] { cmdOK_Click(); }));
}

int frmSelectDocument::DoModal()
{
    ui::setModalResult(this, 2);
    // Each run gets a new collection and drops the previous choice, so Document() is empty unless
    // this run ended with OK.
    m_colDocuments = std::make_shared<clsDocuments>();
    m_objDocument.reset();
    lblDetails->clear();
    // The text before the tab is the type code passed to LoadDocumentsCombo; codes 4 and 5 are not
    // offered here.
    PrintDialogParts::fillTypes(*acboTypes, {"1\tFunction Sheets", "2\tInvoices", "3\tProposals", "6\tOther"});
    return ui::runModal(this);
}

void frmSelectDocument::acboTypes_Click()
{
    const int type = PrintDialogParts::selectedType(*acboTypes);
    // The old description is cleared because the document list it came from is about to be
    // replaced.
    lblDetails->clear();
    modPrint::LoadDocumentsCombo(m_colDocuments, type, *acboDocuments);
    PrintDialogParts::selectDefaultDocument(*acboDocuments, type);
}

void frmSelectDocument::acboDocuments_Click()
{
    PrintDialogParts::showDetails(*lblDetails, *acboDocuments, m_colDocuments.get());
}

void frmSelectDocument::cmdOK_Click()
{
    m_objDocument = PrintDialogParts::selectedDocument(*acboDocuments, m_colDocuments.get());
    // With no document chosen, OK does nothing and the dialog stays open.
    if (m_objDocument)
        ui::endModal(this, 1);
}
