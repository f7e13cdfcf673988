#include "Nimbal/System/TimerSerializer.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "Nimbal/System/MessageLoop.h"
#include "Nimbal/System/PreciseCPUWatch.h"
#include "Nimbal/System/WaitableEvent.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::Core::ICommand;
using Nimbal::System::CEvent;
using Nimbal::System::CMessageLoop;
using Nimbal::System::CPreciseCPUWatch;
using Nimbal::System::CTimerSerializer;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::CFunctionCommand;
using NimbalTest::GracePeriod;
using NimbalTest::WaitUntil;

namespace {

struct SRounding {
  int requestedMs;
  int periodMs;
};

void PrintTo(const SRounding& rounding, std::ostream* out) {
  *out << rounding.requestedMs << " ms -> " << rounding.periodMs << " ms";
}

class TimerSerializerRounding : public ::testing::TestWithParam<SRounding> {};

TEST_P(TimerSerializerRounding, ArmsTheUnderlyingTimerWithTheRoundedPeriod) {
  const SRounding rounding = GetParam();
  EXPECT_EQ(rounding.periodMs, CTimerSerializer::RoundPeriod(rounding.requestedMs));

  CFakeTimerProvider provider;
  CTimerSerializer serializer(&provider);
  CFunctionCommand command;
  serializer.SetTimer(rounding.requestedMs, &command);
  EXPECT_EQ(rounding.periodMs, serializer.GetBasePeriod());
  EXPECT_EQ(rounding.periodMs, provider.GetPeriod(&serializer));
}

INSTANTIATE_TEST_SUITE_P(StepsOfTenMilliseconds, TimerSerializerRounding,
                         ::testing::Values(SRounding{5, 10}, SRounding{-3, 10}, SRounding{0, 10}, SRounding{10, 10},
                                           SRounding{11, 20}, SRounding{25, 30}, SRounding{30, 30},
                                           SRounding{45, 50}, SRounding{2147483647, 2147483640}));

class TimerSerializer : public ::testing::Test {
protected:
  TimerSerializer() : m_serializer(&m_provider) {
    m_serializer.GetEnableChangedEventProvider().Connect(m_enableEvents.Listener("changed"));
  }
  void Kill(ICommand* command) { m_serializer.KillTimer(command, false); }

