#pragma once

// Registers the shell's own dialogs with modForms: frmOptions, frmSecurity, frmSystemCodes.
namespace ShellForms {
void Register();
}
