#pragma once
// The capture state of an object: a two-state flag that brackets one continuous
// user gesture (mouse down on a knob to mouse up, the start and end of a text
// edit). Listeners of the two events group the changes in between, which is how
// a gesture reaches the host as one touch and one release.
//
// Not a count: a second BeginCapture does nothing and one EndCapture ends the
// capture. The flag changes before the event fires, so a listener reading
// IsCaptured sees the new state. Destruction notifies nothing.

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

class IConstCapture {
public:
  virtual IEventProvider& GetBeginCaptureEventProvider() = 0;  // [main]
  virtual IEventProvider& GetEndCaptureEventProvider() = 0;    // [main]
  virtual bool IsCaptured() const = 0;                         // [main]
  virtual ~IConstCapture() {}
};

class ICapture : public virtual IConstCapture {
public:
  // Captured from now on; fires begin-capture unless already captured.  [main]
  virtual void BeginCapture() = 0;
  // Released; fires end-capture unless not captured.  [main]
  virtual void EndCapture() = 0;
};

// Belongs to its owner's thread; no locks.
class CCapture : public virtual ICapture {
public:
  CCapture() : m_captured(false) {}
  CCapture(const CCapture&) = delete;
  CCapture& operator=(const CCapture&) = delete;
  ~CCapture() override {}

  IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_captured; }
  void BeginCapture() override {
    if (m_captured) return;
    m_captured = true;
    m_beginCapture.Notify();
  }
  void EndCapture() override {
    if (!m_captured) return;
    m_captured = false;
    m_endCapture.Notify();
  }

private:
  CEventProvider m_beginCapture;
  CEventProvider m_endCapture;
  bool m_captured;
};

}  // namespace Core
}  // namespace Nimbal
