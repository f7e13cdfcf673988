// plugin-host against the product bundles: their controls' texts, their
// states and presets, MIDI controllers mapped by a preset, and renders on the
// audio thread's ring of blocks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/AudioFile.h"
#include "Tools/PluginHostTool/BlockPlan.h"
#include "Tools/PluginHostTool/Commands.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/Signals.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "Tools/PluginHostTool/StateRestore.h"
#include "Tools/PluginHostTool/TextNumbers.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"

using namespace Tools::PluginHostTool;
using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

namespace {

const bool g_preferences = NimbalTest::RedirectUserPreferences();

using SRun = NimbalTest::SHostRun;
using NimbalTest::RunHost;

struct SProduct {
  std::shared_ptr<CBundle> bundle;
  std::unique_ptr<CInstance> instance;
};

SProduct LoadMono() {
  SProduct product;
  std::string error;
  product.bundle = CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  EXPECT_TRUE(product.bundle) << error;
  if (product.bundle) product.instance = product.bundle->CreateInstance(0, 44100, &error);
  EXPECT_TRUE(product.instance) << error;
  return product;
}

// Every text a control shows reads back as the value that shows it: the
// switches' and lists' own texts, the ends of a range, scaled numbers.
TEST(HostProductControls, TakeTheTextsTheyShow) {
  SProduct mono = LoadMono();
  ASSERT_TRUE(mono.instance);
  CInstance& instance = *mono.instance;
  CControlTable table(instance);
  int lists = 0;
  for (const SControl& control : table.GetControls()) {
    if (control.output) continue;
    const int32_t index = control.info.index;
    std::vector<std::string> texts = control.stepTexts;
    if (texts.empty()) texts = {control.lowText, control.highText};
    lists += control.stepTexts.size() > 2 ? 1 : 0;
    for (const std::string& text : texts) {
      int32_t value = 0;
      std::string error;
      ASSERT_TRUE(table.ReadValue(control, text, &value, &error)) << control.name << ": " << error;
      instance.SetControlValue(index, value);
      EXPECT_EQ(text, instance.GetValueText(index, instance.GetControlValue(index))) << control.name;
    }
    instance.SetControlValue(index, control.info.defaultValue);
  }
  EXPECT_GT(lists, 0);  // the slopes and the band count are lists

  const SControl* frequency = table.Find("Freq 1-2");
  ASSERT_TRUE(frequency);
  int32_t value = 0;
  std::string error;
  // Read as the editor's boxes read a typed value.
  for (const char* typed : {"1.5k", "1.5 k", "1.5K", "0.0015M", "1500000m"}) {
    ASSERT_TRUE(table.ReadValue(*frequency, typed, &value, &error)) << typed << ": " << error;
    EXPECT_EQ("1500", instance.GetValueText(frequency->info.index, value)) << typed;
  }

  // A list entry's unit after a number that is none of its entries, a unit the
  // control does not show, and numbers that are no values: refused, with what it takes.
  const SControl* slope = table.Find("slope 1-2");
  ASSERT_TRUE(slope);
  ASSERT_FALSE(slope->unit.empty());
  struct SCase {
    const SControl* control;
    std::string text;
  };
  const SCase refused[] = {{slope, "13 " + slope->unit}, {frequency, "1 parsec"}, {frequency, "1.5 kx"},
                           {frequency, "nan"},           {frequency, "inf"},      {frequency, "  "},
                           {slope, "many"}};
  for (const SCase& c : refused) {
    EXPECT_FALSE(table.ReadValue(*c.control, c.text, &value, &error)) << c.text;
    EXPECT_EQ(0u, error.find("\"" + c.control->name + "\" takes " +
                             (c.control == slope ? slope->stepTexts[0] + " | " : std::string("a number from ")))) << error;
  }
}

std::string ReadFile(const std::string& path) { return NimbalTest::ReadTextFile(path); }

// A state names the product that saved it; one of another product, and a
// state or preset that is not a whole "Preset" document, are refused before
// anything is rendered.
// A plug-in learns its editor's size only by building the editor: info
// leaves it unbuilt unless asked for the size.
TEST(HostProductInfo, PrintsTheEditorSizeOnlyWhenAsked) {
  struct SCase {
    std::vector<std::string> args;
    const char* editorLine;  // null: no editor line at all
  };
  const SCase cases[] = {
      {{"info", NIMBAL_TARNIX_MONO_BUNDLE}, nullptr},
      {{"info", NIMBAL_TARNIX_MONO_BUNDLE, "--editor-size"}, "\neditor: 900 x 580\n"},
      {{"info", "--editor-size", NIMBAL_TARNIX_MONO_BUNDLE}, "\neditor: 900 x 580\n"},
      {{"info", NIMBAL_TEST_BUNDLE, "--editor-size"}, "\neditor: none\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    const SRun run = RunHost(c.args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\ncontrols (index"), std::string::npos) << run.out;
    if (c.editorLine == nullptr) {
      EXPECT_EQ(run.out.find("\neditor:"), std::string::npos) << run.out;
    } else {
      EXPECT_NE(run.out.find(c.editorLine), std::string::npos) << run.out;
    }
  }
}