  CFakeTimerProvider m_provider;
  CTimerSerializer m_serializer;
  CEventRecorder m_enableEvents;
};

TEST_F(TimerSerializer, BasePeriodIsTheGreatestCommonDivisorAndEntriesRunOnTheirOwnTicks) {
  CFunctionCommand every30, every50;
  m_serializer.SetTimer(30, &every30);
  EXPECT_EQ(30, m_provider.GetPeriod(&m_serializer));

  m_serializer.SetTimer(45, &every50);  // period 50: re-armed with 10
  EXPECT_EQ(10, m_serializer.GetBasePeriod());
  EXPECT_EQ(10, m_provider.GetPeriod(&m_serializer));
  EXPECT_EQ(1, m_provider.GetTimerCount());

  m_provider.Advance(150);
  EXPECT_EQ(5, every30.GetRuns());  // every 3rd tick
  EXPECT_EQ(3, every50.GetRuns());  // every 5th tick
}

TEST_F(TimerSerializer, ReArmingRestartsTheUnderlyingTimerAndFiresTheEventTwice) {
  CFunctionCommand a, b;
  m_serializer.SetTimer(30, &a);
  m_enableEvents.Clear();
  m_provider.ClearCalls();

  m_serializer.SetTimer(20, &b);  // base 30 -> 10
  const std::vector<CFakeTimerProvider::SCall> calls = m_provider.GetCalls();
  ASSERT_EQ(2u, calls.size());
  EXPECT_FALSE(calls[0].set);
  EXPECT_TRUE(calls[1].set);
  EXPECT_EQ(10, calls[1].periodMs);
  EXPECT_EQ(2, m_enableEvents.Size());
  EXPECT_TRUE(m_serializer.IsEnabled());

  // A period that keeps the base changes nothing underneath.
  m_provider.ClearCalls();
  CFunctionCommand c;
  m_serializer.SetTimer(40, &c);
  EXPECT_TRUE(m_provider.GetCalls().empty());
  EXPECT_EQ(2, m_enableEvents.Size());
}

TEST_F(TimerSerializer, ABaseChangeKeepsTheElapsedTimeOfEachEntry) {
  CFunctionCommand every30, every50;
  m_serializer.SetTimer(30, &every30);
  m_serializer.SetTimer(50, &every50);
  m_provider.Advance(20);  // both at 20 ms
  Kill(&every50);          // base 10 -> 30: the next tick comes 30 ms after the re-arm
  EXPECT_EQ(30, m_provider.GetPeriod(&m_serializer));

  m_provider.Advance(29);
  EXPECT_EQ(0, every30.GetRuns());
  m_provider.Advance(1);  // 20 + 30 >= 30
  EXPECT_EQ(1, every30.GetRuns());
  m_provider.Advance(30);
  EXPECT_EQ(2, every30.GetRuns());
}

TEST_F(TimerSerializer, KillingTheLastEntryKillsTheUnderlyingTimerUntilTheNextSetTimer) {
  CFunctionCommand command;
  m_serializer.SetTimer(20, &command);
  Kill(&command);
  EXPECT_EQ(-1, m_serializer.GetBasePeriod());
  EXPECT_EQ(0, m_provider.GetTimerCount());

  m_serializer.SetTimer(70, &command);
  EXPECT_EQ(70, m_provider.GetPeriod(&m_serializer));
  m_provider.Advance(70);
  EXPECT_EQ(1, command.GetRuns());
}

TEST_F(TimerSerializer, KeepsOneEntryPerSetTimerAndKillTimerRemovesTheFirst) {
  CFunctionCommand command;
  m_serializer.SetTimer(30, &command);
  m_serializer.SetTimer(50, &command);
  m_provider.Advance(150);
  EXPECT_EQ(5 + 3, command.GetRuns());

  Kill(&command);  // removes the 30 ms entry only
  EXPECT_EQ(50, m_serializer.GetBasePeriod());
  m_provider.Advance(150);
  EXPECT_EQ(8 + 3, command.GetRuns());
}

TEST_F(TimerSerializer, KillTimerWithDestroyRemovesEveryEntryOfTheDeletedCommand) {
  std::atomic<int> deletions{0};
  ICommand* command = new CFunctionCommand(nullptr, &deletions);
  m_serializer.SetTimer(30, command);
  m_serializer.SetTimer(50, command);
  m_serializer.KillTimer(command, true);
  EXPECT_EQ(nullptr, command);
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(-1, m_serializer.GetBasePeriod());
  m_provider.Advance(200);  // nothing left that could point at it

  ICommand* without = new CFunctionCommand(nullptr, &deletions);
  m_serializer.KillTimer(without, true);  // no entry: still deleted
  EXPECT_EQ(nullptr, without);
  EXPECT_EQ(2, deletions);
}

TEST_F(TimerSerializer, DisablingKillsTheUnderlyingTimerAndEnablingArmsItAgain) {
  CFunctionCommand command;
  m_serializer.SetTimer(20, &command);
  m_enableEvents.Clear();

  m_serializer.SetEnabled(false);
  EXPECT_FALSE(m_serializer.IsEnabled());
  EXPECT_EQ(0, m_provider.GetTimerCount());
  m_serializer.SetEnabled(false);  // unchanged: nothing
  EXPECT_EQ(1, m_enableEvents.Size());

  // While disabled, a base change arms nothing.
  CFunctionCommand other;
  m_serializer.SetTimer(50, &other);
  EXPECT_EQ(0, m_provider.GetTimerCount());

  m_serializer.SetEnabled(true);
  EXPECT_EQ(10, m_provider.GetPeriod(&m_serializer));
  EXPECT_EQ(2, m_enableEvents.Size());
}

TEST_F(TimerSerializer, SetTimerProviderMovesTheTimerAndLeavesItEnabled) {
  CFunctionCommand command;
  m_serializer.SetTimer(20, &command);
  m_serializer.SetEnabled(false);

  CFakeTimerProvider other;
  m_serializer.SetTimerProvider(&other);
  EXPECT_TRUE(m_serializer.IsEnabled());
  EXPECT_EQ(20, other.GetPeriod(&m_serializer));
  EXPECT_EQ(0, m_provider.GetTimerCount());
  other.Advance(20);
  EXPECT_EQ(1, command.GetRuns());

  // Back to the first provider while enabled: killed on one, set on the other.
  m_serializer.SetTimerProvider(&m_provider);
  EXPECT_EQ(0, other.GetTimerCount());
  EXPECT_EQ(20, m_provider.GetPeriod(&m_serializer));

  // With no entry, nothing is armed anywhere.
  Kill(&command);
  m_serializer.SetTimerProvider(&other);
  EXPECT_EQ(0, other.GetTimerCount());
  EXPECT_EQ(0, m_provider.GetTimerCount());
}

TEST_F(TimerSerializer, ResetElapsedTimesCountsEveryPeriodAfresh) {
  CFunctionCommand every30, every10;
  m_serializer.SetTimer(30, &every30);
  m_serializer.SetTimer(10, &every10);
  m_provider.Advance(20);
  m_serializer.ResetElapsedTimes();
  m_provider.Advance(20);
  EXPECT_EQ(0, every30.GetRuns());
  m_provider.Advance(10);
  EXPECT_EQ(1, every30.GetRuns());
}

TEST_F(TimerSerializer, ATickToleratesCommandsThatSetAndKillEntries) {
  CEventRecorder log;
  std::atomic<int> deletions{0};
  CFunctionCommand later([&] { log.Record("later"); });
  CFunctionCommand added([&] { log.Record("added"); });
  ICommand* selfDestroying = nullptr;
  selfDestroying = new CFunctionCommand(
      [&] {
        log.Record("self");
        m_serializer.KillTimer(selfDestroying, true);
      },
      &deletions);
  CFunctionCommand first([&] {
    log.Record("first");
    Kill(&later);                       // later in the list: does not run in this tick
    m_serializer.SetTimer(10, &added);  // starts counting at the next tick
  });
  m_serializer.SetTimer(10, &first);
  m_serializer.SetTimer(10, selfDestroying);
  m_serializer.SetTimer(10, &later);

  m_provider.Advance(10);
  EXPECT_EQ("first self", log.Log());
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(nullptr, selfDestroying);

  log.Clear();
  Kill(&first);
  m_provider.Advance(10);
  EXPECT_EQ("added", log.Log());
}

// The model's refreshes of a plug-in, 25 ms (run every 30) and 50 ms: a base of
// 10 ms. With nothing announced for a second they tick every 100 ms instead,
// each entry on every tick; the first tick after a change runs them all and
// brings the 10 ms base back. Counted over ten seconds of a fake clock.
TEST_F(TimerSerializer, PollingEntriesTickAtTheLongestPeriodWhileNoChangeIsAnnounced) {
  CFunctionCommand every30, every50;
  m_serializer.SetPollingTimer(25, &every30);
  m_serializer.SetPollingTimer(50, &every50);
  m_enableEvents.Clear();

  m_provider.Advance(10000);
  // 100 ticks in the first second, then one every 100 ms: 190 instead of 1000.
  EXPECT_EQ(190, m_provider.GetRunCount(&m_serializer));
  EXPECT_EQ(33 + 90, every30.GetRuns());
  EXPECT_EQ(20 + 90, every50.GetRuns());
  EXPECT_EQ(100, m_serializer.GetTickPeriod());
  EXPECT_EQ(100, m_provider.GetPeriod(&m_serializer));
  EXPECT_EQ(10, m_serializer.GetBasePeriod());

  // A change announced (from any thread) waits for the next quiet tick at most.
  m_provider.Advance(20);
  m_serializer.NotifyPolledChange();
  m_provider.Advance(79);
  EXPECT_EQ(123, every30.GetRuns());
  m_provider.Advance(1);
  EXPECT_EQ(124, every30.GetRuns());
  EXPECT_EQ(111, every50.GetRuns());
  EXPECT_EQ(10, m_provider.GetPeriod(&m_serializer));
  m_provider.Advance(150);
  EXPECT_EQ(124 + 5, every30.GetRuns());
  EXPECT_EQ(111 + 3, every50.GetRuns());
  // The cadence is no enable change.
  EXPECT_EQ(0, m_enableEvents.Size());
}

// Quiet only while every entry polls, and only until the entries change: a
// timed entry keeps the base, and setting or killing any entry brings it back.
TEST_F(TimerSerializer, ATimedEntryOrAChangeOfTheEntriesKeepsTheBase) {
  const struct {
    const char* name;
    std::function<void(CTimerSerializer&, ICommand* added, ICommand* existing)> change;
    int ticks;  // in the two seconds after the change
  } cases[] = {
      {"a timed entry set", [](CTimerSerializer& s, ICommand* added, ICommand*) { s.SetTimer(40, added); }, 200},
      {"a polling entry set",
       [](CTimerSerializer& s, ICommand* added, ICommand*) { s.SetPollingTimer(40, added); }, 100 + 10},
      {"an entry killed", [](CTimerSerializer& s, ICommand*, ICommand* existing) { s.KillTimer(existing, false); },
       100 + 10},
  };
  for (const auto& c : cases) {
    CFakeTimerProvider provider;
    CTimerSerializer serializer(&provider);
    CFunctionCommand every30, every50, every10, added;
    serializer.SetPollingTimer(30, &every30);
    serializer.SetPollingTimer(50, &every50);
    serializer.SetPollingTimer(10, &every10);
    provider.Advance(2000);
    ASSERT_EQ(100, provider.GetPeriod(&serializer)) << c.name;
    c.change(serializer, &added, &every10);
    EXPECT_EQ(10, provider.GetPeriod(&serializer)) << c.name;
    const int64_t ticks = provider.GetRunCount(&serializer);
    provider.Advance(2000);
    EXPECT_EQ(c.ticks, provider.GetRunCount(&serializer) - ticks) << c.name;
  }
}

// The loop's own multiplexer, ticking on the loop thread while other threads
// set and kill entries.
class LoopTimerSerializer : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_loop.Start()); }
  CTimerSerializer& Serializer() { return m_loop.GetTimerSerializer(); }
  void Kill(ICommand* command) { Serializer().KillTimer(command, false); }

  CMessageLoop m_loop;
};

