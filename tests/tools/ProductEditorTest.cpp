// The product bundles' editors as they ship, through plugin-host editor: each
// shows its factory default skin without a message and draws a whole picture,
// and what the user does in the mono editor reaches the plug-in.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Native/Alert.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/Presenter.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/SavePanel.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "Tools/PluginHostTool/Signals.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"
#include "tools/ProductPictures.h"

namespace {

using NimbalTest::Blue;
using NimbalTest::CurvePixels;
using NimbalTest::ForgetGlobalSkin;
using NimbalTest::Green;
using NimbalTest::IsBandCurve;
using NimbalTest::IsTotalCurve;
using NimbalTest::kProducts;
using NimbalTest::ReadPixels;
using NimbalTest::Red;
using NimbalTest::RunHost;
using NimbalTest::SavedControls;
using NimbalTest::SHostRun;
using NimbalTest::SPixels;
using NimbalTest::SProduct;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

struct SPicture {
  int width = 0;
  int height = 0;
  int colours = 0;
  double commonest = 1.0;  // share of the pixels the commonest colour covers
};

SPicture ReadPictureOf(cairo_surface_t* surface) {
  SPicture picture;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    std::map<uint32_t, int> counts;
    int most = 0;
    for (int y = 0; y < picture.height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
      for (int x = 0; x < picture.width; ++x) most = std::max(most, ++counts[row[x]]);
    }
    picture.colours = int(counts.size());
    if (picture.width > 0 && picture.height > 0) picture.commonest = double(most) / (picture.width * picture.height);
  }
  return picture;
}

SPicture ReadPicture(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  const SPicture picture = ReadPictureOf(surface);
  cairo_surface_destroy(surface);
  return picture;
}

// Pixels of a lit meter segment: the meters' film strips light their lowest
// segments green (0x2fb84a); unlit ones are a dim trace of it on black.
int LitMeterPixels(const SPixels& pixels) {
  int count = 0;
  for (uint32_t c : pixels.rgb) {
    count += std::abs(Red(c) - 0x2f) < 16 && std::abs(Green(c) - 0xb8) < 16 && std::abs(Blue(c) - 0x4a) < 16;
  }
  return count;
}

// Inside the response graph of the mono default skin, in the editor's pixels.
const int kGraphLeft = 60, kGraphRight = 720, kGraphTop = 70, kGraphBottom = 240;

// The rows of the graph the total response curve (an orange line, blended
// into the dark graph at its edges) touches: two for a flat response, more for
// one that leaves the 0 dB line.
int ResponseCurveRows(const SPixels& pixels) {
  int rows = 0;
  for (int y = kGraphTop; y < std::min(kGraphBottom, pixels.height); ++y) {
    int orange = 0;
    for (int x = kGraphLeft; x < std::min(kGraphRight, pixels.width); ++x) {
      const uint32_t c = pixels.At(x, y);
      orange += Red(c) >= 130 && Red(c) - Blue(c) >= 60 && Red(c) > Green(c) && Green(c) > Blue(c);
    }
    rows += orange >= 3;
  }
  return rows;
}

class ProductEditorTest : public ::testing::Test {
protected:
  NimbalTest::CTempFolder folder;
};

// A message at opening (an error or a warning of the skin's parse, a fallback)
// would be shown to the user.
TEST_F(ProductEditorTest, EachBundleShowsItsDefaultSkinWithoutAMessageAndDrawsAWholePicture) {
  for (const SProduct& product : kProducts) {
    SCOPED_TRACE(product.name);
    ForgetGlobalSkin(product.name);
    const std::string png = folder.Join(std::string(product.name) + ".png");
    const SHostRun run = RunHost({"editor", product.bundle, "--png", png});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const SPicture picture = ReadPicture(png);
    EXPECT_NE(run.out.find("editor " + std::to_string(picture.width) + " x " + std::to_string(picture.height)),
              std::string::npos)
        << run.out;
    // A whole panel of controls, not a bare background.
    EXPECT_GE(picture.width, 300);
    EXPECT_GE(picture.height, 200);
    EXPECT_GE(picture.colours, 64);
    EXPECT_LT(picture.commonest, 0.9);
  }
}