TEST(HostProductStates, RefusesAnotherProductsStateAndDamagedOnes) {
  NimbalTest::CTempFolder folder;
  const std::string out = folder.Join("out.wav");
  SRun run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", out, "--generate", "demo", "--seconds", "0.05",
                      "--set", "B2 Gain=12", "--save-state", folder.Join("mono.state")});
  ASSERT_EQ(0, run.code) << run.err;
  const std::string state = ReadFile(folder.Join("mono.state"));
  ASSERT_GT(state.size(), 57u);
  const std::string text = state.substr(56, state.size() - 57);
  std::string unstamped = state;
  std::memset(&unstamped[8], 0, 8);
  NimbalTest::WriteTextFile(folder.Join("unstamped.state"), unstamped);
  NimbalTest::WriteTextFile(folder.Join("mono.preset"), text);
  NimbalTest::WriteTextFile(folder.Join("cut.preset"), text.substr(0, text.size() / 2));
  NimbalTest::WriteTextFile(folder.Join("words.preset"), "band 2 at +12 dB");
  NimbalTest::WriteTextFile(folder.Join("other.preset"), "<Settings><version>2</version></Settings>");
  // Whole to the host's check, damaged to the plug-in's reader: its end tag is another's.
  const std::string crossed = "<Preset><progName>x</Bands></Preset>";
  NimbalTest::WriteTextFile(folder.Join("crossed.preset"), crossed);
  NimbalTest::WriteTextFile(folder.Join("crossed.state"), state.substr(0, 56) + crossed + std::string(1, '\0'));
  ::unlink(out.c_str());

  struct SCase {
    const char* bundle;
    const char* option;
    const char* file;
    std::string reason;
  };
  const SCase cases[] = {
      {NIMBAL_TARNIX_STEREO_BUNDLE, "--state", "mono.state", "is a state of product \"13tk\" of maker \"vrnh\""},
      {NIMBAL_TARNIX_MONO_BUNDLE, "--preset", "cut.preset", "is no plug-in state: its XML is damaged"},
      {NIMBAL_TARNIX_MONO_BUNDLE, "--preset", "words.preset", "is no plug-in state: its XML is damaged"},
      {NIMBAL_TARNIX_MONO_BUNDLE, "--preset", "other.preset", "its XML root is <Settings>, not <Preset>"},
      {NIMBAL_TARNIX_MONO_BUNDLE, "--preset", "crossed.preset",
       "Could not load preset file. Invalid preset file. \"" + folder.Join("crossed.preset") +
           "\": the plug-in state is no XML it can read: "},
      {NIMBAL_TARNIX_MONO_BUNDLE, "--state", "crossed.state",
       "\"" + folder.Join("crossed.state") + "\" cannot be restored: the plug-in state is no XML it can read: "},
  };
  for (const SCase& c : cases) {
    run = RunHost({"render", c.bundle, "-o", out, "--generate", "demo", "--seconds", "0.05", c.option,
                   folder.Join(c.file)});
    EXPECT_EQ(1, run.code) << c.file;
    EXPECT_NE(std::string::npos, run.err.find(c.reason)) << run.err;
    EXPECT_EQ("", ReadFile(out)) << c.file;
  }
  // The product's own state and preset restore; a state from before the
  // product was named in it restores with a warning.
  for (const char* option : {"--state", "--preset"}) {
    run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", out, "--generate", "demo", "--seconds", "0.05", option,
                   folder.Join(std::string("mono") + (option == std::string("--state") ? ".state" : ".preset")),
                   "--save-state", folder.Join("again.state")});
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_EQ(std::string::npos, run.err.find("warning")) << run.err;
    EXPECT_EQ(state, ReadFile(folder.Join("again.state"))) << option;
  }
  run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", out, "--generate", "demo", "--seconds", "0.05", "--state",
                 folder.Join("unstamped.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("does not name the product that saved it")) << run.err;
}

