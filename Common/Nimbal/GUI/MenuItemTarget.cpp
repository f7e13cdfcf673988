/*
 * Builds a native class whose instances hold two raw pointers, a command and a menu, in instance
 * variables. When an item is chosen, MenuItemSelected reads both, finds the item's position in the
 * menu and executes the command with it. Whoever created the target must clear the pointers before
 * the command or menu goes away.
 */
#include "Nimbal/GUI/MenuItemTarget.h"

#include "Nimbal/GUI/ObjCClassRegistry.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

namespace {

// Build adds the variables under these names and every read and write looks them up by the same
// names.
const char* const kCallbackIvar = "m_callbackMember";
const char* const kMenuIvar = "m_hMenuMember";
const Native::Selector kMenuItemSelected = Native::Sel("menuItemSelected:");

void MenuItemSelected(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  auto* command = static_cast<Nimbal::Core::TIArgCommand<int>*>(Native::GetIvar(self, kCallbackIvar));
  Native::CMenu* menu = Native::AsMenu(static_cast<Native::CObject*>(Native::GetIvar(self, kMenuIvar)));
  if (command == nullptr || menu == nullptr) return;
  // The message's object is the sender, which for a menu action is the chosen item.
  const int index = Native::IndexOfItem(menu, Native::AsMenuItem(message.object));
  // The command may delete the owner, which releases this target.
  Native::Retain(self);
  command->Execute(index);
  Native::Release(self);
}

Native::CClass* Build(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  // The Objective-C runtime accepts new instance variables only until a class is registered, so
  // both are added while it is being built.
  Native::AddIvar(cls, kCallbackIvar);
  Native::AddIvar(cls, kMenuIvar);
  Native::AddMethod(cls, kMenuItemSelected, &MenuItemSelected);
  return cls;
}

}  // namespace

Native::CObject* CMenuItemTarget::Create(Nimbal::Core::TIArgCommand<int>* command, Native::CMenu* menu) {
  Native::CObject* target = Native::CreateInstance(GetRoleClass("CPopupMenu_CMenuItemTarget", &Build, nullptr));
  Native::SetIvar(target, kCallbackIvar, command);
  Native::SetIvar(target, kMenuIvar, menu);
  return target;
}

void CMenuItemTarget::SetMenu(Native::CObject* target, Native::CMenu* menu) { Native::SetIvar(target, kMenuIvar, menu); }

void CMenuItemTarget::SetCommand(Native::CObject* target, Nimbal::Core::TIArgCommand<int>* command) {
  Native::SetIvar(target, kCallbackIvar, command);
}

Native::Selector CMenuItemTarget::GetSelector() { return kMenuItemSelected; }

}  // namespace GUI
}  // namespace Nimbal
