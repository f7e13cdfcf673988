/*
 * Checks how a parameter's value becomes a position from 0 to 1 and back, and how viewers and
 * controls use that mapping. The configuration combines range, log scale, reversal, zoom and
 * position count, and reads its limits from a parameter record that can change underneath it. A
 * viewer recomputes its position when the value, the record or the configuration changes and
 * reports a move only if the result differs. A control adds the way back, writing values and
 * bracketing gestures on the parameter. Event order is checked through a recorder that logs the
 * name given to each listener.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ParamValueCurve.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Controls;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Positions and values pass through float logarithms, divisions and powers.
const float kMappingTolerance = 1e-5f;
// 632.456 Hz comes back through exp(ln(1000) * 0.5) in float.
const float kLogValueTolerance = 1e-2f;

// Sets up the record only. The parameter's value is not written, so a test that depends on one
// sets it itself.
void Configure(CCaptureParam& param, int type, float min, float max, float defaultValue = 0.0f) {
  CParamInfo& info = param.GetParamInfo();
  info.SetType(type);
  info.SetMin(min);
  info.SetMax(max);
  info.SetDefault(defaultValue);
}

// value -> ValueToPosition(value, clamp) and probe -> PositionToValue(probe).
TEST(ParamViewerConfig, MapsValuesToPositionsAndBack) {
  // A log scale uses the ratio to the minimum: ln(632.46 / 20) / ln(20000 / 20) is 0.5. It needs a
  // minimum above 0, so a range from 0 collapses to position 0 and the minimum. Zoom 2 at offset
  // 0.5 shows 0.25 to 0.75 of the range, so position 1 is 0.75 and a value of 0.2 clamps to 0.
  // Five positions lie 0.25 apart, so 0.3 snaps to 0.25. NaN maps to position 0 and to the
  // minimum.
  const struct {
    const char* name;
    int type;
    float min, max;
    bool log, reverse;
    int positionsCount;  // 0: the record's own
    float zoom, offset;
    float value, position;
    float probe, back;
    float backTolerance;
  } cases[] = {
      {"float linear", eParamTypeFloat, 0, 10, false, false, 0, 1, 0, 5, 0.5f, 0.25f, 2.5f, kMappingTolerance},
      {"above the range clamps", eParamTypeFloat, 0, 10, false, false, 0, 1, 0, 11, 1, 1, 10, kMappingTolerance},
      {"below the range clamps", eParamTypeFloat, 0, 10, false, false, 0, 1, 0, -3, 0, 0, 0, kMappingTolerance},
      {"boolean low", eParamTypeBoolean, 0, 1, false, false, 0, 1, 0, 0.3f, 0, 0.49f, 0, 0},
      {"boolean high", eParamTypeBoolean, 0, 1, false, false, 0, 1, 0, 0.6f, 1, 0.51f, 1, 0},
      {"integer", eParamTypeInteger, 0, 10, false, false, 0, 1, 0, 3, 0.3f, 0.26f, 3, 0},
      {"negative integer rounds halves away", eParamTypeInteger, -10, 0, false, false, 0, 1, 0, -5, 0.5f, 0.46f, -5, 0},
      {"log midpoint", eParamTypeFloat, 20, 20000, true, false, 0, 1, 0, 632.46f, 0.5f, 0.5f, 632.456f,
       kLogValueTolerance},
      {"log from 0 collapses", eParamTypeFloat, 0, 10, true, false, 0, 1, 0, 5, 0, 0.7f, 0, 0},
      {"degenerate range", eParamTypeFloat, 5, 5, false, false, 0, 1, 0, 5, 0, 0.3f, 5, 0},
      {"reversed", eParamTypeFloat, 0, 10, false, true, 0, 1, 0, 10, 0, 0.25f, 7.5f, kMappingTolerance},
      {"zoom 2 offset 0.5 shows the middle half", eParamTypeFloat, 0, 1, false, false, 0, 2, 0.5f, 0.5f, 0.5f, 1,
       0.75f, kMappingTolerance},
      {"zoomed below the window clamps", eParamTypeFloat, 0, 1, false, false, 0, 2, 0.5f, 0.2f, 0, 0, 0.25f,
       kMappingTolerance},
      {"quantised float", eParamTypeFloat, 0, 1, false, false, 5, 1, 0, 0.3f, 0.25f, 0.6f, 0.5f, kMappingTolerance},
      {"one position", eParamTypeFloat, 0, 1, false, false, 1, 1, 0, 0.9f, 0, 0.9f, 0, 0},
      {"NaN continuous", eParamTypeFloat, 0, 10, false, false, 0, 1, 0, kNaN, 0, kNaN, 0, 0},
      {"NaN quantised", eParamTypeInteger, 0, 10, false, false, 0, 1, 0, kNaN, 0, kNaN, 0, 0},
      {"NaN on a log scale", eParamTypeFloat, 20, 20000, true, false, 0, 1, 0, kNaN, 0, kNaN, 20, kLogValueTolerance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The configuration is given a pointer to this record and reads it during the mapping, so the
    // record is declared first and outlives it.
    CParamInfo info(c.type, c.min, c.max);
    CParamViewerConfig config(&info);
    config.SetLogScale(c.log);
    config.SetReverse(c.reverse);
    if (c.positionsCount != 0) config.SetPositionsCount(c.positionsCount);
    config.SetZoom(c.zoom);
    config.SetOffset(c.offset);
    EXPECT_NEAR(config.ValueToPosition(c.value, true), c.position, kMappingTolerance);
    EXPECT_NEAR(config.PositionToValue(c.probe), c.back, c.backTolerance);
  }
}

TEST(ParamViewerConfig, LeavesUnclampedPositionsOutsideTheUnitRange) {
  CParamInfo info(eParamTypeFloat, 0, 10);
  CParamViewerConfig config(&info);
  // 11 lies a tenth of the range beyond the end and gives 1.1. Reversal subtracts from 1, so the
  // same value ends up at -0.1 below.
  EXPECT_FLOAT_EQ(config.ValueToPosition(11, false), 1.1f);
  EXPECT_FLOAT_EQ(config.ValueToPosition(11, true), 1.0f);
  EXPECT_EQ(config.GetMinPosition(true), 0.0f);
  config.SetReverse(true);
  EXPECT_EQ(config.GetMinPosition(true), 0.0f);  // the maximum, drawn at 0
  EXPECT_EQ(config.GetMaxPosition(true), 1.0f);
  EXPECT_FLOAT_EQ(config.ValueToPosition(11, false), -0.1f);
}

TEST(ParamViewerConfig, BoundsThePositionsCountByTheRecord) {
  // Integers allow at most max - min + 1 positions, 11 for 0 to 10, and a negative request falls
  // back to that count. Smaller requests are kept. A float range sets no upper limit: 0 is raised
  // to 1, and a negative request is stored as -1, meaning continuous.
  const struct {
    const char* name;
    int type;
    float min, max;
    int request, stored;
  } cases[] = {
      {"integer automatic", eParamTypeInteger, 0, 10, 11, 11},  {"integer above", eParamTypeInteger, 0, 10, 50, 11},
      {"integer below", eParamTypeInteger, 0, 10, 5, 5},        {"integer negative", eParamTypeInteger, 0, 10, -3, 11},
      {"boolean", eParamTypeBoolean, 0, 1, 7, 2},               {"float zero", eParamTypeFloat, 0, 1, 0, 1},
      {"float negative", eParamTypeFloat, 0, 1, -7, -1},        {"float any", eParamTypeFloat, 0, 1, 1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CParamInfo info(c.type, c.min, c.max);
    CParamViewerConfig config(&info);
    config.SetPositionsCount(c.request);
    EXPECT_EQ(config.GetPositionsCount(), c.stored);
  }

  CParamInfo integer(eParamTypeInteger, 0, 10);
  CParamViewerConfig config(&integer);
  config.SetPositionsCount(5);
  integer.SetMax(2);  // fewer values than positions: the record's count wins
  EXPECT_EQ(config.GetPositionsCount(), 3);
  config.SetZoomPositions(false);
  config.SetZoom(2);
  // Three positions have two gaps between them; zoom 2 doubles these to four, which makes five
  // positions.
  EXPECT_EQ(config.GetEffectivePositionsCount(), 5);
  EXPECT_FLOAT_EQ(config.GetPositionStep(), 3.0f);

  CParamInfo real(eParamTypeFloat, 0, 1);
  CParamViewerConfig continuous(&real);
  continuous.SetZoomPositions(false);
  continuous.SetZoom(3);
  // A continuous scale has no positions to multiply, so -1 passes through the zoom unchanged
  // instead of being scaled.
  EXPECT_EQ(continuous.GetEffectivePositionsCount(), -1);
  EXPECT_EQ(continuous.GetPositionStep(), -1.0f);
}

TEST(ParamViewerConfig, NotifiesOnlyRealChangesExceptAZoomBelowOne) {
  CParamInfo info(eParamTypeFloat, 0, 1);
  CParamInfo other(eParamTypeInteger, 0, 4);
  CParamViewerConfig config(&info);
  CEventRecorder recorder;
  config.GetChangedEventProvider().Connect(recorder.Listener("changed"));
  config.GetZoomChangedEventProvider().Connect(recorder.Listener("zoom"));
  config.GetOffsetChangedEventProvider().Connect(recorder.Listener("offset"));
  config.GetReverseChangedEventProvider().Connect(recorder.Listener("reverse"));
  config.GetParamInfoChangedEventProvider().Connect(recorder.Listener("info"));

  config.SetZoom(1);
  config.SetOffset(0);
  config.SetReverse(false);
  config.SetLogScale(false);
  config.SetPositionsCount(-5);  // stored as -1, which it already is
  EXPECT_EQ(recorder.Log(), "");

  // Stored as 1, which it already was, yet both events are sent. The specific event comes before
  // the general one.
  config.SetZoom(0.5f);
  EXPECT_EQ(config.GetZoom(), 1.0f);
  EXPECT_EQ(recorder.Log(), "zoom changed");
  recorder.Clear();
  config.SetZoom(kNaN);  // an unreadable zoom is no zoom
  EXPECT_EQ(config.GetZoom(), 1.0f);
  EXPECT_NEAR(config.ValueToPosition(0.5f, false), 0.5f, kMappingTolerance);
  recorder.Clear();

  config.SetOffset(0.5f);
  config.SetReverse(true);
  config.SetResponseCurve(eParamValueCurveSquare);
  config.SetResponseCurve(eParamValueCurveSquare);
  EXPECT_EQ(recorder.Log(), "offset changed reverse changed changed changed");
  recorder.Clear();

  // No fixed count was set on the float record, so the new record supplies its own: 0 to 4 makes
  // five.
  config.SetParamInfo(&other);
  EXPECT_EQ(config.GetPositionsCount(), 5);
  info.SetMax(5);  // the old record is no longer heard
  other.SetMax(6);  // a wider range keeps the count, a narrower one bounds it
  EXPECT_EQ(config.GetPositionsCount(), 5);
  other.SetMax(2);
  EXPECT_EQ(config.GetPositionsCount(), 3);
  // The write to the old record adds no entry. For a replaced record the general event comes first
  // and "info" second, the reverse of the order for zoom.
  EXPECT_EQ(recorder.Log(), "changed info changed changed");
}

// The default of 2 is what ResetToDefault is expected to write later on.
class ParamViewerFixture : public ::testing::Test {
protected:
  ParamViewerFixture() { Configure(param, eParamTypeFloat, 0, 10, 2); }
  CCaptureParam param;
  CEventRecorder recorder;
};

TEST_F(ParamViewerFixture, MovesOncePerChangeOfTheMappedPosition) {
  CCaptureParam other;
  CParamViewer viewer(param);
  viewer.GetPositionChangedEventProvider().Connect(recorder.Listener("moved"));
  viewer.SetPositionsCount(5);
  param.SetValue(3);  // 0.25 on five positions
  EXPECT_EQ(viewer.GetPosition(), 0.25f);
  // 3 and 3.1 of 10 are 1.2 and 1.24 steps on a scale of four, and both round to step 1.
  param.SetValue(3.1f);  // same position
  viewer.SetReverse(true);
  EXPECT_EQ(viewer.GetPosition(), 0.75f);
  param.GetParamInfo().SetMax(40);  // 3.1 of 40 rounds to the bottom value, drawn at 1
  EXPECT_EQ(viewer.GetPosition(), 1.0f);
  // The moves counted are the write of 3, the reversal and the wider range; the write of 3.1 left
  // the position as it was.
  EXPECT_EQ(recorder.Count("moved"), 3);

  Configure(other, eParamTypeFloat, 0, 10);
  other.SetValue(10);
  recorder.Clear();
  viewer.Connect(other);
  EXPECT_EQ(viewer.GetPosition(), 0.0f);  // reversed: the maximum is at 0
  param.SetValue(7);                     // the old parameter is no longer heard
  EXPECT_EQ(viewer.GetViewedParam(), &other);
  EXPECT_EQ(recorder.Log(), "moved");
}

// Two states are kept apart here: the capture of the parameter, which the viewer relays whoever
// began it, and the viewer's own gesture, which stays closed.
TEST_F(ParamViewerFixture, MirrorsTheParameterCaptureWithoutCapturingItself) {
  CParamViewer viewer(param);
  viewer.GetParamCapture().GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  viewer.GetParamCapture().GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  param.BeginCapture();
  EXPECT_TRUE(viewer.GetParamCapture().IsCaptured());
  EXPECT_FALSE(viewer.IsCaptured());
  param.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin end");
}

TEST_F(ParamViewerFixture, ControlWritesClampedPositions) {
  CParamControl control(param);
  const struct {
    float position, value;
  } cases[] = {{0.5f, 5}, {1.7f, 10}, {-0.2f, 0}, {kNaN, 0}};
  for (const auto& c : cases) {
    // 7 is a result that no case expects, so a position that was dropped instead of clamped would
    // show up as a failure.
    param.SetValue(7);
    control.SetPosition(c.position);
    EXPECT_EQ(param.GetValue(), c.value) << "position " << c.position;
  }
  // The reset writes the default from the parameter's record, not a position or the value held
  // before.
  control.ResetToDefault();
  EXPECT_EQ(param.GetValue(), 2.0f);
  EXPECT_EQ(control.GetPageFactor(), 5.0f);
  EXPECT_EQ(control.GetParam(), &param);
}

TEST_F(ParamViewerFixture, DisabledControlDropsWritesButFollowsItsParameter) {
  CParamControl control(param);
  control.GetEnableChangedEventProvider().Connect(recorder.Listener("enable"));
  control.GetPositionChangedEventProvider().Connect(recorder.Listener("moved"));
  // The second call changes nothing and must not add another "enable" to the log.
  control.SetEnabled(false);
  control.SetEnabled(false);
  param.SetValue(4);
  control.SetPosition(1);
  control.ResetToDefault();
  EXPECT_EQ(param.GetValue(), 4.0f);
  // The one move comes from the parameter's own change to 4. The position of 1 and the reset to 2
  // were both dropped before reaching the parameter.
  EXPECT_FLOAT_EQ(control.GetPosition(), 0.4f);
  EXPECT_EQ(recorder.Log(), "enable moved");
  // Gestures still bracket while disabled.
  control.BeginCapture();
  EXPECT_TRUE(param.IsCaptured());
  control.EndCapture();
}

TEST_F(ParamViewerFixture, ControlSendsOneBeginAndOneEndPerGesture) {
  CParamControl control(param);
  param.GetBeginCaptureEventProvider().Connect(recorder.Listener("param begin"));
  param.GetEndCaptureEventProvider().Connect(recorder.Listener("param end"));
  control.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  control.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  // Ending without an open gesture is ignored. Gestures do not nest either: the second
  // BeginCapture adds nothing, the first EndCapture after it closes the gesture, and the last one
  // has nothing left to end. The control's own event comes before the parameter's at both ends.
  control.EndCapture();
  control.BeginCapture();
  EXPECT_TRUE(control.IsCaptured());
  control.BeginCapture();
  control.SetPosition(0.5f);
  control.EndCapture();
  control.EndCapture();
  EXPECT_EQ(recorder.Log(), "begin param begin end param end");
  EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ParamViewerFixture, ControlDestroyedMidGestureReleasesTheParameter) {
  param.GetEndCaptureEventProvider().Connect(recorder.Listener("param end"));
  // Held by pointer so that the control can be destroyed while the parameter and the recorder live
  // on. A control that went away without ending its gesture would leave the parameter captured.
  auto control = std::make_unique<CParamControl>(param);
  control->BeginCapture();
  control->SetPosition(0.3f);
  control.reset();
  EXPECT_FALSE(param.IsCaptured());
  EXPECT_EQ(recorder.Log(), "param end");
  param.SetValue(9);  // nothing of the control is still listening

  // Without an open gesture the parameter hears nothing.
  recorder.Clear();
  control = std::make_unique<CParamControl>(param);
  control.reset();
  EXPECT_EQ(recorder.Log(), "");
}

TEST_F(ParamViewerFixture, FineModeMultipliesQuantisedPositions) {
  CParamControl control(param);
  control.SetPositionsCount(11);
  control.SetFineMode(true);
  EXPECT_TRUE(control.IsFineMode());
  // Fine mode splits each gap between positions by the ratio, 10 unless set: (11 - 1) * 10 + 1 =
  // 101. The coarse count is kept apart, which is how switching off brings back 11.
  EXPECT_EQ(control.GetPositionsCount(), 101);
  control.SetFineMode(false);
  EXPECT_EQ(control.GetPositionsCount(), 11);

  control.SetFineMode(true);
  // A new ratio takes effect at once while fine mode is on, (11 - 1) * 4 + 1 = 41. A ratio of 0 is
  // raised to 1, which leaves fine mode on but gives the coarse count.
  control.SetFineRatio(4);
  EXPECT_EQ(control.GetFineRatio(), 4);
  EXPECT_EQ(control.GetPositionsCount(), 41);
  control.SetFineRatio(0);
  EXPECT_EQ(control.GetFineRatio(), 1);
  EXPECT_EQ(control.GetPositionsCount(), 11);
}

TEST_F(ParamViewerFixture, FineModeIsRefusedOnIntegersAndOnlyFlaggedWhenContinuous) {
  CCaptureParam integer;
  Configure(integer, eParamTypeInteger, 0, 10);
  CParamControl stepped(integer);
  stepped.SetFineMode(true);
  // An integer parameter has no values between its steps, so the request is refused and the flag
  // stays off.
  EXPECT_FALSE(stepped.IsFineMode());
  EXPECT_EQ(stepped.GetPositionsCount(), 11);

  CParamControl continuous(param);
  continuous.SetFineMode(true);
  EXPECT_TRUE(continuous.IsFineMode());
  // The flag is accepted here, but a continuous scale has no gaps to split, so the count stays at
  // -1.
  EXPECT_EQ(continuous.GetPositionsCount(), -1);

  // A huge ratio saturates instead of overflowing.
  CParamControl wide(param);
  wide.SetPositionsCount(1000);
  // The product of 999 gaps and this ratio is far beyond the range of int, so the count must be
  // limited before it is returned as one.
  wide.SetFineRatio(std::numeric_limits<int>::max());
  wide.SetFineMode(true);
  EXPECT_EQ(wide.GetPositionsCount(), std::numeric_limits<int>::max());
}

}  // namespace