// The product's chunk restore answers a preset it refuses as refused, with
// its reason, and keeps the state it had.
TEST(HostProductStates, TheChunkRestoreAnswersARefusedPresetAsRefused) {
  SProduct mono = LoadMono();
  ASSERT_TRUE(mono.instance);
  const uint32_t id = mono.instance->GetChunks()[0].id;
  const std::string before = CurrentStateText(*mono.instance);
  std::string error;
  EXPECT_FALSE(mono.instance->RestoreChunk(
      id, MakeChunkRecord(id, "<Preset><product>vrnh/k692</product><progName>Other</progName></Preset>"), &error));
  const std::vector<std::string> messages = mono.instance->TakeMessages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_NE(std::string::npos, messages[0].find("error: it is a preset of product \"vrnh/k692\"")) << messages[0];
  EXPECT_EQ(before, CurrentStateText(*mono.instance));
  EXPECT_TRUE(mono.instance->RestoreChunk(id, MakeChunkRecord(id, "<Preset><progName>Mine</progName></Preset>"), &error))
      << error;
  EXPECT_NE(std::string::npos, CurrentStateText(*mono.instance).find("Mine"));
}

// MIDI controllers change controls through the plug-in's MIDI settings: a
// preset that maps one makes --midi work, and without one the host says so.
TEST(HostProductMIDI, APresetMapsAControllerToAControl) {
  NimbalTest::CTempFolder folder;
  SProduct mono = LoadMono();
  ASSERT_TRUE(mono.instance);
  CControlTable table(*mono.instance);
  const SControl* gain = table.Find("Gain");
  ASSERT_TRUE(gain);
  // Setting N of the MIDI input settings drives control N + 1.
  const std::string setting = "setting" + std::to_string(gain->info.index - 1);
  NimbalTest::WriteTextFile(folder.Join("cc7.preset"),
                            "<Preset><MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings><" + setting +
                                "><channel>1</channel><number>7</number><enabled>1</enabled><curve>Linear</curve>"
                                "<min>-60</min><max>0</max></" + setting + "></MIDIInputSettings></Preset>");
  NimbalTest::WriteTextFile(folder.Join("cc7.txt"), "100, 1, 7, 0\n");
  SRun run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", folder.Join("out.wav"), "--generate", "demo",
                      "--seconds", "0.05", "--midi", folder.Join("cc7.txt"), "--save-state", folder.Join("plain.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("warning: --midi: the plug-in follows its global MIDI settings")) << run.err;

  run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", folder.Join("out.wav"), "--generate", "demo", "--seconds",
                 "0.05", "--preset", folder.Join("cc7.preset"), "--midi", folder.Join("cc7.txt"), "--save-state",
                 folder.Join("mapped.state")});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("warning")) << run.err;

  // The controller's 0 set the gain to -60 dB; without the mapping it stayed.
  for (const char* name : {"plain.state", "mapped.state"}) {
    const std::string saved = ReadFile(folder.Join(name));
    std::string error;
    ASSERT_TRUE(mono.instance->RestoreChunk(mono.instance->GetChunks()[0].id,
                                            std::vector<uint8_t>(saved.begin(), saved.end()), &error))
        << error;
    EXPECT_EQ(name == std::string("plain.state") ? gain->info.defaultValue : int32_t(INT32_MIN),
              mono.instance->GetControlValue(gain->info.index))
        << name;
  }
  EXPECT_EQ(EMIDIMapping::Mapped, FindMIDIMapping(ReadFile(folder.Join("mapped.state")).substr(56)));
}

