/*
 * Checks a proxy that gathers the changes of a parameter and publishes them on timer ticks. At a
 * tick it compares the parameter with what it last published and sends only the difference, in the
 * order begin, value, end. Writes made through the writable proxy skip the wait and are announced
 * at once. The last test puts two proxies on a shared timer multiplexer, whose tick slows down
 * when idle and has to speed up again on a change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/System/TimerSerializer.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::MakeParam;

namespace {

TEST(TimerProxy, PublishesWhatHappenedBetweenTwoTicks) {
  const struct {
    const char* name;
    // Runs after the recorder is connected and before the first tick, so whatever it causes is
    // collected and not yet published.
    std::function<void(CCaptureParam&)> between;
    const char* published;
  } cases[] = {
      {"ten changes, one notification",
       [](CCaptureParam& p) {
         for (int i = 1; i <= 10; ++i) p.SetValue(static_cast<float>(i));
       },
       "value"},
      {"a capture begun and ended", [](CCaptureParam& p) {
         // At the tick the parameter is as free as it was before, so the short capture goes unseen
         // and only the value is reported.
         p.BeginCapture();
         p.SetValue(3);
         p.EndCapture();
       },
       "value"},
      {"a capture that begins comes first", [](CCaptureParam& p) {
         // The value is set first, but the begin is still published ahead of it, so that listeners
         // receive the value inside the capture.
         p.SetValue(3);
         p.BeginCapture();
       },
       "begin value"},
      {"nothing", [](CCaptureParam&) {}, ""},
  };
  for (const auto& c : cases) {
    CFakeTimerProvider timers;
    auto param = MakeParam(0, 10, 0);
    CConstCaptureParamTimerProxy proxy(*param, &timers);
    CEventRecorder recorder;
    NimbalTest::ListenToValueAndCapture(proxy, recorder);
    c.between(*param);
    EXPECT_EQ("", recorder.Log()) << c.name;
    timers.Advance(50);
    EXPECT_EQ(c.published, recorder.Log()) << c.name;
  }
}

TEST(TimerProxy, EndOfCaptureComesAfterTheValueAndPauseDefersTheDifference) {
  CFakeTimerProvider timers;
  auto param = MakeParam(0, 10, 0);
  CConstCaptureParamTimerProxy proxy(*param, &timers);
  CEventRecorder recorder;
  NimbalTest::ListenToValueAndCapture(proxy, recorder);
  param->BeginCapture();
  timers.Advance(50);
  // Paused only after "begin" has been published, so the value and the end are both still owed.
  proxy.SetPaused(true);
  param->SetValue(4);
  param->EndCapture();
  timers.Advance(200);
  EXPECT_EQ("begin", recorder.Log());
  // The capture state is the one last published, although the parameter itself has already been
  // released.
  EXPECT_TRUE(proxy.IsCaptured());
  EXPECT_EQ(4.0f, proxy.GetValue());  // reads go straight to the parameter
  proxy.SetPaused(false);
  timers.Advance(50);
  EXPECT_EQ("begin value end", recorder.Log());
}

TEST(TimerProxy, WritesThroughTheProxyAreAnnouncedOnceAtOnce) {
  CFakeTimerProvider timers;
  auto param = MakeParam(0, 10, 0);
  CCaptureParamTimerProxy proxy(*param, &timers);
  CEventRecorder recorder;
  NimbalTest::ListenToValueAndCapture(proxy, recorder);
  proxy.BeginCapture();
  proxy.SetValue(6);
  // No tick has passed yet, so all three events below were sent directly by the calls.
  proxy.EndCapture();
  EXPECT_EQ(6.0f, param->GetValue());
  EXPECT_EQ("begin value end", recorder.Log());
  // The proxy must have noted its own writes as published, or this tick would announce them a
  // second time.
  timers.Advance(100);
  EXPECT_EQ("begin value end", recorder.Log());
}

TEST(TimerProxy, StartsFromTheParametersCaptureAndBoundsItsPeriod) {
  CFakeTimerProvider timers;
  auto param = MakeParam(0, 10, 0);
  // Captured before the proxy exists: the proxy takes this over as its starting state, so "begin"
  // is never sent, even after the ticks below.
  param->BeginCapture();
  CEventRecorder recorder;
  {
    CConstCaptureParamTimerProxy proxy(*param, &timers);
    proxy.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
    EXPECT_TRUE(proxy.IsCaptured());
    EXPECT_EQ(50, proxy.GetRefreshTime());
    proxy.SetRefreshTime(20);
    EXPECT_EQ(20, proxy.GetRefreshTime());
    EXPECT_EQ(20, timers.GetCalls().back().periodMs);
    proxy.SetRefreshTime(0);
    // A refresh time of 0 is raised to 1 ms before it reaches the timer.
    EXPECT_EQ(1, timers.GetCalls().back().periodMs);
    timers.Advance(100);
    // Changing the period must not leave earlier timers running.
    EXPECT_EQ(1, timers.GetTimerCount());
  }
  EXPECT_EQ("", recorder.Log());
  EXPECT_EQ(0, timers.GetTimerCount());
}

// On the model's multiplexer, idle proxies let it tick slowly;
// whatever their source does next (a value, a capture, a resume with a change
// kept while paused) is published on the next tick, which brings the base back.
TEST(TimerProxy, ASourceChangeWakesAQuietMultiplexerBackToItsBase) {
  const struct {
    const char* name;
    std::function<void(CCaptureParam&, CConstCaptureParamTimerProxy&)> before;
    std::function<void(CCaptureParam&, CConstCaptureParamTimerProxy&)> change;
    const char* published;
  } cases[] = {
      {"a value", nullptr, [](CCaptureParam& p, CConstCaptureParamTimerProxy&) { p.SetValue(3); }, "value"},
      {"a capture", nullptr, [](CCaptureParam& p, CConstCaptureParamTimerProxy&) { p.BeginCapture(); }, "begin"},
      {"a resume",
       [](CCaptureParam& p, CConstCaptureParamTimerProxy& proxy) {
         // Pausing before the change keeps it back during the quiet time, so the multiplexer still
         // slows down with a difference pending.
         proxy.SetPaused(true);
         p.SetValue(5);
       },
       [](CCaptureParam&, CConstCaptureParamTimerProxy& proxy) { proxy.SetPaused(false); }, "value"},
  };
  for (const auto& c : cases) {
    CFakeTimerProvider timers;
    Nimbal::System::CTimerSerializer serializer(&timers);
    auto fast = MakeParam(0, 10, 0);
    auto slow = MakeParam(0, 10, 0);
    CConstCaptureParamTimerProxy fastProxy(*fast, &serializer);
    CConstCaptureParamTimerProxy slowProxy(*slow, &serializer);
    fastProxy.SetRefreshTime(25);
    CEventRecorder recorder;
    NimbalTest::ListenToValueAndCapture(fastProxy, recorder);
    // Only the resume row needs preparation; the others leave this function empty, and calling an
    // empty std::function would throw.
    if (c.before) c.before(*fast, fastProxy);
    timers.Advance(3000);
    // Stops the test here if the slow period was not reached, since the wake-up checked below
    // would then prove nothing.
    ASSERT_EQ(100, serializer.GetTickPeriod()) << c.name;
    EXPECT_EQ("", recorder.Log()) << c.name;

    c.change(*fast, fastProxy);
    // One slow period of 100 ms is the longest wait before the next tick, so the change must be
    // out by now.
    timers.Advance(100);
    EXPECT_EQ(c.published, recorder.Log()) << c.name;
    EXPECT_EQ(10, serializer.GetTickPeriod()) << c.name;
  }
}

}  // namespace
