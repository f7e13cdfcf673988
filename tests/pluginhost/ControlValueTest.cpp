/*
 * Checks how parameter values map to and from int32 control values, and how texts and chunk
 * records keep to the buffer they are given. The range tests go both ways, with out-of-range,
 * empty and NaN input on the way in. The text and record tests vary the capacity or the claimed
 * size to show where the result is cut.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/PluginHost/ControlValue.h"
#include "Platform/PluginHost/PluginControl.h"
#include "Platform/PluginHost/PluginTypes.h"

using namespace PluginHost;

namespace {

struct SToControlCase {
  double x, min, max;
  int32_t expected;
};

// The middle gives INT32_MIN + 0.5 * 4294967295 = -0.5, which must come out as 0; values outside
// the range are clamped to its ends.
TEST(ControlValue, MapsParameterRangeOntoFullInt32Range) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SToControlCase cases[] = {
      {-60, -60, 60, INT32_MIN}, {60, -60, 60, INT32_MAX},  {0, -60, 60, 0},
      {-100, -60, 60, INT32_MIN}, {100, -60, 60, INT32_MAX}, {0.5, 0, 1, 0},
      // An empty range or a NaN has no place in the range: the start, never undefined behaviour.
      {5, 5, 5, INT32_MIN},       {nan, 0, 1, INT32_MIN},    {0.5, nan, 1, INT32_MIN},
  };
  for (const SToControlCase& c : cases) {
    EXPECT_EQ(c.expected, ToControlValue(c.x, c.min, c.max)) << c.x << " in [" << c.min << ", " << c.max << "]";
  }
}

TEST(ControlValue, MapsControlValueBackIntoParameterRange) {
  EXPECT_EQ(-60.0, FromControlValue(INT32_MIN, -60, 60));
  EXPECT_EQ(60.0, FromControlValue(INT32_MAX, -60, 60));
  // Control 0 lies half a step above the middle.
  const double expected = -60.0 + 120.0 * (2147483648.0 / 4294967295.0);
  EXPECT_EQ(expected, FromControlValue(0, -60, 60));
  // That is 120 * 0.5 / 4294967295, so a middle value of 0 doesn't survive the round trip exactly.
  EXPECT_NEAR(1.4e-8, FromControlValue(0, -60, 60), 1e-9);
}

TEST(OnOffControl, UsesWholeRangeSoThatPositiveMeansOn) {
  CPluginControl_OnOff bypass(FourCharCode("bypa"), "Bypass\nByp", false);
  EXPECT_EQ(FourCharCode("bypa"), bypass.GetID());
  EXPECT_EQ(INT32_MIN, bypass.GetDefaultValue());
  EXPECT_EQ(INT32_MIN, bypass.GetValue());
  EXPECT_EQ(2, bypass.GetNumSteps());
  EXPECT_FALSE(bypass.IsContinuous());
  EXPECT_EQ(1, bypass.IsAutomatable(0));
  // The fourth argument, false here, turns automation off; bypass leaves it out and is
  // automatable.
  EXPECT_EQ(0, CPluginControl_OnOff(1, "Fixed", false, false).IsAutomatable(0));
  EXPECT_EQ(INT32_MAX, bypass.GetValueOfText("On"));
  EXPECT_EQ(INT32_MAX, bypass.GetValueOfText("1"));
  EXPECT_EQ(INT32_MIN, bypass.GetValueOfText("0"));
  EXPECT_EQ(INT32_MIN, bypass.GetValueOfText("Off"));
  char text[8];
  // The last argument is 1 or 0, not an end of the int32 range.
  bypass.GetValueText(text, sizeof(text), 1);
  EXPECT_STREQ("On", text);
  bypass.GetValueText(text, sizeof(text), 0);
  EXPECT_STREQ("Off", text);
}

TEST(OnOffControl, GivesTheLongestNameThatFits) {
  CPluginControl_OnOff bypass(FourCharCode("bypa"), "Bypass\nByp", true);
  EXPECT_EQ(INT32_MAX, bypass.GetDefaultValue());
  const struct {
    int32_t capacity;
    const char* expected;
  } cases[] = {{32, "Bypass"}, {7, "Bypass"}, {6, "Byp"}, {4, "Byp"}, {3, "By"}, {1, ""}};
  // A name needs its length plus a terminator: Bypass takes 7, Byp 4. At 3 neither fits, so Byp is
  // cut to By; at 1 only the terminator is left.
  for (const auto& c : cases) {
    char name[32];
    std::memset(name, 'x', sizeof(name));
    bypass.GetNameOfLength(name, c.capacity);
    EXPECT_STREQ(c.expected, name) << c.capacity;
  }
}

TEST(CopyTextOfLength, CutsToCapacityMinusOneAndTerminates) {
  char text[8];
  CopyTextOfLength("OUT:Peak", text, 4);
  EXPECT_STREQ("OUT", text);
  CopyTextOfLength("Peak", text, 5);
  EXPECT_STREQ("Peak", text);
  CopyTextOfLength(nullptr, text, 8);
  EXPECT_STREQ("", text);
  CopyTextOfLength("Peak", nullptr, 8);  // nothing to write into: no crash
}

TEST(ChunkRecord, ReadsAreBoundedByTheRealLength) {
  uint8_t bytes[64] = {0};
  CChunkRecord record(bytes, sizeof(bytes));
  record.SetSize(1000);
  record.SetIdentifier(FourCharCode("vrnh"));
  EXPECT_EQ(1000, record.GetSize());
  EXPECT_EQ(FourCharCode("vrnh"), CConstChunkRecord(bytes, sizeof(bytes)).GetIdentifier());
  // The size field claims 1000 bytes; the data are what the record really holds.
  EXPECT_EQ(8, CConstChunkRecord(bytes, sizeof(bytes)).GetDataLength());
  // The data start after 56 bytes: 64 - 56 = 8 above, 58 - 56 = 2 here, and a negative size gives
  // 0.
  record.SetSize(58);
  EXPECT_EQ(2, CConstChunkRecord(bytes, sizeof(bytes)).GetDataLength());
  record.SetSize(-5);
  EXPECT_EQ(0, CConstChunkRecord(bytes, sizeof(bytes)).GetDataLength());
  // Too short for the identifier: 0, and nothing is read past the end.
  EXPECT_EQ(0u, CConstChunkRecord(bytes, 22).GetIdentifier());
  CChunkRecord tiny(bytes, 2);
  // Two bytes can't hold the size field, so it reads as 0 even after SetSize.
  tiny.SetSize(7);
  EXPECT_EQ(0, tiny.GetSize());
}

}  // namespace
