/*
 * Exercises the handing of commands to a thread's run loop, by posting, by invoking and by timers.
 * Posted commands wait until the loop is pumped on the target thread, so the tests drive it by
 * hand with RunPending, RunWhile or RunUntil. The flag passed with a command tells whether the
 * invoker owns it and must delete it; borrowed commands live on the test's stack.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Nimbal/GUI/OSXThreadInvoker.h"
#include "Nimbal/GUI/OSXTimerProvider.h"
#include "support/FunctionCommand.h"

using Nimbal::Core::ICommand;
using Nimbal::GUI::COSXThreadInvoker;
using Nimbal::GUI::COSXTimerProvider;
using NimbalTest::CFunctionCommand;
namespace Native = Platform::Native;

namespace {

TEST(ThreadInvokerTest, InvokeOnTheTargetThreadRunsBeforeReturning) {
  COSXThreadInvoker invoker(Native::CurrentThread());
  CFunctionCommand command;
  // The loop is not pumped here, so a run count of one means Invoke executed the command itself.
  // Waiting for the loop on its own thread would block forever.
  EXPECT_TRUE(invoker.Invoke(&command, false));
  EXPECT_EQ(command.GetRuns(), 1);
  EXPECT_EQ(invoker.GetPendingCount(), 0);
}

TEST(ThreadInvokerTest, PostedCommandsClearedBeforeTheLoopRunsNeverRunAndAreDeletedOnce) {
  COSXThreadInvoker invoker(Native::CurrentThread());
  std::atomic<int> deletions{0};
  int runs = 0;
  EXPECT_TRUE(invoker.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true));
  CFunctionCommand borrowed;
  EXPECT_TRUE(invoker.Post(&borrowed, false));
  EXPECT_EQ(invoker.GetPendingCount(), 2);
  invoker.ClearPending();
  // The owned command is deleted by ClearPending itself, not later when its callback arrives.
  EXPECT_EQ(deletions.load(), 1);
  Native::RunPending();  // the callback objects still arrive and find nothing
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(borrowed.GetRuns(), 0);
  EXPECT_EQ(deletions.load(), 1);
}

TEST(ThreadInvokerTest, ACommandPostingAnotherSeesItRunOnlyAfterItReturned) {
  COSXThreadInvoker invoker(Native::CurrentThread());
  std::vector<int> order;
  // Declared before the command that captures it. If Post ran it at once on the target thread, the
  // order would be 2, 1.
  CFunctionCommand second([&] { order.push_back(2); });
  CFunctionCommand first([&] {
    invoker.Post(&second, false);
    order.push_back(1);
  });
  invoker.Post(&first, false);
  Native::RunPending();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ThreadInvokerTest, UnboundInvokerRefusesAndDeletesOnlyOwnedCommands) {
  COSXThreadInvoker invoker;
  std::atomic<int> deletions{0};
  CFunctionCommand borrowed;
  // A refused Post still takes ownership, so the caller must not delete or reuse the command after
  // a false result.
  EXPECT_FALSE(invoker.Post(new CFunctionCommand(nullptr, &deletions), true));
  EXPECT_FALSE(invoker.Invoke(&borrowed, false));
  EXPECT_EQ(deletions.load(), 1);
  EXPECT_EQ(borrowed.GetRuns(), 0);
}

TEST(ThreadInvokerTest, InvokeFromAnotherThreadWaitsForTheTargetLoop) {
  COSXThreadInvoker invoker(Native::CurrentThread());
  std::atomic<bool> done{false};
  bool ranOnTarget = false;
  const std::thread::id target = std::this_thread::get_id();
  CFunctionCommand command([&] { ranOnTarget = std::this_thread::get_id() == target; });
  std::thread caller([&] {
    invoker.Invoke(&command, false);
    done = true;
  });
  // Invoke blocks its caller until this thread runs the command, so the loop has to be pumped
  // before the join; joining first would deadlock. The done flag is set after Invoke returns,
  // which ends the pumping.
  Native::RunWhile([&] { return !done.load(); });
  caller.join();
  EXPECT_TRUE(ranOnTarget);
}

// Posts race with the owner unbinding and clearing its invoker, as a widget does
// when its view goes. Nothing posted may run once the owner has unbound and
// cleared, and every owned command is deleted exactly once.
TEST(ThreadInvokerTest, PostsRacingWithUnbindingNeverRunForAGoneOwner) {
  COSXThreadInvoker invoker(Native::CurrentThread());
  std::atomic<int> created{0};
  std::atomic<int> deletions{0};
  std::atomic<int> postersDone{0};
  bool ownerAlive = true;  // touched on this thread only: commands run here
  int lateRuns = 0;
  std::vector<std::thread> posters;
  for (int i = 0; i < 3; ++i)
    posters.emplace_back([&] {
      for (int n = 0; n < 2000; ++n) {
        // Counted before Post, whose result is ignored: accepted or refused, an owned command has
        // to be deleted, so the totals must match at the end.
        created++;
        invoker.Post(new CFunctionCommand([&] { lateRuns += ownerAlive ? 0 : 1; }, &deletions), true);
      }
      postersDone++;
    });
  int rounds = 0;
  // At least ten rounds run even if the three posters finish their 6000 commands early.
  while (postersDone.load() < 3 || rounds < 10) {
    Native::RunPending();
    ownerAlive = false;
    // Unbinding comes before clearing. The other way round, a post landing between the two calls
    // would be queued after the clearing and could run for the gone owner.
    invoker.SetThread(nullptr);
    invoker.ClearPending();
    Native::RunPending();  // callbacks already queued must find nothing
    ownerAlive = true;
    invoker.SetThread(Native::CurrentThread());
    ++rounds;
  }
  for (std::thread& t : posters) t.join();
  // The posters may have left commands behind after the last rebinding. They run or are cleared
  // here, with the owner alive, so that the deletion count is final.
  Native::RunPending();
  invoker.ClearPending();
  EXPECT_EQ(lateRuns, 0);
  EXPECT_EQ(deletions.load(), created.load());
}

TEST(TimerProviderTest, SettingATimerTwiceKeepsOneWithTheLastPeriod) {
  COSXTimerProvider provider(Native::CurrentRunLoop());
  CFunctionCommand command;
  const double start = Native::AbsoluteTimeNow();
  provider.SetTimer(100, &command);
  provider.SetTimer(250, &command);
  EXPECT_EQ(provider.GetTimerCount(), 1);
  // The run loop is asked as well, because a replaced timer that stayed scheduled there would not
  // show in the provider's own count.
  EXPECT_EQ(Native::TimerCount(Native::CurrentRunLoop(), Native::kDefaultMode), 1);
  // At 0.2 seconds the first period of 100 ms would already have fired; with 250 ms the runs come
  // near 0.25 and 0.5 seconds, which makes two.
  Native::RunUntil(start + 0.2);
  EXPECT_EQ(command.GetRuns(), 0);
  Native::RunUntil(start + 0.5);
  EXPECT_EQ(command.GetRuns(), 2);
  ICommand* pointer = &command;
  // KillTimer takes the pointer by reference: without destroy it is left as it was, with destroy
  // the command is deleted and the pointer becomes null.
  provider.KillTimer(pointer, false);
  EXPECT_EQ(pointer, &command);
  Native::RunFor(1.0);
  EXPECT_EQ(command.GetRuns(), 2);
}

TEST(TimerProviderTest, KillWithDestroyDeletesEvenWithoutATimerAndNullRunLoopIgnoresTimers) {
  std::atomic<int> deletions{0};
  COSXTimerProvider provider(Native::CurrentRunLoop());
  ICommand* command = new CFunctionCommand(nullptr, &deletions);
  provider.KillTimer(command, true);
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(deletions.load(), 1);

  COSXTimerProvider disabled(nullptr);
  CFunctionCommand ignored;
  disabled.SetTimer(10, &ignored);
  EXPECT_EQ(disabled.GetTimerCount(), 0);
}

TEST(TimerProviderTest, TimersPauseWhileTheThreadRunsAModalSession) {
  COSXTimerProvider provider(Native::CurrentRunLoop());
  CFunctionCommand gui;
  provider.SetTimer(10, &gui);
  // A modal-mode timer stands for the user: it ends the session after a second.
  Native::CTimer* end = Native::CreateTimer(Native::AbsoluteTimeNow() + 1.0, 0,
                                            [](Native::CTimer*, void*) { Native::StopModal(1); }, nullptr);
  Native::AddTimer(Native::CurrentRunLoop(), end, Native::kModalMode);
  // The session returns the code given to StopModal. The 10 ms timer is not served in modal mode,
  // so about a hundred periods pass without a run.
  EXPECT_EQ(Native::RunModalSession(), 1);
  EXPECT_EQ(gui.GetRuns(), 0);
  Native::RunPending();
  EXPECT_EQ(gui.GetRuns(), 1);  // once for all the time it missed
  Native::Release(end);
}

}  // namespace
