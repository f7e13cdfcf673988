/*
 * Checks timers that tick in one place and run their commands on a target thread. The first tests
 * use fakes for both sides: a tick only posts a run to the fake invoker, and RunPending later
 * executes it, so runs can be counted, killed or orphaned while they are still queued. The tests
 * with a CMessageLoop use a real target thread instead. There a command sets one event on entry
 * and waits for another, which holds the target thread at a known point while the test kills or
 * destroys the timer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Nimbal/System/MessageLoop.h"
#include "Nimbal/System/ThreadedTimer.h"
#include "Nimbal/System/TimerWithThreadSynchronization.h"
#include "Nimbal/System/WaitableEvent.h"
#include "support/EventRecorder.h"
#include "support/FakeThreadInvoker.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::Core::ICommand;
using Nimbal::System::CEvent;
using Nimbal::System::CMessageLoop;
using Nimbal::System::CThreadedTimer;
using Nimbal::System::CTimerWithThreadSynchronization;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeThreadInvoker;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::CFunctionCommand;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

// Ticks on a virtual clock; the target thread is whoever runs the fake
// invoker's pending commands.
class ThreadSynchronizedTimer : public ::testing::Test {
protected:
  ThreadSynchronizedTimer() : m_timer(&m_ticks, &m_target) {}
  // One count is 10 ms, so a 10 ms timer is due at each count and a 40 ms timer at each fourth.
  void Tick(int count) { m_ticks.Advance(10 * count); }

  CFakeTimerProvider m_ticks;
  CFakeThreadInvoker m_target;
  CTimerWithThreadSynchronization m_timer;
};

TEST_F(ThreadSynchronizedTimer, SkipsSixteenTicksWhileARunIsPendingAndPostsOnTheSeventeenth) {
  CFunctionCommand command;
  m_timer.SetTimer(10, &command);
  Tick(1);
  EXPECT_EQ(1, m_target.GetPostCount());
  EXPECT_EQ(0, command.GetRuns());  // runs on the target thread only

  // Tick 1 posted a run that has not been executed. Ticks 2 to 17 find it pending and are skipped;
  // tick 18, the seventeenth to find it, posts a second one.
  Tick(16);
  EXPECT_EQ(1, m_target.GetPostCount());
  Tick(1);
  EXPECT_EQ(2, m_target.GetPostCount());

  // The target thread resumes: the pending runs execute in order, and the
  // next tick posts again at once.
  EXPECT_EQ(2, m_target.RunPending());
  EXPECT_EQ(2, command.GetRuns());
  // With nothing pending the skip count starts afresh, so a single tick is enough to post.
  Tick(1);
  EXPECT_EQ(3, m_target.GetPostCount());
  m_target.RunPending();
  Tick(1);
  EXPECT_EQ(4, m_target.GetPostCount());
}

TEST_F(ThreadSynchronizedTimer, ABusyTargetThreadNeverPilesUpRuns) {
  CFunctionCommand command;
  m_timer.SetTimer(10, &command);
  // Posts fall on ticks 1, 18, 35 and so on up to 987, which gives 1 + 999 / 17 = 59 pending runs
  // after 1000 ticks.
  const int ticks = 1000;
  Tick(ticks);
  // One run, then one more for every 17 ticks that found a run pending.
  EXPECT_EQ(1 + (ticks - 1) / 17, m_target.GetPendingCount());
}

TEST_F(ThreadSynchronizedTimer, SetTimerTwiceKeepsOneTimerWithTheNewPeriod) {
  CFunctionCommand command;
  m_timer.SetTimer(10, &command);
  m_timer.SetTimer(40, &command);
  EXPECT_EQ(1, m_ticks.GetTimerCount());
  // 30 ms have passed. Had the first timer survived beside the new one, its 10 ms period would
  // have posted by now.
  Tick(3);
  EXPECT_EQ(0, m_target.GetPostCount());
  Tick(1);
  EXPECT_EQ(1, m_target.GetPostCount());

  m_timer.SetTimer(10, nullptr);  // ignored
  EXPECT_EQ(1, m_ticks.GetTimerCount());
}

TEST_F(ThreadSynchronizedTimer, ARunQueuedBeforeKillTimerDoesNothing) {
  std::atomic<int> deletions{0};
  CFunctionCommand borrowed;
  ICommand* owned = new CFunctionCommand(nullptr, &deletions);
  m_timer.SetTimer(10, &borrowed);
  m_timer.SetTimer(10, owned);
  Tick(1);
  ASSERT_EQ(2, m_target.GetPendingCount());

  ICommand* killed = &borrowed;
  m_timer.KillTimer(killed, false);
  m_timer.KillTimer(owned, true);  // deleted at once, while its run is queued
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(nullptr, owned);
  EXPECT_EQ(0, m_ticks.GetTimerCount());

  // Both queued runs are still taken from the invoker and counted, but they find their timers
  // killed. The second must not touch its command, which no longer exists.
  EXPECT_EQ(2, m_target.RunPending());
  EXPECT_EQ(0, borrowed.GetRuns());
}

TEST(ThreadSynchronizedTimerLifetime, RunsQueuedWhenTheTimerIsDestroyedDoNothing) {
  CFakeTimerProvider ticks;
  CFakeThreadInvoker target;
  CFunctionCommand command;
  {
    CTimerWithThreadSynchronization timer(&ticks, &target);
    timer.SetTimer(10, &command);
    ticks.Advance(10);
  }
  EXPECT_EQ(0, ticks.GetTimerCount());  // unregistered from the provider
  // The run outlives the timer that posted it, so it has to find out that the timer is gone
  // without reaching into it.
  EXPECT_EQ(1, target.RunPending());
  EXPECT_EQ(0, command.GetRuns());
}

TEST(ThreadSynchronizedTimerLifetime, KillTimerWaitsForARunInProgressOnTheTargetThread) {
  CFakeTimerProvider ticks;
  CMessageLoop target;
  ASSERT_TRUE(target.Start());
  CTimerWithThreadSynchronization timer(&ticks, &target);

  CEvent entered(false), release(false);
  std::atomic<int> deletions{0};
  std::atomic<bool> finished{false};
  ICommand* command = new CFunctionCommand(
      [&] {
        entered.Set();
        release.Wait(-1);
        finished = true;
      },
      &deletions);
  timer.SetTimer(10, command);
  ticks.Advance(10);
  // From here on the command is known to be running on the target thread, held there until release
  // is set.
  entered.Wait(-1);

  std::atomic<bool> killed{false};
  // KillTimer blocks until the run ends, so it needs a thread of its own: called here, it would
  // wait for a release that is set further down.
  std::thread killer([&] {
    timer.KillTimer(command, true);
    killed = true;
  });
  GracePeriod();
  EXPECT_FALSE(killed);
  EXPECT_EQ(0, deletions);
  release.Set();
  killer.join();
  // The command sets this after its wait, so the kill returned, and deleted the command, after the
  // body had completed.
  EXPECT_TRUE(finished);
  EXPECT_EQ(1, deletions);
}

class ThreadedTimer : public ::testing::Test {
protected:
  // A fatal assertion returns from its function, which a constructor does not allow, so the loop
  // is started here.
  void SetUp() override { ASSERT_TRUE(m_target.Start()); }
  // Returns once every run already posted to the target has happened.
  void DrainTarget() {
    CFunctionCommand nothing;
    ASSERT_TRUE(m_target.Invoke(&nothing, false));
  }

  CMessageLoop m_target;  // stands for the GUI thread
};

TEST_F(ThreadedTimer, CreatedDisabledRunsNothingUntilEnabledThenRunsOnTheTargetThread) {
  CThreadedTimer timer(&m_target, false);
  CEventRecorder events;
  timer.GetEnableChangedEventProvider().Connect(events.Listener("changed"));
  // Counted on the thread that runs the command and checked by the test thread, hence atomic.
  std::atomic<int> offTarget{0};
  CFunctionCommand command([&] {
    if (!m_target.IsLoopThread()) ++offTarget;
  });
  timer.SetTimer(10, &command);
  GracePeriod(60);
  EXPECT_EQ(0, command.GetRuns());
  EXPECT_FALSE(timer.IsEnabled());

  timer.SetEnabled(true);
  timer.SetEnabled(true);  // unchanged: one start, one notification
  EXPECT_EQ(1, events.Size());
  ASSERT_TRUE(WaitUntil([&] { return command.GetRuns() >= 3; }));
  EXPECT_EQ(0, offTarget);

  timer.SetEnabled(false);
  EXPECT_EQ(2, events.Size());
  // Runs posted before the timer was disabled may still be queued. They are let through first, so
  // that the count taken next is final.
  DrainTarget();
  const int runs = command.GetRuns();
  GracePeriod(60);
  EXPECT_EQ(runs, command.GetRuns());

  // The command is declared after the timer and so destroyed before it; its entry has to be
  // removed first.
  ICommand* killed = &command;
  timer.KillTimer(killed, false);
}

TEST_F(ThreadedTimer, DestroyingItWithRunsQueuedOnABusyTargetIsSafe) {
  CEvent entered(false), release(false);
  CFunctionCommand blocker([&] {
    entered.Set();
    release.Wait(-1);
  });
  m_target.Post(&blocker, false);
  entered.Wait(-1);

  // Declared outside the block so that it is still there to be asked for its runs after the timer
  // is gone.
  CFunctionCommand command;
  {
    CThreadedTimer timer(&m_target, true);
    timer.SetTimer(1, &command);
    ASSERT_TRUE(WaitUntil([&] { return m_target.GetQueuedCount() >= 1; }));
  }  // destroyed with a run queued behind the blocker
  release.Set();
  // Gives the leftover run its turn on the target thread; without this the zero below could just
  // mean that it had not been reached yet.
  DrainTarget();
  EXPECT_EQ(0, command.GetRuns());
}

}  // namespace
