/*
 * Wires one parameter into a text that reacts to mouse and keys. m_control changes the value,
 * m_viewer supplies the text and m_state goes to the drawing for its colours, so these three are
 * built before the drawing and the input targets that use them. Mouse and keyboard share
 * m_control.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// The controls chain in front of the light widget's own targets: the base's
// (not the overrides, which return the controls themselves).
CGUIParamTextControl::CGUIParamTextControl(Objects::ICaptureParam& param, bool transparent)
    : m_control(param),
      m_viewer(param),
      m_state(*this),
      m_graphics(m_viewer, m_state),
      m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this, m_state, m_control),
      m_keyboard(&CLightWidget::GetDefaultKeyboardTarget(), *this, m_control) {
  SetFocusOnMouseOver(true);
  SetAcceptsMouse(true);
  ConnectGraphics();
  Graphics::CTextDrawer& drawer = m_graphics.GetTextDrawer();
  drawer.SetTransparent(transparent);
  drawer.SetBackgroundColor(GUI::OSXGUIUtils::GetSystemColor(2));
  drawer.SetTextColor(GUI::OSXGUIUtils::GetSystemColor(0));
}

CGUIParamTextControl::~CGUIParamTextControl() { DisconnectGraphics(); }

// Both targets get the same range, so a drag and a key press stay on one scale.
void CGUIParamTextControl::SetPixelRange(int range) {
  m_mouse.SetPixelRange(static_cast<float>(range));
  m_keyboard.SetPixelRange(static_cast<float>(range));
}

// Hover and focus are resolved into locals first because later states fall back on them. With only
// normal and hover given, focus and pushed take the hover colour while disabled takes normal.
void CGUIParamTextControl::SetStateTextColors(const Graphics::CRGBColor& normal, const Graphics::CRGBColor* disabled,
                                              const Graphics::CRGBColor* hover, const Graphics::CRGBColor* focus,
                                              const Graphics::CRGBColor* pushed) {
  const Graphics::CRGBColor hoverColor = hover != nullptr ? *hover : normal;
  const Graphics::CRGBColor focusColor = focus != nullptr ? *focus : hoverColor;
  m_graphics.SetStateTextColor(PushableWidget::eStateNormal, normal);
  m_graphics.SetStateTextColor(PushableWidget::eStateDisabled, disabled != nullptr ? *disabled : normal);
  m_graphics.SetStateTextColor(PushableWidget::eStateHover, hoverColor);
  m_graphics.SetStateTextColor(PushableWidget::eStateFocus, focusColor);
  m_graphics.SetStateTextColor(PushableWidget::eStatePushed, pushed != nullptr ? *pushed : focusColor);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
