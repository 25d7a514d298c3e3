#pragma once

// The windows of event management, registered by form name for the main program.
namespace modEvents {
void RegisterForms();
}
