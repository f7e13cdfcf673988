/*
 * Builds menus as reference-counted objects and turns a tracking call into one chosen item.
 * TrackMenu gets its answer, a path of item indices, from the scripted queue, the presenter or the
 * answerer, then walks it down the sub-menus and sends the chosen item's action. The queue, the
 * record of shown menus and the answerer sit behind one lock; menus and items have none and belong
 * to the main thread. A menu owns its items by a reference, while an item's pointer back to its
 * menu is plain and has to be cleared when the menu lets go.
 */
#include "Platform/Native/Menu.h"

#include <deque>
#include <mutex>
#include <utility>

#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/Presenter.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeMenu() { return new CMenu; }
CObject* MakeMenuItem() { return new CMenuItem; }

// The list is emptied before the releases, so code run by an item's dealloc finds an empty menu
// and not a half-released one. An item retained elsewhere survives with a null menu and can then
// be added to another.
void ClearItems(CMenu* menu) {
  std::vector<CMenuItem*> items;
  items.swap(menu->items);
  for (CMenuItem* item : items) {
    item->menu = nullptr;
    Release(item);
  }
}

void MenuDealloc(CObject* self, Selector selector, CMessage& message) {
  // The items go before SendSuper, because NObject's dealloc at the end of the chain deletes self.
  ClearItems(static_cast<CMenu*>(self));
  SendSuper(self, ObjectClass(), selector, message);
}

void MenuItemDealloc(CObject* self, Selector selector, CMessage& message) {
  CMenuItem* item = static_cast<CMenuItem*>(self);
  // Only the sub-menu is released: the target was never retained.
  Release(item->submenu);
  item->submenu = nullptr;
  SendSuper(self, ObjectClass(), selector, message);
}

CClass* MenuClass() {
  // Defined on the first call; the static's initialiser runs once even when threads race to it.
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NMenu", ObjectClass(), &MakeMenu);
    AddMethod(c, "dealloc", &MenuDealloc);
    return c;
  }();
  return cls;
}

CClass* MenuItemClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NMenuItem", ObjectClass(), &MakeMenuItem);
    AddMethod(c, "dealloc", &MenuItemDealloc);
    return c;
  }();
  return cls;
}

// Everything here is read and written under `lock`. Each entry of `choices` answers one TrackMenu
// call, and `shown` grows by one entry per call until ClearShownMenus.
struct CScript {
  std::mutex lock;
  std::deque<std::vector<int>> choices;
  std::vector<CShownMenu> shown;
  MenuAnswerer answerer;
  bool answererFirst = false;
};

CScript& Script() {
  // A pointer to a table that LayerTable deletes late, so code running in static destructors can
  // still reach it.
  static CScript* const script = LayerTable(new CScript);
  return *script;
}

}  // namespace

// Null gives null, and an instance of a class derived from NMenu passes too.
CMenu* AsMenu(CObject* object) { return IsKindOf(object, MenuClass()) ? static_cast<CMenu*>(object) : nullptr; }
CMenuItem* AsMenuItem(CObject* object) {
  return IsKindOf(object, MenuItemClass()) ? static_cast<CMenuItem*>(object) : nullptr;
}

CMenu* CreateMenu(const char* title) {
  CMenu* menu = static_cast<CMenu*>(CreateInstance(MenuClass()));
  menu->title = title != nullptr ? title : "";
  return menu;
}

std::string MenuTitle(const CMenu* menu) { return menu != nullptr ? menu->title : std::string(); }
void SetMenuTitle(CMenu* menu, const char* title) {
  if (menu != nullptr) menu->title = title != nullptr ? title : "";
}
void SetAutoenablesItems(CMenu* menu, bool autoenables) {
  if (menu != nullptr) menu->autoenablesItems = autoenables;
}
bool AutoenablesItems(const CMenu* menu) { return menu != nullptr && menu->autoenablesItems; }

CMenuItem* AddItemWithTitle(CMenu* menu, const char* title, Selector action) {
  if (menu == nullptr) return nullptr;
  CMenuItem* item = static_cast<CMenuItem*>(CreateInstance(MenuItemClass()));
  item->title = title != nullptr ? title : "";
  // The interned copy outlives the caller's string. A null action stays null, and choosing the
  // item then sends nothing.
  item->action = Sel(action);
  AddItem(menu, item);
  // Creation gave one reference and AddItem took a second; dropping the first leaves the menu as
  // the owner. The returned pointer is borrowed, so a caller that needs it after the item leaves
  // the menu must retain it.
  Release(item);
  return item;
}

