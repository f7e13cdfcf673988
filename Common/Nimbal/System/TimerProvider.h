#pragma once
// Periodic timers in milliseconds, run on the provider's thread. A timer is
// identified by its command, which the provider borrows while it is registered.

#include "Nimbal/Core/Command.h"

namespace Nimbal {
namespace System {

class ITimerProvider {
public:
  // Runs the command every periodMs on the provider's thread. A command that
  // already has a timer here gets the new period instead of a second timer
  // (the 10 ms multiplexer, CTimerSerializer, keeps one entry per call). [any]
  virtual void SetTimer(int periodMs, Nimbal::Core::ICommand* command) = 0;
  // Removes the command's timer (the multiplexer: its first entry); once it
  // returns the command is not running from that timer and does not run from it
  // again. With destroy, also deletes the command (when non-null) and sets the
  // caller's pointer to null, whether or not it had a timer. [any]
  virtual void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) = 0;
  // A timer whose command only looks for changes that its sources announce
  // with NotifyPolledChange, so that a provider may run it less often while
  // none is announced. Here: SetTimer. [any]
  virtual void SetPollingTimer(int periodMs, Nimbal::Core::ICommand* command) { SetTimer(periodMs, command); }
  // A source of a polling timer changed. Wait-free, so the audio thread may
  // announce its outputs. Here: nothing. [any]
  virtual void NotifyPolledChange() {}
  virtual ~ITimerProvider() {}
};

}  // namespace System
}  // namespace Nimbal
