#include "Nimbal/System/MessageLoop.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Nimbal/System/PreciseCPUWatch.h"
#include "Nimbal/System/WaitableEvent.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::Core::ICommand;
using Nimbal::System::CEvent;
using Nimbal::System::CMessageLoop;
using Nimbal::System::CPreciseCPUWatch;
using NimbalTest::CEventRecorder;
using NimbalTest::CFunctionCommand;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

// Clock reads around the moment the loop restarts a timer's watch.
const double kClockReadToleranceMs = 1.0;
// How late a timer may run on a loaded 2-core machine under sanitizers.
const double kLatenessToleranceMs = 20.0;

double NowMs() { return static_cast<double>(CPreciseCPUWatch::GetCurrentTicks()) / 1e6; }

// Records when a timer command starts; optionally keeps it busy for a while.
class CStartRecorder {
public:
  explicit CStartRecorder(int busyMs = 0)
      : m_command([this] {
          {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_starts.push_back(NowMs());
          }
          if (m_busyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_busyMs));
        }),
        m_busyMs(busyMs) {}

  ICommand* Command() { return &m_command; }
  std::vector<double> Starts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_starts;
  }
  size_t Count() const { return Starts().size(); }

private:
  CFunctionCommand m_command;
  int m_busyMs;
  mutable std::mutex m_mutex;
  std::vector<double> m_starts;
};

std::vector<double> Intervals(const std::vector<double>& starts) {
  std::vector<double> intervals;
  for (size_t i = 1; i < starts.size(); ++i) intervals.push_back(starts[i] - starts[i - 1]);
  return intervals;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A deadlock would hang the suite; report it and end the process instead.
void RunWithWatchdog(const char* what, const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  if (!WaitUntil([&] { return done.load(); }, 60000)) {
    fprintf(stderr, "%s did not finish: deadlock\n", what);
    fflush(stderr);
    _Exit(1);
  }
  worker.join();
}

class MessageLoop : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_loop.Start()); }

  // Returns once everything queued before it has run.
  void Sync() {
    CFunctionCommand nothing;
    ASSERT_TRUE(m_loop.Invoke(&nothing, false));
  }
  void Kill(ICommand* command) { m_loop.KillTimer(command, false); }

  CMessageLoop m_loop;
};

TEST_F(MessageLoop, InvokeFromAnotherThreadWaitsForTheCommandOnTheLoopThread) {
  bool onLoop = false;
  CFunctionCommand command([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    onLoop = m_loop.IsLoopThread();
  });
  EXPECT_TRUE(m_loop.Invoke(&command, false));
  EXPECT_EQ(1, command.GetRuns());
  EXPECT_TRUE(onLoop);
  EXPECT_FALSE(m_loop.IsLoopThread());

  std::atomic<int> deletions{0};
  EXPECT_TRUE(m_loop.Invoke(new CFunctionCommand(nullptr, &deletions), true));
  EXPECT_TRUE(WaitUntil([&] { return deletions == 1; }));
}

TEST_F(MessageLoop, InvokeOnTheLoopThreadRunsInlineWhilePostQueuesBehind) {
  CEventRecorder log;
  ICommand& invoked = log.Listener("invoked");
  ICommand& posted = log.Listener("posted");
  CFunctionCommand outer([&] {
    log.Record("begin");
    EXPECT_TRUE(m_loop.Post(&posted, false));
    EXPECT_TRUE(m_loop.Invoke(&invoked, false));
    log.Record("end");
  });
  ASSERT_TRUE(m_loop.Invoke(&outer, false));
  Sync();
  EXPECT_EQ("begin invoked end posted", log.Log());
}

TEST_F(MessageLoop, PostedCommandsRunInPostingOrder) {
  std::vector<int> order;  // touched on the loop thread only until Sync
  const int count = 200;
  for (int i = 0; i < count; ++i) m_loop.Post(new CFunctionCommand([&order, i] { order.push_back(i); }), true);
  Sync();
  ASSERT_EQ(static_cast<size_t>(count), order.size());
  for (int i = 0; i < count; ++i) EXPECT_EQ(i, order[i]);
}

