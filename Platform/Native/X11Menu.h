#pragma once
// A menu tracked on an X display: each level in a pop-up window of its own
// (the items, separators, check marks, greyed items, key equivalents and
// sub-menu arrows drawn here), the pointer and keyboard grabbed while it is
// open. The pointer selects the item under it and a release over an item
// chooses it; a press outside every level dismisses the menu. Keys: Up and
// Down move over the selectable items, Right or Return opens a sub-menu, Left
// closes one, Return chooses, Escape dismisses, a letter selects the next item
// starting with it. Internal to the layer.
//
// [main] for everything here.

#include <functional>
#include <vector>

#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

class CMenu;

// Events for the display's other windows that arrive while the menu is open
// (exposures: the windows under the menu keep drawing); whatever it does not
// take back is queued again for after the menu.
using OtherX11Event = std::function<bool(void* event)>;

// Shows the menu with its top-left corner at `corner` (root coordinates,
// top-down; moved to stay on the screen), its item `current` selected (-1:
// none; the keys move on from it), and tracks it until a choice or a
// dismissal. Returns the path of the choice, one item index per level (an
// empty path: dismissed, or the display would not give the pointer).
// Without `idle` it waits on the display alone; with it, whenever no event
// is queued it calls `idle`, which may run the program's turn and sleep until
// the display has input (RunLiveTurn), and CancelMenuTracking dismisses it.
std::vector<int> TrackX11Menu(void* display, CMenu* menu, const NPoint& corner, int current,
                              const OtherX11Event& other, const std::function<void()>& idle = nullptr);

}  // namespace Native
}  // namespace Platform
