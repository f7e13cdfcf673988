#pragma once
// Where the element handlers queue the commands that create the native views of
// native widgets and tooltips once the skin's widget tree is complete. A command
// is keyed by the object it creates, the same pointer under which that object
// is registered with its skin UI data, so that a collection item that goes away
// before the build can take its own commands back. Main thread.

#include "Nimbal/Core/Command.h"

namespace Nimbal {
namespace GUI {
class IChildCreate;
}
namespace SkinEngine {

class ISkinWidgetOpenList {
public:
  // Appends the pair; the list owns the command from now on.  [main]
  virtual void AddOpenCommand(const GUI::IChildCreate* key, Core::ICommand* command) = 0;
  // Deletes the command of the first pair with that key, unrun, and drops the
  // pair; nothing when there is none.  [main]
  virtual void RemoveOpenCommand(const GUI::IChildCreate* key) = 0;
  virtual ~ISkinWidgetOpenList() {}
};

}  // namespace SkinEngine
}  // namespace Nimbal
