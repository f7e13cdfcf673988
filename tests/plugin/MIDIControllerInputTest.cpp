/*
 * Checks how a raw MIDI message becomes a parameter value. The helper maps one input setting,
 * sends a status byte and a value for controller 7 through ApplyMIDIControllerInput, and returns
 * what the parameter holds afterwards.
 */
#include <gtest/gtest.h>

#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/MIDIControllerInput.h"
#include "plugin/PluginStateFixture.h"

using Nimbal::Audio::Plugin::ApplyMIDIControllerInput;
using Nimbal::Audio::Plugin::CMIDIController;

namespace {

// Input setting 2 ("Gain", -60..12 dB, default 0) listens to controller 7 on channel 2.
struct SMapping {
  explicit SMapping(float min, float max) {
    controller.SetCounts(3, 0);
    auto& gain = controller.GetInputSettings().GetAt(2);
    gain.SetEnabled(true);
    gain.SetChannel(2);
    gain.SetNumber(7);
    gain.SetMin(min);
    gain.SetMax(max);
    // A starting value that none of the mapped results equals, so reading -30 back means the
    // message was ignored.
    params.GetAt(2).SetValue(-30.0f);
  }
  float Send(unsigned char status, unsigned char value) {
    ApplyMIDIControllerInput(controller.GetInputSettings(), params, status, 7, value);
    return params.GetAt(2).GetValue();
  }
  CMIDIController controller;
  NimbalTest::CRawParams params;
};

}  // namespace

TEST(MIDIControllerInput, MappedValuesStayWithinTheParametersRange) {
  // Status 0xB1 is a control change on channel 2, since the low four bits count channels from 0;
  // 0xB0 is channel 1 and 0x91 a note on. Value 0 gives min and 127 gives max, also when min is
  // the larger, and the result is then held to -60 to 12. In the overflowing row the span of 6e38
  // exceeds the float range, and the parameter ends at its default of 0.
  struct SCase {
    const char* label;
    float min, max;
    unsigned char status, value;
    float expected;
  } cases[] = {
      {"top of the range", -50.0f, 10.0f, 0xB1, 127, 10.0f},
      {"bottom of the range", -50.0f, 10.0f, 0xB1, 0, -50.0f},
      {"inverted range", 10.0f, -50.0f, 0xB1, 127, -50.0f},
      {"mapping wider than the parameter", -1000.0f, 1000.0f, 0xB1, 127, 12.0f},
      {"mapping below the parameter", -1000.0f, 1000.0f, 0xB1, 0, -60.0f},
      {"overflowing mapping", -3e38f, 3e38f, 0xB1, 100, 0.0f},
      {"other channel", -50.0f, 10.0f, 0xB0, 127, -30.0f},
      {"note on is no controller", -50.0f, 10.0f, 0x91, 127, -30.0f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    SMapping mapping(c.min, c.max);
    EXPECT_EQ(c.expected, mapping.Send(c.status, c.value));
  }
}

TEST(MIDIControllerInput, EverySettingListeningToTheMessageReacts) {
  SMapping mapping(-50.0f, 10.0f);
  auto& bands = mapping.controller.GetInputSettings().GetAt(1);
  bands.SetEnabled(true);
  bands.SetChannel(0);  // any channel
  bands.SetNumber(7);
  bands.SetMin(0.0f);
  bands.SetMax(9.0f);
  EXPECT_EQ(10.0f, mapping.Send(0xB1, 127));
  EXPECT_EQ(7.0f, mapping.params.GetAt(1).GetValue());  // 9 held to "Bands" 1..7
  bands.SetEnabled(false);
  mapping.params.GetAt(1).SetValue(3.0f);
  // Status 0xB5 is channel 6, which the second mapping would accept if it were enabled.
  mapping.Send(0xB5, 0);
  EXPECT_EQ(3.0f, mapping.params.GetAt(1).GetValue());
}
