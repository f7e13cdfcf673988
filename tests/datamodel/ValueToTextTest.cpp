/*
 * Checks the formatters that turn a parameter value into text: printf-style numbers with
 * templates, enumerations, and texts filled in from a parameter description. One table holds a row
 * per case; a row is built into a formatter, printed, cloned and printed again. The whole table
 * runs twice, the second time under a locale with a decimal comma, where the output must stay the
 * same. The remaining tests cover what a table row cannot show, such as change events,
 * independence of copies, and arguments that point into the object being changed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamDataToText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "support/CommaLocale.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const char* const kOut = "Out Of Bounds";

// The formatter allocates the text and the caller has to free it with delete[]. The unique_ptr
// takes it over before the std::string is made, so nothing leaks if that throws.
std::string TextOf(const IParamValueToText& formatter, float value) {
  char* text = nullptr;
  formatter.ToText(value, &text);
  const std::unique_ptr<char[]> owned(text);
  return text != nullptr ? std::string(text) : std::string("<null>");
}

// The description records that CParamDataToText rows show.
enum EInfo { kNoInfo, kGainInfo, kBypassInfo };

// One row shape serves all three kinds of formatter, so two fields change meaning with the kind.
// The helpers below fill it by position, so reordering the members means changing them too.
struct SFormatCase {
  enum EKind { kNumber, kEnum, kData } kind;
  const char* text;  // number format, or the items of an enumeration
  bool prefixes;
  int digits;  // significant digits, or the first value of an enumeration
  const char* textTemplate;
  EInfo info;
  float value;
  const char* expected;
};

SFormatCase Number(const char* format, bool prefixes, int digits, const char* textTemplate, float value,
                   const char* expected) {
  return {SFormatCase::kNumber, format, prefixes, digits, textTemplate, kNoInfo, value, expected};
}
// A digit count of -1 turns rounding to significant digits off, so only the format decides the
// output.
SFormatCase Plain(const char* format, float value, const char* expected) {
  return Number(format, false, -1, "{value}", value, expected);
}
// The items travel in the text field and the first value in the digits field. There is no template
// for an enumeration, hence the null.
SFormatCase Enum(const char* items, int firstValue, float value, const char* expected) {
  return {SFormatCase::kEnum, items, false, firstValue, nullptr, kNoInfo, value, expected};
}
SFormatCase Data(const char* format, bool prefixes, const char* textTemplate, EInfo info, float value,
                 const char* expected) {
  return {SFormatCase::kData, format, prefixes, -1, textTemplate, info, value, expected};
}

// With prefixes, 0.0005 has the logarithm -3.3, cut to -3, and prints as "0.50m". 0.002 has -2.7,
// cut to -2, which is short of a group of three, so it stays plain and prints as "0.00". Negative
// values get no prefix, so -1234.5 rounds to three digits and prints as "-1230.00". Beyond the
// range from n to T the number is printed unscaled, as the 1e15 and 1e-12 rows show.
const SFormatCase kFormatCases[] = {
    // Plain formats.
    Plain("%.2f", 1.5f, "1.50"),
    Plain("%.2f", 0.0f, "0.00"),
    Plain("%.0f", 2.6f, "3"),
    Plain("%+.1f", 3.0f, "+3.0"),
    Plain("%+.1f", -3.04f, "-3.0"),
    Number("%.1f", false, -1, "{value} dB", -3.04f, "-3.0 dB"),
    Plain("%.0f%%", 50.0f, "50%"),
    Plain("%-6.1f|", 1.5f, "1.5   |"),
    Plain("%08.3f", 1.5f, "0001.500"),
    Plain("%lf", 1.5f, "1.500000"),
    Plain("%.3e", 1.5f, "1.500e+00"),
    Plain("[% .1f]", 1.5f, "[ 1.5]"),
    Plain("%.2f", kNaN, "nan"),
    // Anything but one floating-point conversion prints with the default "%.2f".
    Plain("%s", 1.5f, "1.50"),
    Plain("%n", 1.5f, "1.50"),
    Plain("%d", 1.5f, "1.50"),
    Plain("%f %f", 1.5f, "1.50"),
    Plain("%f%s", 1.5f, "1.50"),
    Plain("", 1.5f, "1.50"),
    Plain("no conversion", 1.5f, "1.50"),
    Plain("%Lf", 1.5f, "1.50"),
    Plain("%hf", 1.5f, "1.50"),
    Plain("%*f", 1.5f, "1.50"),
    Plain("%.*f", 1.5f, "1.50"),
    Plain("%1$f", 1.5f, "1.50"),
    Plain("%600f", 1.5f, "1.50"),
    Plain("%.600f", 1.5f, "1.50"),
    Plain("%.1f%", 1.5f, "1.50"),
    // Significant digits (the exponent is floored below 0.1 too).
    Number("%.2f", false, 3, "{value}", 0.0f, "0.00"),
    Number("%.2f", false, 3, "{value}", 1234.5f, "1230.00"),
    Number("%.2f", false, 3, "{value}", -1234.5f, "-1230.00"),
    Number("%.5f", false, 3, "{value}", 0.012345f, "0.01230"),
    Number("%.1f", false, 0, "{value}", 1234.5f, "1234.5"),
    // SI prefixes: the exponent is truncated toward zero, then grouped by three.
    Number("%.2f", true, 3, "{value}", 1234.5f, "1.23k"),
    Number("%.2f", true, 3, "{value}", 999.9f, "1.00k"),
    Number("%.2f", true, 3, "{value}", 2.5e9f, "2.50G"),
    Number("%.2f", true, 3, "{value}", 1e-9f, "1.00n"),
    Number("%.2f", true, 3, "{value}", 0.0005f, "0.50m"),
    Number("%.2f", true, 3, "{value}", 0.002f, "0.00"),
    Number("%.2f", true, 3, "{value}", 0.5f, "0.50"),
    Number("%.2f", true, 3, "{value}", -1234.5f, "-1230.00"),
    Number("%.2f", true, -1, "{value}", -1234.0f, "-1234.00"),
    Number("%.2f", true, 3, "{value}", 0.0f, "0.00"),
    Number("%.2f", true, -1, "{value}", 5e-7f, "0.50\xC2\xB5"),
    Number("%.2f", true, -1, "{value}", 3e12f, "3.00T"),
    Number("%.2f", true, -1, "{value}", 2.5e6f, "2.50M"),
    Number("%.3g", true, -1, "{value}", 1e15f, "1e+15"),
    Number("%.2g", true, -1, "{value}", 1e-12f, "1e-12"),
    Number("%.2f", true, 3, "{value}", kInf, "inf"),
    Number("%.2f", true, 3, "{value}", -kInf, "-inf"),
    Number("%.2f", true, 3, "{value}", kNaN, "nan"),
    Number("%.1f", true, -1, "{value} Hz", 1500.0f, "1.5k Hz"),
    // Templates.
    Number("%.2f", false, -1, "a{{b{value}c", 1.0f, "a{b1.00c"),
    Number("%.2f", false, -1, "{unknown} {value}", 1.0f, "{unknown} 1.00"),
    Number("%.2f", false, -1, "{Value}", 1.0f, "{Value}"),
    Number("%.2f", false, -1, "x {value", 1.0f, "x {value"),
    Number("%.2f", false, -1, "no keys}", 1.0f, "no keys}"),
    Number("%.2f", false, -1, "{{value}", 1.0f, "{value}"),
    Number("%.2f", false, -1, "{value}{value}", 1.0f, "1.001.00"),
    Number("%.2f", false, -1, "", 1.0f, ""),
    // Enumerations: the nearest integer (halves up), minus the first value.
    Enum("Off;On", 0, 0.0f, "Off"),
    Enum("Off;On", 0, 0.4f, "Off"),
    Enum("Off;On", 0, 0.6f, "On"),
    Enum("Off;On", 0, 1.49f, "On"),
    Enum("Off;On", 0, 1.5f, kOut),
    Enum("Off;On", 0, -0.4f, "Off"),
    Enum("Off;On", 0, -0.6f, kOut),
    Enum("Off;On", 0, -1.6f, kOut),
    Enum("left;center;right", -1, -1.0f, "left"),
    Enum("left;center;right", -1, -0.6f, "left"),
    Enum("left;center;right", -1, -0.5f, "center"),
    Enum("Off;On", 0, kNaN, kOut),
    Enum("Off;On", 0, kInf, kOut),
    Enum("Off;On", 0, -kInf, kOut),
    Enum("Off;On", 0, 3e9f, kOut),
    Enum("Off;On", 0, -3e9f, kOut),
    Enum("normal;diff", 0, 0.0f, "normal"),
    Enum("normal;diff", 0, 1.0f, "diff"),
    Enum("wireframe;solid", 1, 1.0f, "wireframe"),
    Enum("wireframe;solid", 1, 2.0f, "solid"),
    Enum("wireframe;solid", 1, 0.0f, kOut),
    Enum("a;;b", 0, 1.0f, ""),
    Enum("a;;b", 0, 2.0f, "b"),
    Enum("a;b;", 0, 2.0f, ""),
    Enum("a;b;", 0, 3.0f, kOut),
    Enum("", 0, 0.0f, kOut),
    Enum("x;y", INT_MIN, -2147483648.0f, "x"),
    Enum("x;y", INT_MAX, 2147483648.0f, "y"),
    Enum("x;y", 0, 1e19f, kOut),
    // Descriptions: Gain is a float record (-60 to 60 dB, "%.2f"), Bypass an Off;On switch.
    Data("%.1f", false, "{text_value} {unit}", kGainInfo, 2.5f, "2.50 dB"),
    Data("%.1f", false, "{name}={value}{unit}", kGainInfo, 2.5f, "Gain=2.5dB"),
    Data("%.1f", false, "{min}..{max} ({default})", kGainInfo, 0.0f, "-60.0..60.0 (-6.0)"),
    Data("%.1f", false, "{comment}", kGainInfo, 0.0f, "Output level"),
    Data("%.1f", false, "{Unit}{units}{", kGainInfo, 0.0f, "{Unit}{units}{"),
    Data("%.2f", true, "{value}{unit}", kGainInfo, 1500.0f, "1.50kdB"),
    Data("%.1f", false, "{name}: {text_value}{unit}", kBypassInfo, 1.0f, "Bypass: On"),
    Data("%.1f", false, "{text_value} {unit}", kNoInfo, 2.5f, "2.50 "),
    Data("%.1f", false, "[{name}]{min}", kNoInfo, 2.5f, "[]0.0"),
};

// Builds a new formatter for the row, owned by the caller, so no setting carries over from one row
// to the next.
std::unique_ptr<IParamValueToText> MakeFormatter(const SFormatCase& c) {
  switch (c.kind) {
    case SFormatCase::kNumber: {
      auto formatter = std::make_unique<CParamValueToText>(c.text, c.prefixes, c.textTemplate);
      // Rounding comes before the prefix: 999.9 with three digits becomes 1000 and then "1.00k",
      // not "999.90".
      formatter->SetSignificantDigits(c.digits);
      return formatter;
    }
    case SFormatCase::kEnum:
      // Here the digits field is the first value. With "left;center;right" starting at -1, the
      // value -0.5 rounds up to 0 and gives index 0 - (-1) = 1, "center", while -0.6 rounds to -1
      // and gives "left". The rows at the INT limits need the subtraction done in a type wider
      // than int.
      return std::make_unique<CEnumToText>(c.text, c.digits);
    case SFormatCase::kData: {
      // Two formats are at work in these rows. {value}, {min}, {max} and {default} use the one
      // given here, and {text_value} uses the record's own. For Gain at 2.5 that means "2.5"
      // against "2.50".
      auto formatter = std::make_unique<CParamDataToText>(c.text, c.prefixes, c.textTemplate);
      // Rows without a record keep the formatter's initial description, in which name and unit are
      // empty and the minimum is 0.
      if (c.info == kGainInfo) {
        formatter->SetParamInfo(CParamInfo(2, -60.0f, 60.0f, -6.0f, "Gain", "dB", "Output level"));
      } else if (c.info == kBypassInfo) {
        formatter->SetParamInfo(CParamInfo(0, 0.0f, 1.0f, 0.0f, "Bypass", nullptr, nullptr, new CEnumToText("Off;On", 0), true));
      }
      return formatter;
    }
  }
  // All three kinds return inside the switch, so no row of the table gets here.
  return nullptr;
}

// Shared by the two table tests, so that both locales are held to the same expected texts.
void ExpectEveryFormatCase() {
  for (const SFormatCase& c : kFormatCases) {
    // Names the row in a failure message. Enumeration rows have a null template, so an empty text
    // is shown for them.
    SCOPED_TRACE(testing::Message() << "formatter \"" << c.text << "\" template \""
                                    << (c.textTemplate ? c.textTemplate : "") << "\" value " << c.value);
    const std::unique_ptr<IParamValueToText> formatter = MakeFormatter(c);
    // One side is a std::string, so this compares characters and not pointers.
    EXPECT_EQ(c.expected, TextOf(*formatter, c.value));
    // A clone shows the same text.
    const std::unique_ptr<IParamValueToText> clone(formatter->Clone());
    EXPECT_EQ(c.expected, TextOf(*clone, c.value));
  }
}

}  // namespace

TEST(ValueToText, FormatsEveryCaseOfTheTable) { ExpectEveryFormatCase(); }

TEST(ValueToText, FormatsEveryCaseInTheCLocaleUnderACommaLocale) {
  // Has to stay in scope until the table is done, since the formatting must happen while the comma
  // locale is in force.
  NimbalTest::CCommaLocale locale;
  // Skipped rather than passed, because without such a locale the run would only repeat the test
  // above.
  if (!locale.IsActive()) GTEST_SKIP() << "no locale with a comma decimal separator is installed";
  ExpectEveryFormatCase();
}

TEST(ValueToText, LongNumbersAreCutToTheNumberBuffer) {
  CParamValueToText formatter("%.500f", false, "<{value}>");
  // The format must count as valid, or the default "%.2f" would be printed and the length below
  // would mean nothing. The table shows that a precision of 600 is refused.
  ASSERT_TRUE(CParamValueToText::IsValidNumberFormat("%.500f"));
  const std::string text = TextOf(formatter, 1e30f);
  // The number fills the buffer except for its terminating null, and the template adds the two
  // angle brackets.
  ASSERT_EQ(static_cast<size_t>(CParamValueToText::kNumberBufferSize - 1) + 2, text.size());
  // This is the exact value of the float nearest to 1e30, so its digits go on past the precision
  // of a float.
  EXPECT_EQ(0u, text.find("<1000000015047466219876688855040.000"));
  // Only the number is cut; the template text after it is still there.
  EXPECT_EQ('>', text.back());
}

TEST(ValueToText, SettersNotifyOnlyOnAChange) {
  NimbalTest::CEventRecorder recorder;
  CParamValueToText formatter("%.2f", false, "{value}");
  formatter.GetChangedEvent().Connect(recorder.Listener("changed"));

  // All four setters are given the values already in place, so none of them may notify.
  formatter.SetFormat("%.2f");
  formatter.SetTemplate("{value}");
  formatter.SetUnitPrefixes(false);
  formatter.SetSignificantDigits(-1);
  EXPECT_EQ(0, recorder.Size());

  formatter.SetFormat("%.1f");
  formatter.SetTemplate("{value} dB");
  formatter.SetUnitPrefixes(true);
  formatter.SetSignificantDigits(3);
  EXPECT_EQ(4, recorder.Size());
  // 1234.5 rounds to 1230 with three digits, is scaled to 1.23, and "%.1f" then shows 1.2.
  EXPECT_EQ("1.2k dB", TextOf(formatter, 1234.5f));

  // Null counts as the empty text.
  formatter.SetTemplate("");
  // The empty text was the fifth notification. Null is equal to it, so there is no sixth.
  formatter.SetTemplate(nullptr);
  EXPECT_EQ(5, recorder.Size());
  EXPECT_STREQ("", formatter.GetTemplate());
}

TEST(ValueToText, ABadFormatIsKeptAsGivenButNeverPrinted) {
  CParamValueToText formatter("%.1f", false, "{value}");
  formatter.SetFormat("%s%s%s%n");
  // The getter returns the rejected text unchanged, while printing falls back to "%.2f" until a
  // valid format is set.
  EXPECT_STREQ("%s%s%s%n", formatter.GetFormat());
  EXPECT_EQ("2.50", TextOf(formatter, 2.5f));
  formatter.SetFormat(nullptr);
  EXPECT_EQ("2.50", TextOf(formatter, 2.5f));
  formatter.SetFormat("%.3f");
  EXPECT_EQ("2.500", TextOf(formatter, 2.5f));
}

TEST(ValueToText, ClonesAreIndependentOfTheirSource) {
  auto source = std::make_unique<CParamValueToText>("%.1f", true, "{value}V");
  source->SetSignificantDigits(2);
  NimbalTest::CEventRecorder recorder;
  source->GetChangedEvent().Connect(recorder.Listener("source"));

  std::unique_ptr<IParamValueToText> clone(source->Clone());
  // Clone returns the interface, and the setters are on the class. This pointer only borrows the
  // object; the unique_ptr still owns it.
  auto* typed = dynamic_cast<CParamValueToText*>(clone.get());
  ASSERT_NE(nullptr, typed);
  EXPECT_EQ(2, typed->GetSignificantDigits());
  typed->SetFormat("%.3f");
  EXPECT_EQ(0, recorder.Size());  // the clone's event has no listener of the source
  // The clone is used after its source is gone, so it must hold its own copies of the format and
  // the template.
  source.reset();
  // Two digits turn 1234.5 into 1200, and the clone's "%.3f" prints it as 1.200 with the prefix k.
  EXPECT_EQ("1.200kV", TextOf(*clone, 1234.5f));
}

TEST(ValueToText, RoundsToSignificantDigits) {
  // Zero has no logarithm to take an exponent from, so it must come back as it is.
  EXPECT_EQ(0.0f, CParamValueToText::RoundToSignificantDigits(0.0f, 3));
  EXPECT_EQ(1230.0f, CParamValueToText::RoundToSignificantDigits(1234.5f, 3));
  EXPECT_EQ(-1230.0f, CParamValueToText::RoundToSignificantDigits(-1234.5f, 3));
  EXPECT_EQ(0.123f, CParamValueToText::RoundToSignificantDigits(0.123456f, 3));
  EXPECT_EQ(0.0123f, CParamValueToText::RoundToSignificantDigits(0.012345f, 3));
  // Rounding may carry into a new digit: 999.9 becomes 1000.
  EXPECT_EQ(1000.0f, CParamValueToText::RoundToSignificantDigits(999.9f, 3));
  // Nothing to round: out-of-range digit counts and values that are not finite.
  EXPECT_EQ(1234.5f, CParamValueToText::RoundToSignificantDigits(1234.5f, 0));
  EXPECT_EQ(1234.5f, CParamValueToText::RoundToSignificantDigits(1234.5f, 400));
  EXPECT_EQ(kInf, CParamValueToText::RoundToSignificantDigits(kInf, 3));
  EXPECT_TRUE(std::isnan(CParamValueToText::RoundToSignificantDigits(kNaN, 3)));
  // The smallest float is about 1.4e-45. Keeping three digits would take a scale near 1e47, more
  // than a float can hold, so the value is expected back unchanged.
  const float smallest = std::numeric_limits<float>::denorm_min();
  EXPECT_EQ(smallest, CParamValueToText::RoundToSignificantDigits(smallest, 3));
}

TEST(ParamDataToText, SetParamInfoNotifiesEveryTimeAndCopiesTheRecord) {
  NimbalTest::CEventRecorder recorder;
  CParamDataToText formatter("%.1f", false, "{text_value} {unit}");
  formatter.GetChangedEvent().Connect(recorder.Listener("changed"));
  auto info = std::make_unique<CParamInfo>(2, 0.0f, 10.0f, 1.0f, "Level", "dB", nullptr);
  formatter.SetParamInfo(*info);
  // The same record again still notifies, unlike the number formatter's setters, which compare
  // first.
  formatter.SetParamInfo(*info);
  EXPECT_EQ(2, recorder.Size());
  // A copy: later changes of the record and its end do not reach the formatter.
  info->SetUnit("Hz");
  info.reset();
  EXPECT_EQ("1.00 dB", TextOf(formatter, 1.0f));
  // Its own description may be handed back to it.
  formatter.SetParamInfo(formatter.GetParamInfo());
  EXPECT_EQ(3, recorder.Size());
  EXPECT_EQ("1.00 dB", TextOf(formatter, 1.0f));
}

TEST(ParamDataToText, ACloneKeepsTheDescription) {
  CParamDataToText formatter("%.1f", false, "{name} {min} {text_value} {unit}");
  // The record is a temporary that ends with this statement, so the clone below can only show a
  // description that was copied.
  formatter.SetParamInfo(CParamInfo(2, -3.0f, 3.0f, 0.0f, "Pan", "%", nullptr));
  std::unique_ptr<IParamValueToText> clone(formatter.Clone());
  // The minimum follows the formatter's "%.1f", while the value follows the record and keeps two
  // decimals.
  EXPECT_EQ("Pan -3.0 1.25 %", TextOf(*clone, 1.25f));
}

TEST(EnumToText, SetItemsReplacesItemsAndFirstValue) {
  CEnumToText formatter("Off;On", 0);
  EXPECT_EQ(2, formatter.GetItemCount());
  // Both the list and the first value are replaced: -1 now gives index 0 and 1 gives index 2.
  formatter.SetItems("left;center;right", -1);
  EXPECT_EQ(3, formatter.GetItemCount());
  EXPECT_EQ(-1, formatter.GetFirstValue());
  EXPECT_EQ("left", TextOf(formatter, -1.0f));
  EXPECT_EQ("right", TextOf(formatter, 1.0f));
  // NaN has no nearest integer. The index -1 means no item, and such values print as the
  // out-of-bounds text.
  EXPECT_EQ(-1, formatter.GetIndex(kNaN));
  // Its own item as the new list.
  formatter.SetItems(formatter.GetItem(1), 0);
  EXPECT_EQ(1, formatter.GetItemCount());
  EXPECT_EQ("center", TextOf(formatter, 0.0f));
  // Null leaves no items at all, so even the first value is out of bounds.
  formatter.SetItems(nullptr, 0);
  EXPECT_EQ(0, formatter.GetItemCount());
  EXPECT_EQ(kOut, TextOf(formatter, 0.0f));
}
