/*
 * Draws value labels along an axis by reusing one label parameter. Draw copies the axis's
 * parameter record into m_labelParam, then for each position sets its value, lets m_labelText
 * format it and m_labelDrawer paint it at a moved origin. A change in the axis configuration
 * arrives through m_configCommand and asks for a redraw. The widgets supply the configuration,
 * their own or one axis of a curve viewer, and must keep it alive until the drawing has
 * disconnected.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIRuler.h"

#include <algorithm>
#include <cmath>

#include "Nimbal/DataModel/GUIWidgets/GraphPixels.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;

CGUIRulerGraphics::CGUIRulerGraphics(Controls::IParamViewerConfig& config)
    : m_orientation(0),
      m_config(config),
      m_margin(0),
      m_textCentered(true),
      m_labelText(m_labelParam),
      m_labelDrawer(m_labelText),
      m_configCommand(this, &CGUIRulerGraphics::OnConfigChanged) {
  m_config.GetChangedEventProvider().Connect(m_configCommand);
  m_labelDrawer.SetTransparent(true);
  m_labelDrawer.SetAutoSizeBoth(true);
}

CGUIRulerGraphics::~CGUIRulerGraphics() { m_config.GetChangedEventProvider().Disconnect(&m_configCommand); }

void CGUIRulerGraphics::SetOrientation(int orientation) {
  if (orientation == m_orientation) return;
  m_orientation = orientation;
  NotifyRedraw();
}

void CGUIRulerGraphics::SetMargin(int margin) {
  if (margin == m_margin) return;
  m_margin = margin;
  NotifyRedraw();
}

void CGUIRulerGraphics::SetTextCentered(bool centered) {
  if (centered == m_textCentered) return;
  m_textCentered = centered;
  NotifyRedraw();
}

void CGUIRulerGraphics::SetTextColor(const Graphics::CRGBColor& color) {
  if (color == m_labelDrawer.GetTextColor()) return;
  m_labelDrawer.SetTextColor(color);
  NotifyRedraw();
}

void CGUIRulerGraphics::SetFont(const Graphics::IFont& font) {
  m_labelDrawer.SetFont(font);
  NotifyRedraw();
}

void CGUIRulerGraphics::UpdateSize() {
  m_labelDrawer.UpdateAutoSize();
  const int height = m_labelDrawer.GetSize().y;
  // A zero text height leaves the old size in place, so the ruler does not collapse.
  if (height != 0) SetSize(C2DPoint(GetSize().x, height));
}

void CGUIRulerGraphics::Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion*) {
  const C2DPoint size = GetSize();
  const int w = size.x, h = size.y, m = m_margin;
  const bool vertical = m_orientation == 1;
  surface.SetTextTransparent(true);
  float n = m_config.GetPositionStep();
  // A step of -1 is replaced by the width in pixels, in both orientations.
  if (n == -1.0f) n = float(w);
  // Labels closer than half a pixel could never be told apart.
  n = std::min(n, 2.0f * float(std::max(w, h)) + 2.0f);
  const Objects::IConstParamInfo* info = m_config.GetParamInfo();
  // The negated test refuses NaN too; n of 1 would divide by zero in the step below.
  if (!(n > 1.0f) || info == nullptr) return;
  m_labelParam.GetParamInfo().CopyFrom(*info);
  const float step = 1.0f / (n - 1.0f);
  const float p0 = m_config.GetDefaultPosition(false);
  if (!std::isfinite(p0)) return;
  // Pixels between the first and last position: a width of 101 with no margin gives 100, so with n
  // of 5 (step 0.25) position 0.75 lands on pixel 75.
  const int64_t range = int64_t(vertical ? h : w) - 1 - 2 * int64_t(m);
  const auto r = [&](float p) { return int64_t(WholePixel(double(p * float(range)))); };
  int lift = -1;  // half the first label's height, for centred vertical labels

  const auto label = [&](float p) {
    m_labelParam.SetValue(m_config.PositionToValue(p));
    m_labelText.Update();
    const C2DPoint text = m_labelDrawer.GetSize();
    int64_t x, y;
    if (!vertical) {
      x = m + r(p) - (m_textCentered ? text.x / 2 : 0);
      y = 0;
    } else {
      // The first label's lift serves the whole column, so later labels of another height keep an
      // even spacing.
      if (lift < 0) lift = m_textCentered ? text.y / 2 : 0;
      x = int64_t(w) - 1 - text.x;
      y = int64_t(h) - m - r(p) - lift;
    }
    surface.SaveState();
    surface.TranslateOrigin(C2DPoint(ClampToInt(x), ClampToInt(y)));
    m_labelDrawer.Draw(surface, nullptr);
    surface.RestoreState();
  };

  label(p0);
  // Bounds each walk by count as well as by position, so it ends even if rounding stops p from
  // advancing.
  const int limit = int(n) + 2;
  // Up from the default; a default far below the window starts at the first visible step.
  float p = p0 + step;
  // With p0 at -10 and step 0.25, ceil(39.5) gives 40 steps and the walk starts at 0.
  if (p < -step / 2.0f) p = p0 + float(std::ceil((-step / 2.0f - p0) / step)) * step;
  for (int i = 0; i < limit && p <= 1.0f + step / 2.0f; ++i, p += step) label(p);
  p = p0 - step;
  if (p > 1.0f + step / 2.0f) p = p0 - float(std::ceil((p0 - 1.0f - step / 2.0f) / step)) * step;
  for (int i = 0; i < limit && p >= -step / 2.0f; ++i, p -= step) label(p);
}

CGUIRuler::CGUIRuler(const Objects::IConstParamInfo& info) : m_config(&info), m_graphics(m_config) {
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIRuler::~CGUIRuler() { DisconnectGraphics(); }

CGUICurveRuler::CGUICurveRuler(Objects::IConstCaptureCurve& curve, bool vertical)
    : m_viewer(curve), m_graphics(vertical ? m_viewer.GetYAxisConfig() : m_viewer.GetXAxisConfig()) {
  m_graphics.SetOrientation(vertical ? 1 : 0);
  SetAcceptsMouse(false);
  ConnectGraphics();
}

CGUICurveRuler::~CGUICurveRuler() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
