#pragma once
// Hands documents and web addresses to the desktop's opener program, started
// directly with the target as its one argument: no shell ever sees the text.
// The user's Preferences folder is System::GetUserPreferencesFolder.

#include "Nimbal/Core/MessageLog.h"

namespace Nimbal {
namespace GUI {

// Starts the opener with `target` and waits for it; true when it exited with
// status 0. Null, empty and option-like targets (a leading "-") are refused
// without starting anything. [any]
bool OpenDocument(const char* target);

// Opens only "http:", "https:" and "mailto:" addresses (scheme in any case);
// others are refused with an error in `log` (when given). [any]
bool OpenWebAddress(const char* address, Nimbal::Core::IMessageLog* log);

// The opener program, "xdg-open" unless set (tests set a script); null restores the default. [any]
void SetDocumentOpener(const char* program);
const char* GetDocumentOpener();  // valid until the next SetDocumentOpener [any]

}  // namespace GUI
}  // namespace Nimbal
