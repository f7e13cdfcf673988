/*
 * Checks the two directions between a parameter and its text. Outwards, a viewer builds its text
 * from the value, the parameter's record and a template, and notifies listeners when the text
 * changes. Inwards, a text control reads the leading number of what is typed, scales it by a
 * prefix, holds it to the range and writes it to the parameter, whose new text then replaces the
 * typed one. Viewers and controls on one parameter share its value, record and capture, so a
 * change made through one shows in the others.
 */
#include <gtest/gtest.h>

#include <string>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamTextControl.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ParamTextEnumValueBuilderString.h"
#include "support/CommaLocale.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Controls;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

// Edits the parameter's existing record in place and leaves the value alone, so callers set the
// value afterwards, once the range that holds it is known.
void Configure(CCaptureParam& param, int type, float min, float max, const char* unit = "") {
  CParamInfo& info = param.GetParamInfo();
  info.SetType(type);
  info.SetMin(min);
  info.SetMax(max);
  info.SetUnit(unit);
}

// Tests start from a gain of 1 within -10 to 10 dB, which shows as "1.00 dB" until a template is
// set.
class ParamTextFixture : public ::testing::Test {
protected:
  ParamTextFixture() {
    Configure(gain, eParamTypeFloat, -10, 10, "dB");
    gain.SetValue(1);
  }
  CCaptureParam gain;
  CEventRecorder recorder;
};

TEST_F(ParamTextFixture, WritesTheLeadingNumberOfTypedText) {
  // The count is 1 when the typed text is already the final text, even if nothing changed, as with
  // "1.00 dB". It is 2 when the control ends up showing something else, as when "2.5 dB" turns
  // into "2.50 dB" or "abc" gives way to the old value's text.
  const struct {
    const char* typed;
    float value;  // 1 is the value before typing: nothing written
    int notifications;
  } cases[] = {
      {"  -3.75xyz", -3.75f, 2},
      {"-3.75 dB", -3.75f, 1},  // exactly the text of the value it writes
      {"2.5 dB", 2.5f, 2},      // the record's own formatter shows "2.50"
      {"25", 10, 2},
      {"-1e3", -10, 2},
      {"1k", 10, 2},  // 1000, held to the range
      {"abc", 1, 2},
      {"On", 1, 2},
      {"", 1, 2},
      {"1.00 dB", 1, 1},
      {"nan", 1, 2},
      {"-NaN", 1, 2},
      {"inf", 1, 2},
      {"-infinity", 1, 2},
      {"1e999", 1, 2},  // overflows to infinity: not a number either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The value is put back before the control and its listener exist, so this write is not
    // counted as a notification.
    gain.SetValue(1);
    CParamTextControl control(gain);
    CEventRecorder typed;
    control.GetValueChangedEventProvider().Connect(typed.Listener("changed"));
    control.SetValue(c.typed);
    EXPECT_EQ(gain.GetValue(), c.value);
    EXPECT_EQ(typed.Count("changed"), c.notifications);
    // ToText allocates the text and leaves it to the caller, who must release it with delete[].
    char* expected = nullptr;
    gain.GetInfo().GetValueToText()->ToText(c.value, &expected);
    EXPECT_EQ(std::string(control.GetValue()), std::string(expected) + " dB");
    delete[] expected;
  }
}

