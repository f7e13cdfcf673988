// A port value means what plugin-host's --set of the same number means: the
// same signal through lilv with port values and through `plugin-host render`
// with --set gives the same samples; a preset chosen in the host's menu sounds
// as the factory preset; a MIDI controller acts at its own frame as --midi.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "LV2TestHost.h"
#include "support/TempFolder.h"

// Renders one generated signal twice, in this process through CLV2Plugin and in a plugin-host
// child process, and compares the two results. The signal reaches the child as a WAV file in a
// temporary folder, its output is read back the same way, and MaxDifference reduces the comparison
// to one number. Settings, presets and mappings have to be applied to the plug-in before Render,
// since the child gets its own on the command line. Tests that change the sound also render a
// fresh instance without the change, so that two hosts ignoring it alike cannot pass. The last
// test compares MIDI messages as text instead of samples.
extern char** environ;

namespace NimbalTest {
namespace {

// Initialised ahead of the test registrations below it, so the call has been made before a test
// creates a plug-in or starts plugin-host.
const bool g_preferences = RedirectUserPreferences();

constexpr int kRate = 48000;
// Given to Render and to --block alike, so both hosts cut the signal at the same frames.
constexpr uint32_t kBlock = 256;
// The two hosts run the same arithmetic on the same floats.
constexpr double kFloatRounding = 1e-6;

using Channels = std::vector<std::vector<float>>;

// Repeatable input: the fixed seed gives the same samples on each call. The generator runs on from
// one channel to the next and the sine's frequency rises with the channel number, so the channels
// differ and a swap or a mix between them shows up.
Channels Signal(uint32_t channels, size_t length) {
  Channels signal(channels, std::vector<float>(length));
  uint32_t state = 12345;
  for (uint32_t c = 0; c < channels; ++c) {
    for (size_t i = 0; i < length; ++i) {
      // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus.
      state = state * 1664525u + 1013904223u;
      // The top 24 bits fit a float exactly. The noise lies from -0.25 up to just under 0.25, and
      // with the 0.3 sine the sum stays within about 0.55, below full scale.
      const float noise = (float(state >> 8) / float(1u << 24) - 0.5f) * 0.5f;
      signal[c][i] = noise + 0.3f * std::sin(0.05f * float(i) * float(c + 1));
    }
  }
  return signal;
}

// Needs at least one channel, and all channels as long as the first, whose length sets the frame
// count.
void WriteWav(const std::string& path, const Channels& channels) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = int(channels.size());
  // Float samples keep the signal exact; an integer format would add rounding larger than
  // kFloatRounding allows.
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // On failure this returns from the helper only; the calling test carries on with the failure
  // recorded.
  ASSERT_NE(file, nullptr);
  std::vector<float> interleaved;
  for (size_t i = 0; i < channels[0].size(); ++i) {
    // One sample per channel for each frame: left 0, right 0, left 1, right 1 for stereo.
    for (const auto& channel : channels) interleaved.push_back(channel[i]);
  }
  // Counts frames, not single samples.
  sf_writef_float(file, interleaved.data(), sf_count_t(channels[0].size()));
  sf_close(file);
}

// The reverse of WriteWav. A file that cannot be opened gives no channels, which MaxDifference
// then reports as infinitely far from a real render.
Channels ReadWav(const std::string& path) {
  // libsndfile wants the format zero before opening for reading, and fills in the rest itself.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<float> interleaved(size_t(info.frames) * size_t(info.channels));
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  Channels channels(size_t(info.channels), std::vector<float>(size_t(info.frames)));
  for (size_t i = 0; i < size_t(info.frames); ++i) {
    // In a stereo file, frame 5 of channel 1 is sample 5 * 2 + 1 = 11.
    for (size_t c = 0; c < channels.size(); ++c) channels[c][i] = interleaved[i * channels.size() + c];
  }
  return channels;
}

// plugin-host with these arguments, waited for by its id; its exit code.
int RunPluginHost(const std::vector<std::string>& args) {
  std::vector<std::string> all = {NIMBAL_PLUGIN_HOST};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `all`, which must stay alive and unchanged until the
  // program is spawned.
  for (std::string& arg : all) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The program is taken as a path, without a search of PATH, and inherits this process's
  // environment.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and counts as -1, so a crash fails a check for 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The largest absolute difference over all samples. A different channel count or length gives
// infinity, so a truncated render cannot pass as close.
double MaxDifference(const Channels& a, const Channels& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0.0;
  for (size_t c = 0; c < a.size(); ++c) {
    if (a[c].size() != b[c].size()) return INFINITY;
    for (size_t i = 0; i < a[c].size(); ++i) worst = std::max(worst, std::fabs(double(a[c][i]) - b[c][i]));
  }
  return worst;
}

// One setting under both its names. portValue stays NaN when the port takes the same number as
// --set; bypass is reversed, so --set Bypass=1 goes with enabled=0.
struct SSetting {
  const char* control;  // as plugin-host names it
  const char* symbol;   // the port
  float value;
  // The port's value where it differs from --set's (the bypass is "enabled").
  float portValue = NAN;
};

// An empty settings list compares the two hosts at their defaults.
struct SParityCase {
  const char* product;
  std::vector<SSetting> settings;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SParityCase.
// It makes a failure show the settings instead of raw bytes.
void PrintTo(const SParityCase& c, std::ostream* out) {
  *out << c.product;
  for (const SSetting& setting : c.settings) *out << " " << setting.symbol << "=" << setting.value;
}

// Products occur in several cases, so the index keeps the names unique, as in TarnixMono_0 and
// TarnixMono_1. Inserting a case renumbers those after it.
std::string CaseName(const ::testing::TestParamInfo<SParityCase>& info) {
  return std::string(info.param.product) + "_" + std::to_string(info.index);
}

class PortParityTest : public ::testing::TestWithParam<SParityCase> {};

TEST_P(PortParityTest, SameSamplesAsPluginHostSet) {
  const SParityCase& c = GetParam();
  CLV2Plugin plugin(PluginURI(c.product));
  ASSERT_TRUE(plugin.IsValid());
  // A quarter of a second is 12000 frames: 46 blocks of 256 and 224 frames over, so the length is
  // not a whole number of blocks.
  const Channels input = Signal(plugin.GetAudioInputs(), size_t(kRate) / 4);
  CTempFolder folder;
  WriteWav(folder.Join("in.wav"), input);
  std::vector<std::string> args = {"render", std::string(NIMBAL_BUNDLE_DIR) + "/" + c.product + ".so",
                                   "-i",     folder.Join("in.wav"),
                                   "-o",     folder.Join("out.wav"),
                                   "--block", std::to_string(kBlock)};
  for (const SSetting& setting : c.settings) {
    char value[64];
    // Nine significant digits are enough to bring any float back unchanged from text, so both
    // hosts start from the same value.
    std::snprintf(value, sizeof(value), "%.9g", double(setting.value));
    args.push_back("--set");
    args.push_back(std::string(setting.control) + "=" + value);
    plugin.SetControl(setting.symbol, std::isnan(setting.portValue) ? setting.value : setting.portValue);
  }
  ASSERT_EQ(RunPluginHost(args), 0);
  const Channels expected = ReadWav(folder.Join("out.wav"));
  const Channels got = plugin.Render(input, kBlock);
  EXPECT_LT(MaxDifference(got, expected), kFloatRounding);
  // The settings are heard: the same signal at the defaults sounds otherwise.
  CLV2Plugin defaults(PluginURI(c.product));
  // Without settings the two renders should be equal, so there is no difference to demand.
  if (!c.settings.empty()) {
    EXPECT_GT(MaxDifference(defaults.Render(input, kBlock), expected), 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PortParityTest,
    ::testing::Values(
        SParityCase{"TarnixMono", {}},
        SParityCase{"TarnixMono",
                    {{"Bands", "bands", 3}, {"Slope 1-2", "slope_1_2", 1}, {"Freq 1-2", "freq_1_2", 20},
                     {"Freq 2-3", "freq_2_3", 22000}, {"B2 Gain", "b2_gain", -12.5f}, {"B1 Mute", "b1_mute", 1}}},
        SParityCase{"TarnixMono", {{"Bands", "bands", 7}, {"Gain", "gain", 6.25f}, {"B3 Solo", "b3_solo", 1},
                                   {"Slope 3-4", "slope_3_4", 16}, {"Freq 3-4", "freq_3_4", 1234.5f}}},
        SParityCase{"TarnixMono", {{"Bypass", "enabled", 1, 0}, {"Bands", "bands", 2}}},
        SParityCase{"TarnixDual", {{"M/S", "m_s", 1}, {"Bands", "bands", 2}, {"Freq 1-2", "freq_1_2", 500},
                                   {"B1 Gain Ch1", "b1_gain_ch1", -20}, {"B2 Pan Ch2", "b2_pan_ch2", -30},
                                   {"B2 Mute Ch1", "b2_mute_ch1", 1}}},
        SParityCase{"TarnixDual", {{"Bands", "bands", 5}, {"Slope 2-3", "slope_2_3", 8}, {"Gain Ch2", "gain_ch2", -3}}},
        SParityCase{"TarnixStereo", {{"Bands", "bands", 3}, {"B1 Spread", "b1_spread", 70}, {"B2 Pan", "b2_pan", -45},
                                     {"Spread", "spread", -50}, {"Freq 2-3", "freq_2_3", 21000}}},
        SParityCase{"TarnixStereo", {{"Bands", "bands", 1}, {"Gain", "gain", -60}, {"B1 Bypass", "b1_bypass", 1}}}),
    CaseName);

// The bank's entry "PresetN" as a preset file of its own.
std::string FactoryPresetText(const char* bank, int index) {
  // A bank that cannot be read leaves the text empty, so the tags are not found and the result is
  // an empty string, which the caller asserts against.
  std::ifstream file(bank);
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  // The closing bracket belongs to the search: without it, Preset1 would also match Preset10.
  const std::string open = "<Preset" + std::to_string(index) + ">";
  const std::string close = "</Preset" + std::to_string(index) + ">";
  const size_t begin = all.find(open);
  const size_t end = all.find(close);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return "<Preset>" + all.substr(begin + open.size(), end - begin - open.size()) + "</Preset>\n";
}

// lilv applies a preset from the generated description (its port values and
// state) as a host's preset menu does: the same samples as plugin-host with
// the bank's entry as its preset, and not those of the defaults.
TEST(LV2Presets, SoundAsTheFactoryPreset) {
  struct SPresetCase {
    const char* product;
    const char* bank;
    int index;
  } cases[] = {{"TarnixMono", NIMBAL_DATA_FOLDER "/Products/Mono/Presets/factory.presets", 2},
               {"TarnixDual", NIMBAL_DATA_FOLDER "/Products/Dual/Presets/factory.presets", 1},
               {"TarnixStereo", NIMBAL_DATA_FOLDER "/Products/Stereo/Presets/factory.presets", 3}};
  for (const SPresetCase& c : cases) {
    SCOPED_TRACE(c.product);
    const std::string preset = FactoryPresetText(c.bank, c.index);
    ASSERT_FALSE(preset.empty());
    // The name in the bank is the link to the LV2 preset, whose label must be the same text.
    const std::regex name("<progName>([^<]*)</progName>");
    std::smatch match;
    // The match points into `preset`, which must therefore outlive it unchanged.
    ASSERT_TRUE(std::regex_search(preset, match, name));

    CLV2Plugin plugin(PluginURI(c.product));
    ASSERT_TRUE(plugin.IsValid());
    LilvWorld* world = World();
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related(plugin.GetPlugin(), presetClass);
    LilvState* state = nullptr;
    LILV_FOREACH(nodes, i, presets) {
      const LilvNode* node = lilv_nodes_get(presets, i);
      // A preset's label and values are usually in a file that the bundle only refers to; they
      // have to be loaded before the label can be looked up.
      lilv_world_load_resource(world, node);
      LilvNodes* labels = lilv_world_find_nodes(world, node, label, nullptr);
      if (labels && match[1] == lilv_node_as_string(lilv_nodes_get_first(labels))) {
        state = lilv_state_new_from_world(world, URIDs().GetMap(), node);
      }
      lilv_nodes_free(labels);
    }
    ASSERT_NE(state, nullptr) << match[1];
    // Port values come back through the callback, while the rest of the state goes to the instance
    // itself. The lambda captures nothing, as a C function pointer requires, so the plug-in
    // travels as the user pointer.
    lilv_state_restore(
        state, plugin.GetInstance(),
        [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
          // Size and type are checked before the bytes are read as a float; values of another type
          // are skipped.
          if (size == sizeof(float) && type == URIDs().Map(LV2_ATOM__Float)) {
            static_cast<CLV2Plugin*>(user)->SetControl(symbol, *static_cast<const float*>(value));
          }
        },
        &plugin, 0, nullptr);
    lilv_state_free(state);
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    lilv_node_free(label);

    const Channels input = Signal(plugin.GetAudioInputs(), size_t(kRate) / 4);
    CTempFolder folder;
    WriteWav(folder.Join("in.wav"), input);
    WriteTextFile(folder.Join("factory.preset"), preset);
    ASSERT_EQ(RunPluginHost({"render", std::string(NIMBAL_BUNDLE_DIR) + "/" + c.product + ".so", "-i",
                             folder.Join("in.wav"), "-o", folder.Join("out.wav"), "--block", std::to_string(kBlock),
                             "--preset", folder.Join("factory.preset")}),
              0);
    const Channels expected = ReadWav(folder.Join("out.wav"));
    EXPECT_LT(MaxDifference(plugin.Render(input, kBlock), expected), kFloatRounding);
    CLV2Plugin defaults(PluginURI(c.product));
    EXPECT_GT(MaxDifference(defaults.Render(input, kBlock), expected), 1e-3);
  }
}

// A state mapping controller 7 to the mono product's gain; the controllers
// reach the plug-in at their frames in their block, as plugin-host --midi
// hands them over, and turn the gain down.
TEST(LV2MIDI, ControllerActsAtItsFrame) {
  const std::string mapping = R"(<Preset>
  <MIDIInputDefault>0</MIDIInputDefault>
  <MIDIInputSettings>
    <setting49><channel>1</channel><number>7</number><enabled>1</enabled>
      <curve>Linear</curve><min>-60</min><max>0</max></setting49>
  </MIDIInputSettings>
</Preset>
)";
  CLV2Plugin plugin(kMonoURI);
  ASSERT_TRUE(plugin.IsValid());
  ASSERT_EQ(plugin.RestoreState(&mapping), LV2_STATE_SUCCESS);
  const Channels input = Signal(1, 4 * kBlock);
  // 0xB0 is a control change on channel 1. With blocks of 256, frames 300 and 301 fall in the
  // second block at offsets 44 and 45, and 700 in the third at 188. Two messages one frame apart
  // show whether each acts at its own frame or only the block's last one counts.
  const std::vector<SMIDIMessage> midi = {{300, {0xB0, 7, 20}}, {301, {0xB0, 7, 90}}, {700, {0xB0, 7, 0}}};

  CTempFolder folder;
  WriteWav(folder.Join("in.wav"), input);
  WriteTextFile(folder.Join("cc7.preset"), mapping);
  // The same three messages as frame, channel, controller and value; the channel counts from 1
  // here but from 0 in the status byte.
  WriteTextFile(folder.Join("cc.txt"), "300, 1, 7, 20\n301, 1, 7, 90\n700, 1, 7, 0\n");
  ASSERT_EQ(RunPluginHost({"render", std::string(NIMBAL_BUNDLE_DIR) + "/TarnixMono.so", "-i", folder.Join("in.wav"),
                           "-o", folder.Join("out.wav"), "--block", std::to_string(kBlock), "--preset",
                           folder.Join("cc7.preset"), "--midi", folder.Join("cc.txt")}),
            0);
  const Channels expected = ReadWav(folder.Join("out.wav"));
  const Channels got = plugin.Render(input, kBlock, midi);
  EXPECT_LT(MaxDifference(got, expected), kFloatRounding);
  // Before the block of the first message the gain is untouched; the last one silences it.
  CLV2Plugin unmapped(kMonoURI);
  const Channels plain = unmapped.Render(input, kBlock);
  // Only frames 0 to 255 are compared, since the first message comes at 300.
  EXPECT_LT(MaxDifference({std::vector<float>(got[0].begin(), got[0].begin() + kBlock)},
                          {std::vector<float>(plain[0].begin(), plain[0].begin() + kBlock)}),
            kFloatRounding);
  // Guards against both hosts ignoring the controller, which would also make them agree.
  EXPECT_GT(MaxDifference(got, plain), 0.1);
  EXPECT_LT(std::fabs(got[0].back()), 1e-3);
}

}  // namespace
}  // namespace NimbalTest

namespace NimbalTest {
namespace {

// A state mapping the mono product's output peak to controller 20: the
// plug-in sends it on its MIDI output port as plugin-host --midi-out writes it.
TEST(LV2MIDI, OutputGoesOutOnTheEventPort) {
  const std::string mapping = R"(<Preset>
  <MIDIOutputDefault>0</MIDIOutputDefault>
  <MIDIOutputSettings>
    <setting21><channel>1</channel><number>20</number><enabled>1</enabled>
      <curve>Linear</curve><min>-60</min><max>0</max></setting21>
  </MIDIOutputSettings>
</Preset>
)";
  CLV2Plugin plugin(kMonoURI);
  ASSERT_TRUE(plugin.IsValid());
  ASSERT_EQ(plugin.RestoreState(&mapping), LV2_STATE_SUCCESS);
  const Channels input = Signal(1, size_t(kRate) / 4);
  // Rendered for the messages it collects; the audio is not used.
  plugin.Render(input, kBlock);

  CTempFolder folder;
  WriteWav(folder.Join("in.wav"), input);
  WriteTextFile(folder.Join("out.preset"), mapping);
  ASSERT_EQ(RunPluginHost({"render", std::string(NIMBAL_BUNDLE_DIR) + "/TarnixMono.so", "-i", folder.Join("in.wav"),
                           "-o", folder.Join("out.wav"), "--block", std::to_string(kBlock), "--preset",
                           folder.Join("out.preset"), "--midi-out", folder.Join("midi-out.csv")}),
            0);
  // The comparison is of whole texts, so header, separators and line ends must match the program's
  // file exactly.
  std::string expected = "sample,status,data1,data2\n";
  for (const SMIDIMessage& m : plugin.GetMIDIOut()) {
    // Bytes are written in decimal: a status of 0xB0 becomes 176.
    expected += std::to_string(m.frame) + "," + std::to_string(m.bytes[0]) + "," + std::to_string(m.bytes[1]) + "," +
                std::to_string(m.bytes[2]) + "\n";
  }
  // Without this, two hosts that send nothing would agree on the header alone.
  EXPECT_GT(plugin.GetMIDIOut().size(), 3u);
  EXPECT_EQ(ReadTextFile(folder.Join("midi-out.csv")), expected);
}

}  // namespace
}  // namespace NimbalTest
