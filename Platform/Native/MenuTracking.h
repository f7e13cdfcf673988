#pragma once
// The geometry and keyboard rules of a menu shown on a display, apart from
// any display: where each item lies in the menu's pop-up, which item a point
// or a key selects, and where a pop-up or a sub-menu opens so that it stays on
// the screen. Rectangles here are in pixels, counted from the top-left corner
// as displays count them (y grows downwards).
//
// [main] for everything here.

#include <functional>
#include <string>
#include <vector>

#include "Platform/Native/Geometry.h"
#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CMenu;
class CMenuItem;

// Sizes of a menu's pop-up, in pixels.
const int kMenuBorder = 1;           // the frame around the items
const int kMenuPadding = 4;          // above the first item and below the last
const int kMenuItemHeight = 22;
const int kMenuSeparatorHeight = 9;
const int kMenuMarkWidth = 22;       // the check mark's column, left of the titles
const int kMenuTrailerWidth = 24;    // the sub-menu arrow's column, right of the titles
const int kMenuKeyGap = 24;          // between a title and its key equivalent
const int kMenuMinWidth = 120;

struct CMenuLayout {
  std::vector<NRect> items;  // one per item, in the pop-up's coordinates
  double width = 0;
  double height = 0;
};

// Measures a text as the pop-up draws it, in pixels.
using TextWidth = std::function<double(const std::string& text)>;
NATIVE_API CMenuLayout LayOutMenu(const CMenu* menu, const TextWidth& textWidth);

// The item under a point of the pop-up: -1 outside every item (the frame,
// the padding). Separators count as items here; IsSelectableItem tells.
NATIVE_API int ItemAtPoint(const CMenuLayout& layout, const NPoint& point);

// An enabled item that is not a separator.
NATIVE_API bool IsSelectableItem(const CMenuItem* item);

// The next selectable item from `from` in steps of `step` (+1 down, -1 up),
// wrapping round the ends; from -1 a step down starts at the first item and
// a step up at the last. -1 when the menu has no selectable item.
NATIVE_API int NextSelectableItem(const CMenu* menu, int from, int step);

// The next selectable item after `from` (wrapping) whose title starts with the
// letter, whatever its case; -1 when there is none.
NATIVE_API int ItemForLetter(const CMenu* menu, int from, char32_t letter);

// Where a pop-up of `size` opens with its top-left corner at `corner`, moved
// as little as it takes to stay inside `screen` (its top-left corner wins
// when the pop-up is larger than the screen).
NATIVE_API NPoint PlacePopup(const NPoint& corner, const NSize& size, const NRect& screen);

// Where a sub-menu of `size` opens beside its item (`parent`: the parent
// pop-up's frame, `item`: the item's rectangle, both on the screen): right of
// the parent with its first item level with the item, or left of the parent
// when the right would leave the screen; then kept on the screen.
NATIVE_API NPoint PlaceSubmenu(const NRect& parent, const NRect& item, const NSize& size, const NRect& screen);

}  // namespace Native
}  // namespace Platform