// The samples of every channel of a WAV file, channel after channel.
std::vector<std::vector<float>> ReadSamples(const std::string& path) {
  CAudioReader reader;
  std::string error;
  EXPECT_TRUE(reader.Open(path, 1000, 768000, &error)) << error;
  std::vector<std::vector<float>> channels(size_t(reader.GetChannels()), std::vector<float>(size_t(reader.GetFrames())));
  std::vector<float*> pointers;
  for (auto& channel : channels) pointers.push_back(channel.data());
  if (!channels.empty()) reader.Read(pointers.data(), int(reader.GetFrames()));
  return channels;
}

// The audio thread runs the render loop over a ring of blocks while the main
// thread fills and writes them: the audio and the meter rows are
// those of rendering each block with its own hand-over, at block sizes that
// wrap the ring thousands of times, that fill it partly, and with blocks split
// at automation changes and at a MIDI burst larger than a block carries.
TEST(HostProductRender, TheRingWritesWhatRenderingBlockByBlockGives) {
  NimbalTest::CTempFolder folder;
  struct SChange {
    int64_t frame;
    const char* control;
    const char* value;
  };
  const SChange changes[] = {{0, "Bands", "7"},        {2000, "B2 Mute", "On"},   {2000, "Gain", "-12"},
                             {2001, "Freq 1-2", "150"}, {9000, "B2 Mute", "Off"}, {9000, "B7 Solo", "On"}};
  std::string automation;
  for (const SChange& change : changes) {
    automation += std::to_string(change.frame) + ", " + change.control + ", " + change.value + "\n";
  }
  NimbalTest::WriteTextFile(folder.Join("automation.txt"), automation);
  const int64_t kBurstAt = 5000;
  const int kBurst = PH_MAX_MIDI_EVENTS_PER_BLOCK + 100;
  std::string midi;
  for (int e = 0; e < kBurst; ++e) midi += std::to_string(kBurstAt) + ", 1, 7, " + std::to_string(e % 128) + "\n";
  NimbalTest::WriteTextFile(folder.Join("midi.txt"), midi);
  const int kRate = 44100;
  const int64_t kTotal = 13230;  // 0.3 s

  for (int block : {1, 64, 700, 4096}) {
    SCOPED_TRACE("block " + std::to_string(block));
    SRun run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", folder.Join("ring.wav"), "--generate", "demo",
                        "--seconds", "0.3", "--block", std::to_string(block), "--automation",
                        folder.Join("automation.txt"), "--midi", folder.Join("midi.txt"), "--outputs",
                        folder.Join("ring.csv")});
    ASSERT_EQ(0, run.code) << run.err;

    // The same render, one block at a time, each handed to the audio thread.
    SProduct mono = LoadMono();
    ASSERT_TRUE(mono.instance);
    CInstance& instance = *mono.instance;
    CControlTable table(instance);
    std::vector<std::pair<int32_t, int32_t>> resolved;
    std::vector<int64_t> changeFrames;
    for (const SChange& change : changes) {
      int32_t index = 0;
      int32_t value = 0;
      std::string error;
      ASSERT_TRUE(table.Resolve(change.control, change.value, &index, &value, &error)) << error;
      resolved.emplace_back(index, value);
      changeFrames.push_back(change.frame);
    }
    CBlockPlan plan(kTotal, block, changeFrames, std::vector<int64_t>(size_t(kBurst), kBurstAt),
                    PH_MAX_MIDI_EVENTS_PER_BLOCK);
    CSignalGenerator generator("demo", kRate, kTotal);
    std::vector<float> in(static_cast<size_t>(block));
    std::vector<float> out(static_cast<size_t>(block));
    std::vector<float> expected;
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    std::string csv = "sample,seconds";
    std::vector<const SControl*> meters;
    for (const SControl& control : table.GetControls()) {
      if (!control.output) continue;
      meters.push_back(&control);
      csv += "," + CSVField(control.name);
    }
    csv += "\n";
    std::vector<int32_t> last(meters.size(), INT32_MIN);
    SBlock next;
    while (plan.Next(&next)) {
      for (size_t c = next.firstChange; c < next.endChange; ++c) {
        instance.SetControlValue(resolved[c].first, resolved[c].second);
      }
      generator.Fill(inputs, 1, next.start, next.frames);
      std::vector<PH_MidiEvent> events;
      for (size_t e = next.firstEvent; e < next.endEvent; ++e) {
        PH_MidiEvent event{};
        event.frame = int32_t(std::max<int64_t>(0, kBurstAt - next.start));
        event.length = 3;
        event.bytes[0] = 0xB0;
        event.bytes[1] = 7;
        event.bytes[2] = uint8_t(e % 128);
        events.push_back(event);
      }
      instance.Render(inputs, 1, outputs, 1, next.frames, &events);
      expected.insert(expected.end(), out.begin(), out.begin() + next.frames);
      bool changed = next.start == 0;
      for (size_t m = 0; m < meters.size(); ++m) {
        const int32_t value = instance.GetControlValue(meters[m]->info.index);
        changed = changed || value != last[m];
        last[m] = value;
      }
      if (!changed) continue;
      const int64_t position = next.start + next.frames;
      csv += std::to_string(position) + "," + FormatDouble(std::round(double(position) / kRate * 1000.0) / 1000.0);
      for (size_t m = 0; m < meters.size(); ++m) {
        csv += "," + CSVField(instance.GetValueText(meters[m]->info.index, last[m]));
      }
      csv += "\n";
    }
    EXPECT_GT(plan.GetMovedEvents(), 0);

    const std::vector<std::vector<float>> rendered = ReadSamples(folder.Join("ring.wav"));
    ASSERT_EQ(1u, rendered.size());
    ASSERT_EQ(expected.size(), rendered[0].size());
    EXPECT_EQ(0, std::memcmp(expected.data(), rendered[0].data(), expected.size() * sizeof(float)));
    EXPECT_EQ(csv, ReadFile(folder.Join("ring.csv")));
  }
}

// A write that fails half way ends the render there: the loop on the audio
// thread stops, the command fails naming the file, and no file is left.
TEST(HostProductRender, AFailedWriteStopsTheRingAndLeavesNoFile) {
  NimbalTest::CTempFolder folder;
  const std::string out = folder.Join("out.wav");
  SRun run;
  {
    NimbalTest::CFileSizeLimit limit(256 * 1024);
    ASSERT_TRUE(limit.IsActive());
    run = RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "-o", out, "--generate", "noise", "--seconds", "20",
                   "--block", "64"});
  }
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("cannot write \"" + out)) << run.err;
  EXPECT_EQ(std::string::npos, run.err.find("100%")) << run.err;
  EXPECT_NE(0, ::access(out.c_str(), F_OK));
}

}  // namespace
