#pragma once
// The cell of one light widget: as large as the widget's drawable, it moves,
// sizes, shows and hides the widget, and lays the cells nested in it out in
// the widget's own coordinates. The widget is not owned. GUI thread only
// ([main]).

#include "Nimbal/Layout/GroupLayoutCell.h"

namespace Nimbal {
namespace GUI {
class ILightWidget;
}
namespace Layout {

class CLightWidgetLayoutCell : public CGroupLayoutCell {
public:
  CLightWidgetLayoutCell(GUI::ILightWidget* widget, int hMargin, int vMargin, int spacing, ELayoutType type);
  ~CLightWidgetLayoutCell() override;

  // Shown only while the cell is shown too.
  virtual void SetWidgetVisible(bool visible);
  virtual bool IsWidgetVisible() const { return m_widgetVisible; }

  // Until a size is declared, the first UpdateSize takes the drawable's size.
  void UpdateSize() override;
  void Place(const Core::C2DPoint& position) override;
  void SetDeclaredSize(const Core::C2DPoint& size) override;

private:
  GUI::ILightWidget* m_widget;
  bool m_declaredSizeKnown;
  bool m_widgetVisible;
};

}  // namespace Layout
}  // namespace Nimbal
