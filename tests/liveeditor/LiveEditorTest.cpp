// plugin-host editor live on an X display of the test's own (skipped where
// Xvfb is not installed): the program shows the mono editor with its default
// skin at the screen's top-left, a click made on the display mutes a band in
// the window and in what it renders, the editor's menu opens on the display
// and a factory preset chosen there takes effect, closing the window or a stop
// signal ends it cleanly with -o written.

#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Native/MenuTracking.h"
#include "Tools/PluginHostTool/AudioFile.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"
#include "tools/HostRun.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "support/XWindowInput.h"

namespace {

using NimbalTest::CTempFolder;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

// plugin-host run as a program, its output read as it comes; killed if it is
// still running when the object goes.
class CHostProcess {
public:
  CHostProcess(const std::vector<std::string>& args, const std::string& display, const std::string& preferences,
               const std::string& errors) {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      // A test that dies takes its editor along, which would otherwise run on.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      FILE* err = std::freopen(errors.c_str(), "w", stderr);
      (void)err;
      setenv("DISPLAY", display.c_str(), 1);
      setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>("plugin-host")};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(NIMBAL_PLUGIN_HOST, argv.data());
      _exit(127);
    }
    close(fds[1]);
    m_out = fds[0];
  }
  ~CHostProcess() {
    if (m_pid > 0 && m_status < 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) close(m_out);
  }

  // Whether what it printed holds `text` within the time-out.
  bool WaitForOutput(const std::string& text, int timeoutMs = 60000) {
    return NimbalTest::WaitUntil(
        [&] {
          ReadPrinted(10);
          return m_printed.find(text) != std::string::npos;
        },
        timeoutMs);
  }
  // The exit code, with all it printed read; -1 when it did not end in time
  // or ended by a signal.
  int WaitForExit(int timeoutMs = 60000) {
    int status = 0;
    if (!NimbalTest::WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs)) return -1;
    m_status = status;
    ReadPrinted(0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Signal(int signal) { kill(m_pid, signal); }
  const std::string& Printed() const { return m_printed; }

private:
  void ReadPrinted(int waitMs) {
    pollfd wait = {m_out, POLLIN, 0};
    char buffer[4096];
    while (poll(&wait, 1, waitMs) == 1) {
      const ssize_t got = read(m_out, buffer, sizeof(buffer));
      if (got <= 0) break;
      m_printed.append(buffer, size_t(got));
    }
  }

  pid_t m_pid = -1;
  int m_out = -1;
  int m_status = -1;
  std::string m_printed;
};

// The test's own connection to the display, and what it sees there.
class CDisplay {
public:
  // A busy server may refuse a connection for a moment: tried for a while.
  explicit CDisplay(const std::string& name) : m_dpy(nullptr) {
    NimbalTest::WaitUntil([&] { return (m_dpy = XOpenDisplay(name.c_str())) != nullptr; }, 10000);
    NimbalTest::XToleratesGoneWindows();
  }
  ~CDisplay() {
    if (m_dpy != nullptr) XCloseDisplay(m_dpy);
  }
  ::Display* Get() const { return m_dpy; }

  // The shown top-level window titled `title` (0 while there is none).
  Window Find(const char* title) const {
    if (m_dpy == nullptr) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes = {};
      if (XFetchName(m_dpy, children[i], &name) && name != nullptr && std::string(name) == title &&
          XGetWindowAttributes(m_dpy, children[i], &attributes) && attributes.map_state == IsViewable) {
        found = children[i];
      }
      if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  // Where the window's top-left corner is on the screen.
  std::pair<int, int> Position(Window window) const {
    Window child = 0;
    int x = -1, y = -1;
    XTranslateCoordinates(m_dpy, window, DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // A shown top-level window other than `except`, not a pop-up (0 while there is none).
  Window FindOther(Window except) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      XWindowAttributes attributes = {};
      if (children[i] != except && XGetWindowAttributes(m_dpy, children[i], &attributes) &&
          attributes.map_state == IsViewable && !attributes.override_redirect)
        found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  std::string Titles() const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::string all;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count)) return all;
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes = {};
      XGetWindowAttributes(m_dpy, children[i], &attributes);
      if (XFetchName(m_dpy, children[i], &name) && name != nullptr) all += std::string(name) + (attributes.map_state == IsViewable ? "(v) " : " ");
      if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
    return all;
  }

