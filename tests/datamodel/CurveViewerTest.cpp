/*
 * Checks how viewers turn positions between 0 and 1 into positions on the value axis, and which
 * events they raise when the model behind them changes. A position is scaled to the axis range,
 * the curve or surface is evaluated there, and the result is scaled back over the value range.
 * Connect must switch both the ranges and the event sources. Event checks compare exact logs: one
 * recorder shared by several named listeners shows the order across events, and is cleared between
 * steps.
 */
#include <gtest/gtest.h>

#include "Nimbal/DataModel/Controls/CurveViewer.h"
#include "Nimbal/DataModel/Controls/SurfaceViewer.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Controls;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

// Positions pass through float logarithms and divisions.
const float kPositionTolerance = 1e-5f;

void SetRange(IParamInfo& info, int type, float min, float max) {
  info.SetType(type);
  info.SetMin(min);
  info.SetMax(max);
}

// The curves hold the identity unless told otherwise, so GetViewY shows the
// mapping of both axes.
TEST(CurveViewer, MapsHorizontalPositionsThroughTheCurve) {
  // Log x at 0.5 between 20 and 20000 gives 20 * sqrt(1000) = 632.46, which is 0.63246 of 0..1000.
  // Integer x turns 0.26 into 2.6 and rounds it to 3, hence 0.3. With y ending at 1, the curve
  // value 5 lies past the range: clamping gives 1, and without it the ratio 5 comes back.
  const struct {
    const char* name;
    int xType;
    float xMin, xMax;
    bool xLog;
    float yMin, yMax;
    float x;
    bool clamp;
    float y;
  } cases[] = {
      {"linear", eParamTypeFloat, 0, 10, false, 0, 10, 0.25f, true, 0.25f},
      {"log x", eParamTypeFloat, 20, 20000, true, 0, 1000, 0.5f, true, 0.63246f},
      {"integer x", eParamTypeInteger, 0, 10, false, 0, 10, 0.26f, true, 0.3f},
      {"clamped", eParamTypeFloat, 0, 10, false, 0, 1, 0.5f, true, 1},
      {"unclamped", eParamTypeFloat, 0, 10, false, 0, 1, 0.5f, false, 5},
      {"NaN position", eParamTypeFloat, 0, 10, false, 0, 10, std::nanf(""), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCaptureCurve curve;
    SetRange(curve.GetCurveInfo().GetXInfo(), c.xType, c.xMin, c.xMax);
    SetRange(curve.GetCurveInfo().GetYInfo(), eParamTypeFloat, c.yMin, c.yMax);
    CCurveViewer viewer(curve);
    viewer.GetXAxisConfig().SetLogScale(c.xLog);
    EXPECT_NEAR(viewer.GetViewY(c.x, c.clamp), c.y, kPositionTolerance);
  }
}

// At 0.5 the narrow curve gives x = 5, which is 0.05 of 0..100. After Connect the same position
// means x = 50 and gives 0.5; a viewer that kept the old x range would still answer 0.05.
TEST(CurveViewer, RebindingRereadsTheAxisRanges) {
  CCaptureCurve narrow, wide;
  SetRange(narrow.GetCurveInfo().GetXInfo(), eParamTypeFloat, 0, 10);
  SetRange(narrow.GetCurveInfo().GetYInfo(), eParamTypeFloat, 0, 100);
  SetRange(wide.GetCurveInfo().GetXInfo(), eParamTypeFloat, 0, 100);
  SetRange(wide.GetCurveInfo().GetYInfo(), eParamTypeFloat, 0, 100);
  CCurveViewer viewer(narrow);
  EXPECT_NEAR(viewer.GetViewY(0.5f, true), 0.05f, kPositionTolerance);
  CEventRecorder recorder;
  viewer.GetChangedEvent().Connect(recorder.Listener("changed"));
  viewer.GetConfigChangedEventProvider().Connect(recorder.Listener("config"));
  viewer.Connect(wide);
  EXPECT_EQ(viewer.GetCurve(), &wide);
  EXPECT_NEAR(viewer.GetViewY(0.5f, true), 0.5f, kPositionTolerance);
  // One Connect yields two config and changed pairs and a closing changed, so listeners run
  // several times for a single rebinding.
  EXPECT_EQ(recorder.Log(), "config changed config changed changed");
  recorder.Clear();
  narrow.GetCurveInfo().GetXInfo().SetMax(20);  // no longer heard
  EXPECT_EQ(recorder.Log(), "");
}

TEST(CurveViewer, AnnouncesCurveConfigurationAndCaptureChanges) {
  CCaptureCurve curve;
  SetRange(curve.GetCurveInfo().GetXInfo(), eParamTypeFloat, 0, 10);
  CCurveViewer viewer(curve);
  CEventRecorder recorder;
  viewer.GetChangedEvent().Connect(recorder.Listener("changed"));
  viewer.GetConfigChangedEventProvider().Connect(recorder.Listener("config"));
  viewer.GetZoomChangedEventProvider().Connect(recorder.Listener("zoom"));
  viewer.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  viewer.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));

  viewer.SetVertical(true);
  // Repeating the same orientation must add nothing, so the log holds one pair after two calls.
  viewer.SetVertical(true);
  EXPECT_TRUE(viewer.IsVertical());
  EXPECT_EQ(recorder.Log(), "config changed");
  recorder.Clear();
  viewer.GetYAxisConfig().SetZoom(2);
  EXPECT_EQ(recorder.Log(), "zoom config changed");
  recorder.Clear();
  // Setting the curve it already holds still counts as a change, unlike the repeated SetVertical
  // above.
  curve.SetValue(curve.GetValue());
  EXPECT_EQ(recorder.Log(), "changed");
  recorder.Clear();
  curve.BeginCapture();
  EXPECT_TRUE(viewer.IsCaptured());
  curve.EndCapture();
  EXPECT_FALSE(viewer.IsCaptured());
  EXPECT_EQ(recorder.Log(), "begin end");
}

