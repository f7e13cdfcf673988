#pragma once
// A connection keeps two parameters in step both ways: a change of the first
// sets the second through f, a change of the second sets the first through the
// inverse g, and a capture on either side is forwarded to the other. It
// listens to its parameters only while enabled and both are bound.
//
// A nesting counter keeps the two directions from feeding each other: a write
// coming back while a synchronisation runs is ignored, except with the
// constraint on (and not in difference mode), where the value that the other
// side accepted after clamping is sent back once. Paused: values are not
// synchronised, captures still are; resuming re-enables and synchronises from
// first to second. Captures forwarded are ended on disabling, so also on
// Disconnect and destruction.
//
// The parameters are not owned; a connection must be deleted or disconnected
// before them. No locks: it runs on the thread that notifies its parameters.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/DisconnectAndPause.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Reverse.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause {
public:
  // The second parameter comes first; either may be null. f and g start as the
  // identity pair.
  explicit CCaptureParamConnection(ICaptureParam* second = nullptr, ICaptureParam* first = nullptr);
  CCaptureParamConnection(const CCaptureParamConnection&) = delete;
  CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
  // Disables (ending forwarded captures) without notifying.
  ~CCaptureParamConnection() override;

  bool IsEnabled() const override { return m_enabled; }                                       // [main]
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }  // [main]
  void SetEnabled(bool enabled) override;                                                     // [main]
  void Pause(bool paused) override;                                                           // [main]
  // Drops both parameters; the enabled flag keeps its value.  [main]
  void Disconnect() override;
  void SetReverse(bool reverse) override;                                                     // [main]
  bool IsReversed() const override { return m_reverse; }                                      // [main]
  Core::IEventProvider& GetReverseChangedEventProvider() override { return m_reverseChanged; }  // [main]

  // Each passes through the disabled state.  [main]
  void SetFirst(ICaptureParam* first);
  void SetSecond(ICaptureParam* second);
  // f and g become the response curve code's pair.  [main]
  void SetResponseCurve(int code);
  void SetDiffMode(bool diffMode);                       // [main]
  bool IsDiffMode() const { return m_diffMode; }         // [main]
  void SetNormalized(bool normalized);                   // [main]
  void SetConstraint(bool constraint) { m_constraint = constraint; }  // [main]

protected:
  virtual void OnFirstBeginCapture();
  virtual void OnFirstValueChanged();
  virtual void OnFirstEndCapture();
  virtual void OnSecondBeginCapture();
  virtual void OnSecondValueChanged();
  virtual void OnSecondEndCapture();

private:
  typedef Core::TCommand<CCaptureParamConnection> Command;

  void Activate(bool on);
  void Subscribe(ICaptureParam& parameter, Command& valueChanged, Command& beginCapture, Command& endCapture);
  void Unsubscribe(ICaptureParam& parameter, Command& valueChanged, Command& beginCapture, Command& endCapture);
  void ForwardBegin(ICaptureParam* to, bool& forwarded);
  void ForwardEnd(ICaptureParam* to, bool& forwarded);
  void Synchronize(ICaptureParam* from, ICaptureParam* to, float last);
  float Transfer(ICaptureParam& from, ICaptureParam& to, float x) const;

  ICaptureParam* m_first;
  ICaptureParam* m_second;
  Command m_firstValueChanged;
  Command m_firstBeginCapture;
  Command m_firstEndCapture;
  Command m_secondValueChanged;
  Command m_secondBeginCapture;
  Command m_secondEndCapture;
  bool m_enabled;
  const Math::IFunction* m_function;
  const Math::IFunction* m_inverse;
  bool m_reverse;
  Core::CEventProvider m_reverseChanged;
  bool m_normalized;
  bool m_constraint;
  int m_syncDepth;
  bool m_diffMode;
  float m_lastFirst;
  float m_lastSecond;
  Core::CEventProvider m_enableChanged;
  bool m_paused;
  bool m_firstCaptureForwarded;
  bool m_secondCaptureForwarded;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
