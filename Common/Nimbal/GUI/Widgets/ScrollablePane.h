#pragma once
// A native scroll view showing one content widget, with top-down document
// coordinates and scroll bars that hide when not needed. The pane is its own
// mouse and keyboard target, forwarding everything to the widget's native
// targets unless a derived pane overrides a handler. A wheel over the content
// scrolls it three lines a notch. Create the pane, create the content inside
// it, then SetContent; a content the pane does not own is taken back with
// SetContent(nullptr) before it goes. [main] throughout.

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CScrollablePane : public CWidget, public CMouseTarget, public CKeyboardTarget {
public:
  CScrollablePane();
  ~CScrollablePane() override;

  // Deletes a former owned content unless it is the same widget (then only the flag changes).
  void SetContent(IWidget* content, bool owned);
  IWidget* GetContent() const { return m_content.Get(); }
  void SetHorizontalLineScroll(int amount);
  void SetVerticalLineScroll(int amount);
  // Act only on a created pane.
  void SetHasHorizontalScroller(bool has);
  void SetHasVerticalScroller(bool has);

protected:
  bool DoCreate(IWidget& parent) override;
  IMouseTarget& GetMouseTarget() override { return *this; }
  IKeyboardTarget& GetKeyboardTarget() override { return *this; }

  int m_horizontalLineScroll;
  int m_verticalLineScroll;
  Nimbal::Core::TOwnership<IWidget> m_content;

private:
  // The content's widgets keep the wheel to themselves (a light-widget host
  // drops it without a focus), and the scroll view draws no scrollers: the
  // pane scrolls on the content's wheel events.
  void OnContentNativeEvent(IEvent& event);
  Nimbal::Core::TArgCommand<CScrollablePane, IEvent&> m_contentEvents;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
