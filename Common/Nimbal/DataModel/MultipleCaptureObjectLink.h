#pragma once
// Multi-links: several sources, several targets. When a source changes, the
// values of all sources are combined into one value that is written to the
// targets; captures of any source are forwarded to the targets. Sources and
// targets may overlap (a group of objects linked to each other): the source
// that changed is never written back, and a guard keeps the link from
// reacting to its own writes.
//
// Sources and targets are added one by one and dropped all together by
// Disconnect or destruction; neither is owned. A new link is disabled;
// enabling pushes once unless the modify trigger is on. Paused or disabled,
// the link ignores its sources; resuming re-enables.
//
// The link ends every capture it began on a target when it stops forwarding:
// on disabling (also while paused), Disconnect and destruction.
//
// No locks: it runs on the thread that notifies its sources.

#include <memory>
#include <vector>

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/DisconnectAndPause.h"

namespace Nimbal {
namespace DataModel {

template <class Src, class Dst>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause {
public:
  TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
  TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;
  // Ends the captures it began, releases the sources; notifies nothing of its own.
  ~TMultipleCaptureObjectLink() override {
    m_enabled = false;
    EndBegunCaptures();
    ReleaseSources();
  }

  bool IsEnabled() const override { return m_enabled; }                                       // [main]
  Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }  // [main]
  void SetEnabled(bool enabled) override {                                                    // [main]
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (enabled) {
      if (!m_paused && AnySourceCaptured()) BeginOnTargets(nullptr);
      if (!m_modifyTrigger && !m_paused) GuardedUpdate(nullptr);
    } else {
      EndBegunCaptures();
    }
    m_enableChanged.Notify();
  }
  void Pause(bool paused) override {  // [main]
    if (paused == m_paused) return;
    m_paused = paused;
    if (!paused && m_enabled) {
      SetEnabled(false);
      SetEnabled(true);
    }
  }
  // Drops every target and source; the enabled flag keeps its value.  [main]
  void Disconnect() override {
    EndBegunCaptures();
    m_targets.clear();
    ReleaseSources();
    OnSourcesRemoved();
  }

  // Null is ignored.  [main]
  void AddSource(Src* source) {
    if (source == nullptr) return;
    m_sources.emplace_back(new CSourceEntry(*this, source));
    OnSourceAdded();
    if (ShouldPush()) GuardedUpdate(source);
  }
  void AddTarget(Dst* target) {  // [main]
    if (target == nullptr) return;
    m_targets.push_back(STarget{target, false});
    if (ShouldPush()) GuardedUpdate(nullptr);
  }

  void SetModifyTrigger(bool modifyTrigger) { m_modifyTrigger = modifyTrigger; }  // [main]
  bool IsModifyTrigger() const { return m_modifyTrigger; }                        // [main]
  int GetSourceCount() const { return static_cast<int>(m_sources.size()); }       // [main]
  Src* GetSource(int index) const { return m_sources[index]->source; }           // [main]
  int GetTargetCount() const { return static_cast<int>(m_targets.size()); }       // [main]
  Dst* GetTarget(int index) const { return m_targets[index].target; }             // [main]
  // True when target is the object seen as source.
  static bool IsSame(Dst* target, Src* source) { return source != nullptr && static_cast<Src*>(target) == source; }

protected:
  TMultipleCaptureObjectLink()
      : m_enabled(false), m_paused(false), m_modifyTrigger(false), m_updating(false), m_forwardingBegin(false),
        m_forwardingEnd(false) {}

  // Combines the sources and writes the targets; changed is the source that
  // changed, or null.
  virtual void Update(Src* changed) = 0;
  virtual void OnSourceAdded() {}
  virtual void OnSourcesRemoved() {}

  // A push from a setting: enabled and the modify trigger off.
  void PushSetting() {
    if (m_enabled && !m_modifyTrigger) Update(nullptr);
  }

private:
  typedef void (TMultipleCaptureObjectLink::*Handler)(Src*);

