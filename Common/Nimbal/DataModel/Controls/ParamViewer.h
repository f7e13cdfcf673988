#pragma once
// A viewer configuration bound to one parameter: keeps the parameter's current
// position up to date, announces position changes and mirrors the parameter's
// capture state. CBaseParamViewer is the base of the read-write control
// (ParamControl.h) and of the widgets' read-only CParamViewer.
//
// The position follows every value change, every change of the mapping and
// every change of the record; position changed fires only when the mapped
// position actually moves. GUI thread only; no locks.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Connect.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/DataModel/Controls/CaptureSubscriptions.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig {
public:
  virtual Objects::IConstCaptureParam* GetViewedParam() = 0;  // [main]
  virtual float GetPosition() const = 0;                      // [main]
  // The viewed parameter's capture state, whoever captured it.  [main]
  virtual Core::IConstCapture& GetParamCapture() = 0;
  virtual Core::IEventProvider& GetPositionChangedEventProvider() = 0;  // [main]
};

class CBaseParamViewer : public CParamViewerConfig, public virtual IParamViewer, public virtual Core::IUpdate {
public:
  CBaseParamViewer(const CBaseParamViewer&) = delete;
  CBaseParamViewer& operator=(const CBaseParamViewer&) = delete;
  // Leaves the parameter; neither the parameter nor its record is deleted.
  ~CBaseParamViewer() override;

  Core::IEventProvider& GetPositionChangedEventProvider() override { return m_positionChanged; }
  Objects::IConstCaptureParam* GetViewedParam() override { return m_param; }
  float GetPosition() const override { return m_position; }
  Core::IConstCapture& GetParamCapture() override { return m_paramCapture; }
  void Update() override { UpdatePosition(); }
  // The viewer's own capture: only a control sets it.
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_captured; }
  // Re-maps the parameter's value; notifies position changed when it moved.  [main]
  virtual void UpdatePosition();

protected:
  // param is borrowed and must outlive the viewer (or be replaced first).
  explicit CBaseParamViewer(Objects::IConstCaptureParam& param);
  // Moves the three subscriptions to param and re-reads its record.  [main]
  void Connect(Objects::IConstCaptureParam& param);
  // Sets the own capture flag; notifies begin or end capture when it changed.
  // Returns whether it changed.  [main]
  bool SetCaptured(bool captured);
  // The mirror of the parameter's capture state, for the control.
  Core::CCapture& GetParamCaptureMirror() { return m_paramCapture; }

private:
  float m_position;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  bool m_captured;
  Core::CCapture m_paramCapture;
  Objects::IConstCaptureParam* m_param;
  Core::CEventProvider m_positionChanged;
  Core::TCommand<CBaseParamViewer> m_valueChangedCommand;
  Core::TCommand<Core::CCapture> m_beginCommand;
  Core::TCommand<Core::CCapture> m_endCommand;
  Core::TCommand<CBaseParamViewer> m_configChangedCommand;
  CCaptureSubscriptions m_subscriptions;
};

// The read-only viewer of widgets.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<Objects::IConstCaptureParam> {
public:
  explicit CParamViewer(Objects::IConstCaptureParam& param) : CBaseParamViewer(param) {}
  void Connect(Objects::IConstCaptureParam& param) override { CBaseParamViewer::Connect(param); }  // [main]
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
