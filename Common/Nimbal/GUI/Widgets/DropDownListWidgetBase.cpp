/*
 * Shows text items in a native pop-up button and reports the user's choice by index. One target
 * object serves the items: DoCreate gives it the pop-up's menu, AddItem points each new item at
 * it, and a choice runs m_command, which calls OnItemSelected. The destructor undoes this in
 * order, unhooking the items before the command is cleared and the target released.
 */
#include "Nimbal/GUI/Widgets/DropDownListWidgetBase.h"

#include "Nimbal/GUI/MenuItemTarget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/PopUpButton.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

CDropDownListWidgetBase::CDropDownListWidgetBase()
    : m_command(this, &CDropDownListWidgetBase::OnItemSelected), m_itemTarget(nullptr), m_font(nullptr) {
  // No menu exists yet; DoCreate passes it on once the native button has been made.
  m_itemTarget = CMenuItemTarget::Create(&m_command, nullptr);
  SetSize(C2DPoint(80, 25));
  SetCanBecomeKeyView(true);
}

CDropDownListWidgetBase::~CDropDownListWidgetBase() {
  // The native items may outlive the list in an autorelease pool: they must not reach the target.
  Native::CPopUpButton* button = Native::AsPopUpButton(m_nativeView);
  for (int i = 0; i < Native::PopUpItemCount(button); ++i) Native::SetItemTarget(Native::PopUpItemAtIndex(button, i), nullptr);
  // The control drops the native font before the font object that supplied it is deleted. SetFont
  // keeps the same order.
  Native::SetControlFont(button, nullptr);
  delete m_font;
  m_font = nullptr;
  CMenuItemTarget::SetCommand(m_itemTarget, nullptr);
  Native::Release(m_itemTarget);
  m_itemTarget = nullptr;
}

bool CDropDownListWidgetBase::DoCreate(IWidget& parent) {
  const bool created = CreateNativeView(parent.GetNativeView(), Native::PopUpButtonClass(), "CDropDownListWidgetBase");
  Native::CPopUpButton* button = Native::AsPopUpButton(m_nativeView);
  Native::SetPullsDown(button, false);
  Native::SetPopUpAutoenablesItems(button, false);
  // Applies a font chosen before the native button existed.
  if (m_font != nullptr) Native::SetControlFont(button, m_font->GetNativeFont());
  CMenuItemTarget::SetMenu(m_itemTarget, Native::PopUpMenu(button));
  return created;
}

int CDropDownListWidgetBase::AddItem(const char* text) {
  Native::CPopUpButton* button = Native::AsPopUpButton(m_nativeView);
  // Temporary objects autoreleased while the item is added go when this pool is released, instead
  // of waiting for the caller's pool.
  void* pool = OSXGUIUtils::CreateAutoreleasePool();
  const int index = Native::PopUpItemCount(button);
  Native::AddPopUpItemWithTitle(button, text);
  Native::CMenuItem* item = Native::PopUpItemAtIndex(button, index);
  // Target and action are set on the item itself, not on the button, which is why the destructor
  // has to walk the items to clear them.
  Native::SetItemTarget(item, m_itemTarget);
  Native::SetItemAction(item, CMenuItemTarget::GetSelector());
  OSXGUIUtils::ReleaseAutoreleasePool(pool);
  return index;
}

int CDropDownListWidgetBase::GetItemCount() const { return Native::PopUpItemCount(Native::AsPopUpButton(m_nativeView)); }

void CDropDownListWidgetBase::SelectItem(int index) {
  Native::SelectPopUpItemAtIndex(Native::AsPopUpButton(m_nativeView), index);
}

int CDropDownListWidgetBase::GetSelectedItem() const {
  return Native::IndexOfSelectedItem(Native::AsPopUpButton(m_nativeView));
}

void CDropDownListWidgetBase::SetFont(Nimbal::Graphics::IFont& font) {
  Native::CPopUpButton* button = Native::AsPopUpButton(m_nativeView);
  Native::SetControlFont(button, nullptr);
  delete m_font;
  // The list owns this copy, so the caller's font need not outlive the call.
  m_font = font.Clone();
  Native::SetControlFont(button, m_font != nullptr ? m_font->GetNativeFont() : nullptr);
}

// The handler may delete the list: each call checks that it is still there.
void CDropDownListWidgetBase::OnItemSelected(int index) {
  // Selected before the handlers run, so a handler that asks GetSelectedItem sees the new choice.
  Native::SelectPopUpItemAtIndex(Native::AsPopUpButton(m_nativeView), index);
  CDeletionGuard guard(*this);
  GetEventsHandler().OnBeginChange();
  if (guard.deleted) return;
  GetEventsHandler().OnChange(index);
  if (guard.deleted) return;
  GetEventsHandler().OnEndChange(index);
}

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
