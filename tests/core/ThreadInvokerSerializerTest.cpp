/*
 * Checks a serializer that collects posted commands and runs them as a batch on a timer tick,
 * while Invoke goes to the target without waiting. The fixture tests use a fake timer provider and
 * a fake target, so a flush falls on a known virtual millisecond and the recorder's log shows what
 * ran and in which order. Start arms the timer and Stop disarms it; posts are accepted and kept in
 * either state. The last two tests put the serializer on a CTimerSerializer and then on a running
 * message loop with several posting threads.
 */
#include "Nimbal/System/ThreadInvokerSerializer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Nimbal/System/MessageLoop.h"
#include "Nimbal/System/TimerSerializer.h"
#include "support/EventRecorder.h"
#include "support/FakeThreadInvoker.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::Core::ICommand;
using Nimbal::System::CMessageLoop;
using Nimbal::System::CThreadInvokerSerializer;
using Nimbal::System::CTimerSerializer;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeThreadInvoker;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::CFunctionCommand;
using NimbalTest::WaitUntil;

namespace {

class ThreadInvokerSerializer : public ::testing::Test {
protected:
  ThreadInvokerSerializer() : m_serializer(&m_target, &m_timers, 50) {}

  // The target and the timers are declared before m_serializer, which is given their addresses:
  // members are destroyed in reverse order, so both outlive it.
  CFakeThreadInvoker m_target;
  CFakeTimerProvider m_timers;
  CThreadInvokerSerializer m_serializer;
  CEventRecorder m_log;
};

TEST_F(ThreadInvokerSerializer, RunsThePostedBatchInOrderAtTheNextTick) {
  m_serializer.Start();
  EXPECT_EQ(50, m_timers.GetPeriod(&m_serializer));
  std::atomic<int> deletions{0};
  m_serializer.Post(&m_log.Listener("a"), false);
  // The second argument of Post hands over ownership. The listeners belong to m_log and are posted
  // with false, so they are not deleted.
  m_serializer.Post(new CFunctionCommand([&] { m_log.Record("b"); }, &deletions), true);
  m_serializer.Post(&m_log.Listener("c"), false);
  m_timers.Advance(49);
  EXPECT_EQ("", m_log.Log());  // nothing runs before the tick

  m_timers.Advance(1);
  EXPECT_EQ("a b c", m_log.Log());
  EXPECT_EQ(1, deletions);  // owned commands are deleted after running
  EXPECT_EQ(0, m_serializer.GetPendingCount());
}

TEST_F(ThreadInvokerSerializer, CommandsPostedDuringAFlushRunInTheSameFlush) {
  m_serializer.Start();
  ICommand& nested = m_log.Listener("nested");
  // The nested post happens while the flush is running "first". It joins the end of the batch, so
  // it runs after "second", which was already waiting.
  m_serializer.Post(&m_log.Listener("first", [&] { m_serializer.Post(&nested, false); }), false);
  m_serializer.Post(&m_log.Listener("second"), false);
  m_timers.Advance(50);
  EXPECT_EQ("first second nested", m_log.Log());
}

TEST_F(ThreadInvokerSerializer, PostsAccumulateUntilStartAndStayAfterStop) {
  m_serializer.Post(&m_log.Listener("early"), false);
  m_timers.Advance(100);
  // Posting alone sets no timer, so advancing the clock past two periods cannot run "early".
  EXPECT_EQ(0, m_timers.GetTimerCount());
  EXPECT_FALSE(m_serializer.IsArmed());
  EXPECT_EQ(1, m_serializer.GetPendingCount());

  m_serializer.Start();
  EXPECT_TRUE(m_serializer.IsArmed());
  m_timers.Advance(50);
  EXPECT_EQ("early", m_log.Log());

  m_serializer.Stop();
  EXPECT_EQ(0, m_timers.GetTimerCount());
  m_serializer.Post(&m_log.Listener("late"), false);
  m_timers.Advance(100);
  EXPECT_EQ(1, m_serializer.GetPendingCount());
}

TEST_F(ThreadInvokerSerializer, StopDuringAFlushEndsItAfterTheCurrentCommand) {
  m_serializer.Start();
  m_serializer.Post(&m_log.Listener("stopping", [&] { m_serializer.Stop(); }), false);
  m_serializer.Post(&m_log.Listener("kept"), false);
  m_timers.Advance(50);
  EXPECT_EQ("stopping", m_log.Log());
  // The command that called Stop has left the queue, and "kept" is still in it for a later Start.
  EXPECT_EQ(1, m_serializer.GetPendingCount());
}

TEST_F(ThreadInvokerSerializer, InvokeRunsOnTheTargetAtOnce) {
  ICommand& invoked = m_log.Listener("invoked");
  // The serializer is not started and the clock does not move, so the log can fill only if Invoke
  // bypasses the pending batch.
  EXPECT_TRUE(m_serializer.Invoke(&invoked, false));
  EXPECT_EQ("invoked", m_log.Log());
  EXPECT_EQ(1, m_target.GetInvokeCount());
}

TEST_F(ThreadInvokerSerializer, SetRefreshTimeReArmsOnlyWhenArmedAndChanged) {
  m_serializer.SetRefreshTime(50);  // unchanged
  m_serializer.SetRefreshTime(30);  // not armed: only stored
  // The first call repeats the 50 given to the constructor and the second comes before Start, so
  // neither reaches the provider.
  EXPECT_TRUE(m_timers.GetCalls().empty());
  EXPECT_EQ(30, m_serializer.GetRefreshTime());

  m_serializer.Start();
  EXPECT_EQ(30, m_timers.GetPeriod(&m_serializer));
  m_timers.ClearCalls();
  m_serializer.SetRefreshTime(30);
  EXPECT_TRUE(m_timers.GetCalls().empty());
  m_serializer.SetRefreshTime(20);
  EXPECT_EQ(2u, m_timers.GetCalls().size());  // killed, then set again
  EXPECT_EQ(20, m_timers.GetPeriod(&m_serializer));
  EXPECT_TRUE(m_serializer.IsArmed());
}

TEST_F(ThreadInvokerSerializer, ClearPendingDiscardsUnrunAndDeletesOwnedCommands) {
  std::atomic<int> runs{0}, deletions{0};
  m_serializer.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true);
  m_serializer.Post(&m_log.Listener("borrowed"), false);
  m_serializer.ClearPending();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(0, m_serializer.GetPendingCount());

