// The products' default skins as a user meets them, through plugin-host
// editor: the crossover frequencies drag on a log scale, a solo that the band
// count hides is shown in the header, and the header stays where it is
// whatever the band count.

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

// The solo buttons' colour (0xf0c83a), lit.
bool IsSoloYellow(uint32_t c) {
  using NimbalTest::Blue;
  using NimbalTest::Green;
  using NimbalTest::Red;
  return Red(c) >= 200 && Green(c) >= 150 && Blue(c) <= 110 && Red(c) - Blue(c) >= 120;
}

// The part of the header left of BANDS where a hidden solo is shown.
const int kMarkLeft = 300, kMarkRight = 545, kMarkTop = 25, kMarkBottom = 60;

struct SMark {
  int pixels = 0;   // lit in the solo colour
  int left = -1;    // the leftmost column of those, -1 without any
};

SMark SoloMark(const SPixels& picture) {
  SMark mark;
  for (int y = kMarkTop; y < kMarkBottom && y < picture.height; ++y) {
    for (int x = kMarkLeft; x < kMarkRight && x < picture.width; ++x) {
      if (!IsSoloYellow(picture.At(x, y))) continue;
      ++mark.pixels;
      if (mark.left < 0 || x < mark.left) mark.left = x;
    }
  }
  return mark;
}

// Pixels that differ between two pictures inside [left, right) x [top, bottom).
int DifferingPixels(const SPixels& a, const SPixels& b, int left, int top, int right, int bottom) {
  if (a.width != b.width || a.height != b.height) return -1;
  int differing = 0;
  for (int y = top; y < std::min(bottom, a.height); ++y) {
    for (int x = left; x < std::min(right, a.width); ++x) differing += a.At(x, y) != b.At(x, y);
  }
  return differing;
}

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

class MonoDefaultSkinTest : public DefaultSkinPictures {
protected:
  MonoDefaultSkinTest() : DefaultSkinPictures(NimbalTest::kProducts[0]) {}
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

// A solo on a band above the band count silences the bands in use; the header
// then shows a lit S (and only then: not for a solo the band strips show, nor
// for the band's other switches).
TEST_P(DefaultSkinTest, ASoloBeyondTheBandCountIsShownInTheHeader) {
  const struct {
    std::vector<std::string> sets;
    bool shown;
  } kCases[] = {
      {{"Bands=4"}, false},
      {{"Bands=2", "B4 Solo=On"}, true},
      {{"Bands=4", "B4 Solo=On"}, false},
      {{"Bands=2", "B4 Mute=On", "B4 Bypass=On"}, false},
      {{"Bands=1", "B2 Solo=On"}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sets.back());
    const SMark mark = SoloMark(Picture(c.sets));
    if (c.shown) {
      EXPECT_GE(mark.pixels, 100);
    } else {
      EXPECT_EQ(mark.pixels, 0);
    }
  }
}

// The mark names the hidden bands, and follows the switches the user makes
// in the editor: band 4's S, then 2 bands from the BANDS list. (The skins
// share it: the product tests above show that each reads its own switches.)
TEST_F(MonoDefaultSkinTest, TheHiddenSoloMarkNamesItsBandsAndFollowsTheEditor) {
  const SPixels four = Picture({"Bands=2", "B4 Solo=On"});
  const SPixels five = Picture({"Bands=2", "B5 Solo=On"});
  const SPixels fourAndSeven = Picture({"Bands=2", "B4 Solo=On", "B7 Solo=On"});
  const SMark markOfFour = SoloMark(four);
  ASSERT_GE(markOfFour.pixels, 100);
  EXPECT_GT(DifferingPixels(four, five, kMarkLeft, kMarkTop, kMarkRight, kMarkBottom), 10);
  EXPECT_LT(SoloMark(fourAndSeven).left, markOfFour.left - 4);

  // Band 4's S in its strip, then the BANDS list (whose field, right of the
  // mark, may still show the click).
  const SPixels clicked = Picture({"Bands=4"}, "click 529 453\nclick 619 42\nmenu \"2 \"\nmove 5 5\n");
  EXPECT_EQ(DifferingPixels(clicked, four, 0, 0, 585, 62), 0);
}

// The header and the master section stay where they are whatever the band
// count: the content of the editor hangs from its top.
TEST_P(DefaultSkinTest, TheHeaderStaysPutAtEveryBandCount) {
  const SPixels four = Picture({"Bands=4"});
  ASSERT_GT(four.width, 0);
  for (int bands = 1; bands <= 7; ++bands) {
    SCOPED_TRACE(bands);
    const SPixels picture = Picture({"Bands=" + std::to_string(bands)});
    // Left of BANDS, whose field shows the count.
    EXPECT_EQ(DifferingPixels(picture, four, 0, 0, 540, 62), 0);
    EXPECT_EQ(DifferingPixels(picture, four, 735, 62, picture.width, 420), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Products, DefaultSkinTest, ::testing::ValuesIn(kSkinProducts),
                         [](const ::testing::TestParamInfo<SSkinProduct>& info) {
                           return std::string(info.param.product.name);
                         });

}  // namespace
