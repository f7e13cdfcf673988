#include "Tools/PluginHostTool/LiveEditor.h"

#include <poll.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "Platform/Native/Alert.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Presenter.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "Tools/PluginHostTool/Render.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;

namespace {

// How long the loop sleeps on the display at most: the render is handed its
// time and the GUI's timers run at least this often.
const int kTurnMilliseconds = 5;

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

// Runs the GUI and hands the render its time until the window closes or a
// stop signal comes; false when the render failed.
bool RunSession(Native::CX11Presenter& presenter, Native::CWindow* window, CPacedRender& render, int block,
                const CStopSignals& signals, std::ostream& out, std::string* error) {
  if (!render.Start(error)) return false;
  const double wallStart = WallSeconds();
  const double clockStart = Native::AbsoluteTimeNow();
  const int rate = render.GetRate();
  bool reported = false;
  while (Native::IsVisible(window) && !signals.Requested()) {
    const double elapsed = WallSeconds() - wallStart;
    // As far as a sound card a block ahead of the clock would have asked for.
    if (!render.RenderUntil(int64_t(elapsed * rate) + block, error)) return false;
    if (!reported && render.AtEnd()) {
      out << "rendered the whole input (" << render.FormatSeconds(render.GetRendered())
          << " s); close the window to finish" << std::endl;
      reported = true;
    }
    presenter.ProcessEvents();
    Native::RunUntil(clockStart + elapsed);
    Native::DisplayIfNeeded(window);
    pollfd wait = {presenter.ConnectionFd(), POLLIN, 0};
    poll(&wait, 1, kTurnMilliseconds);
  }
  return true;
}

}  // namespace

int RunLiveEditor(const SOptions& options, std::ostream& out, std::ostream& err) {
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
  Native::CWindow* window = CreateEditorWindow(instance, Native::kTitledWindowMask | Native::kClosableWindowMask);
  Native::SetReleasedWhenClosed(window, false);
  Native::SetTitle(window, WindowTitle(render.GetBundle()).c_str());
  PH_ViewCallbacks callbacks{};
  callbacks.user = window;
  callbacks.size_changed = &OnEditorSize;
  int result = 0;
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
    if (!RunSession(*presenter, window, render, options.block, signals, out, &error)) {
      err << "plugin-host: " << error << "\n";
      result = 1;
    }
  }
  instance.CloseView();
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
