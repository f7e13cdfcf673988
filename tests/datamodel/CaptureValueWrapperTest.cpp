#include <gtest/gtest.h>

#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::IConstParamInfo;

namespace {

// A target without events of its own.
class CTarget {
public:
  bool IsOn() const { return m_on; }
  void SetOn(bool on) { m_on = on; }
  int GetCount() { return m_count; }  // non-const getter
  void SetCount(int count) { m_count = count; }
  bool m_on = false;
  int m_count = 7;
};

typedef DataModel::TCaptureValueWrapper<CTarget, IConstParamInfo, CParamInfo, bool, bool> CBoolWrapper;
typedef DataModel::TCaptureValueWrapper<CTarget, IConstParamInfo, CParamInfo, int, int> CIntWrapper;
typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool> CEnableWrapper;

TEST(CaptureValueWrapper, ConvertsBetweenFloatAndThePropertyType) {
  CTarget target;
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  CIntWrapper count(&target, &CTarget::GetCount, &CTarget::SetCount, nullptr, nullptr, nullptr, nullptr, nullptr);
  const struct {
    float written;
    bool on;
    int count;
  } kCases[] = {{0.4f, true, 0}, {0.0f, false, 0}, {-1.0f, true, -1}, {2.9f, true, 2}, {-2.9f, true, -2}};
  for (const auto& c : kCases) {
    on.SetValue(c.written);
    count.SetValue(c.written);
    EXPECT_EQ(c.on, target.m_on) << c.written;
    EXPECT_EQ(c.count, target.m_count) << c.written;
    EXPECT_EQ(c.on ? 1.0f : 0.0f, on.GetValue());
    EXPECT_EQ(static_cast<float>(c.count), count.GetValue());
  }
}

TEST(CaptureValueWrapper, TargetsWithoutEventsHaveEveryWriteAnnouncedAndDisconnectFallsBackToTheDefault) {
  CTarget target;
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  on.GetInfoRecord().SetDefault(1.0f);
  NimbalTest::CEventRecorder recorder;
  on.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  on.SetValue(0.0f);
  on.SetValue(0.0f);
  EXPECT_EQ("changed changed", recorder.Log());
  EXPECT_EQ(0.0f, on.GetValue());

  on.Disconnect();
  EXPECT_EQ(1.0f, on.GetValue());
  target.m_on = true;
  on.SetValue(0.0f);
  EXPECT_TRUE(target.m_on);
  EXPECT_EQ("changed changed changed", recorder.Log());
}

TEST(CaptureValueWrapper, TargetEventsAreRelayedAndUnsubscribedOnDisconnect) {
  Core::CEnable enable(false);
  CEnableWrapper wrapper(&enable, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled, nullptr, nullptr,
                         &enable.GetEnableChangedEventProvider(), nullptr, nullptr);
  NimbalTest::CEventRecorder recorder;
  wrapper.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  wrapper.SetValue(1.0f);
  wrapper.SetValue(1.0f);  // the target ignores an unchanged value
  EXPECT_EQ("changed", recorder.Log());
  EXPECT_TRUE(enable.IsEnabled());

  wrapper.Disconnect();
  enable.SetEnabled(false);
  EXPECT_EQ("changed", recorder.Log());
}

TEST(CaptureValueWrapper, CapturesAreAnnouncedOnceByTheWrapper) {
  CTarget target;
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  NimbalTest::CEventRecorder recorder;
  on.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  on.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  on.EndCapture();
  on.BeginCapture();
  on.BeginCapture();
  EXPECT_TRUE(on.IsCaptured());
  on.EndCapture();
  EXPECT_EQ("begin end", recorder.Log());
}

// Capture operations on a target that also reports captures through its events:
// the wrapper leaves the announcement to the target for both ends.
class CCapturingTarget {
public:
  bool IsOn() const { return false; }
  void SetOn(bool) {}
  void Begin() { m_begin.Notify(); }
  void End() { m_end.Notify(); }
  Core::CEventProvider m_begin;
  Core::CEventProvider m_end;
};

TEST(CaptureValueWrapper, TargetsWithCaptureEventsAndOperationsAnnounceEachEndOnce) {
  CCapturingTarget target;
  DataModel::TCaptureValueWrapper<CCapturingTarget, IConstParamInfo, CParamInfo, bool, bool> wrapper(
      &target, &CCapturingTarget::IsOn, &CCapturingTarget::SetOn, &CCapturingTarget::Begin, &CCapturingTarget::End,
      nullptr, &target.m_begin, &target.m_end);
  NimbalTest::CEventRecorder recorder;
  wrapper.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  wrapper.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  wrapper.BeginCapture();
  wrapper.EndCapture();
  EXPECT_EQ("begin end", recorder.Log());
  EXPECT_FALSE(wrapper.IsCaptured());
}

}  // namespace