TEST_F(LoopTimerSerializer, RunsItsTimersOnTheLoopThreadInStepsOfTenMilliseconds) {
  std::atomic<int> offLoop{0};
  std::vector<double> starts;  // loop thread only until killed
  CFunctionCommand timer([&] {
    if (!m_loop.IsLoopThread()) ++offLoop;
    starts.push_back(static_cast<double>(CPreciseCPUWatch::GetCurrentTicks()) / 1e6);
  });
  Serializer().SetTimer(25, &timer);  // every 30 ms
  ASSERT_TRUE(WaitUntil([&] { return timer.GetRuns() >= 4; }));
  Kill(&timer);
  EXPECT_EQ(0, offLoop);
  // A late tick may be followed by an early one, so judge the mean period: 30 ms, not 10 or 25.
  ASSERT_GE(starts.size(), 4u);
  double meanPeriod = (starts.back() - starts.front()) / static_cast<double>(starts.size() - 1);
  EXPECT_GE(meanPeriod, 26.0);
}

TEST_F(LoopTimerSerializer, KillTimerFromAnotherThreadWaitsForTheRunningCommand) {
  CEvent entered(false), release(false);
  std::atomic<int> deletions{0};
  ICommand* timer = new CFunctionCommand(
      [&] {
        entered.Set();
        release.Wait(-1);
      },
      &deletions);
  Serializer().SetTimer(10, timer);
  entered.Wait(-1);

  std::atomic<bool> killed{false};
  std::thread killer([&] {
    Serializer().KillTimer(timer, true);
    killed = true;
  });
  GracePeriod();
  EXPECT_FALSE(killed);
  EXPECT_EQ(0, deletions);
  release.Set();
  killer.join();
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(nullptr, timer);
}