// What is typed is read with the prefixes the value texts are written with,
// with or without the unit after them, then held to the range.
TEST(ParamTextPrefixes, TypedPrefixesScaleTheNumberBeforeTheRangeHoldsIt) {
  // The unit is taken off the end first, then what remains is looked up as a prefix: "250 mms"
  // loses "ms", and the "m" left over scales 250 to 0.25. An unknown rest is ignored and the bare
  // number counts. Case matters where it changes the meaning: in dB "1.5 m" is 0.0015, while "1.5
  // M" is 1.5 million and is held to 60.
  const struct {
    const char* unit;
    float min, max;
    const char* typed;
    float value;  // 100 is the value before typing: nothing written
  } cases[] = {
      {"Hz", 20, 20000, "1500", 1500},
      {"Hz", 20, 20000, "1500 Hz", 1500},
      {"Hz", 20, 20000, "1.5k", 1500},
      {"Hz", 20, 20000, "1.5 kHz", 1500},
      {"Hz", 20, 20000, "1.5khz", 1500},  // units ignore case, prefixes do not
      {"Hz", 20, 20000, "1.5K", 1500},
      {"Hz", 20, 20000, "  \t1.5k", 1500},
      {"Hz", 20, 20000, "-1.5k", 20},
      {"Hz", 20, 20000, "1e3k", 20000},
      {"Hz", 20, 20000, "2M", 20000},
      {"Hz", 20, 20000, "0", 20},
      {"Hz", 20, 20000, "1.5kx", 20},  // "kx" is no prefix: 1.5, held to 20
      {"Hz", 20, 20000, "1.5 kilo", 20},
      {"Hz", 20, 20000, "k", 100},
      {"Hz", 20, 20000, "abc", 100},
      {"Hz", 20, 20000, "1e308k", 100},  // too large to be a number once scaled
      {"dB", -60, 60, "1.5 m", 0.0015f},
      {"dB", -60, 60, "1.5 mdB", 0.0015f},
      {"dB", -60, 60, "-3 dB", -3},
      {"dB", -60, 60, "2 \xC2\xB5", 2e-6f},
      {"dB", -60, 60, "2u", 2e-6f},
      {"dB", -60, 60, "1.5 M", 60},
      {"%", 0, 100, "1.5 m", 0.0015f},
      {"%", 0, 100, "1.5m%", 0.0015f},
      {"%", 0, 100, "50 %", 50},
      {"ms", 0, 1000, "250 ms", 250},  // the unit first: "ms" is no milli-second prefix here
      {"ms", 0, 1000, "250 mms", 0.25f},
      {"", 0, 1e6f, "2.5k", 2500},
      {"", 0, 1e6f, "1n", 1e-9f},
      {"", 0, 1e6f, "3 G", 1e6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + ": " + c.typed);
    CCaptureParam param;
    Configure(param, eParamTypeFloat, c.min, c.max, c.unit);
    param.SetValue(100);
    CParamTextControl control(param);
    control.SetValue(c.typed);
    // Compared within a few float steps, because a scaled result such as 2 times a millionth need
    // not hit the exact float of the literal.
    EXPECT_FLOAT_EQ(param.GetValue(), c.value);
  }
}

TEST_F(ParamTextFixture, ReadsTypedNumbersInTheCLocale) {
  NimbalTest::CCommaLocale locale;
  // Under a locale with a decimal point the test would pass without proving anything, so it is
  // skipped there.
  if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  CParamTextControl control(gain);
  control.SetValue("2.5");
  EXPECT_EQ(gain.GetValue(), 2.5f);
  EXPECT_STREQ(control.GetValue(), "2.50 dB");
  control.SetValue("3,5");  // the comma ends the number
  EXPECT_EQ(gain.GetValue(), 3.0f);
}

TEST_F(ParamTextFixture, FormatsNumbersByTheFirstParametersType) {
  const struct {
    int type;
    float value;
    const char* text;
  } cases[] = {
      {eParamTypeFloat, 2.25f, "2.2"},  // "%.1f": round half to even on the binary value
      {eParamTypeInteger, 3, "3"},
      {eParamTypeBoolean, 1, "1"},
      {eParamTypeResetTrigger, 1, "1"},
  };
  for (const auto& c : cases) {
    CCaptureParam param;
    Configure(param, c.type, 0, 10);
    param.SetValue(c.value);
    CParamTextViewer viewer(param);
    // The {value} placeholder prints with the viewer's own number format, chosen from the
    // parameter's type, and not with the two decimals of the record's formatter.
    viewer.GetFormatter().SetTemplate("{value}");
    EXPECT_STREQ(viewer.GetValue(), c.text) << "type " << c.type;
  }

  CCaptureParam integer;
  Configure(integer, eParamTypeInteger, 0, 10);
  CParamTextViewer viewer(integer);
  viewer.GetFormatter().SetTemplate("{value}");
  viewer.Connect(gain);  // keeps "%.0f"
  // The format is fixed when the viewer is constructed. Had it followed the newly connected float
  // parameter, the text would be "1.0".
  EXPECT_STREQ(viewer.GetValue(), "1");
}

