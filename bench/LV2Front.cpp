// Cost of the workstations' front: each product bundle from the build's LV2
// folder, rendered two ways on this thread in one run, block by block in
// turn, at 44.1 kHz with the products' default settings:
//   table  the bundle's C table (what plugin-host drives), render called directly
//   lv2    the same module as lilv instantiates it, run with its ports
//
//   BM_LV2Front/product:<0 mono, 1 dual, 2 stereo>/block:<n>
//     counters: lv2_ns_per_sample, table_ns_per_sample, ratio_to_table (lv2
//     over table) and front_ns_per_block (what the front adds to each block)
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lilv/lilv.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DSPBenchmark.h"
#include "Platform/PluginHost/PluginABI.h"
#include "lv2/atom/atom.h"
#include "lv2/urid/urid.h"

namespace {

// The benchmark's first argument indexes this array, and each name forms both the bundle's path
// and the plug-in's URI, so the order has to match the product numbers registered at the end.
const char* const kProducts[] = {"TarnixMono", "TarnixDual", "TarnixStereo"};
constexpr int kBlocksPerRound = 64;

// Serves the LV2 URID map feature from a std::map. The C callback gets back to the object through
// the handle, which holds its address, so the object must stay where it was built.
class CURIDs {
public:
  CURIDs() {
    m_map.handle = this;
    m_map.map = [](LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
      auto& ids = static_cast<CURIDs*>(h)->m_ids;
      auto found = ids.find(uri);
      // A URI seen before keeps its number. A new one gets a number derived from the map's size,
      // so numbers stay distinct and none is 0, which LV2 reserves for failure.
      return found != ids.end() ? found->second : (ids[uri] = LV2_URID(ids.size() + 1));
    };
  }
  LV2_URID_Map* Get() { return &m_map; }

private:
  LV2_URID_Map m_map;
  std::map<std::string, LV2_URID> m_ids;
};

// Built on the first call and kept for the rest of the process, so the cases share one scan of the
// bundles. LV2_PATH has to be set before lilv_world_load_all, which searches it.
LilvWorld* World() {
  static LilvWorld* world = [] {
    setenv("LV2_PATH", NIMBAL_BENCH_LV2_PATH, 1);
    LilvWorld* made = lilv_world_new();
    lilv_world_load_all(made);
    return made;
  }();
  return world;
}

// One product both ways, with buffers for the largest block.
class CProductPair {
public:
  CProductPair(const std::string& product, int maxBlock) : m_product(product) {
    const std::string path = std::string(NIMBAL_BENCH_LV2_PATH) + "/" + product + ".lv2/" + product + ".so";
    m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = m_module ? reinterpret_cast<PH_BundleEntryFunction>(dlsym(m_module, PLUGINHOST_ENTRY_NAME)) : nullptr;
    m_table = entry ? entry(PLUGINHOST_ABI_VERSION) : nullptr;
    // Returning early here or below leaves m_lv2 null, which IsValid reports; the destructor then
    // undoes only what was set up.
    if (!m_table) return;
    m_group = m_table->create_group();
    m_tableInstance = m_table->create_instance(m_group, 0, nullptr);
    m_table->set_sample_rate(m_tableInstance, int32_t(NimbalBench::kSampleRate));
    m_table->get_channel_counts(m_tableInstance, &m_inputs, &m_outputs);

    LilvNode* uri = lilv_new_uri(World(), ("https://www.vornhal-audio.example/plugins/" + product).c_str());
    m_plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World()), uri);
    lilv_node_free(uri);
    // The feature array lives only in this constructor, but the map it points to is a member and
    // outlasts the plug-in instance.
    LV2_Feature map = {LV2_URID__map, m_urids.Get()};
    const LV2_Feature* features[] = {&map, nullptr};
    m_lv2 = m_plugin ? lilv_plugin_instantiate(m_plugin, NimbalBench::kSampleRate, features) : nullptr;
    if (!m_lv2) return;

