// The bundles' X11 UI in a host of ours made as workstations make theirs:
// lilv loads the plug-in from the build's LV2 folders and runs it, suil
// loads and embeds its UI in a plain parent window on a virtual X server of
// the test's own (skipped where Xvfb is not installed), and the host turns
// the UI through its idle interface. Each product's editor opens in the
// parent at the size it tells; a click and a knob drag made with XTest reach
// the host as port writes inside touches; a port the host changes shows in
// the editor; unused keys reach the parent; a menu stays open over turns and
// goes with its UI; and editors of all three products live side by side and
// open and close many times, leaving no window and no memory behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lv2ui/LV2TestHost.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/Xvfb.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes allocated and not yet freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using NimbalTest::CHostedPlugin;

// Places in the mono editor's default skin: band 1's mute button and a patch
// of it (grey while off, red while on), the 1|2 crossover knob, the Menu button.
const int kMuteX = 229, kMuteY = 429;
const int kPatchX = 220, kPatchY = 421, kPatchSize = 4;
const int kKnobX = 235, kKnobY = 285;
const int kMenuX = 853, kMenuY = 42;

// What 49 more open and close cycles may add to the heap the process holds.
const long kHeldSlackBytes = 64 * 1024;

const char* const kBundles[] = {"TarnixMono", "TarnixDual", "TarnixStereo"};

// The heap bytes the process holds (allocated, not yet freed); -1 where the
// build cannot tell.
long HeldBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return long(__sanitizer_get_current_allocated_bytes());
#else
  return -1;
#endif
}

int Redness(const std::vector<unsigned long>& pixels) {
  long sum = 0;
  for (unsigned long p : pixels) sum += long((p >> 16) & 0xFF) - long((p >> 8) & 0xFF);
  return pixels.empty() ? 0 : int(sum / long(pixels.size()));
}

class LV2UIHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    NimbalTest::XToleratesGoneWindows();
    server.reset(new NimbalTest::CXvfb(1280, 800));
    ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server->Name().c_str(), 1);
    // The plug-ins' preferences are the test's own.
    setenv("XDG_CONFIG_HOME", folder.Join("preferences").c_str(), 1);
    dpy = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(nullptr, dpy);
  }
  void TearDown() override {
    plugins.clear();
    if (dpy) XCloseDisplay(dpy);
    server.reset();
  }

  CHostedPlugin* Open(const char* bundle, int x = 0, int y = 0) {
    plugins.emplace_back(new CHostedPlugin(bundle, dpy));
    CHostedPlugin* plugin = plugins.back().get();
    EXPECT_TRUE(plugin->Made()) << bundle;
    if (!plugin->Made()) return nullptr;
    EXPECT_TRUE(plugin->OpenUI(x, y)) << bundle;
    if (!plugin->Widget()) return nullptr;
    EXPECT_TRUE(plugin->IdleUntil([&] { return Viewable(plugin->Widget()); })) << bundle;
    return plugin;
  }
  bool Viewable(unsigned long window) {
    XWindowAttributes a = {};
    return XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable;
  }
  std::vector< ::Window> Children(::Window window) {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    std::vector< ::Window> found;
    if (XQueryTree(dpy, window, &root, &up, &children, &count)) found.assign(children, children + count);
    if (children) XFree(children);
    return found;
  }
  // The viewable windows of the screen other than pop-ups.
  std::vector< ::Window> TopLevelWindows() {
    std::vector< ::Window> shown;
    for (::Window window : Children(DefaultRootWindow(dpy))) {
      XWindowAttributes a = {};
      if (XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable && !a.override_redirect)
        shown.push_back(window);
    }
    return shown;
  }
  // The mono editor once drawn: band 1's mute shows grey.
  bool MuteShows(CHostedPlugin* plugin, bool on) {
    const int redness = Redness(plugin->Pixels(kPatchX, kPatchY, kPatchSize));
    return on ? redness > 60 : redness < 20 && !plugin->Pixels(kPatchX, kPatchY, kPatchSize).empty();
  }

  NimbalTest::CTempFolder folder;
  std::unique_ptr<NimbalTest::CXvfb> server;
  ::Display* dpy = nullptr;
  std::vector<std::unique_ptr<CHostedPlugin>> plugins;
};