TEST_F(MessageLoop, QueuedCommandsAndDueTimersAlternate) {
  CEvent entered(false), release(false);
  CFunctionCommand blocker([&] {
    entered.Set();
    release.Wait(-1);
  });
  m_loop.Post(&blocker, false);
  entered.Wait(-1);

  // Two timers that are both overdue when the blocker ends; each posts a
  // command and kills itself.
  CEventRecorder log;
  ICommand& afterA = log.Listener("a-posted");
  ICommand& afterB = log.Listener("b-posted");
  CFunctionCommand* timerA = nullptr;
  CFunctionCommand* timerB = nullptr;
  CFunctionCommand a([&] {
    log.Record("a");
    m_loop.Post(&afterA, false);
    Kill(timerA);
  });
  CFunctionCommand b([&] {
    log.Record("b");
    m_loop.Post(&afterB, false);
    Kill(timerB);
  });
  timerA = &a;
  timerB = &b;
  m_loop.SetTimer(1, &a);
  m_loop.SetTimer(1, &b);
  GracePeriod(5);
  release.Set();

  ASSERT_TRUE(WaitUntil([&] { return log.Size() == 4; }));
  Sync();
  const std::string order = log.Log();
  EXPECT_TRUE(order == "a a-posted b b-posted" || order == "b b-posted a a-posted") << order;
}

TEST_F(MessageLoop, PreciseTimerKeepsItsCadenceFromEachStartWhileTheCommandIsBusy) {
  CStartRecorder timer(30);  // busy for 30 of every 100 ms
  const double setAt = NowMs();
  m_loop.SetTimer(100, timer.Command());
  ASSERT_TRUE(WaitUntil([&] { return timer.Count() >= 6; }));
  Kill(timer.Command());

  const std::vector<double> starts = timer.Starts();
  EXPECT_GE(starts[0] - setAt, 100.0 - kClockReadToleranceMs);
  const std::vector<double> intervals = Intervals(starts);
  for (double interval : intervals) EXPECT_GE(interval, 100.0 - kClockReadToleranceMs);
  // Measured from each end, the cadence would be 130 ms.
  EXPECT_LE(Median(intervals), 100.0 + kLatenessToleranceMs);
}

TEST_F(MessageLoop, SetTimerAgainChangesThePeriodAndRestartsTheMeasurement) {
  CStartRecorder timer;
  m_loop.SetTimer(100000, timer.Command());
  const double changedAt = NowMs();
  m_loop.SetTimer(20, timer.Command());
  ASSERT_TRUE(WaitUntil([&] { return timer.Count() >= 4; }));
  Kill(timer.Command());  // one kill removes it: there is no second timer

  const std::vector<double> starts = timer.Starts();
  EXPECT_GE(starts[0] - changedAt, 20.0 - kClockReadToleranceMs);
  // One start that reaches its command late shortens the interval after it
  // (the cadence counts from the loop's own reading): the median holds.
  EXPECT_GE(Median(Intervals(starts)), 20.0 - kClockReadToleranceMs);
  const size_t runs = timer.Count();
  GracePeriod(60);
  EXPECT_EQ(runs, timer.Count());
}

TEST_F(MessageLoop, ZeroPeriodTimerRunsContinuouslyWithoutStarvingCommands) {
  CFunctionCommand spinner;
  m_loop.SetTimer(0, &spinner);
  ASSERT_TRUE(WaitUntil([&] { return spinner.GetRuns() >= 100; }));
  CFunctionCommand command;
  EXPECT_TRUE(m_loop.Invoke(&command, false));
  EXPECT_EQ(1, command.GetRuns());
  Kill(&spinner);
}

TEST_F(MessageLoop, KillTimerWaitsForARunningExecutionAndNothingRunsAfterIt) {
  CEvent entered(false), release(false);
  CFunctionCommand timer([&] {
    entered.Set();
    release.Wait(-1);
  });
  m_loop.SetTimer(1, &timer);
  entered.Wait(-1);

  std::atomic<bool> killed{false};
  std::thread killer([&] {
    Kill(&timer);
    killed = true;
  });
  GracePeriod();
  EXPECT_FALSE(killed);  // still inside the command
  release.Set();
  killer.join();

  const int runs = timer.GetRuns();
  GracePeriod();
  EXPECT_EQ(runs, timer.GetRuns());
}

