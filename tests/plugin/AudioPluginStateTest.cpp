/*
 * Writes a plug-in's state to XML and to memory objects, reads it back, and feeds the reader old,
 * partial and damaged input. Each SStateParts holds a state together with the parts it saves:
 * parameters, MIDI settings, editor and model. Customise moves those parts off their defaults,
 * Write and Read carry them through XML text, and the tests compare a second set of parts or
 * change the stored data in between. Reading is tolerant: what is missing or unreadable takes its
 * default, and the call still succeeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginState.h"
#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "plugin/PluginStateFixture.h"
#include "support/CommaLocale.h"

using Nimbal::Audio::Plugin::CAudioPluginState;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::CXmlDataObject;
using NimbalTest::SStateParts;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// WriteToString hands over an array that must be released with delete[]. If the pointer is still
// null, the result is an empty string.
std::string Text(const CXmlDataObject& document) {
  char* text = nullptr;
  EXPECT_TRUE(document.WriteToString(&text));
  std::string result(text ? text : "");
  delete[] text;
  return result;
}

// The result of Serialize goes to ok and is otherwise dropped, since a failed write still leaves
// text worth comparing.
std::string Write(const SStateParts& parts, bool* ok = nullptr) {
  CXmlDataObject document("Preset");
  const bool written = parts.state.Serialize(document);
  if (ok != nullptr) *ok = written;
  return Text(document);
}

void Read(SStateParts& parts, const std::string& text) {
  CXmlDataObject document("Preset");
  ASSERT_TRUE(document.LoadFromMemory(text.data(), static_cast<int>(text.size())));
  EXPECT_TRUE(parts.state.DeSerialize(document));
}

// Away from every default: user values, own MIDI and automation settings.
void Customise(SStateParts& parts) {
  parts.programName = "Warm Lows";
  parts.params.GetAt(0).SetValue(1.0f);
  parts.params.GetAt(1).SetValue(5.0f);
  parts.params.GetAt(2).SetValue(-12.25f);
  // Settings are stored only while their defaults are not followed, so these must be off for the
  // MIDI values below to reach the document.
  parts.followInput.SetValue(false);
  parts.followOutput.SetValue(false);
  parts.followAutomation.SetValue(false);
  for (int i = 0; i < 3; ++i) {
    auto& setting = parts.midi.GetInputSettings().GetAt(i);
    setting.SetEnabled(true);
    // Each item gets values of its own, so a mix-up between items shows: item 2 has channel 3,
    // number 22 and the range -1 to 2.1.
    setting.SetChannel(i + 1);
    setting.SetNumber(20 + i);
    setting.SetMin(-0.5f * i);
    setting.SetMax(0.1f + i);
  }
  parts.midi.GetOutputSettings().GetAt(1).SetNumber(77);
  parts.midi.GetAutomationSettings().GetAt(0).SetEnabled(false);
  parts.gui.value = 640;
  parts.model.value = 17;
}

}  // namespace

TEST(AudioPluginState, WrittenStateReadsBackToTheSameTextAndValues) {
  SStateParts original;
  Customise(original);
  bool ok = false;
  const std::string text = Write(original, &ok);
  EXPECT_TRUE(ok);

  SStateParts restored;
  Read(restored, text);
  // Comparing the text also covers fields without a check of their own, such as each input
  // setting's minimum.
  EXPECT_EQ(text, Write(restored));
  EXPECT_STREQ("Warm Lows", restored.programName.GetString());
  EXPECT_EQ(1.0f, restored.params.GetAt(0).GetValue());
  EXPECT_EQ(5.0f, restored.params.GetAt(1).GetValue());
  EXPECT_EQ(-12.25f, restored.params.GetAt(2).GetValue());
  EXPECT_FALSE(restored.followInput.GetValue());
  EXPECT_FALSE(restored.followOutput.GetValue());
  EXPECT_FALSE(restored.followAutomation.GetValue());
  for (int i = 0; i < 3; ++i) {
    const auto& setting = restored.midi.GetInputSettings().GetAt(i);
    EXPECT_EQ(i + 1, setting.GetChannel());
    EXPECT_EQ(20 + i, setting.GetNumber());
    // Holds exactly only if the text has enough digits to restore the same float.
    EXPECT_EQ(0.1f + i, setting.GetMax());
  }
  EXPECT_EQ(77, restored.midi.GetOutputSettings().GetAt(1).GetNumber());
  EXPECT_FALSE(restored.midi.GetAutomationSettings().GetAt(0).IsEnabled());
  EXPECT_EQ(640, restored.gui.value);
  EXPECT_EQ(17, restored.model.value);
}

// With all three defaults followed, no settings objects are written. "paramCount" leaves out the
// bypass, so "param0" is the default 3 of parameter 1 and "param1" the -6.5 set here.
TEST(AudioPluginState, WritesTheDocumentInItsOrder) {
  SStateParts parts;
  parts.params.GetAt(2).SetValue(-6.5f);
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Preset><version>2</version><progName>User</progName>"
      "<bypass>0</bypass><inputParams><paramCount>2</paramCount><param0>3</param0><param1>-6.5</param1>"
      "</inputParams><MIDIInputDefault>1</MIDIInputDefault><MIDIOutputDefault>1</MIDIOutputDefault>"
      "<GUI><width>0</width></GUI><model><knob>0</knob></model>"
      "<AutomationOutputDefault>1</AutomationOutputDefault></Preset>",
      Write(parts));
}

TEST(AudioPluginState, NumbersAreWrittenAndReadTheSameUnderACommaLocale) {
  SStateParts parts;
  Customise(parts);
  // Has to be made before the locale changes, as the reference with decimal points;
  // locale-dependent formatting would turn -12.25 into "-12,25" afterwards.
  const std::string expected = Write(parts);
  NimbalTest::CCommaLocale locale;
  if (!locale.IsActive()) GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_EQ(expected, Write(parts));
  SStateParts restored;
  Read(restored, expected);
  EXPECT_EQ(-12.25f, restored.params.GetAt(2).GetValue());
}

TEST(AudioPluginState, EmptyStateGivesEveryDefault) {
  SStateParts parts;
  // Starts away from the defaults, so that the read has to replace values and not merely leave
  // them alone.
  Customise(parts);
  const CMemDataObject empty;
  EXPECT_TRUE(parts.state.DeSerialize(empty));
  EXPECT_STREQ("Default", parts.programName.GetString());
  EXPECT_EQ(0.0f, parts.params.GetAt(0).GetValue());
  EXPECT_EQ(3.0f, parts.params.GetAt(1).GetValue());
  EXPECT_EQ(0.0f, parts.params.GetAt(2).GetValue());
  EXPECT_TRUE(parts.followInput.GetValue());
  EXPECT_TRUE(parts.followOutput.GetValue());
  EXPECT_TRUE(parts.followAutomation.GetValue());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(100 + i, parts.midi.GetInputSettings().GetAt(i).GetNumber());
  EXPECT_EQ(10, parts.midi.GetOutputSettings().GetAt(0).GetChannel());
  EXPECT_FALSE(parts.midi.GetAutomationSettings().GetAt(1).IsEnabled());
  EXPECT_EQ(-1, parts.gui.value);  // read from an empty object
  EXPECT_EQ(-1, parts.model.value);
}

TEST(AudioPluginState, AutomationSettingsAreReadOnlyFromVersionTwo) {
  SStateParts source;
  Customise(source);
  CMemDataObject stored;
  // Stored with its own automation settings; the cases change only the version number. Below 2, or
  // without one, the stored automation part is ignored and the defaults are followed.
  source.state.Serialize(stored);
  struct SCase {
    const char* label;
    int version;  // -1: no "version"
    bool follows;
  } cases[] = {{"no version", -1, true}, {"version 1", 1, true}, {"version 2", 2, false}, {"version 7", 7, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.version < 0) {
      stored.Remove("version");
    } else {
      stored.WriteInt("version", c.version);
    }
    SStateParts parts;
    parts.followAutomation.SetValue(false);
    parts.state.DeSerialize(stored);
    EXPECT_EQ(c.follows, parts.followAutomation.GetValue());
    // Automation item 0 was disabled in the state, item 1 enabled; the
    // defaults disable both.
    EXPECT_EQ(!c.follows, parts.midi.GetAutomationSettings().GetAt(1).IsEnabled());
  }
}

// Without "paramCount" the stored 6 and -3 are ignored and parameters 1 and 2 go to their defaults
// 3 and 0; the bypass lies outside that object and is read all the same.
TEST(AudioPluginState, ParamsWithoutTheirCountAllTakeTheirDefaults) {
  SStateParts parts;
  CMemDataObject stored, params;
  params.WriteFloat("param0", 6.0f);
  params.WriteFloat("param1", -3.0f);
  stored.WriteObject("inputParams", params);
  stored.WriteFloat("bypass", 1.0f);
  parts.state.DeSerialize(stored);
  EXPECT_EQ(1.0f, parts.params.GetAt(0).GetValue());
  EXPECT_EQ(3.0f, parts.params.GetAt(1).GetValue());
  EXPECT_EQ(0.0f, parts.params.GetAt(2).GetValue());
}

TEST(AudioPluginState, FollowedMIDIDefaultsIgnoreStoredSettings) {
  SStateParts source;
  Customise(source);
  CMemDataObject stored;
  source.state.Serialize(stored);
  // Overwrites the flag but leaves the stored input settings, with number 20 for item 0, in place;
  // the flag wins and the default 100 is used. The output settings have their own flag and are
  // still read.
  stored.WriteBool("MIDIInputDefault", true);
  SStateParts parts;
  parts.state.DeSerialize(stored);
  EXPECT_TRUE(parts.followInput.GetValue());
  EXPECT_EQ(100, parts.midi.GetInputSettings().GetAt(0).GetNumber());
  EXPECT_FALSE(parts.followOutput.GetValue());
  EXPECT_EQ(77, parts.midi.GetOutputSettings().GetAt(1).GetNumber());
}

TEST(AudioPluginState, IncomingParameterValuesAreKeptInTheirRecordsRange) {
  // "Bands" runs from 1 to 7, default 3, and "Gain" from -60 to 12, default 0, so 9 gives 7 and 9,
  // and 0.5 gives 1 and 0.5. Infinities and NaN take the default instead of a limit, and 1e39 is
  // treated like them because it exceeds the largest float.
  struct SCase {
    const char* text;  // stored text of every value
    float bypass, bands, gain;
  } cases[] = {
      {"9", 1.0f, 7.0f, 9.0f},         {"-100", 0.0f, 1.0f, -60.0f}, {"nan", 0.0f, 3.0f, 0.0f},
      {"inf", 0.0f, 3.0f, 0.0f},       {"-inf", 0.0f, 3.0f, 0.0f},   {"1e39", 0.0f, 3.0f, 0.0f},
      {"0.5", 0.5f, 1.0f, 0.5f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string value(c.text);
    const std::string text = "<Preset><version>2</version><bypass>" + value + "</bypass><inputParams><paramCount>2" +
                             "</paramCount><param0>" + value + "</param0><param1>" + value +
                             "</param1></inputParams></Preset>";
    SStateParts parts;
    Read(parts, text);
    EXPECT_EQ(c.bypass, parts.params.GetAt(0).GetValue());
    EXPECT_EQ(c.bands, parts.params.GetAt(1).GetValue());
    EXPECT_EQ(c.gain, parts.params.GetAt(2).GetValue());
  }
}

TEST(AudioPluginState, DamagedChunkKeepsEveryFieldThatCanStillBeRead) {
  SStateParts parts;
  // The root's name differs and is accepted. A count that is present but no number still lets the
  // parameters be read, unlike a missing one. Text where the editor's object belongs does not stop
  // the model after it from being read.
  Read(parts,
       "<Chunk><version>two</version><progName>Kept</progName><bypass>x</bypass><inputParams><paramCount>?"
       "</paramCount><param0>5</param0><param1>1,5</param1></inputParams><MIDIInputDefault>maybe"
       "</MIDIInputDefault><GUI>800</GUI><model><knob>4</knob></model></Chunk>");
  EXPECT_STREQ("Kept", parts.programName.GetString());
  EXPECT_EQ(0.0f, parts.params.GetAt(0).GetValue());
  EXPECT_EQ(5.0f, parts.params.GetAt(1).GetValue());
  EXPECT_EQ(1.0f, parts.params.GetAt(2).GetValue());  // the number up to the comma
  EXPECT_TRUE(parts.followInput.GetValue());
  EXPECT_EQ(4, parts.model.value);

  // A chunk cut short is no document: the reader gets the defaults, nothing worse.
  SStateParts cut;
  Customise(cut);
  const std::string text = Write(cut);
  CXmlDataObject document("Preset");
  EXPECT_FALSE(document.LoadFromMemory(text.data(), static_cast<int>(text.size() / 2)));
  EXPECT_TRUE(cut.state.DeSerialize(document));
  EXPECT_STREQ("Default", cut.programName.GetString());
  EXPECT_EQ(3.0f, cut.params.GetAt(1).GetValue());
}

TEST(AudioPluginState, SettingThatCannotBeWrittenIsLeftOutAndReadAsTheGlobalDefault) {
  SStateParts source;
  Customise(source);
  // A curve that cannot be written: setting 1 is left out whole and Serialize reports false, yet
  // the settings and sections after it are still written.
  source.midi.GetInputSettings().GetAt(1).SetCurve(static_cast<Nimbal::DataModel::Objects::EParamValueCurve>(13));
  bool ok = true;
  const std::string text = Write(source, &ok);
  EXPECT_FALSE(ok);
  const size_t begin = text.find("<MIDIInputSettings>"), end = text.find("</MIDIInputSettings>");
  ASSERT_NE(std::string::npos, end);
  const std::string inputs = text.substr(begin, end - begin);
  EXPECT_NE(std::string::npos, inputs.find("<setting0>"));
  EXPECT_EQ(std::string::npos, inputs.find("<setting1>"));
  EXPECT_NE(std::string::npos, inputs.find("<setting2>"));
  EXPECT_NE(std::string::npos, text.find("<AutomationOutputSettings>"));

  SStateParts restored;
  Read(restored, text);
  EXPECT_EQ(1, restored.midi.GetInputSettings().GetAt(0).GetChannel());
  // Item 1 was set to channel 2 and number 21; with no stored entry it takes the global defaults 9
  // and 101.
  EXPECT_EQ(9, restored.midi.GetInputSettings().GetAt(1).GetChannel());
  EXPECT_EQ(101, restored.midi.GetInputSettings().GetAt(1).GetNumber());
  EXPECT_EQ(3, restored.midi.GetInputSettings().GetAt(2).GetChannel());
}

TEST(AudioPluginState, FailingEditorPartStillWritesEverythingAfterIt) {
  SStateParts parts;
  parts.gui.failWrite = true;
  // Turning this off makes the automation settings part of the output, so there is something after
  // the failing editor to look for.
  parts.followAutomation.SetValue(false);
  CMemDataObject stored;
  EXPECT_FALSE(parts.state.Serialize(stored));
  EXPECT_TRUE(stored.Exists("model"));
  EXPECT_TRUE(stored.Exists("AutomationOutputDefault"));
  EXPECT_TRUE(stored.Exists("AutomationOutputSettings"));
}

TEST(AudioPluginState, UnconnectedParametersAreNeitherWrittenNorRead) {
  SStateParts parts;
  parts.state.SetInputParams(nullptr);
  CMemDataObject stored;
  EXPECT_TRUE(parts.state.Serialize(stored));
  EXPECT_FALSE(stored.Exists("bypass"));
  EXPECT_FALSE(stored.Exists("inputParams"));
  stored.WriteFloat("bypass", 1.0f);
  parts.state.DeSerialize(stored);
  EXPECT_EQ(0.0f, parts.params.GetAt(0).GetValue());
}

TEST(AudioPluginState, FilterWithoutParametersWritesAnEmptyParamsObject) {
  SStateParts parts;
  // Leaves the bypass alone, which makes the parameter object empty, without even a count.
  parts.params.items.resize(1);
  CXmlDataObject document("Preset");
  EXPECT_TRUE(parts.state.Serialize(document));
  EXPECT_NE(std::string::npos, Text(document).find("<inputParams />"));
  EXPECT_TRUE(parts.state.DeSerialize(document));
}

TEST(CheckParamValue, GivesTheDefaultForNonFiniteValuesAndClampsTheRest) {
  using Nimbal::DataModel::Objects::CParamInfo;
  // Minimum, maximum and default follow the first argument. Reversed limits act as if swapped, so
  // -3 gives -1; a default outside the limits is limited itself, so NaN gives 1 rather than 5.
  // Minus infinity yields the default, not the minimum.
  const CParamInfo range(2, -1.0f, 1.0f, 0.25f), reversed(2, 1.0f, -1.0f, 0.25f), outside(2, 0.0f, 1.0f, 5.0f);
  struct SCase {
    const CParamInfo* info;
    float value, expected;
  } cases[] = {{&range, 0.5f, 0.5f},    {&range, 2.0f, 1.0f},      {&range, -kInf, 0.25f},
               {&range, kNaN, 0.25f},   {&reversed, -3.0f, -1.0f}, {&reversed, 0.5f, 0.5f},
               {&outside, kNaN, 1.0f},  {&range, -1.0f, -1.0f}};
  for (const SCase& c : cases) {
    EXPECT_EQ(c.expected, Nimbal::Audio::Plugin::CheckParamValue(*c.info, c.value)) << c.value;
  }
}