// Measuring the editor (info --editor-size) opens it out of sight, and what
// it posted to the host's loop is still queued when the bundle is unloaded: the
// loop delivers and drops that later without the bundle's code.
TEST_F(ProductEditorTest, AnEditorMeasuredByInfoLeavesTheHostsLoopSafeAfterUnloading) {
  const std::string preferences = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vornhal Audio/TarnixMono";
  ASSERT_EQ(std::system(("mkdir -p '" + preferences + "'").c_str()), 0);
  const std::string skin = folder.Join("skin.xml");
  NimbalTest::WriteTextFile(skin, "<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>");
  NimbalTest::WriteTextFile(preferences + "/global.pref",
                            "<GlobalSettings><version>3</version><skinFile>" + skin + "</skinFile></GlobalSettings>");
  const SHostRun run = RunHost({"info", NIMBAL_TARNIX_MONO_BUNDLE, "--editor-size"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("editor: 20 x 20\n"), std::string::npos) << run.out;
  Platform::Native::RunPending();
}

// The first band's gain knob of the mono default skin, in the editor's pixels, with the
// default 4 bands (the skin centres the strips of the bands in use).
const int kBandGainX = 219;
const int kBandGainY = 350;

// The band gain knob sweeps its 120 dB in 200 pixels, a tenth as fast with
// Shift: a hand can set it to a fraction of a decibel.
TEST_F(ProductEditorTest, AKnobDraggedInTheMonoEditorShowsInTheSavedState) {
  ForgetGlobalSkin("TarnixMono");
  const std::string still = folder.Join("still.state");
  SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("still.png"), "--save-state", still});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::map<std::string, std::string> before = SavedControls(still);
  EXPECT_EQ(before.at("param4"), "0");

  const struct {
    const char* modifiers;
    double gain;  // dB after a drag of 40 pixels upwards
  } kDrags[] = {{"", 24.0}, {" shift", 2.4}};
  for (const auto& drag : kDrags) {
    SCOPED_TRACE(drag.modifiers);
    const std::string x = std::to_string(kBandGainX);
    const std::string script = folder.Join("drag.txt");
    std::string lines = "down " + x + " " + std::to_string(kBandGainY) + drag.modifiers + "\n";
    for (int dy : {20, 40}) lines += "drag " + x + " " + std::to_string(kBandGainY - dy) + drag.modifiers + "\n";
    NimbalTest::WriteTextFile(script, lines + "up " + x + " " + std::to_string(kBandGainY - 40) + drag.modifiers + "\n");
    const std::string dragged = folder.Join("dragged.state");
    run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("dragged.png"), "--script", script,
                   "--save-state", dragged});
    ASSERT_EQ(run.code, 0) << run.err;

    // Only the first band's gain (param4 in the state) moved.
    const std::map<std::string, std::string> after = SavedControls(dragged);
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (const auto& entry : before) {
      if (after.at(entry.first) != entry.second) changed.push_back(entry.first);
    }
    EXPECT_EQ(changed, std::vector<std::string>{"param4"});
    EXPECT_NEAR(std::strtod(after.at("param4").c_str(), nullptr), drag.gain, drag.gain / 20);
  }
}

// The menu button in the header of the mono default skin.
const int kMenuX = 853;
const int kMenuY = 43;

