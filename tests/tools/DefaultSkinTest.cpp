// The products' default skins as a user meets them, through plugin-host
// editor: the crossover frequencies drag on a log scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tools/HostRun.h"
#include "tools/ProductPictures.h"

namespace {

using NimbalTest::RunHost;
using NimbalTest::SHostRun;
using NimbalTest::SPixels;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

// Where the crossover frequencies are kept in each product's saved state
// (Freq 1-2, 2-3 and 3-4).
struct SSkinProduct {
  NimbalTest::SProduct product;
  const char* frequencies[3];
};

void PrintTo(const SSkinProduct& p, std::ostream* os) { *os << p.product.name; }

const SSkinProduct kSkinProducts[] = {
    {NimbalTest::kProducts[0], {"param6", "param13", "param20"}},
    {NimbalTest::kProducts[1], {"param12", "param24", "param36"}},
    {NimbalTest::kProducts[2], {"param8", "param17", "param26"}},
};

// With 4 bands every product's crossover row lies at the same place: the
// knob and the value text of crossover k (0 for 1 | 2) are 100 pixels to the
// right of those of crossover k - 1.
int CrossoverKnobX(int k) { return 236 + 100 * k; }
int CrossoverValueX(int k) { return 284 + 100 * k; }
const int kCrossoverKnobY = 285;
const int kCrossoverValueY = 281;

// Pictures of one product's editor on its factory default skin.
class DefaultSkinPictures : public ::testing::Test {
protected:
  explicit DefaultSkinPictures(const NimbalTest::SProduct& product) : m_product(product) {}
  void SetUp() override { NimbalTest::ForgetGlobalSkin(m_product.name); }

  // The editor's picture after the settings and the script; the state it
  // left goes to `state` when given.
  SPixels Picture(const std::vector<std::string>& sets, const std::string& script = "",
                  const std::string& state = "") {
    std::vector<std::string> args = {"editor", m_product.bundle, "--png", folder.Join("editor.png")};
    for (const std::string& set : sets) args.insert(args.end(), {"--set", set});
    if (!script.empty()) {
      NimbalTest::WriteTextFile(folder.Join("script.txt"), script);
      args.insert(args.end(), {"--script", folder.Join("script.txt")});
    }
    if (!state.empty()) args.insert(args.end(), {"--save-state", state});
    const SHostRun run = RunHost(args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return NimbalTest::ReadPixels(folder.Join("editor.png"));
  }

  NimbalTest::CTempFolder folder;

private:
  const NimbalTest::SProduct m_product;
};

class DefaultSkinTest : public DefaultSkinPictures, public ::testing::WithParamInterface<SSkinProduct> {
protected:
  DefaultSkinTest() : DefaultSkinPictures(GetParam().product) {}
};

std::string Drag(int x, int y, int dy, const char* modifiers) {
  const std::string at = std::to_string(x) + " ";
  return "down " + at + std::to_string(y) + modifiers + "\ndrag " + at + std::to_string(y - dy / 2) + modifiers +
         "\ndrag " + at + std::to_string(y - dy) + modifiers + "\nup " + at + std::to_string(y - dy) + modifiers +
         "\n";
}

// The frequencies (80 Hz, 400 Hz and 2 kHz to start with) drag with the same
// ratio per pixel all along: 200 pixels for 20 Hz to 22 kHz, a tenth of that
// with Shift, on the knob and on the value text under the label alike.
TEST_P(DefaultSkinTest, CrossoverFrequenciesDragOnALogScale) {
  struct SDrag {
    bool knob;  // else the value text
    int pixels;  // upwards
    double low, high;  // the frequency after the drag
  };
  struct SScript {
    const char* modifiers;
    SDrag drags[3];  // one on each crossover, 1 | 2 to 3 | 4
  };
  const SScript kScripts[] = {
      // 80 Hz x 1100^(10/200) = 113.6 Hz, the knob on its 241 positions;
      // 400 Hz x 1100^(10/200) = 567.8 Hz; the top end.
      {"", {{true, 10, 105.0, 125.0}, {false, 10, 565.0, 570.0}, {true, 250, 22000.0, 22000.0}}},
      // 80 Hz x 1100^(10/2000) = 82.9 Hz; one pixel of the value text: 401.4 Hz.
      {" shift", {{true, 10, 82.0, 83.7}, {false, 1, 401.0, 401.8}, {false, -10, 1930.0, 1933.0}}},
      // The bottom end, on either control.
      {"", {{true, -100, 20.0, 20.0}, {false, -200, 20.0, 20.0}, {false, 200, 22000.0, 22000.0}}},
  };
  for (const SScript& s : kScripts) {
    std::string script;
    for (int k = 0; k < 3; ++k) {
      const SDrag& d = s.drags[k];
      script += d.knob ? Drag(CrossoverKnobX(k), kCrossoverKnobY, d.pixels, s.modifiers)
                       : Drag(CrossoverValueX(k), kCrossoverValueY, d.pixels, s.modifiers);
    }
    SCOPED_TRACE(script);
    const std::string state = folder.Join("dragged.state");
    Picture({"Bands=4"}, script, state);
    const std::map<std::string, std::string> saved = NimbalTest::SavedControls(state);
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(saved.count(GetParam().frequencies[k]), 1u);
      const double hz = std::strtod(saved.at(GetParam().frequencies[k]).c_str(), nullptr);
      EXPECT_GE(hz, s.drags[k].low);
      EXPECT_LE(hz, s.drags[k].high);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Products, DefaultSkinTest, ::testing::ValuesIn(kSkinProducts),
                         [](const ::testing::TestParamInfo<SSkinProduct>& info) {
                           return std::string(info.param.product.name);
                         });

}  // namespace
