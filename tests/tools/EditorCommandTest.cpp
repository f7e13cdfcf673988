// plugin-host editor: its script, and a product bundle's editor shown in a
// host window, scripted, drawn to PNG and its state saved.

#include <gtest/gtest.h>
#include <cairo.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Native/Event.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Tools/PluginHostTool/Editor.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"
#include "tools/StripPng.h"

namespace {

using NimbalTest::RunHost;

// The stored refresh rate's element of a global.pref text, empty without one.
std::string StoredRate(const std::string& pref) {
  // The closing tag stays out and the opening tag stays in, so a file with a rate of 30 gives
  // "<outputRefreshRate>30". The expected texts in the tests below are spelled that way.
  const size_t start = pref.find("<outputRefreshRate>");
  const size_t end = pref.find("</outputRefreshRate>");
  return start == std::string::npos || end == std::string::npos ? "" : pref.substr(start, end - start);
}
using Tools::PluginHostTool::ParseEditorScript;
using Tools::PluginHostTool::SEditorEvent;

// The call runs while the globals are initialised, ahead of the tests; the constant exists to give
// it a place to run.
const bool g_preferences = NimbalTest::RedirectUserPreferences();

TEST(EditorScript, ReadsEventsAndRefusesWhatItCannotTake) {
  std::vector<SEditorEvent> events;
  std::string error;
  ASSERT_TRUE(ParseEditorScript("# a comment\nclick 10 20\n\nwheel 5 6 -1.5 shift\nkey s cmd # save\nwait 0.5\n",
                                &events, &error))
      << error;
  // The checks below index into the vector, so a wrong count has to end the test here.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, "click");
  EXPECT_EQ(events[0].x, 10);
  EXPECT_EQ(events[0].y, 20);
  EXPECT_EQ(events[1].amount, -1.5);
  EXPECT_EQ(events[1].modifiers, unsigned(Platform::Native::kShiftKeyMask));
  EXPECT_EQ(events[2].text, "s");
  EXPECT_EQ(events[2].modifiers, unsigned(Platform::Native::kCommandKeyMask));
  EXPECT_EQ(events[3].line, 6);

  // Quoted texts keep their blanks, quotes and # (a comment only outside quotes).
  events.clear();
  // Two layers of escapes: the C++ text \\\"#1\\\" reaches the parser as \"#1\", which it must
  // turn into "#1" with plain quotes. The # inside the quotes belongs to the name, while the one
  // after the menu path starts a comment.
  ASSERT_TRUE(ParseEditorScript("menu \"Factory Presets/Two-Way Split\" # chosen\n"
                                "dialog-set \"Rate \\\"#1\\\":\" 30\ndialog-key <escape>\n",
                                &events, &error))
      << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].text, "Factory Presets/Two-Way Split");
  EXPECT_EQ(events[1].text, "Rate \"#1\":");
  EXPECT_EQ(events[1].value, "30");
  // The key name in angle brackets arrives as the character it stands for, 0x1b, not as its
  // spelling.
  EXPECT_EQ(events[2].text, "\x1b");

  // The messages are compared whole, line number included; the wheel case starts with an empty
  // line to show that the number is counted and not fixed at 1. "wait nan" needs its own case
  // because NaN compares false with both bounds: a test such as v < 0 || v > 3600 would let it
  // through.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"click 10", "line 1: click takes X Y"},
      {"\nwheel 1 2", "line 2: wheel takes X Y DELTA"},
      {"key", "line 1: key takes TEXT"},
      {"wait -1", "line 1: wait takes SECONDS from 0 to 3600"},
      {"wait nan", "line 1: wait takes SECONDS from 0 to 3600"},
      {"jump 1 2", "line 1: unknown event \"jump\""},
      {"down 1 2 hyper", "line 1: unexpected \"hyper\""},
      {"menu", "line 1: menu takes PATH"},
      {"menu \"About", "line 1: a quoted text has no closing \""},
      {"dialog-set \"Rate:\"", "line 1: dialog-set takes NAME VALUE"},
      {"dialog-click Ok shift", "line 1: unexpected \"shift\""},
      {"dialog-key <hyper>", "line 1: unknown key \"<hyper>\""},
  };
  for (const auto& c : bad) {
    events.clear();
    EXPECT_FALSE(ParseEditorScript(c.text, &events, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// An editor that changes its size later: the window's top-left corner stays
// where it is on the screen and the editor's view stays at the content's top.
TEST(HostWindow, FittingTheEditorKeepsTheWindowsTopLeftCornerAndTheViewAtTheTop) {
  namespace Native = Platform::Native;
  // The window's y axis points up and its origin is the bottom-left corner, so keeping the top
  // still means moving the origin. Growing from 200 to 350 high lowers the bottom edge by 150, and
  // shrinking to 120 then raises it by 230.
  Native::CWindow* window =
      Native::CreateWindow(nullptr, Native::MakeRect(100, 300, 400, 200), Native::kTitledWindowMask);
  Native::CView* editor = Native::CreateView(nullptr, Native::MakeRect(0, 0, 400, 200));
  Native::AddSubview(Native::ContentView(window), editor);
  // Taken once, before the first fit: both sizes are held against the original edge, so a small
  // shift at each step would show up too.
  const double top = Native::MaxY(Native::Frame(window));
  // The first size grows the window in both directions and the second shrinks it below where it
  // started.
  for (const Native::NSize size : {Native::MakeSize(500, 350), Native::MakeSize(300, 120)}) {
    SCOPED_TRACE(size.height);
    Tools::PluginHostTool::FitEditor(window, int32_t(size.width), int32_t(size.height));
    const Native::NRect content = Native::ContentRect(window);
    EXPECT_EQ(content.size, size);
    EXPECT_EQ(content.origin.x, 100);
    EXPECT_EQ(Native::MaxY(Native::Frame(window)), top);
    // In the content's coordinates the top edge lies at the content's height, 350 and then 120. A
    // view left at the bottom with its old height of 200 would miss both.
    EXPECT_EQ(Native::MaxY(Native::Frame(editor)), size.height);
  }
  Native::Release(editor);
  Native::Release(window);
}

TEST(EditorCommand, RefusesCommandLinesItCannotTake) {
  const std::string mono = NIMBAL_TARNIX_MONO_BUNDLE;
  // Each error is a fragment to be found in what the tool prints, so the text around it may change
  // without touching this table.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"editor"}, "needs a bundle"},
      {{"editor", mono, "--png"}, "--png needs a value"},
      {{"editor", mono, "--png", "x.png", "--zoom", "2"}, "unknown option --zoom"},
      {{"editor", mono, "--png", "x.png", "--generate", "demo"}, "--generate goes with the live editor"},
      {{"editor", mono, "--png", "x.png", "-o", "x.wav"}, "-o goes with the live editor"},
      {{"editor", mono, "--script", "events.txt"}, "--script goes with --png"},
      {{"editor", mono, "--png", "x.png", "--menu", "Global Settings..."}, "--menu goes with the live editor"},
      {{"editor", mono, "-i", "in.wav", "--generate", "demo"}, "not both"},
      {{"editor", mono, "--seconds", "2"}, "--seconds goes with --generate"},
      {{"editor", mono, "--generate", "pink"}, "noise, sweep, impulse or demo"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    const NimbalTest::SHostRun run = RunHost(args);
    // A command line that is refused exits with 2; the tests below expect 1 from runs that are
    // accepted and then fail.
    EXPECT_EQ(run.code, 2) << args.back();
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  // Asking for help succeeds without a bundle, although a bare "editor" is refused for the lack of
  // one.
  EXPECT_EQ(RunHost({"editor", "--help"}).code, 0);
}

TEST(EditorCommand, TheLiveEditorWithoutADisplaySaysSo) {
  // The value is copied before the variable is removed, because the pointer from getenv need not
  // stay valid after unsetenv.
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  const NimbalTest::SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--generate", "demo"});
  // Restored for the tests that follow in this process. A variable that was not set stays unset,
  // since an empty DISPLAY would be a different environment.
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "plugin-host: the live editor needs an X display, and DISPLAY is not set; --png OUT.png draws the "
            "editor without one\n");
}

// Gives each test a global.pref that names skin.xml in the test's own folder. A test that needs
// another skin rewrites that file before it runs the host, and the preference still leads to it.
class EditorCommandTest : public ::testing::Test {
protected:
  // Some tests call this again for each of their cases, so it has to work on a folder that already
  // exists. XDG_CONFIG_HOME must be set by then: a std::string cannot be built from a null
  // pointer.
  void SetUp() override {
    // The product's global skin, as its preferences name it.
    preferences = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vornhal Audio/TarnixMono";
    // The single quotes hold the path together, as one of its folder names contains a blank.
    ASSERT_EQ(std::system(("mkdir -p '" + preferences + "'").c_str()), 0);
    skin = folder.Join("skin.xml");
    // The skin declares a parameter and nothing to draw.
    NimbalTest::WriteTextFile(skin, "<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>");
    // No refresh rate is written here, so a rate found after a run was put there by that run.
    NimbalTest::WriteTextFile(preferences + "/global.pref",
                              "<GlobalSettings><version>3</version><skinFile>" + skin + "</skinFile></GlobalSettings>");
  }

  NimbalTest::CTempFolder folder;
  std::string preferences;
  std::string skin;
};

TEST_F(EditorCommandTest, ShowsTheEditorPlaysTheScriptAndWritesThePictureAndTheState) {
  const std::string script = folder.Join("events.txt");
  NimbalTest::WriteTextFile(script, "move 5 5\nclick 5 5\nkey s cmd\nwheel 5 5 1\nwait 0.2\n");
  const std::string png = folder.Join("editor.png");
  const std::string state = folder.Join("editor.state");
  const NimbalTest::SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", png, "--script", script,
                                            "--set", "B2 Mute=On", "--save-state", state});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The model-only skin leaves the editor at its smallest size.
  EXPECT_NE(run.out.find("wrote " + png + ": editor 20 x 20"), std::string::npos) << run.out;
  // Nothing in the editor uses the key: the host gets it for its shortcuts.
  EXPECT_NE(run.out.find("host key: s cmd"), std::string::npos) << run.out;
  // A PNG file starts with the byte 0x89, followed by these three letters.
  EXPECT_EQ(NimbalTest::ReadTextFile(png).substr(1, 3), "PNG");

  // The saved state carries the session's settings into the next one.
  const std::string again = folder.Join("again.state");
  // This run gets no --set, so the muted band can reach its saved state through --state alone.
  const NimbalTest::SHostRun restored =
      RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", png, "--state", state, "--save-state", again});
  ASSERT_EQ(restored.code, 0) << restored.err;
  // The comparison is byte for byte: saving a restored session must not reorder or reformat
  // anything.
  EXPECT_EQ(NimbalTest::ReadTextFile(again), NimbalTest::ReadTextFile(state));
  // Two empty files would be equal as well, so this looks for something inside.
  EXPECT_NE(NimbalTest::ReadTextFile(state).find("useDefault"), std::string::npos);
}

// A scripted session through the menu and the global settings dialog; the
// dialog's loop takes the events queued after the menu choice.
TEST_F(EditorCommandTest, AScriptedSessionChangesTheGlobalSettingsThroughTheDialog) {
  // The editor's load writes the product's default rate, 50 Hz, into global.pref.
  const std::string typed = "dialog-set \"Output data refresh rate:\" 30\n";
  const struct {
    std::string events;
    const char* rate;
  } cases[] = {
      {typed + "dialog-click Ok", "<outputRefreshRate>30"},
      {typed + "dialog-click Cancel", "<outputRefreshRate>50"},
      {"dialog-key <escape>", "<outputRefreshRate>50"},  // closes the dialog: the script ends cleanly
  };
  for (const auto& c : cases) {
    // Starts each case from a global.pref without a rate. Otherwise the 30 stored by the Ok case
    // would still be there when the Cancel case expects 50.
    SetUp();
    const std::string script = folder.Join("session.txt");
    NimbalTest::WriteTextFile(script, "rclick 5 5\nmenu \"Global Settings...\"\nwait 0.5\n" + c.events + "\n");
    const NimbalTest::SHostRun run =
        RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("session.png"), "--script", script});
    ASSERT_EQ(run.code, 0) << c.events << ": " << run.err;
    const std::string pref = NimbalTest::ReadTextFile(preferences + "/global.pref");
    EXPECT_EQ(StoredRate(pref), c.rate) << c.events;
    // Whether the dialog was accepted or dismissed, the skin setting next to the rate has to
    // survive.
    EXPECT_NE(pref.find("<skinFile>" + skin + "</skinFile>"), std::string::npos);
  }
}

