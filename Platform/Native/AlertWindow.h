#pragma once
// An alert shown as a small modal window of the layer's own controls: the
// message in bold, the informative text under it, the buttons in a row at the
// bottom right, the first (default) button rightmost. Return presses the
// first button, Escape the one titled "Cancel" (the only button when there is
// one, else the first); closing the window does the same as Escape.
// Layer-internal.

#include "Platform/Native/Alert.h"

namespace Platform {
namespace Native {

// Runs the alert's modal session until a button is pressed; returns
// kAlertFirstButtonReturn + the button's index. [main]
int RunAlertWindow(const CAlertRecord& record);

}  // namespace Native
}  // namespace Platform