TEST_F(LV2UIHostTest, EachProductsEditorOpensInItsParentAtTheSizeItTellsAndReopensAsItWas) {
  for (const char* bundle : kBundles) {
    CHostedPlugin* plugin = Open(bundle);
    ASSERT_NE(nullptr, plugin) << bundle;
    EXPECT_EQ(Children(plugin->Parent()), std::vector< ::Window>{plugin->Widget()}) << bundle;
    XWindowAttributes a = {};
    ASSERT_TRUE(XGetWindowAttributes(dpy, plugin->Widget(), &a));
    ASSERT_FALSE(plugin->sizes.empty()) << bundle;
    EXPECT_EQ(plugin->sizes.back(), std::make_pair(a.width, a.height)) << bundle;
    EXPECT_GE(a.width, 400) << bundle;
    EXPECT_GE(a.height, 300) << bundle;
    const std::pair<int, int> first = plugin->sizes.back();

    plugin->CloseUI();
    XSync(dpy, False);
    EXPECT_TRUE(Children(plugin->Parent()).empty()) << bundle;
    ASSERT_TRUE(plugin->OpenUI()) << bundle;
    EXPECT_TRUE(plugin->IdleUntil([&] { return Viewable(plugin->Widget()); })) << bundle;
    EXPECT_EQ(plugin->sizes.back(), first) << bundle;
    plugins.clear();
  }
}

TEST_F(LV2UIHostTest, AClickOnBandOnesMuteWritesItsPortInsideATouchAndTheHostsStaleValueNeverUndoesIt) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  const uint32_t mute = plugin->Port("b1_mute");
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  // This host keeps its port as it was: the plug-in's own value must stay.
  plugin->applyWrites = false;
  NimbalTest::XClickAt(dpy, plugin->Widget(), kMuteX, kMuteY);
  ASSERT_TRUE(plugin->IdleUntil([&] { return plugin->LogOf(mute).size() >= 3; }));
  const std::string port = std::to_string(mute);
  EXPECT_EQ(plugin->LogOf(mute), (std::vector<std::string>{"touch " + port + " on", "write " + port + " 1",
                                                           "touch " + port + " off"}));
  for (int i = 0; i < 20; ++i) plugin->Idle();
  EXPECT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, true); }));
  EXPECT_EQ(0.0f, plugin->PortValue(mute));
}

TEST_F(LV2UIHostTest, DraggingACrossoverKnobWritesRisingFrequenciesInsideOneTouch) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  const uint32_t frequency = plugin->Port("freq_1_2");
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  NimbalTest::XMovePointerTo(dpy, plugin->Widget(), kKnobX, kKnobY);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XFlush(dpy);
  plugin->Idle();
  for (int step = 1; step <= 10; ++step) {
    NimbalTest::XMovePointerTo(dpy, plugin->Widget(), kKnobX, kKnobY - 4 * step);
    for (int i = 0; i < 3; ++i) plugin->Idle();
  }
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
  const std::string port = std::to_string(frequency);
  ASSERT_TRUE(plugin->IdleUntil([&] {
    const std::vector<std::string> entries = plugin->LogOf(frequency);
    return !entries.empty() && entries.back() == "touch " + port + " off";
  }));
  const std::vector<std::string> entries = plugin->LogOf(frequency);
  ASSERT_GE(entries.size(), 4u);
  EXPECT_EQ("touch " + port + " on", entries.front());
  EXPECT_EQ(1, std::count(entries.begin(), entries.end(), "touch " + port + " on"));
  double last = 80;
  for (size_t i = 1; i + 1 < entries.size(); ++i) {
    ASSERT_EQ(0u, entries[i].find("write " + port + " ")) << entries[i];
    const double value = std::atof(entries[i].c_str() + port.size() + 7);
    EXPECT_GE(value, last) << entries[i];
    last = value;
  }
  EXPECT_GT(last, 100.0);
  EXPECT_NEAR(last, plugin->PortValue(frequency), 0.001 * last);  // the log's six digits
}

TEST_F(LV2UIHostTest, APortTheHostChangesShowsInTheEditorAndIsNotWrittenBack) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  const uint32_t mute = plugin->Port("b1_mute");
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  plugin->SetPort(mute, 1.0f);
  EXPECT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, true); }));
  plugin->SetPort(mute, 0.0f);
  EXPECT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  EXPECT_TRUE(plugin->LogOf(mute).empty());
}

// A workstation saves from its GUI thread with the editors open while its
// audio thread keeps changing the band count and publishing the meters that
// the editors show: every save is a whole state.
TEST_F(LV2UIHostTest, SavingWithTheEditorOpenWhileTheAudioRunsGivesWholeStates) {
  for (const char* bundle : {"TarnixMono", "TarnixDual", "TarnixStereo"}) {
    CHostedPlugin* plugin = Open(bundle);
    ASSERT_NE(nullptr, plugin);
    plugin->applyWrites = false;
    const uint32_t bands = plugin->Port("bands");
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> blocks{0};
    std::thread audio([&] {
      for (uint32_t i = 0; !stop.load(); ++i) {
        plugin->SetPort(bands, float(1 + i % 6));
        plugin->Run();
        blocks.fetch_add(1);
      }
    });
    for (int i = 0; i < 20; ++i) {
      // The next save waits for another block, so that saves and blocks interleave.
      const uint32_t seen = blocks.load();
      plugin->IdleUI();
      const std::string text = plugin->SaveState();
      EXPECT_NE(text.find("<GUI>"), std::string::npos) << bundle;
      EXPECT_NE(text.find("</Preset>"), std::string::npos) << bundle;
      while (blocks.load() == seen) std::this_thread::yield();
    }
    stop = true;
    audio.join();
  }
}

