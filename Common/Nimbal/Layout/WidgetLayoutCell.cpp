/*
 * Fits one native widget into the cell layout. The cell is a group whose own child is the content
 * group, which receives the nested cells. UpdateSize works out the cell's size; Place then moves
 * and resizes the widget and lays out the nested cells inside it.
 */
#include "Nimbal/Layout/WidgetLayoutCell.h"

#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace Layout {

namespace {
Core::C2DPoint WidgetSize(GUI::IWidget* widget) { return widget != nullptr ? widget->GetSize() : Core::C2DPoint(); }
}  // namespace

CWidgetLayoutCell::CWidgetLayoutCell(GUI::IWidget* widget, int hMargin, int vMargin, int spacing, ELayoutType type)
    : CGroupLayoutCell(WidgetSize(widget), 0, 0, 0, kLayoutVertical),
      m_widget(widget),
      m_origin(nullptr),
      m_content(Core::C2DPoint(0, 0), hMargin, vMargin, spacing, type),
      m_declaredSizeKnown(false),
      m_widgetVisible(widget != nullptr && widget->IsVisible()) {
  SetFitToContent(false);
  CLayoutOptions options;
  const Core::C2DRectangle bounds = widget != nullptr ? widget->GetBounds() : Core::C2DRectangle();
  options.SetHPosition(bounds.x);
  options.SetVPosition(bounds.y);
  // The base's AddCell is named because this class's override forwards to m_content, which would
  // add the content group to itself.
  CGroupLayoutCell::AddCell(&m_content, options, 0);
}

CWidgetLayoutCell::~CWidgetLayoutCell() {
  // The content group is a member: it must leave the outer group before it
  // goes, without a layout pass reaching the widget meanwhile.
  CLayoutCell::EnableLayout(false);
  CGroupLayoutCell::RemoveCell(&m_content, false);
}

ILayoutOptions* CWidgetLayoutCell::AddCell(ILayoutCell* cell, const ILayoutOptions& options, int ownership) {
  return m_content.AddCell(cell, options, ownership);
}

void CWidgetLayoutCell::RemoveAllCells() { m_content.RemoveAllCells(); }

void CWidgetLayoutCell::RemoveContentCell(ILayoutCell* cell) { m_content.RemoveCell(cell, true); }

void CWidgetLayoutCell::SetInternalAlign(const Core::C2DPoint& align) { m_content.SetInternalAlign(align); }

void CWidgetLayoutCell::SetWidgetVisible(bool visible) {
  // Stored even while the cell is hidden, because Place reads it again.
  m_widgetVisible = visible;
  if (m_widget != nullptr) m_widget->Show(visible && IsShown());
}

void CWidgetLayoutCell::SetDeclaredSize(const Core::C2DPoint& size) {
  CGroupLayoutCell::SetDeclaredSize(size);
  m_declaredSizeKnown = true;
}

void CWidgetLayoutCell::UpdateSize() {
  // The widget's size is taken once: SetDeclaredSize sets the flag, so sizes that Place gives the
  // widget later do not become the declared size.
  if (!m_declaredSizeKnown) SetDeclaredSize(WidgetSize(m_widget));
  CGroupLayoutCell::UpdateSize();
  if (m_widget == nullptr) return;
  const Core::C2DRectangle bounds = m_widget->GetBounds();
  const Core::C2DPoint widgetSize = m_widget->GetSize();
  Core::C2DPoint size = GetSize();
  // Adds what the widget has beyond the far edge of its bounds: with a widget 200 wide and bounds
  // at x 4, width 192, a group width of 100 becomes 104.
  if (FitsWidth()) size.x = widgetSize.x - bounds.width - bounds.x + size.x;
  if (FitsHeight()) size.y = widgetSize.y - bounds.height - bounds.y + size.y;
  SetSize(size);
}

void CWidgetLayoutCell::Place(const Core::C2DPoint& position) {
  Core::C2DPoint p = position;
  if (m_widget != nullptr) {
    m_widget->Show(IsShown() && m_widgetVisible);
    if (m_widget->GetNativeView() != nullptr && m_origin != nullptr) p += m_origin->GetAbsolutePosition();
    if (GUI::IWidget* parent = m_widget->GetParent()) {
      Core::C2DPoint origin = parent->GetBounds().GetPosition();
      origin.Negate();
      p += origin;
    }
    m_widget->SetPosition(p);
    m_widget->SetSize(GetSize());
    // Read after SetSize, so that the content gets the client area of the resized widget.
    m_content.SetSize(m_widget->GetClientSize());
  }
  // Nested cells count from the widget's corner, hence (0, 0); the cell's own position in its
  // parent is set afterwards.
  CGroupLayoutCell::Place(Core::C2DPoint(0, 0));
  SetPosition(position);
}

}  // namespace Layout
}  // namespace Nimbal
