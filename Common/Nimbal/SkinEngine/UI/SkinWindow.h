#pragma once
// The window that carries an editor built from a skin, as the skin's elements
// see it: the SKIN element describes it, the skin's refresh priority moves its
// timers, and its opacity and loaded state are published to the skin. Main thread.

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace Graphics {
class C2DGraphicsBase;
}
namespace SkinEngine {

class ISkinUI;

class ISkinWindow : public virtual GUI::ICreatableWidget {
public:
  // Each copies the text.  [main]
  virtual void SetAuthor(const char* author) = 0;
  virtual void SetComment(const char* comment) = 0;
  virtual void SetName(const char* name) = 0;
  virtual void SetLanguageVersion(const char* version) = 0;
  virtual void SetEngineVersion(const char* version) = 0;
  // Which messages besides errors the parse report lists.  [main]
  virtual void SetShowInfo(bool show) = 0;
  virtual void SetShowWarnings(bool show) = 0;
  virtual ISkinUI& GetUI() = 0;  // [main]
  // 0 the GUI thread's run-loop timers; 1 (normal) and 2 (high) a timing
  // thread of the window whose ticks are posted to the GUI thread.  [main]
  virtual void SetRefreshPriority(int priority) = 0;
  virtual bool IsLoaded() const = 0;                        // [main]
  virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;  // [main]
  // Adopts the drawing the window draws as its background (null: none),
  // sized to the window.  [main]
  virtual void SetBackground(Graphics::C2DGraphicsBase* background) = 0;
  // SetOpacity and GetOpacity (of the widget) act on the native window.
};

}  // namespace SkinEngine
}  // namespace Nimbal
