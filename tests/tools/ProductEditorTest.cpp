// The product bundles' editors as they ship, through plugin-host editor: each
// shows its factory default skin without a message and draws a whole picture,
// and what the user does in the mono editor reaches the plug-in.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Platform/Native/Menu.h"
#include "Platform/Native/RunLoop.h"
#include "Tools/PluginHostTool/StateFile.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"

namespace {

using NimbalTest::RunHost;
using NimbalTest::SHostRun;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

struct SProduct {
  const char* bundle;
  const char* name;
};

const SProduct kProducts[] = {
    {NIMBAL_TARNIX_MONO_BUNDLE, "TarnixMono"},
    {NIMBAL_TARNIX_DUAL_BUNDLE, "TarnixDual"},
    {NIMBAL_TARNIX_STEREO_BUNDLE, "TarnixStereo"},
};

// No global skin chosen yet: the editor starts on the factory default skin.
void ForgetGlobalSkin(const char* product) {
  const std::string preferences = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vornhal Audio/" + product;
  ASSERT_EQ(std::system(("rm -rf '" + preferences + "'").c_str()), 0);
}

struct SPicture {
  int width = 0;
  int height = 0;
  int colours = 0;
  double commonest = 1.0;  // share of the pixels the commonest colour covers
};

SPicture ReadPicture(const std::string& path) {
  SPicture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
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
  cairo_surface_destroy(surface);
  return picture;
}

// Control values of a saved state, by their index in the state's text.
std::map<std::string, std::string> SavedControls(const std::string& path) {
  const std::string bytes = NimbalTest::ReadTextFile(path);
  const std::string text = Tools::PluginHostTool::StateText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::map<std::string, std::string> values;
  const std::regex param("<(param[0-9]+)>([^<]*)</param[0-9]+>");
  const size_t end = text.find("</inputParams>");
  const std::string inputs = text.substr(0, end);
  for (std::sregex_iterator it(inputs.begin(), inputs.end(), param), last; it != last; ++it)
    values[(*it)[1]] = (*it)[2];
  return values;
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

// Measuring the editor (info asks for its size) opens it out of sight, and what
// it posted to the host's loop is still queued when the bundle is unloaded: the
// loop delivers and drops that later without the bundle's code.
TEST_F(ProductEditorTest, AnEditorMeasuredByInfoLeavesTheHostsLoopSafeAfterUnloading) {
  const std::string preferences = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vornhal Audio/TarnixMono";
  ASSERT_EQ(std::system(("mkdir -p '" + preferences + "'").c_str()), 0);
  const std::string skin = folder.Join("skin.xml");
  NimbalTest::WriteTextFile(skin, "<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/></MODEL></SKIN>");
  NimbalTest::WriteTextFile(preferences + "/global.pref",
                            "<GlobalSettings><version>3</version><skinFile>" + skin + "</skinFile></GlobalSettings>");
  const SHostRun run = RunHost({"info", NIMBAL_TARNIX_MONO_BUNDLE});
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

}  // namespace
