#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"

#include "Nimbal/DataModel/GUIWidgets/FilmStripFrame.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

namespace {
const int kStripCount = 5;
bool IsState(int state) { return state >= 0 && state < kStripCount; }
}  // namespace

// --- drawing ---------------------------------------------------------------

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamControl& control,
                                       Core::TIConstValue<PushableWidget::EStateValue>& state)
    : m_control(control),
      m_state(state),
      m_imagesCount(2),
      m_updateCommand(this, &CParamKnobGraphics::UpdateFrame),
      m_redrawRelay(this, &CParamKnobGraphics::OnDrawerRedraw) {
  m_drawer.GetCatalog().SetCount(kStripCount);
  m_drawer.SetFrameCount(m_imagesCount);
  m_control.GetPositionChangedEventProvider().Connect(m_updateCommand);
  m_state.GetValueChangedEventProvider().Connect(m_updateCommand);
  m_drawer.GetRedrawEvent().Connect(m_redrawRelay);
  UpdateFrame();
}

CParamKnobGraphics::~CParamKnobGraphics() {
  m_drawer.GetRedrawEvent().Disconnect(&m_redrawRelay);
  m_state.GetValueChangedEventProvider().Disconnect(&m_updateCommand);
  m_control.GetPositionChangedEventProvider().Disconnect(&m_updateCommand);
}

void CParamKnobGraphics::SetSize(const Core::C2DPoint& size) {
  C2DGraphicsBase::SetSize(size);
  m_drawer.SetSize(size);
}

// A strip cannot be cut into fewer than one frame.
void CParamKnobGraphics::SetImagesCount(int count) {
  if (count < 1) count = 1;
  m_drawer.GetCatalog().SetCount(kStripCount);
  m_control.SetPositionsCount(count);
  m_drawer.SetFrameCount(count);
  m_imagesCount = count;
  UpdateFrame();
}

void CParamKnobGraphics::SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask) {
  if (IsState(state)) m_drawer.GetCatalog().SetNormalImage(state, image, mask);
}

void CParamKnobGraphics::SetStateAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                                            unsigned char opacity) {
  if (IsState(state)) m_drawer.GetCatalog().SetAlphaImage(state, image, mask, opacity);
}

void CParamKnobGraphics::UpdateSize() {
  m_drawer.UpdateSize();
  SetSize(m_drawer.GetSize());
}

void CParamKnobGraphics::UpdateFrame() {
  m_drawer.SetFrameIndex(FilmStripFrame(m_control.GetPosition(), m_imagesCount));
  m_drawer.SetStripIndex(m_state.GetValue());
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
