#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>
#include <thread>

#include "NativeTestSupport.h"
#include "Platform/Native/Alert.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/RunLoop.h"

using namespace Platform::Native;
using namespace NativeTest;

namespace {

void CountFire(CTimer*, void* info) { ++*static_cast<int*>(info); }

TEST(NativeRunLoopTest, RepeatingTimerFirstFiresOnePeriodAfterItsStart) {
  int fired = 0;
  const double start = AbsoluteTimeNow();
  CTimer* timer = CreateTimer(start + 0.1, 0.1, &CountFire, &fired);
  AddTimer(CurrentRunLoop(), timer, kDefaultMode);
  RunUntil(start + 0.099);
  EXPECT_EQ(fired, 0);
  RunUntil(start + 0.35);
  EXPECT_EQ(fired, 3);
  EXPECT_DOUBLE_EQ(AbsoluteTimeNow(), start + 0.35);
  InvalidateTimer(timer);
  RunFor(1.0);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(TimerCount(CurrentRunLoop(), kDefaultMode), 0);
  Release(timer);
}

struct ModalScript {
  int defaultFired = 0;
  int modalFired = 0;
};

void EndModalAfterTwo(CTimer*, void* info) {
  ModalScript* script = static_cast<ModalScript*>(info);
  if (++script->modalFired == 2) StopModal(7);
}

TEST(NativeRunLoopTest, DefaultModeTimersPauseDuringAModalSession) {
  ModalScript script;
  const double start = AbsoluteTimeNow();
  CTimer* gui = CreateTimer(start + 0.1, 0.1, &CountFire, &script.defaultFired);
  CTimer* modal = CreateTimer(start + 1.0, 1.0, &EndModalAfterTwo, &script);
  AddTimer(CurrentRunLoop(), gui, kDefaultMode);
  AddTimer(CurrentRunLoop(), modal, kModalMode);
  EXPECT_EQ(RunModalSession(), 7);
  EXPECT_EQ(script.defaultFired, 0);  // two virtual seconds passed without it
  EXPECT_DOUBLE_EQ(AbsoluteTimeNow(), start + 2.0);
  InvalidateTimer(modal);
  EXPECT_EQ(RunModalSession(), kModalNothingToDo);  // nothing left that could end it
  RunPending();
  EXPECT_EQ(script.defaultFired, 1);  // overdue once, then back on its period
  InvalidateTimer(gui);
  Release(gui);
  Release(modal);
}

void RecordPerform(CObject* self, Selector, CMessage& message) {
  static_cast<std::atomic<int>*>(GetIvar(self, "counter"))->fetch_add(1);
}

CClass* PerformClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("PerformTarget", ObjectClass());
    AddMethod(c, "run:", &RecordPerform);
    AddIvar(c, "counter");
    RegisterClass(c);
    return c;
  }();
  return cls;
}

TEST(NativeRunLoopTest, WaitingPerformOnTheSameThreadRunsAtOnceOtherwiseWhenTheLoopRuns) {
  std::atomic<int> counter{0};
  CObject* target = CreateInstance(PerformClass());
  SetIvar(target, "counter", &counter);
  EXPECT_TRUE(PerformOnThread(target, "run:", CurrentThread(), nullptr, true));
  EXPECT_EQ(counter.load(), 1);
  EXPECT_TRUE(PerformOnThread(target, "run:", CurrentThread(), nullptr, false));
  EXPECT_EQ(counter.load(), 1);
  RunPending();
  EXPECT_EQ(counter.load(), 2);
  EXPECT_FALSE(PerformOnThread(target, "run:", nullptr, nullptr, false));
  Release(target);
}

// A pump whose "wall clock" moves a quarter second a turn; it records what the
// session asks it to wait for.
class CFakePump : public ILivePump {
public:
  explicit CFakePump(double start) : now(start) {}
  double Turn() override {
    ++turns;
    return now;
  }
  void Wait(double until, int wakeFd) override {
    deadlines.push_back(until);
    pollfd wake = {wakeFd, POLLIN, 0};
    woken.push_back(poll(&wake, 1, 0) == 1);
    now += 0.25;
    if (onWait) onWait();
  }
  double now;
  int turns = 0;
  std::vector<double> deadlines;
  std::vector<bool> woken;
  std::function<void()> onWait;
};

