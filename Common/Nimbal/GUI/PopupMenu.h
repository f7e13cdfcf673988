#pragma once
// A menu that pops up at a screen point and returns the index of the chosen
// item (its action has run by then), or -1 when it was dismissed or the choice
// was made inside a sub-menu. Check marks stay as SetItemChecked left them.
// [main] throughout.

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/GUI/Menu.h"

namespace Nimbal {
namespace GUI {

class IWidget;

class CPopupMenu : public CMenuBase {
public:
  CPopupMenu() : CMenuBase(""), m_selectedIndex(-1) {}
  ~CPopupMenu() override {}

  // Blocks until the user chooses or dismisses. The menu opens on item
  // `current` (selected, so the keys go on from it; -1: none), as a list
  // opens on the item it shows.
  int Show(IWidget& widget, const Nimbal::Core::C2DPoint& screenPoint, int current = -1);

protected:
  void OnItemSelected(int index) override;

  int m_selectedIndex;
};

}  // namespace GUI
}  // namespace Nimbal
