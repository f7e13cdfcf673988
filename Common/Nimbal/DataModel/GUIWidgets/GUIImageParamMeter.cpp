#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"

#include "Nimbal/DataModel/GUIWidgets/FilmStripFrame.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// --- state -----------------------------------------------------------------

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<InactiveWidget::EStateValue>(InactiveWidget::eStateNormal),
      m_widget(widget),
      m_updateCommand(this, &CInactiveWidgetState::Update) {
  m_widget.GetState().GetValueChangedEventProvider().Connect(m_updateCommand);
}

CInactiveWidgetState::~CInactiveWidgetState() {
  m_widget.GetState().GetValueChangedEventProvider().Disconnect(&m_updateCommand);
}

void CInactiveWidgetState::Update() {
  SetValue(m_widget.IsEnabled() ? InactiveWidget::eStateNormal : InactiveWidget::eStateDisabled);
}

// --- drawing ---------------------------------------------------------------

namespace {
const int kStripCount = 2;
}

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                                         Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : m_viewer(viewer),
      m_state(state),
      m_imagesCount(2),
      m_changeCommand(this, &CGUIImageParamMeterGraphics::OnChanged),
      m_redrawRelay(this, &CGUIImageParamMeterGraphics::OnDrawerRedraw) {
  m_drawer.GetCatalog().SetCount(kStripCount);
  m_drawer.SetFrameCount(m_imagesCount);
  m_viewer.GetPositionChangedEventProvider().Connect(m_changeCommand);
  m_state.GetValueChangedEventProvider().Connect(m_changeCommand);
  m_drawer.GetRedrawEvent().Connect(m_redrawRelay);
  OnChanged();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics() {
  m_drawer.GetRedrawEvent().Disconnect(&m_redrawRelay);
  m_state.GetValueChangedEventProvider().Disconnect(&m_changeCommand);
  m_viewer.GetPositionChangedEventProvider().Disconnect(&m_changeCommand);
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DPoint& size) {
  C2DGraphicsBase::SetSize(size);
  m_drawer.SetSize(size);
}

// A strip cannot be cut into fewer than one frame.
void CGUIImageParamMeterGraphics::SetImagesCount(int count) {
  if (count < 1) count = 1;
  m_viewer.SetPositionsCount(count);
  m_imagesCount = count;
  m_drawer.SetFrameCount(count);
}

void CGUIImageParamMeterGraphics::SetStateImage(int state, Graphics::ISharedImage& image,
                                                Graphics::ISharedBitmap* mask) {
  if (state >= 0 && state < kStripCount) m_drawer.GetCatalog().SetNormalImage(state, image, mask);
}

void CGUIImageParamMeterGraphics::SetStateAlphaImage(int state, Graphics::ISharedImage& image,
                                                     Graphics::ISharedBitmap* mask, unsigned char opacity) {
  if (state >= 0 && state < kStripCount) m_drawer.GetCatalog().SetAlphaImage(state, image, mask, opacity);
}

void CGUIImageParamMeterGraphics::UpdateSize() {
  m_drawer.UpdateSize();
  SetSize(m_drawer.GetSize());
}

void CGUIImageParamMeterGraphics::OnChanged() {
  m_drawer.SetFrameIndex(FilmStripFrame(m_viewer.GetPosition(), m_imagesCount));
  m_drawer.SetStripIndex(m_state.GetValue());
}

// --- widget ----------------------------------------------------------------

CGUIImageParamMeter::CGUIImageParamMeter(Objects::IConstCaptureParam& param)
    : m_viewer(param), m_state(*this), m_graphics(m_viewer, m_state) {
  m_state.Update();
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