    m_in.assign(size_t(m_inputs), std::vector<float>(size_t(maxBlock)));
    m_out.assign(size_t(m_outputs), std::vector<float>(size_t(maxBlock)));
    // A fixed seed gives repeatable noise. The top 24 bits become a fraction from 0 up to 1, then
    // shift and scale into -0.25 to 0.25: the first step makes seed 1015568748, whose top bits are
    // 3967065, a fraction of 0.2365 and a sample of about -0.132.
    uint32_t seed = 1;
    for (auto& channel : m_in) {
      for (float& s : channel) {
        seed = seed * 1664525u + 1013904223u;
        s = (float(seed >> 8) / float(1u << 24) - 0.5f) * 0.5f;
      }
    }
    // These pointers and the port connections below refer to the vectors' storage, so the buffers
    // must not be resized afterwards.
    for (auto& channel : m_in) m_inPointers.push_back(channel.data());
    for (auto& channel : m_out) m_outPointers.push_back(channel.data());

    const uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
    m_controls.assign(ports, 0.0f);
    // Fills in the default of each port by index. Entries at audio and atom ports go unused, as
    // those ports are connected to other buffers.
    lilv_plugin_get_port_ranges_float(m_plugin, nullptr, nullptr, m_controls.data());
    LilvNode* audio = lilv_new_uri(World(), LV2_CORE__AudioPort);
    LilvNode* atom = lilv_new_uri(World(), LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(World(), LV2_CORE__InputPort);
    // Two atom buffers of 8192 bytes each; uint64_t elements give the 64-bit alignment that atoms
    // need.
    m_sequences.assign(2, std::vector<uint64_t>(1024, 0));
    size_t in = 0, out = 0, sequence = 0;
    // Audio ports take the channels in port order, separately for each direction, so both
    // renderings read the same input and write the same output buffers. Ports that are neither
    // audio nor atom count as controls.
    for (uint32_t p = 0; p < ports; ++p) {
      const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, p);
      const bool isInput = lilv_port_is_a(m_plugin, port, input);
      if (lilv_port_is_a(m_plugin, port, audio)) {
        lilv_instance_connect_port(m_lv2, p, isInput ? m_in[in++].data() : m_out[out++].data());
      } else if (lilv_port_is_a(m_plugin, port, atom)) {
        m_atomPorts.push_back({p, isInput});
        lilv_instance_connect_port(m_lv2, p, m_sequences[sequence++].data());
      } else {
        lilv_instance_connect_port(m_lv2, p, &m_controls[p]);
      }
    }
    lilv_node_free(audio);
    lilv_node_free(atom);
    lilv_node_free(input);
    // Mapped through the map given to the plug-in, so that both sides use the same numbers for
    // these types.
    m_sequenceType = m_urids.Get()->map(m_urids.Get()->handle, LV2_ATOM__Sequence);
    m_chunkType = m_urids.Get()->map(m_urids.Get()->handle, LV2_ATOM__Chunk);
    lilv_instance_activate(m_lv2);
  }
  ~CProductPair() {
    if (m_lv2) {
      lilv_instance_deactivate(m_lv2);
      lilv_instance_free(m_lv2);
    }
    // The module is closed last, because the table and the functions called here live inside it.
    if (m_table) {
      m_table->destroy_instance(m_tableInstance);
      m_table->destroy_group(m_group);
    }
    if (m_module) dlclose(m_module);
  }
  // m_lv2 is set only after the table was obtained, so the two together mean that both ways can
  // render.
  bool IsValid() const { return m_lv2 && m_tableInstance; }
  int GetChannels() const { return m_inputs > m_outputs ? m_inputs : m_outputs; }

  // Frames must not exceed the maxBlock given to the constructor, which sized the buffers; the
  // same holds for RunLV2.
  void RenderTable(int frames) {
    int32_t midiOut = 0;
    m_table->render(m_tableInstance, m_inPointers.data(), m_inputs, m_outPointers.data(), m_outputs, frames, nullptr,
                    0, nullptr, 0, &midiOut);
  }
  void RunLV2(int frames) {
    for (size_t a = 0; a < m_atomPorts.size(); ++a) {
      auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(m_sequences[a].data());
      // The headers are rewritten before each run because a plug-in replaces the one on its
      // output. An input gets a sequence with only its 8-byte body, meaning no events; an output
      // gets a chunk whose size states the room after the header, 8192 - 8 = 8184 bytes. This work
      // counts towards the lv2 time.
      sequence->atom.type = m_atomPorts[a].second ? m_sequenceType : m_chunkType;
      sequence->atom.size = m_atomPorts[a].second ? uint32_t(sizeof(LV2_Atom_Sequence_Body))
                                                  : uint32_t(1024 * sizeof(uint64_t) - sizeof(LV2_Atom));
    }
    lilv_instance_run(m_lv2, uint32_t(frames));
  }

