#include "output/frmSelectDocument.h"

#include "ftora700/clsApplication.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsOptions.h"
#include "output/PrintDialogParts.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/runtime/Guard.h"
#include "platform/ui/ModalRunner.h"
#include "shell/fpList20.h"
#include "shell/modCommon.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using PrintDialogParts::listCombo;
using PrintDialogParts::named;
using PrintDialogParts::selectedColumn;

frmSelectDocument::frmSelectDocument(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectDocument"));
    setWindowTitle(QStringLiteral("Select Document To Send"));
    QGroupBox *document = PrintDialogParts::documentFrame(this, &acboTypes, &acboDocuments);
    QGroupBox *description = PrintDialogParts::descriptionFrame(this, &lblDetails);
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
    layout->addLayout(buttons);
    resize(420, 260);

    auto guarded = [this](const char *name, auto f) {
        return vb::guard(QStringLiteral("frmSelectDocument.") + QString::fromLatin1(name), f);
    };
    connect(acboTypes, &ListCombo::Click, this, guarded("acboTypes_Click", [this] { acboTypes_Click(); }));
    connect(acboDocuments, &ListCombo::Click, this, guarded("acboDocuments_Click", [this] { acboDocuments_Click(); }));
    connect(cmdOK, &QPushButton::clicked, this, guarded("cmdOK", [this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded("cmdCancel", [this] { ui::endModal(this, 2); }));
}

int frmSelectDocument::DoModal()
{
    ui::setModalResult(this, 2);
    m_colDocuments = std::make_shared<clsDocuments>();
    m_objDocument.reset();
    lblDetails->clear();
    acboTypes->Clear();
    acboTypes->AddItem(QStringLiteral("1\tFunction Sheets"));
    acboTypes->AddItem(QStringLiteral("2\tInvoices"));
    acboTypes->AddItem(QStringLiteral("3\tProposals"));
    acboTypes->AddItem(QStringLiteral("6\tOther"));
    acboTypes->SetListIndex(0);
    return ui::runModal(this);
}

void frmSelectDocument::acboTypes_Click()
{
    const int type = selectedColumn(*acboTypes, 0).toInt();
    lblDetails->clear();
    modPrint::LoadDocumentsCombo(m_colDocuments, type, *acboDocuments);
    PrintDialogParts::selectDefaultDocument(*acboDocuments, type);
}

void frmSelectDocument::acboDocuments_Click()
{
    const qint64 id = modPrint::DocumentIdOfKey(selectedColumn(*acboDocuments, 0));
    lblDetails->setText(m_colDocuments && m_colDocuments->ExistsDocumentId(id)
                            ? m_colDocuments->ItemByDocumentId(id)->Details()
                            : QString());
}

void frmSelectDocument::cmdOK_Click()
{
    // By number: the row's key, not its position or description.
    const qint64 id = modPrint::DocumentIdOfKey(selectedColumn(*acboDocuments, 0));
    if (!m_colDocuments || !m_colDocuments->ExistsDocumentId(id))
        return;
    m_objDocument = m_colDocuments->ItemByDocumentId(id);
    ui::endModal(this, 1);
}