TEST_F(ProductEditorTest, TheMenuButtonOfTheMonoDefaultSkinOpensTheMenu) {
  ForgetGlobalSkin("TarnixMono");
  const std::string script = folder.Join("menu.txt");
  NimbalTest::WriteTextFile(script, "click " + std::to_string(kMenuX) + " " + std::to_string(kMenuY) + "\n");
  Platform::Native::ClearShownMenus();
  const SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("menu.png"), "--script", script});
  ASSERT_EQ(run.code, 0) << run.err;
  ASSERT_EQ(Platform::Native::ShownMenus().size(), 1u);
  EXPECT_FALSE(Platform::Native::ShownMenus()[0].titles.empty());
}

// A state the render command refuses is refused by the editor too, with the
// same reason, before the editor opens and without a picture.
TEST_F(ProductEditorTest, TheEditorRefusesTheStatesTheRenderRefusesWithTheSameReason) {
  const std::string saved = folder.Join("mono.state");
  SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("saved.png"), "--set", "B2 Gain=12",
                          "--save-state", saved});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string state = NimbalTest::ReadTextFile(saved);
  ASSERT_GT(state.size(), 100u);
  NimbalTest::WriteTextFile(folder.Join("cut.state"), state.substr(0, state.size() / 2));
  struct SCase {
    const char* bundle;
    const char* file;
    const char* reason;
  };
  const SCase cases[] = {
      {NIMBAL_TARNIX_STEREO_BUNDLE, "mono.state", "is a state of product \"13tk\" of maker \"vrnh\""},
      {NIMBAL_TARNIX_MONO_BUNDLE, "cut.state", "is no plug-in state: its XML is damaged"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string png = folder.Join("refused.png");
    const SHostRun editor = RunHost({"editor", c.bundle, "--png", png, "--state", folder.Join(c.file)});
    EXPECT_EQ(editor.code, 1);
    EXPECT_NE(editor.err.find(c.reason), std::string::npos) << editor.err;
    EXPECT_EQ(NimbalTest::ReadTextFile(png), "");
    const SHostRun render = RunHost({"render", c.bundle, "-o", folder.Join("out.wav"), "--generate", "demo",
                                     "--seconds", "0.05", "--state", folder.Join(c.file)});
    EXPECT_EQ(render.code, 1);
    EXPECT_EQ(editor.err, render.err);
  }
}

// The next file dialog answers with `path`.
void AnswerFileDialog(const std::string& path) {
  Platform::Native::CPanelResponse response;
  response.result = Platform::Native::kPanelOKButton;
  response.filename = path;
  Platform::Native::ScriptPanelResponses({response});
}

// The editor's menu, opened by a right click, then the item at `path`.
std::string MenuLines(const std::vector<std::string>& paths) {
  std::string lines;
  for (const std::string& path : paths) lines += "rclick 5 5\nmenu \"" + path + "\"\n";
  return lines;
}

const char kPresetRefused[] = "Could not load preset file. Invalid preset file.";

// A preset saved by one product's editor names that product: the render takes
// it into that product alone and refuses it in the others, saying so.
TEST_F(ProductEditorTest, APresetSavedByOneProductRendersOnlyInThatProduct) {
  const char* const codes[] = {"13tk", "k692", "14c0"};
  const std::string script = folder.Join("save.txt");
  NimbalTest::WriteTextFile(script, MenuLines({"Save Preset..."}));
  for (const SProduct& product : kProducts) {
    SCOPED_TRACE(product.name);
    ForgetGlobalSkin(product.name);
    const std::string preset = folder.Join(std::string(product.name) + ".preset");
    AnswerFileDialog(preset);
    const SHostRun run = RunHost({"editor", product.bundle, "--png", folder.Join("save.png"), "--set", "Bands=2",
                                  "--script", script, "--save-state", folder.Join(std::string(product.name) + ".state")});
    ASSERT_EQ(run.code, 0) << run.err;
    const size_t index = &product - kProducts;
    EXPECT_NE(NimbalTest::ReadTextFile(preset).find(std::string("<product>vrnh/") + codes[index] + "</product>"),
              std::string::npos);
  }
  for (const SProduct& preset : kProducts) {
    for (const SProduct& product : kProducts) {
      SCOPED_TRACE(std::string(preset.name) + " preset in " + product.name);
      const std::string out = folder.Join("out.wav");
      const std::string state = folder.Join("rendered.state");
      ::unlink(out.c_str());
      const SHostRun run = RunHost({"render", product.bundle, "-o", out, "--generate", "demo", "--seconds", "0.05",
                                    "--preset", folder.Join(std::string(preset.name) + ".preset"), "--save-state", state});
      if (&preset == &product) {
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(SavedControls(state), SavedControls(folder.Join(std::string(product.name) + ".state")));
        continue;
      }
      EXPECT_EQ(run.code, 1);
      const size_t presetIndex = &preset - kProducts, productIndex = &product - kProducts;
      EXPECT_NE(run.err.find(std::string("plugin-host: ") + kPresetRefused), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(std::string("is a preset of product \"vrnh/") + codes[presetIndex] +
                             "\", and this plug-in is \"vrnh/" + codes[productIndex] + "\""),
                std::string::npos)
          << run.err;
      EXPECT_EQ(NimbalTest::ReadTextFile(out), "");
    }
  }
}