TEST_F(EditorCommandTest, AScriptThatMissesItsMenuOrDialogFailsAtItsLine) {
  // Each script fails at the line its message names. Menu paths are split at the slash and checked
  // level by level, so a missing sub-menu, a missing item and a path that stops at a sub-menu are
  // told apart. The last script has no bad line: it ends with the dialog open, which is reported
  // at its last line, 3.
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"click 5 5\nmenu About", "line 2: no menu is open"},
      {"rclick 5 5\nmenu \"Global Settings.../Deeper\"", "line 2: \"Global Settings...\" has no sub-menu"},
      {"rclick 5 5\nmenu \"Factory Presets/Nowhere\"", "line 2: the menu has no item \"Nowhere\""},
      {"rclick 5 5\nmenu \"Factory Presets\"", "line 2: \"Factory Presets\" opens a sub-menu"},
      {"\ndialog-click Ok", "line 2: no dialog is open"},
      {"rclick 5 5\nmenu \"Global Settings...\"\ndialog-click Apply", "line 3: the dialog shows no control \"Apply\""},
      {"rclick 5 5\nmenu \"Global Settings...\"\ndialog-tab Colours", "line 3: the dialog has no tab \"Colours\""},
      {"rclick 5 5\nmenu \"Global Settings...\"\ndialog-set \"Output data refresh rate:\" 30",
       "line 3: the script ends with the dialog \"TarnixMono Global Settings\" open"},
  };
  for (const auto& c : cases) {
    // A fresh global.pref for each case, so the rate checked at the end of the loop comes from
    // this case's run.
    SetUp();
    const std::string script = folder.Join("fails.txt");
    NimbalTest::WriteTextFile(script, c.script);
    const NimbalTest::SHostRun run =
        RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("fails.png"), "--script", script});
    EXPECT_EQ(run.code, 1) << c.script;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.script << "\n" << run.err;
    // A dialog left open is closed, which discards what was typed.
    EXPECT_NE(StoredRate(NimbalTest::ReadTextFile(preferences + "/global.pref")), "<outputRefreshRate>30");
  }
}

