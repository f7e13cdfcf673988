#pragma once
// The layer's own file chooser, shown as a modal window of its controls when
// a panel runs on a display: the folder at the top, its entries below (see
// FileChooserModel.h), the name typed when saving, and Ok and Cancel.
// Keys: the arrows move the selection, Return enters the selected folder or
// chooses (saving: takes the typed name), Escape cancels, Backspace erases
// the typed name or goes up a folder; a click selects a row, a double click
// activates it. Layer-internal.

#include <string>

#include "Platform/Native/SavePanel.h"

namespace Platform {
namespace Native {

// Runs the chooser's modal session for the panel's record; true with the
// chosen path, false when cancelled. [main]
bool RunFileChooser(const CPanelRecord& record, std::string* chosen);

}  // namespace Native
}  // namespace Platform
