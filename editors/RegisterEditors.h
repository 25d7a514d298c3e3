#pragma once

// Registers the record editors and the name, address and reminder dialogs with modForms.
namespace RegisterEditors {
void RegisterForms();
}  // namespace RegisterEditors
