/*
 * Checks an event provider whose listeners are run by one thread while another connects and
 * disconnects them. The order of listeners and their removal are checked on a single thread first,
 * then that Notify does not allocate, then the race itself. The rule at stake is that a listener
 * no longer runs once Disconnect has returned, so it may be deleted at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Nimbal/Core/WaitFreeEventProvider.h"
#include "support/AllocationCounter.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::Core::CWaitFreeEventProvider;
using Nimbal::Core::ICommand;
using NimbalTest::CFunctionCommand;

TEST(WaitFreeEventProvider, RunsListenersInOrderAndForgetsDisconnectedOnes) {
  CWaitFreeEventProvider provider;
  NimbalTest::CEventRecorder recorder;
  ICommand& a = recorder.Listener("A");
  ICommand& b = recorder.Listener("B");
  provider.Connect(a);
  provider.Connect(&b);
  provider.Connect(nullptr);
  provider.Notify();
  provider.Disconnect(&a);
  provider.Disconnect(&a);  // not connected any more: nothing changes
  provider.Notify();
  ICommand* owned = new CFunctionCommand([&] { recorder.Record("C"); });
  provider.Connect(owned);
  // With true, the provider deletes the listener and sets the caller's pointer to null. C never
  // gets a Notify while connected, so it is missing from the log.
  provider.Disconnect(owned, true);
  EXPECT_EQ(nullptr, owned);
  provider.Notify();
  EXPECT_EQ("A B B B", recorder.Log());
}

TEST(WaitFreeEventProvider, NotifyAllocatesNothing) {
  CWaitFreeEventProvider provider;
  CFunctionCommand listener;
  provider.Connect(listener);
  // Opened after Connect, so that only allocations made during Notify are counted.
  NimbalTest::CAllocationScope scope;
  provider.Notify();
  EXPECT_EQ(0, scope.GetCount());
  EXPECT_EQ(1, listener.GetRuns());
}

// The audio thread notifies without pause while an editor connects and
// disconnects listeners that it destroys at once; a listener that ran after
// its Disconnect returned would touch freed memory.
TEST(WaitFreeEventProvider, ListenersComeAndGoWhileAnotherThreadNotifies) {
  CWaitFreeEventProvider provider;
  std::atomic<bool> stop(false);
  std::atomic<long> notifications(0);
  std::thread audio([&] {
    while (!stop.load()) {
      provider.Notify();
      ++notifications;
    }
  });
  CFunctionCommand steady;
  provider.Connect(steady);
  for (int round = 0; round < 300; ++round) {
    std::atomic<bool> gone(false);
    std::atomic<bool> ranAfterGone(false);
    std::atomic<int> deletions(0);
    ICommand* listener = new CFunctionCommand(
        [&] {
          // The flag is raised only after Disconnect has returned, so a run that sees it came too
          // late.
          if (gone.load()) ranAfterGone = true;
        },
        &deletions);
    provider.Connect(listener);
    provider.Disconnect(listener, true);
    gone = true;
    EXPECT_EQ(1, deletions.load());
    EXPECT_FALSE(ranAfterGone.load());
  }
  // The rounds may be over before the audio thread has notified even once; this wait makes sure it
  // has before it is stopped.
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return steady.GetRuns() > 0; }));
  stop = true;
  audio.join();
  EXPECT_GT(notifications.load(), 0);
}
