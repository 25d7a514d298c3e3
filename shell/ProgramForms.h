#pragma once

// Registers every window the program opens by form name (modForms::RegisterForm): the Home
// view, the shell's dialogs and the windows of the editors, the event editor, output and the
// views. The program's main calls it before the start.
namespace ProgramForms {
void Register();
}  // namespace ProgramForms
