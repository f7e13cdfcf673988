// The products' default skins as a user meets them, through plugin-host
// editor: the crossover frequencies drag on a log scale, a solo that the band
// count hides is shown in the header and cleared from there, the graph tells
// a bypassed plug-in and each channel's sum, the pan and spread values show
// and drag, the controls carry tooltips, and the header stays where it is
// whatever the band count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Tooltip.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/Controls.h"
#include "Tools/PluginHostTool/Editor.h"
#include "Tools/PluginHostTool/HostWindow.h"
#include "support/TempFolder.h"
#include "tools/HostRun.h"
#include "tools/ProductPictures.h"
#include "tools/WavFile.h"

namespace {

using NimbalTest::CurvePixels;
using NimbalTest::IsBandCurve;
using NimbalTest::IsSecondTotalCurve;
using NimbalTest::IsTotalCurve;
using NimbalTest::RunHost;
using NimbalTest::SHostRun;
using NimbalTest::SPixels;

const bool g_preferences = NimbalTest::RedirectUserPreferences();

// Where controls are kept in each product's saved state: the crossover
// frequencies (Freq 1-2, 2-3 and 3-4) and the solos of bands 4 and 7; and the
// settings that take band 4 down 20 dB in every channel.
struct SSkinProduct {
  NimbalTest::SProduct product;
  const char* frequencies[3];
  const char* solos[2];
  std::vector<std::string> band4Down;
};

void PrintTo(const SSkinProduct& p, std::ostream* os) { *os << p.product.name; }

const SSkinProduct kSkinProducts[] = {
    {NimbalTest::kProducts[0], {"param6", "param13", "param20"}, {"param24", "param45"}, {"B4 Gain=-20"}},
    {NimbalTest::kProducts[1], {"param12", "param24", "param36"}, {"param40", "param76"},
     {"B4 Gain Ch1=-20", "B4 Gain Ch2=-20"}},
    {NimbalTest::kProducts[2], {"param8", "param17", "param26"}, {"param30", "param57"}, {"B4 Gain=-20"}},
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

  // The loudest sample of the second half of a short noise render through a
  // saved state (the first half holds the switches' ramps).
  float RenderedPeak(const std::string& state) {
    const std::string out = folder.Join("rendered.wav");
    const SHostRun run =
        RunHost({"render", m_product.bundle, "-o", out, "--generate", "noise", "--seconds", "0.2", "--state", state});
    EXPECT_EQ(run.code, 0) << run.err;
    const NimbalTest::SWav wav = NimbalTest::ReadWav(out);
    float peak = 0.0f;
    for (size_t i = wav.samples.size() / 2; i < wav.samples.size(); ++i) peak = std::max(peak, std::fabs(wav.samples[i]));
    return peak;
  }

  NimbalTest::CTempFolder folder;

private:
  const NimbalTest::SProduct m_product;
};

class DefaultSkinTest : public DefaultSkinPictures, public ::testing::WithParamInterface<SSkinProduct> {
protected:
  DefaultSkinTest() : DefaultSkinPictures(GetParam().product) {}
};

template <int kProduct>
class ProductDefaultSkinTest : public DefaultSkinPictures {
protected:
  ProductDefaultSkinTest() : DefaultSkinPictures(NimbalTest::kProducts[kProduct]) {}
};
using MonoDefaultSkinTest = ProductDefaultSkinTest<0>;
using DualDefaultSkinTest = ProductDefaultSkinTest<1>;
using StereoDefaultSkinTest = ProductDefaultSkinTest<2>;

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

// A click on the mark clears the solos the band count hides, in one step: the
// bands in use sound again, and one Undo brings both hidden solos back.
TEST_P(DefaultSkinTest, AClickOnTheHiddenSoloMarkClearsItsSolosInOneUndoStep) {
  const std::vector<std::string> sets = {"Bands=2", "B4 Solo=On", "B7 Solo=On"};
  const SMark mark = SoloMark(Picture(sets));
  ASSERT_GE(mark.pixels, 100);
  const std::string click = "click " + std::to_string(mark.left + 8) + " 42\n";
  const struct {
    const char* name;
    std::string script;
    const char* solo;  // both solos' saved value
    bool hidden;       // the solos still hold
  } kCases[] = {
      {"clicked", click + "move 5 5\n", "0", false},
      {"undone", click + "rclick 5 5\nmenu Undo\n", "1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string state = folder.Join(std::string(c.name) + ".state");
    EXPECT_EQ(SoloMark(Picture(sets, c.script, state)).pixels > 0, c.hidden);
    const std::map<std::string, std::string> saved = NimbalTest::SavedControls(state);
    for (const char* solo : GetParam().solos) EXPECT_EQ(saved.at(solo), c.solo) << solo;
    const float peak = RenderedPeak(state);
    if (c.hidden) {
      EXPECT_EQ(peak, 0.0f);
    } else {
      EXPECT_GT(peak, 0.1f);
    }
  }
}

// Orange darkened to a third over the graph: the sum the settings would give
// while the plug-in is bypassed.
bool IsDimTotalCurve(uint32_t c) {
  using NimbalTest::Blue;
  using NimbalTest::Green;
  using NimbalTest::Red;
  return Red(c) >= 60 && Red(c) < 130 && Red(c) - Blue(c) >= 25 && Red(c) > Green(c) && Green(c) > Blue(c);
}

// Either channel's sum, drawn bright.
bool IsSumCurve(uint32_t c) { return IsTotalCurve(c) || IsSecondTotalCurve(c); }

// While the plug-in is bypassed the graph shows that the output is the input:
// the sums drawn bright lie on 0 dB, and the curves of what the settings
// would do (band 4, above 2 kHz, 20 dB down) are dimmed.
TEST_P(DefaultSkinTest, WhileBypassedTheSumLiesOnZeroDecibelsAndTheSettingsAreDimmed) {
  std::vector<std::string> sets = GetParam().band4Down;
  const SPixels off = Picture(sets);
  sets.push_back("Bypass=On");
  const SPixels on = Picture(sets);
  ASSERT_EQ(on.width, 900);
  ASSERT_EQ(off.width, 900);
  // Anti-aliased crossings of the dimmed curves with the grid's lines.
  const int kStrayBandPixels = 20;
  // A sum across the 67 columns from 5 to 10 kHz, less where a dash of the
  // second sum blends into the first.
  const int kSumPixels = 10;
  EXPECT_GT(CurvePixels(off, IsSumCurve, 5000, 10000, -19, -21), kSumPixels);
  EXPECT_EQ(CurvePixels(off, IsSumCurve, 5000, 10000, 1, -1), 0);
  EXPECT_GT(CurvePixels(off, IsBandCurve, 20, 20000, -2, -24), 200);
  EXPECT_EQ(CurvePixels(off, IsDimTotalCurve, 5000, 10000, -19, -21), 0);

  EXPECT_GT(CurvePixels(on, IsSumCurve, 5000, 10000, 1, -1), kSumPixels);
  EXPECT_EQ(CurvePixels(on, IsSumCurve, 5000, 10000, -19, -21), 0);
  EXPECT_GT(CurvePixels(on, IsDimTotalCurve, 5000, 10000, -19, -21), 10);
  EXPECT_LT(CurvePixels(on, IsBandCurve, 20, 20000, -2, -24), kStrayBandPixels);
}

// The legend in the graph's top-left corner.
const int kLegendLeft = 45, kLegendTop = 68, kLegendRight = 200, kLegendBottom = 84;

int LegendPixels(const SPixels& picture, bool (*kind)(uint32_t)) {
  int count = 0;
  for (int y = kLegendTop; y < kLegendBottom; ++y)
    for (int x = kLegendLeft; x < kLegendRight; ++x) count += kind(picture.At(x, y));
  return count;
}

// Mono draws one sum and no legend; Dual and Stereo one per channel, named in
// the legend: band 1 (below 80 Hz) 20 dB down in channel 2 only moves the
// dashed green sum; panned fully right it leaves the left (orange) sum.
TEST_F(MonoDefaultSkinTest, TheGraphDrawsOneSumWithoutALegend) {
  const SPixels down = Picture({"B1 Gain=-20"});
  EXPECT_GT(CurvePixels(down, IsTotalCurve, 25, 45, -19, -21), 20);
  EXPECT_EQ(CurvePixels(down, IsSecondTotalCurve, 20, 20000, 24, -24), 0);
  EXPECT_EQ(LegendPixels(down, IsTotalCurve) + LegendPixels(down, IsSecondTotalCurve), 0);
}

TEST_F(DualDefaultSkinTest, EachChannelsSumIsDrawnAndTheLegendNamesMidAndSideUnderMS) {
  const SPixels down = Picture({"B1 Gain Ch2=-20"});
  EXPECT_GT(CurvePixels(down, IsTotalCurve, 25, 45, 1, -1), 20);
  EXPECT_EQ(CurvePixels(down, IsTotalCurve, 25, 45, -19, -21), 0);
  EXPECT_GT(CurvePixels(down, IsSecondTotalCurve, 25, 45, -19, -21), 10);
  EXPECT_EQ(CurvePixels(down, IsSecondTotalCurve, 25, 45, 1, -1), 0);
  EXPECT_GT(LegendPixels(down, IsTotalCurve), 10);
  EXPECT_GT(LegendPixels(down, IsSecondTotalCurve), 10);
  const SPixels midSide = Picture({"M/S=On"});
  EXPECT_GT(DifferingPixels(down, midSide, kLegendLeft, kLegendTop, kLegendRight, kLegendBottom), 20);
}

TEST_F(StereoDefaultSkinTest, EachSidesSumIsDrawnWithALegend) {
  const SPixels right = Picture({"B1 Pan=100"});
  EXPECT_EQ(CurvePixels(right, IsTotalCurve, 25, 45, 1, -1), 0);
  EXPECT_GT(CurvePixels(right, IsSecondTotalCurve, 25, 45, 1, -1), 10);
  EXPECT_GT(LegendPixels(right, IsTotalCurve), 10);
  EXPECT_GT(LegendPixels(right, IsSecondTotalCurve), 10);
}

// Band 1's pan (and Stereo's spread) values are texts that drag as the other
// values do: 10 pixels move them.
struct SValueDrag {
  int product;
  int x, y;
  int pixels;  // upwards
  const char* saved;  // the control in the saved state
  double before;
};

TEST(DefaultSkinValuesTest, PanAndSpreadValuesShowUnderTheirKnobsAndDrag) {
  const SValueDrag kDrags[] = {
      {1, 199, 418, 10, "param7", -100.0},  // Dual: Pan Ch1
      {1, 242, 418, -10, "param8", 100.0},  // Pan Ch2
      {2, 198, 422, 10, "param6", 0.0},     // Stereo: Pan
      {2, 241, 422, 10, "param5", 0.0},     // Spread
  };
  NimbalTest::CTempFolder folder;
  for (const SValueDrag& d : kDrags) {
    const NimbalTest::SProduct& product = NimbalTest::kProducts[d.product];
    SCOPED_TRACE(std::string(product.name) + " " + d.saved);
    NimbalTest::ForgetGlobalSkin(product.name);
    NimbalTest::WriteTextFile(folder.Join("drag.txt"), Drag(d.x, d.y, d.pixels, ""));
    const std::string state = folder.Join("dragged.state");
    const SHostRun run = RunHost({"editor", product.bundle, "--png", folder.Join("dragged.png"), "--script",
                                  folder.Join("drag.txt"), "--save-state", state});
    ASSERT_EQ(run.code, 0) << run.err;
    const double after = std::strtod(NimbalTest::SavedControls(state).at(d.saved).c_str(), nullptr);
    EXPECT_NE(after, d.before);
    EXPECT_EQ(after > d.before, d.pixels > 0);
  }
}

// The master spread narrows the output from 0 % down to mono at -100 %: its
// knob's arc grows with the narrowing, empty at 0 %.
TEST_F(StereoDefaultSkinTest, TheMasterSpreadKnobPointsAsFarAsTheOutputIsNarrowed) {
  auto arc = [this](const char* spread) {
    const SPixels picture = Picture({std::string("Spread=") + spread});
    int count = 0;
    for (int y = 169; y < 196; ++y) {
      for (int x = 774; x < 801; ++x) {
        const uint32_t c = picture.At(x, y);
        count += NimbalTest::Green(c) >= 150 && NimbalTest::Green(c) - NimbalTest::Blue(c) >= 50;
      }
    }
    return count;
  };
  const int none = arc("0"), half = arc("-50"), whole = arc("-100");
  EXPECT_LT(none, 5);
  EXPECT_GT(half, none + 20);
  EXPECT_GT(whole, half + 20);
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

// Resting on a control shows its tooltip, in an editor opened as a host opens
// it: the name the plug-in gives the control, its value, and for knobs and
// value texts the gestures. Band 7 soloed beyond the band count lights the mark.
TEST(DefaultSkinTooltipsTest, RestingOnAControlShowsWhatItIsAndWhatTheMouseDoes) {
  namespace Native = Platform::Native;
  const struct {
    int x, y;
    const char* starts;
    const char* holds;
  } kRests[] = {
      {236, 285, "Freq 1-2: 80 Hz", "Double click types a value, Alt+click resets it."},  // the knob
      {284, 281, "Freq 1-2: 80 Hz", "Shift drags finely"},                               // its value
      {284, 296, "Slope 1-2: 48 dB/oct", "Click to choose"},
      {619, 42, "Bands: 4", "Click to choose"},
      {779, 43, "Bypass: Off", "Click to pass"},
      {700, 43, "Analysis: On", "spectrum analyser"},
      {853, 43, "Menu:", "A right click anywhere"},
      {488, 42, "Soloed beyond the band count", "Undo brings them back"},
  };
  for (const NimbalTest::SProduct& product : NimbalTest::kProducts) {
    SCOPED_TRACE(product.name);
    NimbalTest::ForgetGlobalSkin(product.name);
    std::string error;
    std::shared_ptr<PluginHost::Host::CBundle> bundle = PluginHost::Host::CBundle::Load(product.bundle, &error);
    ASSERT_TRUE(bundle) << error;
    std::unique_ptr<PluginHost::Host::CInstance> instance = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(instance) << error;
    const Tools::PluginHostTool::CControlTable controls(*instance);
    int32_t index = 0, on = 0;
    ASSERT_TRUE(controls.Resolve("B7 Solo", "On", &index, &on, &error)) << error;
    instance->SetControlValue(index, on);
    Native::CWindow* window = Tools::PluginHostTool::CreateEditorWindow(*instance, Native::kTitledWindowMask);
    PH_ViewCallbacks callbacks{};
    std::ostringstream messages;
    ASSERT_TRUE(Tools::PluginHostTool::OpenEditor(*instance, window, callbacks, messages)) << messages.str();
    Native::OrderFront(window);
    Tools::PluginHostTool::RenderRestingSilence(*instance);
    Tools::PluginHostTool::SettlePicture(window);
    Native::CView* content = Native::ContentView(window);
    const double height = Native::Bounds(content).size.height;
    for (const auto& rest : kRests) {
      SCOPED_TRACE(rest.starts);
      const Native::NPoint local = Native::MakePoint(rest.x, Native::IsFlipped(content) ? rest.y : height - rest.y);
      const Native::CHover hover = Native::HoverAtPoint(window, Native::ConvertPoint(content, local, nullptr));
      ASSERT_TRUE(hover.shown);
      EXPECT_EQ(hover.text.rfind(rest.starts, 0), 0u) << hover.text;
      EXPECT_NE(hover.text.find(rest.holds), std::string::npos) << hover.text;
    }
    instance->CloseView();
    instance.reset();
    Native::Release(window);
    Native::RunPending();
  }
}

INSTANTIATE_TEST_SUITE_P(Products, DefaultSkinTest, ::testing::ValuesIn(kSkinProducts),
                         [](const ::testing::TestParamInfo<SSkinProduct>& info) {
                           return std::string(info.param.product.name);
                         });

}  // namespace
