#include "Tools/PluginHostTool/LiveEditor.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/Native/Alert.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Presenter.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/EditorScript.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "Tools/PluginHostTool/Render.h"
#include "Tools/PluginHostTool/RenderTurns.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;

namespace {

// How often the render is handed its time at least, in seconds: the audio
// thread gets this much (and a block) ahead each turn, so it never waits for
// the next one. Once the editor has drawn nothing and had no input for
// kQuietAfterSeconds (longer than a slow refresh's frame), turns are
// kQuietTurnSeconds long: a still editor wakes both threads a few times a
// second instead of forty.
const double kRenderTurnSeconds = 0.025;
const double kQuietTurnSeconds = 0.25;
const double kQuietAfterSeconds = 0.5;
// The longest sleep: a stop signal that comes just before the loop sleeps is
// seen this late at worst.
const int kLongestSleepMilliseconds = 250;

volatile std::sig_atomic_t g_stopRequested = 0;
void RequestStop(int) { g_stopRequested = 1; }

// SIGINT and SIGTERM end the session as closing the window does, while the
// object lives; the previous handlers come back after it.
class CStopSignals {
public:
  CStopSignals() {
    g_stopRequested = 0;
    struct sigaction action = {};
    action.sa_handler = &RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_interrupt);
    sigaction(SIGTERM, &action, &m_terminate);
  }
  ~CStopSignals() {
    sigaction(SIGINT, &m_interrupt, nullptr);
    sigaction(SIGTERM, &m_terminate, nullptr);
  }
  CStopSignals(const CStopSignals&) = delete;
  CStopSignals& operator=(const CStopSignals&) = delete;
  bool Requested() const { return g_stopRequested != 0; }

private:
  struct sigaction m_interrupt = {};
  struct sigaction m_terminate = {};
};

