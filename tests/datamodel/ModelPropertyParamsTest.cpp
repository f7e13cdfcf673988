/*
 * Checks the wrappers that publish properties of links, connections, recorders, collections and
 * models as float parameters with a name, range, default, unit and value text. The factories build
 * a wrapper around a target; the tests then write through one of the two and read the other, while
 * a CEventRecorder logs the change events. Some targets announce changes themselves and the
 * wrapper passes that on, while for others the wrapper announces its own writes, so the event
 * counts matter as much as the values. Wrappers refer to their targets, which are therefore
 * declared first and destroyed last.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/ModelPropertyParams.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using namespace Nimbal;
using namespace Nimbal::DataModel;
using Nimbal::DataModel::Objects::IConstParamInfo;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;

namespace {

// A collection stand-in: records every count it is given.
class CCounted : public virtual Containers::ICount {
public:
  int GetCount() const override { return m_count; }
  // Counts a call even when the count is unchanged, and notifies only after storing, so a listener
  // that reads GetCount sees the new value.
  void SetCount(int count) override {
    m_count = count;
    ++m_sets;
    m_changed.Notify();
  }
  // The for-each factory is given no default, so this 3 is what its published default is compared
  // with.
  int m_count = 3;
  int m_sets = 0;
  Core::CEventProvider m_changed;
};

// ToText hands over an array that the caller must free with delete[], so the characters are copied
// into a string first. If no text is set the pointer stays null, which reads as empty, and
// delete[] on null does nothing.
std::string Text(const IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  std::string result = text ? text : "";
  delete[] text;
  return result;
}

// One expected description. In the rows below, type is 0 for flags, whose texts are words, and 1
// for numbers, whose texts have two decimals.
struct SRecord {
  const char* name;
  int type;
  float min, max, defaultValue;
  const char* unit;
  const char* textOf0;
  const char* textOf1;
};

// Numbers are compared exactly, without tolerance. The texts for 0 and 1 are requested even when
// they lie outside the range: list.count starts at 1, yet 0 must still read "0.00", so the
// conversion does not clamp.
void ExpectRecord(const SRecord& expected, const IConstParamInfo& info) {
  SCOPED_TRACE(expected.name);
  EXPECT_STREQ(expected.name, info.GetName());
  EXPECT_STREQ("", info.GetComment());
  EXPECT_EQ(expected.type, info.GetType());
  EXPECT_EQ(expected.min, info.GetMin());
  EXPECT_EQ(expected.max, info.GetMax());
  EXPECT_EQ(expected.defaultValue, info.GetDefault());
  EXPECT_STREQ(expected.unit, info.GetUnit());
  EXPECT_EQ(expected.textOf0, Text(info, 0.0f));
  EXPECT_EQ(expected.textOf1, Text(info, 1.0f));
}

class ModelPropertyParams : public ::testing::Test {
protected:
  // Declared before the two recorders because they keep using its address: members are destroyed
  // in reverse order, so the timers outlive them.
  CFakeTimerProvider m_timers;
  Objects::CCaptureParamLink m_link;
  Objects::CCaptureParamConnection m_connection;
  // The middle argument is the source to record. It is null here because these tests touch only
  // the settings, not the history.
  Objects::CCurveFromParamOverTime m_curve{&m_timers, nullptr, &m_timers};
  Objects::CCaptureSurfaceFromCurveOverTime m_surface{&m_timers, nullptr, &m_timers};
  CCounted m_collection;
};

// The targets are put into their states before the wrappers exist, because a flag's published
// default is the state found at creation: reverse is on and gives 1, while the link's mode is left
// off and gives 0.
TEST_F(ModelPropertyParams, EachPropertyIsPublishedWithItsRecord) {
  m_link.SetEnabled(false);
  m_link.SetReverse(true);
  m_connection.SetDiffMode(true);
  m_surface.SetPaused(true);
  Core::CEnable model(true);

  // The temporary string dies at the end of this statement but the name is read further down, so
  // the wrapper has to hold its own copy of the characters.
  std::unique_ptr<CEnableParamWrapper> enabled(CreateEnableParam(m_link, MakePropertyName("L", nullptr, "enabled").c_str()));
  std::unique_ptr<CReverseParamWrapper> reverse(CreateReverseParam(m_link, "L.reverse"));
  std::unique_ptr<CLinkModeParamWrapper> linkMode(CreateModeParam(m_link, "L.mode"));
  std::unique_ptr<CConnectionModeParamWrapper> connectionMode(CreateModeParam(m_connection, "C.mode"));
  std::unique_ptr<CCurvePauseParamWrapper> curvePaused(CreatePausedParam(m_curve, "R.paused"));
  std::unique_ptr<CSurfacePauseParamWrapper> surfacePaused(CreatePausedParam(m_surface, "S.paused"));
  std::unique_ptr<CRefreshTimeParamWrapper> refresh(CreateRefreshTimeParam(m_curve, "R.refresh_time_ms", 50));
  std::unique_ptr<CCollectionCountParamWrapper> count(
      CreateCollectionCountParam(m_collection, &m_collection.m_changed, "list.count", 3, 1, 8));
  std::unique_ptr<CForEachCountParamWrapper> forEachCount(
      CreateForEachCountParam(m_collection, &m_collection.m_changed, "each.count"));
  std::unique_ptr<CAliveParamWrapper> alive(CreateAliveParam(model));

  // The largest int, 2147483647, has no exact float. The nearest one is 2147483648, and that is
  // what the record holds as its maximum.
  const float kLargestCount = 2147483648.0f;
  ExpectRecord({"L.enabled", 0, 0, 1, 0, "", "disabled", "enabled"}, enabled->GetInfo());
  ExpectRecord({"L.reverse", 0, 0, 1, 1, "", "normal", "reverse"}, reverse->GetInfo());
  ExpectRecord({"L.mode", 0, 0, 1, 0, "", "normal", "diff"}, linkMode->GetInfo());
  ExpectRecord({"C.mode", 0, 0, 1, 1, "", "normal", "diff"}, connectionMode->GetInfo());
  ExpectRecord({"R.paused", 0, 0, 1, 0, "", "running", "paused"}, curvePaused->GetInfo());
  ExpectRecord({"S.paused", 0, 0, 1, 1, "", "running", "paused"}, surfacePaused->GetInfo());
  ExpectRecord({"R.refresh_time_ms", 1, 0, 1000000, 50, "ms", "0.00", "1.00"}, refresh->GetInfo());
  ExpectRecord({"list.count", 1, 1, 8, 3, "", "0.00", "1.00"}, count->GetInfo());
  ExpectRecord({"each.count", 1, 0, kLargestCount, 3, "", "0.00", "1.00"}, forEachCount->GetInfo());
  // The default is 0 although the model was built enabled, so unlike the flags above this record
  // does not take its default from the current state.
  ExpectRecord({"alive", 0, 0, 1, 0, "", "asleep", "alive"}, alive->GetInfo());
  EXPECT_EQ("3.00", Text(count->GetInfo(), 3.0f));
  // The dot follows the first part, and the other two are joined without one. An empty first part
  // still gets its dot, and a null middle part adds nothing.
  EXPECT_EQ("x_.x_enabled", MakePropertyName("x_", "x_", "enabled"));
  EXPECT_EQ(".mode", MakePropertyName("", nullptr, "mode"));
}

// The requested default is forced into the range: 12 in 0..8 becomes 8, -4 becomes 0, and 0 in
// 2..8 becomes 2. The collection's own count of 3 has no influence.
TEST_F(ModelPropertyParams, CollectionCountDefaultIsClampedIntoItsRange) {
  const struct {
    int count, min, max;
    float expected;
  } kCases[] = {{12, 0, 8, 8.0f}, {-4, 0, 8, 0.0f}, {0, 2, 8, 2.0f}, {5, 0, INT_MAX, 5.0f}};
  for (const auto& c : kCases) {
    // A null event provider is accepted: the record can be built and read without a source of
    // change events.
    std::unique_ptr<CCollectionCountParamWrapper> count(
        CreateCollectionCountParam(m_collection, nullptr, "n.count", c.count, c.min, c.max));
    EXPECT_EQ(c.expected, count->GetInfo().GetDefault()) << c.count;
  }
}

// Casting NaN or an out-of-range float to int is undefined in C++, so the value must be limited
// before the cast. The limits are those of int, not the published range: -2.9 is stored as -2
// although the minimum is 0.
TEST_F(ModelPropertyParams, IntPropertiesSaturateAndTakeNaNAsZero) {
  std::unique_ptr<CCollectionCountParamWrapper> count(
      CreateCollectionCountParam(m_collection, &m_collection.m_changed, "n.count", 3, 0, INT_MAX));
  CEventRecorder recorder;
  count->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));

  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // The sets column is a running total over the rows, so the order of the rows matters. It also
  // shows that one write causes exactly one SetCount.
  const struct {
    float written;
    int stored;
    int sets;
  } kCases[] = {{2.9f, 2, 1}, {-2.9f, -2, 2}, {3e9f, INT_MAX, 3}, {-3e9f, INT_MIN, 4},
                {kNaN, 0, 5}, {std::numeric_limits<float>::infinity(), INT_MAX, 6}};
  for (const auto& c : kCases) {
    count->SetValue(c.written);
    EXPECT_EQ(c.stored, m_collection.m_count) << c.written;
    EXPECT_EQ(c.sets, m_collection.m_sets) << c.written;
  }
  // The collection announces its changes itself.
  EXPECT_EQ(6, recorder.Count("changed"));
}

TEST_F(ModelPropertyParams, RefreshTimeTruncatesAndNeverReachesTheTimerBelowOneMillisecond) {
  std::unique_ptr<CRefreshTimeParamWrapper> refresh(CreateRefreshTimeParam(m_curve, "R.refresh_time_ms", 50));
  CEventRecorder recorder;
  refresh->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));

  // The fraction is cut off, not rounded: 20.9 becomes 20, and the wrapper reads back the stored
  // 20 rather than the value written.
  refresh->SetValue(20.9f);
  EXPECT_EQ(20, m_curve.GetRefreshTime());
  EXPECT_EQ(20.0f, refresh->GetValue());
  refresh->SetValue(20.0f);  // no change event of its own: every write is announced
  EXPECT_EQ(2, recorder.Count("changed"));

  for (float written : {0.0f, -5.0f, -3e9f}) {
    // Drops the earlier timer calls, so that the loop below judges only the periods requested by
    // this write.
    m_timers.ClearCalls();
    refresh->SetValue(written);
    EXPECT_EQ(1, m_curve.GetRefreshTime()) << written;
    for (const CFakeTimerProvider::SCall& call : m_timers.GetCalls()) {
      if (call.set) {
        EXPECT_EQ(1, call.periodMs) << written;
      }
    }
  }
  refresh->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(1, m_curve.GetRefreshTime());
}

TEST_F(ModelPropertyParams, LinkPropertiesDriveTheLink) {
  std::unique_ptr<CEnableParamWrapper> enabled(CreateEnableParam(m_link, "L.enabled"));
  std::unique_ptr<CReverseParamWrapper> reverse(CreateReverseParam(m_link, "L.reverse"));
  std::unique_ptr<CLinkModeParamWrapper> mode(CreateModeParam(m_link, "L.mode"));
  CEventRecorder recorder;
  enabled->GetValueChangedEventProvider().Connect(recorder.Listener("enabled"));
  reverse->GetValueChangedEventProvider().Connect(recorder.Listener("reverse"));
  mode->GetValueChangedEventProvider().Connect(recorder.Listener("mode"));

  // A flag is true for a value other than zero, with no threshold at one half, so 0.4 switches the
  // mode on and then reads back as a full 1.
  mode->SetValue(0.4f);
  EXPECT_TRUE(m_link.IsDiffMode());
  EXPECT_EQ(1.0f, mode->GetValue());
  mode->SetValue(std::numeric_limits<float>::quiet_NaN());  // NaN counts as false for a flag
  EXPECT_FALSE(m_link.IsDiffMode());

  // Flags with events of their own are announced by the target, once. A new
  // link starts disabled.
  m_link.SetEnabled(true);
  EXPECT_EQ(1.0f, enabled->GetValue());
  enabled->SetValue(0.0f);
  reverse->SetValue(1.0f);
  EXPECT_FALSE(m_link.IsEnabled());
  EXPECT_TRUE(m_link.IsReversed());
  // Two mode writes, then enabled once from the link and once from the wrapper, then reverse. A
  // second entry for one change would mean that wrapper and target both announced it.
  EXPECT_EQ("mode mode enabled enabled reverse", recorder.Log());

  // Cut loose, the wrapper answers the state it was made with.
  enabled->Disconnect();
  m_link.SetEnabled(true);
  EXPECT_EQ(0.0f, enabled->GetValue());
}

TEST_F(ModelPropertyParams, PausedReadsOneWhilePausedAndZeroResumes) {
  m_curve.SetPaused(true);
  std::unique_ptr<CCurvePauseParamWrapper> paused(CreatePausedParam(m_curve, "R.paused"));
  EXPECT_EQ(1.0f, paused->GetValue());
  // The value is the paused flag itself, so 0 means running. A mix-up of the two meanings would
  // pause the recorder here.
  paused->SetValue(0.0f);
  EXPECT_FALSE(m_curve.IsPaused());
  EXPECT_EQ(0.0f, paused->GetValue());
}

// The model is switched directly and the wrapper is only read, so both change events must have
// come from the model.
TEST_F(ModelPropertyParams, AliveFollowsTheModelsEnabledState) {
  Core::CEnable model(false);
  std::unique_ptr<CAliveParamWrapper> alive(CreateAliveParam(model));
  CEventRecorder recorder;
  alive->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  EXPECT_EQ(0.0f, alive->GetValue());
  model.SetEnabled(true);
  EXPECT_EQ(1.0f, alive->GetValue());
  model.SetEnabled(false);
  EXPECT_EQ(0.0f, alive->GetValue());
  EXPECT_EQ(2, recorder.Count("changed"));
}

TEST_F(ModelPropertyParams, UnfollowedEnableAnnouncesItsOwnWrites) {
  Core::CEnable control(true);
  // The last argument, false, keeps the wrapper from following its target. The direct change below
  // therefore goes unheard, and the wrapper has to announce its own write.
  std::unique_ptr<CEnableParamWrapper> enabled(CreateEnableParam(control, nullptr, false));
  CEventRecorder recorder;
  enabled->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  control.SetEnabled(false);
  EXPECT_EQ("", recorder.Log());
  enabled->SetValue(1.0f);
  EXPECT_TRUE(control.IsEnabled());
  EXPECT_EQ("changed", recorder.Log());
  // A null name stays null in the record; it is not turned into an empty text.
  EXPECT_EQ(nullptr, enabled->GetInfo().GetName());
}

}  // namespace
