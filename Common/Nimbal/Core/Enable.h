#pragma once
// Enable flags with an enable-changed event. A new CEnable is enabled; setting
// the flag it already has fires nothing.

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

class IConstEnable {
public:
  virtual bool IsEnabled() const = 0;
  virtual IEventProvider& GetEnableChangedEventProvider() = 0;
  virtual ~IConstEnable() {}
};

class IEnable : public virtual IConstEnable {
public:
  virtual void SetEnabled(bool enabled) = 0;
};

// Belongs to its owner's thread.
class CEnable : public virtual IEnable {
public:
  explicit CEnable(bool enabled = true) : m_enabled(enabled) {}

  bool IsEnabled() const override { return m_enabled; }
  IEventProvider& GetEnableChangedEventProvider() override { return m_provider; }
  void SetEnabled(bool enabled) override {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    m_provider.Notify();
  }

private:
  bool m_enabled;
  CEventProvider m_provider;
};

}  // namespace Core
}  // namespace Nimbal
