#pragma once

// Registers the list views and dialogs of this folder with modForms, by form name.
namespace views {
void RegisterForms();
}  // namespace views
