/*
 * Checks links that combine several sources into one value and write it to several targets, for
 * parameters, curves and strings. A source change makes the link combine the sources again,
 * optionally normalise, reverse or gate the result, and write it to the targets, leaving out the
 * one that moved. Enabling a link can also forward at once, so tests that count writes clear their
 * log afterwards. Links are given plain addresses, so the objects they use are declared before
 * them and destroyed after them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureCurveLink.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Nimbal/DataModel/Objects/MultipleCaptureStringLink.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::MakeParam;

namespace {

// Comparisons test neighbours in source order and give 1 or 0: {3, 2, 2} fails ">" at the second
// pair but passes ">=". A single value has no pair that could fail and gives 1. A leading minus
// negates the result, so a maximum of 7 becomes -7. An unknown or null name falls back to the
// mean.
TEST(MultiLink, MuxFunctionsCombineInSourceOrder) {
  const struct {
    const char* name;
    std::vector<float> values;
    float expected;
  } cases[] = {
      {"max", {1, 7, 3}, 7},     {"min", {1, 7, 3}, 1},    {"mean", {0, 1, 2}, 1},  {"-max", {1, 7, 3}, -7},
      {"-min", {1, 7, 3}, -1},   {"-mean", {0, 1, 2}, -1}, {"<", {1, 2, 3}, 1},     {"<", {1, 3, 2}, 0},
      {"<=", {1, 1, 2}, 1},      {">", {3, 2, 2}, 0},      {">=", {3, 2, 2}, 1},    {"=", {4, 4}, 1},
      {"=", {4, 5}, 0},          {"<", {9}, 1},            {"unknown", {0, 1, 2}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, MuxFunctionByName(c.name)(c.values.data(), static_cast<int>(c.values.size())))
        << c.name << " " << c.values.size();
  }
  EXPECT_EQ(MuxMean, MuxFunctionByName(nullptr));
}

// Parameters and a multi-link over them.
struct SGroup {
  // The link keeps the addresses of the parameters, so each is allocated on its own and stays in
  // place when the vector grows.
  std::vector<std::unique_ptr<CCaptureParam>> params;
  // Placed after the parameters so that it is destroyed before them.
  CMultipleCaptureParamLink link;
  CCaptureParam& operator[](int i) { return *params[i]; }
  void Add(float min, float max, float value) { params.push_back(MakeParam(min, max, value)); }
};

TEST(MultiLink, GroupLinkedToItselfFollowsTheMoverWithoutWritingItBack) {
  SGroup group;
  for (int i = 0; i < 3; ++i) group.Add(0, 10, 1);
  CEventRecorder writes;
  for (int i = 0; i < 3; ++i) {
    group[i].GetValueSetEventProvider().Connect(writes.Listener(std::to_string(i)));
    group.link.AddSource(&group[i]);
    group.link.AddTarget(&group[i]);
  }
  group.link.SetEnabled(true);
  // Enabling may already write to the targets; clearing leaves only the writes that the move
  // causes.
  writes.Clear();
  group[1].SetValue(6);
  EXPECT_EQ(6.0f, group[0].GetValue());
  EXPECT_EQ(6.0f, group[2].GetValue());
  // The value-set event of the mover fires after the nested writes to 0 and 2, which is why 1
  // comes last.
  EXPECT_EQ("0 2 1", writes.Log());  // the mover written once, by its own caller
}

TEST(MultiLink, NormalisedReversedAndTriggeredCombinations) {
  {
    SGroup group;
    group.Add(0, 10, 5);
    group.Add(0, 100, 50);
    group.Add(20, 40, 20);
    group.link.SetMuxFunction(MuxMean);
    group.link.SetNormalized(true);
    group.link.AddSource(&group[0]);
    group.link.AddSource(&group[1]);
    group.link.AddTarget(&group[2]);
    group.link.SetEnabled(true);
    // 5 in 0..10 and 50 in 0..100 both normalise to 0.5, and their mean maps to 20 + 0.5 * 20 =
    // 30. The reversal that follows turns 0.5 into 0.5, so the target stays there.
    EXPECT_EQ(30.0f, group[2].GetValue());
    group.link.SetReverse(true);
    EXPECT_EQ(30.0f, group[2].GetValue());
    group[0].SetValue(10);  // mean 0.75, reversed 0.25
    // The sources stand at 1 and 0.5, and the reversed 0.25 maps to 20 + 0.25 * 20 = 25.
    EXPECT_EQ(25.0f, group[2].GetValue());
  }
  {
    SGroup group;
    group.Add(-100, 100, 3);
    group.Add(-100, 100, 7);
    group.Add(-100, 100, 0);
    group.link.SetReverse(true);
    group.link.AddSource(&group[0]);
    group.link.AddSource(&group[1]);
    group.link.AddTarget(&group[2]);
    group.link.SetEnabled(true);
    // Without normalising, reversal is still 1 minus the combined value: the default function
    // picks the maximum 7, and 1 - 7 = -6. The range of the target plays no part.
    EXPECT_EQ(-6.0f, group[2].GetValue());
  }
  {
    SGroup group;
    group.Add(0, 1, 0);
    group.Add(0, 1, 0);
    group.link.SetNormalized(true);
    group.link.SetTriggerMin(0.5f);
    group.link.EnableTriggerMin(true);
    group.link.AddSource(&group[0]);
    group.link.AddTarget(&group[1]);
    group.link.SetEnabled(true);
    group[0].SetValue(0.3f);
    // 0.3 is below the trigger minimum of 0.5, so it is not passed on. Above the minimum the value
    // goes through as it is, not rescaled to the remaining range.
    EXPECT_EQ(0.0f, group[1].GetValue());
    group[0].SetValue(0.8f);
    EXPECT_EQ(0.8f, group[1].GetValue());
  }
}

TEST(MultiLink, ConstantZeroMuxWithModifyTriggerResetsTheOthers) {
  SGroup group;
  for (int i = 0; i < 3; ++i) group.Add(0, 1, 1);
  // With this set, enabling the link and adding members forwards nothing. The first check below
  // still finds 1, although the combined value would be 0; only a later change of a source starts
  // a write.
  group.link.SetModifyTrigger(true);
  group.link.SetMuxFunction([](const float*, int) { return 0.0f; });
  group.link.SetEnabled(true);
  for (int i = 0; i < 3; ++i) {
    group.link.AddSource(&group[i]);
    group.link.AddTarget(&group[i]);
  }
  EXPECT_EQ(1.0f, group[0].GetValue());
  group[2].SetValue(0.5f);
  EXPECT_EQ(0.0f, group[0].GetValue());
  EXPECT_EQ(0.0f, group[1].GetValue());
  // The mover is a target too but is left out of the write, so it keeps 0.5 while the others are
  // reset.
  EXPECT_EQ(0.5f, group[2].GetValue());
}

// With no sources there is nothing to combine, so the target must keep its 4 instead of receiving
// some neutral value.
TEST(MultiLink, NoSourcesWritesNothing) {
  SGroup group;
  group.Add(0, 10, 4);
  group.link.AddTarget(&group[0]);
  group.link.SetEnabled(true);
  EXPECT_EQ(4.0f, group[0].GetValue());
}

TEST(MultiLink, EndsTheCapturesItBeganWhenItStopsForwarding) {
  const struct {
    const char* name;
    // Takes the owning pointer by reference so that the destroy case can reset it.
    std::function<void(std::unique_ptr<CMultipleCaptureParamLink>&)> stop;
  } cases[] = {
      {"disable", [](std::unique_ptr<CMultipleCaptureParamLink>& l) { l->SetEnabled(false); }},
      {"disconnect", [](std::unique_ptr<CMultipleCaptureParamLink>& l) { l->Disconnect(); }},
      {"destroy", [](std::unique_ptr<CMultipleCaptureParamLink>& l) { l.reset(); }},
  };
  for (const auto& c : cases) {
    auto source = MakeParam(0, 1, 0);
    auto target = MakeParam(0, 1, 0);
    auto busy = MakeParam(0, 1, 0);  // a target captured by its own user
    CEventRecorder recorder;
    target->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
    target->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
    // Captured before the link exists. The link must neither begin a capture here nor end this one
    // when it stops.
    busy->BeginCapture();
    std::unique_ptr<CMultipleCaptureParamLink> link(new CMultipleCaptureParamLink());
    link->AddSource(source.get());
    link->AddTarget(target.get());
    link->AddTarget(busy.get());
    link->SetEnabled(true);
    source->BeginCapture();
    // The source is still held at this point, so stopping has to release the target; otherwise it
    // would stay captured.
    c.stop(link);
    EXPECT_EQ("touch release", recorder.Log()) << c.name;
    EXPECT_TRUE(busy->IsCaptured()) << c.name;
    // In the destroy case the link is already gone, so it must have unsubscribed from the source
    // before this event fires.
    source->EndCapture();  // ignored by a stopped link
    EXPECT_EQ("touch release", recorder.Log()) << c.name;
  }
}

TEST(MultiLink, CurvesAreCombinedAndStringsJoined) {
  CCaptureCurve f;
  CCaptureCurve g;
  CCaptureCurve sum;
  f.SetValue(Nimbal::Math::CConstantFunction(2));
  g.SetValue(Nimbal::Math::CConstantFunction(3));
  CMultipleCaptureCurveLink curves;
  curves.AddSource(&f);
  curves.AddSource(&g);
  curves.AddTarget(&sum);
  curves.SetEnabled(true);
  // Curves are summed by default: 2 + 3 = 5.
  EXPECT_EQ(5.0f, sum.GetValue().Evaluate(0));
  Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Product> product;
  // A new combine function takes effect at once on an enabled link: the product 2 * 3 = 6 appears
  // without a source being written.
  curves.SetCombineFunction(product);
  EXPECT_EQ(6.0f, sum.GetValue().Evaluate(0));
  g.SetValue(Nimbal::Math::CConstantFunction(4));
  EXPECT_EQ(8.0f, sum.GetValue().Evaluate(0));

  const struct {
    std::vector<const char*> sources;
    const char* separator;
    const char* expected;
  } cases[] = {
      {{"a", "b", "c"}, ", ", "a, b, c"},
      {{"a"}, ", ", "a"},
      {{"a", "b"}, nullptr, "ab"},
  };
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<CCaptureString>> sources;
    CCaptureString target;
    CMultipleCaptureStringLink strings;
    // The separator goes only between texts, so a single source gets none, and null joins the
    // texts directly.
    strings.SetSeparator(c.separator);
    for (const char* text : c.sources) {
      sources.emplace_back(new CCaptureString());
      sources.back()->SetValue(text);
      strings.AddSource(sources.back().get());
    }
    strings.AddTarget(&target);
    strings.SetEnabled(true);
    EXPECT_STREQ(c.expected, target.GetValue());
  }
}

}  // namespace
