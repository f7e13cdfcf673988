// plugin-host render: one pass of audio through a bundle, as an offline host
// does it. Everything that can be refused (bundle, files, control names and
// values, channel counts, rates, scripts, states) is checked before the first
// block; every file is written beside its place and put there only when the
// whole render succeeded.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>

#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/AudioFile.h"
#include "Tools/PluginHostTool/BlockPlan.h"
#include "Tools/PluginHostTool/Render.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/OutputFile.h"
#include "Tools/PluginHostTool/RenderRing.h"
#include "Tools/PluginHostTool/Scripts.h"
#include "Tools/PluginHostTool/Signals.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "Tools/PluginHostTool/StateRestore.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace {

using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

// Largest script or state file read: far above any real one.
const size_t kMaxTextFileBytes = 64u << 20;
// Renders longer than this many seconds of audio report their progress.
const double kProgressSeconds = 10.0;
// Silence, rendered when there is no input, ends after a day.
const double kMaxSilenceSeconds = 24.0 * 3600.0;

struct SControlChange {
  int64_t frame;
  int32_t index;
  int32_t value;
};

// "3 changes" / "1 change".
std::string Count(size_t count, const char* what) {
  return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

}  // namespace

class CRender {
public:
  CRender(const SOptions& options, std::ostream& out, std::ostream& err) : m_options(options), m_out(out), m_err(err) {}

  int Run() {
    std::string error;
    if (!Prepare(&error) || !Render(&error) || !Finish(&error)) {
      m_err << "plugin-host: " << error << "\n";
      return 1;
    }
    Summarize();
    return 0;
  }

  bool Prepare(std::string* error) {
    if (!CheckDistinctFiles(m_options, error)) return false;
    m_bundle = CBundle::Load(m_options.bundles[0], error);
    if (!m_bundle) return false;
    if (m_bundle->GetEffectTypes().empty()) {
      *error = "the bundle declares no effect type";
      return false;
    }
    if (!m_options.input.empty()) {
      if (!m_reader.Open(m_options.input, kMinRate, kMaxRate, error)) return false;
      if (!m_reader.GetWarning().empty()) Warn(m_reader.GetWarning());
      m_rate = m_reader.GetRate();
      if (m_options.rate != 0 && m_options.rate != m_rate) {
        *error = "\"" + m_options.input + "\" is at " + std::to_string(m_rate) + " Hz and --rate asks for " +
                 std::to_string(m_options.rate) + " Hz; this host does not resample";
        return false;
      }
    } else {
      m_rate = m_options.rate != 0 ? m_options.rate : 44100;
    }
    m_instance = m_bundle->CreateInstance(0, m_rate, error);
    if (!m_instance) return false;
    if (!m_options.input.empty() && m_reader.GetChannels() != m_instance->GetInputCount()) {
      *error = "\"" + m_options.input + "\" has " + std::to_string(m_reader.GetChannels()) +
               " channels; the plug-in takes " + std::to_string(m_instance->GetInputCount());
      return false;
    }
    if (!m_options.input.empty()) {
      m_total = m_reader.GetFrames();
    } else if (!m_options.generate.empty()) {
      m_total = std::max<int64_t>(1, std::llround(m_options.seconds * m_rate));
    } else {
      // Nothing to render but silence, for as long as anyone listens.
      m_total = std::llround(kMaxSilenceSeconds * m_rate);
    }
    m_table.reset(new CControlTable(*m_instance));
    if (!RestoreState(error) || !ApplySettings(error) || !ReadScripts(error)) return false;
    CheckMIDIMapping();
    return OpenOutputs(error);
  }