  // The window's size (0 x 0 when it is gone).
  std::pair<int, int> Size(Window window) const {
    XWindowAttributes attributes = {};
    if (!XGetWindowAttributes(m_dpy, window, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
  }

  // The pixels of a rectangle of the window, 0xRRGGBB row by row.
  std::vector<unsigned long> Pixels(Window window, int x, int y, int width, int height) const {
    return NimbalTest::XWindowPixels(m_dpy, window, x, y, width, height);
  }

private:
  ::Display* m_dpy;
};

// The samples of a mono file (empty when it cannot be read), with its rate.
std::vector<float> ReadMono(const std::string& path, int* rate, int* channels) {
  Tools::PluginHostTool::CAudioReader reader;
  std::string error;
  if (!reader.Open(path, 1000, 768000, &error)) return {};
  *rate = reader.GetRate();
  *channels = reader.GetChannels();
  if (*channels != 1) return {};
  std::vector<float> samples(size_t(reader.GetFrames()));
  float* channel = samples.data();
  reader.Read(&channel, int(samples.size()));
  return samples;
}

// The root-mean-square difference of the last `count` samples of a and b.
double TailDifference(const std::vector<float>& a, const std::vector<float>& b, size_t count) {
  if (a.size() != b.size() || a.size() < count) return 1e9;
  double sum = 0;
  for (size_t i = a.size() - count; i < a.size(); ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  return std::sqrt(sum / double(count));
}

// Band 1's mute button in the mono editor's default skin, and a patch of it
// beside its letter: grey while off, red while on.
const int kMuteX = 229;
const int kMuteY = 429;
const int kPatchX = 220;
const int kPatchY = 421;
const int kPatchSize = 4;

// How much redder than green a patch is on average.
int Redness(const std::vector<unsigned long>& pixels) {
  long sum = 0;
  for (unsigned long p : pixels) sum += long((p >> 16) & 0xFF) - long((p >> 8) & 0xFF);
  return pixels.empty() ? 0 : int(sum / long(pixels.size()));
}

// Grey, not the black or white of a window not drawn yet.
bool IsGrey(const std::vector<unsigned long>& pixels) {
  if (pixels.empty()) return false;
  for (unsigned long p : pixels) {
    if ((p & 0xFF) < 0x20 || (p & 0xFF) > 0xE0) return false;
  }
  return Redness(pixels) < 20;
}

// The Menu button in the mono editor's default skin, a blank spot of its
// header, and the title of band 4's panel, gone once there are three bands.
const int kMenuButtonX = 853;
const int kMenuButtonY = 42;
const int kBlankX = 400;
const int kBlankY = 20;
const int kBand4X = 490;
const int kBand4Y = 312;
const int kBand4Width = 60;
const int kBand4Height = 16;

// The value of a plug-in parameter in a saved state; "" when absent. 0 is
// Bands, 4 band 1's gain.
std::string SavedParam(const std::string& state, int index) {
  const std::string open = "<param" + std::to_string(index) + ">";
  const size_t start = state.find(open);
  if (start == std::string::npos) return "";
  const size_t end = state.find("</param" + std::to_string(index) + ">", start);
  return end == std::string::npos ? "" : state.substr(start + open.size(), end - start - open.size());
}

class LiveEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    server.reset(new NimbalTest::CXvfb(1280, 800));
    ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
  }

  CHostProcess* Start(const std::vector<std::string>& args) {
    process.reset(new CHostProcess(args, server->Name(), folder.Join("preferences"), folder.Join("errors.txt")));
    return process.get();
  }
  std::string Errors() const { return NimbalTest::ReadTextFile(folder.Join("errors.txt")); }

  CTempFolder folder;
  std::unique_ptr<NimbalTest::CXvfb> server;
  std::unique_ptr<CHostProcess> process;
};

TEST_F(LiveEditorTest, AClickOnTheDisplayMutesBandOneInTheWindowAndInWhatIsRenderedAndClosingWritesIt) {
  const std::string out = folder.Join("live.wav");
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "5", "-o", out});
  ASSERT_TRUE(host->WaitForOutput("editor: ")) << host->Printed() << Errors();
  CDisplay display(server->Name());
  ASSERT_NE(display.Get(), nullptr);
  Window window = 0;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (window = display.Find("TarnixMono")) != 0; }));
  // The editor as it ships: band 1 not muted, once the window is drawn.
  std::vector<unsigned long> patch;
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    patch = display.Pixels(window, kPatchX, kPatchY, kPatchSize, kPatchSize);
    return IsGrey(patch);
  })) << std::hex << (patch.empty() ? 0 : patch[0]);

  // Clicked, and the pointer gone elsewhere: the button shows band 1 muted.
  NimbalTest::XClickAt(display.Get(), window, kMuteX, kMuteY);
  NimbalTest::XMovePointerTo(display.Get(), window, 600, 10);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    patch = display.Pixels(window, kPatchX, kPatchY, kPatchSize, kPatchSize);
    return Redness(patch) > 60;
  })) << std::hex << (patch.empty() ? 0 : patch[0]) << Errors();

  ASSERT_TRUE(host->WaitForOutput("rendered the whole input (5 s)")) << host->Printed() << Errors();
  NimbalTest::XAskToClose(display.Get(), window);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
  EXPECT_NE(host->Printed().find("wrote " + out + ": 220500 samples (5 s), 1 channel(s) at 44100 Hz"),
            std::string::npos)
      << host->Printed();

  int rate = 0, channels = 0;
  const std::vector<float> live = ReadMono(out, &rate, &channels);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 1);
  ASSERT_EQ(live.size(), 220500u);

  // In its last second, long after the click, the live render matches the
  // offline one with band 1 muted, not the one without.
  const std::string muted = folder.Join("muted.wav");
  const std::string open = folder.Join("open.wav");
  ASSERT_EQ(NimbalTest::RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "5", "-o",
                                 muted, "--set", "B1 Mute=On"})
                .code,
            0);
  ASSERT_EQ(NimbalTest::RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "5", "-o", open})
                .code,
            0);
  const size_t tail = 44100;
  const double fromMuted = TailDifference(live, ReadMono(muted, &rate, &channels), tail);
  const double fromOpen = TailDifference(live, ReadMono(open, &rate, &channels), tail);
  EXPECT_LT(fromMuted, 1e-4);
  EXPECT_GT(fromOpen, 1e-2);
}

