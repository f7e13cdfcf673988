/*
 * Drives one light widget from a group cell: measuring takes the drawable's size unless one was
 * declared, and placing passes visibility, position and size on to the widget before the nested
 * cells are laid out.
 */
#include "Nimbal/Layout/LightWidgetLayoutCell.h"

#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace Layout {

namespace {
Core::C2DPoint DrawableSize(GUI::ILightWidget* widget) {
  return widget != nullptr ? widget->GetGraphics().GetSize() : Core::C2DPoint();
}
}  // namespace

CLightWidgetLayoutCell::CLightWidgetLayoutCell(GUI::ILightWidget* widget, int hMargin, int vMargin, int spacing,
                                               ELayoutType type)
    : CGroupLayoutCell(DrawableSize(widget), hMargin, vMargin, spacing, type),
      m_widget(widget),
      m_declaredSizeKnown(false),
      m_widgetVisible(widget != nullptr && widget->IsVisible()) {
  SetFitToContent(false);
}

CLightWidgetLayoutCell::~CLightWidgetLayoutCell() {}

void CLightWidgetLayoutCell::SetWidgetVisible(bool visible) {
  m_widgetVisible = visible;
  if (m_widget != nullptr) m_widget->Show(visible && IsShown());
}

void CLightWidgetLayoutCell::SetDeclaredSize(const Core::C2DPoint& size) {
  CGroupLayoutCell::SetDeclaredSize(size);
  m_declaredSizeKnown = true;
}

void CLightWidgetLayoutCell::UpdateSize() {
  // The virtual call also sets m_declaredSizeKnown, so the drawable is read here once at most and
  // a size declared earlier wins.
  if (!m_declaredSizeKnown) SetDeclaredSize(DrawableSize(m_widget));
  CGroupLayoutCell::UpdateSize();
}

void CLightWidgetLayoutCell::Place(const Core::C2DPoint& position) {
  if (m_widget != nullptr) {
    m_widget->Show(IsShown() && m_widgetVisible);
    m_widget->SetPosition(position);
    m_widget->GetGraphics().SetSize(GetSize());
  }
  // Nested cells live in the widget's coordinates.
  CGroupLayoutCell::Place(Core::C2DPoint(0, 0));
  // Must come last: Relayout and Invalidate reuse the stored position, which has to be the cell's
  // own and not the origin used for the nested cells.
  SetPosition(position);
}

}  // namespace Layout
}  // namespace Nimbal