void OnEditorSize(void* window, int32_t width, int32_t height) {
  FitEditor(static_cast<Native::CWindow*>(window), width, height);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The first of the plug-in's names, one a line.
std::string WindowTitle(const PluginHost::Host::CBundle& bundle) {
  const std::string& names = bundle.GetPluginNames();
  const std::string first = names.substr(0, names.find('\n'));
  return first.empty() ? bundle.GetPath() : first;
}

// The live editor's loop, also the pump of the modal sessions its dialogs and
// alerts run: each turn hands the render its time and the display's input to
// the windows, maps the wall clock onto the virtual one, and sleeps on the
// display's connection until input, the next timer or the render's next turn.
class CLiveLoop : public Native::ILivePump {
public:
  CLiveLoop(Native::CX11Presenter& presenter, CPacedRender& render, int block, const CStopSignals& signals,
            std::ostream& out)
      : m_presenter(presenter), m_render(render), m_block(block), m_signals(signals), m_out(out) {}

  // The clocks start with the loop, for the alerts of an editor still opening.
  void Begin() {
    m_wallStart = WallSeconds();
    m_clockStart = Native::AbsoluteTimeNow();
  }
  // The render is handed its time from here on.
  bool StartRender(std::string* error) {
    if (!m_render.Start(error)) return false;
    m_rendering = true;
    m_turns.Start(WallSeconds());
    return true;
  }
  // The render failed or a stop signal came: the session ends.
  bool Ended() const { return m_failed || m_signals.Requested(); }
  const std::string& Error() const { return m_error; }

  double Turn() override {
    const double wall = WallSeconds();
    if (Rendering() && m_turns.Due(wall)) {
      const double elapsed = wall - m_wallStart;
      const int rate = m_render.GetRate();
      // As far as a sound card a block ahead of the clock would have asked
      // for by the next turn.
      m_turns.Taken(wall);
      if (!m_render.RenderUntil(int64_t((elapsed + m_turns.GetTurn()) * rate) + m_block, &m_error)) m_failed = true;
      if (!m_reported && m_render.AtEnd()) {
        m_out << "rendered the whole input (" << m_render.FormatSeconds(m_render.GetRendered())
              << " s); close the window to finish" << std::endl;
        m_reported = true;
      }
    }
    if (m_presenter.ProcessEvents() > 0) m_turns.Changed(wall);
    // A menu, dialog or alert up when the session must end is dismissed.
    if (Ended()) Native::CancelMenuTracking();
    if (Ended() && Native::IsInModalSession()) Native::StopModal(0);
    return m_clockStart + (WallSeconds() - m_wallStart);
  }

  void Wait(double until, int wakeFd) override {
    for (Native::CWindow* window : Native::OrderedWindows()) Native::DisplayIfNeeded(window);
    if (Ended()) return;
    const double now = WallSeconds();
    // Any pass since the last wait, also those timers and input ran.
    if (m_presenter.DrawnPasses() != m_drawnSeen) {
      m_drawnSeen = m_presenter.DrawnPasses();
      m_turns.Changed(now);
    }
    double deadline = m_wallStart + (until - m_clockStart);
    if (Rendering()) deadline = std::min(deadline, m_turns.Deadline());
    int timeout = kLongestSleepMilliseconds;
    if (m_presenter.HasQueuedEvents()) {
      timeout = 0;
    } else if (deadline - now < kLongestSleepMilliseconds / 1000.0) {
      timeout = std::max(0, int(std::ceil((deadline - now) * 1000.0)));
    }
    pollfd waits[2] = {{m_presenter.ConnectionFd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    poll(waits, wakeFd >= 0 ? 2 : 1, timeout);
  }

private:
  bool Rendering() const { return m_rendering && !m_failed && !m_render.AtEnd(); }

  Native::CX11Presenter& m_presenter;
  CPacedRender& m_render;
  const int m_block;
  const CStopSignals& m_signals;
  std::ostream& m_out;
  double m_wallStart = 0;
  double m_clockStart = 0;
  CRenderTurns m_turns{kRenderTurnSeconds, kQuietTurnSeconds, kQuietAfterSeconds};
  unsigned long long m_drawnSeen = 0;
  bool m_rendering = false;
  bool m_reported = false;
  bool m_failed = false;
  std::string m_error;
};

// Runs the GUI and hands the render its time until the window closes or a
// stop signal comes; false when the render failed.
bool RunSession(CLiveLoop& loop, Native::CWindow* window, std::string* error) {
  if (!loop.StartRender(error)) return false;
  while (Native::IsVisible(window) && !loop.Ended()) {
    Native::RunUntil(loop.Turn());
    loop.Wait(Native::NextTimerFireTime(Native::kDefaultMode), Native::WakeDescriptor());
  }
  if (!loop.Error().empty()) {
    *error = loop.Error();
    return false;
  }
  return true;
}

}  // namespace

int RunLiveEditor(const SOptions& options, const std::vector<std::string>& menuChoices, std::ostream& out,
                  std::ostream& err) {
  std::unique_ptr<Native::CX11Presenter> presenter = Native::CX11Presenter::Open();
  if (!presenter) {
    const char* display = std::getenv("DISPLAY");
    err << "plugin-host: the live editor needs an X display, and "
        << (display != nullptr && *display != '\0' ? "\"" + std::string(display) + "\" cannot be opened"
                                                   : std::string("DISPLAY is not set"))
        << "; --png OUT.png draws the editor without one\n";
    return 1;
  }
  CPacedRender render(options, out, err);
  std::string error;
  if (!render.Prepare(&error)) {
    err << "plugin-host: " << error << "\n";
    return 1;
  }
  // From here (the outputs' own handlers are in place) a stop signal ends the
  // session as closing the window does.
  CStopSignals signals;
  PluginHost::Host::CInstance& instance = render.GetInstance();
  Native::SetWindowPresenter(presenter.get());
  Native::ClearShownAlerts();
  // The loop pumps the dialogs and alerts from here, those of the opening too
  // (the editor may load its skin as soon as its size is asked for).
  CLiveLoop loop(*presenter, render, options.block, signals, out);
  loop.Begin();
  Native::SetLivePump(&loop);
  Native::CWindow* window = CreateEditorWindow(instance, Native::kTitledWindowMask | Native::kClosableWindowMask);
  Native::SetReleasedWhenClosed(window, false);
  Native::SetTitle(window, WindowTitle(render.GetBundle()).c_str());
  PH_ViewCallbacks callbacks{};
  callbacks.user = window;
  callbacks.size_changed = &OnEditorSize;
  int result = 0;
  size_t nextChoice = 0;
  if (!menuChoices.empty()) {
    Native::SetMenuAnswerer([&](Native::CMenu* menu) {
      std::vector<int> path;
      if (nextChoice >= menuChoices.size()) return path;
      const std::string& choice = menuChoices[nextChoice++];
      std::string why;
      if (!FindMenuPath(menu, choice, &path, &why)) err << "plugin-host: --menu \"" << choice << "\": " << why << "\n";
      return path;
    }, true);
  }
  if (!OpenEditor(instance, window, callbacks, err)) {
    result = 1;
  } else {
    PlaceAtTopLeft(window);
    Native::MakeKeyAndOrderFront(window);
    Native::Display(window);
    int32_t width = 0;
    int32_t height = 0;
    instance.GetViewSize(&width, &height);
    out << "editor: " << width << " x " << height << " on the display; close its window (or Ctrl-C) to finish"
        << std::endl;
    if (!RunSession(loop, window, &error)) {
      err << "plugin-host: " << error << "\n";
      result = 1;
    }
  }
  instance.CloseView();
  Native::SetMenuAnswerer(nullptr);
  Native::SetLivePump(nullptr);
  if (result == 0 && !render.Finish(&error)) {
    err << "plugin-host: " << error << "\n";
    result = 1;
  }
  Native::Release(window);
  Native::SetWindowPresenter(nullptr);
  return result;
}

}  // namespace PluginHostTool
}  // namespace Tools
