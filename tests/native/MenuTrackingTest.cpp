// The rules a menu shown on a display follows, without a display: the items'
// rectangles, which item the keyboard and a letter select (separators and
// greyed items are passed over), and where pop-ups and sub-menus open so that
// they stay on the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Native/Menu.h"
#include "Platform/Native/MenuTracking.h"

using namespace Platform::Native;

namespace {

// A menu from a list: "-" a separator, a leading "~" a greyed item.
CMenu* MakeMenu(const std::vector<std::string>& entries) {
  CMenu* menu = CreateMenu("");
  for (const std::string& entry : entries) {
    if (entry == "-") {
      CMenuItem* separator = SeparatorItem();
      AddItem(menu, separator);
      Release(separator);
      continue;
    }
    const bool greyed = entry[0] == '~';
    CMenuItem* item = AddItemWithTitle(menu, greyed ? entry.c_str() + 1 : entry.c_str(), nullptr);
    SetItemEnabled(item, !greyed);
  }
  return menu;
}

// Ten pixels a character.
double TenEach(const std::string& text) { return 10.0 * text.size(); }

TEST(MenuTracking, KeysMoveOverTheSelectableItemsOnlyAndWrapRound) {
  CMenu* menu = MakeMenu({"-", "Undo", "~Redo", "-", "Load", "Save", "~About"});
  struct SCase {
    int from;
    int step;
    int expected;
  } cases[] = {
      {-1, 1, 1},   // down from nothing: the first selectable, past a leading separator
      {-1, -1, 5},  // up from nothing: the last selectable, past a greyed last item
      {1, 1, 4},    // past a greyed item and a separator
      {4, -1, 1},
      {5, 1, 1},    // wraps from the bottom
      {1, -1, 5},   // wraps from the top
      {2, 1, 4},    // from a greyed item (the pointer left it selected)
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
    EXPECT_EQ(c.expected, NextSelectableItem(menu, c.from, c.step));
  }
  Release(menu);

  CMenu* nothing = MakeMenu({"-", "~Greyed", "-"});
  EXPECT_EQ(-1, NextSelectableItem(nothing, -1, 1));
  EXPECT_EQ(-1, NextSelectableItem(nothing, 1, -1));
  Release(nothing);
  CMenu* empty = MakeMenu({});
  EXPECT_EQ(-1, NextSelectableItem(empty, -1, 1));
  Release(empty);
}

TEST(MenuTracking, ALetterSelectsTheNextSelectableItemStartingWithItWhateverItsCase) {
  CMenu* menu = MakeMenu({"Set Preset Skin...", "~Use Global Skin", "-", "Save Preset...", "undo", "Über"});
  struct SCase {
    int from;
    char32_t letter;
    int expected;
  } cases[] = {
      {-1, U's', 0},   // the first from the top
      {0, U'S', 3},    // the next one, past a separator; case does not matter
      {3, U's', 0},    // wraps round
      {-1, U'u', 4},   // a greyed item is passed over
      {-1, U'U', 4},
      {-1, U'Ü', 5},   // beyond ASCII, the same letter
      {-1, U'x', -1},  // none
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(static_cast<unsigned>(c.letter)));
    EXPECT_EQ(c.expected, ItemForLetter(menu, c.from, c.letter));
  }
  Release(menu);
}

TEST(MenuTracking, ItemsStackDownTheMenuAndAPointFindsTheOneUnderIt) {
  CMenu* menu = MakeMenu({"Open", "-", "A much longer title"});
  SetItemKeyEquivalent(ItemAtIndex(menu, 0), "Ctrl+O");
  const CMenuLayout layout = LayOutMenu(menu, &TenEach);
  ASSERT_EQ(3u, layout.items.size());
  const double top = kMenuBorder + kMenuPadding;
  EXPECT_EQ(top, layout.items[0].origin.y);
  EXPECT_EQ(top + kMenuItemHeight, layout.items[1].origin.y);
  EXPECT_EQ(top + kMenuItemHeight + kMenuSeparatorHeight, layout.items[2].origin.y);
  EXPECT_EQ(layout.items[2].origin.y + kMenuItemHeight + kMenuPadding + kMenuBorder, layout.height);
  // The widest title and the widest key equivalent side by side.
  EXPECT_EQ(2 * kMenuBorder + kMenuMarkWidth + 190 + kMenuKeyGap + 60 + kMenuTrailerWidth, layout.width);

  struct SCase {
    double x, y;
    int expected;
  } cases[] = {
      {10, top + 1, 0},
      {10, top + kMenuItemHeight - 1, 0},
      {10, top + kMenuItemHeight, 1},  // the separator is an item, though not a selectable one
      {layout.width - 2, layout.items[2].origin.y + 5, 2},
      {10, 1, -1},                     // the padding above the first item
      {0, top + 5, -1},                // the frame
      {layout.width - 1, top + 5, -1},
      {10, layout.height - 2, -1},     // the padding below the last
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(c.expected, ItemAtPoint(layout, MakePoint(c.x, c.y)));
  }
  Release(menu);

  CMenu* narrow = MakeMenu({"A"});
  EXPECT_EQ(kMenuMinWidth, LayOutMenu(narrow, &TenEach).width);
  Release(narrow);
}

TEST(MenuTracking, PopUpsAndSubMenusStayOnTheScreen) {
  const NRect screen = MakeRect(0, 0, 800, 600);
  const NSize size = MakeSize(200, 300);
  struct SPopupCase {
    const char* name;
    NPoint corner;
    NPoint expected;
  } popups[] = {
      {"room enough", MakePoint(100, 50), MakePoint(100, 50)},
      {"off the right", MakePoint(700, 50), MakePoint(600, 50)},
      {"off the bottom", MakePoint(100, 500), MakePoint(100, 300)},
      {"off both", MakePoint(790, 590), MakePoint(600, 300)},
      {"left of the screen", MakePoint(-40, -10), MakePoint(0, 0)},
  };
  for (const SPopupCase& c : popups) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, PlacePopup(c.corner, size, screen));
  }
  // Taller than the screen: its top stays on it.
  EXPECT_EQ(MakePoint(10, 0), PlacePopup(MakePoint(10, 40), MakeSize(100, 900), screen));

  const double levelled = kMenuBorder + kMenuPadding;
  struct SSubmenuCase {
    const char* name;
    NRect parent;
    double itemY;
    NPoint expected;
  } submenus[] = {
      {"right of its parent, first item level with the item", MakeRect(100, 50, 150, 200), 80,
       MakePoint(250, 80 - levelled)},
      {"left of a parent near the right edge", MakeRect(500, 50, 150, 200), 80, MakePoint(300, 80 - levelled)},
      {"pushed up from the bottom", MakeRect(100, 300, 150, 290), 560, MakePoint(250, 300)},
      {"kept on the screen when neither side has room", MakeRect(50, 0, 700, 200), 10, MakePoint(600, 10 - levelled)},
  };
  for (const SSubmenuCase& c : submenus) {
    SCOPED_TRACE(c.name);
    const NRect item = MakeRect(c.parent.origin.x + kMenuBorder, c.itemY, c.parent.size.width - 2, kMenuItemHeight);
    EXPECT_EQ(c.expected, PlaceSubmenu(c.parent, item, size, screen));
  }
}

}  // namespace