// Without an input the editor renders silence; a stop signal ends it as
// closing does, with what was rendered written.
TEST_F(LiveEditorTest, AStopSignalEndsASessionOfSilenceAndWritesWhatWasRendered) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string out = folder.Join("silence.wav");
    CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "-o", out});
    ASSERT_TRUE(host->WaitForOutput("editor: ")) << host->Printed() << Errors();
    NimbalTest::GracePeriod(300);
    host->Signal(signal);
    EXPECT_EQ(host->WaitForExit(), 0) << Errors();
    int rate = 0, channels = 0;
    const std::vector<float> samples = ReadMono(out, &rate, &channels);
    EXPECT_GT(samples.size(), 0u) << host->Printed();
    EXPECT_EQ(samples, std::vector<float>(samples.size(), 0.0f));
    EXPECT_EQ(NimbalTest::ReadTextFile(out).substr(0, 4), "RIFF");
  }
}

// The editor's menu on the display: a right click opens it at the pointer and
// Escape dismisses it with nothing changed; the Menu button opens the same
// menu, and its "Factory Presets" > "Three-Way Split" leaves three bands, in
// the picture and in the state saved at the end.
TEST_F(LiveEditorTest, TheMenuOpensOnTheDisplayAndAFactoryPresetChosenThereTakesEffect) {
  const std::string state = folder.Join("menu.state");
  CHostProcess* host =
      Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "600", "--save-state", state});
  ASSERT_TRUE(host->WaitForOutput("editor: ")) << host->Printed() << Errors();
  CDisplay display(server->Name());
  ASSERT_NE(display.Get(), nullptr);
  ::Display* dpy = display.Get();
  Window window = 0;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (window = display.Find("TarnixMono")) != 0; }));
  // Without a window manager, at the screen's top-left corner.
  EXPECT_EQ(std::make_pair(0, 0), display.Position(window));
  std::vector<unsigned long> patch;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] {
    patch = display.Pixels(window, kPatchX, kPatchY, kPatchSize, kPatchSize);
    return IsGrey(patch);
  }));
  const std::vector<unsigned long> band4 = display.Pixels(window, kBand4X, kBand4Y, kBand4Width, kBand4Height);

  // A right click: the menu at the pointer; Escape: gone, nothing changed.
  std::vector<NimbalTest::SXPopup> popups;
  NimbalTest::XClickAt(dpy, window, kBlankX, kBlankY, 3);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 1; }))
      << Errors();
  const NimbalTest::SXPopup byRightClick = popups[0];
  EXPECT_EQ(kBlankX, byRightClick.x);
  EXPECT_EQ(kBlankY, byRightClick.y);
  NimbalTest::XTypeKey(dpy, XK_Escape);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::XShownPopups(dpy).empty(); }));
  NimbalTest::GracePeriod(300);
  EXPECT_EQ(band4, display.Pixels(window, kBand4X, kBand4Y, kBand4Width, kBand4Height));

  // The Menu button: the same menu, at the pointer on the button.
  NimbalTest::XClickAt(dpy, window, kMenuButtonX, kMenuButtonY);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 1; }))
      << Errors();
  EXPECT_EQ(byRightClick.width, popups[0].width);
  EXPECT_EQ(byRightClick.height, popups[0].height);
  EXPECT_EQ(kMenuButtonX, popups[0].x);
  EXPECT_EQ(kMenuButtonY, popups[0].y);
  // "Factory Presets" heads the menu; "Three-Way Split" is its third preset.
  NimbalTest::XClickMenuItem(dpy, popups[0], 0);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 2; }));
  NimbalTest::XClickMenuItem(dpy, popups[1], 2);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::XShownPopups(dpy).empty(); }));
  EXPECT_TRUE(NimbalTest::WaitUntil(
      [&] { return display.Pixels(window, kBand4X, kBand4Y, kBand4Width, kBand4Height) != band4; }))
      << Errors();

  NimbalTest::XAskToClose(dpy, window);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
  EXPECT_EQ("3", SavedParam(NimbalTest::ReadTextFile(state), 0)) << NimbalTest::ReadTextFile(state).substr(0, 300);
}

// Points of the global settings dialog, in its window's pixels: its Ok and
// Cancel buttons and its refresh rate field (on the General page, below the
// strip of tabs).
const int kSettingsOkX = 556, kSettingsCancelX = 640, kSettingsButtonsY = 562;
const int kSettingsRateX = 174, kSettingsRateY = 97;
// The display Xvfb gives the tests.
const int kScreenWidth = 1280, kScreenHeight = 800;
// Band 1's gain knob in the editor.
const int kKnobX = 219, kKnobY = 349;

// The editor up and drawn on the display, its window found.
Window WaitForEditor(CHostProcess* host, const CDisplay& display, const std::string& errors) {
  Window window = 0;
  if (display.Get() == nullptr) {
    ADD_FAILURE() << "the test cannot connect to its display";
    return 0;
  }
  if (!host->WaitForOutput("editor: ") ||
      !NimbalTest::WaitUntil([&] { return (window = display.Find("TarnixMono")) != 0; }))
    return 0;
  NimbalTest::WaitUntil([&] { return IsGrey(display.Pixels(window, kPatchX, kPatchY, kPatchSize, kPatchSize)); });
  return window;
}

// The editor's menu opened (the program answers it from --menu) and the
// dialog of that title shown and clicked on its top edge, so that the keys
// go to it from here on; 0 when it does not come.
Window OpenFromMenu(const CDisplay& display, Window editor, const char* title, int edgeX = 200) {
  NimbalTest::XRightClickAt(display.Get(), editor, 5, 5);
  Window dialog = 0;
  if (NimbalTest::WaitUntil([&] { return (dialog = display.Find(title)) != 0; }, 20000)) {
    NimbalTest::GracePeriod(200);
    NimbalTest::XClickAt(display.Get(), dialog, edgeX, 4);
  }
  return dialog;
}

