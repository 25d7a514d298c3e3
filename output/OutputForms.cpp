#include "output/OutputForms.h"

#include "output/frmPackets.h"
#include "output/modPrint.h"
#include "shell/modForms.h"

namespace OutputForms {

void Register()
{
    modForms::RegisterForm(QStringLiteral("frmPackets"), [](QWidget *parent) -> QWidget * { return new frmPackets(parent); });
    modForms::RegisterPrintSetup([](QString &printerName) { return modPrint::ShowPrinterSetup(printerName); });
}

}