// The host window grows from its bottom-left corner to the editor's size; the
// editor stays at its top-left, whole in the picture.
TEST_F(EditorCommandTest, ThePictureShowsTheWholeEditor) {
  // A single colour fills the picture, so any background showing beside the editor would raise the
  // count of 1 colour expected below.
  ASSERT_TRUE(NimbalTest::WriteStripPng(folder.Join("red.png"), 30, 20, {0xFF0000}));
  NimbalTest::WriteTextFile(skin, "<SKIN><IMAGE image='red.png'/></SKIN>");
  const std::string png = folder.Join("editor.png");
  const NimbalTest::SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", png});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("editor 30 x 20, 1 colour(s)"), std::string::npos) << run.out;
  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
  // Cairo reports a file it cannot read through the surface's status, not through a null pointer,
  // so this comes before the pixels are touched.
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  // The outermost pixels of a 30 x 20 picture. An editor that is shifted or cut off on any side
  // loses at least one of these corners.
  for (const auto& at : {std::make_pair(0, 0), std::make_pair(29, 0), std::make_pair(0, 19), std::make_pair(29, 19)}) {
    // Rows are a stride apart, which may be more than the width times 4 bytes: pixel (29, 19)
    // starts at 19 * stride + 116.
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + at.second * stride + at.first * 4);
    // The mask drops the top byte, which holds alpha or nothing defined, depending on the
    // surface's format.
    EXPECT_EQ(pixel & 0xFFFFFFu, 0xFF0000u) << at.first << "," << at.second;
  }
  // The data pointer leads into the surface, so it is released after the last pixel has been read.
  cairo_surface_destroy(picture);
}

