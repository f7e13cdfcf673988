#pragma once
// A plug-in host of the tests' own made as workstations make theirs: lilv
// loads the plug-ins from the build's LV2 folders (NIMBAL_LV2_DIR) and runs
// them, suil loads and embeds their X11 UIs in a plain parent window, and the
// host turns a UI through its idle interface. Shared by the UI tests and the
// benchmark that opens and closes editors many times.

#include <lilv/lilv.h>
#include <suil/suil.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "lv2/atom/atom.h"
#include "lv2/instance-access/instance-access.h"
#include "lv2/state/state.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"
#include "support/WaitUntil.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "support/XWindowInput.h"

namespace NimbalTest {
// The process's one lilv world over the build's LV2 folders, with a URID map.
class CWorld {
public:
  static CWorld& Get() {
    static CWorld* world = new CWorld;  // lives as long as the plug-ins loaded through it
    return *world;
  }
  const LilvPlugin* Plugin(const std::string& bundle) {
    const LilvPlugins* plugins = lilv_world_get_all_plugins(m_world);
    LILV_FOREACH(plugins, i, plugins) {
      const LilvPlugin* plugin = lilv_plugins_get(plugins, i);
      const std::string uri = lilv_node_as_uri(lilv_plugin_get_bundle_uri(plugin));
      if (uri.find("/" + bundle + ".lv2/") != std::string::npos) return plugin;
    }
    return nullptr;
  }
  LilvWorld* World() const { return m_world; }
  LV2_URID_Map* Map() { return &m_map; }

private:
  CWorld() {
    setenv("LV2_PATH", NIMBAL_LV2_DIR, 1);
    m_world = lilv_world_new();
    lilv_world_load_all(m_world);
    m_map.handle = this;
    m_map.map = [](LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID {
      auto& ids = static_cast<CWorld*>(handle)->m_ids;
      auto found = ids.find(uri);
      if (found != ids.end()) return found->second;
      const LV2_URID id = LV2_URID(ids.size() + 1);
      ids[uri] = id;
      return id;
    };
  }
  LilvWorld* m_world = nullptr;
  std::map<std::string, LV2_URID> m_ids;
  LV2_URID_Map m_map{};
};

// One plug-in instance run by the host, with its UI open in a parent window
// or not. Port writes and touches from the UI are logged in the order they
// come ("touch 7 on", "write 7 1", "touch 7 off"); writes reach the host's
// port unless `applyWrites` is off.
class CHostedPlugin {
public:
  CHostedPlugin(const std::string& bundle, ::Display* dpy) : m_dpy(dpy) {
    m_plugin = CWorld::Get().Plugin(bundle);
    if (!m_plugin) return;
    m_mapFeature = {LV2_URID__map, CWorld::Get().Map()};
    const LV2_Feature* features[] = {&m_mapFeature, nullptr};
    m_instance = lilv_plugin_instantiate(m_plugin, 48000, features);
    if (!m_instance) return;
    const uint32_t count = lilv_plugin_get_num_ports(m_plugin);
    m_controls.assign(count, 0.0f);
    std::vector<float> defaults(count, 0.0f);
    lilv_plugin_get_port_ranges_float(m_plugin, nullptr, nullptr, defaults.data());
    LilvWorld* world = CWorld::Get().World();
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    m_audio.assign(count, std::vector<float>(kBlock, 0.0f));
    m_atoms.assign(count, std::vector<uint8_t>(4096, 0));
    for (uint32_t p = 0; p < count; ++p) {
      const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, p);
      if (lilv_port_is_a(m_plugin, port, control)) {
        m_controls[p] = std::isnan(defaults[p]) ? 0.0f : defaults[p];
        lilv_instance_connect_port(m_instance, p, &m_controls[p]);
      } else if (lilv_port_is_a(m_plugin, port, audio)) {
        lilv_instance_connect_port(m_instance, p, m_audio[p].data());
      } else if (lilv_port_is_a(m_plugin, port, atom)) {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(m_atoms[p].data());
        const bool in = lilv_port_is_a(m_plugin, port, input);
        sequence->atom.size = in ? sizeof(LV2_Atom_Sequence_Body) : uint32_t(m_atoms[p].size() - sizeof(LV2_Atom));
        sequence->atom.type = CWorld::Get().Map()->map(CWorld::Get().Map()->handle,
                                                       in ? LV2_ATOM__Sequence : LV2_ATOM__Chunk);
        lilv_instance_connect_port(m_instance, p, sequence);
      }
    }
    for (LilvNode* node : {audio, control, atom, input}) lilv_node_free(node);
    lilv_instance_activate(m_instance);
    Run();
  }
  ~CHostedPlugin() {
    CloseUI();
    if (m_instance) {
      lilv_instance_deactivate(m_instance);
      lilv_instance_free(m_instance);
    }
    if (m_parent) XDestroyWindow(m_dpy, m_parent);
    XSync(m_dpy, False);
  }
  bool Made() const { return m_instance != nullptr; }