// A knob clicked and its 'e' pressed: the fine-edit dialog's window (0 when it does not come).
Window OpenFineEdit(const CDisplay& display, Window editor, int knobX, int knobY) {
  NimbalTest::XClickAt(display.Get(), editor, knobX, knobY);
  NimbalTest::XPressKey(display.Get(), XK_e);
  Window dialog = 0;
  NimbalTest::WaitUntil([&] { return (dialog = display.FindOther(editor)) != 0; }, 20000);
  return dialog;
}

bool WaitUntilGone(const CDisplay& display, const char* title) {
  return NimbalTest::WaitUntil([&] { return display.Find(title) == 0; }, 20000);
}


// The settings dialog is a window of its own, wholly on the screen; while it
// is up the editor takes no clicks; a refresh rate typed into its field (the
// edit still under way) is stored by Ok and not by Cancel; then the editor
// takes clicks again.
TEST_F(LiveEditorTest, TheGlobalSettingsDialogStoresTheRateTypedIntoItOnOkAndNothingOnCancel) {
  struct SCase {
    int buttonX;
    bool stored;
  };
  const std::string stored = folder.Join("preferences/Vornhal Audio/TarnixMono/global.pref");
  for (const SCase& c : {SCase{kSettingsOkX, true}, SCase{kSettingsCancelX, false}}) {
    SCOPED_TRACE(c.stored);
    CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--menu", "Global Settings..."});
    CDisplay display(server->Name());
    const Window editor = WaitForEditor(host, display, Errors());
    ASSERT_NE(editor, 0u) << host->Printed() << Errors();
    std::remove(stored.c_str());
    // Its top edge is clicked beside its strip of tabs.
    const Window dialog = OpenFromMenu(display, editor, "TarnixMono Global Settings", 650);
    ASSERT_NE(dialog, 0u) << Errors() << display.Titles();
    const std::pair<int, int> at = display.Position(dialog), size = display.Size(dialog);
    EXPECT_GE(at.first, 0);
    EXPECT_GE(at.second, 0);
    EXPECT_LE(at.first + size.first, kScreenWidth);
    EXPECT_LE(at.second + size.second, kScreenHeight);

    // The editor under the dialog does not take the click.
    NimbalTest::XClickAt(display.Get(), editor, kMuteX, kMuteY);
    NimbalTest::XClickAt(display.Get(), dialog, kSettingsRateX, kSettingsRateY);
    for (int i = 0; i < 4; ++i) NimbalTest::XPressKey(display.Get(), XK_BackSpace);
    NimbalTest::XTypeText(display.Get(), "120");
    NimbalTest::XClickAt(display.Get(), dialog, c.buttonX, kSettingsButtonsY);
    ASSERT_TRUE(WaitUntilGone(display, "TarnixMono Global Settings")) << Errors();
    NimbalTest::GracePeriod(300);
    // Under load the editor may take a while to repaint what the dialog
    // covered; a click it took would leave the patch red for good.
    EXPECT_TRUE(NimbalTest::WaitUntil(
        [&] { return IsGrey(display.Pixels(editor, kPatchX, kPatchY, kPatchSize, kPatchSize)); }));
    const std::string preferences = NimbalTest::ReadTextFile(stored);
    if (c.stored)
      EXPECT_NE(preferences.find("<outputRefreshRate>120<"), std::string::npos) << preferences;
    else
      EXPECT_EQ(preferences, "");

    // The editor takes clicks again once the dialog is gone.
    NimbalTest::XClickAt(display.Get(), editor, kMuteX, kMuteY);
    EXPECT_TRUE(NimbalTest::WaitUntil(
        [&] { return Redness(display.Pixels(editor, kPatchX, kPatchY, kPatchSize, kPatchSize)) > 60; }));
    NimbalTest::XAskToClose(display.Get(), editor);
    EXPECT_EQ(host->WaitForExit(), 0) << Errors();
  }
}

// Points of the settings dialogs' MIDI Input page, in the dialog's pixels:
// its tab; in the global dialog the first row's response list (72 x 22 from
// (387, 107); its title from x 391) and the page's vertical scroll bar (x 669
// to 684, y 28 to 543). The preset dialog's rows stand 23 pixels lower,
// below its "Use global setting" check box; there the first row's "Learn"
// button spans x 297 to 357 and y 129 to 154, and its minimum "Off" ends at
// x 540.
const int kMIDIInputTabX = 130, kMIDIInputTabY = 16;
const int kResponseX = 391, kResponseY = 110, kResponseWidth = 46, kResponseHeight = 16;
const int kScrollBarX = 676, kScrollBarTop = 28, kScrollBarBottom = 543;
const int kUseGlobalX = 25, kUseGlobalY = 41;
const int kLearnX = 300, kLearnY = 133, kLearnWidth = 54, kLearnHeight = 16;
const int kMinimumX = 515, kMinimumY = 133, kMinimumWidth = 26, kMinimumHeight = 16;
const int kGreyedChannelX = 163, kGreyedChannelY = 141;  // the Learn button's row
// "Global Settings..." in the editor's menu: its twelfth item, three separators above it.
const int kGlobalSettingsItem = 11, kGlobalSettingsSeparators = 3;

int GreyAt(const CDisplay& display, Window window, int x, int y) {
  return NimbalTest::DarkestGrey(display.Pixels(window, x, y, 1, 1));
}

