/*
 * Exercises the event provider that may be used from several threads. A notification holds the
 * lock while its listeners run: calls from inside a listener go through, while a Connect from
 * another thread waits for the pass to end. The tests check this first on one thread, then with a
 * listener held in the middle of a pass, and last with two threads running freely.
 */
#include "Nimbal/System/MTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Nimbal/System/WaitableEvent.h"
#include "support/EventRecorder.h"
#include "support/WaitUntil.h"

using namespace Nimbal::Core;
using Nimbal::System::CEvent;
using Nimbal::System::CMTEventProvider;
using NimbalTest::CEventRecorder;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

TEST(MTEventProvider, ListenersChangeTheirOwnProviderWithoutBlocking) {
  CMTEventProvider provider;
  CEventRecorder recorder;
  ICommand& late = recorder.Listener("late");
  ICommand* self = nullptr;
  // Both calls happen inside Notify on the same thread, so the lock must let its holder enter
  // again or the test would hang. The new listener still runs in this pass, and the second pass
  // gives "A late".
  self = &recorder.Listener("self", [&] {
    provider.Disconnect(self);
    provider.Connect(late);
  });
  provider.Connect(recorder.Listener("A"));
  provider.Connect(self);
  provider.Notify();
  provider.Notify();
  EXPECT_EQ("A self late A late", recorder.Log());
}

TEST(MTEventProvider, ConnectFromAnotherThreadWaitsForTheRunningNotification) {
  CMTEventProvider provider;
  CEventRecorder recorder;
  // The first tells the test that the slow listener is running, and with it the pass; the second
  // keeps it there until the test lets go.
  CEvent entered(false), proceed(false);
  provider.Connect(recorder.Listener("slow", [&] {
    entered.Set();
    proceed.Wait(-1);
  }));

  std::thread notifier([&] { provider.Notify(); });
  ASSERT_TRUE(WaitUntil([&] { return entered.IsSet(); }));

  std::atomic<bool> connected(false);
  std::thread connector([&] {
    provider.Connect(recorder.Listener("late"));
    connected = true;
  });
  // Gives Connect time to return if it did not wait, so the check below can catch it.
  GracePeriod();
  EXPECT_FALSE(connected) << "Connect did not wait for the notification holding the lock";

  // Must come before the joins: the notifier waits for this event and the connector waits for the
  // notifier.
  proceed.Set();
  notifier.join();
  connector.join();
  EXPECT_TRUE(connected);
  EXPECT_EQ("slow", recorder.Log());  // connected after the pass

  provider.Notify();
  EXPECT_EQ("slow slow late", recorder.Log());
}

TEST(MTEventProvider, NotifyingWhileAnotherThreadConnectsAndDisconnects) {
  CMTEventProvider provider;
  std::atomic<int> steady(0), churn(0);

  struct CCount : ICommand {
    explicit CCount(std::atomic<int>& counter) : m_counter(counter) {}
    void Execute() override { ++m_counter; }
    std::atomic<int>& m_counter;
  } steadyCommand(steady), churnCommand(churn);

  provider.Connect(steadyCommand);
  const int rounds = 2000;
  std::thread notifier([&] {
    for (int i = 0; i < rounds; ++i) provider.Notify();
  });
  std::thread connector([&] {
    for (int i = 0; i < rounds; ++i) {
      provider.Connect(churnCommand);
      provider.Disconnect(&churnCommand);
    }
  });
  notifier.join();
  connector.join();
  // Connected throughout, so it runs once in each of the 2000 passes. The other command has at
  // most one entry at a time and may miss passes, so its count has only an upper limit.
  EXPECT_EQ(rounds, steady);
  EXPECT_LE(churn, rounds);
}

}  // namespace
