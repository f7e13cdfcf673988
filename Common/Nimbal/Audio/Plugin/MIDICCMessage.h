#pragma once
// The last MIDI continuous-controller message the plug-in received. The render
// writes it on the audio thread; editors read it through timer proxies that turn
// the audio-thread notification into one notification per timer period on their
// own thread.

#include <atomic>

#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/Core/WaitFreeEventProvider.h"
#include "Nimbal/System/TimerProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IConstMIDICCMessage {
public:
  virtual int GetChannel() const = 0;  // [any] 1..16, 0 before any message
  virtual int GetNumber() const = 0;   // [any] 0..127
  virtual int GetValue() const = 0;    // [any] 0..127
  // Whether any message has been received since the record was made: before
  // that, channel, number and value are placeholders, not a message. [any]
  virtual bool IsReceived() const = 0;
  virtual Nimbal::Core::IEventProvider& GetChangedEvent() = 0;  // [any]
  virtual ~IConstMIDICCMessage() {}
};

class IMIDICCMessage : public virtual IConstMIDICCMessage {
public:
  // Each marks a message received and notifies only on a change. [audio]
  virtual void SetChannel(int channel) = 0;
  virtual void SetNumber(int number) = 0;
  virtual void SetValue(int value) = 0;
  // Copies other and marks a message received; notifies once when anything
  // changed, or always with force. [audio]
  virtual void Set(const IConstMIDICCMessage& other, bool force) = 0;
};

// The members are atomics read by other threads; the changed event is notified
// on the audio thread without a lock, while editors connect and disconnect.
class CMIDICCMessage : public virtual IMIDICCMessage {
public:
  CMIDICCMessage() : m_channel(0), m_number(0), m_value(0), m_received(false) {}
  CMIDICCMessage(const CMIDICCMessage&) = delete;
  CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;
  ~CMIDICCMessage() override {}

  int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
  int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
  int GetValue() const override { return m_value.load(std::memory_order_relaxed); }
  bool IsReceived() const override { return m_received.load(std::memory_order_acquire); }
  Nimbal::Core::IEventProvider& GetChangedEvent() override { return m_changed; }

  void SetChannel(int channel) override;
  void SetNumber(int number) override;
  void SetValue(int value) override;
  void Set(const IConstMIDICCMessage& other, bool force) override;

private:
  void MarkReceived();

  std::atomic<int> m_channel;
  std::atomic<int> m_number;
  std::atomic<int> m_value;
  std::atomic<bool> m_received;  // set once, before the first notification
  Nimbal::Core::CWaitFreeEventProvider m_changed;
};

// A read-only view of a message whose listeners are notified on the timer
// provider's thread, at most once per refresh period, when the source changed.
// Source and timer provider are borrowed and must outlive the proxy.
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Nimbal::Core::IRefreshTime {
public:
  static constexpr int kDefaultRefreshTimeMs = 50;

  CConstMIDICCMessageTimerProxy(IConstMIDICCMessage& source, Nimbal::System::ITimerProvider& timers);  // [main]
  CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
  CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
  ~CConstMIDICCMessageTimerProxy() override;  // [main]

  int GetChannel() const override { return m_source->GetChannel(); }
  int GetNumber() const override { return m_source->GetNumber(); }
  int GetValue() const override { return m_source->GetValue(); }
  bool IsReceived() const override { return m_source->IsReceived(); }
  Nimbal::Core::IEventProvider& GetChangedEvent() override { return m_changed; }

  void SetRefreshTime(int ms) override;  // [main]
  int GetRefreshTime() override { return m_refreshTime; }
  void OnTimer();  // [timer thread]

private:
  void OnSourceChanged();

  Nimbal::Core::CEventProvider m_changed;
  std::atomic<bool> m_pending;
  IConstMIDICCMessage* m_source;
  Nimbal::System::ITimerProvider* m_timers;
  Nimbal::Core::ICommand* m_sourceListener;  // owned
  Nimbal::Core::ICommand* m_timerCommand;    // owned
  int m_refreshTime;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
