#pragma once
// Surfaces mapped onto a widget's drawing area: the x, y and z (value) axes each
// have their own viewer configuration, built on the matching record of the
// surface's information.
//
//   positions x, y -> x, y configs -> X, Y -> surface(X, Y) -> z config -> position
//
// changed fires on anything (a value change of the surface, a configuration);
// config changed on a configuration, zoom changed on the zoom of any axis. The
// capture events repeat the surface's.
//
// GUI thread only; the surface's events must be notified there. No locks.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/DataModel/Controls/CaptureSubscriptions.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class ISurfaceViewer : public virtual Core::IConstCapture {
public:
  virtual IParamViewerConfig& GetXConfig() = 0;              // [main]
  virtual const IParamViewerConfig& GetXConfig() const = 0;  // [main]
  virtual IParamViewerConfig& GetYConfig() = 0;              // [main]
  virtual const IParamViewerConfig& GetYConfig() const = 0;  // [main]
  virtual IParamViewerConfig& GetZConfig() = 0;              // [main]
  virtual const IParamViewerConfig& GetZConfig() const = 0;  // [main]
  // The value's position (z) at the grid point of positions x and y.  [main]
  virtual float GetValueAtPosition(float x, float y, bool clamp) const = 0;
  virtual void UpdatePositionsCounts() = 0;                           // [main]
  virtual Core::IEventProvider& GetChangedEventProvider() = 0;        // [main]
  virtual Core::IEventProvider& GetConfigChangedEventProvider() = 0;  // [main]
  virtual Core::IEventProvider& GetZoomChangedEventProvider() = 0;    // [main]
  virtual Objects::IConstCaptureSurface* GetSurface() = 0;            // [main]
};

class CSurfaceViewer : public virtual ISurfaceViewer,
                       public virtual Core::IUpdate,
                       public virtual Core::TIConnect<Objects::IConstCaptureSurface> {
public:
  // surface is borrowed and must outlive the viewer (or be replaced first).
  explicit CSurfaceViewer(Objects::IConstCaptureSurface& surface);
  CSurfaceViewer(const CSurfaceViewer&) = delete;
  CSurfaceViewer& operator=(const CSurfaceViewer&) = delete;
  ~CSurfaceViewer() override;

  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_surface->IsCaptured(); }
  IParamViewerConfig& GetXConfig() override { return m_xConfig; }
  const IParamViewerConfig& GetXConfig() const override { return m_xConfig; }
  IParamViewerConfig& GetYConfig() override { return m_yConfig; }
  const IParamViewerConfig& GetYConfig() const override { return m_yConfig; }
  IParamViewerConfig& GetZConfig() override { return m_zConfig; }
  const IParamViewerConfig& GetZConfig() const override { return m_zConfig; }
  float GetValueAtPosition(float x, float y, bool clamp) const override;
  void UpdatePositionsCounts() override;
  Core::IEventProvider& GetChangedEventProvider() override { return m_changed; }
  Core::IEventProvider& GetConfigChangedEventProvider() override { return m_configChanged; }
  Core::IEventProvider& GetZoomChangedEventProvider() override { return m_zoomChanged; }
  Objects::IConstCaptureSurface* GetSurface() override { return m_surface; }
  // Rebinds to another surface and re-reads the axis ranges; each axis's own
  // changed notification reaches config changed and changed.  [main]
  void Connect(Objects::IConstCaptureSurface& surface) override;
  void Update() override { m_changed.Notify(); }

private:
  void OnConfigChanged();

  Objects::IConstCaptureSurface* m_surface;
  CParamViewerConfig m_xConfig;
  CParamViewerConfig m_yConfig;
  CParamViewerConfig m_zConfig;
  Core::CEventProvider m_changed;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::CEventProvider m_configChanged;
  Core::CEventProvider m_zoomChanged;
  Core::TCommand<CSurfaceViewer> m_valueCommand;
  Core::TConstCommand<Core::CEventProvider> m_beginCommand;
  Core::TConstCommand<Core::CEventProvider> m_endCommand;
  Core::TCommand<CSurfaceViewer> m_configCommand;             // on the three axes
  Core::TConstCommand<Core::CEventProvider> m_zoomCommand;    // on the three axes
  CCaptureSubscriptions m_subscriptions;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
