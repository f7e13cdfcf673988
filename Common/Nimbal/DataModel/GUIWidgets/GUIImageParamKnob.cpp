#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamControl& control,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : CParamFilmStripGraphics(control, state, 5), m_state(state) {
  UpdateFrame();
}

// --- widget ----------------------------------------------------------------

// The controls chain in front of the light widget's own targets: the base's
// (not the overrides, which return the controls themselves).
CGUIImageParamKnob::CGUIImageParamKnob(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_graphics(m_control, m_state),
      m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this, m_state, m_control),
      m_keyboard(&CLightWidget::GetDefaultKeyboardTarget(), *this, m_control) {
  ConnectGraphics();
  SetFocusOnMouseOver(true);
  m_graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob() { DisconnectGraphics(); }

void CGUIImageParamKnob::SetPixelRange(int range) {
  m_mouse.SetPixelRange(static_cast<float>(range));
  m_keyboard.SetPixelRange(static_cast<float>(range));
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
