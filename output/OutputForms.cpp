/*
 * Connects the output module to modForms. Four window names get factories that build the window
 * under the given parent. The print-setup, mail, document and mail-merge hooks point at modPrint,
 * modMAPI and modMSWord, and modForms has none of these until Register runs.
 */
#include "output/OutputForms.h"

#include "common/modForms.h"
#include "output/frmPackets.h"
#include "output/frmPrint.h"
#include "output/frmReports.h"
#include "output/frmSearch.h"
#include "output/modMAPI.h"
#include "output/modMSWord.h"
#include "output/modPrint.h"

namespace OutputForms {

void Register()
{
    modForms::RegisterForm(QStringLiteral("frmPackets"),
                           [](QWidget *parent) -> QWidget * { return new frmPackets(parent); });
    modForms::RegisterForm(QStringLiteral("frmPrint"),
                           [](QWidget *parent) -> QWidget * { return new frmPrint(parent); });
    modForms::RegisterForm(QStringLiteral("frmReports"),
                           [](QWidget *parent) -> QWidget * { return new frmReports(parent); });
    modForms::RegisterForm(QStringLiteral("frmSearch"),
                           [](QWidget *parent) -> QWidget * { return new frmSearch(parent); });
    // The lambda hands the printer name through by reference to ShowPrinterSetup and returns its
    // result.
    modForms::RegisterPrintSetup([](QString &printerName) { return modPrint::ShowPrinterSetup(printerName); });
    modForms::RegisterSendMail(&modMAPI::MAPISendMail);
    modForms::RegisterSendDocument(&modMAPI::SendEventDocument);
    modForms::RegisterWordDocument(&modMSWord::CreateWordDocument);
    // The four mail-merge procedures are passed together as one braced set.
    modForms::RegisterMailMerge({&modMSWord::GetTemplateFileNames, &modMSWord::GetMergeDataFileName,
                                 &modMSWord::CreateMergeTemplate, &modMSWord::PerformMailMerge});
}

}  // namespace OutputForms
