#pragma once
// Pages, each a native widget, in a native tab view; the widget remembers the
// selected page across the native view's life. It fires no event of its own:
// callers read GetSelectedTab. Starts 200 x 200. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {
namespace Widgets {

class CTabWidget : public CWidget {
public:
  CTabWidget();
  ~CTabWidget() override;

  // Creates the page inside this widget when it is not created yet.
  void AddTab(IWidget& page, const char* label);
  bool RemoveAllTabs();  // false without a native view; the stored index stays
  void SelectTab(int index);  // stored; selected when a page has that index
  int GetSelectedTab();

protected:
  bool DoCreate(IWidget& parent) override;
  void OnTabSelected(int index) { m_selectedIndex = index; }

  int m_selectedIndex;
  Platform::Native::CObject* m_delegate;
  Nimbal::Core::TArgCommand<CTabWidget, int> m_command;
};

}  // namespace Widgets
}  // namespace GUI
}  // namespace Nimbal