// The MIDI Input page shows each row's response in its drop-down list and a
// scroll bar for its 52 rows; a response chosen in a list shows there, is
// stored by Ok and shows again when the dialog opens anew; a drag on the
// bar's thumb takes the page to its last rows.
TEST_F(LiveEditorTest, TheMIDIInputPageShowsEachResponseAndScrollsByItsBar) {
  const std::string stored = folder.Join("preferences/Vornhal Audio/TarnixMono/global.pref");
  // The program answers the first menu; the list's and the second opening of
  // the dialog are the user's, on the display.
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--menu", "Global Settings..."});
  CDisplay display(server->Name());
  ::Display* dpy = display.Get();
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  Window dialog = OpenFromMenu(display, editor, "TarnixMono Global Settings", 650);
  ASSERT_NE(dialog, 0u) << Errors() << display.Titles();
  NimbalTest::XClickAt(dpy, dialog, kMIDIInputTabX, kMIDIInputTabY);
  auto response = [&] { return display.Pixels(dialog, kResponseX, kResponseY, kResponseWidth, kResponseHeight); };
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::DarkestGrey(response()) < 0x50; })) << Errors();
  const std::vector<unsigned long> linear = response();
  // The thumb at the top of the bar's track.
  auto thumbAt = [&](int y) {
    const int grey = GreyAt(display, dialog, kScrollBarX, y);
    return grey >= 0x60 && grey < 0xC0;
  };
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    return thumbAt(kScrollBarTop + 20) && GreyAt(display, dialog, kScrollBarX, kScrollBarBottom - 20) > 0xE0;
  })) << GreyAt(display, dialog, kScrollBarX, kScrollBarTop + 20);

  // "Slow 2", the tenth response, chosen in the first row's list.
  NimbalTest::XClickAt(dpy, dialog, kResponseX + 20, kResponseY + 7);
  std::vector<NimbalTest::SXPopup> popups;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 1; }));
  NimbalTest::XClickMenuItem(dpy, popups[0], 9);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::XShownPopups(dpy).empty() && response() != linear; }));
  NimbalTest::GracePeriod(200);
  const std::vector<unsigned long> slow2 = response();
  EXPECT_LT(NimbalTest::DarkestGrey(slow2), 0x50);

  // The thumb dragged past the track's end: the last rows in view.
  NimbalTest::XMovePointerTo(dpy, dialog, kScrollBarX, kScrollBarTop + 20);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  NimbalTest::XMovePointerTo(dpy, dialog, kScrollBarX, kScrollBarTop + 200);
  NimbalTest::XMovePointerTo(dpy, dialog, kScrollBarX, kScrollBarBottom + 40);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    return thumbAt(kScrollBarBottom - 20) && !thumbAt(kScrollBarTop + 20) && response() != slow2;
  }));

  NimbalTest::XClickAt(dpy, dialog, kSettingsOkX, kSettingsButtonsY);
  ASSERT_TRUE(WaitUntilGone(display, "TarnixMono Global Settings")) << Errors();
  // The first row's setting.
  auto firstRow = [&] {
    const std::string preferences = NimbalTest::ReadTextFile(stored);
    const size_t first = preferences.find("<item0>");
    return first == std::string::npos ? std::string() : preferences.substr(first, preferences.find("</item0>") - first);
  };
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return firstRow().find("<curve>Exp0</curve>") != std::string::npos; }))
      << firstRow();

  // Opened anew from the menu on the display, the first row shows "Slow 2".
  NimbalTest::XRightClickAt(dpy, editor, 5, 5);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 1; }));
  NimbalTest::XClickMenuItem(dpy, popups[0], kGlobalSettingsItem, kGlobalSettingsSeparators);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (dialog = display.Find("TarnixMono Global Settings")) != 0; }))
      << Errors() << display.Titles();
  NimbalTest::GracePeriod(200);
  NimbalTest::XClickAt(dpy, dialog, 650, 4);
  NimbalTest::XClickAt(dpy, dialog, kMIDIInputTabX, kMIDIInputTabY);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return response() == slow2; })) << Errors();
  NimbalTest::XClickAt(dpy, dialog, kSettingsCancelX, kSettingsButtonsY);
  ASSERT_TRUE(WaitUntilGone(display, "TarnixMono Global Settings")) << Errors();
  NimbalTest::XAskToClose(dpy, editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// A preset that uses the global MIDI settings shows its MIDI Input page
// greyed: the "Learn" buttons and the minimum and maximum texts are lighter
// until "Use global setting" is switched off.
TEST_F(LiveEditorTest, ThePresetsMIDIInputPageIsGreyedWhileItUsesTheGlobalSetting) {
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--menu", "Preset Settings..."});
  CDisplay display(server->Name());
  ::Display* dpy = display.Get();
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  const Window dialog = OpenFromMenu(display, editor, "TarnixMono Current Preset Settings", 650);
  ASSERT_NE(dialog, 0u) << Errors() << display.Titles();
  NimbalTest::XClickAt(dpy, dialog, kMIDIInputTabX, kMIDIInputTabY);
  auto learn = [&] { return NimbalTest::DarkestGrey(display.Pixels(dialog, kLearnX, kLearnY, kLearnWidth, kLearnHeight)); };
  auto minimum = [&] {
    return NimbalTest::DarkestGrey(display.Pixels(dialog, kMinimumX, kMinimumY, kMinimumWidth, kMinimumHeight));
  };
  // Drawn, greyed: darker than white, lighter than black text.
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return learn() < 0xB0 && minimum() < 0xB0; })) << Errors();
  EXPECT_GE(learn(), 0x70);
  EXPECT_GE(minimum(), 0x70);

  NimbalTest::XClickAt(dpy, dialog, kUseGlobalX, kUseGlobalY);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return learn() < 0x40 && minimum() < 0x40; }))
      << learn() << " " << minimum();
  // Greyed again, a click on a greyed field leaves the keys where they were:
  // Escape still cancels the dialog. (A press within the double-click time
  // of the last would be its second click, which a check box does not take.)
  NimbalTest::GracePeriod(450);
  NimbalTest::XClickAt(dpy, dialog, kUseGlobalX, kUseGlobalY);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return learn() >= 0x70; })) << learn();
  NimbalTest::XClickAt(dpy, dialog, kGreyedChannelX, kGreyedChannelY);
  NimbalTest::XPressKey(dpy, XK_Escape);
  ASSERT_TRUE(WaitUntilGone(display, "TarnixMono Current Preset Settings")) << Errors();
  NimbalTest::XAskToClose(dpy, editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// Save Preset through the file chooser writes the file (Cancel writes none);
// Load Preset reads it back into an editor changed since.
TEST_F(LiveEditorTest, PresetsAreSavedAndLoadedThroughTheFileChooser) {
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--menu", "Save Preset...", "--menu",
                              "Save Preset...", "--menu", "Load Preset..."});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  const std::string presets = folder.Join("presets");
  ASSERT_EQ(mkdir(presets.c_str(), 0755), 0);
  auto muted = [&] { return Redness(display.Pixels(editor, kPatchX, kPatchY, kPatchSize, kPatchSize)) > 60; };

  Window chooser = OpenFromMenu(display, editor, "Save Preset As");
  ASSERT_NE(chooser, 0u) << Errors() << display.Titles();
  NimbalTest::XTypeText(display.Get(), presets + "/cancelled");
  NimbalTest::XPressKey(display.Get(), XK_Escape);
  ASSERT_TRUE(WaitUntilGone(display, "Save Preset As"));

  NimbalTest::XClickAt(display.Get(), editor, kMuteX, kMuteY);
  ASSERT_TRUE(NimbalTest::WaitUntil(muted));
  chooser = OpenFromMenu(display, editor, "Save Preset As");
  ASSERT_NE(chooser, 0u) << Errors() << display.Titles();
  NimbalTest::XTypeText(display.Get(), presets + "/Muted");
  NimbalTest::XPressKey(display.Get(), XK_Return);
  ASSERT_TRUE(WaitUntilGone(display, "Save Preset As")) << display.Titles();
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return !NimbalTest::ReadTextFile(presets + "/Muted.preset").empty(); }))
      << Errors();
  EXPECT_EQ(NimbalTest::ReadTextFile(presets + "/cancelled.preset"), "");
  EXPECT_EQ(NimbalTest::ReadTextFile(presets + "/cancelled"), "");

  NimbalTest::XClickAt(display.Get(), editor, kMuteX, kMuteY);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return !muted(); }));
  chooser = OpenFromMenu(display, editor, "Load Preset");
  ASSERT_NE(chooser, 0u) << Errors() << display.Titles();
  NimbalTest::XTypeText(display.Get(), presets + "/Muted.preset");
  NimbalTest::XPressKey(display.Get(), XK_Return);
  ASSERT_TRUE(WaitUntilGone(display, "Load Preset"));
  EXPECT_TRUE(NimbalTest::WaitUntil(muted)) << Errors();
  NimbalTest::XAskToClose(display.Get(), editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// A skin that cannot be loaded says so in an alert window before the editor
// falls back to the factory skin, once the alert (and the skin chooser it
// leads to) are dismissed.
TEST_F(LiveEditorTest, ASkinThatFailsToLoadShowsTheEditorsAlertAndTheFallbackOpensAfterIt) {
  const std::string skin = folder.Join("broken.xml");
  NimbalTest::WriteTextFile(skin, "<SKIN><MODEL>");
  const std::string preferences = folder.Join("preferences/Vornhal Audio/TarnixMono");
  ASSERT_EQ(std::system(("mkdir -p '" + preferences + "'").c_str()), 0);
  NimbalTest::WriteTextFile(preferences + "/global.pref",
                            "<GlobalSettings><version>3</version><skinFile>" + skin + "</skinFile></GlobalSettings>");
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE});
  CDisplay display(server->Name());
  // The parser's report first, then the editor's own alert; Return answers each.
  for (const char* title : {"Skin Parsing Error", "Error"}) {
    SCOPED_TRACE(title);
    Window alert = 0;
    ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (alert = display.Find(title)) != 0; })) << Errors() << display.Titles();
    // Nothing else opens while the alert waits.
    NimbalTest::GracePeriod(500);
    EXPECT_EQ(host->Printed().find("editor: "), std::string::npos);
    EXPECT_EQ(display.Find("TarnixMono"), 0u);
    const auto size = display.Size(alert);
    EXPECT_GE(size.first, 300);
    EXPECT_GE(size.second, 80);
    NimbalTest::XPressKey(display.Get(), XK_Return);
    ASSERT_TRUE(WaitUntilGone(display, title));
  }
  // The editor then offers to choose another skin; cancelled, it falls back.
  Window chooser = 0;
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return (chooser = display.Find("Choose global skin")) != 0; }))
      << display.Titles();
  NimbalTest::XPressKey(display.Get(), XK_Escape);
  ASSERT_TRUE(host->WaitForOutput("editor: 900 x 580")) << host->Printed() << Errors() << display.Titles();
  EXPECT_NE(Errors().find("the editor said: Error: Could not load skin. Please choose a valid skin file."),
            std::string::npos)
      << Errors();
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u);
  NimbalTest::XAskToClose(display.Get(), editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// The knob's 'e', pressed once right after a click on the knob, opens the
// fine-edit dialog as a window of its own, wholly on the screen; a value typed
// there and Return set the knob's parameter, and the editor goes on taking
// input.
TEST_F(LiveEditorTest, TheKnobsEOpensTheFineEditDialogAtOnceAndTheValueTypedThereSetsTheParameter) {
  const std::string state = folder.Join("knob.state");
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--save-state", state});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  const Window dialog = OpenFineEdit(display, editor, kKnobX, kKnobY);
  ASSERT_NE(dialog, 0u) << display.Titles() << Errors();
  const std::pair<int, int> at = display.Position(dialog), size = display.Size(dialog);
  EXPECT_GE(at.first, 0);
  EXPECT_GE(at.second, 0);
  EXPECT_LE(at.first + size.first, kScreenWidth);
  EXPECT_LE(at.second + size.second, kScreenHeight);

  // The box holds the value selected: what is typed replaces it.
  NimbalTest::XTypeText(display.Get(), "-6.5");
  NimbalTest::XPressKey(display.Get(), XK_Return);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return display.FindOther(editor) == 0; }, 20000)) << display.Titles();
  NimbalTest::XClickAt(display.Get(), editor, kMuteX, kMuteY);
  EXPECT_TRUE(NimbalTest::WaitUntil(
      [&] { return Redness(display.Pixels(editor, kPatchX, kPatchY, kPatchSize, kPatchSize)) > 60; }));
  NimbalTest::XAskToClose(display.Get(), editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
  EXPECT_EQ("-6.5", SavedParam(NimbalTest::ReadTextFile(state), 4)) << NimbalTest::ReadTextFile(state).substr(0, 300);
}

