/*
 * Works out a menu pop-up's layout, which item a point or key selects, and where pop-ups open,
 * without drawing or keeping state. LayOutMenu makes one rectangle per item in menu order, so an
 * index from ItemAtPoint is also a menu index as long as the items have not changed since. Both
 * keyboard searches skip items by the same IsSelectableItem test, and PlaceSubmenu picks a side
 * before PlacePopup clamps the result.
 */
#include "Platform/Native/MenuTracking.h"

#include <algorithm>
#include <cmath>

#include "Platform/Native/Menu.h"
#include "Platform/Native/Utf8.h"

namespace Platform {
namespace Native {

namespace {

// Letters compare without case; beyond ASCII only equal code points match.
char32_t Folded(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

// Moves a span [start, start + length) into [low, high) as little as needed;
// the start wins when the span is longer.
double Clamp(double start, double length, double low, double high) {
  // The low bound is applied last, which makes the start win: a span of 300 from 50 in [0, 200)
  // moves to -100, then to 0.
  if (start + length > high) start = high - length;
  return std::max(start, low);
}

}  // namespace

CMenuLayout LayOutMenu(const CMenu* menu, const TextWidth& textWidth) {
  CMenuLayout layout;
  double titles = 0;
  double keys = 0;
  // The first item starts at 5. An item, a separator and an item have their tops at 5, 27 and 36,
  // and the height comes to 63.
  double y = kMenuBorder + kMenuPadding;
  for (int i = 0; i < NumberOfItems(menu); ++i) {
    const CMenuItem* item = ItemAtIndex(menu, i);
    const double height = item->separator ? kMenuSeparatorHeight : kMenuItemHeight;
    // The width stays 0 until the widest title and key are known.
    layout.items.push_back(MakeRect(kMenuBorder, y, 0, height));
    y += height;
    if (item->separator) continue;
    titles = std::max(titles, std::ceil(textWidth(item->title)));
    if (!item->keyEquivalent.empty()) keys = std::max(keys, std::ceil(textWidth(item->keyEquivalent)));
  }
  // Titles of 50 and keys of 30 give 150, so a width of 152. Without keys it is 96, and the
  // minimum of 120 applies.
  const double inner = kMenuMarkWidth + titles + (keys > 0 ? kMenuKeyGap + keys : 0) + kMenuTrailerWidth;
  layout.width = std::max<double>(kMenuMinWidth, inner + 2 * kMenuBorder);
  layout.height = y + kMenuPadding + kMenuBorder;
  for (NRect& rect : layout.items) rect.size.width = layout.width - 2 * kMenuBorder;
  return layout;
}

int ItemAtPoint(const CMenuLayout& layout, const NPoint& point) {
  for (size_t i = 0; i < layout.items.size(); ++i)
    if (PointInRect(point, layout.items[i])) return static_cast<int>(i);
  return -1;
}

bool IsSelectableItem(const CMenuItem* item) { return item != nullptr && !item->separator && item->enabled; }

int NextSelectableItem(const CMenu* menu, int from, int step) {
  const int count = NumberOfItems(menu);
  if (count == 0 || step == 0) return -1;
  step = step > 0 ? 1 : -1;
  // An out-of-range start is put just outside the end the step comes from: -1 going down, count
  // going up.
  int index = from < 0 || from >= count ? (step > 0 ? -1 : count) : from;
  for (int tried = 0; tried < count; ++tried) {
    // Adding count keeps the remainder from going negative: from 0 up among 5 items gives 4. The
    // last try is the starting item itself, so a lone selectable item is found again.
    index = (index + step + count) % count;
    if (IsSelectableItem(ItemAtIndex(menu, index))) return index;
  }
  return -1;
}

int ItemForLetter(const CMenu* menu, int from, char32_t letter) {
  const int count = NumberOfItems(menu);
  const int start = from < 0 || from >= count ? -1 : from;
  // The item at `from` is tried last, so pressing a letter repeatedly cycles through its matches.
  for (int step = 1; step <= count; ++step) {
    const int index = (start + step + count) % count;
    const CMenuItem* item = ItemAtIndex(menu, index);
    if (!IsSelectableItem(item)) continue;
    const std::u32string title = DecodeUTF8(item->title.c_str());
    if (!title.empty() && Folded(title[0]) == Folded(letter)) return index;
  }
  return -1;
}

NPoint PlacePopup(const NPoint& corner, const NSize& size, const NRect& screen) {
  return MakePoint(Clamp(corner.x, size.width, screen.origin.x, MaxX(screen)),
                   Clamp(corner.y, size.height, screen.origin.y, MaxY(screen)));
}

NPoint PlaceSubmenu(const NRect& parent, const NRect& item, const NSize& size, const NRect& screen) {
  // Level with the item: the sub-menu's first item, not its frame, beside it.
  const double top = item.origin.y - kMenuBorder - kMenuPadding;
  double x = MaxX(parent);
  // Left is taken only if the sub-menu fits there. On a screen from 0 to 1000, a parent from 850
  // to 970 and a width of 120 give 730. If neither side fits, x stays right and the clamp moves it
  // over the parent.
  if (x + size.width > MaxX(screen) && parent.origin.x - size.width >= screen.origin.x)
    x = parent.origin.x - size.width;
  return PlacePopup(MakePoint(x, top), size, screen);
}

}  // namespace Native
}  // namespace Platform