  // This one stays pending in m_serializer while the inner block creates and destroys a second
  // serializer with a queue of its own.
  m_serializer.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true);
  {
    CThreadInvokerSerializer dropped(&m_target, &m_timers, 50);
    dropped.Post(new CFunctionCommand([&] { ++runs; }, &deletions), true);
  }
  EXPECT_EQ(2, deletions);  // the destructor discards its own pending commands
  m_serializer.Start();
  m_timers.Advance(50);
  // Three counted commands were posted: one was cleared, one went with the dropped serializer, and
  // this flush ran the third.
  EXPECT_EQ(1, runs);
  EXPECT_EQ("", m_log.Log());
}

// On the 10 ms multiplexer beside polling timers (a skin window's flush and
// its timer proxies) an idle flush does not keep the multiplexer at its base:
// with nothing posted it goes quiet with them, and a post runs at the next
// quiet tick and brings the base back.
TEST(ThreadInvokerSerializerOnAMultiplexer, NothingPostedLetsItGoQuietAndAPostBringsTheBaseBack) {
  CFakeTimerProvider provider;
  CTimerSerializer timers(&provider);
  CFakeThreadInvoker target;
  CThreadInvokerSerializer serializer(&target, &timers, 50);
  CFunctionCommand proxy;
  // Periods of 20 and 50 ms have a greatest common divisor of 10, which is the base the
  // multiplexer ticks at while it is busy.
  timers.SetPollingTimer(20, &proxy);
  serializer.Start();
  provider.Advance(2000);
  EXPECT_EQ(100, timers.GetTickPeriod());

  CEventRecorder log;
  serializer.Post(&log.Listener("posted"), false);
  // A quiet tick comes every 100 ms, so this is the longest the post can have to wait.
  provider.Advance(100);
  EXPECT_EQ("posted", log.Log());
  EXPECT_EQ(10, timers.GetTickPeriod());

  serializer.Stop();
  // KillTimer takes the command pointer by reference, because it nulls it when it deletes the
  // command, so a named ICommand pointer is needed. The entry has to go before proxy does: proxy
  // is destroyed ahead of timers.
  ICommand* command = &proxy;
  timers.KillTimer(command, false);
}

TEST(ThreadInvokerSerializerOnALoop, PostsFromManyThreadsRunInEachThreadsOrder) {
  CMessageLoop loop;
  ASSERT_TRUE(loop.Start());
  // The flush timer is the loop's own multiplexer, so batches run on the loop thread while the
  // posters run on theirs.
  CThreadInvokerSerializer serializer(&loop, &loop.GetTimerSerializer(), 10);
  serializer.Start();

  const int threads = 4;
  const int posts = 200;
  std::vector<std::vector<int>> seen(threads);  // written on the loop thread only
  std::atomic<int> total{0};
  std::vector<std::thread> posters;
  for (int t = 0; t < threads; ++t) {
    // The thread number is captured by value, since the loop variable changes while the posters
    // are running.
    posters.emplace_back([&, t] {
      for (int i = 0; i < posts; ++i)
        serializer.Post(new CFunctionCommand([&, t, i] {
                          seen[t].push_back(i);
                          // Counted after the push, so once total reaches 4 * 200 = 800 each
                          // number is already in its list.
                          ++total;
                        }),
                        true);
    });
  }
  for (std::thread& poster : posters) poster.join();
  ASSERT_TRUE(WaitUntil([&] { return total == threads * posts; }));
  serializer.Stop();
  // Invoke returns after the loop thread has run the empty command, so a flush still winding down
  // is over before the lists are read here.
  CFunctionCommand sync;
  ASSERT_TRUE(loop.Invoke(&sync, false));
  for (int t = 0; t < threads; ++t) {
    // Asserted before the loop so that the index below stays within the list.
    ASSERT_EQ(static_cast<size_t>(posts), seen[t].size());
    for (int i = 0; i < posts; ++i) EXPECT_EQ(i, seen[t][i]);
  }
}

}  // namespace
