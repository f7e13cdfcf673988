#pragma once
// The layer's own file chooser, shown as a modal window of its controls when
// a panel runs on a display: the folder at the top, its entries below (see
// FileChooserModel.h), the name typed, and Ok and Cancel. Keys: the arrows
// move the selection, typing writes the name (or a path), Return takes the
// typed name or else activates the selected row, Escape cancels, Backspace
// erases the typed name or goes up a folder; a click selects a row, a double click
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
