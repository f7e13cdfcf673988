#pragma once
// Push buttons as their window's default-button manager drives them, and the
// handler a check box reports its clicks to.

#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

class IButton : public virtual IWidget {
public:
  // Makes the button its window's default button, or stops it being so. [main]
  virtual void SetDefault(bool isDefault) = 0;
  // Clicks the button as if the user had. [main]
  virtual void PerformClick() = 0;
};

class IButtonEventsHandler {
public:
  virtual void OnClick() = 0;  // [main]
  virtual ~IButtonEventsHandler() {}
};

}  // namespace GUI
}  // namespace Nimbal