// The editor's Load Preset and the render's --preset read a preset's product
// alike, in every product: blanks around the code do not count, and a
// "product" element with a "name" attribute is no product value.
TEST_F(ProductEditorTest, LoadPresetAndTheRenderTakeAndRefuseTheSamePresets) {
  const char* const codes[] = {"13tk", "k692", "14c0"};
  struct SCase {
    const char* what;
    const char* product;  // "$" stands for the product's own code, "#" for another's
    bool taken;
  };
  const SCase cases[] = {
      {"a blank before", "<product> vrnh/$</product>", true},
      {"a blank after", "<product>vrnh/$ </product>", true},
      {"on its own line", "<product>\n    vrnh/$\n</product>", true},
      {"another's, a blank before", "<product> vrnh/#</product>", false},
      {"named first", "<product name=\"product\">vrnh/#</product><product>vrnh/$</product>", true},
      {"named last", "<product>vrnh/$</product><product name=\"product\">vrnh/#</product>", true},
      {"named own, plain another's", "<product name=\"product\">vrnh/$</product><product>vrnh/#</product>", false},
  };
  const std::string script = folder.Join("load.txt");
  NimbalTest::WriteTextFile(script, MenuLines({"Load Preset..."}));
  for (const SProduct& product : kProducts) {
    const size_t index = &product - kProducts;
    ForgetGlobalSkin(product.name);
    const std::string defaults = folder.Join("defaults.state"), banded = folder.Join("banded.state");
    SHostRun run = RunHost({"render", product.bundle, "-o", folder.Join("out.wav"), "--generate", "demo",
                            "--seconds", "0.05", "--save-state", defaults});
    ASSERT_EQ(run.code, 0) << run.err;
    run = RunHost({"render", product.bundle, "-o", folder.Join("out.wav"), "--generate", "demo", "--seconds", "0.05",
                   "--set", "Bands=2", "--save-state", banded});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string saved = NimbalTest::ReadTextFile(banded);
    ASSERT_GT(saved.size(), 57u);
    const std::string text = saved.substr(56, saved.size() - 57);
    const size_t root = text.find("<Preset>");
    ASSERT_NE(root, std::string::npos);
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(product.name) + ", " + c.what);
      std::string element;
      for (const char* p = c.product; *p; ++p) {
        if (*p == '$' || *p == '#') element += codes[*p == '$' ? index : (index + 1) % 3];
        else element += *p;
      }
      std::string preset = text;
      preset.insert(root + 8, element);
      const std::string path = folder.Join("form.preset");
      NimbalTest::WriteTextFile(path, preset);
      const std::map<std::string, std::string> expected = SavedControls(c.taken ? banded : defaults);

      const std::string rendered = folder.Join("rendered.state");
      ::unlink(rendered.c_str());
      run = RunHost({"render", product.bundle, "-o", folder.Join("out.wav"), "--generate", "demo", "--seconds",
                     "0.05", "--preset", path, "--save-state", rendered});
      EXPECT_EQ(run.code, c.taken ? 0 : 1) << run.err;
      if (c.taken) {
        EXPECT_EQ(SavedControls(rendered), expected);
      } else {
        EXPECT_NE(run.err.find(std::string("plugin-host: ") + kPresetRefused), std::string::npos) << run.err;
      }

      AnswerFileDialog(path);
      Platform::Native::ScriptAlertResponses({});
      const std::string edited = folder.Join("edited.state");
      run = RunHost({"editor", product.bundle, "--png", folder.Join("edited.png"), "--script", script,
                     "--save-state", edited});
      ASSERT_EQ(run.code, 0) << run.err;
      std::vector<std::string> alerts;
      for (const auto& alert : Platform::Native::ShownAlerts()) alerts.push_back(alert.informativeText);
      EXPECT_EQ(alerts, c.taken ? std::vector<std::string>{} : std::vector<std::string>{kPresetRefused});
      EXPECT_EQ(SavedControls(edited), expected);
    }
  }
}

