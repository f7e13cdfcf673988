#pragma once
// A small LV2 host on lilv for the suite: the world of the build's LV2 folder
// (LV2_PATH), a URID map, a log that keeps its lines, and one plug-in
// instance with its port buffers, rendered in blocks with MIDI at given frames.

#include <lilv/lilv.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lv2/atom/atom.h"
#include "lv2/log/log.h"
#include "lv2/options/options.h"
#include "lv2/presets/presets.h"
#include "lv2/state/state.h"
#include "lv2/urid/urid.h"

namespace NimbalTest {

extern const char* const kMonoURI;
extern const char* const kDualURI;
extern const char* const kStereoURI;

// The URI of a product by its bundle name ("TarnixMono").
std::string PluginURI(const std::string& product);

class CURIDMap {
public:
  CURIDMap();
  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid);
  LV2_URID_Map* GetMap() { return &m_map; }
  LV2_URID_Unmap* GetUnmap() { return &m_unmap; }

private:
  std::mutex m_lock;
  std::map<std::string, LV2_URID> m_ids;
  std::vector<std::unique_ptr<std::string>> m_uris;
  LV2_URID_Map m_map;
  LV2_URID_Unmap m_unmap;
};

// The process's lilv world over the build's LV2 folder, made on first use.
LilvWorld* World();
CURIDMap& URIDs();
const LilvPlugin* FindPlugin(const std::string& uri);

struct SHostFeatures {
  bool map = true;
  bool log = true;
  // The largest block the host tells (0: no options feature).
  int32_t maxBlock = 0;
};

struct SMIDIMessage {
  uint32_t frame;  // from the start of the render
  uint8_t bytes[3];
};

class CLV2Plugin {
public:
  CLV2Plugin(const std::string& uri, double rate = 48000.0, SHostFeatures features = SHostFeatures());
  // From a plug-in of `world` (another world: a bundle loaded from another folder).
  CLV2Plugin(LilvWorld* world, const LilvPlugin* plugin, double rate = 48000.0,
             SHostFeatures features = SHostFeatures());
  ~CLV2Plugin();
  CLV2Plugin(const CLV2Plugin&) = delete;
  CLV2Plugin& operator=(const CLV2Plugin&) = delete;

  bool IsValid() const { return m_instance != nullptr; }
  LilvInstance* GetInstance() const { return m_instance; }
  const LilvPlugin* GetPlugin() const { return m_plugin; }
  uint32_t GetAudioInputs() const { return uint32_t(m_audioIn.size()); }
  uint32_t GetAudioOutputs() const { return uint32_t(m_audioOut.size()); }

  // Port index of a symbol (fails the test when there is none).
  uint32_t PortOf(const std::string& symbol) const;
  void SetControl(const std::string& symbol, float value);
  float GetControl(const std::string& symbol) const;

  // The input (one vector per channel) through the plug-in in blocks of
  // `block`, with the messages at their frames; one vector per output.
  std::vector<std::vector<float>> Render(const std::vector<std::vector<float>>& input, uint32_t block,
                                         const std::vector<SMIDIMessage>& midi = {});
  // One run of `frames` over the buffers as they are (audio buffers hold at
  // least kMaxFrames samples).
  void Run(uint32_t frames);
  static constexpr uint32_t kMaxFrames = 16384;
  // Points every audio output at its input, as hosts that process in place do.
  void ProcessInPlace();
  // The MIDI messages the plug-in sent during Render, at their frames from its start.
  const std::vector<SMIDIMessage>& GetMIDIOut() const { return m_midiSent; }
  std::vector<float>& AudioInput(uint32_t channel) { return m_audioIn[channel].second; }
  std::vector<float>& AudioOutput(uint32_t channel) { return m_audioOut[channel].second; }

  // Through the plug-in's state interface: the text it stores (the status in
  // *status), and a restore from a text under a key (the plug-in's own key
  // when empty) and type (a string unless given).
  std::string SaveState(LV2_State_Status* status = nullptr);
  LV2_State_Status RestoreState(const std::string* text, const std::string& key = "", LV2_URID type = 0);

  // The log's lines since the last call.
  std::vector<std::string> TakeLog();

private:
  void Instantiate(double rate);
  static int Print(LV2_Log_Handle handle, LV2_URID type, const char* format, ...);
  static int VPrint(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list args);

  LilvWorld* m_world = nullptr;
  const LilvPlugin* m_plugin = nullptr;
  LilvInstance* m_instance = nullptr;
  SHostFeatures m_wanted;
  std::vector<std::pair<uint32_t, std::vector<float>>> m_audioIn;
  std::vector<std::pair<uint32_t, std::vector<float>>> m_audioOut;
  std::map<std::string, uint32_t> m_symbols;
  std::vector<float> m_controls;
  int64_t m_midiIn = -1;
  int64_t m_midiOut = -1;
  std::vector<uint64_t> m_midiInBuffer;
  std::vector<uint64_t> m_midiOutBuffer;
  std::vector<SMIDIMessage> m_midiSent;
  LV2_URID m_sequence = 0;
  LV2_URID m_chunk = 0;
  LV2_URID m_midiEvent = 0;
  LV2_Log_Log m_log{};
  int32_t m_maxBlock = 0;
  LV2_Options_Option m_options[2]{};
  LV2_Feature m_mapFeature{};
  LV2_Feature m_logFeature{};
  LV2_Feature m_optionsFeature{};
  std::vector<const LV2_Feature*> m_features;
  std::mutex m_logLock;
  std::vector<std::string> m_logLines;
};

}  // namespace NimbalTest