TEST_F(LV2UIHostTest, KeysTheEditorLeavesReachTheHostsWindow) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  // A click on a blank spot of the header gives the editor the keys.
  NimbalTest::XClickAt(dpy, plugin->Widget(), 400, 20);
  ASSERT_TRUE(plugin->IdleUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return focus == plugin->Widget();
  }));
  const ::KeyCode space = XKeysymToKeycode(dpy, XK_space);
  XTestFakeKeyEvent(dpy, space, True, CurrentTime);
  XTestFakeKeyEvent(dpy, space, False, CurrentTime);
  XFlush(dpy);
  std::vector<int> types;
  plugin->IdleUntil([&] {
    XEvent event;
    while (XCheckWindowEvent(dpy, plugin->Parent(), KeyPressMask | KeyReleaseMask, &event))
      if (event.xkey.keycode == space) types.push_back(event.type);
    return types.size() >= 2;
  });
  EXPECT_EQ(types, (std::vector<int>{KeyPress, KeyRelease}));
}

TEST_F(LV2UIHostTest, TheMenuStaysOpenOverTheHostsTurnsAndGoesWithItsEditor) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  NimbalTest::XClickAt(dpy, plugin->Widget(), kMenuX, kMenuY);
  ASSERT_TRUE(plugin->IdleUntil([&] { return NimbalTest::XShownPopups(dpy).size() == 1; }));
  // The host's loop goes on: every idle call returns, and its port changes
  // reach the plug-in meanwhile.
  const uint32_t mute = plugin->Port("b1_mute");
  plugin->SetPort(mute, 1.0f);
  for (int i = 0; i < 10; ++i) plugin->Idle();
  EXPECT_EQ(1u, NimbalTest::XShownPopups(dpy).size());
  plugin->CloseUI();
  XSync(dpy, False);
  EXPECT_TRUE(NimbalTest::XShownPopups(dpy).empty());
  EXPECT_TRUE(Children(plugin->Parent()).empty());
  // Opened again, it shows what the host set while the menu was up.
  ASSERT_TRUE(plugin->OpenUI());
  EXPECT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, true); }));
}

TEST_F(LV2UIHostTest, AFactoryPresetChosenInTheEditorsMenuReachesTheHostsPorts) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  const uint32_t bands = plugin->Port("bands");
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  NimbalTest::XClickAt(dpy, plugin->Widget(), kMenuX, kMenuY);
  std::vector<NimbalTest::SXPopup> popups;
  ASSERT_TRUE(plugin->IdleUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 1; }));
  // "Factory Presets" heads the menu; "Three-Way Split" is its third preset.
  NimbalTest::XClickMenuItem(dpy, popups[0], 0);
  ASSERT_TRUE(plugin->IdleUntil([&] { return (popups = NimbalTest::XDrawnPopups(dpy)).size() == 2; }));
  NimbalTest::XClickMenuItem(dpy, popups[1], 2);
  const std::string write = "write " + std::to_string(bands) + " 3";
  EXPECT_TRUE(plugin->IdleUntil([&] {
    const std::vector<std::string> entries = plugin->LogOf(bands);
    return std::find(entries.begin(), entries.end(), write) != entries.end();
  })) << ::testing::PrintToString(plugin->LogOf(bands));
  EXPECT_EQ(3.0f, plugin->PortValue(bands));
}

TEST_F(LV2UIHostTest, AnEditorClosedWhileItsSettingsDialogIsOpenTakesTheDialogWithIt) {
  CHostedPlugin* plugin = Open("TarnixMono");
  ASSERT_NE(nullptr, plugin);
  ASSERT_TRUE(plugin->IdleUntil([&] { return MuteShows(plugin, false); }));
  const size_t before = TopLevelWindows().size();
  NimbalTest::XClickAt(dpy, plugin->Widget(), kMenuX, kMenuY);
  ASSERT_TRUE(plugin->IdleUntil([&] { return NimbalTest::XDrawnPopups(dpy).size() == 1; }));
  // "Global Settings...", the twelfth item, after three separators.
  NimbalTest::XClickMenuItem(dpy, NimbalTest::XDrawnPopups(dpy).front(), 11, 3);
  ASSERT_TRUE(plugin->IdleUntil([&] { return TopLevelWindows().size() == before + 1; }));
  for (int i = 0; i < 10; ++i) plugin->Idle();
  plugin->CloseUI();
  XSync(dpy, False);
  EXPECT_EQ(before, TopLevelWindows().size());
  EXPECT_TRUE(Children(plugin->Parent()).empty());
}

