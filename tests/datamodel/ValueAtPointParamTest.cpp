/*
 * Checks read-only parameters whose value is a curve read at one input parameter, or a surface
 * read at two. The value is worked out from the bound objects, and a change or capture of any of
 * them is passed on as the parameter's own. Range, unit and name come from the curve's y axis. The
 * bound objects are not owned, and unbinding one must also give up the capture it was holding.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/ValueAtPointParam.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::MakeParam;

namespace {

TEST(ValueAtPointParam, ReadsTheCurveOrSurfaceAtItsInputs) {
  CCaptureCurveValueParam unbound;
  EXPECT_EQ(0.0f, unbound.GetValue());

  CCaptureCurve curve;  // identity
  auto x = MakeParam(0, 10, 4);
  CCaptureCurveValueParam atX(&curve, x.get());
  EXPECT_EQ(4.0f, atX.GetValue());

  CCaptureSurface surface;  // average
  auto y = MakeParam(0, 10, 8);
  CCaptureSurfaceValueParam atXY(&surface, x.get(), y.get());
  // The average of 4 and 8.
  EXPECT_EQ(6.0f, atXY.GetValue());
  // With one input missing there is no point to read at, so the value falls back to the default of
  // the parameter's description.
  atXY.SetYParam(nullptr);
  EXPECT_EQ(atXY.GetInfo().GetDefault(), atXY.GetValue());
}

TEST(ValueAtPointParam, TakesAndFollowsTheCurvesYAxisRecord) {
  CCaptureCurve curve;
  IParamInfo& yAxis = curve.GetCurveInfo().GetYInfo();
  yAxis.SetMin(-60);
  yAxis.SetMax(6);
  yAxis.SetUnit("dB");
  yAxis.SetName("Gain");
  auto x = MakeParam(0, 1, 0);
  CCaptureCurveValueParam param(&curve, x.get());
  EXPECT_EQ(-60.0f, param.GetInfo().GetMin());
  EXPECT_EQ(6.0f, param.GetInfo().GetMax());
  EXPECT_STREQ("dB", param.GetInfo().GetUnit());
  EXPECT_STREQ("Gain", param.GetInfo().GetName());
  // The reference leads to the curve's live record, so a change after binding has to reach the
  // parameter too.
  yAxis.SetMax(12);
  EXPECT_EQ(12.0f, param.GetInfo().GetMax());
}

TEST(ValueAtPointParam, AnnouncesEveryInputChange) {
  CCaptureCurve curve;
  curve.SetValue(Nimbal::Math::CConstantFunction(1));  // flat: the value never moves
  auto x = MakeParam(0, 10, 0);
  CCaptureCurveValueParam param(&curve, x.get());
  CEventRecorder recorder;
  param.GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  x->SetValue(1);
  x->SetValue(2);
  curve.SetValue(Nimbal::Math::CConstantFunction(1));
  // Two moves of x and one replacement of the curve by an equal one: all are announced without
  // comparing values.
  EXPECT_EQ(3, recorder.Size());
  param.Disconnect();
  x->SetValue(3);
  EXPECT_EQ(3, recorder.Size());
  // Once disconnected it reads 0 like a parameter that was never bound, not the last value 1.
  EXPECT_EQ(0.0f, param.GetValue());
}

TEST(ValueAtPointParam, OneCaptureSpansOverlappingInputCaptures) {
  CCaptureCurve curve;
  auto x = MakeParam(0, 1, 0);
  CCaptureCurveValueParam param(&curve, x.get());
  CEventRecorder recorder;
  param.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  param.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  x->BeginCapture();
  curve.BeginCapture();
  // The curve's capture is still open, so the end waits for the last holder.
  x->EndCapture();
  EXPECT_EQ("begin", recorder.Log());
  EXPECT_TRUE(param.IsCaptured());
  curve.EndCapture();
  EXPECT_EQ("begin end", recorder.Log());
  EXPECT_FALSE(param.IsCaptured());
}

TEST(ValueAtPointParam, UnbindingACapturedInputReleasesTheObject) {
  CCaptureSurface surface;
  auto x = MakeParam(0, 1, 0);
  auto y = MakeParam(0, 1, 0);
  CCaptureSurfaceValueParam param(&surface, x.get(), y.get());
  CEventRecorder recorder;
  param.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  param.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  x->BeginCapture();
  y->BeginCapture();
  // x is still captured itself; only its hold on this parameter is dropped.
  param.SetXParam(nullptr);
  EXPECT_TRUE(param.IsCaptured());  // y still holds it
  param.Disconnect();
  EXPECT_FALSE(param.IsCaptured());
  EXPECT_EQ("begin end", recorder.Log());
  // The parameter no longer listens to y, so this late end must not produce a second "end".
  y->EndCapture();
  EXPECT_EQ("begin end", recorder.Log());

  CEventRecorder quiet;
  {
    CCaptureSurfaceValueParam doomed(&surface, x.get(), y.get());
    // Leaves an input captured while the object is destroyed, the case in which an "end" might be
    // sent.
    y->BeginCapture();
    doomed.GetEndCaptureEventProvider().Connect(quiet.Listener("end"));
  }
  EXPECT_EQ("", quiet.Log());  // destruction notifies nothing
}

}  // namespace
