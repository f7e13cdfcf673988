// The three products as a workstation sees them through lilv: their ports
// and presets against the bundles' own controls and banks, blocks, state,
// failed instantiations and many instances side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "LV2TestHost.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "lv2/core/lv2.h"
#include "lv2/port-props/port-props.h"
#include "lv2/presets/presets.h"
#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

namespace NimbalTest {
namespace {

const bool g_preferences = RedirectUserPreferences();

struct SProduct {
  const char* name;
  const char* bundle;
  const char* bank;
};

void PrintTo(const SProduct& product, std::ostream* out) { *out << product.name; }

const SProduct kProducts[] = {
    {"TarnixMono", NIMBAL_TARNIX_MONO_BUNDLE, NIMBAL_DATA_FOLDER "/Products/Mono/Presets/factory.presets"},
    {"TarnixDual", NIMBAL_TARNIX_DUAL_BUNDLE, NIMBAL_DATA_FOLDER "/Products/Dual/Presets/factory.presets"},
    {"TarnixStereo", NIMBAL_TARNIX_STEREO_BUNDLE, NIMBAL_DATA_FOLDER "/Products/Stereo/Presets/factory.presets"},
};

std::vector<std::vector<float>> Noise(uint32_t channels, size_t length, uint32_t seed = 1) {
  std::vector<std::vector<float>> signal(channels, std::vector<float>(length));
  uint32_t state = seed;
  for (auto& channel : signal) {
    for (float& sample : channel) {
      state = state * 1664525u + 1013904223u;
      sample = (float(state >> 8) / float(1u << 24) - 0.5f) * 0.8f;
    }
  }
  return signal;
}

double MaxDifference(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
  double worst = 0.0;
  for (size_t c = 0; c < a.size() && c < b.size(); ++c) {
    for (size_t i = 0; i < a[c].size() && i < b[c].size(); ++i) worst = std::max(worst, std::fabs(double(a[c][i]) - b[c][i]));
  }
  return worst;
}

std::string NodeText(const LilvNode* node) { return node ? lilv_node_as_string(node) : ""; }

class ProductTest : public ::testing::TestWithParam<SProduct> {};

// Every host control is a port with the control's name, default and texts;
// the bypass is the "enabled" port, outputs are output ports.
TEST_P(ProductTest, PortsAreTheBundlesControls) {
  std::string error;
  auto bundle = PluginHost::Host::CBundle::Load(GetParam().bundle, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<PluginHost::Host::CInstance> instance = bundle->CreateInstance(0, 48000, &error);
  ASSERT_TRUE(instance) << error;
  PluginHost::Host::CInstance& table = *instance;
  const LilvPlugin* plugin = FindPlugin(PluginURI(GetParam().name));
  ASSERT_NE(plugin, nullptr);
  LilvWorld* world = World();
  LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
  LilvNode* output = lilv_new_uri(world, LV2_CORE__OutputPort);
  LilvNode* enabled = lilv_new_uri(world, LV2_CORE__enabled);
  LilvNode* logarithmic = lilv_new_uri(world, LV2_PORT_PROPS__logarithmic);
  std::vector<const LilvPort*> controls;
  for (uint32_t p = 0; p < lilv_plugin_get_num_ports(plugin); ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    if (lilv_port_is_a(plugin, port, control)) controls.push_back(port);
  }
  ASSERT_EQ(int32_t(controls.size()), table.GetControlCount());
  std::set<std::string> symbols;
  for (int32_t index = 1; index <= table.GetControlCount(); ++index) {
    SCOPED_TRACE(index);
    const LilvPort* port = controls[size_t(index - 1)];
    PluginHost::Host::SControlInfo info;
    ASSERT_TRUE(table.GetControlInfo(index, &info));
    const std::string name = table.GetControlName(index, 256);
    EXPECT_TRUE(symbols.insert(NodeText(lilv_port_get_symbol(plugin, port))).second) << "repeated symbol";
    LilvNode* portName = lilv_port_get_name(plugin, port);
    LilvNode *def = nullptr, *min = nullptr, *max = nullptr;
    lilv_port_get_range(plugin, port, &def, &min, &max);
    ASSERT_TRUE(def && min && max);
    const bool isOutput = lilv_port_is_a(plugin, port, output);
    EXPECT_EQ(isOutput, name.compare(0, 4, "OUT:") == 0);
    if (index == 1) {
      LilvNode* designation = lilv_new_uri(world, LV2_CORE__designation);
      LilvNodes* designations = lilv_port_get_value(plugin, port, designation);
      EXPECT_TRUE(designations && lilv_nodes_contains(designations, enabled));
      lilv_nodes_free(designations);
      lilv_node_free(designation);
      EXPECT_EQ(NodeText(portName), "Enabled");
      EXPECT_EQ(lilv_node_as_float(def) > 0.5f, info.defaultValue < 0);
    } else {
      EXPECT_EQ(NodeText(portName), name);
      // The port's default is the control's default value, as --set of that number.
      int32_t value = 0;
      ASSERT_TRUE(table.GetValueOfText(index, NodeText(def).c_str(), &value));
      EXPECT_NEAR(double(value), double(info.defaultValue), 2.0) << name;
      // A list's scale points are the control's own texts, step by step.
      LilvScalePoints* points = lilv_port_get_scale_points(plugin, port);
      if (info.steps > 2 && !isOutput) {
        ASSERT_NE(points, nullptr) << name;
        EXPECT_EQ(int32_t(lilv_scale_points_size(points)), info.steps);
        LILV_FOREACH(scale_points, i, points) {
          const LilvScalePoint* point = lilv_scale_points_get(points, i);
          int32_t pointValue = 0;
          ASSERT_TRUE(table.GetValueOfText(index, NodeText(lilv_scale_point_get_value(point)).c_str(), &pointValue));
          EXPECT_EQ(NodeText(lilv_scale_point_get_label(point)), table.GetValueText(index, pointValue, 256));
        }
      }
      lilv_scale_points_free(points);
      EXPECT_EQ(lilv_port_has_property(plugin, port, logarithmic), name.compare(0, 4, "Freq") == 0) << name;
    }
    lilv_node_free(portName);
    lilv_node_free(def);
    lilv_node_free(min);
    lilv_node_free(max);
  }
  lilv_node_free(control);
  lilv_node_free(output);
  lilv_node_free(enabled);
  lilv_node_free(logarithmic);
}

// The host's preset menu lists the factory bank, by the bank's names.
TEST_P(ProductTest, PresetsAreTheFactoryBank) {
  std::ifstream file(GetParam().bank);
  std::stringstream bank;
  bank << file.rdbuf();
  std::set<std::string> names;
  const std::string text = bank.str();
  const std::regex progName("<progName>([^<]*)</progName>");
  for (std::sregex_iterator i(text.begin(), text.end(), progName), end; i != end; ++i) names.insert((*i)[1]);
  ASSERT_FALSE(names.empty());

  LilvWorld* world = World();
  const LilvPlugin* plugin = FindPlugin(PluginURI(GetParam().name));
  ASSERT_NE(plugin, nullptr);
  LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
  LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
  LilvNodes* presets = lilv_plugin_get_related(plugin, presetClass);
  std::set<std::string> labels;
  LILV_FOREACH(nodes, i, presets) {
    const LilvNode* preset = lilv_nodes_get(presets, i);
    lilv_world_load_resource(world, preset);
    LilvNodes* labelNodes = lilv_world_find_nodes(world, preset, label, nullptr);
    if (labelNodes) labels.insert(NodeText(lilv_nodes_get_first(labelNodes)));
    lilv_nodes_free(labelNodes);
  }
  EXPECT_EQ(labels, names);
  lilv_nodes_free(presets);
  lilv_node_free(presetClass);
  lilv_node_free(label);
}

// A saved state restored into a new instance saves the same text, byte for
// byte, also through lilv's own state object and its Turtle text.
TEST_P(ProductTest, StateRoundTripIsByteIdentical) {
  const std::string uri = PluginURI(GetParam().name);
  CLV2Plugin first(uri);
  ASSERT_TRUE(first.IsValid());
  first.SetControl("bands", 3.0f);
  first.SetControl("b2_mute", 1.0f);
  first.SetControl("freq_1_2", 234.5f);
  first.Render(Noise(first.GetAudioInputs(), 1024), 256);
  LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
  const std::string saved = first.SaveState(&status);
  ASSERT_EQ(status, LV2_STATE_SUCCESS);
  EXPECT_NE(saved, CLV2Plugin(uri).SaveState());

  CLV2Plugin second(uri);
  ASSERT_EQ(second.RestoreState(&saved), LV2_STATE_SUCCESS);
  EXPECT_EQ(second.SaveState(), saved);

  LilvState* state = lilv_state_new_from_instance(first.GetPlugin(), first.GetInstance(), URIDs().GetMap(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
  ASSERT_NE(state, nullptr);
  char* turtle = lilv_state_to_string(World(), URIDs().GetMap(), URIDs().GetUnmap(), state, "urn:test:state",
                                      nullptr);
  LilvState* read = lilv_state_new_from_string(World(), URIDs().GetMap(), turtle);
  ASSERT_NE(read, nullptr);
  CLV2Plugin third(uri);
  lilv_state_restore(read, third.GetInstance(), nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(third.SaveState(), saved);
  lilv_state_free(read);
  lilv_free(turtle);
  lilv_state_free(state);
}

// A damaged state, another product's (under its own key), one of another
// type or none restores nothing: the host hears the failure and the log why;
// the instance keeps its settings and goes on sounding.
TEST_P(ProductTest, RefusedStateKeepsTheInstanceWorking) {
  const std::string uri = PluginURI(GetParam().name);
  const std::string other = PluginURI(std::string(GetParam().name) == "TarnixMono" ? "TarnixDual" : "TarnixMono");
  CLV2Plugin source(other);
  const std::string otherState = source.SaveState();
  const std::string damaged = "<?xml version=\"1.0\" ?><Preset><inputParams><param0>3</para";
  const std::string notXML = "\x01\x02 not a state";
  struct SCase {
    const char* what;
    const std::string* text;
    std::string key;
    LV2_URID type;
  } cases[] = {{"damaged", &damaged, "", 0},
               {"not XML", &notXML, "", 0},
               {"another product's", &otherState, other + "#state", 0},
               {"a number", &damaged, "", URIDs().Map(LV2_ATOM__Int)},
               {"none", nullptr, "", 0}};
  CLV2Plugin plugin(uri);
  plugin.SetControl("bands", 2.0f);
  plugin.Render(Noise(plugin.GetAudioInputs(), 512), 256);
  const std::string before = plugin.SaveState();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    plugin.TakeLog();
    EXPECT_NE(plugin.RestoreState(c.text, c.key, c.type), LV2_STATE_SUCCESS);
    EXPECT_FALSE(plugin.TakeLog().empty());
    EXPECT_EQ(plugin.SaveState(), before);
    const auto out = plugin.Render(Noise(plugin.GetAudioInputs(), 512, 7), 256);
    double energy = 0.0;
    for (float s : out[0]) energy += double(s) * s;
    EXPECT_GT(energy, 1.0);
  }
}

// A value the plug-in set itself (a restored state) is not overwritten by the
// host's unchanged port at the next block; a port the host then changes is.
TEST_P(ProductTest, OnlyChangedPortsReachThePlugin) {
  const std::string uri = PluginURI(GetParam().name);
  CLV2Plugin saved(uri);
  saved.SetControl("bands", 6.0f);
  saved.Render(Noise(saved.GetAudioInputs(), 256), 256);
  const std::string six = saved.SaveState();

  CLV2Plugin plugin(uri);
  plugin.Render(Noise(plugin.GetAudioInputs(), 256), 256);
  ASSERT_EQ(plugin.GetControl("bands"), 4.0f);
  ASSERT_EQ(plugin.RestoreState(&six), LV2_STATE_SUCCESS);
  plugin.Render(Noise(plugin.GetAudioInputs(), 512), 256);
  EXPECT_EQ(plugin.SaveState(), six);
  plugin.SetControl("bands", 2.0f);
  plugin.Render(Noise(plugin.GetAudioInputs(), 256), 256);
  CLV2Plugin two(uri);
  two.SetControl("bands", 2.0f);
  two.Render(Noise(two.GetAudioInputs(), 256), 256);
  EXPECT_EQ(plugin.SaveState(), two.SaveState());
}

// A workstation saves its session from its GUI thread while the audio thread
// keeps running: MIDI moving mapped controls, ports changing the band count,
// outputs published every block. Every save is a whole state, and once the
// audio stops a save reads back byte for byte.
TEST_P(ProductTest, SavesWhileTheAudioThreadRuns) {
  const std::string mapping = R"(<Preset>
  <MIDIInputDefault>0</MIDIInputDefault>
  <MIDIInputSettings>
    <setting1><channel>1</channel><number>7</number><enabled>1</enabled><min>0</min><max>1</max></setting1>
    <setting2><channel>0</channel><number>7</number><enabled>1</enabled><min>0</min><max>1</max></setting2>
  </MIDIInputSettings>
  <MIDIOutputDefault>0</MIDIOutputDefault>
  <AutomationOutputDefault>0</AutomationOutputDefault>
</Preset>
)";
  const std::string uri = PluginURI(GetParam().name);
  CLV2Plugin plugin(uri);
  ASSERT_TRUE(plugin.IsValid());
  ASSERT_EQ(plugin.RestoreState(&mapping), LV2_STATE_SUCCESS);
  plugin.Render(Noise(plugin.GetAudioInputs(), 64), 64);

  std::atomic<bool> stop{false};
  std::atomic<uint32_t> blocks{0};
  std::thread audio([&] {
    const std::vector<std::vector<float>> input = Noise(plugin.GetAudioInputs(), 64);
    for (uint32_t i = 0; !stop.load(); ++i) {
      plugin.SetControl("bands", float(1 + i % 6));
      const uint8_t value = uint8_t((i * 37u) % 128u);
      plugin.Render(input, 64, {{uint32_t(i % 64), {0xB0, 7, value}}, {63, {0xB0, 7, uint8_t(127 - value)}}});
      blocks.fetch_add(1);
    }
  });
  while (blocks.load() == 0) std::this_thread::yield();
  LV2_State_Status status = LV2_STATE_ERR_UNKNOWN;
  std::string saved;
  std::set<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    // The next save waits for another block, so that saves and blocks interleave.
    const uint32_t seen = blocks.load();
    saved = plugin.SaveState(&status);
    EXPECT_EQ(status, LV2_STATE_SUCCESS);
    EXPECT_NE(saved.find("</Preset>"), std::string::npos);
    texts.insert(saved);
    while (blocks.load() == seen) std::this_thread::yield();
  }
  // The saves saw the band counts and the controller values move.
  EXPECT_GT(texts.size(), 1u);
  stop = true;
  audio.join();
  CLV2Plugin copy(uri);
  ASSERT_EQ(copy.RestoreState(&saved), LV2_STATE_SUCCESS);
  EXPECT_EQ(copy.SaveState(), saved);
  const std::string last = plugin.SaveState();
  ASSERT_EQ(copy.RestoreState(&last), LV2_STATE_SUCCESS);
  EXPECT_EQ(copy.SaveState(), last);
}

// Blocks of any length up to past the largest piece, with and without the
// host's bound, and in place: no allocation on the audio thread, and the same
// samples as the same signal in blocks of 64.
TEST_P(ProductTest, RunsAnyBlockLengthWithoutAllocating) {
  const std::string uri = PluginURI(GetParam().name);
  const uint32_t lengths[] = {0, 1, 17, 64, 4096, 5000, 9000, 0, 3};
  for (int32_t bound : {0, 256}) {
    SCOPED_TRACE(bound);
    SHostFeatures features;
    features.maxBlock = bound;
    CLV2Plugin plugin(uri, 48000.0, features);
    CLV2Plugin reference(uri);
    ASSERT_TRUE(plugin.IsValid() && reference.IsValid());
    plugin.SetControl("bands", 5.0f);
    reference.SetControl("bands", 5.0f);
    size_t total = 0;
    for (uint32_t length : lengths) total += length;
    const auto input = Noise(plugin.GetAudioInputs(), total);
    const auto expected = reference.Render(input, 64);
    std::vector<std::vector<float>> got(plugin.GetAudioOutputs());
    size_t at = 0;
    for (uint32_t length : lengths) {
      for (uint32_t c = 0; c < plugin.GetAudioInputs(); ++c) {
        std::copy(input[c].begin() + long(at), input[c].begin() + long(at + length), plugin.AudioInput(c).begin());
      }
      int64_t allocations = -1;
      {
        CAllocationScope scope;
        plugin.Run(length);
        allocations = scope.GetCount();
      }
      EXPECT_EQ(allocations, 0) << "block of " << length;
      for (uint32_t c = 0; c < plugin.GetAudioOutputs(); ++c) {
        got[c].insert(got[c].end(), plugin.AudioOutput(c).begin(), plugin.AudioOutput(c).begin() + length);
      }
      at += length;
    }
    EXPECT_LT(MaxDifference(got, expected), 1e-6);
  }
  CLV2Plugin inPlace(uri);
  CLV2Plugin reference(uri);
  inPlace.ProcessInPlace();
  const auto input = Noise(inPlace.GetAudioInputs(), 1024);
  const auto expected = reference.Render(input, 512);
  std::vector<std::vector<float>> got(inPlace.GetAudioOutputs());
  for (size_t start = 0; start < 1024; start += 512) {
    for (uint32_t c = 0; c < inPlace.GetAudioInputs(); ++c) {
      std::copy(input[c].begin() + long(start), input[c].begin() + long(start + 512), inPlace.AudioInput(c).begin());
    }
    inPlace.Run(512);
    for (uint32_t c = 0; c < inPlace.GetAudioOutputs(); ++c) {
      got[c].insert(got[c].end(), inPlace.AudioInput(c).begin(), inPlace.AudioInput(c).begin() + 512);
    }
  }
  EXPECT_LT(MaxDifference(got, expected), 1e-6);
}

// Activating again after a pause starts from silence: the tail of what the
// plug-in heard before is gone, its settings stay.
TEST_P(ProductTest, ActivateAgainForgetsWhatItHeard) {
  const std::string uri = PluginURI(GetParam().name);
  CLV2Plugin paused(uri);
  CLV2Plugin running(uri);
  paused.SetControl("bands", 3.0f);
  running.SetControl("bands", 3.0f);
  const auto noise = Noise(paused.GetAudioInputs(), 1024);
  const auto silence = std::vector<std::vector<float>>(paused.GetAudioInputs(), std::vector<float>(256, 0.0f));
  paused.Render(noise, 256);
  running.Render(noise, 256);
  lilv_instance_deactivate(paused.GetInstance());
  lilv_instance_activate(paused.GetInstance());
  double tail = 0.0, after = 0.0;
  for (const auto& channel : running.Render(silence, 256)) {
    for (float s : channel) tail += double(s) * s;
  }
  for (const auto& channel : paused.Render(silence, 256)) {
    for (float s : channel) after += double(s) * s;
  }
  EXPECT_GT(tail, 1e-6);
  EXPECT_LT(after, 1e-3 * tail);
  EXPECT_EQ(paused.SaveState(), running.SaveState());
}

INSTANTIATE_TEST_SUITE_P(Products, ProductTest, ::testing::ValuesIn(kProducts),
                         [](const ::testing::TestParamInfo<SProduct>& info) { return std::string(info.param.name); });

// Without the URID map or at a rate outside 1 kHz to 768 kHz there is no
// instance, and the log (or standard error) says why.
TEST(LV2Instantiation, FailsCleanlyWithoutWhatItNeeds) {
  struct SCase {
    const char* what;
    double rate;
    bool map;
  } cases[] = {{"no URID map", 48000.0, false}, {"500 Hz", 500.0, true}, {"1 MHz", 1.0e6, true},
               {"NaN", std::nan(""), true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    SHostFeatures features;
    features.map = c.map;
    CLV2Plugin plugin(kMonoURI, c.rate, features);
    EXPECT_FALSE(plugin.IsValid());
    const auto log = plugin.TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("TarnixMono"), std::string::npos) << log[0];
  }
  CLV2Plugin lowest(kMonoURI, 1000.0);
  CLV2Plugin highest(kMonoURI, 768000.0);
  EXPECT_TRUE(lowest.IsValid() && highest.IsValid());
}

// A copy of the bundle folder whose data folder is gone, or whose model is
// damaged, still makes instances that sound, and says so in the log.
TEST(LV2Instantiation, RunsOnDefaultsWithoutItsData) {
  const std::string source = std::string(NIMBAL_LV2_PATH) + "/TarnixMono.lv2";
  const std::string scratch = std::string(NIMBAL_LV2_SCRATCH) + "/" + std::to_string(getpid());
  for (const char* damage : {"missing", "damaged"}) {
    SCOPED_TRACE(damage);
    const std::string folder = scratch + "-" + damage + "/TarnixMono.lv2";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" + source +
                           "'/*.ttl '" + source + "'/*.so '" + folder + "'/")
                              .c_str()),
              0);
    if (std::string(damage) == "damaged") {
      ASSERT_EQ(std::system(("cp -R '" + source + "/TarnixMono data' '" + folder + "'/").c_str()), 0);
      WriteTextFile(folder + "/TarnixMono data/Model/model.model", "<MODEL><broken");
    }
    LilvWorld* world = lilv_world_new();
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, (folder + "/").c_str());
    lilv_world_load_bundle(world, bundle);
    LilvNode* uri = lilv_new_uri(world, kMonoURI);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    ASSERT_NE(plugin, nullptr);
    {
      CLV2Plugin instance(world, plugin);
      ASSERT_TRUE(instance.IsValid());
      EXPECT_FALSE(instance.TakeLog().empty());
      const auto out = instance.Render(Noise(1, 1024), 256);
      double energy = 0.0;
      for (float s : out[0]) energy += double(s) * s;
      EXPECT_GT(energy, 1.0);
    }
    lilv_node_free(uri);
    lilv_node_free(bundle);
    lilv_world_free(world);
    std::system(("rm -rf '" + scratch + "-" + damage + "'").c_str());
  }
}

// The three products and many instances in one process keep apart: each
// sounds as it does alone; a hundred made and freed leave nothing behind
// (LeakSanitizer checks at exit).
TEST(LV2Instances, StayApart) {
  const auto input = Noise(2, 2048, 5);
  std::vector<std::vector<std::vector<float>>> alone;
  for (const char* uri : {kMonoURI, kDualURI, kStereoURI}) {
    CLV2Plugin plugin(uri);
    plugin.SetControl("bands", 2.0f);
    alone.push_back(plugin.Render(input, 256));
  }
  std::vector<std::unique_ptr<CLV2Plugin>> together;
  for (int i = 0; i < 100; ++i) {
    together.emplace_back(new CLV2Plugin(i % 3 == 0 ? kMonoURI : i % 3 == 1 ? kDualURI : kStereoURI));
    ASSERT_TRUE(together.back()->IsValid());
    together.back()->SetControl("bands", i < 3 ? 2.0f : float(1 + i % 7));
  }
  for (int i = 0; i < 3; ++i) EXPECT_LT(MaxDifference(together[size_t(i)]->Render(input, 256), alone[size_t(i)]), 1e-6);
  together.clear();
}

}  // namespace
}  // namespace NimbalTest
