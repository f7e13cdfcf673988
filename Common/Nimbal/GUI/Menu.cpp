/*
 * Pairs a native menu with a list of records: an append adds one native item and one entry, which
 * is null for plain items and separators. A choice travels from the native item to the shared
 * target, through m_command to OnItemSelected, and by RunAction to the action recorded at that
 * index. The other way round, an action's enable event runs its record's command, which updates
 * the native item. The pop-up menu also notes the chosen index, so that Show can return it after
 * tracking.
 */
#include "Nimbal/GUI/Menu.h"

#include "Nimbal/GUI/MenuItemTarget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/PopupMenu.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;
namespace Utils = OSXGUIUtils;
using Nimbal::DataModel::Objects::IConstAction;

CMenuBase::CItemData::CItemData(CMenuBase& owner, int itemIndex)
    : action(nullptr, false),
      subMenu(nullptr, false),
      enableCommand(this, &CItemData::UpdateEnabled),
      index(itemIndex),
      menu(owner) {}

// Runs on the action's enable event and asks the action for its present state. Records of
// sub-menus have no action and stop at the null check.
void CMenuBase::CItemData::UpdateEnabled() {
  IConstAction* a = action.Get();
  if (a == nullptr) return;
  Native::SetItemEnabled(Native::ItemAtIndex(menu.m_nativeMenu, index), a->IsEnabled());
}

CMenuBase::CMenuBase(const char* title) : m_nativeMenu(nullptr), m_command(this, &CMenuBase::OnItemSelected) {
  m_itemTarget = CMenuItemTarget::Create(&m_command, nullptr);
  m_nativeMenu = Native::CreateMenu("");
  // With automatic enabling on, AppKit would decide the enabled state itself and override what
  // SetItemEnabled sets.
  Native::SetAutoenablesItems(m_nativeMenu, false);
  CMenuItemTarget::SetMenu(m_itemTarget, m_nativeMenu);
  Native::SetMenuTitle(m_nativeMenu, title);
}

CMenuBase::~CMenuBase() {
  ReleaseItems(false);
  // The native menu may outlive this one in someone's hands: its items must not
  // reach the target released below.
  for (int i = 0; i < Native::NumberOfItems(m_nativeMenu); ++i) {
    Native::CMenuItem* item = Native::ItemAtIndex(m_nativeMenu, i);
    if (item->target == m_itemTarget) Native::SetItemTarget(item, nullptr);
  }
  // Someone may still hold a reference to the target, as MenuItemSelected does while a command
  // runs; with both pointers cleared it ignores further choices.
  CMenuItemTarget::SetCommand(m_itemTarget, nullptr);
  CMenuItemTarget::SetMenu(m_itemTarget, nullptr);
  Native::Release(m_nativeMenu);
  m_nativeMenu = nullptr;
  Native::Release(m_itemTarget);
  m_itemTarget = nullptr;
}

const char* CMenuBase::GetTitle() {
  // The returned pointer is good until the next GetTitle call or the end of this menu.
  m_title = Native::MenuTitle(m_nativeMenu);
  return m_title.c_str();
}

void CMenuBase::AddAction(IConstAction* action, bool owned) {
  if (action == nullptr) return;
  void* pool = Utils::CreateAutoreleasePool();
  const char* name = action->GetInfo().GetName();
  Native::CMenuItem* item = Native::AddItemWithTitle(m_nativeMenu, name, CMenuItemTarget::GetSelector());
  Native::SetItemTarget(item, m_itemTarget);
  // The index is taken before push_back, so it is the slot the record is about to fill.
  CItemData* data = new CItemData(*this, static_cast<int>(m_items.size()));
  data->action.Set(action, owned);
  action->GetEnableChangedEventProvider().Connect(data->enableCommand);
  m_items.push_back(data);
  Native::SetItemEnabled(Native::ItemAtIndex(m_nativeMenu, Native::NumberOfItems(m_nativeMenu) - 1), action->IsEnabled());
  Utils::ReleaseAutoreleasePool(pool);
}

void CMenuBase::AddItem(const char* title) {
  Native::CMenuItem* item = Native::AddItemWithTitle(m_nativeMenu, title, CMenuItemTarget::GetSelector());
  Native::SetItemTarget(item, m_itemTarget);
  m_items.push_back(nullptr);
}

void CMenuBase::AddSeparator() {
  Native::CMenuItem* separator = Native::SeparatorItem();
  Native::AddItem(m_nativeMenu, separator);
  Native::Release(separator);
  // The null entry keeps the places of later items: with an action, a separator and an action, the
  // second action gets index 2.
  m_items.push_back(nullptr);
}

void CMenuBase::AddSubMenu(IMenu* subMenu, bool owned) {
  if (subMenu == nullptr) return;
  // No selector and no target: this item opens its sub-menu and never reaches OnItemSelected.
  Native::CMenuItem* item = Native::AddItemWithTitle(m_nativeMenu, subMenu->GetTitle(), nullptr);
  Native::SetSubmenuForItem(m_nativeMenu, subMenu->GetNativeMenu(), item);
  CItemData* data = new CItemData(*this, static_cast<int>(m_items.size()));
  data->subMenu.Set(subMenu, owned);
  m_items.push_back(data);
}

void CMenuBase::ReleaseItems(bool subMenusToo) {
  std::vector<CItemData*> items;
  // Emptying the member first means that nothing run by the deletions below can find a half-freed
  // record through m_items.
  items.swap(m_items);
  for (CItemData* data : items) {
    if (data == nullptr) continue;
    if (subMenusToo && data->subMenu.Get() != nullptr) data->subMenu.Get()->ReleaseItems(true);
    // The command is a member of the record, so the action must forget it before the record goes;
    // a borrowed action lives on and could still fire the event.
    if (IConstAction* action = data->action.Get())
      action->GetEnableChangedEventProvider().Disconnect(&data->enableCommand);
    delete data;  // deletes what it owns
  }
}

void CMenuBase::SetItemChecked(int index, bool checked) {
  Native::SetItemState(Native::ItemAtIndex(m_nativeMenu, index), checked ? 1 : 0);
}

void CMenuBase::RunAction(int index) {
  // After ReleaseItems the native items remain but the list is empty, so choosing one of them ends
  // here.
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  CItemData* data = m_items[static_cast<size_t>(index)];
  if (data != nullptr && data->action.Get() != nullptr) data->action.Get()->Execute();
}

// The index is stored first: the action may delete this menu.
void CPopupMenu::OnItemSelected(int index) {
  m_selectedIndex = index;
  RunAction(index);
}

int CPopupMenu::Show(IWidget& widget, const Nimbal::Core::C2DPoint& screenPoint, int current) {
  // Stays -1 when the user dismisses the menu without choosing.
  m_selectedIndex = -1;
  Native::CView* view = widget.GetNativeView();
  Nimbal::Core::C2DPoint point = screenPoint;
  Utils::ScreenToClient(view, point);
  const Native::NRect rect = Utils::RectToNative(Nimbal::Core::C2DRectangle(point, Nimbal::Core::C2DPoint(10, 10)), view);
  // The pop-up cell leaves the check marks alone.
  Native::TrackMenu(m_nativeMenu, view, rect, false, current);
  return m_selectedIndex;
}

}  // namespace GUI
}  // namespace Nimbal
