/*
 * Creates a plain native view for the widget under a given parent view, and moves the child
 * iterator by taking a fresh subview list at each step.
 */
#include "Nimbal/GUI/IsolationWidget.h"

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/WidgetAdapter.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

bool CIsolationWidget::CreateInNativeView(Native::CObject* parentView) {
  if (OSXGUIUtils::AsNSView(parentView) == nullptr) return false;
  return CreateNativeView(parentView, Native::ViewClass(), "CWidget");
}

bool CIsolationWidget::DoCreate(IWidget& parent) { return CreateInNativeView(parent.GetNativeView()); }

void CWidgetIterator::Last() {
  Native::CView* view = OSXGUIUtils::AsNSView(m_parent.GetNativeView());
  MoveTo(view != nullptr ? static_cast<int32_t>(Native::Subviews(view).size()) - 1 : -1);
}

// m_index is kept even when out of range: with 3 subviews, Next from 2 gives index 3 and the end,
// and Previous returns to 2.
void CWidgetIterator::MoveTo(int32_t index) {
  m_index = index;
  m_current = nullptr;
  Native::CView* view = OSXGUIUtils::AsNSView(m_parent.GetNativeView());
  if (view == nullptr) return;
  const auto subviews = Native::Subviews(view);
  if (index >= 0 && static_cast<size_t>(index) < subviews.size()) m_current = GetWidgetForView(subviews[index]);
}

}  // namespace GUI
}  // namespace Nimbal
