#pragma once
// The native object menu items send their choice to: it turns the chosen item
// into its index in a menu and runs a command with it. It owns neither the
// command nor the menu; without a menu it ignores choices.

#include "Nimbal/Core/Command.h"
#include "Platform/Native/Menu.h"

namespace Nimbal {
namespace GUI {

class CMenuItemTarget {
public:
  // A new instance; one reference for the caller. [main]
  static Platform::Native::CObject* Create(Nimbal::Core::TIArgCommand<int>* command, Platform::Native::CMenu* menu);
  static void SetMenu(Platform::Native::CObject* target, Platform::Native::CMenu* menu);  // [main]
  static void SetCommand(Platform::Native::CObject* target, Nimbal::Core::TIArgCommand<int>* command);  // [main]
  static Platform::Native::Selector GetSelector();  // "menuItemSelected:" [any]
};

}  // namespace GUI
}  // namespace Nimbal