  // One block; the MIDI output is made room for again.
  void Run() {
    for (auto& buffer : m_atoms) {
      auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
      if (sequence->atom.type == CWorld::Get().Map()->map(CWorld::Get().Map()->handle, LV2_ATOM__Sequence) &&
          sequence->atom.size > sizeof(LV2_Atom_Sequence_Body))
        sequence->atom.size = uint32_t(buffer.size() - sizeof(LV2_Atom));
    }
    lilv_instance_run(m_instance, kBlock);
  }

  // Opens the UI in a new parent window at (x, y) of the screen; false when
  // the plug-in has none or it would not open.
  bool OpenUI(int x = 0, int y = 0) {
    if (!m_parent) {
      m_parent = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), x, y, 1000, 700, 0, 0, 0);
      XSelectInput(m_dpy, m_parent, KeyPressMask | KeyReleaseMask);
      XMapWindow(m_dpy, m_parent);
      XSync(m_dpy, False);
    }
    LilvUIs* uis = lilv_plugin_get_uis(m_plugin);
    LilvNode* x11 = lilv_new_uri(CWorld::Get().World(), LV2_UI__X11UI);
    const LilvUI* found = nullptr;
    LILV_FOREACH(uis, i, uis) {
      const LilvUI* ui = lilv_uis_get(uis, i);
      if (lilv_ui_is_a(ui, x11)) found = ui;
    }
    if (found) {
      char* bundlePath = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(found)), nullptr);
      char* binaryPath = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(found)), nullptr);
      m_host = suil_host_new(&CHostedPlugin::Write, &CHostedPlugin::PortIndex, nullptr, nullptr);
      suil_host_set_touch_func(m_host, &CHostedPlugin::Touch);
      m_resize = {this, &CHostedPlugin::Resize};
      LV2_Feature parent = {LV2_UI__parent, reinterpret_cast<void*>(m_parent)};
      LV2_Feature access = {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(m_instance)};
      LV2_Feature resize = {LV2_UI__resize, &m_resize};
      const LV2_Feature* features[] = {&m_mapFeature, &parent, &access, &resize, nullptr};
      m_ui = suil_instance_new(m_host, this, LV2_UI__X11UI, lilv_node_as_uri(lilv_plugin_get_uri(m_plugin)),
                               lilv_node_as_uri(lilv_ui_get_uri(found)), LV2_UI__X11UI, bundlePath, binaryPath,
                               features);
      lilv_free(bundlePath);
      lilv_free(binaryPath);
    }
    lilv_node_free(x11);
    lilv_uis_free(uis);
    if (!m_ui) return false;
    m_widget = reinterpret_cast<uintptr_t>(suil_instance_get_widget(m_ui));
    m_idle = static_cast<const LV2UI_Idle_Interface*>(suil_instance_extension_data(m_ui, LV2_UI__idleInterface));
    return m_widget != 0 && m_idle != nullptr;
  }
  void CloseUI() {
    if (m_ui) suil_instance_free(m_ui);
    if (m_host) suil_host_free(m_host);
    m_ui = nullptr;
    m_host = nullptr;
    m_widget = 0;
  }
  // One idle call of the host's GUI loop, and a block.
  void Idle() {
    IdleUI();
    Run();
  }
  void IdleUI() {
    if (m_ui && m_idle) m_idle->idle(suil_instance_get_handle(m_ui));
  }
  // The text the plug-in's state interface stores.
  std::string SaveState() {
    const auto* state = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(m_instance, LV2_STATE__interface));
    std::string text;
    if (state) state->save(lilv_instance_get_handle(m_instance), &CHostedPlugin::Store, &text, 0, nullptr);
    return text;
  }
  bool IdleUntil(const std::function<bool()>& condition) {
    return NimbalTest::WaitUntil([&] {
      Idle();
      return condition();
    });
  }

  uint32_t Port(const char* symbol) const {
    LilvNode* node = lilv_new_string(CWorld::Get().World(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(m_plugin, node);
    lilv_node_free(node);
    return port ? lilv_port_get_index(m_plugin, port) : UINT32_MAX;
  }
  void SetPort(uint32_t port, float value) { m_controls[port] = value; }
  float PortValue(uint32_t port) const { return m_controls[port]; }
  // The log's entries for one port.
  std::vector<std::string> LogOf(uint32_t port) const {
    std::vector<std::string> found;
    const std::string key = " " + std::to_string(port) + " ";
    for (const std::string& entry : log)
      if ((entry + " ").find(key) != std::string::npos) found.push_back(entry);
    return found;
  }
  std::vector<unsigned long> Pixels(int x, int y, int size) const {
    return NimbalTest::XWindowPixels(m_dpy, m_widget, x, y, size, size);
  }
  unsigned long Widget() const { return m_widget; }
  unsigned long Parent() const { return m_parent; }

  std::vector<std::string> log;
  std::vector<std::pair<int, int>> sizes;
  bool applyWrites = true;

private:
  static const uint32_t kBlock = 64;

  static void Write(SuilController controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer) {
    auto* self = static_cast<CHostedPlugin*>(controller);
    if (protocol != 0 || size != sizeof(float)) return;
    const float value = *static_cast<const float*>(buffer);
    char text[64];
    std::snprintf(text, sizeof(text), "write %u %g", port, double(value));
    self->log.push_back(text);
    if (self->applyWrites) self->m_controls[port] = value;
  }
  static void Touch(SuilController controller, uint32_t port, bool grabbed) {
    static_cast<CHostedPlugin*>(controller)->log.push_back("touch " + std::to_string(port) + (grabbed ? " on" : " off"));
  }
  static LV2_State_Status Store(LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t,
                                uint32_t) {
    const char* text = static_cast<const char*>(value);
    static_cast<std::string*>(handle)->assign(text, strnlen(text, size));
    return LV2_STATE_SUCCESS;
  }
  static uint32_t PortIndex(SuilController controller, const char* symbol) {
    return static_cast<CHostedPlugin*>(controller)->Port(symbol);
  }
  static int Resize(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<CHostedPlugin*>(handle)->sizes.emplace_back(width, height);
    return 0;
  }

  ::Display* m_dpy;
  const LilvPlugin* m_plugin = nullptr;
  LilvInstance* m_instance = nullptr;
  LV2_Feature m_mapFeature{};
  std::vector<float> m_controls;
  std::vector<std::vector<float>> m_audio;
  std::vector<std::vector<uint8_t>> m_atoms;
  ::Window m_parent = 0;
  SuilHost* m_host = nullptr;
  SuilInstance* m_ui = nullptr;
  LV2UI_Resize m_resize{};
  const LV2UI_Idle_Interface* m_idle = nullptr;
  unsigned long m_widget = 0;
};

}  // namespace NimbalTest
