// Timer proxies over the plug-in's curve and string outputs, on a virtual clock.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/DataModel/CaptureObjectTimerProxy.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using Nimbal::Audio::Plugin::TMTCaptureObjectFactory;
using Nimbal::DataModel::CConstCaptureCurveTimerProxy;
using Nimbal::DataModel::CConstCaptureStringTimerProxy;
using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CStringInfo;
using Nimbal::DataModel::Objects::IConstCurveInfo;
using Nimbal::DataModel::Objects::IConstStringInfo;
using Nimbal::Math::CConstantFunction;
using Nimbal::Math::IFunction;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;

namespace {

// A curve output that counts the copies handed out.
class CCurveOutput : public TMTCaptureObjectFactory<const IFunction&, IConstCurveInfo> {
public:
  CCurveOutput() {
    // The record is a member of this class. It is already constructed here, because the
    // constructor body runs after all members are set up.
    SetInfo(&info);
    // Gives the output a value before a proxy is attached, which is why the tests start out
    // reading 0.
    SetValue(CConstantFunction(0));
  }
  IFunction* CreateValue() const override {
    // The proxy fetches its copies through this override, so the counter tells how often it really
    // cloned the curve. It is mutable because the method is const.
    ++copies;
    return TMTCaptureObjectFactory<const IFunction&, IConstCurveInfo>::CreateValue();
  }
  void Set(float value) { SetValue(CConstantFunction(value)); }

  CCurveInfo info;
  mutable std::atomic<int> copies{0};
};

class OutputTimerProxyTest : public ::testing::Test {
protected:
  // The timers and the output are declared before the proxy, so they exist when it is built and
  // outlive it. The proxy takes its first copy here, before the recorder is connected, so the log
  // starts empty.
  OutputTimerProxyTest() : m_proxy(m_output, &m_timers) {
    m_proxy.GetBeginCaptureEventProvider().Connect(m_recorder.Listener("begin"));
    m_proxy.GetValueChangedEventProvider().Connect(m_recorder.Listener("value"));
    m_proxy.GetEndCaptureEventProvider().Connect(m_recorder.Listener("end"));
  }
  // Reads the copy the proxy holds, which may lag behind the output until the next tick.
  float Published() const { return m_proxy.GetValue().Evaluate(0); }

  CFakeTimerProvider m_timers;
  CCurveOutput m_output;
  CConstCaptureCurveTimerProxy m_proxy;
  CEventRecorder m_recorder;
};

TEST_F(OutputTimerProxyTest, StartsWithTheOutputsValueAndCopiesOncePerTickAfterAChange) {
  EXPECT_EQ(1, m_output.copies.load());
  EXPECT_EQ(50, m_proxy.GetRefreshTime());
  EXPECT_EQ(&m_output.info, &m_proxy.GetInfo());
  m_timers.Advance(100);
  EXPECT_EQ(1, m_output.copies.load());  // nothing changed, nothing copied

  // Ten writes between two ticks collapse into one: the copy count goes from 1 to 2, the value
  // jumps from 0 to 10 and a single event is raised.
  for (int i = 1; i <= 10; ++i) m_output.Set(static_cast<float>(i));
  EXPECT_EQ(0.0f, Published());
  m_timers.Advance(50);
  EXPECT_EQ(2, m_output.copies.load());
  EXPECT_EQ(10.0f, Published());
  EXPECT_EQ("value", m_recorder.Log());
}

TEST_F(OutputTimerProxyTest, CaptureBracketsTheValueOfItsTicks) {
  // The steps share one proxy and build on each other: the second and third need the capture begun
  // in the first. The proxy puts begin before the value even though the output was set first, and
  // end after it. A capture that opens and closes between two ticks leaves no trace.
  const struct {
    const char* name;
    std::function<void(CCurveOutput&)> between;
    const char* announced;
  } steps[] = {
      {"begins with a value", [](CCurveOutput& o) { o.Set(1); o.BeginCapture(); }, "begin value"},
      {"goes on", [](CCurveOutput& o) { o.Set(2); }, "value"},
      {"ends with a value", [](CCurveOutput& o) { o.Set(3); o.EndCapture(); }, "value end"},
      {"begins and ends within a tick", [](CCurveOutput& o) { o.BeginCapture(); o.EndCapture(); }, ""},
  };
  for (const auto& step : steps) {
    m_recorder.Clear();
    step.between(m_output);
    m_timers.Advance(50);
    EXPECT_EQ(step.announced, m_recorder.Log()) << step.name;
  }
}

TEST_F(OutputTimerProxyTest, PauseHoldsAndResumesWithTheNewestValue) {
  m_proxy.SetPaused(true);
  m_output.Set(1);
  m_output.BeginCapture();
  m_output.Set(2);
  // Ten refresh periods go by, yet value, events and capture state are all held back.
  m_timers.Advance(500);
  EXPECT_TRUE(m_proxy.IsPaused());
  EXPECT_EQ("", m_recorder.Log());
  EXPECT_EQ(0.0f, Published());
  EXPECT_FALSE(m_proxy.IsCaptured());

  m_proxy.SetPaused(false);
  m_timers.Advance(50);
  EXPECT_EQ("begin value", m_recorder.Log());
  EXPECT_EQ(2.0f, Published());
  // One copy from construction and one after resuming: the intermediate value 1 was never cloned.
  EXPECT_EQ(2, m_output.copies.load());
}

TEST_F(OutputTimerProxyTest, RefreshTimeChangesThePeriod) {
  m_proxy.SetRefreshTime(200);
  EXPECT_EQ(200, m_proxy.GetRefreshTime());
  m_output.Set(1);
  // Three ticks at the former 50 ms would fit in here. The silence shows that the new period has
  // replaced the old one, and the event comes at 200 ms in total.
  m_timers.Advance(150);
  EXPECT_EQ("", m_recorder.Log());
  m_timers.Advance(50);
  EXPECT_EQ("value", m_recorder.Log());
  // Changing the period must not leave the earlier timer running beside the new one.
  EXPECT_EQ(1, m_timers.GetTimerCount());

  m_proxy.SetRefreshTime(0);  // never a timer of 0 ms
  EXPECT_EQ(1, m_proxy.GetRefreshTime());
}

TEST(OutputTimerProxy, TextChangeIsAnnouncedOnEveryReportedChangeAndNullStaysNull) {
  CFakeTimerProvider timers;
  CStringInfo info;
  TMTCaptureObjectFactory<const char*, IConstStringInfo> output;
  output.SetInfo(&info);
  output.SetValue("a");
  CConstCaptureStringTimerProxy proxy(output, &timers);
  CEventRecorder recorder;
  proxy.GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  // The starting text is available from construction on, without a tick.
  EXPECT_STREQ("a", proxy.GetValue());

  output.SetValue("a");  // reported, though equal
  timers.Advance(50);
  EXPECT_EQ("value", recorder.Log());
  output.SetValue(nullptr);
  timers.Advance(50);
  // Null is passed on as null and does not turn into an empty text.
  EXPECT_EQ(nullptr, proxy.GetValue());
}

}  // namespace
