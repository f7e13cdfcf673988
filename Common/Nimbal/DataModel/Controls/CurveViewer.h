#pragma once
// Curves mapped onto a widget's drawing area: each axis has its own viewer
// configuration, built on the matching record of the curve's information.
//
//   position x -> x config -> X -> curve(X) -> Y -> y config -> position y
//
// changed fires on anything (a value change of the object, a configuration,
// the orientation); config changed on a configuration or the orientation, zoom
// changed on the zoom of any axis. The capture events repeat the object's.
//
// GUI thread only; the object's events must be notified there. No locks.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/DataModel/Controls/CaptureSubscriptions.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class ICurveViewer : public virtual Core::IConstCapture {
public:
  // Only stored and announced: widgets turn positions into pixels themselves.  [main]
  virtual void SetVertical(bool vertical) = 0;
  virtual bool IsVertical() const = 0;                                 // [main]
  virtual IParamViewerConfig& GetXAxisConfig() = 0;                    // [main]
  virtual const IParamViewerConfig& GetXAxisConfigConst() const = 0;   // [main]
  virtual IParamViewerConfig& GetYAxisConfig() = 0;                    // [main]
  virtual const IParamViewerConfig& GetYAxisConfigConst() const = 0;   // [main]
  virtual Objects::IConstCaptureCurve* GetCurve() = 0;                 // [main]
  // The vertical position of the curve at horizontal position x.  [main]
  virtual float GetViewY(float x, bool clamp) const = 0;
  // Each axis back to its record's own positions count.  [main]
  virtual void UpdatePositionsCounts() = 0;
  virtual Core::IEventProvider& GetChangedEvent() = 0;                 // [main]
  virtual Core::IEventProvider& GetConfigChangedEventProvider() = 0;   // [main]
  virtual Core::IEventProvider& GetZoomChangedEventProvider() = 0;     // [main]
};

class CCurveViewer : public virtual ICurveViewer,
                     public virtual Core::IUpdate,
                     public virtual Core::TIConnect<Objects::IConstCaptureCurve> {
public:
  // curve is borrowed and must outlive the viewer (or be replaced first).
  explicit CCurveViewer(Objects::IConstCaptureCurve& curve);
  CCurveViewer(const CCurveViewer&) = delete;
  CCurveViewer& operator=(const CCurveViewer&) = delete;
  ~CCurveViewer() override;

  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_curve->IsCaptured(); }
  void SetVertical(bool vertical) override;
  bool IsVertical() const override { return m_vertical; }
  IParamViewerConfig& GetXAxisConfig() override { return m_xConfig; }
  const IParamViewerConfig& GetXAxisConfigConst() const override { return m_xConfig; }
  IParamViewerConfig& GetYAxisConfig() override { return m_yConfig; }
  const IParamViewerConfig& GetYAxisConfigConst() const override { return m_yConfig; }
  Objects::IConstCaptureCurve* GetCurve() override { return m_curve; }
  float GetViewY(float x, bool clamp) const override;
  void UpdatePositionsCounts() override;
  Core::IEventProvider& GetChangedEvent() override { return m_changed; }
  Core::IEventProvider& GetConfigChangedEventProvider() override { return m_configChanged; }
  Core::IEventProvider& GetZoomChangedEventProvider() override { return m_zoomChanged; }
  // Rebinds to another curve and re-reads the axis ranges; notifies changed.  [main]
  void Connect(Objects::IConstCaptureCurve& curve) override;
  void Update() override { m_changed.Notify(); }

private:
  void OnConfigChanged();

  Objects::IConstCaptureCurve* m_curve;
  CParamViewerConfig m_xConfig;
  CParamViewerConfig m_yConfig;
  Core::CEventProvider m_changed;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  Core::CEventProvider m_configChanged;
  Core::CEventProvider m_zoomChanged;
  Core::TCommand<CCurveViewer> m_valueCommand;
  Core::TConstCommand<Core::CEventProvider> m_beginCommand;
  Core::TConstCommand<Core::CEventProvider> m_endCommand;
  Core::TCommand<CCurveViewer> m_configCommand;                // on both axes
  Core::TConstCommand<Core::CEventProvider> m_zoomCommand;     // on both axes
  CCaptureSubscriptions m_subscriptions;
  bool m_vertical;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