// The channel field of the MIDI Input page's first parameter row, in the
// global settings dialog's pixels, with the left edge of its frame.
const int kFirstChannelX = 163, kFirstChannelEdgeX = 149, kFirstRowY = 118;

// The keys of a desktop dialog in the settings' fields: Ctrl+A selects what a
// field holds, so typing replaces it, and Tab goes on to the next field, where
// typing replaces what that one holds; Ok stores both.
TEST_F(LiveEditorTest, CtrlASelectsAFieldAndTabMovesToTheNextInTheSettingsDialog) {
  const std::string stored = folder.Join("preferences/Vornhal Audio/TarnixMono/global.pref");
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--menu", "Global Settings..."});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  std::remove(stored.c_str());  // as the editor wrote it when it opened
  const Window dialog = OpenFromMenu(display, editor, "TarnixMono Global Settings", 650);
  ASSERT_NE(dialog, 0u) << Errors() << display.Titles();
  ::Display* dpy = display.Get();
  NimbalTest::XClickAt(dpy, dialog, kMIDIInputTabX, kMIDIInputTabY);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] {
    return display.Pixels(dialog, kFirstChannelEdgeX, kFirstRowY, 1, 1) == std::vector<unsigned long>{0x737373};
  })) << "the MIDI Input page is not shown";
  NimbalTest::XClickAt(dpy, dialog, kFirstChannelX, kFirstRowY);
  NimbalTest::XPressKey(dpy, XK_a, false, true);
  NimbalTest::XTypeText(dpy, "12");
  NimbalTest::XPressKey(dpy, XK_Tab);
  NimbalTest::XTypeText(dpy, "9");
  NimbalTest::XClickAt(dpy, dialog, kSettingsOkX, kSettingsButtonsY);
  ASSERT_TRUE(WaitUntilGone(display, "TarnixMono Global Settings")) << Errors();
  std::string preferences;
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    preferences = NimbalTest::ReadTextFile(stored);
    return !preferences.empty();
  }));
  // The first of the MIDI input settings.
  const size_t first = preferences.find("<item0>", preferences.find("<inputCCSettings>"));
  ASSERT_NE(first, std::string::npos) << preferences;
  const std::string setting = preferences.substr(first, preferences.find("</item0>", first) - first);
  EXPECT_NE(setting.find("<channel>12</channel>"), std::string::npos) << setting;
  EXPECT_NE(setting.find("<number>9</number>"), std::string::npos) << setting;
  NimbalTest::XAskToClose(dpy, editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// The first crossover's knob in the editor.
const int kCrossoverX = 236, kCrossoverY = 285;

// The fine-edit dialog of a crossover at 120 Hz opens with "120.000000"
// selected, wider than its box: the box shows the value's beginning, its
// selection starting where the text starts; End brings the end into view.
TEST_F(LiveEditorTest, TheFineEditDialogShowsTheBeginningOfAValueWiderThanItsBox) {
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--set", "Freq 1-2=120"});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  const Window dialog = OpenFineEdit(display, editor, kCrossoverX, kCrossoverY);
  ASSERT_NE(dialog, 0u) << display.Titles() << Errors();
  // The box fills the dialog's left; a pixel above the text, in the margin
  // before it and just inside where it starts.
  auto pixel = [&](int x) {
    const std::vector<unsigned long> pixels = display.Pixels(dialog, x, 5, 1, 1);
    return pixels.empty() ? 0ul : pixels[0];
  };
  auto selected = [](unsigned long p) { return (p & 0xFF) == 0xFF && ((p >> 16) & 0xFF) < 0xC0; };
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return selected(pixel(5)); })) << std::hex << pixel(5);
  EXPECT_EQ(pixel(3), 0xFFFFFFul) << std::hex << pixel(3);
  NimbalTest::XPressKey(display.Get(), XK_End);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return pixel(5) == 0xFFFFFFul; })) << std::hex << pixel(5);
  NimbalTest::XPressKey(display.Get(), XK_Escape);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return display.FindOther(editor) == 0; }, 20000)) << display.Titles();
  NimbalTest::XAskToClose(display.Get(), editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
}

