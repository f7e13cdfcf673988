#pragma once
// The layer's own file chooser, shown as a modal window of its controls when
// a panel runs on a display: the folder at the top, its entries below (see
// FileChooserModel.h), a text field for the name, and Ok and Cancel. Keys: the
// up and down arrows and the page keys move the selection, typing edits the
// name (or a path) as in any text field, Return takes the typed name or else
// activates the selected row, Escape cancels, Backspace in an empty name goes
// up a folder, Tab steps between the name and the buttons; a click selects a
// row, a double click activates it. Layer-internal.

#include <string>

#include "Platform/Native/SavePanel.h"

namespace Platform {
namespace Native {

// Runs the chooser's modal session for the panel's record; true with the
// chosen path, false when cancelled. [main]
bool RunFileChooser(const CPanelRecord& record, std::string* chosen);

}  // namespace Native
}  // namespace Platform
