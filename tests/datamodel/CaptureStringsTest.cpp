/*
 * Checks the string-valued capture objects and the builder that turns a semicolon-separated string
 * into display texts for a parameter. CCaptureString notifies when its text changes, whereas
 * CCaptureText notifies on every write; both turn null into an empty string. A write to the
 * builder installs a formatter in the parameter record, and the tests read the texts back through
 * that record. The record owns the formatter, so the texts survive the builder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ToText hands back a new array that the caller must free with delete[]. The unique_ptr does that
// after the return value has copied the characters. The record must already have a formatter.
std::string TextOf(const IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  const std::unique_ptr<char[]> owned(text);
  return text;
}

TEST(CaptureStrings, StringNotifiesChangesAndTextEveryWrite) {
  const struct {
    const char* initial;
    std::vector<const char*> writes;
    const char* expected;
    int notifications;
  } stringCases[] = {
      {nullptr, {"a", "a"}, "a", 1},
      {"", {nullptr, ""}, "", 0},
      {"x", {nullptr}, "", 1},
      {"x", {"y", "x", "x"}, "x", 2},
  };
  for (const auto& c : stringCases) {
    CCaptureString text;
    // The initial text is written before the listener is connected, so it is not counted. In the
    // last row "y" and "x" are two changes and the repeated "x" is none, giving 2.
    text.SetValue(c.initial);
    CEventRecorder recorder;
    text.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
    for (const char* write : c.writes) text.SetValue(write);
    EXPECT_STREQ(c.expected, text.GetValue());
    EXPECT_EQ(c.notifications, recorder.Size()) << c.expected;
  }

  CCaptureText text("same");
  CEventRecorder recorder;
  text.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  text.SetValue("same");
  // The argument is the object's own current text, so a write has to cope with a source that it is
  // about to replace.
  text.SetValue(text.GetValue());
  text.SetValue(nullptr);
  EXPECT_STREQ("", text.GetValue());
  EXPECT_EQ(3, recorder.Size());
  EXPECT_STREQ("", CCaptureText(nullptr).GetValue());
  EXPECT_STREQ("", CConstCaptureString(nullptr).GetValue());
}

TEST(CaptureStrings, OwnTextWrittenBackIsKept) {
  CCaptureString text;
  text.SetValue("abc");
  text.StoreValue(text.GetValue());
  EXPECT_STREQ("abc", text.GetValue());
}

TEST(ParamTextEnumValueBuilder, TurnsWrittenItemsIntoTheParameterTexts) {
  CParamInfo info;
  info.SetType(1);
  info.SetMax(5);
  info.SetMin(1);
  CEventRecorder recorder;
  info.GetChangedEvent().Connect(recorder.Listener("record"));
  CParamTextEnumValueBuilderString builder(&info);
  builder.SetValue("Low;Mid;High");
  // Writing the same text again must not announce the record a second time, hence the single
  // "record" below.
  builder.SetValue("Low;Mid;High");
  EXPECT_EQ("Low", TextOf(info, 1));
  EXPECT_EQ("Mid", TextOf(info, 2));
  EXPECT_EQ("High", TextOf(info, 3));
  // Numbering starts at the minimum of 1, so three items cover 1 to 3. The value 4 lies within the
  // record's range but has no item.
  EXPECT_EQ(CEnumToText::kOutOfBounds, TextOf(info, 4));
  EXPECT_EQ("record", recorder.Log());
}

// A record whose minimum is whatever the test says, NaN included (the plain
// record refuses to store a NaN).
class CForcedMinInfo : public CParamInfo {
public:
  explicit CForcedMinInfo(float min) : m_forcedMin(min) {}
  float GetMin() const override { return m_forcedMin; }

private:
  float m_forcedMin;
};

TEST(ParamTextEnumValueBuilder, NumbersItemsFromTheMinimumPlusAHalfTruncated) {
  // Worked through: 2.6 + 0.5 = 3.1 gives 3, 2.4 + 0.5 = 2.9 gives 2, and -2.6 + 0.5 = -2.1 gives
  // -2, because truncation goes towards zero. Values beyond the int range stop at its ends, and
  // NaN gives 0.
  const struct {
    float min;
    int first;
  } cases[] = {
      {1.0f, 1}, {2.6f, 3}, {2.4f, 2}, {-2.6f, -2}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {kNaN, 0},
  };
  for (const auto& c : cases) {
    CForcedMinInfo info(c.min);
    CParamTextEnumValueBuilderString builder(&info);
    builder.SetValue("a;b");
    // The cast reaches the first number and item count, which the formatter interface used by
    // TextOf does not need, and confirms which class the builder installed.
    const auto* formatter = dynamic_cast<const CEnumToText*>(info.GetValueToText());
    ASSERT_NE(nullptr, formatter) << c.min;
    EXPECT_EQ(c.first, formatter->GetFirstValue()) << c.min;
    EXPECT_EQ(2, formatter->GetItemCount()) << c.min;
  }
}

TEST(ParamTextEnumValueBuilder, RecordKeepsItsTextsWhenTheBuilderGoesFirst) {
  CParamInfo info;
  info.SetMax(3);
  {
    CParamTextEnumValueBuilderString builder(&info);
    builder.SetValue("Off;On");
    // A second write replaces the formatter of the first, so "Off" and "On" must be gone below.
    builder.SetValue("No;Yes");
  }
  EXPECT_TRUE(info.OwnsValueToText());
  EXPECT_EQ("No", TextOf(info, 0));
  EXPECT_EQ("Yes", TextOf(info, 1));
}

TEST(ParamTextEnumValueBuilder, WithoutRecordKeepsOnlyTheText) {
  // A null record is allowed: the builder then acts as a plain string holder.
  CParamTextEnumValueBuilderString builder(nullptr);
  builder.SetValue("a;b");
  EXPECT_STREQ("a;b", builder.GetValue());
}

}  // namespace
