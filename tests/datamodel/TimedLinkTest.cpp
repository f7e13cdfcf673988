/*
 * Drives timed links and parameter animations on a virtual clock, so a glide can be checked step
 * by step without waiting. A change of the source starts a glide of the target, which moves on
 * timer ticks and takes 250 ms in ticks of 50 ms unless set otherwise. The animation object puts
 * the same behaviour behind a parameter of its own that stays in step with the bound one. Several
 * tests also follow the target's capture, which has to be released once however the glide ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureParamAnimation.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimeLink.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::MakeParam;

namespace {

// A source, a target and an enabled timed link between them on a virtual clock.
struct STimed {
  CFakeTimerProvider timers;
  std::unique_ptr<CCaptureParam> source = MakeParam(0, 1, 0);
  std::unique_ptr<CCaptureParam> target = MakeParam(0, 1, 0);
  // Declared last so that it is destroyed first, while the timers and both parameters it points to
  // still exist.
  std::unique_ptr<CCaptureParamTimeLink> link;
  STimed(float targetMax = 1) {
    target->GetParamInfo().SetMax(targetMax);
    // The source gets a wider range than the target, so that it can hold values the target has to
    // limit.
    source->GetParamInfo().SetMax(10);
    link.reset(new CCaptureParamTimeLink(&timers, source.get(), target.get(), &timers));
    link->SetEnabled(true);
  }
  // The target after each of count ticks of 50 ms.
  std::vector<float> Steps(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
      // This equals the link's initial refresh time, so one advance makes one step.
      timers.Advance(50);
      values.push_back(target->GetValue());
    }
    return values;
  }
};

TEST(TimedLink, GlidesLinearlyInTimeAndLandsOnTheEnd) {
  STimed timed;
  EXPECT_EQ(50, timed.timers.GetCalls().back().periodMs);
  timed.source->SetValue(1);
  // Setting the source does not move the target by itself; the first step comes with the next
  // tick.
  EXPECT_EQ(0.0f, timed.target->GetValue());
  // Each tick covers 50 of 250 ms, a fifth of the way. The fifth lands exactly on 1 and the sixth
  // must not overshoot.
  const std::vector<float> expected{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
  EXPECT_EQ(expected, timed.Steps(6));
  EXPECT_FALSE(timed.link->IsAnimating());
}

TEST(TimedLink, ShapesOfAGlide) {
  // In the row with a target maximum of 0.5, the source value 4 is limited to 0.5, so a tick adds
  // 0.5 / 5 = 0.1. Without the limit the first step would already be 0.8.
  const struct {
    const char* name;
    float targetMax;
    std::function<void(STimed&)> act;
    std::vector<float> expected;  // the target after each of four ticks
  } cases[] = {
      {"duration 0 jumps within the update", 1,
       [](STimed& t) {
         t.link->SetDuration(0);
         t.source->SetValue(1);
         EXPECT_EQ(1.0f, t.target->GetValue());
       },
       {1, 1, 1, 1}},
      {"limited to the target's range", 0.5f, [](STimed& t) { t.source->SetValue(4); }, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"restart from where the target is", 1,
       [](STimed& t) {
         t.source->SetValue(1);
         t.timers.Advance(100);  // target at 0.4
         // The new end is 0.9. The remaining 0.5 is spread over a full new 250 ms, which gives 0.1
         // a tick starting from 0.4.
         t.source->SetValue(0.4f + 0.5f);
       },
       {0.5f, 0.6f, 0.7f, 0.8f}},
  };
  for (const auto& c : cases) {
    STimed timed(c.targetMax);
    c.act(timed);
    std::vector<float> seen = timed.Steps(4);
    // Stops here on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(c.expected.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_FLOAT_EQ(c.expected[i], seen[i]) << c.name << " step " << i;
  }
}

TEST(TimedLink, EqualSourceValueStartsNothing) {
  STimed timed;
  // The target is moved before the recorder is connected, so this write is not counted among the
  // link's own.
  timed.target->SetValue(0.5f);
  CEventRecorder writes;
  timed.target->GetValueSetEventProvider().Connect(writes.Listener("set"));
  timed.source->SetValue(0.5f);
  timed.Steps(3);
  EXPECT_EQ(0, writes.Size());
}

TEST(TimedLink, TargetGestureLastsUntilTheFinalStep) {
  STimed timed;
  CEventRecorder recorder;
  timed.target->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
  timed.target->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
  timed.source->BeginCapture();
  timed.source->SetValue(1);
  // The source lets go before the first tick, yet the target stays captured until the glide is
  // over.
  timed.source->EndCapture();
  EXPECT_EQ("touch", recorder.Log());
  // Four ticks reach 200 of 250 ms, one step short of the end.
  timed.Steps(4);
  EXPECT_TRUE(timed.target->IsCaptured());
  timed.Steps(1);
  EXPECT_EQ("touch release", recorder.Log());
}

TEST(TimedLink, GestureIsReleasedWhenNothingIsLeftToAnimate) {
  const struct {
    const char* name;
    std::function<void(STimed&)> act;
  } cases[] = {
      {"idle when the gesture ends", [](STimed& t) { t.source->EndCapture(); }},
      {"destroyed during a glide",
       [](STimed& t) {
         t.source->SetValue(1);
         t.source->EndCapture();
         // One step leaves the glide unfinished, so the release has to come from the link's
         // destruction.
         t.Steps(1);
         t.link.reset();
       }},
      {"disabled during a glide and left to finish",
       [](STimed& t) {
         t.source->SetValue(1);
         // Disabling does not cut the running glide short. The five ticks below complete it, and
         // the target is released although the source's own capture is still open.
         t.link->SetEnabled(false);
         t.Steps(5);
       }},
  };
  for (const auto& c : cases) {
    STimed timed;
    CEventRecorder recorder;
    timed.target->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
    timed.target->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
    // Begins the gesture for all rows, so "touch" is already logged when the row's action starts.
    timed.source->BeginCapture();
    c.act(timed);
    EXPECT_EQ("touch release", recorder.Log()) << c.name;
  }
}

TEST(TimedLink, TimingSettingsAreBounded) {
  STimed timed;
  timed.link->SetRefreshTime(0);
  // Zero is raised to 1 ms, and the timer is given the bounded period as well.
  EXPECT_EQ(1, timed.link->GetRefreshTime());
  EXPECT_EQ(1, timed.timers.GetCalls().back().periodMs);
  timed.link->SetRefreshTime(INT_MAX);
  EXPECT_EQ(60000, timed.timers.GetCalls().back().periodMs);
  timed.link->SetDuration(INT_MAX);
  // The upper bound is one hour in milliseconds; a negative duration becomes 0, which means an
  // immediate jump.
  EXPECT_EQ(3600000.0, timed.link->GetDuration());
  timed.link->SetDuration(-5);
  EXPECT_EQ(0.0, timed.link->GetDuration());
  timed.link.reset();
  EXPECT_EQ(0, timed.timers.GetTimerCount());
}

TEST(ParamAnimation, GlidesTheBoundParameterAndFollowsItsOtherChanges) {
  CFakeTimerProvider timers;
  auto bound = MakeParam(0, 10, 2);
  bound->GetParamInfo().SetUnit("dB");
  CCaptureParamAnimation animator(&timers, bound.get(), &timers);
  EXPECT_EQ(2.0f, animator.GetValue());
  EXPECT_EQ(10.0f, animator.GetInfo().GetMax());
  EXPECT_STREQ("dB", animator.GetInfo().GetUnit());

  CEventRecorder recorder;
  animator.GetValueChangedEventProvider().Connect(recorder.Listener("animator"));
  animator.SetValue(7);  // glides 2 -> 7 over 250 ms
  timers.Advance(50);
  // A fifth of the way from 2 to 7 is one unit, hence 3.
  EXPECT_EQ(3.0f, bound->GetValue());
  timers.Advance(200);
  EXPECT_EQ(7.0f, bound->GetValue());
  EXPECT_EQ("animator", recorder.Log());  // its own glide steps do not feed back

  bound->SetValue(4);  // by other means: the animator follows at once
  EXPECT_EQ(4.0f, animator.GetValue());
  // Further ticks must not pull the parameter back towards the earlier end value 7.
  timers.Advance(100);
  EXPECT_EQ(4.0f, bound->GetValue());
  animator.SetValue(99);
  // The value is limited to the maximum of 10 and reads as the end of the glide at once, before
  // any tick.
  EXPECT_EQ(10.0f, animator.GetValue());
  bound->GetParamInfo().SetMax(20);
  EXPECT_EQ(20.0f, animator.GetInfo().GetMax());
}

TEST(ParamAnimation, DisabledAnimatorJumpsAndKeepsItsDurationForLater) {
  CFakeTimerProvider timers;
  auto bound = MakeParam(0, 10, 0);
  CCaptureParamAnimation animator(&timers, bound.get(), &timers);
  animator.SetEnabled(false);
  animator.SetDuration(100);
  // While disabled, the link runs with duration 0 and the animator remembers the 100 ms, which
  // reach the link again on enabling.
  EXPECT_EQ(0.0, animator.GetLink().GetDuration());
  animator.SetValue(5);
  EXPECT_EQ(5.0f, bound->GetValue());
  animator.SetEnabled(true);
  EXPECT_EQ(100.0, animator.GetLink().GetDuration());
  animator.SetValue(9);
  timers.Advance(50);
  // 50 of 100 ms is half the way from 5 to 9.
  EXPECT_EQ(7.0f, bound->GetValue());
}

TEST(ParamAnimation, ForwardsItsGestureAndReleasesItOnDestruction) {
  CFakeTimerProvider timers;
  auto bound = MakeParam(0, 10, 0);
  CEventRecorder recorder;
  bound->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch"));
  bound->GetEndCaptureEventProvider().Connect(recorder.Listener("release"));
  {
    CCaptureParamAnimation animator(&timers, bound.get(), &timers);
    animator.BeginCapture();
    animator.SetValue(10);
    timers.Advance(100);
    // The glide is at 100 of 250 ms and the gesture is still open, so leaving the scope has to
    // release it and remove the timer.
    EXPECT_EQ("touch", recorder.Log());
  }
  EXPECT_EQ("touch release", recorder.Log());
  EXPECT_EQ(0, timers.GetTimerCount());
}

}  // namespace
