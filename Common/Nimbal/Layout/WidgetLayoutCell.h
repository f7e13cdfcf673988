#pragma once
// The cell of one native widget. The cell itself, as its parent sees it, has
// the widget's size; the cells nested in the widget go into a content group
// placed at the origin of the widget's client area and are laid out in the
// widget's own coordinates. Neither the widget nor the origin widget is owned.
// GUI thread only ([main]).

#include "Nimbal/Layout/GroupLayoutCell.h"

namespace Nimbal {
namespace GUI {
class IWidget;
class IWidgetBase;
}  // namespace GUI
namespace Layout {

class CWidgetLayoutCell : public CGroupLayoutCell {
public:
  CWidgetLayoutCell(GUI::IWidget* widget, int hMargin, int vMargin, int spacing, ELayoutType type);
  ~CWidgetLayoutCell() override;

  virtual void RemoveContentCell(ILayoutCell* cell);
  // Shown only while the cell is shown too.
  virtual void SetWidgetVisible(bool visible);
  virtual bool IsWidgetVisible() const { return m_widgetVisible; }

  // A light widget whose position in its host offsets the widget (when the
  // widget has a native view).
  void SetOriginWidget(GUI::IWidgetBase* origin) { m_origin = origin; }

  // Nested cells go to the content group.
  ILayoutOptions* AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) override;
  void RemoveAllCells() override;
  void SetInternalAlign(const Core::C2DPoint& align) override;
  void SetDeclaredSize(const Core::C2DPoint& size) override;
  // On an axis that fits its content the cell adds the widget's frame.
  void UpdateSize() override;
  void Place(const Core::C2DPoint& position) override;

  CGroupLayoutCell& GetContentGroup() { return m_content; }

private:
  GUI::IWidget* m_widget;
  GUI::IWidgetBase* m_origin;
  CGroupLayoutCell m_content;
  bool m_declaredSizeKnown;
  bool m_widgetVisible;
};

}  // namespace Layout
}  // namespace Nimbal