TEST_F(LoopTimerSerializer, ConcurrentChangesNeverDeadlockWithCommandsThatChangeEntries) {
  // churn ticks every 20 ms and changes the base from inside the tick, while
  // another thread keeps changing the base too (each change re-arms the
  // loop's timer, which waits for a running tick) and switches it on and off.
  CFunctionCommand quiet;
  CFunctionCommand churn([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));  // re-arms land inside ticks
    Serializer().SetTimer(10, &quiet);
    Kill(&quiet);
  });
  Serializer().SetTimer(20, &churn);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    CFunctionCommand mine;
    unsigned jitter = 12345;
    auto pause = [&] {  // a re-arm restarts the underlying timer: leave room for ticks
      jitter = jitter * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::microseconds((jitter >> 8) % 25000));
    };
    for (int i = 0; i < 100; ++i) {
      Serializer().SetTimer(30, &mine);  // base 20 -> 10
      pause();
      Kill(&mine);  // base 10 -> 20
      pause();
      if (i % 25 == 24) Serializer().SetEnabled(false);
      if (i % 25 == 0) Serializer().SetEnabled(true);
    }
    Serializer().SetEnabled(true);
    done = true;
  });
  if (!WaitUntil([&] { return done.load(); }, 60000)) {
    fprintf(stderr, "the multiplexer deadlocked\n");
    _Exit(1);
  }
  worker.join();
  EXPECT_GT(churn.GetRuns(), 0);
  Kill(&churn);
  Kill(&quiet);
  EXPECT_EQ(-1, Serializer().GetBasePeriod());
  EXPECT_TRUE(Serializer().IsEnabled());
}

}  // namespace
