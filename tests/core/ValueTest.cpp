/*
 * Checks when a value holder treats a set as a change, what it keeps and when it notifies. The
 * tests connect a CEventRecorder listener to the value's provider, drive SetValue, and compare the
 * stored value with the recorder's count or log. Scalars and text notify only on a difference,
 * while clonable objects have no comparison and notify on each set. The factory variants follow
 * the same rules but hand out copies that the caller must free.
 */
#include "Nimbal/Core/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "Nimbal/System/MTEventProvider.h"
#include "support/EventRecorder.h"

using namespace Nimbal::Core;
using NimbalTest::CEventRecorder;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

void Observe(IValueChangedEventProvider& value, CEventRecorder& recorder) {
  value.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
}

// The steps run on one value, so each row starts from what the row before left behind; reordering
// them changes the expected values and counts.
TEST(Value, FloatSetterNotifiesOnlyOnARealChangeAndNeverStoresNaN) {
  struct Step {
    float set;
    float expectedValue;
    int expectedNotifications;  // running total
  };
  const Step steps[] = {
      {0.5f, 0.5f, 0},  // same as the initial value
      {0.25f, 0.25f, 1},
      {0.25f, 0.25f, 1},
      {kNaN, 0.25f, 1},  // NaN compares as equal: ignored
      {-0.0f, -0.0f, 2},
      {0.0f, -0.0f, 2},  // zeros compare equal
      {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 3},
  };
  TValue<float> value(0.5f);
  CEventRecorder recorder;
  Observe(value, recorder);
  for (const Step& step : steps) {
    value.SetValue(step.set);
    // This comparison uses ==, under which -0.0f equals 0.0f, so it cannot tell which zero is
    // stored. The count on the next line shows that the second zero was no change.
    EXPECT_EQ(step.expectedValue, value.GetValue()) << "after setting " << step.set;
    EXPECT_EQ(step.expectedNotifications, recorder.Size()) << "after setting " << step.set;
  }
}

