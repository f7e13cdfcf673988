// Thread-safe proxies between two real threads: the test thread is the editor
// thread (it runs the editor invoker's queue with RunPending) and a message
// loop is the target's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/CaptureValueMTProxy.h"
#include "Nimbal/DataModel/ObjectMTProxy.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/System/MTEventProvider.h"
#include "Nimbal/System/MessageLoop.h"
#include "support/EventRecorder.h"
#include "support/FakeThreadInvoker.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::DataModel;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Math::CConstantFunction;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeThreadInvoker;
using NimbalTest::CFunctionCommand;
using NimbalTest::ListenToValueAndCapture;
using NimbalTest::MakeParam;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A parameter that keeps whatever it is given (NaN too), notifies every set
// and may be set from any thread: its event is a locked provider.
class CRawParam : public CCaptureParam {
public:
  explicit CRawParam(float value) : m_raw(value) {}
  Nimbal::Core::IEventProvider& GetValueChangedEventProvider() override { return m_changed; }
  float GetValue() const override { return m_raw.load(); }
  void SetValue(float value) override {
    m_raw.store(value);
    m_changed.Notify();
  }

private:
  std::atomic<float> m_raw;
  Nimbal::System::CMTEventProvider m_changed;
};

class MTProxyTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_loop.Start()); }
  void TearDown() override { m_editor.DiscardPending(); }

  // Runs f on the target's thread and waits.
  void OnTarget(std::function<void()> f) {
    CFunctionCommand command(std::move(f));
    ASSERT_TRUE(m_loop.Invoke(&command, false));
  }

  Nimbal::System::CMessageLoop m_loop;
  CFakeThreadInvoker m_editor;
};

TEST_F(MTProxyTest, SetRunsOnTheTargetThreadAndAnnouncesOnceOnTheEditorThread) {
  auto param = MakeParam(0, 1, 0.5f);
  CCaptureParamMTProxy proxy(*param, &m_editor, &m_loop);
  std::atomic<int> setsOnLoop{0};
  CFunctionCommand onTargetChange([&] { setsOnLoop += m_loop.IsLoopThread() ? 1 : 0; });
  OnTarget([&] { param->GetValueChangedEventProvider().Connect(onTargetChange); });
  CEventRecorder recorder;
  ListenToValueAndCapture(proxy, recorder);

  proxy.SetValue(0.25f);
  EXPECT_EQ(1, setsOnLoop.load());  // it ran, and the set waited for it
  EXPECT_EQ(0.25f, proxy.GetValue());
  EXPECT_EQ("value", recorder.Log());
  EXPECT_EQ(0, m_editor.RunPending());  // the target's own event found nothing new

  OnTarget([&] { param->SetValue(0.75f); });
  EXPECT_EQ(0.25f, proxy.GetValue());  // not before the refresh
  m_editor.RunPending();
  EXPECT_EQ(0.75f, proxy.GetValue());
  EXPECT_EQ("value value", recorder.Log());
  OnTarget([&] { param->GetValueChangedEventProvider().Disconnect(&onTargetChange); });
}

TEST_F(MTProxyTest, PublishesWhatTheTargetKeptAfterASet) {
  const struct {
    float start, set, published;
    const char* announced;
  } cases[] = {
      {0.5f, 2.0f, 1.0f, "value"},   // clamped: the target reports the change itself
      {1.0f, 2.0f, 1.0f, "value"},   // clamped to the value it had: no event of its own
      {0.5f, 0.5f, 0.5f, ""},        // equal: forwarded, nothing announced
      {0.5f, -1.0f, 0.0f, "value"},
  };
  for (const auto& c : cases) {
    auto param = MakeParam(0, 1, c.start);
    {
      CCaptureParamMTProxy proxy(*param, &m_editor, &m_loop);
      CEventRecorder recorder;
      ListenToValueAndCapture(proxy, recorder);
      proxy.SetValue(c.set);
      EXPECT_EQ(c.published, proxy.GetValue()) << c.start << " set " << c.set;
      m_editor.RunPending();
      EXPECT_EQ(c.published, proxy.GetValue()) << c.start << " set " << c.set;
      EXPECT_EQ(c.announced, recorder.Log()) << c.start << " set " << c.set;
    }
    m_editor.DiscardPending();
  }
}