// Load Preset with another product's preset shows the load error and leaves
// the instance as it was: its controls, and its undo history, whose last step
// is still the factory preset chosen before.
TEST_F(ProductEditorTest, TheEditorRefusesAnotherProductsPresetAndKeepsItsStateAndUndo) {
  ForgetGlobalSkin("TarnixMono");
  ForgetGlobalSkin("TarnixDual");
  const std::string monoPreset = folder.Join("mono.preset");
  AnswerFileDialog(monoPreset);
  const std::string saveScript = folder.Join("save.txt");
  NimbalTest::WriteTextFile(saveScript, MenuLines({"Save Preset..."}));
  SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join("mono.png"), "--set", "Bands=5",
                          "--script", saveScript});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string defaults = folder.Join("defaults.state");
  run = RunHost({"render", NIMBAL_TARNIX_DUAL_BUNDLE, "-o", folder.Join("out.wav"), "--generate", "demo",
                 "--seconds", "0.05", "--save-state", defaults});
  ASSERT_EQ(run.code, 0) << run.err;

  const struct {
    bool undo;
    std::map<std::string, std::string> changed;  // controls off their defaults afterwards
  } cases[] = {
      {false, {{"param1", "2"}, {"param12", "1000"}}},  // the dual "Two-Way Split"
      {true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.undo ? "then undo" : "refused");
    std::vector<std::string> menus = {"Factory Presets/Two-Way Split", "Load Preset..."};
    if (c.undo) menus.push_back("Undo");
    const std::string script = folder.Join("load.txt");
    NimbalTest::WriteTextFile(script, MenuLines(menus));
    AnswerFileDialog(monoPreset);
    Platform::Native::ScriptAlertResponses({});
    const std::string state = folder.Join("after.state");
    run = RunHost({"editor", NIMBAL_TARNIX_DUAL_BUNDLE, "--png", folder.Join("dual.png"), "--script", script,
                   "--save-state", state});
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> alerts;
    for (const auto& alert : Platform::Native::ShownAlerts()) alerts.push_back(alert.messageText + ": " + alert.informativeText);
    EXPECT_EQ(alerts, std::vector<std::string>{std::string("Load Preset Error: ") + kPresetRefused});
    std::map<std::string, std::string> expected = SavedControls(defaults);
    for (const auto& control : c.changed) expected[control.first] = control.second;
    EXPECT_EQ(SavedControls(state), expected);
  }
}

