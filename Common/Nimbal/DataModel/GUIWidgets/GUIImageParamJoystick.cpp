/*
 * Maps two positions between 0 and 1 to the pixel place of a thumb image, and keeps the pad's drag
 * ranges equal to that travel. Position, size and state events reach the drawing through commands
 * that mark areas for redraw. Drawing and hit testing both compute the place afresh from the
 * controls, so they agree. The stored top-left corner serves to redraw the place the thumb has
 * left. Margin changes reach the widget through the changed event, and it then recomputes its
 * ranges.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamJoystick.h"

#include <algorithm>

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/Graphics/Simple2DRegion.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;
using Core::C2DRectangle;

CImageJoystickGraphics::CImageJoystickGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state,
                                               Controls::IParamControl& x, Controls::IParamControl& y)
    : m_hotSpot(-1, -1),
      m_catalog(5),
      m_state(state),
      m_x(x),
      m_y(y),
      m_hMargin(0),
      m_vMargin(0),
      m_positionCommand(this, &CImageJoystickGraphics::OnPositionChanged),
      m_stateCommand(this, &CImageJoystickGraphics::OnStateChanged) {
  // One command serves both axes and the size, since the thumb's place depends on all three. The
  // destructor must undo each connection, as the borrowed controls and state outlive this object.
  m_x.GetPositionChangedEventProvider().Connect(m_positionCommand);
  m_y.GetPositionChangedEventProvider().Connect(m_positionCommand);
  GetSizeChangedEvent().Connect(m_positionCommand);
  m_state.GetValueChangedEventProvider().Connect(m_stateCommand);
}

CImageJoystickGraphics::~CImageJoystickGraphics() {
  m_x.GetPositionChangedEventProvider().Disconnect(&m_positionCommand);
  m_y.GetPositionChangedEventProvider().Disconnect(&m_positionCommand);
  GetSizeChangedEvent().Disconnect(&m_positionCommand);
  m_state.GetValueChangedEventProvider().Disconnect(&m_stateCommand);
}

// A size smaller than both margins leaves no travel: the hot spot then stays
// at the margin instead of running backwards.
C2DPoint CImageJoystickGraphics::GetThumbPosition() const {
  // For a width of 100, margins of 10, a 20 pixel thumb and the default hot spot, travel is 80 and
  // hot.x is 10, so x = 0.5 gives 40 + 10 - 10 = 40. The y axis is inverted because pixels grow
  // downwards: with the same sizes, y = 0.25 gives 60 + 10 - 10 = 60. Adding 0.5 before truncation
  // rounds to the nearest pixel.
  const C2DPoint size = GetSize(), thumb = GetThumbSize();
  const C2DPoint hot(m_hotSpot.x == -1 ? thumb.x / 2 : m_hotSpot.x, m_hotSpot.y == -1 ? thumb.y / 2 : m_hotSpot.y);
  const float travelX = float(std::max(0, size.x - 2 * m_hMargin));
  const float travelY = float(std::max(0, size.y - 2 * m_vMargin));
  const int left = TruncateToInt(double(m_x.GetPosition() * travelX) + 0.5, 0) + m_hMargin - hot.x;
  const int top = m_vMargin + TruncateToInt(double((1.0f - m_y.GetPosition()) * travelY) + 0.5, 0) - hot.y;
  return C2DPoint(left, top);
}

void CImageJoystickGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) {
  const C2DPoint at = GetThumbPosition();
  C2DRectangle r(at, GetThumbSize());
  if (region != nullptr) r = r.Intersect(region->GetBounds());
  if (r.IsEmpty()) return;
  // The source rectangle is relative to the image, hence the subtraction. With the thumb at x =
  // 40, 20 wide, and a region starting at x = 50, the source starts at 10 and is 10 wide.
  m_catalog.DrawImage(m_state.GetValue(), surface, C2DRectangle(r.x - at.x, r.y - at.y, r.width, r.height),
                      r.GetPosition());
}

bool CImageJoystickGraphics::HitTest(const C2DPoint& point) const {
  return m_catalog.HitTest(m_state.GetValue(), point, Graphics::kImageHitThreshold, GetThumbPosition());
}

void CImageJoystickGraphics::OnPositionChanged() {
  // The old place must be marked before m_thumbTopLeft is overwritten, or the thumb would leave a
  // trace where it was.
  NotifyRedraw(C2DRectangle(m_thumbTopLeft, GetThumbSize()));
  const C2DPoint at = GetThumbPosition();
  NotifyRedraw(C2DRectangle(at, GetThumbSize()));
  m_thumbTopLeft = at;
}

void CImageJoystickGraphics::RedrawAll() {
  // Stores the new corner even though everything is redrawn, because the next position change
  // relies on it as the old place.
  m_thumbTopLeft = GetThumbPosition();
  NotifyRedraw();
}

void CImageJoystickGraphics::SetThumbImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask) {
  m_catalog.SetNormalImage(state, image, mask);
  RedrawAll();
}

void CImageJoystickGraphics::SetThumbAlphaImage(int state, Graphics::ISharedImage& image,
                                                Graphics::ISharedBitmap* mask, unsigned char opacity) {
  m_catalog.SetAlphaImage(state, image, mask, opacity);
  RedrawAll();
}

void CImageJoystickGraphics::SetHMargin(int margin) {
  if (margin == m_hMargin) return;
  m_hMargin = margin;
  // The joystick widget listens to this event to recompute its pixel ranges, so the new margin has
  // to be stored first.
  m_changedEvent.Notify();
  RedrawAll();
}

void CImageJoystickGraphics::SetVMargin(int margin) {
  if (margin == m_vMargin) return;
  m_vMargin = margin;
  m_changedEvent.Notify();
  RedrawAll();
}

// --- widget ----------------------------------------------------------------

CGUIImageParamJoystick::CGUIImageParamJoystick(Objects::ICaptureParam& x, Objects::ICaptureParam& y,
                                               Objects::ICaptureParam& z)
    : CParamXYZPad(x, y, z),
      m_state(*this),
      m_graphics(m_state, GetXControl(), GetYControl()),
      m_rangeCommand(this, &CGUIImageParamJoystick::UpdatePixelRanges) {
  ConnectGraphics();
  m_graphics.GetSizeChangedEvent().Connect(m_rangeCommand);
  m_graphics.GetChangedEvent().Connect(m_rangeCommand);
}

CGUIImageParamJoystick::~CGUIImageParamJoystick() {
  DisconnectGraphics();
  m_graphics.GetSizeChangedEvent().Disconnect(&m_rangeCommand);
  m_graphics.GetChangedEvent().Disconnect(&m_rangeCommand);
}

// Without travel (margins meeting or crossing) the range is 0, which freezes
// the drag; a negative range would drag the thumb away from the pointer.
void CGUIImageParamJoystick::UpdatePixelRanges() {
  const C2DPoint size = m_graphics.GetSize();
  // The same formula as the thumb's travel: a width of 100 with margins of 10 gives a range of 80,
  // so the thumb keeps pace with the pointer.
  SetXPixelRange(std::max(0, size.x - 2 * m_graphics.GetHMargin()));
  SetYPixelRange(std::max(0, size.y - 2 * m_graphics.GetVMargin()));
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
