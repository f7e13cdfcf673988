// A workstation that exits with plug-ins alive: lilv loads the three products
// from the LV2 folder given as the argument, makes and runs an instance of
// each, and leaves them to a static object that process exit destroys, after
// the bundles' own statics. The run is clean when no sanitizer reports
// anything (leaks included).

#include <lilv/lilv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lv2/atom/atom.h"
#include "lv2/urid/urid.h"

namespace {

struct SHeld {
  LilvWorld* world = nullptr;
  std::vector<LilvInstance*> instances;
  std::map<std::string, LV2_URID> ids;
  LV2_URID_Map map{};
  // Every port's buffer, as large as the largest port needs.
  std::vector<std::vector<uint64_t>> buffers;
  ~SHeld() {
    for (LilvInstance* instance : instances) {
      lilv_instance_deactivate(instance);
      lilv_instance_free(instance);
    }
    if (world) lilv_world_free(world);
  }
};

// Made before main, so destroyed after everything that registered later.
SHeld g_held;

LV2_URID Map(LV2_URID_Map_Handle, const char* uri) {
  auto found = g_held.ids.find(uri);
  return found != g_held.ids.end() ? found->second : (g_held.ids[uri] = LV2_URID(g_held.ids.size() + 1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LV2_FOLDER\n", argv[0]);
    return 2;
  }
  setenv("LV2_PATH", argv[1], 1);
  g_held.world = lilv_world_new();
  lilv_world_load_all(g_held.world);
  g_held.map.map = Map;
  LV2_Feature map = {LV2_URID__map, &g_held.map};
  const LV2_Feature* features[] = {&map, nullptr};
  for (const char* product : {"TarnixMono", "TarnixDual", "TarnixStereo"}) {
    LilvNode* uri = lilv_new_uri(g_held.world, (std::string("https://www.vornhal-audio.example/plugins/") + product).c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(g_held.world), uri);
    lilv_node_free(uri);
    LilvInstance* instance = plugin ? lilv_plugin_instantiate(plugin, 48000.0, features) : nullptr;
    if (!instance) {
      std::fprintf(stderr, "%s: no instance of %s\n", argv[0], product);
      return 1;
    }
    g_held.instances.push_back(instance);
    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (uint32_t p = 0; p < ports; ++p) {
      g_held.buffers.emplace_back(1024, 0);
      std::vector<uint64_t>& buffer = g_held.buffers.back();
      // A control port takes its default; an event port an empty sequence of room for 8 kB.
      float value = defaults[p];
      std::memcpy(buffer.data(), &value, sizeof(value));
      LilvNode* atom = lilv_new_uri(g_held.world, LV2_ATOM__AtomPort);
      if (lilv_port_is_a(plugin, lilv_plugin_get_port_by_index(plugin, p), atom)) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        sequence->atom.type = Map(nullptr, LV2_ATOM__Sequence);
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
      }
      lilv_node_free(atom);
      lilv_instance_connect_port(instance, p, buffer.data());
    }
    lilv_instance_activate(instance);
    lilv_instance_run(instance, 256);
  }
  return 0;
}