TEST_F(MTProxyTest, NaNIsNoChangeEitherWay) {
  CRawParam param(0.5f);
  CCaptureParamMTProxy proxy(param, &m_editor, &m_loop);
  CEventRecorder recorder;
  ListenToValueAndCapture(proxy, recorder);

  proxy.SetValue(kNaN);
  EXPECT_TRUE(std::isnan(param.GetValue()));  // forwarded
  EXPECT_EQ(0.5f, proxy.GetValue());
  EXPECT_EQ(0, m_editor.GetPendingCount());

  OnTarget([&] { param.SetValue(0.25f); });
  m_editor.RunPending();
  OnTarget([&] { param.SetValue(kNaN); });
  EXPECT_EQ(0, m_editor.GetPendingCount());
  EXPECT_EQ(0.25f, proxy.GetValue());
  EXPECT_EQ("value", recorder.Log());
}

TEST_F(MTProxyTest, FloatRefreshesQueueOneByOneWhileCurveRefreshesCoalesce) {
  auto param = MakeParam(0, 10, 0);
  CCaptureCurve curve;
  CCaptureParamMTProxy paramProxy(*param, &m_editor, &m_loop);
  CCaptureCurveMTProxy curveProxy(curve, &m_editor, &m_loop);
  CEventRecorder recorder;
  paramProxy.GetValueChangedEventProvider().Connect(recorder.Listener("param"));
  curveProxy.GetValueChangedEventProvider().Connect(recorder.Listener("curve"));

  OnTarget([&] {
    for (int i = 1; i <= 3; ++i) {
      param->SetValue(static_cast<float>(i));
      curve.SetValue(CConstantFunction(static_cast<float>(i)));
    }
  });
  EXPECT_EQ(4, m_editor.GetPendingCount());
  EXPECT_EQ(0.0f, curveProxy.GetValue().Evaluate(0));
  m_editor.RunPending();
  EXPECT_EQ("param curve", recorder.Log());
  EXPECT_EQ(3.0f, paramProxy.GetValue());
  EXPECT_EQ(3.0f, curveProxy.GetValue().Evaluate(0));
}

TEST_F(MTProxyTest, CurveSetPublishesACloneAndLeavesTheAnnouncementToTheTarget) {
  CCaptureCurve curve;
  CCaptureCurveMTProxy proxy(curve, &m_editor, &m_loop);
  CEventRecorder recorder;
  ListenToValueAndCapture(proxy, recorder);

  proxy.SetValue(CConstantFunction(4));
  EXPECT_EQ(4.0f, proxy.GetValue().Evaluate(0));
  EXPECT_EQ(4.0f, curve.GetValue().Evaluate(0));
  EXPECT_EQ("", recorder.Log());
  proxy.SetValue(proxy.GetValue());  // its own clone goes only after the set
  EXPECT_EQ(4.0f, curve.GetValue().Evaluate(0));
  m_editor.RunPending();
  EXPECT_EQ("value", recorder.Log());  // one refresh for both target changes
}

TEST_F(MTProxyTest, CaptureIsAnnouncedOnce) {
  auto param = MakeParam(0, 1, 0);
  CCaptureParamMTProxy proxy(*param, &m_editor, &m_loop);
  CEventRecorder recorder;
  ListenToValueAndCapture(proxy, recorder);

  // Begun and ended on the target before the editor looked: nothing.
  OnTarget([&] {
    param->BeginCapture();
    param->EndCapture();
  });
  m_editor.RunPending();
  EXPECT_EQ("", recorder.Log());

  // The editor's own gesture: announced at once, the target's echo adds nothing.
  proxy.BeginCapture();
  EXPECT_TRUE(param->IsCaptured());
  proxy.BeginCapture();
  m_editor.RunPending();
  proxy.EndCapture();
  proxy.EndCapture();
  m_editor.RunPending();
  EXPECT_EQ("begin end", recorder.Log());
  EXPECT_FALSE(param->IsCaptured());

  // A target capture reaches the editor with the refresh.
  OnTarget([&] { param->BeginCapture(); });
  EXPECT_FALSE(proxy.IsCaptured());
  m_editor.RunPending();
  EXPECT_TRUE(proxy.IsCaptured());
  CCaptureParamMTProxy late(*param, &m_editor, &m_loop);
  EXPECT_TRUE(late.IsCaptured());
}

