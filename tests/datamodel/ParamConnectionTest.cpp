/*
 * Checks a connection that keeps two parameters in step in both directions. A write on either side
 * is mapped to the other side's value and written there while the first write is still running, so
 * the tests watch the order of value-set events to see where the exchange ends. Enabling copies
 * the first parameter to the second, except in difference mode. The constructor takes the second
 * parameter before the first, and the connection is declared after both so that it is destroyed
 * before them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LinkTestSupport.h"
#include "Nimbal/DataModel/Objects/CaptureParamConnection.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;
using NimbalTest::MakeParam;

namespace {

struct SPair {
  std::unique_ptr<CCaptureParam> first = MakeParam(0, 1, 0);
  std::unique_ptr<CCaptureParam> second = MakeParam(0, 1, 0);
  CEventRecorder writes;  // every SetValue on either side
  SPair(float firstMin, float firstMax, float secondMin, float secondMax) {
    // Both sides start at their own minimum, so two different ranges can begin with different
    // values.
    first = MakeParam(firstMin, firstMax, firstMin);
    second = MakeParam(secondMin, secondMax, secondMin);
    first->GetValueSetEventProvider().Connect(writes.Listener("1"));
    second->GetValueSetEventProvider().Connect(writes.Listener("2"));
  }
};

TEST(ParamConnection, KeepsBothSidesInStepAndSettles) {
  SPair pair(0, 10, 0, 10);
  CCaptureParamConnection connection(pair.second.get(), pair.first.get());
  connection.SetEnabled(true);
  // Drops the writes made by enabling, so that the log holds only the two moves below.
  pair.writes.Clear();
  pair.first->SetValue(4);
  EXPECT_EQ(4.0f, pair.second->GetValue());
  pair.second->SetValue(7);
  EXPECT_EQ(7.0f, pair.first->GetValue());
  // One write each way (value-set fires after the nested write) and nothing bounces back.
  EXPECT_EQ("2 1 1 2", pair.writes.Log());
}

TEST(ParamConnection, ConstraintSendsTheClampedValueBack) {
  for (bool constraint : {true, false}) {
    SPair pair(0, 10, 0, 5);
    CCaptureParamConnection connection(pair.second.get(), pair.first.get());
    connection.SetConstraint(constraint);
    connection.SetEnabled(true);
    pair.first->SetValue(8);
    EXPECT_EQ(5.0f, pair.second->GetValue()) << constraint;
    // 8 does not fit into 0..5 and is cut to 5. With the constraint on, that 5 travels back to the
    // first side; without it, the sides stay apart at 8 and 5.
    EXPECT_EQ(constraint ? 5.0f : 8.0f, pair.first->GetValue()) << constraint;
  }
}

TEST(ParamConnection, SquareAndRootPairSettlesAfterOneWriteEachWay) {
  SPair pair(0, 1, 0, 1);
  CCaptureParamConnection connection(pair.second.get(), pair.first.get());
  connection.SetConstraint(true);
  connection.SetNormalized(true);
  connection.SetResponseCurve(8);  // square forward, square root back
  connection.SetEnabled(true);
  pair.writes.Clear();
  pair.first->SetValue(0.5f);
  EXPECT_EQ(0.25f, pair.second->GetValue());
  pair.second->SetValue(0.25f);
  EXPECT_EQ(0.5f, pair.first->GetValue());
  // The nested write back of an equal value is where the chain stops.
  EXPECT_EQ("1 2 1 2", pair.writes.Log());
}

TEST(ParamConnection, ReverseMapsMinimumToMaximumBothWays) {
  SPair pair(0, 10, 100, 200);
  CCaptureParamConnection connection(pair.second.get(), pair.first.get());
  connection.SetNormalized(true);
  connection.SetReverse(true);
  connection.SetEnabled(true);
  // Enabling alone brings this about: the first side stands at its minimum 0, which maps to the
  // maximum 200.
  EXPECT_EQ(200.0f, pair.second->GetValue());
  pair.second->SetValue(100);
  EXPECT_EQ(10.0f, pair.first->GetValue());
}

TEST(ParamConnection, DiffModeMovesByTheDifferenceAndIgnoresNestedSyncs) {
  SPair pair(0, 1, 0, 10);
  // The starting values are set before the connection exists, so they do not affect each other.
  pair.first->SetValue(0.5f);
  pair.second->SetValue(9.8f);
  CCaptureParamConnection connection(pair.second.get(), pair.first.get());
  connection.SetDiffMode(true);
  connection.SetConstraint(true);
  connection.SetEnabled(true);
  EXPECT_EQ(9.8f, pair.second->GetValue());  // enabling writes no change
  pair.first->SetValue(0.9f);
  // Clamped at 10 and, in difference mode, not sent back.
  EXPECT_EQ(10.0f, pair.second->GetValue());
  EXPECT_EQ(0.9f, pair.first->GetValue());
  pair.first->SetValue(0.8f);
  // The next step starts from the clamped 10, not from 10.2. The grouping of the terms repeats the
  // order of the float operations, so the results are equal to the last bit.
  EXPECT_EQ((10.0f + 0.8f) - 0.9f, pair.second->GetValue());
}

TEST(ParamConnection, ForwardsGesturesAndEndsThemWhenDisabled) {
  SPair pair(0, 1, 0, 1);
  CEventRecorder recorder;
  pair.first->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch1"));
  pair.first->GetEndCaptureEventProvider().Connect(recorder.Listener("release1"));
  pair.second->GetBeginCaptureEventProvider().Connect(recorder.Listener("touch2"));
  pair.second->GetEndCaptureEventProvider().Connect(recorder.Listener("release2"));
  CCaptureParamConnection connection(pair.second.get(), pair.first.get());
  // The second side is held by its own user before enabling. Enabling passes this on to the first
  // side, and disabling ends only that forwarded capture, so no release2 appears.
  pair.second->BeginCapture();
  connection.SetEnabled(true);
  connection.SetEnabled(false);
  EXPECT_EQ("touch2 touch1 release1", recorder.Log());

  recorder.Clear();
  pair.second->EndCapture();
  connection.SetEnabled(true);
  // Pausing stops values but not gestures: the capture below still reaches the second side.
  connection.Pause(true);
  pair.first->BeginCapture();
  pair.first->SetValue(1);
  EXPECT_EQ(0.0f, pair.second->GetValue());  // paused: values stay apart
  pair.first->EndCapture();
  // Begin and end events fire on the touched side before they are forwarded, the opposite of the
  // nested order seen with value-set.
  EXPECT_EQ("release2 touch1 touch2 release1 release2", recorder.Log());
}

TEST(ParamConnection, WithOneParameterOnlyStoresTheFlag) {
  auto first = MakeParam(0, 1, 1);
  auto second = MakeParam(0, 1, 0);
  CCaptureParamConnection connection(nullptr, first.get());
  // With one side missing there is nothing to synchronise, but the flag is kept and takes effect
  // once the second side is set.
  connection.SetEnabled(true);
  EXPECT_TRUE(connection.IsEnabled());
  connection.SetSecond(second.get());  // now both: subscribes and synchronises
  EXPECT_EQ(1.0f, second->GetValue());
  connection.Disconnect();
  first->SetValue(0);
  EXPECT_EQ(1.0f, second->GetValue());
  // Disconnecting drops the parameters and leaves the enabled flag as it was.
  EXPECT_TRUE(connection.IsEnabled());
}

}  // namespace
