#pragma once
// The skin UI data: what the element handlers of one skin (or of one item of a
// skin collection) create is registered here, so that it can be unbound,
// detached and deleted in one go when the skin is closed or reloaded. It embeds
// the skin model and aggregates the user-gesture capture of the editable
// widgets (and of the UI data of its collection items) into one begin and one
// end event. Main thread.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Disconnect.h"

namespace Nimbal {
namespace GUI {
class IChildCreate;
class ILightWidget;
}  // namespace GUI
namespace Layout {
class ILayoutCell;
}
namespace SkinEngine {

class CSkinModel;

class ISkinUI : public virtual Core::IConstCapture, public virtual Core::IDisconnect {
public:
  ~ISkinUI() override {}

  // Each appends to its list.  [main]
  // A copy of the name of a font file the skin loaded.
  virtual void AddFontFile(const char* file) = 0;
  // Owned: deleted at tear-down.
  virtual void AddCreatedWidget(GUI::IChildCreate* widget) = 0;
  // A light widget attached to a parent light widget: detached at Clear, deleted at tear-down.
  virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
  // A top-level layout cell: detached at Clear, deleted at tear-down.
  virtual void AddRootCell(Layout::ILayoutCell* cell) = 0;
  // Borrowed: executed (not deleted) at tear-down.
  virtual void AddTearDownCommand(Core::ICommand* command) = 0;
  // Owned: executed, then deleted, at Clear.
  virtual void AddPendingCommand(Core::ICommand* command) = 0;
  // Borrowed; its gestures count in the aggregated capture until removed.
  virtual void AddCaptureObject(Core::IConstCapture* capture) = 0;
  virtual void RemoveCaptureObject(Core::IConstCapture* capture) = 0;

  // 0 not given, 1 normal, 2 high; stored only.  [main]
  virtual int GetRefreshPriority() const = 0;
  virtual void SetRefreshPriority(int priority) = 0;

  virtual CSkinModel& GetModel() = 0;  // [main]

  // The UI data of a collection item (borrowed): its gestures count here, and
  // Clear clears it too.  [main]
  virtual void AddUIObject(ISkinUI* object) = 0;
  virtual void RemoveUIObject(ISkinUI* object) = 0;
};

}  // namespace SkinEngine
}  // namespace Nimbal