// The BANDS list and band 1 | 2's slope list in the editor, and patches of
// the master meter and of the graph's left part (the analyser), clear of a
// list's menu.
const int kBandsX = 618, kBandsY = 42;
const int kSlopeX = 285, kSlopeY = 296;
const int kMasterMeterX = 808, kMasterMeterY = 172, kMasterMeterWidth = 14, kMasterMeterHeight = 150;
const int kGraphX = 50, kGraphY = 75, kGraphWidth = 500, kGraphHeight = 165;

// A list of the editor clicked, its menu drawn; false when it does not come.
bool OpenList(::Display* dpy, Window editor, int x, int y) {
  NimbalTest::XClickAt(dpy, editor, x, y);
  return NimbalTest::WaitUntil([&] { return NimbalTest::XDrawnPopups(dpy).size() == 1; }, 20000);
}

// A skin's list opens on the item it shows, ticked and selected: Up and
// Return on a slope list at 48 dB/oct give 36 dB/oct, Down and Return on
// BANDS at 4 give 5 bands, Return alone keeps them.
TEST_F(LiveEditorTest, TheSkinsListsOpenOnTheItemTheyShowAndTheKeysGoOnFromIt) {
  const std::string state = folder.Join("lists.state");
  CHostProcess* host = Start({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--save-state", state});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  ::Display* dpy = display.Get();
  struct SCase {
    int x, y;
    std::vector<KeySym> keys;
  };
  // The slope first: with another band count its list moves.
  const SCase cases[] = {{kSlopeX, kSlopeY, {XK_Up, XK_Return}},
                         {kBandsX, kBandsY, {XK_Down, XK_Return}},
                         {kBandsX, kBandsY, {XK_Return}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_TRUE(OpenList(dpy, editor, c.x, c.y)) << Errors();
    for (KeySym key : c.keys) NimbalTest::XTypeKey(dpy, key);
    ASSERT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::XShownPopups(dpy).empty(); }, 20000));
  }
  NimbalTest::XAskToClose(dpy, editor);
  EXPECT_EQ(host->WaitForExit(), 0) << Errors();
  const std::string saved = NimbalTest::ReadTextFile(state);
  EXPECT_EQ("5", SavedParam(saved, 0));
  EXPECT_EQ("3", SavedParam(saved, 7));  // slope 1-2: 12 dB/oct is 1
}