// With x = 2 and y = 6 the average is 4, which is 0.4 of the z range; reversing z turns this into
// 1 - 0.4 = 0.6.
TEST(SurfaceViewer, MapsGridPointsThroughTheSurfaceOnThreeAxes) {
  CCaptureSurface surface;  // the average of x and y
  CCaptureSurface other;
  SetRange(surface.GetSurfaceInfo().GetXInfo(), eParamTypeFloat, 0, 10);
  SetRange(surface.GetSurfaceInfo().GetYInfo(), eParamTypeInteger, 0, 10);
  SetRange(surface.GetSurfaceInfo().GetZInfo(), eParamTypeFloat, 0, 10);
  CSurfaceViewer viewer(surface);
  EXPECT_NEAR(viewer.GetValueAtPosition(0.2f, 0.63f, true), 0.4f, kPositionTolerance);  // y snaps to 6
  viewer.GetZConfig().SetReverse(true);
  EXPECT_NEAR(viewer.GetValueAtPosition(0.2f, 0.6f, true), 0.6f, kPositionTolerance);

  SetRange(other.GetSurfaceInfo().GetXInfo(), eParamTypeFloat, 0, 100);
  SetRange(other.GetSurfaceInfo().GetYInfo(), eParamTypeFloat, 0, 100);
  SetRange(other.GetSurfaceInfo().GetZInfo(), eParamTypeFloat, 0, 100);
  CEventRecorder recorder;
  viewer.GetChangedEventProvider().Connect(recorder.Listener("changed"));
  viewer.GetConfigChangedEventProvider().Connect(recorder.Listener("config"));
  viewer.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  viewer.Connect(other);
  EXPECT_EQ(recorder.Log(), "config changed config changed config changed");
  EXPECT_EQ(viewer.GetSurface(), &other);
  recorder.Clear();
  // The old surface stays captured from here on, so the single begin in the log is what shows that
  // the viewer no longer listens to it.
  surface.BeginCapture();  // no longer heard
  other.BeginCapture();
  EXPECT_TRUE(viewer.IsCaptured());
  EXPECT_EQ(recorder.Log(), "begin");
  viewer.GetZConfig().SetReverse(false);
  EXPECT_NEAR(viewer.GetValueAtPosition(0.2f, 0.6f, true), 0.4f, kPositionTolerance);
}

}  // namespace
