#include "output/PrintDialogParts.h"

#include "output/modPrint.h"
#include "platform/controls/ListCombo.h"
#include "platform/report/Printers.h"
#include "shell/fpList20.h"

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

}
