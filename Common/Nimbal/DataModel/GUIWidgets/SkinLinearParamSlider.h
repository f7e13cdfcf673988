#pragma once
// IMAGE_PARAM_SLIDER: a parameter shown and edited on a linear track with a
// thumb. Input is the knob's (ParamKnobControl.h) with the drag along the
// track and one change: a press on the track away from the thumb first makes
// the position jump to the clicked place, so the thumb's centre lands under
// the pointer and the drag goes on from there. The drag and key range follows
// the travel on every resize of the track. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/DataModel/GUIWidgets/SkinParamLinearMeterGraphics.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CParamSliderMouseTarget : public CParamKnobMouseControl {
public:
  // All borrowed; the owner stores the drawing right after (SetGraphics).
  CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState& state,
                          Controls::IParamControl& control);

  // Off the thumb and without Alt: the position jumps to the press first.
  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void SetGraphics(CParamLinearMeterGraphicsBase* graphics) { m_graphics = graphics; }

private:
  Controls::IParamControl& m_control;
  CParamLinearMeterGraphicsBase* m_graphics;
};

class CSkinLinearParamSlider : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CSkinLinearParamSlider(Objects::ICaptureParam& param);
  ~CSkinLinearParamSlider() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keyboard; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  // Track orientation and drag direction alike (vertical by default).
  void SetHorizontal(bool horizontal);
  // Pixels of drag for the whole range, and the step base of keys and wheel
  // on continuous parameters. 0 freezes dragging; a negative range would only
  // turn the drag around and is ignored.
  void SetPixelRange(int range);
  int GetPixelRange() const;
  // The pixel range from the track's travel; runs on every track resize.
  virtual void UpdatePixelRange();

  Controls::CParamControl& GetParamControl() { return m_control; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_graphics; }
  CParamSliderMouseTarget& GetMouseControl() { return m_mouse; }
  CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboard; }

private:
  Controls::CParamControl m_control;
  CPushableWidgetState m_state;
  CSkinParamLinearSliderGraphics m_graphics;
  CParamSliderMouseTarget m_mouse;
  CParamKnobKeyboardControl m_keyboard;
  Core::TCommand<CSkinLinearParamSlider> m_sizeCommand;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
