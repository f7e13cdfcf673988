// Timer-driven data objects whose timers tick on another thread than the one
// that owns their sources. Meant to be run under ThreadSanitizer too.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimeLink.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/System/TimerWithThreadSynchronization.h"
#include "support/EventRecorder.h"
#include "support/FakeThreadInvoker.h"
#include "support/FakeTimerProvider.h"
#include "support/WaitUntil.h"

using namespace Nimbal::DataModel::Objects;
using Nimbal::System::CTimerWithThreadSynchronization;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeThreadInvoker;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::MakeParam;
using NimbalTest::WaitUntil;

namespace {

// A "message loop" thread that keeps moving a virtual clock until stopped.
class CTickingThread {
public:
  explicit CTickingThread(CFakeTimerProvider& timers) : m_thread([this, &timers] {
      for (int i = 0; i < 1000000 && !m_stop.load(); ++i) {
        timers.Advance(10);
        std::this_thread::yield();
      }
    }) {}
  ~CTickingThread() {
    m_stop.store(true);
    m_thread.join();
  }

private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(ThreadCrossing, TimedLinkTicksOnTheThreadOfItsSource) {
  CFakeTimerProvider loopTimers;
  CFakeThreadInvoker gui;  // the GUI thread is this test's thread
  CTimerWithThreadSynchronization guiTimers(&loopTimers, &gui);
  auto source = MakeParam(0, 1, 0);
  auto target = MakeParam(0, 1, 0);
  const std::thread::id guiThread = std::this_thread::get_id();
  std::atomic<int> foreignWrites{0};
  CEventRecorder recorder;
  target->GetValueChangedEventProvider().Connect(recorder.Listener("", [&] {
    if (std::this_thread::get_id() != guiThread) ++foreignWrites;
  }));
  {
    CCaptureParamTimeLink link(&guiTimers, source.get(), target.get(), &loopTimers);
    link.SetEnabled(true);
    CTickingThread loop(loopTimers);
    source->BeginCapture();
    source->SetValue(1);
    source->EndCapture();
    EXPECT_TRUE(WaitUntil([&] {
      gui.RunPending();
      return target->GetValue() == 1.0f && !target->IsCaptured();
    }));
  }
  EXPECT_GE(recorder.Size(), 1);  // the virtual clock may run ahead of the GUI thread
  EXPECT_EQ(0, foreignWrites.load());
  gui.DiscardPending();
}

TEST(ThreadCrossing, ProxyCollectsFromAnotherThreadAndPublishesOnItsOwn) {
  CFakeTimerProvider timers;  // ticked by this test's thread
  auto param = MakeParam(0, 1000, 0);
  CConstCaptureParamTimerProxy proxy(*param, &timers);
  CEventRecorder recorder;
  NimbalTest::ListenToValueAndCapture(proxy, recorder);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 1; i <= 1000; ++i) {
      if (i % 100 == 1) param->BeginCapture();
      param->SetValue(static_cast<float>(i));
      if (i % 100 == 0) param->EndCapture();
    }
    done.store(true);
  });
  while (!done.load()) timers.Advance(50);
  writer.join();
  timers.Advance(50);
  EXPECT_FALSE(proxy.IsCaptured());
  EXPECT_EQ(recorder.Count("begin"), recorder.Count("end"));
  EXPECT_GE(recorder.Count("value"), 1);
  EXPECT_EQ(1000.0f, proxy.GetValue());
}

}  // namespace
