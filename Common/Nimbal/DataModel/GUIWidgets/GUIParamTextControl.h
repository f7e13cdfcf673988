#pragma once
// PARAM_TEXT_CONTROL: a parameter's text that is also a control working like
// a knob (drag, wheel, keys, reset, a double click opens the fine-edit dialog),
// its text colour following the widget's state (disabled, normal, focus,
// hover, pushed). The settings dialog uses it on an opaque background. The
// skin binds the parameter control and the text viewer to the same parameter.
// [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/DataModel/GUIWidgets/TextControlGraphics.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIParamTextControl : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  // transparent: the text is drawn without a background.
  CGUIParamTextControl(Objects::ICaptureParam& param, bool transparent);
  ~CGUIParamTextControl() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keyboard; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  // Pixels of drag for the whole range, and the step base of keys and wheel
  // on continuous parameters (60 to start with).
  void SetPixelRange(int range);
  // True: dragging right raises the value; false (the default): dragging up.
  void SetHorizontalDrag(bool horizontal) { m_mouse.SetHorizontalDrag(horizontal); }
  void SetStateTextColor(int state, const Graphics::CRGBColor& color) { m_graphics.SetStateTextColor(state, color); }
  // The colours a skin gives, each null when not given: disabled and hover
  // default to normal, focus to hover, pushed to focus. Set in that order.
  void SetStateTextColors(const Graphics::CRGBColor& normal, const Graphics::CRGBColor* disabled,
                          const Graphics::CRGBColor* hover, const Graphics::CRGBColor* focus,
                          const Graphics::CRGBColor* pushed);

  Controls::CParamControl& GetParamControl() { return m_control; }
  Controls::CParamTextViewer& GetTextViewer() { return m_viewer; }
  CTextControlGraphics& GetTextControlGraphics() { return m_graphics; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CParamKnobMouseControl& GetMouseControl() { return m_mouse; }

private:
  Controls::CParamControl m_control;
  Controls::CParamTextViewer m_viewer;
  CPushableWidgetState m_state;
  CTextControlGraphics m_graphics;
  CParamKnobMouseControl m_mouse;
  CParamKnobKeyboardControl m_keyboard;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
