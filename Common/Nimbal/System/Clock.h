#pragma once
// A source of the current time for objects that measure elapsed time (glides,
// recorders). The system clock is the monotonic clock; tests hand in a virtual
// clock instead, so nothing depends on the wall clock.

namespace Nimbal {
namespace System {

class IClock {
public:
  // Milliseconds since an arbitrary fixed point; never goes backwards.  [any]
  virtual double GetMilliseconds() const = 0;
  virtual ~IClock() {}
};

// The monotonic clock, shared by the whole module.  [any]
const IClock& GetSystemClock();

}  // namespace System
}  // namespace Nimbal