  // The render loop, started: the main thread fills blocks and writes them
  // out in turns, rendering what it hands on the audio thread.
  bool Begin(std::string* error) {
    std::string header = "sample,seconds";
    std::vector<int32_t> watched;
    for (const SControl& control : m_table->GetControls()) {
      if (!control.output) continue;
      m_meters.push_back(SMeter{control.info.index, control.name, 0, std::string()});
      watched.push_back(control.info.index);
      header += "," + CSVField(control.name);
    }
    m_lastWatched.assign(m_meters.size(), 0);
    if (m_outputsFile && !m_outputsFile->Write(header + "\n", error)) return false;
    if (m_midiOutFile && !m_midiOutFile->Write("sample,status,data1,data2\n", error)) return false;

    std::vector<int64_t> changeFrames;
    std::vector<int64_t> eventFrames;
    for (const SControlChange& change : m_automation) changeFrames.push_back(change.frame);
    for (const SMIDIPoint& point : m_midi) eventFrames.push_back(point.frame);
    m_plan.reset(new CBlockPlan(m_total, m_options.block, std::move(changeFrames), std::move(eventFrames),
                                PH_MAX_MIDI_EVENTS_PER_BLOCK));
    m_generator.reset(new CSignalGenerator(m_options.generate, m_rate, m_total));
    m_ring.reset(new CRenderRing(*m_instance, m_options.block, std::move(watched), m_outputsFile != nullptr));
    m_ring->Start();
    m_planned = m_plan->Next(&m_next);
    return true;
  }

  // One turn: fills the free blocks that start before `limit` and hands them
  // over, then writes out the rendered ones; with wait, sleeps until some are.
  bool Turn(int64_t limit, bool wait, std::string* error) {
    const int ins = m_instance->GetInputCount();
    while (m_planned && m_next.start < limit) {
      SRingBlock* block = m_ring->NextFree();
      if (!block) break;
      Fill(m_next, *m_generator, ins, block);
      ++m_filledBlocks;
      m_planned = m_plan->Next(&m_next);
    }
    if (m_planned) {
      m_ring->Hand();
    } else {
      m_ring->HandLast();
    }
    return WriteRendered(wait, error);
  }

  // Flat out, sleeping while the audio thread renders, until the blocks that
  // start before `frame` are written or the input ends.
  bool RenderThrough(int64_t frame, std::string* error) {
    while (!AtEnd() && m_written < frame) {
      if (!Turn(frame, true, error)) return false;  // the ring's destructor stops its loop
    }
    return true;
  }

  // Every planned block rendered and written.
  bool AtEnd() const { return !m_planned && m_writtenBlocks == m_filledBlocks; }
  int64_t GetWritten() const { return m_written; }

  // Ends the loop, writes what it rendered, and closes the output; the rest of
  // the plan, when it ends early, is never rendered.
  bool End(std::string* error) {
    m_ring->Stop();
    if (!WriteRendered(false, error)) return false;
    if (m_plan->GetMovedEvents() > 0) {
      Warn(Count(size_t(m_plan->GetMovedEvents()), "MIDI message") + " came a sample or more after their own: more than " +
           std::to_string(PH_MAX_MIDI_EVENTS_PER_BLOCK) + " fell on one sample, and a block carries no more");
    }
    return m_writer.Close(error);
  }

  bool Finish(std::string* error) {
    if (m_stateFile) {
      std::vector<uint8_t> record;
      bool saved = m_instance->SaveChunk(m_instance->GetChunks()[0].id, &record, error);
      // A part of the state the plug-in could not write is reported, not hidden.
      for (const std::string& message : m_instance->TakeMessages()) m_err << "plugin-host: plug-in " << message << "\n";
      if (!saved) return false;
      StampState(GetProductCode(), &record);
      if (!m_stateFile->Write(std::string(record.begin(), record.end()), error)) return false;
    }
    for (COutputFile* file : {m_wav.get(), m_stateFile.get(), m_outputsFile.get(), m_midiOutFile.get()}) {
      if (file && !file->Commit(error)) return false;
    }
    return true;
  }

  void Summarize() {
    if (m_wav) {
      m_out << "wrote " << m_options.output << ": " << m_written << " samples (" << FormatSeconds(m_written)
            << " s), " << m_instance->GetOutputCount() << " channel(s) at " << m_rate << " Hz, 32-bit float"
            << (NeedsRF64(m_written, m_instance->GetOutputCount()) ? " (RF64)" : "") << "\n";
    }
    if (!m_automation.empty()) m_out << "automation: " << m_automation.size() << " change(s)\n";
    if (!m_midi.empty() || m_midiOutCount > 0) {
      m_out << "MIDI: " << m_midiInCount << " message(s) in, " << m_midiOutCount << " out\n";
    }
    for (size_t m = 0; m < m_meters.size(); ++m) {
      const SMeter& meter = m_meters[m];
      m_out << meter.name << ": last " << m_instance->GetValueText(meter.index, m_lastWatched[m]) << ", highest "
            << m_instance->GetValueText(meter.index, meter.highest) << "\n";
    }
    for (const std::string* path : {&m_options.saveState, &m_options.outputs, &m_options.midiOut}) {
      if (!path->empty()) m_out << "wrote " << *path << "\n";
    }
  }