TEST_F(ParamTextFixture, FollowsValueRecordAndFormatterChanges) {
  CCaptureParam other;
  CParamTextViewer viewer(gain);
  EXPECT_STREQ(viewer.GetValue(), "1.00 dB");
  viewer.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  gain.SetValue(2);
  gain.GetParamInfo().SetUnit("dBu");
  gain.GetParamInfo().SetName("Gain");  // same text: no notification
  viewer.GetFormatter().SetTemplate("{name}: {value}");
  EXPECT_STREQ(viewer.GetValue(), "Gain: 2.0");
  // The three changes are the value ("2.00 dB"), the unit ("2.00 dBu") and the template ("Gain:
  // 2.0"). The name was set while the template did not show it.
  EXPECT_EQ(recorder.Count("changed"), 3);

  Configure(other, eParamTypeFloat, 0, 1);
  other.GetParamInfo().SetName("Mix");
  other.SetValue(0.5f);
  viewer.Connect(other);
  EXPECT_STREQ(viewer.GetValue(), "Mix: 0.5");
  // Connecting changed the text and so notified; clearing drops that entry, leaving the log to
  // show only what the old parameter might still cause.
  recorder.Clear();
  gain.SetValue(5);  // the old parameter is no longer heard
  gain.GetParamInfo().SetName("Old");
  EXPECT_EQ(recorder.Log(), "");
}

TEST_F(ParamTextFixture, EnumerationTextsReachEveryViewerAtOnce) {
  CCaptureParam mode;
  Configure(mode, eParamTypeInteger, 0, 2);
  mode.SetValue(1);
  CParamTextEnumValueBuilderString builder(&mode.GetParamInfo());
  CParamTextViewer first(mode);
  CParamTextControl second(mode);
  first.GetValueChangedEventProvider().Connect(recorder.Listener("first"));
  second.GetValueChangedEventProvider().Connect(recorder.Listener("second"));
  // The texts are split at semicolons and numbered from 0, so the value 1 shows "Mid". They are
  // stored in the parameter's record, which both viewers follow. Setting the same string again
  // changes no text and notifies nobody.
  builder.SetValue("Low;Mid;High");
  // The trailing space comes from the default layout of value, space and unit, with an empty unit
  // here.
  EXPECT_STREQ(first.GetValue(), "Mid ");
  EXPECT_STREQ(second.GetValue(), "Mid ");
  EXPECT_EQ(recorder.Log(), "first second");
  builder.SetValue("Low;Mid;High");
  EXPECT_EQ(recorder.Log(), "first second");
  // An enumerated parameter is typed by number here: 2 is written as the value and then shown as
  // its text.
  second.SetValue("2");
  EXPECT_STREQ(first.GetValue(), "High ");
}

TEST_F(ParamTextFixture, CaptureIsTheParametersWhoeverCapturesIt) {
  CParamTextControl text(gain);
  CParamControl knob(gain);
  text.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  text.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  // The text control hears a gesture begun on the knob because both report the parameter's
  // capture. The second half runs the other way, which gives the second begin and end in the log.
  knob.BeginCapture();
  EXPECT_TRUE(text.IsCaptured());
  knob.EndCapture();
  EXPECT_FALSE(text.IsCaptured());
  text.BeginCapture();
  EXPECT_TRUE(gain.IsCaptured());
  EXPECT_TRUE(knob.GetParamCapture().IsCaptured());
  text.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin end begin end");
}

}  // namespace