TEST(NativeRunLoopTest, WithALivePumpAModalSessionFollowsItsClockAndWaitsForInputInsteadOfEnding) {
  ModalScript script;
  const double start = AbsoluteTimeNow();
  CFakePump pump(start);
  SetLivePump(&pump);
  CTimer* gui = CreateTimer(start + 0.1, 0.1, &CountFire, &script.defaultFired);
  CTimer* modal = CreateTimer(start + 0.6, 0.6, &EndModalAfterTwo, &script);
  AddTimer(CurrentRunLoop(), gui, kDefaultMode);
  AddTimer(CurrentRunLoop(), modal, kModalMode);
  EXPECT_EQ(RunModalSession(), 7);
  // The modal timer fired at 0.6 and 1.2 as the pump's clock (a quarter second
  // a turn) passed them, the clock standing at each fire time as it fired; the
  // default-mode timer stayed quiet.
  EXPECT_EQ(script.defaultFired, 0);
  EXPECT_DOUBLE_EQ(AbsoluteTimeNow(), start + 1.2);
  ASSERT_FALSE(pump.deadlines.empty());
  EXPECT_DOUBLE_EQ(pump.deadlines.front(), start + 0.6);
  InvalidateTimer(modal);

  // With nothing that could end it, the session waits for input (here: work
  // queued from another thread, which wakes the loop's descriptor) rather
  // than ending; no deadline of its own.
  std::atomic<int> counter{0};
  CObject* target = CreateInstance(PerformClass());
  SetIvar(target, "counter", &counter);
  CThread* main = RetainThread(CurrentThread());
  pump.deadlines.clear();
  pump.woken.clear();
  bool readableOnceQueued = false;
  pump.onWait = [&] {
    if (pump.deadlines.size() == 2) {
      std::thread([&] { PerformOnThread(target, "run:", main, nullptr, false); }).join();
      pollfd wake = {WakeDescriptor(), POLLIN, 0};
      readableOnceQueued = poll(&wake, 1, 0) == 1;
    } else if (counter.load() == 1) {
      StopModal(3);
    }
  };
  EXPECT_EQ(RunModalSession(), 3);
  EXPECT_EQ(counter.load(), 1);
  ASSERT_EQ(pump.deadlines.size(), 3u);
  EXPECT_TRUE(std::isinf(pump.deadlines[0]));
  EXPECT_EQ(pump.woken, (std::vector<bool>{false, false, false}));  // quiet until queued, drained once run
  EXPECT_TRUE(readableOnceQueued);
  SetLivePump(nullptr);
  ReleaseThread(main);
  Release(target);
  InvalidateTimer(gui);
  Release(gui);
  Release(modal);
}

TEST(NativeRunLoopTest, WaitingPerformFromAnotherThreadReturnsAfterItRan) {
  std::atomic<int> counter{0};
  CObject* target = CreateInstance(PerformClass());
  SetIvar(target, "counter", &counter);
  CThread* main = RetainThread(CurrentThread());
  std::atomic<bool> done{false};
  int seen = -1;
  std::thread worker([&] {
    PerformOnThread(target, "run:", main, nullptr, true);
    seen = counter.load();
    done = true;
  });
  RunWhile([&] { return !done.load(); });
  worker.join();
  EXPECT_EQ(seen, 1);

  // A thread that has ended takes no more work.
  CThread* ended = nullptr;
  std::thread gone([&] { ended = RetainThread(CurrentThread()); });
  gone.join();
  EXPECT_FALSE(IsThreadRunning(ended));
  EXPECT_FALSE(PerformOnThread(target, "run:", ended, nullptr, true));
  ReleaseThread(ended);
  ReleaseThread(main);
  Release(target);
}

// A module that goes takes back what it posted: the queued performs on its
// class are released at once (the last reference deallocates there), another
// class's stay queued and run, and a waiting poster is let go.
TEST(NativeRunLoopTest, CancelledPerformsOfAClassAreReleasedAndNeverRun) {
  CClass* posted = AllocateClass("CancelPerformsPosted", PerformClass());
  ASSERT_NE(posted, nullptr);
  ASSERT_TRUE(RegisterClass(posted));
  std::atomic<int> cancelledRuns{0}, keptRuns{0};
  CObject* cancelled = CreateInstance(posted);
  SetIvar(cancelled, "counter", &cancelledRuns);
  CObject* kept = CreateInstance(PerformClass());
  SetIvar(kept, "counter", &keptRuns);
  CThread* main = RetainThread(CurrentThread());
  EXPECT_TRUE(PerformOnThread(cancelled, "run:", main, nullptr, false));
  EXPECT_TRUE(PerformOnThread(kept, "run:", main, nullptr, false));
  EXPECT_TRUE(PerformOnThread(cancelled, "run:", main, nullptr, false));
  Release(cancelled);  // the queue holds the only references now
  EXPECT_EQ(CancelPerforms(posted), 2);
  std::atomic<bool> waited{false};
  std::thread poster([&] {
    CObject* waiting = CreateInstance(posted);
    SetIvar(waiting, "counter", &cancelledRuns);
    PerformOnThread(waiting, "run:", main, nullptr, true);
    Release(waiting);
    waited = true;
  });
  while (CancelPerforms(posted) == 0) std::this_thread::yield();  // the waiting one
  poster.join();
  EXPECT_TRUE(waited.load());
  EXPECT_EQ(CancelPerforms(posted), 0);
  EXPECT_TRUE(DisposeClass(posted));  // no instance is left
  RunPending();
  EXPECT_EQ(cancelledRuns.load(), 0);
  EXPECT_EQ(keptRuns.load(), 1);
  EXPECT_EQ(CancelPerforms(nullptr), 0);
  ReleaseThread(main);
  Release(kept);
}

TEST(NativeRunLoopTest, AlertsAreAnsweredFromTheScriptAndRecorded) {
  ClearShownAlerts();
  ScriptAlertResponses({1001});
  CAlert* alert = CreateAlert();
  SetMessageText(alert, "Caption");
  SetInformativeText(alert, "Text");
  SetAlertStyle(alert, kCriticalAlertStyle);
  AddButton(alert, "OK");
  AddButton(alert, "Cancel");
  EXPECT_EQ(RunAlert(alert), 1001);
  EXPECT_EQ(RunAlert(alert), kAlertFirstButtonReturn);  // the script is used up
  const std::vector<CAlertRecord> shown = ShownAlerts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].messageText, "Caption");
  EXPECT_EQ(shown[0].informativeText, "Text");
  EXPECT_EQ(shown[0].style, kCriticalAlertStyle);
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  Release(alert);
}

}  // namespace