TEST(Value, NaNGivenAtConstructionIsNotKept) {
  // A stored NaN would compare equal to everything and freeze the value.
  TValue<double> value(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(std::isnan(value.GetValue()));
  CEventRecorder recorder;
  Observe(value, recorder);
  // Relies on the value kept in place of NaN not being 2.0; otherwise this set would be no change
  // and the count would stay 0.
  value.SetValue(2.0);
  EXPECT_EQ(2.0, value.GetValue());
  EXPECT_EQ(1, recorder.Size());
}

enum EState { eNormal, ePressed, eDisabled };

TEST(Value, BoolAndEnumerationSettersNotifyOnlyOnAChange) {
  TValue<bool> flag(false);
  TValue<EState> state(eNormal);
  CEventRecorder recorder;
  flag.GetValueChangedEventProvider().Connect(recorder.Listener("flag"));
  state.GetValueChangedEventProvider().Connect(recorder.Listener("state"));
  flag.SetValue(false);
  flag.SetValue(true);
  state.SetValue(eNormal);
  state.SetValue(eDisabled);
  state.SetValue(eDisabled);
  // Of the five sets, two change something: flag from false to true and state from eNormal to
  // eDisabled. One recorder serves both values, so the log also proves the order.
  EXPECT_EQ("flag state", recorder.Log());
  EXPECT_EQ(eDisabled, state.GetValue());
}

TEST(Value, TextIsCopiedAndComparedByContent) {
  TValue<const char*> text;
  EXPECT_EQ(nullptr, text.GetValue());
  CEventRecorder recorder;
  Observe(text, recorder);

  text.SetValue(nullptr);  // null on null: nothing
  EXPECT_EQ(0, recorder.Size());

  char buffer[] = "abc";
  text.SetValue(buffer);
  EXPECT_EQ(1, recorder.Size());
  // EXPECT_NE on character pointers compares addresses, not text.
  EXPECT_NE(buffer, text.GetValue());  // a copy
  buffer[0] = 'x';
  EXPECT_STREQ("abc", text.GetValue());

  char same[] = "abc";
  text.SetValue(same);  // equal text elsewhere: nothing
  text.SetValue(text.GetValue());
  EXPECT_EQ(1, recorder.Size());

  // The argument points into the text the value itself owns, so the setter has to copy the tail
  // before it frees the old text.
  text.SetValue(text.GetValue() + 1);  // a tail of the stored text
  EXPECT_STREQ("bc", text.GetValue());
  text.SetValue(nullptr);
  EXPECT_EQ(nullptr, text.GetValue());
  // The three notifications are for "abc", "bc" and the final null.
  EXPECT_EQ(3, recorder.Size());
}

// A clonable stand-in for the function objects.
class CCurve {
public:
  // Raised by both constructors and lowered by the destructor, so a leaked clone leaves it above
  // zero and a double delete takes it below. It is shared by the tests, which reset it first.
  static int s_alive;
  explicit CCurve(float slope) : m_slope(slope) { ++s_alive; }
  CCurve(const CCurve& other) : m_slope(other.m_slope) { ++s_alive; }
  virtual ~CCurve() { --s_alive; }
  virtual CCurve* Clone() const { return new CCurve(*this); }
  float m_slope;
};
int CCurve::s_alive = 0;

TEST(Value, FunctionValuesKeepAClonePerSetAndNotifyEveryTime) {
  CCurve::s_alive = 0;
  {
    TValue<const CCurve&> value;
    CEventRecorder recorder;
    Observe(value, recorder);
    CCurve curve(2.0f);
    value.SetValue(curve);
    value.SetValue(curve);  // no comparison: fires again
    EXPECT_EQ(2, recorder.Size());
    EXPECT_NE(&curve, &value.GetValue());
    EXPECT_EQ(2.0f, value.GetValue().m_slope);
    EXPECT_EQ(2, CCurve::s_alive);  // the caller's and one clone: the old clone was deleted

    // The new clone has to be made before the old one is deleted, because here the old one is the
    // source.
    value.SetValue(value.GetValue());  // setting its own clone is safe
    EXPECT_EQ(2.0f, value.GetValue().m_slope);

    // The copy needs a clone of its own: both values are destroyed at the end of the block, and
    // each deletes what it holds.
    TValue<const CCurve&> copy(value);
    EXPECT_NE(&value.GetValue(), &copy.GetValue());
  }
  EXPECT_EQ(0, CCurve::s_alive);
}

TEST(ValueFactory, CreatesCopiesTheCallerOwns) {
  TValueFactory<const char*> text;
  EXPECT_EQ(nullptr, std::unique_ptr<char[]>(text.CreateValue()).get());
  CEventRecorder recorder;
  text.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  text.SetValue("gain");
  text.SetValue("gain");
  EXPECT_EQ(1, recorder.Size());
  // The text comes from new[], so the owner must be unique_ptr<char[]>, which frees with delete[].
  std::unique_ptr<char[]> first(text.CreateValue()), second(text.CreateValue());
  EXPECT_STREQ("gain", first.get());
  EXPECT_NE(first.get(), second.get());

  CCurve::s_alive = 0;
  {
    TValueFactory<const CCurve&> curves;
    // The temporary dies with this statement, so the count of 2 below is the factory's clone plus
    // the one in made.
    curves.SetValue(CCurve(3.0f));
    std::unique_ptr<CCurve> made(curves.CreateValue());
    EXPECT_EQ(3.0f, made->m_slope);
    EXPECT_EQ(2, CCurve::s_alive);
  }
  EXPECT_EQ(0, CCurve::s_alive);
}

TEST(Value, TakesAThreadSafeProvider) {
  TValue<int, Nimbal::System::CMTEventProvider> value(1);
  CEventRecorder recorder;
  Observe(value, recorder);
  value.SetValue(1);
  value.SetValue(2);
  EXPECT_EQ(1, recorder.Size());
}

}  // namespace
