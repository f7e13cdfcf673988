/*
 * Drives a link that forwards values and capture gestures from a source parameter to a target,
 * then reads the target's value or the log of its events. A value goes through the link's mapping
 * first and is then held to the target's range. Forwarding needs both ends set and the link
 * enabled, and enabling normally also picks up the source's current value and any running gesture.
 * The link gets raw pointers while the tests keep ownership, so the parameters are declared before
 * the link and outlive it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::MakeParam;

namespace {

// Normalised mode carries the source's place in its range over to the target: 5 of 0 to 10 is 0.5,
// so 100 to 200 gives 150, and with reverse a write of 2 becomes 0.8 and gives 180. Reverse alone
// mirrors the value, 10 - 2 = 8. Difference mode adds the source's change to the target, so going
// from 4 to 6 lifts 1 to 3. A modify trigger does not push on enabling, and writing 4 over 4
// leaves the target at 1.
TEST(ParamLink, MapsTheSourceOntoTheTargetInEveryMode) {
  const struct {
    const char* name;
    float sourceMin, sourceMax, sourceStart;
    float targetMin, targetMax, targetStart;
    std::function<void(CCaptureParamLink&)> configure;
    std::vector<float> writes;
    std::vector<float> expected;  // the target after enabling, then after each write
  } cases[] = {
      {"plain, clamped by the target", 0, 10, 0, 0, 5, 0, nullptr, {3, 8}, {0, 3, 5}},
      {"normalised", 0, 10, 5, 100, 200, 100, [](CCaptureParamLink& l) { l.SetNormalized(true); }, {2}, {150, 120}},
      {"normalised reversed", 0, 10, 5, 100, 200, 100,
       [](CCaptureParamLink& l) {
         l.SetNormalized(true);
         l.SetReverse(true);
       },
       {2},
       {150, 180}},
      {"reversed mirror inside the target range", 0, 10, 2, 0, 10, 0, [](CCaptureParamLink& l) { l.SetReverse(true); },
       {5},
       {8, 5}},
      {"difference mode", 0, 10, 4, 0, 10, 1, [](CCaptureParamLink& l) { l.SetDiffMode(true); }, {6, 5}, {1, 3, 2}},
      {"transfer function", 0, 10, 1, -10, 10, 0,
       [](CCaptureParamLink& l) { l.SetTransform(new Nimbal::Math::CConstantFunction(-7), true); },
       {2},
       {-7, -7}},
      {"modify trigger", 0, 10, 4, 0, 10, 1, [](CCaptureParamLink& l) { l.SetModifyTrigger(true); }, {4, 6},
       {1, 1, 6}},
  };
  for (const auto& c : cases) {
    auto source = MakeParam(c.sourceMin, c.sourceMax, c.sourceStart);
    auto target = MakeParam(c.targetMin, c.targetMax, c.targetStart);
    CCaptureParamLink link;
    // The modes are set before either end exists, so the setters have no target to push to and the
    // first entry of seen is the result of enabling.
    if (c.configure) c.configure(link);
    link.SetSource(source.get());
    link.SetTarget(target.get());
    link.SetEnabled(true);
    std::vector<float> seen{target->GetValue()};
    for (float value : c.writes) {
      source->SetValue(value);
      seen.push_back(target->GetValue());
    }
    EXPECT_EQ(c.expected, seen) << c.name;
  }
}

TEST(ParamLink, NormalisedSourceWithEqualBoundsUsesTheOffset) {
  // An unclamped source: a constant 3.5 over the range [3, 3] normalises to 0.5.
  CConstantToCaptureParamAdapter source(new Nimbal::Math::CConstant(3.5f), true);
  // With equal bounds there is no width to divide by, so the distance above the minimum stands in
  // as the normalised value; 0.5 of the target's 0 to 10 is 5.
  source.GetParamInfo().SetMin(3);
  source.GetParamInfo().SetMax(3);
  auto target = MakeParam(0, 10, 0);
  CCaptureParamLink link(&source, target.get());
  link.SetNormalized(true);
  link.SetEnabled(true);
  EXPECT_EQ(5.0f, target->GetValue());
}

TEST(ParamLink, DisabledOrPausedIgnoresTheSourceButSettersStillPush) {
  auto source = MakeParam(0, 10, 2);
  auto target = MakeParam(0, 10, 0);
  CEventRecorder recorder;
  target->GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  CCaptureParamLink link(source.get(), target.get());
  source->SetValue(3);
  source->BeginCapture();
  EXPECT_EQ(0.0f, target->GetValue());
  link.SetReverse(true);  // pushes although disabled: 10 - 3
  EXPECT_EQ(7.0f, target->GetValue());
  // The gesture must end before the link is enabled, because enabling picks up a running one and
  // would put a begin in the log that is expected to be empty below.
  source->EndCapture();

  link.SetEnabled(true);
  link.Pause(true);
  source->SetValue(9);
  source->BeginCapture();
  EXPECT_EQ(7.0f, target->GetValue());
  EXPECT_EQ("", recorder.Log());
  link.Pause(false);  // resynchronises and picks up the running gesture
  // The source moved to 9 during the pause and reverse is still on, so resuming pushes 10 - 9.
  EXPECT_EQ(1.0f, target->GetValue());
  EXPECT_EQ("begin", recorder.Log());
}

TEST(ParamLink, ForwardsGesturesAndEndsThemWhenItStopsForwarding) {
  // Each way of stopping must release a capture the link began on its target.
  const struct {
    const char* name;
    // The owning pointer is passed by reference so that a case can destroy the link itself; the
    // second argument is a spare parameter to rebind to.
    std::function<void(std::unique_ptr<CCaptureParamLink>&, CCaptureParam&)> stop;
  } cases[] = {
      {"disable", [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam&) { l->SetEnabled(false); }},
      {"disable while paused",
       [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam&) {
         l->Pause(true);
         l->SetEnabled(false);
       }},
      {"disconnect", [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam&) { l->Disconnect(); }},
      {"destroy", [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam&) { l.reset(); }},
      {"destroy while paused",
       [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam&) {
         l->Pause(true);
         l.reset();
       }},
      {"rebind the source", [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam& other) { l->SetSource(&other); }},
      {"replace the target", [](std::unique_ptr<CCaptureParamLink>& l, CCaptureParam& other) { l->SetTarget(&other); }},
  };
  for (const auto& c : cases) {
    auto source = MakeParam(0, 10, 0);
    auto target = MakeParam(0, 10, 0);
    auto other = MakeParam(0, 10, 0);
    CEventRecorder recorder;
    target->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
    target->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
    std::unique_ptr<CCaptureParamLink> link(new CCaptureParamLink(source.get(), target.get()));
    source->BeginCapture();  // a gesture already running when the link is enabled
    link->SetEnabled(true);
    EXPECT_TRUE(target->IsCaptured()) << c.name;
    c.stop(link, *other);
    // The source's gesture is still open at this point, so the release can only come from the
    // link. Exactly one is expected, even where a case stops the link in two steps.
    EXPECT_EQ("touch release", recorder.Log()) << c.name;
    EXPECT_FALSE(target->IsCaptured()) << c.name;
  }
}

TEST(ParamLink, SourceGestureIsOneGestureOnTheTarget) {
  auto source = MakeParam(0, 10, 0);
  auto target = MakeParam(0, 10, 0);
  CEventRecorder recorder;
  target->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
  target->GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  target->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
  CCaptureParamLink link(source.get(), target.get());
  link.SetEnabled(true);
  source->BeginCapture();
  source->SetValue(2);
  source->SetValue(4);
  source->EndCapture();
  // Enabling pushes 0 onto a target already at 0, which raises no value event, so the log starts
  // with the touch.
  EXPECT_EQ("touch value value release", recorder.Log());
}

TEST(ParamLink, DisconnectKeepsTheEnabledFlagAndANewSourcePushesAtOnce) {
  auto source = MakeParam(0, 10, 6);
  auto target = MakeParam(0, 10, 0);
  CCaptureParamLink link(source.get(), target.get());
  link.SetEnabled(true);
  // Disconnecting drops the ends but not the flag. The target keeps the 6 it got on enabling, the
  // write of 2 goes nowhere, and setting both ends again delivers that 2 without another
  // SetEnabled call.
  link.Disconnect();
  EXPECT_TRUE(link.IsEnabled());
  source->SetValue(2);
  EXPECT_EQ(6.0f, target->GetValue());
  link.SetTarget(target.get());
  link.SetSource(source.get());
  EXPECT_EQ(2.0f, target->GetValue());
}

TEST(ParamLink, ModifyTriggerPushesOnlyRealChanges) {
  auto source = MakeParam(0, 10, 5);
  auto target = MakeParam(0, 10, 1);
  CCaptureParamLink link;
  link.SetModifyTrigger(true);
  link.SetSource(source.get());
  link.SetTarget(target.get());
  link.SetEnabled(true);
  // Without the modify trigger each of these setters could push a newly mapped value at once; with
  // it the target stays at 1 until the source really changes.
  link.SetNormalized(true);
  link.SetReverse(true);
  // Code 8 is the "Square" entry of the curve name table.
  link.SetResponseCurve(8);
  EXPECT_EQ(1.0f, target->GetValue());
  source->SetValue(5);
  EXPECT_EQ(1.0f, target->GetValue());
  source->SetValue(10);
  EXPECT_EQ(0.0f, target->GetValue());  // reversed square of 1
}

}  // namespace

namespace {

TEST(ParamLink, MutualLinksLeaveTheUsersOwnGestureAlone) {
  auto a = MakeParam(0, 10, 0);
  auto b = MakeParam(0, 10, 0);
  CCaptureParamLink aToB(a.get(), b.get());
  CCaptureParamLink bToA(b.get(), a.get());
  aToB.SetEnabled(true);
  bToA.SetEnabled(true);
  // The link from a to b begins a capture on b, and b's begin event reaches the link back to a.
  // That link finds a already captured and so does not own the capture, which is why disabling it
  // must leave a captured. Ending a's gesture still releases b, since that capture was begun by
  // the first link.
  a->BeginCapture();  // bounces back from b to a, which is already captured
  EXPECT_TRUE(b->IsCaptured());
  bToA.SetEnabled(false);
  EXPECT_TRUE(a->IsCaptured());
  a->EndCapture();
  EXPECT_FALSE(b->IsCaptured());
}

}  // namespace