CMenuItem* SeparatorItem() {
  CMenuItem* item = static_cast<CMenuItem*>(CreateInstance(MenuItemClass()));
  item->separator = true;
  item->enabled = false;
  return item;
}

void AddItem(CMenu* menu, CMenuItem* item) {
  // An item sits in one menu at a time: one that already has a menu, even this one, is ignored and
  // not retained again.
  if (menu == nullptr || item == nullptr || item->menu != nullptr) return;
  Retain(item);
  item->menu = menu;
  menu->items.push_back(item);
}

void RemoveAllItems(CMenu* menu) {
  if (menu != nullptr) ClearItems(menu);
}

int NumberOfItems(const CMenu* menu) { return menu != nullptr ? static_cast<int>(menu->items.size()) : 0; }

CMenuItem* ItemAtIndex(const CMenu* menu, int index) {
  if (menu == nullptr || index < 0 || index >= NumberOfItems(menu)) return nullptr;
  return menu->items[static_cast<size_t>(index)];
}

int IndexOfItem(const CMenu* menu, const CMenuItem* item) {
  if (menu == nullptr || item == nullptr) return -1;
  for (size_t i = 0; i < menu->items.size(); ++i)
    if (menu->items[i] == item) return static_cast<int>(i);
  return -1;
}

void SetSubmenuForItem(CMenu* menu, CMenu* submenu, CMenuItem* item) {
  // The item must already be in this menu, and a menu cannot be its own sub-menu. A null sub-menu
  // is accepted and detaches the present one.
  if (menu == nullptr || item == nullptr || item->menu != menu || submenu == menu) return;
  // Retained before the old one is released, so setting the same sub-menu again cannot destroy it
  // in between.
  Retain(submenu);
  Release(item->submenu);
  item->submenu = submenu;
}

std::string ItemTitle(const CMenuItem* item) { return item != nullptr ? item->title : std::string(); }
bool IsSeparatorItem(const CMenuItem* item) { return item != nullptr && item->separator; }
void SetItemEnabled(CMenuItem* item, bool enabled) {
  if (item != nullptr) item->enabled = enabled;
}
bool IsItemEnabled(const CMenuItem* item) { return item != nullptr && item->enabled; }
void SetItemState(CMenuItem* item, int state) {
  if (item != nullptr) item->state = state;
}
int ItemState(const CMenuItem* item) { return item != nullptr ? item->state : 0; }
// The item does not keep the target alive: reset it before the target goes away.
void SetItemTarget(CMenuItem* item, CObject* target) {
  if (item != nullptr) item->target = target;
}
void SetItemAction(CMenuItem* item, Selector action) {
  if (item != nullptr) item->action = Sel(action);
}
void SetItemKeyEquivalent(CMenuItem* item, const char* key) {
  if (item != nullptr) item->keyEquivalent = key != nullptr ? key : "";
}
std::string ItemKeyEquivalent(const CMenuItem* item) { return item != nullptr ? item->keyEquivalent : std::string(); }
CMenu* ItemSubmenu(const CMenuItem* item) { return item != nullptr ? item->submenu : nullptr; }
CMenu* ItemMenu(const CMenuItem* item) { return item != nullptr ? item->menu : nullptr; }

namespace {
// Menus are tracked on the main thread only.
bool g_trackingCancelled = false;
}  // namespace

// Only sets a flag, which a tracking loop has to poll.
void CancelMenuTracking() { g_trackingCancelled = true; }
bool IsMenuTrackingCancelled() { return g_trackingCancelled; }

