/*
 * Builds the shared parts of the print dialogs: lists with hidden key columns, document and
 * printer frames, print-to choices and an OK/Cancel row. Each builder creates its widgets under
 * the given parent, returns the frame or layout, and hands back the inner controls through
 * out-pointers. Document lists keep the key in column 0, which selectedDocument uses to find the
 * clsDocument. The printer frame wires its list and Setup button to modPrint and to report's
 * current printer.
 */
#include "output/PrintDialogParts.h"

#include "common/fpList20.h"
#include "common/modCommon.h"
#include "ftora700/clsApplication.h"
#include "ftora700/clsDocuments.h"
#include "ftora700/clsOptions.h"
#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/report/Printers.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/OkCancelRow.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace PrintDialogParts {

ListCombo *listCombo(QWidget *parent, const char *name, int columns, int textColumn)
{
    auto *c = named(new ListCombo(parent), name);
    c->SetColumns(columns);
    // Only textColumn stays visible; with 2 columns and textColumn 1, column 0 is hidden and
    // column 1 is shown.
    for (int i = 0; i < columns; ++i)
        c->SetColumnHidden(i, i != textColumn);
    c->SetTextColumn(textColumn);
    c->setMinimumWidth(240);
    return c;
}

QString selectedColumn(const ListCombo &combo, int column)
{
    // With no selection the result is an empty string, which selectedType turns into 0.
    return combo.ListIndex() < 0 ? QString() : combo.ColText(combo.ListIndex(), column);
}

QGroupBox *documentFrame(QWidget *parent, ListCombo **types, ListCombo **documents)
{
    // Types show column 1 and keep the type number in column 0; documents show column 2 and keep
    // the key in column 0.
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
    // At least three lines tall, even while the description is empty.
    label->setMinimumHeight(label->fontMetrics().lineSpacing() * 3);
    (new QVBoxLayout(frame))->addWidget(label);
    *details = label;
    return frame;
}

void fillTypes(ListCombo &types, std::initializer_list<const char *> rows)
{
    // Clears first so a refill does not duplicate rows, then selects the first row.
    types.Clear();
    for (const char *row : rows)
        types.AddItem(QString::fromLatin1(row));
    types.SetListIndex(0);
}

int selectedType(const ListCombo &types)
{
    // Column 0 holds the type number; toInt gives 0 for empty or non-numeric text.
    return selectedColumn(types, 0).toInt();
}

void selectDefaultDocument(ListCombo &documents, int documentType)
{
    const auto options = modCommon::g_objApp->Options();
    QString fileName;
    // Types 1, 2 and 3 take the function sheet, invoice and proposal defaults. Any other type
    // leaves the name empty and falls through to the first row.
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

std::shared_ptr<clsDocument> selectedDocument(const ListCombo &documents, const clsDocuments *collection)
{
    // By number: the row's key, not its position or description.
    const qint64 id = modPrint::DocumentIdOfKey(selectedColumn(documents, 0));
    // A null collection or an unknown id gives nullptr, and showDetails then blanks the label.
    if (!collection || !collection->ExistsDocumentId(id))
        return nullptr;
    return collection->ItemByDocumentId(id);
}

void showDetails(QLabel &details, const ListCombo &documents, const clsDocuments *collection)
{
    const auto document = selectedDocument(documents, collection);
    details.setText(document ? document->Details() : QString());
}

QGroupBox *printToFrame(QWidget *parent, Qt::Orientation orientation, QRadioButton **preview, QRadioButton **printer)
{
    auto *frame = new QGroupBox(QStringLiteral("Print To"), parent);
    *preview = named(new QRadioButton(QStringLiteral("Pre&view Window"), frame), "optPreview");
    *printer = named(new QRadioButton(QStringLiteral("&Printer"), frame), "optPrinter");
    auto *layout =
        new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, frame);
    layout->addWidget(*preview);
    layout->addWidget(*printer);
    // A stretch is added only in a horizontal row, pushing both buttons to the left.
    if (orientation == Qt::Horizontal)
        layout->addStretch(1);
    return frame;
}

QGroupBox *printerFrame(QDialog *dialog, ListCombo **printers, QPushButton **setup)
{
    auto *frame = new QGroupBox(QStringLiteral("Current Printer"), dialog);
    ListCombo *list = listCombo(frame, "acboPrinters", 1, 0);
    QPushButton *button = named(new QPushButton(QStringLiteral("&Setup..."), frame), "cmdSetup");
    auto *layout = new QHBoxLayout(frame);
    layout->addWidget(list, 1);
    layout->addWidget(button);
    QObject::connect(list, &ListCombo::Click, dialog, guarded(dialog, "acboPrinters_Click", [list] {
                         // By name: the list may differ from the system's by now.
                         const QString name = selectedColumn(*list, 0);
                         // Without a selection the current printer is left untouched.
                         if (!name.isEmpty())
                             report::setCurrentPrinter(name);
                     }));
    QObject::connect(button, &QPushButton::clicked, dialog, guarded(dialog, "cmdSetup", [list] {
                         QString printerName;
                         // The list is reloaded only when the setup dialog reports success, and
                         // the chosen printer is then selected by name in column 0.
                         if (modPrint::DisplayPrinSetupDialog(printerName)) {
                             modPrint::LoadPrintersCombo(*list);
                             fpList20::SelectListItem(*list, 0, printerName);
                         }
                     }));
    *printers = list;
    *setup = button;
    return frame;
}

QBoxLayout *okCancelButtons(QDialog *dialog, QPushButton **ok, QPushButton **cancel)
{
    const ui::OkCancelRow buttons = ui::okCancelRow(dialog);
    *ok = buttons.ok;
    *cancel = buttons.cancel;
    // Cancel ends the modal run with 2; the OK button is not connected here.
    QObject::connect(*cancel, &QPushButton::clicked, dialog,
                     guarded(dialog, "cmdCancel", [dialog] { ui::endModal(dialog, 2); }));
    return buttons.layout;
}

}  // namespace PrintDialogParts
