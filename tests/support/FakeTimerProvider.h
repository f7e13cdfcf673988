#pragma once
// A timer provider on a virtual clock: nothing runs until the test moves the
// clock with Advance, which runs every timer whose time comes, in time order
// (registration order on ties), on the calling thread. Commands may set and
// kill timers while they run. Every SetTimer and KillTimer call is recorded.
// Calls may come from any thread; the commands run on Advance's thread. It is
// also the clock of the objects it drives: GetMilliseconds is the virtual time.

#include <stdint.h>

#include <map>
#include <mutex>
#include <vector>

#include "Nimbal/System/Clock.h"
#include "Nimbal/System/TimerProvider.h"

namespace NimbalTest {

class CFakeTimerProvider : public virtual Nimbal::System::ITimerProvider, public virtual Nimbal::System::IClock {
public:
  struct SCall {
    bool set;  // SetTimer, else KillTimer
    int periodMs;
    const Nimbal::Core::ICommand* command;
  };

  void SetTimer(int periodMs, Nimbal::Core::ICommand* command) override;
  void KillTimer(Nimbal::Core::ICommand*& command, bool destroy) override;

  // Moves the clock forward by ms, running the timers that fall due.
  void Advance(int ms);
  int64_t GetNow() const;
  double GetMilliseconds() const override { return static_cast<double>(GetNow()); }

  // The registered period of the command's timer, -1 when it has none.
  int GetPeriod(const Nimbal::Core::ICommand* command) const;
  int GetTimerCount() const;
  // How many times Advance ran the command.
  int64_t GetRunCount(const Nimbal::Core::ICommand* command) const;
  std::vector<SCall> GetCalls() const;
  void ClearCalls();

private:
  struct STimer {
    Nimbal::Core::ICommand* command;
    int periodMs;
    int64_t due;
    uint64_t order;
  };

  mutable std::mutex m_mutex;
  std::vector<STimer> m_timers;
  std::vector<SCall> m_calls;
  std::map<const Nimbal::Core::ICommand*, int64_t> m_runs;
  int64_t m_now = 0;
  uint64_t m_nextOrder = 0;
};

}  // namespace NimbalTest
