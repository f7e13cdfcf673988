/*
 * Carries controller messages from the thread that receives them to listeners on a timer thread.
 * The message's setters store into atomics, mark it received and notify only on a change, unless
 * forced. The proxy answers a notification by raising a flag, and its timer turns that flag into
 * its own event. Values are not queued: a listener reads whatever the source holds at that moment.
 */
#include "Nimbal/Audio/Plugin/MIDICCMessage.h"

#include "Nimbal/DataModel/TimingBounds.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using Nimbal::Core::ICommand;
using Nimbal::Core::TCommand;

namespace {
// Stores value and tells whether it differed.
bool Change(std::atomic<int>& member, int value) {
  // The exchange returns the old value in the same step as the store: writing 64 over 64 gives
  // false, writing 65 over 64 gives true.
  return member.exchange(value, std::memory_order_relaxed) != value;
}
}  // namespace

// The release store pairs with the acquire load in IsReceived, so the setters call this after
// storing their field: a reader that sees true also sees that first value.
void CMIDICCMessage::MarkReceived() {
  // A plain load first: after the first message the audio thread only reads.
  if (!m_received.load(std::memory_order_relaxed)) m_received.store(true, std::memory_order_release);
}

void CMIDICCMessage::SetChannel(int channel) {
  const bool changed = Change(m_channel, channel);
  MarkReceived();
  if (changed) m_changed.Notify();
}

void CMIDICCMessage::SetNumber(int number) {
  const bool changed = Change(m_number, number);
  MarkReceived();
  if (changed) m_changed.Notify();
}

void CMIDICCMessage::SetValue(int value) {
  const bool changed = Change(m_value, value);
  MarkReceived();
  if (changed) m_changed.Notify();
}

// Change stands left of each || so that it runs even when an earlier field has differed; the other
// way round, the remaining fields would not be stored. Going from value 100 to 101 on the same
// number and channel gives one notification.
void CMIDICCMessage::Set(const IConstMIDICCMessage& other, bool force) {
  const int value = other.GetValue();
  const int number = other.GetNumber();
  const int channel = other.GetChannel();
  bool changed = Change(m_value, value);
  changed = Change(m_number, number) || changed;
  changed = Change(m_channel, channel) || changed;
  MarkReceived();
  if (changed || force) m_changed.Notify();
}

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source,
                                                             Nimbal::System::ITimerProvider& timers)
    : m_pending(false),
      m_source(&source),
      m_timers(&timers),
      m_sourceListener(new TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged)),
      m_timerCommand(new TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer)),
      m_refreshTime(kDefaultRefreshTimeMs) {
  m_source->GetChangedEvent().Connect(m_sourceListener);
  m_timers->SetPollingTimer(m_refreshTime, m_timerCommand);
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy() {
  // The source is disconnected first, so that its notifications stop before the timer they rely on
  // is removed.
  m_source->GetChangedEvent().Disconnect(m_sourceListener, true);
  m_timers->KillTimer(m_timerCommand, true);
}

void CConstMIDICCMessageTimerProxy::OnSourceChanged() {
  // The flag is raised before the timers are told, so that a tick prompted by the call finds it
  // set.
  m_pending.store(true, std::memory_order_release);
  m_timers->NotifyPolledChange();
}

void CConstMIDICCMessageTimerProxy::OnTimer() {
  // Testing and clearing are one step, so a change that arrives just after it stays pending for
  // the next tick. Five changes between two ticks give one notification.
  if (m_pending.exchange(false, std::memory_order_acq_rel)) m_changed.Notify();
}

// The old command is given up with its timer, so a new one is made for the new period. The pending
// flag is left alone: a change that arrives during the swap is reported by the new timer's first
// tick.
void CConstMIDICCMessageTimerProxy::SetRefreshTime(int ms) {
  m_refreshTime = Nimbal::DataModel::ClampRefreshTime(ms);
  m_timers->KillTimer(m_timerCommand, true);
  m_timerCommand = new TCommand<CConstMIDICCMessageTimerProxy>(this, &CConstMIDICCMessageTimerProxy::OnTimer);
  m_timers->SetPollingTimer(m_refreshTime, m_timerCommand);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
