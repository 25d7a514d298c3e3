#include "output/PrintDialogParts.h"

#include "ftora700/clsApplication.h"
#include "ftora700/clsOptions.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/report/Printers.h"
#include "shell/fpList20.h"
#include "shell/modCommon.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace PrintDialogParts {

ListCombo *listCombo(QWidget *parent, const char *name, int columns, int textColumn)
{
    auto *c = named(new ListCombo(parent), name);
    c->SetColumns(columns);
    for (int i = 0; i < columns; ++i)
        c->SetColumnHidden(i, i != textColumn);
    c->SetTextColumn(textColumn);
    c->setMinimumWidth(240);
    return c;
}

QString selectedColumn(const ListCombo &combo, int column)
{
    return combo.ListIndex() < 0 ? QString() : combo.ColText(combo.ListIndex(), column);
}

void choosePrinter(const ListCombo &printers)
{
    // By name: the list may differ from the system's by now.
    const QString name = selectedColumn(printers, 0);
    if (!name.isEmpty())
        report::setCurrentPrinter(name);
}

void setupPrinter(ListCombo &printers)
{
    QString printerName;
    if (modPrint::DisplayPrinSetupDialog(printerName)) {
        modPrint::LoadPrintersCombo(printers);
        fpList20::SelectListItem(printers, 0, printerName);
    }
}

QGroupBox *documentFrame(QWidget *parent, ListCombo **types, ListCombo **documents)
{
    auto *frame = new QGroupBox(QStringLiteral("Document"), parent);
    *types = listCombo(frame, "acboTypes", 2, 1);
    *documents = listCombo(frame, "acboDocuments", 3, 2);
    auto *form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Type:"), *types);
    form->addRow(QStringLiteral("Name:"), *documents);
    return frame;
}

QGroupBox *descriptionFrame(QWidget *parent, QLabel **details)
{
    auto *frame = new QGroupBox(QStringLiteral("Document Description"), parent);
    QLabel *label = named(new QLabel(frame), "lblDetails");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3);
    (new QVBoxLayout(frame))->addWidget(label);
    *details = label;
    return frame;
}

void selectDefaultDocument(ListCombo &documents, int documentType)
{
    const auto options = modCommon::g_objApp->Options();
    QString fileName;
    if (documentType == 1)
        fileName = options->DefaultFunctionSheetDocument();
    else if (documentType == 2)
        fileName = options->DefaultInvoiceDocument();
    else if (documentType == 3)
        fileName = options->DefaultProposalDocument();
    if (!fileName.isEmpty())
        fpList20::SelectListItem(documents, 1, fileName);
    else if (documents.ListCount() > 0)
        documents.SetListIndex(0);
}

}
