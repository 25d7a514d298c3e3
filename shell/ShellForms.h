#pragma once

// Registers the shell's own dialogs with modForms: frmOptions, frmSecurity, frmSystemCodes, and
// the sign-in and about windows that the shared services open (modCommon::DoLogin, ShowAbout).
namespace ShellForms {
void Register();
}  // namespace ShellForms