// Presets whose names hold "/" are chosen with the "/" escaped; unescaped it
// separates the levels of the menu.
TEST_F(ProductEditorTest, AMenuPathTakesAnEscapedSlashInsideAnItemsTitle) {
  ForgetGlobalSkin("TarnixDual");
  struct SCase {
    const char* path;
    const char* crossover;  // the preset's "Freq 1-2" (param12); null when refused
    const char* error;
  };
  const SCase cases[] = {
      {R"(Factory Presets/Mid\/Side Wide Highs)", "2000", ""},
      {R"(Factory Presets/Mid\/Side Centred Bass)", "150", ""},
      {R"(Factory Presets/Mid\/Side\/Nothing)", nullptr, R"(line 2: the menu has no item "Mid\/Side\/Nothing")"},
      {R"(Factory Presets\/Mid/Side Wide Highs)", nullptr,
       R"(line 2: the menu has no item "Factory Presets\/Mid/Side Wide Highs")"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string script = folder.Join("menu.txt");
    NimbalTest::WriteTextFile(script, std::string("rclick 5 5\nmenu \"") + c.path + "\"\n");
    const std::string state = folder.Join("chosen.state");
    const SHostRun run = RunHost({"editor", NIMBAL_TARNIX_DUAL_BUNDLE, "--png", folder.Join("menu.png"), "--script",
                                  script, "--save-state", state});
    if (c.crossover == nullptr) {
      EXPECT_EQ(run.code, 1);
      EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
      continue;
    }
    ASSERT_EQ(run.code, 0) << run.err;
    const std::map<std::string, std::string> values = SavedControls(state);
    EXPECT_EQ(values.at("param0"), "1");  // "M/S" on
    EXPECT_EQ(values.at("param12"), c.crossover);
  }
}

// Before any audio the meters rest at their floor (-60 dB): the host reads it
// from every peak control, and no meter of any editor shows a lit segment.
TEST_F(ProductEditorTest, EveryEditorShowsItsMetersAtRestBeforeAnyAudio) {
  for (const SProduct& product : kProducts) {
    SCOPED_TRACE(product.name);
    ForgetGlobalSkin(product.name);
    const SHostRun info = RunHost({"info", product.bundle});
    ASSERT_EQ(info.code, 0) << info.err;
    // Control lines: index, name, default, value, what it takes; tab-separated.
    const std::regex peak(R"(\n *([0-9]+)\tOUT:([^\t\n]*Peak[^\t\n]*)\t([^\t\n]*)\t([^\t\n]*)\t)");
    int peaks = 0;
    for (std::sregex_iterator it(info.out.begin(), info.out.end(), peak), last; it != last; ++it) {
      ++peaks;
      EXPECT_EQ((*it)[4], "-60.0") << (*it)[0];
    }
    EXPECT_GE(peaks, 3) << info.out;

    const std::string png = folder.Join(std::string(product.name) + ".png");
    const SHostRun run = RunHost({"editor", product.bundle, "--png", png});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(LitMeterPixels(ReadPixels(png)), 0);
  }
}

// The picture shows the response of the settings it is given, and what a
// script's last menu choice left, without waiting for it.
TEST_F(ProductEditorTest, ThePictureShowsTheResponseAndTheValuesTheSessionLeft) {
  ForgetGlobalSkin("TarnixMono");
  const std::string script = folder.Join("script.txt");
  auto picture = [&](const std::string& name, const std::string& events) {
    NimbalTest::WriteTextFile(script, events);
    const std::string png = folder.Join(name + ".png");
    const SHostRun run = RunHost({"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", png, "--script", script});
    EXPECT_EQ(run.code, 0) << name << ": " << run.err;
    return ReadPixels(png);
  };
  // "Flat Four-Band Split" keeps every band at 0 dB; "Vocal Presence Lift"
  // takes the first band down 3 dB and the third up 3 dB.
  const SPixels flat = picture("flat", "rclick 5 5\nmenu \"Factory Presets/Flat Four-Band Split\"\n");
  const SPixels lift = picture("lift", "rclick 5 5\nmenu \"Factory Presets/Vocal Presence Lift\"\n");
  EXPECT_LE(ResponseCurveRows(flat), 3);
  EXPECT_GE(ResponseCurveRows(lift), 10);
  EXPECT_EQ(LitMeterPixels(lift), 0);

  // A knob dragged and the drag undone from the menu, the script ending there.
  const std::string drag = "down " + std::to_string(kBandGainX) + " " + std::to_string(kBandGainY) + "\ndrag " +
                           std::to_string(kBandGainX) + " " + std::to_string(kBandGainY - 20) + "\nup " +
                           std::to_string(kBandGainX) + " " + std::to_string(kBandGainY - 40) + "\nmove 5 5\n";
  const SPixels still = picture("still", "move 5 5\n");
  const SPixels dragged = picture("dragged", drag);
  const SPixels undone = picture("undone", drag + "rclick 5 5\nmenu Undo\n");
  ASSERT_EQ(still.rgb.size(), undone.rgb.size());
  ASSERT_EQ(still.rgb.size(), dragged.rgb.size());
  // The value text under the knob ("+0.0 dB" at rest).
  int draggedDiffers = 0, undoneDiffers = 0;
  for (int y = kBandGainY + 22; y < kBandGainY + 40; ++y) {
    for (int x = kBandGainX - 29; x < kBandGainX + 31; ++x) {
      draggedDiffers += dragged.At(x, y) != still.At(x, y);
      undoneDiffers += undone.At(x, y) != still.At(x, y);
    }
  }
  EXPECT_GT(draggedDiffers, 20);
  EXPECT_EQ(undoneDiffers, 0);
}

// The total is the sum of the bands heard and the curves of silent bands are
// not drawn, in the picture as the plug-in plays: muted, outsoloed or beyond
// the band count (80, 400 and 2000 Hz crossovers of 48 dB/oct by default).
TEST_F(ProductEditorTest, TheGraphShowsTheResponseOfTheBandsHeard) {
  ForgetGlobalSkin("TarnixMono");
  auto picture = [&](const std::string& name, const std::vector<std::string>& sets) {
    std::vector<std::string> args = {"editor", NIMBAL_TARNIX_MONO_BUNDLE, "--png", folder.Join(name + ".png")};
    for (const std::string& set : sets) args.insert(args.end(), {"--set", set});
    const SHostRun run = RunHost(args);
    EXPECT_EQ(run.code, 0) << name << ": " << run.err;
    return ReadPixels(folder.Join(name + ".png"));
  };

  // Band 2 muted: between 170 and 230 Hz the bands heard lie below -24 dB.
  const SPixels muted = picture("muted", {"Bands=4", "B2 Mute=On"});
  ASSERT_EQ(muted.width, 900);
  EXPECT_EQ(CurvePixels(muted, IsTotalCurve, 170, 230, 24, -24), 0);
  EXPECT_GT(CurvePixels(muted, IsTotalCurve, 3000, 10000, 1, -1), 20);

  // Band 3 soloed: the total is its band, 0 dB from 700 Hz to 1.2 kHz and off
  // the graph below 150 Hz and above 5 kHz.
  const SPixels soloed = picture("soloed", {"Bands=4", "B3 Solo=On"});
  EXPECT_GT(CurvePixels(soloed, IsTotalCurve, 700, 1200, 1, -1), 20);
  EXPECT_EQ(CurvePixels(soloed, IsTotalCurve, 20, 150, 24, -24), 0);
  EXPECT_EQ(CurvePixels(soloed, IsTotalCurve, 5000, 20000, 24, -24), 0);

  // Two bands: band 2 is the high part of the 80 Hz crossover, rising
  // through -20 ... -14 dB between 58 and 67 Hz, where band 1 is near 0 dB.
  const SPixels two = picture("two", {"Bands=2"});
  EXPECT_GT(CurvePixels(two, IsBandCurve, 58, 67, -10, -24), 5);
}

// Hears of the display passes: how many drew part of a window, how many all of it.
class CPassCounter : public Platform::Native::IWindowPresenter {
public:
  void WindowShown(Platform::Native::CWindow*) override {}
  void WindowHidden(Platform::Native::CWindow*) override {}
  void WindowChanged(Platform::Native::CWindow*) override {}
  void WindowGone(Platform::Native::CWindow*) override {}
  void WindowDisplayed(Platform::Native::CWindow* window) override {
    const Platform::Native::NRect content = Platform::Native::ContentRect(window);
    double area = 0;
    for (const Platform::Native::NRect& r : Platform::Native::LastDisplayedRects(window))
      area += r.size.width * r.size.height;
    ++(area < content.size.width * content.size.height ? partial : whole);
  }
  int partial = 0;
  int whole = 0;
};

// The editor draws only what changed, frame by frame, while the demo plays
// through the instance (meters, readouts, the spectrum): the window it ends
// with is, to the pixel, the window drawn whole again.
TEST_F(ProductEditorTest, TheMonoEditorDrawnOnlyWhereThingsChangedLooksAsDrawnWhole) {
  namespace Native = Platform::Native;
  ForgetGlobalSkin("TarnixMono");
  std::string error;
  std::shared_ptr<PluginHost::Host::CBundle> bundle = PluginHost::Host::CBundle::Load(NIMBAL_TARNIX_MONO_BUNDLE, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<PluginHost::Host::CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(instance) << error;
  Native::CWindow* window = Tools::PluginHostTool::CreateEditorWindow(*instance, Native::kTitledWindowMask);
  PH_ViewCallbacks callbacks{};
  std::ostringstream messages;
  ASSERT_TRUE(Tools::PluginHostTool::OpenEditor(*instance, window, callbacks, messages)) << messages.str();
  Native::OrderFront(window);
  Native::RunPending();
  Native::Display(window);

  const int channels = instance->GetInputCount();
  const int block = 441;
  std::vector<float> in(size_t(channels) * block), out(size_t(instance->GetOutputCount()) * block);
  std::vector<float*> inputs, outputs;
  for (int c = 0; c < channels; ++c) inputs.push_back(&in[size_t(c) * block]);
  for (int c = 0; c < instance->GetOutputCount(); ++c) outputs.push_back(&out[size_t(c) * block]);
  Tools::PluginHostTool::CSignalGenerator demo("demo", 44100, 44100 * 60);
  double clock = Native::AbsoluteTimeNow();
  int64_t position = 0;
  CPassCounter passes;
  Native::SetWindowPresenter(&passes);
  // 30 frames playing, then 10 more for the last changes to arrive.
  for (int frame = 0; frame < 40; ++frame) {
    for (int b = 0; frame < 30 && b < 5; ++b, position += block) {
      demo.Fill(inputs.data(), channels, position, block);
      instance->Render(inputs.data(), channels, outputs.data(), int32_t(outputs.size()), block);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));  // the model's thread hands the outputs over
    clock += 0.05;
    Native::RunUntil(clock);
    Native::DisplayIfNeeded(window);
  }
  Native::SetWindowPresenter(nullptr);
  EXPECT_GE(passes.partial, 20);  // the meters move
  EXPECT_EQ(passes.whole, 0);
  cairo_surface_t* surface = Native::Surface(window);
  const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::vector<unsigned char> pieces(cairo_image_surface_get_data(surface),
                                          cairo_image_surface_get_data(surface) + size_t(stride) * height);
  Native::Display(window);
  const unsigned char* whole = cairo_image_surface_get_data(surface);
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = size_t(y) * stride + size_t(x) * 4;
      if (std::equal(whole + at, whole + at + 4, pieces.begin() + long(at))) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;

  instance->CloseView();
  instance.reset();
  Native::Release(window);
  Native::RunPending();
}

}  // namespace
