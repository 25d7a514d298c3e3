#pragma once

#include <QString>

class ListCombo;
class QGroupBox;
class QLabel;
class QWidget;

// What the print and report dialogs share: their list combos and the current-printer frame.
namespace PrintDialogParts {

template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list combo of that many columns showing only the text column.
ListCombo *listCombo(QWidget *parent, const char *name, int columns, int textColumn);
// One column of the selected row; "" with no row selected.
QString selectedColumn(const ListCombo &combo, int column);
// The printer chosen in the list becomes the current one, found by its name.
void choosePrinter(const ListCombo &printers);
// Runs the printer setup and, when a printer was chosen, shows it in the list again.
void setupPrinter(ListCombo &printers);

// The "Document" frame: "Type:" acboTypes (value, text) and "Name:" acboDocuments (document rows).
QGroupBox *documentFrame(QWidget *parent, ListCombo **types, ListCombo **documents);
// The "Document Description" frame holding lblDetails.
QGroupBox *descriptionFrame(QWidget *parent, QLabel **details);
// After the documents of a type were loaded: selects the type's default document of the options
// by file name (none selected when it is missing), or the first row when the type has no default.
void selectDefaultDocument(ListCombo &documents, int documentType);

}