// While a list is open the editor plays on: the meter and the analyser move,
// the whole input renders, and a choice made after that is in none of the
// audio written; a stop signal with a list open ends the session.
TEST_F(LiveEditorTest, WhileAListIsOpenTheRenderAndTheMetersGoOnAndAStopSignalEndsIt) {
  const std::string out = folder.Join("open-list.wav");
  const std::string state = folder.Join("open-list.state");
  CHostProcess* host = Start(
      {"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "5", "-o", out, "--save-state", state});
  CDisplay display(server->Name());
  const Window editor = WaitForEditor(host, display, Errors());
  ASSERT_NE(editor, 0u) << host->Printed() << Errors();
  ::Display* dpy = display.Get();

  ASSERT_TRUE(OpenList(dpy, editor, kBandsX, kBandsY)) << Errors();
  const std::vector<unsigned long> meter =
      display.Pixels(editor, kMasterMeterX, kMasterMeterY, kMasterMeterWidth, kMasterMeterHeight);
  const std::vector<unsigned long> graph = display.Pixels(editor, kGraphX, kGraphY, kGraphWidth, kGraphHeight);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    return display.Pixels(editor, kMasterMeterX, kMasterMeterY, kMasterMeterWidth, kMasterMeterHeight) != meter;
  }));
  EXPECT_TRUE(NimbalTest::WaitUntil(
      [&] { return display.Pixels(editor, kGraphX, kGraphY, kGraphWidth, kGraphHeight) != graph; }));
  EXPECT_TRUE(host->WaitForOutput("rendered the whole input (5 s)", 30000)) << host->Printed() << Errors();
  EXPECT_EQ(1u, NimbalTest::XShownPopups(dpy).size());
  NimbalTest::XTypeKey(dpy, XK_Down);
  NimbalTest::XTypeKey(dpy, XK_Return);
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return NimbalTest::XShownPopups(dpy).empty(); }, 20000));

  ASSERT_TRUE(OpenList(dpy, editor, kBandsX, kBandsY)) << Errors();
  host->Signal(SIGINT);
  EXPECT_EQ(host->WaitForExit(20000), 0) << Errors();
  EXPECT_EQ("5", SavedParam(NimbalTest::ReadTextFile(state), 0));

  // What was written is the input through 4 bands, not 5.
  const std::string four = folder.Join("four.wav"), five = folder.Join("five.wav");
  for (const auto& render : {std::make_pair(four, "Bands=4"), std::make_pair(five, "Bands=5")})
    ASSERT_EQ(NimbalTest::RunHost({"render", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo", "--seconds", "5", "-o",
                                   render.first, "--set", render.second})
                  .code,
              0);
  int rate = 0, channels = 0;
  const std::vector<float> live = ReadMono(out, &rate, &channels);
  ASSERT_EQ(live.size(), 220500u) << host->Printed();
  EXPECT_LT(TailDifference(live, ReadMono(four, &rate, &channels), live.size()), 1e-4);
  EXPECT_GT(TailDifference(live, ReadMono(five, &rate, &channels), live.size()), 1e-2);
}

}  // namespace
