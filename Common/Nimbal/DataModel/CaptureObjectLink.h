#pragma once
// Links: one object (the target) follows another (the source). A change of the
// source's value writes a value derived from it into the target, and the
// source's begin-capture and end-capture are forwarded to the target, so that
// a gesture on one control is one gesture on everything it drives.
//
// Src is a TIConstCaptureObject, Dst a TICaptureObject (CaptureValue.h). The
// link never owns either; it must be deleted or disconnected before them.
//
// A new link is disabled. Enabling it forwards a capture already running on
// the source and pushes the source's value at once, unless the modify trigger
// is on (then only real changes of the source are pushed, and what the
// derived link does with that is its own business). Paused: notifications are
// ignored; resuming resynchronises. Rebinding the source passes through the
// disabled state and back.
//
// A capture the link began on its target is always ended when the link stops
// forwarding to it: on disabling (also while paused), on Disconnect, when the
// target is replaced and on destruction, so the host never keeps a touch
// without its release. Destruction notifies nothing.
//
// No locks: a link runs on the thread that notifies its source.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/DisconnectAndPause.h"

namespace Nimbal {
namespace DataModel {

template <class Src, class Dst>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause {
public:
  typedef Src Source;
  typedef Dst Target;

  TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
  TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;
  ~TBaseCaptureObjectLink() override {
    EndCaptureOnTarget();
    ConnectSource(nullptr);
    m_enabled = false;
  }

  bool IsEnabled() const override { return m_enabled; }                                       // [main]
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }  // [main]
  // Notifies enable-changed when the flag changes.  [main]
  void SetEnabled(bool enabled) override {
    if (enabled == m_enabled) return;
    Activate(enabled);
    m_enableChanged.Notify();
  }
  // Resuming while enabled deactivates and activates again.  [main]
  void Pause(bool paused) override {
    if (paused == m_paused) return;
    m_paused = paused;
    if (!paused && m_enabled) {
      Activate(false);
      Activate(true);
    }
  }
  // Drops target and source; the enabled flag keeps its value.  [main]
  void Disconnect() override {
    EndCaptureOnTarget();
    m_target = nullptr;
    OnTargetChanged();
    SetSource(nullptr);
  }

  // Rebinds the source (null: none), passing through the disabled state.  [main]
  void SetSource(Src* source) {
    const bool enabled = m_enabled;
    SetEnabled(false);
    ConnectSource(source);
    OnSourceChanged();
    SetEnabled(enabled);
  }
  // Stores the target (ending a capture begun on the previous one) and pushes
  // unless the modify trigger is on.  [main]
  void SetTarget(Dst* target) {
    if (target != m_target) EndCaptureOnTarget();
    m_target = target;
    OnTargetChanged();
    if (!m_modifyTrigger && m_target != nullptr) OnValueChanged();
  }
  Src* GetSource() const { return m_source; }  // [main]
  Dst* GetTarget() const { return m_target; }  // [main]

  // Set by the creator before binding source and target.  [main]
  void SetModifyTrigger(bool modifyTrigger) { m_modifyTrigger = modifyTrigger; }
  bool IsModifyTrigger() const { return m_modifyTrigger; }  // [main]
  bool IsPaused() const { return m_paused; }                // [main]
  // True while a capture begun on the target by this link is not ended.  [main]
  bool IsCaptureForwarded() const { return m_captureForwarded; }

protected:
  TBaseCaptureObjectLink(Src* source, Dst* target)
      : m_source(nullptr),
        m_target(nullptr),
        m_modifyTrigger(false),
        m_captureForwarded(false),
        m_valueChangedCommand(this, &TBaseCaptureObjectLink::OnValueChanged),
        m_beginCaptureCommand(this, &TBaseCaptureObjectLink::OnBeginCapture),
        m_endCaptureCommand(this, &TBaseCaptureObjectLink::OnEndCapture),
        m_enabled(false),
        m_paused(false) {
    // Disabled here, so neither call pushes.
    ConnectSource(source);
    m_target = target;
  }

  // Computes the target's value from the source and writes it.
  virtual void Update() = 0;
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void OnSourceChanged() {}
  virtual void OnTargetChanged() {}

  // Marks the capture as forwarded only when the link began it: a target
  // already captured (its own gesture, or one bounced back through another
  // link) is left to whoever began it.
  virtual void OnBeginCapture() {
    if (m_paused || !m_enabled || m_target == nullptr || m_target->IsCaptured()) return;
    m_captureForwarded = true;
    m_target->BeginCapture();
  }
  virtual void OnValueChanged() {
    if (!m_paused && m_enabled) Update();
  }
  virtual void OnEndCapture() {
    if (m_paused || !m_enabled || m_target == nullptr) return;
    EndForwardedCapture();
  }
  // Ends the capture on the target as the link stops forwarding it; a link
  // that still has work to do first (a glide) may end it later, but must end it.
  virtual void EndForwardedCapture() { EndCaptureOnTarget(); }

  // The enabled switch behind SetEnabled and Pause.
  void Activate(bool on) {
    if (!on) {
      if (m_captureForwarded) EndForwardedCapture();
      const bool wasEnabled = m_enabled;
      m_enabled = false;
      if (wasEnabled && m_source != nullptr) OnDeactivate();
      return;
    }
    if (m_source == nullptr || m_enabled) {
      m_enabled = true;
      return;
    }
    m_enabled = true;
    if (m_source->IsCaptured()) OnBeginCapture();
    OnActivate();
    if (!m_modifyTrigger) OnValueChanged();
  }

  // Ends at once a capture this link began on its target.
  void EndCaptureOnTarget() {
    if (!m_captureForwarded) return;
    m_captureForwarded = false;
    if (m_target != nullptr) m_target->EndCapture();
  }

private:
  void ConnectSource(Src* source) {
    if (m_source != nullptr) {
      m_source->GetValueChangedEventProvider().Disconnect(&m_valueChangedCommand);
      m_source->GetBeginCaptureEventProvider().Disconnect(&m_beginCaptureCommand);
      m_source->GetEndCaptureEventProvider().Disconnect(&m_endCaptureCommand);
    }
    m_source = source;
    if (m_source != nullptr) {
      m_source->GetValueChangedEventProvider().Connect(m_valueChangedCommand);
      m_source->GetBeginCaptureEventProvider().Connect(m_beginCaptureCommand);
      m_source->GetEndCaptureEventProvider().Connect(m_endCaptureCommand);
    }
  }

  Src* m_source;
  Dst* m_target;
  bool m_modifyTrigger;
  bool m_captureForwarded;
  Core::TCommand<TBaseCaptureObjectLink> m_valueChangedCommand;
  Core::TCommand<TBaseCaptureObjectLink> m_beginCaptureCommand;
  Core::TCommand<TBaseCaptureObjectLink> m_endCaptureCommand;
  bool m_enabled;
  bool m_paused;
  Core::CEventProvider m_enableChanged;
};

// A link that copies the source's value into the target unchanged.
template <class Src, class Dst>
class TCaptureObjectLink : public TBaseCaptureObjectLink<Src, Dst> {
public:
  TCaptureObjectLink(Src* source = nullptr, Dst* target = nullptr) : TBaseCaptureObjectLink<Src, Dst>(source, target) {}

protected:
  void Update() override {
    if (this->GetSource() != nullptr && this->GetTarget() != nullptr) {
      this->GetTarget()->SetValue(this->GetSource()->GetValue());
    }
  }
};

}  // namespace DataModel
}  // namespace Nimbal
