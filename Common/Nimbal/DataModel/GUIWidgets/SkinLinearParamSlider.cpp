/*
 * Builds a slider on top of the knob's input controls. A press beside the thumb first moves the
 * parameter to the pressed place, then goes to the knob control, which carries on from the new
 * position. The widget joins one parameter control to the drawing, the mouse and the keyboard.
 * When the track changes size, its travel becomes the pixel range of both input controls, which
 * ties the drag distance to the length of the track.
 */
#include "Nimbal/DataModel/GUIWidgets/SkinLinearParamSlider.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 CPushableWidgetState& state, Controls::IParamControl& control)
    : CParamKnobMouseControl(next, widget, state, control), m_control(control), m_graphics(nullptr) {}

void CParamSliderMouseTarget::OnLeftButtonDown(GUI::IMouseEvent& e) {
  const C2DPoint p = e.GetPosition();
  // Without graphics, which is how the target starts out, the press goes straight to the knob
  // control, as an Option press does.
  if (m_graphics != nullptr && !e.IsModifierDown(GUI::kModifierOption)) {
    const C2DPoint thumb = m_graphics->GetThumbOffset();
    // The thumb is tested in its own coordinates: a press at (50, 12) with the thumb at (40, 10)
    // becomes (10, 2). A press on the thumb does not jump.
    if (!m_graphics->GetThumb().HitTest(C2DPoint(p.x - thumb.x, p.y - thumb.y))) {
      m_control.BeginCapture();
      const CMultiBitmapLinearDrawer& track = m_graphics->GetTrack();
      const C2DPoint size = track.GetSize(), origin = m_graphics->GetTrackOffset();
      const int before = track.GetMarginBefore(), after = track.GetMarginAfter();
      // Only the part between the margins counts: a width of 120 with margins of 10 and 10 leaves
      // 100.
      const int travel = track.IsHorizontal() ? size.x - before - after : size.y - before - after;
      float position = 0.0f;
      // Less than one pixel of travel skips the division and leaves 0. With a travel of 100,
      // margins of 10 and the origin at 0, x = 60 gives 0.5. A vertical track has its maximum at
      // the top, where the after margin lies, so y = 35 gives 1 - 0.25 = 0.75.
      if (travel >= 1)
        position = track.IsHorizontal() ? float(p.x - before - origin.x) / float(travel)
                                        : 1.0f - float(p.y - after - origin.y) / float(travel);
      // A press inside a margin can fall outside 0 to 1, such as -0.05 for x = 5 in that example;
      // the control clamps it.
      m_control.SetPosition(position);
    }
  }
  CParamKnobMouseControl::OnLeftButtonDown(e);
}

// --- widget ----------------------------------------------------------------

// The controls chain in front of the light widget's own targets: the base's
// (not the overrides, which return the controls themselves).
CSkinLinearParamSlider::CSkinLinearParamSlider(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_graphics(m_control, GetState()),
      m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this, m_state, m_control),
      m_keyboard(&CLightWidget::GetDefaultKeyboardTarget(), *this, m_control),
      m_sizeCommand(this, &CSkinLinearParamSlider::UpdatePixelRange) {
  m_mouse.SetGraphics(&m_graphics);
  m_state.Update();
  m_graphics.OnStateChanged();
  m_graphics.OnValueChanged();
  SetFocusOnMouseOver(true);
  ConnectGraphics();
  m_graphics.GetTrack().GetSizeChangedEvent().Connect(m_sizeCommand);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider() {
  // Both connections are undone while the graphics and the command, which are members, still
  // exist.
  DisconnectGraphics();
  m_graphics.GetTrack().GetSizeChangedEvent().Disconnect(&m_sizeCommand);
}

void CSkinLinearParamSlider::SetHorizontal(bool horizontal) {
  // Track and drag direction must change together, or the thumb would run along one axis and the
  // drag along the other.
  m_graphics.GetTrack().SetHorizontal(horizontal);
  m_mouse.SetHorizontalDrag(horizontal);
}

void CSkinLinearParamSlider::SetPixelRange(int range) {
  // This also covers UpdatePixelRange: should the travel come out negative, the earlier range
  // stays in force.
  if (range < 0) return;
  m_mouse.SetPixelRange(static_cast<float>(range));
  m_keyboard.SetPixelRange(static_cast<float>(range));
}

// Adding a half before the cast rounds a range of 0 or more: 99.6 becomes 100.
int CSkinLinearParamSlider::GetPixelRange() const { return static_cast<int>(m_mouse.GetPixelRange() + 0.5f); }

void CSkinLinearParamSlider::UpdatePixelRange() { SetPixelRange(m_graphics.GetTrack().GetTravel()); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