TEST_F(LV2UIHostTest, EditorsOfAllThreeProductsAndTwoOfOneLiveSideBySideAndOneClosesWhileTheOthersStay) {
  CHostedPlugin* mono = Open("TarnixMono", 0, 0);
  CHostedPlugin* dual = Open("TarnixDual", 200, 50);
  CHostedPlugin* stereo = Open("TarnixStereo", 300, 100);
  CHostedPlugin* secondMono = Open("TarnixMono", 100, 150);
  ASSERT_TRUE(mono && dual && stereo && secondMono);
  dual->CloseUI();
  XSync(dpy, False);
  EXPECT_TRUE(Children(dual->Parent()).empty());
  // The mono editor, raised over the others, still takes its clicks.
  XRaiseWindow(dpy, mono->Parent());
  XSync(dpy, False);
  ASSERT_TRUE(mono->IdleUntil([&] { return MuteShows(mono, false); }));
  NimbalTest::XClickAt(dpy, mono->Widget(), kMuteX, kMuteY);
  EXPECT_TRUE(mono->IdleUntil([&] { return MuteShows(mono, true); }));
  EXPECT_TRUE(Viewable(stereo->Widget()));
  EXPECT_TRUE(Viewable(secondMono->Widget()));
  // The other mono editor shows its own instance: its band 1 is not muted.
  XRaiseWindow(dpy, secondMono->Parent());
  XSync(dpy, False);
  EXPECT_TRUE(secondMono->IdleUntil([&] { return MuteShows(secondMono, false); }));
}

TEST_F(LV2UIHostTest, FiftyOpenAndCloseCyclesLeaveNoWindowBehindAndHoldNoMoreMemoryThanTheFirst) {
  plugins.emplace_back(new CHostedPlugin("TarnixMono", dpy));
  CHostedPlugin* plugin = plugins.back().get();
  ASSERT_TRUE(plugin->Made());
  long afterFirst = -1;
  for (int cycle = 0; cycle < 50; ++cycle) {
    ASSERT_TRUE(plugin->OpenUI()) << "cycle " << cycle;
    for (int i = 0; i < 2; ++i) plugin->Idle();
    plugin->CloseUI();
    XSync(dpy, False);
    ASSERT_TRUE(Children(plugin->Parent()).empty()) << "cycle " << cycle;
    if (cycle == 0) afterFirst = HeldBytes();
  }
  // Past the first cycle only a list or two grows (the host's own log of
  // sizes); a closed editor that stayed behind holds megabytes.
  if (afterFirst >= 0) {
    EXPECT_LT(HeldBytes() - afterFirst, kHeldSlackBytes);
  }
}

// The host of the next test: editors of two products open, the host's loop
// turned a while, then the process exits without closing anything.
TEST(LV2UIHostExit, DISABLED_LeavesItsEditorsOpenAtExit) {
  ::Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, dpy);
  // Never freed, as a host that exits leaves them: the exit finds them.
  static std::vector<CHostedPlugin*>& left = *new std::vector<CHostedPlugin*>;
  for (const char* bundle : {"TarnixMono", "TarnixStereo"}) {
    left.push_back(new CHostedPlugin(bundle, dpy));
    ASSERT_TRUE(left.back()->Made() && left.back()->OpenUI()) << bundle;
  }
  ASSERT_TRUE(left.front()->IdleUntil([&] {
    XWindowAttributes a = {};
    return XGetWindowAttributes(dpy, left.front()->Widget(), &a) && a.map_state == IsViewable;
  }));
  for (int i = 0; i < 10; ++i)
    for (CHostedPlugin* plugin : left) plugin->Idle();
  std::exit(0);
}

TEST(LV2UIHostExit, AHostThatExitsWithEditorsOpenEndsCleanly) {
  if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  NimbalTest::CTempFolder folder;
  NimbalTest::CXvfb server(1280, 800);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  const std::string log = folder.Join("host.log");
  const pid_t host = NimbalTest::StartProgram(
      {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=LV2UIHostExit.DISABLED_*"},
      {"DISPLAY=" + server.Name(), "XDG_CONFIG_HOME=" + folder.Join("preferences"),
       // Every use of the plug-ins and the layer after their statics went is
       // checked; the leak check is not: what the exit never frees (the host
       // closed nothing) is not a leak of a running host.
       "ASAN_OPTIONS=detect_leaks=0:intercept_tls_get_addr=0:exitcode=1"},
      log);
  ASSERT_GT(host, 0);
  EXPECT_EQ(0, NimbalTest::WaitForExit(host, 240.0)) << NimbalTest::ReadTextFile(log);
  const std::string text = NimbalTest::ReadTextFile(log);
  EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
  EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
}

}  // namespace