// A SKIN that gives itself more than the screen (1920 x 1080 here) is cut to
// it as content is, with the same warning; the host window and the picture
// follow.
TEST_F(EditorCommandTest, ASkinSizedBeyondTheScreenIsCutToIt) {
  // Width and height are limited separately: the square skin becomes 1920 x 1080 and does not keep
  // its shape.
  NimbalTest::WriteTextFile(skin, "<SKIN width='8192' height='8192'/>");
  const NimbalTest::SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("cut.png")});
  // Being cut is a warning on the error stream; the run still succeeds.
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("editor 1920 x 1080"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("SKIN: the content is 8192 x 8192, larger than the screen; the window is cut to 1920 x 1080."),
            std::string::npos)
      << run.err;
}

TEST_F(EditorCommandTest, ASkinThatDoesNotLoadIsReportedWithWhatTheEditorSaid) {
  // The elements are never closed, so this is not well-formed XML.
  NimbalTest::WriteTextFile(skin, "<SKIN><MODEL>");
  const NimbalTest::SHostRun run =
      RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("fallback.png")});
  EXPECT_NE(run.err.find("the editor said: Error: Could not load skin. Please choose a valid skin file."),
            std::string::npos)
      << run.err;
  // The editor falls back to the factory default skin of the data folder.
  EXPECT_EQ(run.code, 0) << run.err;
  // The size tells the two skins apart: the fixture's own skin would give 20 x 20.
  EXPECT_NE(run.out.find("editor 900 x 580"), std::string::npos) << run.out;
}

}  // namespace
