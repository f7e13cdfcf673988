#pragma once
// Whether one output parameter's value reaches the host as recorded automation.
// The flag is read on the audio thread and written by the editor, so it is an
// atomic; its events are locked providers notified on the writer's thread.

#include <atomic>

#include "Nimbal/Core/Enable.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IAutomationSetting : public virtual Nimbal::Core::IEnable {
public:
  virtual Nimbal::Core::IEventProvider& GetChangedEvent() = 0;  // [any]
};

class CAutomationSetting : public virtual IAutomationSetting, public virtual Nimbal::Serialization::ISerializable {
public:
  static constexpr int kVersion = 1;

  CAutomationSetting() : m_enabled(true) {}
  // Copies take the flag only, with fresh events, and notify nothing.
  CAutomationSetting(const IAutomationSetting& other) : m_enabled(other.IsEnabled()) {}
  CAutomationSetting(const CAutomationSetting& other) : m_enabled(other.IsEnabled()) {}
  CAutomationSetting& operator=(const IAutomationSetting& other) {
    m_enabled.store(other.IsEnabled(), std::memory_order_relaxed);
    return *this;
  }
  CAutomationSetting& operator=(const CAutomationSetting& other) {
    return operator=(static_cast<const IAutomationSetting&>(other));
  }
  ~CAutomationSetting() override {}

  bool IsEnabled() const override { return m_enabled.load(std::memory_order_relaxed); }  // [any]
  Nimbal::Core::IEventProvider& GetEnableChangedEventProvider() override { return m_enableChanged; }
  Nimbal::Core::IEventProvider& GetChangedEvent() override { return m_changed; }
  void SetEnabled(bool enabled) override;  // [main]

  // "version" 1 and "enabled". [main]
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override;
  // True when both values were read; notifies once when the flag changed. [main]
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override;

private:
  std::atomic<bool> m_enabled;
  Nimbal::System::CMTEventProvider m_enableChanged;
  Nimbal::System::CMTEventProvider m_changed;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
