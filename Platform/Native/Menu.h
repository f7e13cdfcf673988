#pragma once
// Menus and menu items, and their tracking answered from a script.
//
// A menu holds items in order (retained); an item has a title, an enabled flag,
// a check state, a target (not retained) and an action, or a sub-menu
// (retained), or is a separator. TrackMenu stands for the desktop's menu
// tracking: it records what was shown and answers with the next scripted
// choice, a path of item indices (one per menu level, so {3, 1} is the second
// item of the fourth item's sub-menu) or an empty path for a dismissal. A
// choice of an enabled item without a sub-menu sends the item's action to its
// target with the item as the object argument, before TrackMenu returns; a
// choice of anything else dismisses the menu. When no scripted choice waits,
// the window presenter shows the menu to the user if it can (an X display);
// otherwise the menu answerer, if one is set, decides (a driver playing a
// recorded session); otherwise the menu is dismissed.
//
// [main] for everything here.

#include <functional>
#include <string>
#include <vector>

#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

class CMenu;

// The objects' fields are the layer's own: callers use the functions below.
class NATIVE_API CMenuItem : public CObject {
public:
  std::string title;
  std::string keyEquivalent;  // shown right of the title; "" for none
  bool separator = false;
  bool enabled = true;
  int state = 0;
  CObject* target = nullptr;  // not retained
  Selector action = nullptr;
  CMenu* submenu = nullptr;  // retained
  CMenu* menu = nullptr;     // the menu holding the item
};

class NATIVE_API CMenu : public CObject {
public:
  std::string title;
  bool autoenablesItems = true;
  std::vector<CMenuItem*> items;  // retained
};

NATIVE_API CMenu* AsMenu(CObject* object);
NATIVE_API CMenuItem* AsMenuItem(CObject* object);

NATIVE_API CMenu* CreateMenu(const char* title);  // one reference for the caller
NATIVE_API std::string MenuTitle(const CMenu* menu);
NATIVE_API void SetMenuTitle(CMenu* menu, const char* title);
NATIVE_API void SetAutoenablesItems(CMenu* menu, bool autoenables);
NATIVE_API bool AutoenablesItems(const CMenu* menu);
// Appends a new item and returns it (the menu holds it).
NATIVE_API CMenuItem* AddItemWithTitle(CMenu* menu, const char* title, Selector action);
NATIVE_API CMenuItem* SeparatorItem();  // a new separator; one reference for the caller
NATIVE_API void AddItem(CMenu* menu, CMenuItem* item);  // retains it
NATIVE_API void RemoveAllItems(CMenu* menu);
NATIVE_API int NumberOfItems(const CMenu* menu);
NATIVE_API CMenuItem* ItemAtIndex(const CMenu* menu, int index);  // null outside the menu
NATIVE_API int IndexOfItem(const CMenu* menu, const CMenuItem* item);  // -1 when absent
NATIVE_API void SetSubmenuForItem(CMenu* menu, CMenu* submenu, CMenuItem* item);

NATIVE_API std::string ItemTitle(const CMenuItem* item);
NATIVE_API bool IsSeparatorItem(const CMenuItem* item);
NATIVE_API void SetItemEnabled(CMenuItem* item, bool enabled);
NATIVE_API bool IsItemEnabled(const CMenuItem* item);
NATIVE_API void SetItemState(CMenuItem* item, int state);
NATIVE_API int ItemState(const CMenuItem* item);
NATIVE_API void SetItemTarget(CMenuItem* item, CObject* target);
NATIVE_API void SetItemAction(CMenuItem* item, Selector action);
NATIVE_API void SetItemKeyEquivalent(CMenuItem* item, const char* key);  // null: none
NATIVE_API std::string ItemKeyEquivalent(const CMenuItem* item);
NATIVE_API CMenu* ItemSubmenu(const CMenuItem* item);
NATIVE_API CMenu* ItemMenu(const CMenuItem* item);

// What the user saw of one shown menu (its top level).
struct CShownMenu {
  std::vector<std::string> titles;  // "-" for separators
  std::vector<bool> enabled;
  std::vector<int> states;
  NRect rect;        // where it was asked for, in the view's coordinates
  int current = -1;  // the item it opened on (selected, where the keys start); -1: none
};

// Tracks the menu over the rectangle of the view: blocks until the next
// scripted choice or dismissal. Returns the index of the chosen item of the top
// level; -1 for a dismissal and for a choice inside a sub-menu. With
// altersStateOfSelectedItem, the chosen item of the top level is checked and
// every other unchecked, as a pop-up button's menu does. The menu opens on
// `currentItem` of its top level, else (-1) with altersStateOfSelectedItem on
// its checked item: a list opens on the item it shows.
NATIVE_API int TrackMenu(CMenu* menu, CView* view, const NRect& rect, bool altersStateOfSelectedItem,
                         int currentItem = -1);

// Dismisses the menu being tracked on the display, if any, at its loop's next
// turn (a live program ending while a menu is open); reset when a menu opens.
NATIVE_API void CancelMenuTracking();
NATIVE_API bool IsMenuTrackingCancelled();

// Asked for the path of the choice, given the menu shown; an empty path dismisses it.
using MenuAnswerer = std::function<std::vector<int>(CMenu* menu)>;
// An empty answerer removes it. Asked after the presenter, unless `first`: a
// program that answers menus itself on a display (the live editor's --menu)
// asks before the presenter shows anything; an empty path then leaves the
// menu to the presenter.
NATIVE_API void SetMenuAnswerer(MenuAnswerer answerer, bool first = false);

NATIVE_API void ScriptMenuChoices(const std::vector<std::vector<int>>& choices);
NATIVE_API std::vector<CShownMenu> ShownMenus();
NATIVE_API void ClearShownMenus();  // also drops the script

}  // namespace Native
}  // namespace Platform
