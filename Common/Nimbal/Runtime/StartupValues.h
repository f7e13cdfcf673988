#pragma once
// Fixed values that the bundle's units share from start-up on.

#include "Nimbal/Core/2DPoint.h"

namespace Nimbal {
namespace Runtime {

// The settings dialog: the size of its tab view and of each of its panes.
inline constexpr Core::C2DPoint kSettingsDialogTabViewSize(680, 540);
inline constexpr Core::C2DPoint kSettingsDialogPaneSize(665, 510);

}  // namespace Runtime
}  // namespace Nimbal
