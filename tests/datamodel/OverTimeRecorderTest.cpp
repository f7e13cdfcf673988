/*
 * Checks two recorders that sample a parameter or a curve on timer ticks and offer the history as
 * a curve or a surface over time, where 0 is the latest moment and the past is negative. Values
 * between samples are interpolated, and times before the first sample give the default of the
 * source. Time moves only through Advance on the fake timers, which makes the sample times exact.
 * The timers are declared first because the recorders keep their address.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/OverTimeRecorder.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::MakeParam;

namespace {

TEST(OverTimeRecorder, SizesItsRingFromDurationAndPeriodWithinBounds) {
  CFakeTimerProvider timers;
  CCurveFromParamOverTime curve(&timers, nullptr, &timers);
  CCaptureSurfaceFromCurveOverTime surface(&timers, nullptr, &timers);
  const struct {
    const char* name;
    // Because 0 is taken for "leave as built", a refresh time of 0 is written as -1 in the table
    // and translated back in the loop.
    int durationMs, refreshMs;  // 0: leave as built
    int curveRing, surfaceRing;
  } cases[] = {
      {"as built", 0, 0, 256, 128},
      {"the skin's default duration", 5000, 0, 128, 64},
      {"a period of 0 counts as 1 ms", 10000, -1, 16384, 4096},
      {"huge durations are bounded", 2000000000, 1, 65536, 4096},
  };
  // Both recorders live through the whole table, so settings carry over from row to row. The rings
  // are powers of two large enough for duration divided by period: 10000 ms at 1 ms needs 10000
  // entries and gets 16384, while the surface stops at 4096.
  for (const auto& c : cases) {
    if (c.durationMs != 0) {
      curve.SetDuration(c.durationMs);
      surface.SetDuration(c.durationMs);
    }
    if (c.refreshMs != 0) {
      curve.SetRefreshTime(c.refreshMs < 0 ? 0 : c.refreshMs);
      surface.SetRefreshTime(c.refreshMs < 0 ? 0 : c.refreshMs);
      EXPECT_EQ(1, curve.GetRefreshTime()) << c.name;
      EXPECT_EQ(1, timers.GetCalls().back().periodMs) << c.name;
    }
    EXPECT_EQ(c.curveRing, curve.GetHistory().GetRingSize()) << c.name;
    EXPECT_EQ(c.surfaceRing, surface.GetHistory().GetRingSize()) << c.name;
  }
  const IConstParamInfo& time = curve.GetInfo().GetXInfo();
  EXPECT_STREQ("time", time.GetName());
  EXPECT_STREQ("s", time.GetUnit());
  // Uses the result of the last row, whose duration was cut to 3600000 ms. The product is written
  // out so that float rounding matches exactly.
  EXPECT_EQ(-(3600000 * 0.001f), time.GetMin());  // the bounded duration, in seconds
  EXPECT_EQ(0.0f, time.GetMax());
  EXPECT_FALSE(curve.IsCaptured());
}

TEST(OverTimeRecorder, CurveRecordsTheParameterAndBridgesAPause) {
  CFakeTimerProvider timers;
  auto param = MakeParam(0, 10, 0);
  // Set before the recorder is built; 5 is distinct from the recorded values, so a reading of 5
  // reveals a time without samples.
  param->GetParamInfo().SetDefault(5);
  CCurveFromParamOverTime curve(&timers, param.get(), &timers);
  CEventRecorder recorder;
  curve.GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  curve.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  EXPECT_EQ(10.0f, curve.GetInfo().GetYInfo().GetMax());

  param->SetValue(2);
  timers.Advance(50);  // t = 0.05 s
  EXPECT_EQ(2.0f, curve.GetValue().Evaluate(0.0f));
  EXPECT_EQ(5.0f, curve.GetValue().Evaluate(-0.01f));  // one sample: the default
  curve.SetPaused(true);
  param->SetValue(4);
  timers.Advance(500);
  // Ten periods pass while paused without a sample or an event.
  EXPECT_EQ(1, recorder.Size());
  curve.SetPaused(false);
  timers.Advance(50);  // t = 0.6 s: 4, interpolated back to 2 at t = 0.05
  EXPECT_EQ(4.0f, curve.GetValue().Evaluate(0.0f));
  // -0.275 is the time 0.325 s, halfway between the samples at 0.05 s and 0.6 s, so the line from
  // 2 to 4 gives 3. The pause leaves no gap.
  EXPECT_NEAR(3.0f, curve.GetValue().Evaluate(-0.275f), 1e-5f);
  EXPECT_EQ(5.0f, curve.GetValue().Evaluate(-1.0f));
  // The log has no "begin", so recording a sample does not capture the curve.
  EXPECT_EQ("value value", recorder.Log());

  curve.Disconnect();
  timers.Advance(50);
  // Once disconnected, the default of the parameter no longer applies and early times read 0
  // instead of 5. The tick above adds no event either.
  EXPECT_EQ(0.0f, curve.GetValue().Evaluate(-1.0f));
  EXPECT_EQ(2, recorder.Size());
}

TEST(OverTimeRecorder, SurfaceRecordsTheCurveShapes) {
  CFakeTimerProvider timers;
  CCaptureCurve source;
  source.GetCurveInfo().GetYInfo().SetMax(10);
  source.GetCurveInfo().GetYInfo().SetDefault(1);
  source.SetValue(Nimbal::Math::CConstantFunction(2));
  CCaptureSurfaceFromCurveOverTime surface(&timers, &source, &timers);
  CEventRecorder recorder;
  surface.GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  timers.Advance(100);
  source.SetValue(Nimbal::Math::CConstantFunction(4));
  timers.Advance(100);
  EXPECT_EQ(4.0f, surface.GetValue().Evaluate(0.0f, 0.0f));
  // The first coordinate is time and the second is the x of the curve. Samples of 2 and 4 lie 100
  // ms apart, so 50 ms back gives their mean, 3.
  EXPECT_NEAR(3.0f, surface.GetValue().Evaluate(-0.05f, 0.0f), 1e-5f);
  EXPECT_EQ(1.0f, surface.GetValue().Evaluate(-5.0f, 0.0f));  // the default curve
  // The y range of the source curve becomes the z range of the surface.
  EXPECT_EQ(10.0f, surface.GetInfo().GetZInfo().GetMax());
  surface.Disconnect();
  EXPECT_EQ(0.0f, surface.GetValue().Evaluate(-5.0f, 0.0f));
  EXPECT_EQ("value value value", recorder.Log());
}

}  // namespace
