// Restoring hostile and oversized presets into the mono product as
// plugin-host render --preset and editor --state do: the host's checks, then
// the plug-in's own chunk restore. The byte bound (16 MiB) and the node bound
// (20 000) refuse what no state needs before any document is built.
//
//   BM_RestoreStoredPreset/0   the product's own state as a preset
//   BM_RestoreStoredPreset/1   the same with filler elements up to the node bound
//   BM_RestoreStoredPreset/2   a program name filling the byte bound (taken)
//   BM_RestoreStoredPreset/3   a product value filling the byte bound (refused
//                              by the plug-in, its message cut)
//   BM_RestoreStoredPreset/4   4 million <a/> in MIDIInputSettings (refused: nodes)
//   BM_RestoreStoredPreset/5   a MIDI table of 100 000 rows (refused: nodes)
//   BM_RestoreStoredPreset/6   16.8 million <a/>, 67 MB (refused: bytes)
//
// Time: one restore of the file. Counters: peak_MB, the process's peak
// resident memory over the iterations (reset after the file is written, so
// the bundle and its instance are in it); taken, 1 when the state was taken;
// file_MB. Goal: a taken file within 1 s and 200 MB, a refused one in 0.2 s.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Nimbal/Serialization/XmlText.h"
#include "PeakResident.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "SkinFile.h"
#include "Tools/PluginHostTool/StateRestore.h"

namespace {

using namespace Tools::PluginHostTool;

struct SHost {
  std::shared_ptr<PluginHost::Host::CBundle> bundle;
  std::unique_ptr<PluginHost::Host::CInstance> instance;
};

SHost& Host() {
  static SHost s_host = [] {
    SHost host;
    std::string error;
    host.bundle = PluginHost::Host::CBundle::Load(NIMBAL_BENCH_PRODUCT_BUNDLE, &error);
    if (host.bundle) host.instance = host.bundle->CreateInstance(0, 44100, &error);
    return host;
  }();
  return s_host;
}

// `state` with `inner` placed right after its root's start tag.
std::string Inserted(const std::string& state, const std::string& inner) {
  std::string text = state;
  text.insert(text.find("<Preset>") + 8, inner);
  return text;
}

std::string Repeated(const std::string& piece, size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) text += piece;
  return text;
}

bool Accepted(const std::string& text) {
  size_t end = 0;
  std::string error;
  return Nimbal::Serialization::CheckXmlText(text.c_str(), text.size(), &end, &error);
}

// The state with as many filler elements as the node bound lets it hold.
std::string AtTheNodeBound(const std::string& state) {
  size_t low = 0, high = size_t(Nimbal::Serialization::kMaxXmlNodes);
  while (low < high) {
    const size_t middle = (low + high + 1) / 2;
    if (Accepted(Inserted(state, "<filler>" + Repeated("<a/>", middle) + "</filler>"))) low = middle;
    else high = middle - 1;
  }
  return Inserted(state, "<filler>" + Repeated("<a/>", low) + "</filler>");
}

std::string PresetText(int which, const std::string& state) {
  const size_t filling = Nimbal::Serialization::kMaxXmlTextSize - state.size() - 64;
  const std::string row =
      "<setting><version>1</version><channel>0</channel><number>7</number><enabled>1</enabled>"
      "<curve>Linear</curve><min>0</min><max>1</max></setting>";
  const std::string midi = "<MIDIInputDefault>0</MIDIInputDefault><MIDIInputSettings>";
  switch (which) {
    case 0: return state;
    case 1: return AtTheNodeBound(state);
    case 2: return Inserted(state, "<progName>" + std::string(filling, 'x') + "</progName>");
    case 3: return Inserted(state, "<product>" + std::string(filling, 'x') + "</product>");
    case 4: return Inserted(state, midi + Repeated("<a/>", 4000000) + "</MIDIInputSettings>");
    case 5:
      return Inserted(state, midi + "<settingCount>100000</settingCount>" + Repeated(row, 100000) +
                                 "</MIDIInputSettings>");
    default: return Inserted(state, midi + Repeated("<a/>", 16800000) + "</MIDIInputSettings>");
  }
}

void BM_RestoreStoredPreset(benchmark::State& state) {
  SHost& host = Host();
  if (!host.instance) {
    state.SkipWithError("the mono bundle did not load");
    return;
  }
  const SProductCode code = ProductCodeOf(*host.bundle);
  const std::string current = CurrentStateText(*host.instance);
  double fileMB = 0;
  std::unique_ptr<CSkinFile> file;
  {
    const std::string text = PresetText(int(state.range(0)), current);
    fileMB = double(text.size()) / (1 << 20);
    file.reset(new CSkinFile(text));
  }
  bool taken = false;
  ResetPeakResident();
  for (auto _ : state) {
    std::string warning, error;
    taken = RestoreStateFile(*host.instance, code, file->Path(), EStateForm::Preset, &warning, &error);
  }
  state.counters["peak_MB"] = PeakResidentMB();
  state.counters["taken"] = taken ? 1 : 0;
  state.counters["file_MB"] = fileMB;
  // Back to the product's own state for the next case.
  const CSkinFile own(current);
  std::string warning, error;
  RestoreStateFile(*host.instance, code, own.Path(), EStateForm::Preset, &warning, &error);
}
BENCHMARK(BM_RestoreStoredPreset)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
