/*
 * Checks the objects that hold a one-input or two-input function as their value: what they
 * evaluate before a write, what a write stores, and who owns a function passed in. Writable forms
 * keep a clone, so the tests change the source afterwards and evaluate again. Read-only forms
 * refer to the very object they were given and delete it only if told to.
 */
#include <gtest/gtest.h>

#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"

using namespace Nimbal::DataModel::Objects;
using Nimbal::Math::CConstantBinaryFunction;
using Nimbal::Math::CConstantFunction;
using NimbalTest::CEventRecorder;

namespace {

TEST(CaptureFunctions, StartAsIdentityAndAverage) {
  CCaptureCurve curve;
  CCaptureSurface surface;
  EXPECT_EQ(0.3f, curve.GetValue().Evaluate(0.3f));
  EXPECT_EQ((0.2f + 0.6f) * 0.5f, surface.GetValue().Evaluate(0.2f, 0.6f));
  CConstCaptureCurve constCurve;
  CConstCaptureSurface constSurface;
  EXPECT_EQ(-4.0f, constCurve.GetValue().Evaluate(-4.0f));
  // The default surface averages its inputs: (0 + 2) * 0.5 = 1.
  EXPECT_EQ(1.0f, constSurface.GetValue().Evaluate(0.0f, 2.0f));
}

TEST(CaptureFunctions, HoldAClonePerWriteAndNotifyEveryWrite) {
  CEventRecorder recorder;
  CCaptureCurve curve;
  curve.GetValueChangedEventProvider().Connect(recorder.Listener("curve"));
  CConstantFunction source(2.0f);
  curve.SetValue(source);
  // Writing an equal function still notifies, which accounts for the second "curve" in the log.
  curve.SetValue(source);
  // The curve must go on giving 2 after this, since its clone does not follow the source.
  source.SetValue(5.0f);
  EXPECT_EQ(2.0f, curve.GetValue().Evaluate(0.0f));
  EXPECT_NE(static_cast<const void*>(&source), &curve.GetValue());
  // The object's own function written back: cloned before the old one goes.
  curve.SetValue(curve.GetValue());
  EXPECT_EQ(2.0f, curve.GetValue().Evaluate(9.0f));
  EXPECT_EQ("curve curve curve", recorder.Log());

  CCaptureSurface surface;
  surface.GetValueChangedEventProvider().Connect(recorder.Listener("surface"));
  CConstantBinaryFunction plane(-1.0f);
  surface.SetValue(plane);
  plane.SetValue(7.0f);
  surface.SetValue(surface.GetValue());
  EXPECT_EQ(-1.0f, surface.GetValue().Evaluate(3.0f, 4.0f));
  EXPECT_EQ("curve curve curve surface surface", recorder.Log());
}

TEST(CaptureFunctions, ReadOnlyFormsLeaveABorrowedFunctionToItsOwner) {
  // Stack objects: deleting one would be reported by the address sanitizer.
  CConstantFunction flat(0.5f);
  CConstantBinaryFunction plane(0.25f);
  {
    CConstCaptureCurve curve(&flat, false);
    CConstCaptureSurface surface(&plane, false);
    // Comparing addresses proves that no clone was made, unlike in the writable forms.
    EXPECT_EQ(&flat, &curve.GetValue());
    EXPECT_EQ(&plane, &surface.GetValue());
  }
  EXPECT_EQ(0.5f, flat.Evaluate(1.0f));
  CConstCaptureCurve owning(new CConstantFunction(3.0f), true);
  EXPECT_EQ(3.0f, owning.GetValue().Evaluate(0.0f));
}

}  // namespace
