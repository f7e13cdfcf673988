/*
 * Evaluates a surface at widget positions and merges the events of the surface and its three axis
 * configurations into the viewer's own. Value changes go through Update straight to changed, while
 * axis changes pass through OnConfigChanged.
 */
#include "Nimbal/DataModel/Controls/SurfaceViewer.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

CSurfaceViewer::CSurfaceViewer(Objects::IConstCaptureSurface& surface)
    : m_surface(&surface),
      m_xConfig(&surface.GetInfo().GetXInfo()),
      m_yConfig(&surface.GetInfo().GetYInfo()),
      m_zConfig(&surface.GetInfo().GetZInfo()),
      m_valueCommand(this, &CSurfaceViewer::Update),
      m_beginCommand(&m_beginCapture, &Core::CEventProvider::Notify),
      m_endCommand(&m_endCapture, &Core::CEventProvider::Notify),
      m_configCommand(this, &CSurfaceViewer::OnConfigChanged),
      m_zoomCommand(&m_zoomChanged, &Core::CEventProvider::Notify),
      m_subscriptions(m_valueCommand, m_beginCommand, m_endCommand) {
  for (CParamViewerConfig* config : {&m_xConfig, &m_yConfig, &m_zConfig}) {
    config->GetChangedEventProvider().Connect(m_configCommand);
    config->GetZoomChangedEventProvider().Connect(m_zoomCommand);
  }
  // Runs after the axes are hooked up.
  Connect(surface);
}

CSurfaceViewer::~CSurfaceViewer() {
  m_subscriptions.Disconnect(*m_surface);
  for (CParamViewerConfig* config : {&m_xConfig, &m_yConfig, &m_zConfig}) {
    config->GetChangedEventProvider().Disconnect(&m_configCommand);
    config->GetZoomChangedEventProvider().Disconnect(&m_zoomCommand);
  }
}

float CSurfaceViewer::GetValueAtPosition(float x, float y, bool clamp) const {
  // The surface is evaluated in parameter units, so both positions are converted, with any
  // quantising, before the lookup.
  const float value = m_surface->GetValue().Evaluate(m_xConfig.PositionToValue(x), m_yConfig.PositionToValue(y));
  return m_zConfig.ValueToPosition(value, clamp);
}

void CSurfaceViewer::UpdatePositionsCounts() {
  m_xConfig.UpdatePositionsCount();
  m_yConfig.UpdatePositionsCount();
  m_zConfig.UpdatePositionsCount();
}

void CSurfaceViewer::Connect(Objects::IConstCaptureSurface& surface) {
  m_subscriptions.Disconnect(*m_surface);
  // The surface is switched before the axes because each SetParamInfo notifies at once, and
  // listeners may then evaluate the surface. Those three notifications also announce the rebind,
  // so none is added here.
  m_surface = &surface;
  m_subscriptions.Connect(*m_surface);
  m_xConfig.SetParamInfo(&surface.GetInfo().GetXInfo());
  m_yConfig.SetParamInfo(&surface.GetInfo().GetYInfo());
  m_zConfig.SetParamInfo(&surface.GetInfo().GetZInfo());
}

void CSurfaceViewer::OnConfigChanged() {
  // A zoom change therefore arrives as zoom changed, config changed, then changed.
  m_configChanged.Notify();
  m_changed.Notify();
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