private:
  std::string m_product;
  void* m_module = nullptr;
  const PH_BundleTable* m_table = nullptr;
  PH_Group* m_group = nullptr;
  PH_Instance* m_tableInstance = nullptr;
  int32_t m_inputs = 0;
  int32_t m_outputs = 0;
  CURIDs m_urids;
  const LilvPlugin* m_plugin = nullptr;
  LilvInstance* m_lv2 = nullptr;
  std::vector<std::vector<float>> m_in;
  std::vector<std::vector<float>> m_out;
  std::vector<const float*> m_inPointers;
  std::vector<float*> m_outPointers;
  std::vector<float> m_controls;
  std::vector<std::vector<uint64_t>> m_sequences;
  // Port index and whether it is an input; entry n uses buffer n of m_sequences.
  std::vector<std::pair<uint32_t, bool>> m_atomPorts;
  LV2_URID m_sequenceType = 0;
  LV2_URID m_chunkType = 0;
};

void BM_LV2Front(benchmark::State& state) {
  const int block = int(state.range(1));
  // Loading and instantiating happen before the timed loop, so they stay out of the figures.
  CProductPair pair(kProducts[state.range(0)], block);
  if (!pair.IsValid()) {
    state.SkipWithError("the product does not load both ways");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double tableNs = 0.0, lv2Ns = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    // Each goes first every other block, so that neither gains from the order.
    for (int b = 0; b < kBlocksPerRound; ++b) {
      const bool tableFirst = (b & 1) == 0;
      const auto t0 = Clock::now();
      if (tableFirst) pair.RenderTable(block); else pair.RunLV2(block);
      // One reading ends the first span and starts the second, so the two spans meet without a
      // gap.
      const auto t1 = Clock::now();
      if (tableFirst) pair.RunLV2(block); else pair.RenderTable(block);
      const auto t2 = Clock::now();
      const double first = std::chrono::duration<double, std::nano>(t1 - t0).count();
      const double second = std::chrono::duration<double, std::nano>(t2 - t1).count();
      tableNs += tableFirst ? first : second;
      lv2Ns += tableFirst ? second : first;
    }
    blocks += kBlocksPerRound;
  }
  // Frames per channel, not multiplied by the channel count: 10 iterations at block 32 give 640
  // blocks and 20480 samples.
  const double samples = double(blocks) * block;
  state.counters["lv2_ns_per_sample"] = lv2Ns / samples;
  state.counters["table_ns_per_sample"] = tableNs / samples;
  state.counters["ratio_to_table"] = tableNs > 0.0 ? lv2Ns / tableNs : 0.0;
  // The difference is spread over blocks rather than samples: 64000 ns more over 640 blocks is 100
  // ns per block. It turns negative if the lv2 way was faster.
  state.counters["front_ns_per_block"] = (lv2Ns - tableNs) / double(blocks);
}

}  // namespace

// Nine cases, three products by three block sizes. The time the library itself prints is for one
// iteration, 64 blocks rendered both ways, so the comparison is in the counters.
BENCHMARK(BM_LV2Front)
    ->ArgNames({"product", "block"})
    ->ArgsProduct({{0, 1, 2}, {32, 64, 512}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
