#pragma once
// IMAGE_PARAM_KNOB: a parameter's control drawn as one frame of a film strip,
// the frame chosen by the position and the strip (one per state: disabled,
// normal, focus, hover, pushed) by the pushable state. Input is the knob
// mouse and keyboard controls (ParamKnobControl.h). The frame count is also
// the control's positions count, so each position has its own frame unless
// the skin gives another count. The parameter button draws with the same
// graphics. [main] throughout.

#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// The knob's film strips: five, one per pushable state.
class CParamKnobGraphics : public CParamFilmStripGraphics {
public:
  // Both borrowed: they must outlive the drawing.
  CParamKnobGraphics(Controls::IParamControl& control, Core::TIConstValue<PushableWidget::EStateValue>& state);

protected:
  int GetStripIndex() const override { return m_state.GetValue(); }

private:
  Core::TIConstValue<PushableWidget::EStateValue>& m_state;
};

class CGUIImageParamKnob : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIImageParamKnob(Objects::ICaptureParam& param);
  ~CGUIImageParamKnob() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keyboard; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  // Pixels of drag for the whole range, and the step base of keys and wheel
  // on continuous parameters (60 to start with).
  void SetPixelRange(int range);
  // True: dragging right raises the value; false (the default): dragging up.
  void SetHorizontalDrag(bool horizontal) { m_mouse.SetHorizontalDrag(horizontal); }

  Controls::CParamControl& GetParamControl() { return m_control; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }
  CParamKnobMouseControl& GetMouseControl() { return m_mouse; }
  CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }

private:
  Controls::CParamControl m_control;
  CPushableWidgetState m_state;
  CParamKnobGraphics m_graphics;
  CParamKnobMouseControl m_mouse;
  CParamKnobKeyboardControl m_keyboard;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
