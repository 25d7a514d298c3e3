#pragma once

// Registers the printing windows with modForms (frmPackets, frmPrint, frmReports, frmSearch),
// Qt's print dialog as the printer setup, and the mail and word-processor procedures.
namespace OutputForms {
void Register();
}  // namespace OutputForms