TEST_F(MessageLoop, KillTimerFromItsOwnCommandStopsItAfterThatRun) {
  CFunctionCommand* self = nullptr;
  CFunctionCommand timer([&] { Kill(self); });
  self = &timer;
  m_loop.SetTimer(1, &timer);
  ASSERT_TRUE(WaitUntil([&] { return timer.GetRuns() == 1; }));
  GracePeriod(30);
  EXPECT_EQ(1, timer.GetRuns());

  // With destroy: deleted exactly once, the caller's pointer nulled, while the
  // loop still finishes that run's bookkeeping.
  std::atomic<int> deletions{0};
  ICommand* owned = nullptr;
  owned = new CFunctionCommand([&] { m_loop.KillTimer(owned, true); }, &deletions);
  m_loop.SetTimer(1, owned);
  ASSERT_TRUE(WaitUntil([&] { return deletions == 1; }));
  Sync();
  EXPECT_EQ(nullptr, owned);
  GracePeriod(30);
  EXPECT_EQ(1, deletions);
}

TEST_F(MessageLoop, KillTimerWithDestroyDeletesACommandThatHasNoTimer) {
  std::atomic<int> deletions{0};
  ICommand* command = new CFunctionCommand(nullptr, &deletions);
  m_loop.KillTimer(command, true);
  EXPECT_EQ(nullptr, command);
  EXPECT_EQ(1, deletions);

  ICommand* none = nullptr;
  m_loop.KillTimer(none, true);  // harmless
  CFunctionCommand borrowed;
  ICommand* kept = &borrowed;
  m_loop.KillTimer(kept, false);  // without destroy the pointer stays
  EXPECT_EQ(&borrowed, kept);
}

TEST_F(MessageLoop, TimerCommandsThatChangeTimersNeverDeadlockAgainstOtherThreads) {
  // busy runs back to back (period 0) and changes timers while it runs; another
  // thread keeps killing it and changing its period at the same time.
  CFunctionCommand other;
  CFunctionCommand busy([&] {
    m_loop.SetTimer(1, &other);
    Kill(&other);
    m_loop.SetTimer(2, &other);
  });
  RunWithWatchdog("setting and killing a busy timer", [&] {
    for (int i = 0; i < 400; ++i) {
      m_loop.SetTimer(0, &busy);
      std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 4)));
      if (i % 2 == 0) Kill(&busy);
      if (i % 5 == 0) Kill(&other);
    }
  });
  Kill(&busy);  // first: busy may set other again until it is gone
  Kill(&other);
  EXPECT_GT(busy.GetRuns(), 0);
  const int runs = busy.GetRuns();
  GracePeriod(20);
  EXPECT_EQ(runs, busy.GetRuns());
}

TEST_F(MessageLoop, StopFromACommandEndsTheLoopAfterItAndPostedWorkWaitsForStart) {
  CEventRecorder log;
  ICommand& later = log.Listener("later");
  CFunctionCommand stopper([&] {
    m_loop.Stop();  // returns at once on the loop thread
    log.Record("after-stop");
    m_loop.Post(&later, false);
  });
  m_loop.Post(&stopper, false);
  ASSERT_TRUE(WaitUntil([&] { return !m_loop.IsStarted(); }));
  GracePeriod(20);
  EXPECT_EQ("after-stop", log.Log());

  ASSERT_TRUE(m_loop.Start());  // a new thread
  EXPECT_TRUE(m_loop.Start());  // already running: nothing more
  Sync();
  EXPECT_EQ("after-stop later", log.Log());
}

// Counts the loop's passes: each pass waits once.
class CCountingLoop : public CMessageLoop {
public:
  // The thread stops before the override goes.
  ~CCountingLoop() override { Stop(); }
  int GetWaits() const { return m_waits; }

protected:
  void WaitForWork(uint64_t deadline) override {
    ++m_waits;
    CMessageLoop::WaitForWork(deadline);
  }

private:
  std::atomic<int> m_waits{0};
};

// A loop that waited in whole milliseconds would spin through the fraction
// left before each run: thousands of passes per period instead of one or two.
TEST(MessageLoopWaits, ATimerWakesTheLoopOnceOrTwicePerPeriod) {
  CCountingLoop loop;
  ASSERT_TRUE(loop.Start());
  CStartRecorder timer;
  loop.SetTimer(7, timer.Command());
  ASSERT_TRUE(WaitUntil([&] { return timer.Count() >= 12; }));
  ICommand* command = timer.Command();
  loop.KillTimer(command, false);
  const int runs = static_cast<int>(timer.Count());
  const int waits = loop.GetWaits();
  EXPECT_LE(waits, 2 * runs + 4) << runs << " runs";
  for (double interval : Intervals(timer.Starts())) EXPECT_GE(interval, 7.0 - kClockReadToleranceMs);
}