int TrackMenu(CMenu* menu, CView* view, const NRect& rect, bool altersStateOfSelectedItem, int currentItem) {
  if (menu == nullptr) return -1;
  // Cleared at each opening, or a cancel meant for an earlier menu would dismiss this one.
  g_trackingCancelled = false;
  // A list opens on the item it shows, as the keys' starting point.
  int current = currentItem >= 0 && currentItem < NumberOfItems(menu) ? currentItem : -1;
  // Without a valid currentItem the first checked item is used: states 0, 1, 1 give 1.
  if (current < 0 && altersStateOfSelectedItem)
    for (int i = 0; i < NumberOfItems(menu) && current < 0; ++i)
      if (ItemAtIndex(menu, i)->state == 1) current = i;
  std::vector<int> path;
  MenuAnswerer answerer;
  bool answererFirst = false;
  bool scripted = false;
  {
    CScript& script = Script();
    std::lock_guard<std::mutex> guard(script.lock);
    CShownMenu shown;
    for (CMenuItem* item : menu->items) {
      shown.titles.push_back(item->separator ? "-" : item->title);
      shown.enabled.push_back(item->enabled);
      shown.states.push_back(item->state);
    }
    shown.rect = rect;
    shown.current = current;
    script.shown.push_back(shown);
    // An empty scripted path counts as an answer too: `scripted` is set, nobody else is asked and
    // the menu is dismissed.
    if (!script.choices.empty()) {
      path = script.choices.front();
      script.choices.pop_front();
      scripted = true;
    } else {
      // Copied out so that it can be called without the lock, and so that SetMenuAnswerer called
      // from inside it does not replace the function being run.
      answerer = script.answerer;
      answererFirst = script.answererFirst;
    }
  }
  // Outside the lock: the presenter and the answerer may run anything, menus included.
  IWindowPresenter* presenter = WindowPresenter();
  // An early answerer that returns an empty path leaves `scripted` false, so the presenter gets
  // its turn; the answerer is not asked a second time.
  if (!scripted && answerer && answererFirst) {
    path = answerer(menu);
    scripted = !path.empty();
  }
  // True from the presenter settles it, even with an empty path, which is a dismissal. The late
  // answerer is asked only when there is no presenter or it returned false.
  if (!scripted && !(presenter != nullptr && presenter->TrackMenu(menu, view, rect, current, &path)) && answerer &&
      !answererFirst)
    path = answerer(menu);
  // Walk the path down the sub-menus; a step that leads nowhere is a dismissal.
  CMenu* level = menu;
  CMenuItem* chosen = nullptr;
  // For {3, 1}, the first step needs item 3 enabled with a sub-menu and descends; the second takes
  // that menu's item 1. {3} alone returns -1, as item 3 opens a sub-menu. Nothing is changed or
  // sent until the whole path has proved valid.
  for (size_t i = 0; i < path.size(); ++i) {
    CMenuItem* item = ItemAtIndex(level, path[i]);
    if (item == nullptr || item->separator || !item->enabled) return -1;
    const bool last = i + 1 == path.size();
    if (!last) {
      if (item->submenu == nullptr) return -1;
      level = item->submenu;
      continue;
    }
    if (item->submenu != nullptr) return -1;
    chosen = item;
  }
  if (chosen == nullptr) return -1;
  // {2} returns 2; {3, 1} returns -1 although its action is sent.
  const int index = path.size() == 1 ? path[0] : -1;
  // Held across the send, since the handler may empty the menu and drop its reference to the item.
  Retain(chosen);
  // States change before the action is sent, so the handler sees the new check mark. A choice
  // inside a sub-menu leaves them alone.
  if (altersStateOfSelectedItem && chosen->menu == menu)
    for (CMenuItem* item : menu->items) item->state = item == chosen ? 1 : 0;
  if (chosen->target != nullptr && chosen->action != nullptr) {
    CMessage message;
    message.object = chosen;
    Send(chosen->target, chosen->action, message);
  }
  Release(chosen);
  return index;
}

void ScriptMenuChoices(const std::vector<std::vector<int>>& choices) {
  std::lock_guard<std::mutex> guard(Script().lock);
  // Replaces the queue: choices not yet used are dropped.
  Script().choices.assign(choices.begin(), choices.end());
}

void SetMenuAnswerer(MenuAnswerer answerer, bool first) {
  std::lock_guard<std::mutex> guard(Script().lock);
  Script().answerer = std::move(answerer);
  Script().answererFirst = first;
}

std::vector<CShownMenu> ShownMenus() {
  std::lock_guard<std::mutex> guard(Script().lock);
  return Script().shown;
}

void ClearShownMenus() {
  std::lock_guard<std::mutex> guard(Script().lock);
  // The answerer stays set.
  Script().shown.clear();
  Script().choices.clear();
}

}  // namespace Native
}  // namespace Platform
