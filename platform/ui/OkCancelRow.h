#pragma once

#include <Qt>

class QBoxLayout;
class QDialog;
class QPushButton;

// The dialogs' pair of closing buttons: "&OK" (object name cmdOK, the default button) and
// "&Cancel" (cmdCancel). Escape that no control inside the dialog takes clicks Cancel, so it
// runs the dialog's own cancel step; a disabled Cancel makes Escape do nothing. The buttons
// are connected to nothing else: each dialog wires their clicks.
//
// The layout holds them flush right in a row, or at the top of a column for the dialogs
// that have their buttons at the side. The order is the same on every desktop.
namespace ui {

struct OkCancelRow {
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QBoxLayout *layout = nullptr;  // not yet placed: the dialog adds it where it belongs
};

OkCancelRow okCancelRow(QDialog *dialog, Qt::Orientation orientation = Qt::Horizontal);

}  // namespace ui