TEST(MessageLoopLifecycle, WorkGivenToAStoppedLoopRunsAfterStart) {
  CMessageLoop loop;
  EXPECT_FALSE(loop.IsStarted());
  CFunctionCommand posted;
  CFunctionCommand timer;
  loop.Post(&posted, false);
  loop.SetTimer(10, &timer);
  GracePeriod(30);
  EXPECT_EQ(0, posted.GetRuns());
  EXPECT_EQ(0, timer.GetRuns());

  ASSERT_TRUE(loop.Start());
  EXPECT_TRUE(loop.IsStarted());
  EXPECT_TRUE(WaitUntil([&] { return posted.GetRuns() == 1 && timer.GetRuns() >= 2; }));

  loop.Stop();
  EXPECT_FALSE(loop.IsStarted());
  const int runs = timer.GetRuns();
  GracePeriod(30);
  EXPECT_EQ(runs, timer.GetRuns());
}

TEST(MessageLoopLifecycle, DestroyingALoopDeletesQueuedOwnedCommandsUnrun) {
  std::atomic<int> runs{0}, deletions{0};
  CFunctionCommand timer;
  {
    CMessageLoop loop;
    for (int i = 0; i < 3; ++i) loop.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true);
    loop.SetTimer(10, &timer);  // borrowed: the record goes, the command stays
  }
  EXPECT_EQ(0, runs);
  EXPECT_EQ(3, deletions);
  EXPECT_EQ(0, timer.GetRuns());
}

TEST(MessageLoopLifecycle, InvokeOnALoopThatIsNotRunningReportsFalseAtOnce) {
  CMessageLoop loop;
  std::atomic<int> runs{0}, deletions{0};
  EXPECT_FALSE(loop.Invoke(new CFunctionCommand([&] { ++runs; }, &deletions), true));
  EXPECT_EQ(0, runs);
  EXPECT_EQ(1, deletions);

  CFunctionCommand borrowed;
  EXPECT_FALSE(loop.Invoke(&borrowed, false));
  EXPECT_EQ(0, borrowed.GetRuns());
}

// A loop whose thread cannot be created, as when the process is out of threads.
class CThreadlessLoop : public CMessageLoop {
protected:
  int StartLoopThread() override { return EAGAIN; }
};

TEST(MessageLoopLifecycle, StartFailsAtOnceWhenNoThreadCanBeCreated) {
  std::atomic<int> runs{0}, deletions{0};
  {
    CThreadlessLoop loop;
    loop.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true);
    EXPECT_FALSE(loop.Start());
    EXPECT_FALSE(loop.IsStarted());
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_FALSE(loop.Invoke(new CFunctionCommand([&] { ++runs; }, &deletions), true));
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(1, loop.GetQueuedCount());  // posted work stays for a later Start
  }
  EXPECT_EQ(0, runs);
  EXPECT_EQ(2, deletions);
}

class MessageLoopShutdown : public ::testing::TestWithParam<bool> {};

// A caller waiting in Invoke must not hang when the loop is stopped (false) or
// destroyed (true) before its command ran.
TEST_P(MessageLoopShutdown, ReleasesACallerWaitingInInvoke) {
  const bool destroy = GetParam();
  CMessageLoop* loop = new CMessageLoop;
  ASSERT_TRUE(loop->Start());
  // Keeps the loop busy until it is asked to stop.
  CFunctionCommand blocker([&] { WaitUntil([&] { return !loop->IsRunning(); }); });
  loop->Post(&blocker, false);
  ASSERT_TRUE(WaitUntil([&] { return blocker.GetRuns() == 1; }));

  std::atomic<int> runs{0}, deletions{0}, result{-1};
  std::thread caller([&] { result = loop->Invoke(new CFunctionCommand([&] { ++runs; }, &deletions), true) ? 1 : 0; });
  ASSERT_TRUE(WaitUntil([&] { return loop->GetQueuedCount() == 1; }));

  if (destroy) {
    delete loop;
    loop = nullptr;
  } else {
    loop->Stop();
  }
  caller.join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, runs);
  EXPECT_EQ(1, deletions);
  delete loop;
}

INSTANTIATE_TEST_SUITE_P(StopOrDestroy, MessageLoopShutdown, ::testing::Values(false, true));

}  // namespace
