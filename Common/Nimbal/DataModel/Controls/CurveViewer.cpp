/*
 * Maps positions through the bound curve and repeats its events to the viewer's own listeners. The
 * curve's value changes arrive at Update and its capture events go straight to the viewer's
 * capture providers, while both axes share one command for changes and one for zoom. Rebinding
 * moves only the curve's subscriptions, because the axis configurations belong to the viewer and
 * merely receive new records.
 */
#include "Nimbal/DataModel/Controls/CurveViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

CCurveViewer::CCurveViewer(Objects::IConstCaptureCurve& curve)
    : m_curve(&curve),
      m_xConfig(&curve.GetInfo().GetXInfo()),
      m_yConfig(&curve.GetInfo().GetYInfo()),
      m_valueCommand(this, &CCurveViewer::Update),
      m_beginCommand(&m_beginCapture, &Core::CEventProvider::Notify),
      m_endCommand(&m_endCapture, &Core::CEventProvider::Notify),
      m_configCommand(this, &CCurveViewer::OnConfigChanged),
      m_zoomCommand(&m_zoomChanged, &Core::CEventProvider::Notify),
      m_subscriptions(m_valueCommand, m_beginCommand, m_endCommand),
      m_vertical(false) {
  m_xConfig.GetChangedEventProvider().Connect(m_configCommand);
  m_yConfig.GetChangedEventProvider().Connect(m_configCommand);
  m_xConfig.GetZoomChangedEventProvider().Connect(m_zoomCommand);
  m_yConfig.GetZoomChangedEventProvider().Connect(m_zoomCommand);
  // m_curve already points to this curve, so Connect starts by disconnecting commands that were
  // not connected yet; the providers have to accept that.
  Connect(curve);
}

CCurveViewer::~CCurveViewer() {
  // The curve outlives the viewer, so its providers must let go of the member commands before
  // these are destroyed.
  m_subscriptions.Disconnect(*m_curve);
  m_xConfig.GetChangedEventProvider().Disconnect(&m_configCommand);
  m_yConfig.GetChangedEventProvider().Disconnect(&m_configCommand);
  m_xConfig.GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
  m_yConfig.GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
}

void CCurveViewer::SetVertical(bool vertical) {
  if (vertical == m_vertical) return;
  m_vertical = vertical;
  m_configChanged.Notify();
  m_changed.Notify();
}

float CCurveViewer::GetViewY(float x, bool clamp) const {
  const float value = m_curve->GetValue().Evaluate(m_xConfig.PositionToValue(x));
  return m_yConfig.ValueToPosition(value, clamp);
}

void CCurveViewer::UpdatePositionsCounts() {
  m_xConfig.UpdatePositionsCount();
  m_yConfig.UpdatePositionsCount();
}

void CCurveViewer::Connect(Objects::IConstCaptureCurve& curve) {
  // Must come before m_curve is overwritten, the only pointer left to the old curve.
  m_subscriptions.Disconnect(*m_curve);
  m_curve = &curve;
  m_subscriptions.Connect(*m_curve);
  m_xConfig.SetParamInfo(&curve.GetInfo().GetXInfo());
  m_yConfig.SetParamInfo(&curve.GetInfo().GetYInfo());
  m_changed.Notify();
}

void CCurveViewer::OnConfigChanged() {
  m_configChanged.Notify();
  m_changed.Notify();
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
