#pragma once

// Registers the printing windows with modForms (frmPackets) and Qt's print dialog as the
// printer setup.
namespace OutputForms {
void Register();
}
