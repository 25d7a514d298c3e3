#pragma once

#include "platform/runtime/Guard.h"
#include "platform/ui/Named.h"

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <memory>

class ListCombo;
class QDialog;
class QGroupBox;
class QBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class clsDocument;
class clsDocuments;

// What the print, report and document-choice dialogs share: their lists, frames and buttons.
namespace PrintDialogParts {

using ui::named;

// A handler reported under "<window name>.<name>" when it fails.
template <class F>
auto guarded(const QWidget *dialog, const char *name, F f)
{
    return vb::guard(dialog->objectName() + QLatin1Char('.') + QString::fromLatin1(name), std::move(f));
}

// A list combo of that many columns showing only the text column.
ListCombo *listCombo(QWidget *parent, const char *name, int columns, int textColumn);
// One column of the selected row; "" with no row selected.
QString selectedColumn(const ListCombo &combo, int column);

// The "Document" frame: "Type:" acboTypes (value, text) and "Name:" acboDocuments (document rows).
QGroupBox *documentFrame(QWidget *parent, ListCombo **types, ListCombo **documents);
// The "Document Description" frame holding lblDetails.
QGroupBox *descriptionFrame(QWidget *parent, QLabel **details);
// Refills the type list with rows "value<TAB>text" and selects the first, which loads its documents.
void fillTypes(ListCombo &types, std::initializer_list<const char *> rows);
// The number in column 0 of the chosen type row.
int selectedType(const ListCombo &types);
// After the documents of a type were loaded: selects the type's default document of the options
// by file name (none selected when it is missing), or the first row when the type has no default.
void selectDefaultDocument(ListCombo &documents, int documentType);
// The document of the chosen row, found by its key in the collection; nullptr without one.
std::shared_ptr<clsDocument> selectedDocument(const ListCombo &documents, const clsDocuments *collection);
// lblDetails shows the chosen document's details, or nothing.
void showDetails(QLabel &details, const ListCombo &documents, const clsDocuments *collection);

// The "Print To" frame with optPreview and optPrinter side by side or one above the other.
QGroupBox *printToFrame(QWidget *parent, Qt::Orientation orientation, QRadioButton **preview, QRadioButton **printer);
// The "Current Printer" frame: acboPrinters and cmdSetup, wired: a chosen row becomes the current
// printer, found by its name; Setup runs the printer setup and shows the chosen printer again.
QGroupBox *printerFrame(QDialog *dialog, ListCombo **printers, QPushButton **setup);
// cmdOK (the default button) and cmdCancel at the right; Cancel ends the modal run with 2.
QBoxLayout *okCancelButtons(QDialog *dialog, QPushButton **ok, QPushButton **cancel);

}  // namespace PrintDialogParts
