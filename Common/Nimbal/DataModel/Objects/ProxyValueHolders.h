#pragma once
// The value stores of the thread-safe proxies (DataModel/CaptureValueMTProxy.h):
// one side writes while the other reads, so a float is an atomic word and a
// text carries its own lock.

#include <atomic>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

class CParamFloatValueHolder {
public:
  CParamFloatValueHolder() : m_value(0.0f) {}
  CParamFloatValueHolder(const CParamFloatValueHolder&) = delete;
  CParamFloatValueHolder& operator=(const CParamFloatValueHolder&) = delete;

  float Get() const { return m_value.load(); }  // [any]
  void Set(float value) { m_value.store(value); }  // [any]
  // Equal when no ordered comparison tells them apart: a NaN on either side
  // counts as no change.
  static bool Same(float a, float b) { return !(a < b || a > b); }

private:
  std::atomic<float> m_value;
};

class CStringValueHolder {
public:
  CStringValueHolder() {}
  CStringValueHolder(const CStringValueHolder&) = delete;
  CStringValueHolder& operator=(const CStringValueHolder&) = delete;

  // The text itself, for the one thread that writes it.  [writer]
  const char* Get() const { return m_text.GetString(); }
  // Replaces the text under the lock.  [any]
  void Set(const char* text) {
    Core::CAutoLock guard(m_lock);
    m_text = text;
  }
  // Copies the text out under the lock.  [any]
  void CopyTo(Core::CCharString& out) const {
    Core::CAutoLock guard(m_lock);
    out = m_text;
  }
  // Compares under the lock (null reads as "").  [any]
  bool Equals(const char* text) const {
    Core::CAutoLock guard(m_lock);
    return m_text == text;
  }
  static bool Same(const Core::CCharString& a, const char* b) { return a == b; }

private:
  Core::CCharString m_text;
  mutable System::CCriticalSection m_lock;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
