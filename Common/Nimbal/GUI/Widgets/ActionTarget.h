#pragma once
// The native object a control sends its action to: it runs a command it does
// not own. Controls own one instance each and point it at their own command.

#include "Nimbal/Core/Command.h"
#include "Platform/Native/Object.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CActionTarget {
public:
  // A new instance running `command` (may be null) on "onAction:"; one reference for the caller. [main]
  static Platform::Native::CObject* Create(Nimbal::Core::ICommand* command);
  // Points an instance at another command (null: it ignores its actions). [main]
  static void SetCommand(Platform::Native::CObject* target, Nimbal::Core::ICommand* command);
  static Platform::Native::Selector GetActionSelector();  // "onAction:" [any]
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
