// The mono product's editor on its default skin, headless, as the live editor
// drives it: 20 frames a second (the virtual clock moves 50 ms, the GUI's
// timers run, then the window's display pass), paced on the wall clock so
// that the bundle's message loop sees the outputs change as it would.
//
//   BM_EditorFrames/playing  10 s with the demo signal rendered through the
//                            instance block by block before each frame, so
//                            meters, readouts, spectrum and curves move
//   BM_EditorFrames/idle     10 s with nothing rendered: nothing changes
//   BM_EditorFullFrame       the whole window drawn again (every view marked,
//                            then the display pass), back to back
//
// Counters: gui_cpu_percent (the main thread's CPU time in the timers and the
// display pass over the 10 s, in percent of one core), gui_ms_per_frame,
// full_frame_ms (thread CPU time per whole-window pass). Thread CPU time, so
// other work on a loaded machine does not stretch the figures.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "Tools/PluginHostTool/Signals.h"

namespace {

namespace Native = Platform::Native;

const int kRate = 44100;
const int kBlock = 512;
const double kFramePeriod = 0.050;
const int kFrames = 200;  // 10 s

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The editor reads no user preferences: it starts on the factory default skin.
void UseFreshPreferences() {
  static const bool done = [] {
    char folder[] = "/tmp/nimbal-bench-prefs-XXXXXX";
    if (mkdtemp(folder) != nullptr) setenv("XDG_CONFIG_HOME", folder, 1);
    return true;
  }();
  (void)done;
}

// The mono bundle with its editor open in a headless host window.
class CHeadlessEditor {
public:
  bool Open(std::string* error) {
    UseFreshPreferences();
    m_bundle = PluginHost::Host::CBundle::Load(NIMBAL_BENCH_PRODUCT_BUNDLE, error);
    if (!m_bundle) return false;
    m_instance = m_bundle->CreateInstance(0, kRate, error);
    if (!m_instance) return false;
    m_window = Tools::PluginHostTool::CreateEditorWindow(*m_instance, Native::kTitledWindowMask);
    PH_ViewCallbacks callbacks{};
    std::ostringstream messages;
    if (!Tools::PluginHostTool::OpenEditor(*m_instance, m_window, callbacks, messages)) {
      *error = "the editor does not open: " + messages.str();
      return false;
    }
    Native::OrderFront(m_window);
    Native::RunPending();
    Native::Display(m_window);
    return true;
  }
  ~CHeadlessEditor() {
    if (m_instance) m_instance->CloseView();
    m_instance.reset();
    Native::Release(m_window);
    Native::RunPending();
  }

  // Renders the next `frames` samples of the demo signal.
  void Render(int frames) {
    const int inputs = m_instance->GetInputCount();
    const int outputs = m_instance->GetOutputCount();
    m_in.resize(size_t(inputs) * kBlock);
    m_out.resize(size_t(outputs) * kBlock);
    std::vector<float*> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
    for (int c = 0; c < inputs; ++c) in[size_t(c)] = &m_in[size_t(c) * kBlock];
    for (int c = 0; c < outputs; ++c) out[size_t(c)] = &m_out[size_t(c) * kBlock];
    for (int done = 0; done < frames;) {
      const int count = std::min(kBlock, frames - done);
      m_signal.Fill(in.data(), inputs, m_position, count);
      m_instance->Render(in.data(), inputs, out.data(), outputs, count);
      m_position += count;
      done += count;
    }
  }

  // One frame: the GUI's timers up to the frame's time, then the display
  // pass. Returns its thread CPU time.
  double Frame() {
    const double start = ThreadSeconds();
    m_clock += kFramePeriod;
    Native::RunUntil(m_clock);
    Native::DisplayIfNeeded(m_window);
    return ThreadSeconds() - start;
  }

  double FullFrame() {
    const double start = ThreadSeconds();
    Native::Display(m_window);
    return ThreadSeconds() - start;
  }

  void StartClock() { m_clock = Native::AbsoluteTimeNow(); }

private:
  std::shared_ptr<PluginHost::Host::CBundle> m_bundle;
  std::unique_ptr<PluginHost::Host::CInstance> m_instance;
  Native::CWindow* m_window = nullptr;
  Tools::PluginHostTool::CSignalGenerator m_signal{"demo", double(kRate), int64_t(kRate) * 3600};
  int64_t m_position = 0;
  double m_clock = 0.0;
  std::vector<float> m_in, m_out;
};

void RunFrames(benchmark::State& state, bool playing) {
  CHeadlessEditor editor;
  std::string error;
  if (!editor.Open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // A second of the same first, so that the figures start from a steady state.
  double gui = 0.0;
  for (auto _ : state) {
    gui = 0.0;
    editor.StartClock();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int frame = -20; frame < kFrames; ++frame) {
      if (playing) editor.Render(int(kRate * kFramePeriod));
      const double spent = editor.Frame();
      if (frame >= 0) gui += spent;
      std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(kFramePeriod * (frame + 21)));
    }
  }
  state.counters["gui_cpu_percent"] = 100.0 * gui / (kFrames * kFramePeriod);
  state.counters["gui_ms_per_frame"] = 1000.0 * gui / kFrames;
}

void BM_EditorFrames(benchmark::State& state) { RunFrames(state, state.range(0) != 0); }
BENCHMARK(BM_EditorFrames)->ArgName("playing")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

void BM_EditorFullFrame(benchmark::State& state) {
  CHeadlessEditor editor;
  std::string error;
  if (!editor.Open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  editor.Render(kRate / 2);  // curves and meters with something on them
  editor.StartClock();
  for (int i = 0; i < 10; ++i) editor.Frame();
  double spent = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    spent += editor.FullFrame();
    ++frames;
  }
  state.counters["full_frame_ms"] = 1000.0 * spent / double(frames);
}
BENCHMARK(BM_EditorFullFrame)->Unit(benchmark::kMillisecond);

}  // namespace