TEST_F(MTProxyTest, DestroyingAProxyEndsOnlyTheGestureItBegan) {
  auto param = MakeParam(0, 1, 0);
  {
    CCaptureParamMTProxy proxy(*param, &m_editor, &m_loop);
    proxy.BeginCapture();
    m_editor.DiscardPending();
  }
  EXPECT_FALSE(param->IsCaptured());

  OnTarget([&] { param->BeginCapture(); });
  {
    CCaptureParamMTProxy proxy(*param, &m_editor, &m_loop);
    EXPECT_TRUE(proxy.IsCaptured());
  }
  EXPECT_TRUE(param->IsCaptured());  // someone else's gesture
}

TEST_F(MTProxyTest, DestroyedProxyHearsNothingOnceTheQueueIsCleared) {
  auto param = MakeParam(0, 10, 0);
  CCaptureCurve curve;
  CCaptureString text;
  {
    CConstCaptureParamMTProxy paramProxy(*param, &m_editor, &m_loop);
    CConstCaptureCurveMTProxy curveProxy(curve, &m_editor, &m_loop);
    CConstCaptureStringMTProxy textProxy(text, &m_editor, &m_loop);
    OnTarget([&] {
      param->SetValue(1);
      curve.SetValue(CConstantFunction(1));  // this pending clone is freed by the proxy
      text.SetValue("one");
    });
    EXPECT_EQ(3, m_editor.GetPendingCount());
    m_editor.DiscardPending();
  }
  OnTarget([&] {
    param->SetValue(2);
    curve.SetValue(CConstantFunction(2));
    text.SetValue("two");
    param->BeginCapture();
  });
  EXPECT_EQ(0, m_editor.GetPendingCount());
}

TEST_F(MTProxyTest, TextSetAndRefresh) {
  CCaptureString text;
  OnTarget([&] { text.SetValue("a"); });
  CCaptureStringMTProxy proxy(text, &m_editor, &m_loop);
  CEventRecorder recorder;
  ListenToValueAndCapture(proxy, recorder);
  EXPECT_STREQ("a", proxy.GetValue());

  proxy.SetValue("a");
  EXPECT_EQ("", recorder.Log());
  proxy.SetValue("b");
  EXPECT_STREQ("b", text.GetValue());
  EXPECT_STREQ("b", proxy.GetValue());
  EXPECT_EQ(0, m_editor.GetPendingCount());
  OnTarget([&] {
    text.SetValue("c");
    text.SetValue("d");
  });
  m_editor.RunPending();
  EXPECT_STREQ("d", proxy.GetValue());
  EXPECT_EQ("value value", recorder.Log());
  EXPECT_EQ(&text.GetInfo(), &proxy.GetInfo());
}

// Both threads busy at once: the target changes from a third thread (its event
// is a locked provider) while the editor sets, refreshes and replaces proxies.
// ThreadSanitizer runs of this suite check the shared state.
TEST_F(MTProxyTest, SurvivesChangesFromAnotherThreadWhileProxiesComeAndGo) {
  CRawParam param(0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop.load(); ++i) param.SetValue(static_cast<float>(i % 100));
  });
  for (int round = 0; round < 20; ++round) {
    CCaptureParamMTProxy proxy(param, &m_editor, &m_loop);
    for (int i = 0; i < 20; ++i) {
      proxy.SetValue(static_cast<float>(i));
      m_editor.RunPending();
    }
    m_editor.DiscardPending();
  }
  stop = true;
  writer.join();
  m_editor.DiscardPending();

  CCaptureParamMTProxy proxy(param, &m_editor, &m_loop);
  OnTarget([&] { param.SetValue(123); });
  m_editor.RunPending();
  EXPECT_EQ(123.0f, proxy.GetValue());
}

// The target's thread changes a text while the editor sets it and refreshes:
// both sides compare with the published text.
TEST_F(MTProxyTest, TextChangesOnBothSidesAtOnce) {
  CCaptureString text;
  CCaptureStringMTProxy proxy(text, &m_editor, &m_loop);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const char* const texts[] = {"loop one", "loop two"};
    for (int i = 0; !stop.load(); ++i) {
      CFunctionCommand change([&] { text.SetValue(texts[i % 2]); });
      m_loop.Invoke(&change, false);
    }
  });
  for (int i = 0; i < 200; ++i) {
    proxy.SetValue(i % 2 == 0 ? "editor one" : "editor two");
    m_editor.RunPending();
  }
  stop = true;
  writer.join();
  OnTarget([&] { text.SetValue("last"); });
  m_editor.RunPending();
  EXPECT_STREQ("last", proxy.GetValue());
}

}  // namespace