  // A command made for one source, calling one handler with it.
  class CSourceCommand : public Core::ICommand {
  public:
    CSourceCommand(TMultipleCaptureObjectLink& link, Src* source, Handler handler)
        : m_link(link), m_source(source), m_handler(handler) {}
    void Execute() override { (m_link.*m_handler)(m_source); }

  private:
    TMultipleCaptureObjectLink& m_link;
    Src* m_source;
    Handler m_handler;
  };

  struct CSourceEntry {
    CSourceEntry(TMultipleCaptureObjectLink& link, Src* s)
        : source(s),
          beginCapture(link, s, &TMultipleCaptureObjectLink::OnSourceBeginCapture),
          endCapture(link, s, &TMultipleCaptureObjectLink::OnSourceEndCapture),
          valueChanged(link, s, &TMultipleCaptureObjectLink::OnSourceValueChanged) {
      source->GetBeginCaptureEventProvider().Connect(beginCapture);
      source->GetEndCaptureEventProvider().Connect(endCapture);
      source->GetValueChangedEventProvider().Connect(valueChanged);
    }
    ~CSourceEntry() {
      source->GetBeginCaptureEventProvider().Disconnect(&beginCapture);
      source->GetEndCaptureEventProvider().Disconnect(&endCapture);
      source->GetValueChangedEventProvider().Disconnect(&valueChanged);
    }
    Src* source;
    CSourceCommand beginCapture;
    CSourceCommand endCapture;
    CSourceCommand valueChanged;
  };

  struct STarget {
    Dst* target;
    bool captureBegun;  // this link began the target's running capture
  };

  bool ShouldPush() const { return m_enabled && !m_paused && !m_updating && !m_modifyTrigger; }

  void GuardedUpdate(Src* changed) {
    m_updating = true;
    Update(changed);
    m_updating = false;
  }

  bool AnySourceCaptured() const {
    for (const auto& entry : m_sources) {
      if (entry->source->IsCaptured()) return true;
    }
    return false;
  }

  void BeginOnTargets(Src* except) {
    m_forwardingBegin = true;
    // By index: a target's listeners may add targets.
    for (size_t i = 0; i < m_targets.size(); ++i) {
      if (IsSame(m_targets[i].target, except) || m_targets[i].target->IsCaptured()) continue;
      m_targets[i].captureBegun = true;
      m_targets[i].target->BeginCapture();
    }
    m_forwardingBegin = false;
  }

  void EndBegunCaptures() {
    m_forwardingEnd = true;
    for (size_t i = 0; i < m_targets.size(); ++i) {
      if (!m_targets[i].captureBegun) continue;
      m_targets[i].captureBegun = false;
      if (m_targets[i].target->IsCaptured()) m_targets[i].target->EndCapture();
    }
    m_forwardingEnd = false;
  }

  void ReleaseSources() { m_sources.clear(); }

  void OnSourceValueChanged(Src* source) {
    if (m_paused || !m_enabled || m_updating) return;
    GuardedUpdate(source);
  }
  void OnSourceBeginCapture(Src* source) {
    if (m_paused || !m_enabled || m_forwardingBegin) return;
    BeginOnTargets(source);
  }
  void OnSourceEndCapture(Src* source) {
    if (m_paused || !m_enabled || m_forwardingEnd) return;
    m_forwardingEnd = true;
    for (size_t i = 0; i < m_targets.size(); ++i) {
      if (IsSame(m_targets[i].target, source) || !m_targets[i].target->IsCaptured()) continue;
      m_targets[i].captureBegun = false;
      m_targets[i].target->EndCapture();
    }
    m_forwardingEnd = false;
  }

  std::vector<std::unique_ptr<CSourceEntry>> m_sources;
  std::vector<STarget> m_targets;
  bool m_enabled;
  bool m_paused;
  bool m_modifyTrigger;
  bool m_updating;
  bool m_forwardingBegin;
  bool m_forwardingEnd;
  Core::CEventProvider m_enableChanged;
};

}  // namespace DataModel
}  // namespace Nimbal
