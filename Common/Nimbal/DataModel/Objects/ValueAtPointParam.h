#pragma once
// Read-only parameters whose value is a curve read at another parameter's
// value (CCaptureCurveValueParam: curve(x)) or a surface read at two
// parameters' values (CCaptureSurfaceValueParam: surface(x, y)).
//
// Nothing is computed ahead: GetValue evaluates at each read, and every
// value-changed notification of an input is announced once as a change of the
// value. Unbound, the value is the record's default. The record is a copy of
// the curve's y-axis record (the surface's z-axis record), kept up to date.
//
// The object is captured while any input is: one begin when the first input
// begins a capture, one end when the last one ends. An input unbound while it
// is captured counts as released, so the object's own capture never stays
// open without an input behind it.
//
// Inputs are borrowed; no locks: it runs on the thread that notifies them.

#include <memory>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

typedef TIConstCaptureObjectWrapper<float, IConstParamInfo> IConstCaptureParamWrapper;

// The shared part: events, record and the capture bookkeeping of up to three
// inputs (slot 0 the function, then the parameters).
class CValueAtPointParam : public virtual IConstCaptureParamWrapper {
public:
  CValueAtPointParam(const CValueAtPointParam&) = delete;
  CValueAtPointParam& operator=(const CValueAtPointParam&) = delete;
  ~CValueAtPointParam() override;

  const IConstParamInfo& GetInfo() const override { return m_info; }                       // [main]
  IConstParamInfo& GetInfo() override { return m_info; }                                   // [main]
  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [main]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [main]
  bool IsCaptured() const override;                                                        // [main]

protected:
  static const int kMaxInputs = 3;

  CValueAtPointParam();

  // Rebinds slot to an input (null: none), given by its two sides: moves the
  // value and capture subscriptions; the record subscription is the caller's.
  void BindInput(int slot, Core::IConstCapture* capture, Core::IValueChangedEventProvider* values);
  // Copies an axis record into the own record.
  void CopyInfo(const IConstParamInfo& axis) { m_info.CopyFrom(axis); }
  Core::ICommand& GetInfoChangedCommand() { return m_infoChanged; }
  // For the destructors: unbinding then notifies nothing.
  void Silence() { m_silent = true; }
  virtual void OnInputInfoChanged() = 0;

private:
  class CCaptureCommand;
  struct SInput {
    Core::IConstCapture* capture = nullptr;
    Core::IValueChangedEventProvider* values = nullptr;
    bool captured = false;
    std::unique_ptr<CCaptureCommand> begin;
    std::unique_ptr<CCaptureCommand> end;
  };

  void OnInputChanged() { m_valueChanged.Notify(); }
  void OnInputBeginCapture(SInput& input);
  void OnInputEndCapture(SInput& input);

  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
  CParamInfo m_info;
  SInput m_inputs[kMaxInputs];
  Core::TCommand<CValueAtPointParam> m_inputChanged;
  Core::TCommand<CValueAtPointParam> m_infoChanged;
  bool m_silent;
};

// curve(x); both inputs may be null.
class CCaptureCurveValueParam : public CValueAtPointParam {
public:
  CCaptureCurveValueParam(IConstCaptureCurve* curve = nullptr, IConstCaptureParam* x = nullptr);
  ~CCaptureCurveValueParam() override;

  float GetValue() const override;  // [main]
  void Disconnect() override;       // [main]
  void SetCurve(IConstCaptureCurve* curve);  // [main]
  void SetXParam(IConstCaptureParam* x);      // [main]

protected:
  void OnInputInfoChanged() override;

private:
  IConstCaptureCurve* m_curve;
  IConstCaptureParam* m_x;
};

// surface(x, y); every input may be null.
class CCaptureSurfaceValueParam : public CValueAtPointParam {
public:
  CCaptureSurfaceValueParam(IConstCaptureSurface* surface = nullptr, IConstCaptureParam* x = nullptr,
                            IConstCaptureParam* y = nullptr);
  ~CCaptureSurfaceValueParam() override;

  float GetValue() const override;  // [main]
  void Disconnect() override;       // [main]
  void SetSurface(IConstCaptureSurface* surface);  // [main]
  void SetXParam(IConstCaptureParam* x);            // [main]
  void SetYParam(IConstCaptureParam* y);            // [main]

protected:
  void OnInputInfoChanged() override;

private:
  IConstCaptureSurface* m_surface;
  IConstCaptureParam* m_x;
  IConstCaptureParam* m_y;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
