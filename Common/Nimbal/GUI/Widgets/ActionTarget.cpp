/*
 * Connects a native control's action to a C++ command through a class built at run time. Create
 * stores the command pointer in an instance variable, SetCommand swaps or clears it, and OnAction
 * reads it again on each action, so a change takes effect from the next one.
 */
#include "Nimbal/GUI/Widgets/ActionTarget.h"

#include "Nimbal/GUI/ObjCClassRegistry.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

namespace Native = Platform::Native;

namespace {

const char* const kCallbackIvar = "m_callbackMember";
const Native::Selector kOnAction = Native::Sel("onAction:");

void OnAction(Native::CObject* self, Native::Selector, Native::CMessage&) {
  Nimbal::Core::ICommand* command = static_cast<Nimbal::Core::ICommand*>(Native::GetIvar(self, kCallbackIvar));
  if (command == nullptr) return;
  // The command's owner may release this target while the command runs.
  Native::Retain(self);
  command->Execute();
  Native::Release(self);
}

Native::CClass* Build(Native::CClass* superclass, const char* name, void*) {
  // Instance variables can be added only before a class is registered, so this is done on the
  // newly allocated class.
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddIvar(cls, kCallbackIvar);
  Native::AddMethod(cls, kOnAction, &OnAction);
  return cls;
}

}  // namespace

Native::CObject* CActionTarget::Create(Nimbal::Core::ICommand* command) {
  Native::CObject* target = Native::CreateInstance(GetRoleClass("COSXActionTarget", &Build, nullptr));
  // Only the pointer is stored: the command must stay alive until SetCommand replaces it.
  Native::SetIvar(target, kCallbackIvar, command);
  return target;
}

void CActionTarget::SetCommand(Native::CObject* target, Nimbal::Core::ICommand* command) {
  Native::SetIvar(target, kCallbackIvar, command);
}

Native::Selector CActionTarget::GetActionSelector() { return kOnAction; }

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
