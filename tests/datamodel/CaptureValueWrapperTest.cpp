/*
 * Checks a template that presents a getter and setter pair of some target object as a float-valued
 * capture parameter. Writes convert the float to the property type and call the setter; reads call
 * the getter and convert back. Change and capture notifications come from the wrapper itself or
 * are relayed from the target's own events, depending on which providers and operations were
 * passed in, and the tests make sure that no announcement is doubled or lost. After Disconnect, or
 * with a null target, reads fall back to the default in the wrapper's info record and writes reach
 * no target.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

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
  // Being non-const, this getter checks that the wrapper accepts such member functions as well as
  // const ones.
  int GetCount() { return m_count; }  // non-const getter
  void SetCount(int count) { m_count = count; }
  bool m_on = false;
  int m_count = 7;
};

// The last two template arguments are the getter's return type and the setter's parameter type.
// They may differ, as in the EMode and int pair used further down.
typedef DataModel::TCaptureValueWrapper<CTarget, IConstParamInfo, CParamInfo, bool, bool> CBoolWrapper;
typedef DataModel::TCaptureValueWrapper<CTarget, IConstParamInfo, CParamInfo, int, int> CIntWrapper;
typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool> CEnableWrapper;

// The fixed underlying type lets a variable of this enumeration hold any int, so casting an int
// without a named enumerator is well defined.
enum EMode : int { kModeA = 0, kModeB = 1, kModeC = 2 };

// A target of every property type the wrappers convert.
class CTypedTarget {
public:
  EMode GetMode() const { return m_mode; }
  void SetMode(int mode) { m_mode = static_cast<EMode>(mode); }
  double GetLevel() const { return m_level; }
  void SetLevel(double level) { m_level = level; }
  EMode m_mode = kModeA;
  double m_level = 0.0;
};

TEST(CaptureValueWrapper, ConvertsBetweenFloatAndThePropertyTypeWithSaturation) {
  CTarget target;
  // After the setter come the begin and end capture operations, then the providers for value
  // changed, begin capture and end capture. Any of these five may be null.
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  CIntWrapper count(&target, &CTarget::GetCount, &CTarget::SetCount, nullptr, nullptr, nullptr, nullptr, nullptr);
  CTypedTarget typed;
  DataModel::TCaptureValueWrapper<CTypedTarget, IConstParamInfo, CParamInfo, EMode, int> mode(
      &typed, &CTypedTarget::GetMode, &CTypedTarget::SetMode, nullptr, nullptr, nullptr, nullptr, nullptr);
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  // 2^31, the published count maximum, is the first float past INT_MAX.
  const struct {
    float written;
    bool on;
    int count;
  } kCases[] = {{0.4f, true, 0},          {0.0f, false, 0},          {-1.0f, true, -1},
                {2.9f, true, 2},          {-2.9f, true, -2},         {2147483648.0f, true, INT_MAX},
                {-3e9f, true, INT_MIN},   {kInf, true, INT_MAX},     {-kInf, true, INT_MIN},
                {kNaN, false, 0}};
  for (const auto& c : kCases) {
    // No row expects 7, so a setter that was not called shows up as a failure.
    target.m_count = 7;
    typed.m_mode = kModeC;
    on.SetValue(c.written);
    count.SetValue(c.written);
    mode.SetValue(c.written);
    EXPECT_EQ(c.on, target.m_on) << c.written;
    EXPECT_EQ(c.count, target.m_count) << c.written;
    EXPECT_EQ(c.count, static_cast<int>(typed.m_mode)) << c.written;
    EXPECT_EQ(c.on ? 1.0f : 0.0f, on.GetValue());
    // INT_MAX has no exact float form and rounds to 2147483648, so the expected value goes through
    // the same cast.
    EXPECT_EQ(static_cast<float>(c.count), count.GetValue());
    EXPECT_EQ(static_cast<float>(c.count), mode.GetValue());
  }

  // An enumeration value out of its range reads back as stored.
  mode.SetValue(5.0f);
  EXPECT_EQ(5.0f, mode.GetValue());

  DataModel::TCaptureValueWrapper<CTypedTarget, IConstParamInfo, CParamInfo, double, double> level(
      &typed, &CTypedTarget::GetLevel, &CTypedTarget::SetLevel, nullptr, nullptr, nullptr, nullptr, nullptr);
  level.SetValue(0.1f);
  // The double must hold the widened float, which differs slightly from the double literal 0.1.
  EXPECT_EQ(static_cast<double>(0.1f), typed.m_level);
  // Doubles too large for a float read back as infinity of the same sign.
  for (double stored : {1e300, -1e300}) {
    typed.m_level = stored;
    EXPECT_EQ(stored > 0 ? kInf : -kInf, level.GetValue());
  }
}

TEST(CaptureValueWrapper, WithoutTargetAnswersTheCopiedDefault) {
  DataModel::TCaptureValueWrapper<CTarget, IConstParamInfo, CParamInfo, int, int> count(
      nullptr, &CTarget::GetCount, &CTarget::SetCount, nullptr, nullptr, nullptr, nullptr, nullptr);
  // With neither a target nor a copied record, the default is 0.
  EXPECT_EQ(0.0f, count.GetValue());
  CParamInfo record;
  record.SetMin(0.0f);
  record.SetMax(10.0f);
  record.SetDefault(4.0f);
  count.GetInfoRecord().CopyFrom(record);
  EXPECT_EQ(4.0f, count.GetValue());
  NimbalTest::CEventRecorder recorder;
  count.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  // The write has nowhere to go but is still announced, and the read below keeps giving the
  // default.
  count.SetValue(9.0f);
  EXPECT_EQ("changed", recorder.Log());
  EXPECT_EQ(4.0f, count.GetValue());
}

TEST(CaptureValueWrapper, TargetsWithoutEventsHaveEveryWriteAnnouncedAndDisconnectFallsBackToTheDefault) {
  CTarget target;
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The default differs from the target's value, so the reads below can tell which of the two was
  // used.
  on.GetInfoRecord().SetDefault(1.0f);
  NimbalTest::CEventRecorder recorder;
  on.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  on.SetValue(0.0f);
  // The target already holds false, yet the write is announced again: without a change event from
  // the target, the wrapper does not judge whether anything changed.
  on.SetValue(0.0f);
  EXPECT_EQ("changed changed", recorder.Log());
  EXPECT_EQ(0.0f, on.GetValue());

  on.Disconnect();
  EXPECT_EQ(1.0f, on.GetValue());
  // Set directly on the target, so that a write of 0 still reaching it after Disconnect would be
  // visible.
  target.m_on = true;
  on.SetValue(0.0f);
  EXPECT_TRUE(target.m_on);
  EXPECT_EQ("changed changed changed", recorder.Log());
}

TEST(CaptureValueWrapper, TargetEventsAreRelayedAndUnsubscribedOnDisconnect) {
  Core::CEnable enable(false);
  // With a change provider given, the wrapper relays the target's event and does not announce the
  // write itself. The second write of 1 therefore logs nothing, because the target sees no change.
  CEnableWrapper wrapper(&enable, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled, nullptr, nullptr,
                         &enable.GetEnableChangedEventProvider(), nullptr, nullptr);
  NimbalTest::CEventRecorder recorder;
  wrapper.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  wrapper.SetValue(1.0f);
  wrapper.SetValue(1.0f);  // the target ignores an unchanged value
  EXPECT_EQ("changed", recorder.Log());
  EXPECT_TRUE(enable.IsEnabled());

  wrapper.Disconnect();
  // This does change the target, but the subscription is gone, so the log keeps its single entry.
  enable.SetEnabled(false);
  EXPECT_EQ("changed", recorder.Log());
}

TEST(CaptureValueWrapper, CapturesAreAnnouncedOnceByTheWrapper) {
  CTarget target;
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, nullptr, nullptr);
  NimbalTest::CEventRecorder recorder;
  on.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  on.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  // An end without a begin is ignored, as is the second begin below, which leaves exactly one pair
  // in the log.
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
  // The call runs the target's Begin, which notifies m_begin, and the wrapper relays that. If the
  // wrapper announced its own begin as well, the log would hold two.
  wrapper.BeginCapture();
  wrapper.EndCapture();
  EXPECT_EQ("begin end", recorder.Log());
  EXPECT_FALSE(wrapper.IsCaptured());
}

// A provider that counts the calls made into it.
class CCountingProvider : public Core::CEventProvider {
public:
  using Core::CEventProvider::Disconnect;
  // Both Connect overloads are counted, so the total does not depend on whether the wrapper
  // subscribes by pointer or by reference.
  void Connect(Core::ICommand* command) override {
    ++m_calls;
    Core::CEventProvider::Connect(command);
  }
  void Connect(Core::ICommand& command) override {
    ++m_calls;
    Core::CEventProvider::Connect(command);
  }
  // Overriding one overload hides the others of that name in the base class, which is why the
  // using declaration above brings them back.
  void Disconnect(Core::ICommand* command) override {
    ++m_calls;
    Core::CEventProvider::Disconnect(command);
  }
  int m_calls = 0;
};

// Providers freed after Disconnect: a later Disconnect or the destructor
// reaching into them would be a use after free.
TEST(CaptureValueWrapper, DisconnectedWrapperNeverTouchesFormerProviders) {
  CTarget target;
  auto changed = std::make_unique<CCountingProvider>();
  auto begin = std::make_unique<CCountingProvider>();
  auto end = std::make_unique<CCountingProvider>();
  auto wrapper = std::make_unique<CBoolWrapper>(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr,
                                                changed.get(), begin.get(), end.get());
  EXPECT_EQ(1, changed->m_calls);
  changed->Notify();
  // Puts the wrapper into the captured state through a relayed event, so that Disconnect has a
  // flag to clear.
  begin->Notify();
  EXPECT_TRUE(wrapper->IsCaptured());

  wrapper->Disconnect();
  // Disconnect releases the capture itself, since the target's end event can no longer arrive.
  EXPECT_FALSE(wrapper->IsCaptured());
  for (const CCountingProvider* provider : {changed.get(), begin.get(), end.get()}) {
    EXPECT_EQ(2, provider->m_calls);  // connected, then disconnected
  }
  // A repeated Disconnect must make no further provider calls, so the counts stay at 2.
  wrapper->Disconnect();
  for (const CCountingProvider* provider : {changed.get(), begin.get(), end.get()}) {
    EXPECT_EQ(2, provider->m_calls);
  }

  NimbalTest::CEventRecorder recorder;
  wrapper->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  // From here on the wrapper holds no usable provider, and neither the write nor its destructor
  // may reach for one.
  changed.reset();
  begin.reset();
  end.reset();
  target.m_on = true;
  wrapper->SetValue(0.0f);  // no target left, but the listeners still hear it
  EXPECT_TRUE(target.m_on);
  EXPECT_EQ("changed", recorder.Log());
  // Destroyed explicitly while the target and the recorder are still alive, but after the
  // providers have gone.
  wrapper.reset();
}

// Each capture event of the target is relayed, whatever the wrapper's flag.
TEST(CaptureValueWrapper, TargetCaptureEventsAreRelayedEachTime) {
  CTarget target;
  Core::CEventProvider begin;
  Core::CEventProvider end;
  // Capture providers are given but no capture operations, so begins and ends can come from the
  // target's events as well as from calls on the wrapper.
  CBoolWrapper on(&target, &CTarget::IsOn, &CTarget::SetOn, nullptr, nullptr, nullptr, &begin, &end);
  NimbalTest::CEventRecorder recorder;
  on.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  on.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));

  begin.Notify();
  // The flag is already set, yet this second event is passed on, which gives "begin begin". A
  // single end then clears the flag, as it is not a count.
  begin.Notify();
  EXPECT_TRUE(on.IsCaptured());
  end.Notify();
  EXPECT_FALSE(on.IsCaptured());
  EXPECT_EQ("begin begin end", recorder.Log());

  // Without capture operations the wrapper reports its own gesture, once, and
  // still relays the target's.
  recorder.Clear();
  on.BeginCapture();
  on.BeginCapture();
  // The first "begin" in the log comes from the wrapper's own call, whose repeat was ignored, and
  // the second from this event. Likewise the first EndCapture logs "end" and the second finds the
  // flag clear.
  begin.Notify();
  EXPECT_TRUE(on.IsCaptured());
  on.EndCapture();
  on.EndCapture();
  EXPECT_EQ("begin begin end", recorder.Log());
}

}  // namespace