  std::string FormatSeconds(int64_t frames) const {
    return FormatDouble(std::round(double(frames) / m_rate * 1000.0) / 1000.0);
  }

  CInstance& GetInstance() { return *m_instance; }
  const CBundle& GetBundle() const { return *m_bundle; }
  int GetRate() const { return m_rate; }
  void SetProgress(bool progress) { m_progress = progress; }

private:
  void Warn(const std::string& text) { m_err << "plugin-host: warning: " << text << "\n"; }

  SProductCode GetProductCode() const { return ProductCodeOf(*m_bundle); }

  bool RestoreState(std::string* error) {
    if (m_options.state.empty() && m_options.preset.empty()) return true;
    const bool saved = !m_options.state.empty();
    std::string warning;
    if (!RestoreStateFile(*m_instance, GetProductCode(), saved ? m_options.state : m_options.preset,
                          saved ? EStateForm::Saved : EStateForm::Preset, &warning, error)) {
      return false;
    }
    if (!warning.empty()) Warn(warning);
    return true;
  }

  bool ApplySettings(std::string* error) {
    for (const auto& setting : m_options.sets) {
      int32_t index = 0;
      int32_t value = 0;
      if (!m_table->Resolve(setting.first, setting.second, &index, &value, error)) {
        *error = "--set " + setting.first + "=" + setting.second + ": " + *error;
        return false;
      }
      m_instance->SetControlValue(index, value);
    }
    return true;
  }

  // Events at or after the end of the render are never delivered: say so.
  void WarnPastTheEnd(const std::string& path, size_t count, const char* what) {
    if (count == 0) return;
    Warn("\"" + path + "\": " + Count(count, what) + " at or after sample " + std::to_string(m_total) +
         ", the end of the render, take no effect");
  }

  bool ReadScripts(std::string* error) {
    std::string text;
    if (!m_options.automation.empty()) {
      std::vector<SAutomationPoint> points;
      if (!ReadWholeFile(m_options.automation, kMaxTextFileBytes, &text, error)) return false;
      if (!ParseAutomationScript(text, m_rate, &points, error)) {
        *error = "\"" + m_options.automation + "\" " + *error;
        return false;
      }
      for (const SAutomationPoint& point : points) {
        SControlChange change{point.frame, 0, 0};
        if (!m_table->Resolve(point.control, point.value, &change.index, &change.value, error)) {
          *error = "\"" + m_options.automation + "\" line " + std::to_string(point.line) + ": " + *error;
          return false;
        }
        m_automation.push_back(change);
      }
      WarnPastTheEnd(m_options.automation,
                     size_t(std::count_if(m_automation.begin(), m_automation.end(),
                                          [&](const SControlChange& c) { return c.frame >= m_total; })),
                     "change");
    }
    if (!m_options.midi.empty()) {
      if (!ReadWholeFile(m_options.midi, kMaxTextFileBytes, &text, error)) return false;
      if (!ParseMIDIScript(text, m_rate, &m_midi, error)) {
        *error = "\"" + m_options.midi + "\" " + *error;
        return false;
      }
      WarnPastTheEnd(m_options.midi,
                     size_t(std::count_if(m_midi.begin(), m_midi.end(),
                                          [&](const SMIDIPoint& p) { return p.frame >= m_total; })),
                     "MIDI message");
    }
    return true;
  }

  // Controller messages change a control only through the plug-in's MIDI
  // settings; a state of the "Preset" form tells whether any is mapped.
  void CheckMIDIMapping() {
    if (m_midi.empty()) return;
    switch (FindMIDIMapping(CurrentStateText(*m_instance))) {
      case EMIDIMapping::None:
        Warn("--midi: the plug-in's MIDI settings map no controller to a control, so the messages change "
             "nothing; map them in a --state or --preset (see the README)");
        break;
      case EMIDIMapping::GlobalDefaults:
        Warn("--midi: the plug-in follows its global MIDI settings, which map no controller unless its "
             "preferences do; a --state or --preset can map them (see the README)");
        break;
      case EMIDIMapping::Unknown:
      case EMIDIMapping::Mapped:
        break;
    }
  }

