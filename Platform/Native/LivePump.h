#pragma once
// A live source of time and input for the calling thread's modal sessions.
// Headless, a modal session moves the virtual clock from timer to timer and
// nothing outside the process can answer it. A program that shows its windows
// on a display (the live editor) sets a pump: a modal session then asks it for
// input and for the time the wall clock has reached, fires the timers due by
// then, and lets it sleep until the next timer, new input or queued work.
//
// [main] for everything here.

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class NATIVE_API ILivePump {
public:
  virtual ~ILivePump() = default;
  // Handles the input that arrived and gives whatever else the program runs
  // its turn; returns the virtual time the wall clock has reached, which the
  // session fires timers up to.
  virtual double Turn() = 0;
  // Shows what changed, then sleeps until input arrives, `wakeFd` becomes
  // readable (work was queued for the thread) or the virtual clock would
  // reach `until` (infinity: no deadline of the session's own).
  virtual void Wait(double until, int wakeFd) = 0;
  // A menu's loop would wait for the user: true when the pump did what the
  // wait is for itself (the program went on meanwhile), false to leave the
  // waiting to the menu.
  virtual bool WaitInMenu() { return false; }
};

// Borrowed; null goes back to headless sessions.
NATIVE_API void SetLivePump(ILivePump* pump);
NATIVE_API ILivePump* LivePump();

}  // namespace Native
}  // namespace Platform