  bool OpenOutput(const std::string& path, std::unique_ptr<COutputFile>* file, std::string* error) {
    if (path.empty()) return true;
    file->reset(new COutputFile(path));
    return (*file)->Open(error);
  }

  bool OpenOutputs(std::string* error) {
    if (!m_options.saveState.empty() && m_instance->GetChunks().empty()) {
      *error = "--save-state: the plug-in keeps no state";
      return false;
    }
    if (!OpenOutput(m_options.output, &m_wav, error) || !OpenOutput(m_options.saveState, &m_stateFile, error) ||
        !OpenOutput(m_options.outputs, &m_outputsFile, error) || !OpenOutput(m_options.midiOut, &m_midiOutFile, error)) {
      return false;
    }
    return !m_wav || m_writer.Open(*m_wav, m_rate, m_instance->GetOutputCount(), m_total, error);
  }

  bool Render(std::string* error) { return Begin(error) && RenderThrough(INT64_MAX, error) && End(error); }

  // Writes the rendered blocks not written yet; with wait, sleeps for some
  // first when none is ready.
  bool WriteRendered(bool wait, std::string* error) {
    for (SRingBlock* done = m_ring->NextRendered(wait); done; done = m_ring->NextRendered(false)) {
      if (!WriteBlock(*done, error)) return false;
      m_ring->Release();
      ++m_writtenBlocks;
      m_written += done->frames;
    }
    return true;
  }

  // The planned block's input, automation changes and MIDI in.
  void Fill(const SBlock& planned, CSignalGenerator& generator, int ins, SRingBlock* block) {
    block->start = planned.start;
    block->frames = planned.frames;
    block->changes.clear();
    for (size_t c = planned.firstChange; c < planned.endChange; ++c) {
      block->changes.emplace_back(m_automation[c].index, m_automation[c].value);
    }
    if (m_options.input.empty()) {
      generator.Fill(block->inputs.data(), ins, planned.start, planned.frames);
    } else {
      m_reader.Read(block->inputs.data(), planned.frames);
    }
    block->midiIn.clear();
    for (size_t e = planned.firstEvent; e < planned.endEvent; ++e) {
      PH_MidiEvent event{};
      event.frame = int32_t(std::max<int64_t>(0, m_midi[e].frame - planned.start));
      event.length = 3;
      event.bytes[0] = m_midi[e].status;
      event.bytes[1] = m_midi[e].data1;
      event.bytes[2] = m_midi[e].data2;
      block->midiIn.push_back(event);
    }
    m_midiInCount += int64_t(block->midiIn.size());
  }

  // A rendered block's output, MIDI out, meters and progress.
  bool WriteBlock(const SRingBlock& block, std::string* error) {
    if (m_wav && !m_writer.Write(block.outputs.data(), block.frames, error)) return false;
    for (int32_t e = 0; e < block.midiOutCount; ++e) {
      const PH_MidiEvent& event = block.midiOut[size_t(e)];
      if (m_midiOutFile && !m_midiOutFile->Write(std::to_string(block.start + event.frame) + "," +
                                                     std::to_string(event.bytes[0]) + "," +
                                                     std::to_string(event.bytes[1]) + "," +
                                                     std::to_string(event.bytes[2]) + "\n",
                                                 error)) {
        return false;
      }
      ++m_midiOutCount;
    }
    const int64_t position = block.start + block.frames;
    if (!RecordMeters(position, block, error)) return false;
    if (m_progress && double(m_total) > kProgressSeconds * m_rate && position * 100 >= int64_t(m_nextPercent) * m_total) {
      m_err << "render: " << m_nextPercent << "% (" << FormatSeconds(position) << " s of " << FormatSeconds(m_total)
            << " s)\n";
      m_nextPercent += 10;
    }
    return true;
  }

  // One CSV row whenever an output control changed (the plug-in refreshes its
  // outputs at its own rate), and one after the first block; rows go straight
  // to the file, so memory stays flat for any length. The block holds the
  // meters' values read right after it, and their texts where they changed.
  bool RecordMeters(int64_t position, const SRingBlock& block, std::string* error) {
    // Most blocks leave every output as it was: one comparison answers them.
    if (m_meters.empty() || (m_rows > 0 && block.watched == m_lastWatched)) return true;
    m_lastWatched = block.watched;
    for (size_t m = 0; m < m_meters.size(); ++m) {
      SMeter& meter = m_meters[m];
      const int32_t value = block.watched[m];
      if (!block.textChanged.empty() && block.textChanged[m]) meter.text = block.texts[m];
      meter.highest = m_rows == 0 ? value : std::max(meter.highest, value);
    }
    ++m_rows;
    if (!m_outputsFile) return true;
    std::string row = std::to_string(position) + "," + FormatSeconds(position);
    for (const SMeter& meter : m_meters) row += "," + CSVField(meter.text);
    return m_outputsFile->Write(row + "\n", error);
  }

  struct SMeter {
    int32_t index;
    std::string name;
    int32_t highest;
    std::string text;  // of the last value, kept while the CSV is written
  };

  const SOptions& m_options;
  std::ostream& m_out;
  std::ostream& m_err;
  std::shared_ptr<CBundle> m_bundle;
  std::unique_ptr<CInstance> m_instance;
  std::unique_ptr<CControlTable> m_table;
  CAudioReader m_reader;
  int m_rate = 0;
  int64_t m_total = 0;
  std::vector<SControlChange> m_automation;
  std::vector<SMIDIPoint> m_midi;
  std::unique_ptr<COutputFile> m_wav;
  std::unique_ptr<COutputFile> m_stateFile;
  std::unique_ptr<COutputFile> m_outputsFile;
  std::unique_ptr<COutputFile> m_midiOutFile;
  CAudioWriter m_writer;  // writes into m_wav's file: goes before it
  std::vector<SMeter> m_meters;
  std::vector<int32_t> m_lastWatched;  // the meters' values after the last block
  int64_t m_rows = 0;
  int64_t m_midiInCount = 0;
  int64_t m_midiOutCount = 0;
  int m_nextPercent = 10;
  bool m_progress = true;
  std::unique_ptr<CBlockPlan> m_plan;
  std::unique_ptr<CSignalGenerator> m_generator;
  std::unique_ptr<CRenderRing> m_ring;  // stops its loop before the instance goes
  SBlock m_next;
  bool m_planned = false;
  int64_t m_filledBlocks = 0;
  int64_t m_writtenBlocks = 0;
  int64_t m_written = 0;  // frames
};

int RunRender(const SOptions& options, std::ostream& out, std::ostream& err) {
  return CRender(options, out, err).Run();
}

CPacedRender::CPacedRender(const SOptions& options, std::ostream& out, std::ostream& err)
    : m_render(new CRender(options, out, err)) {
  m_render->SetProgress(false);
}

CPacedRender::~CPacedRender() = default;

bool CPacedRender::Prepare(std::string* error) { return m_render->Prepare(error); }
CInstance& CPacedRender::GetInstance() { return m_render->GetInstance(); }
const CBundle& CPacedRender::GetBundle() const { return m_render->GetBundle(); }
int CPacedRender::GetRate() const { return m_render->GetRate(); }

bool CPacedRender::Start(std::string* error) {
  m_started = m_render->Begin(error);
  return m_started;
}

bool CPacedRender::RenderUntil(int64_t frame, std::string* error) { return m_render->Turn(frame, false, error); }
bool CPacedRender::RenderThrough(int64_t frame, std::string* error) { return m_render->RenderThrough(frame, error); }
bool CPacedRender::AtEnd() const { return m_render->AtEnd(); }
int64_t CPacedRender::GetRendered() const { return m_render->GetWritten(); }
std::string CPacedRender::FormatSeconds(int64_t frames) const { return m_render->FormatSeconds(frames); }

bool CPacedRender::Finish(std::string* error) {
  if (m_started && !m_render->End(error)) return false;
  m_started = false;
  if (!m_render->Finish(error)) return false;
  m_render->Summarize();
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
