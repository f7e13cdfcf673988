/*
 * Exercises parameters, curves and surfaces whose value is a compiled formula over other capture
 * objects. A test compiles a formula, binds its free names to source objects, then writes to the
 * sources or begins and ends captures on them and reads the result back. Listen connects a
 * recorder to the formula object, and the recorder's log shows which events were passed on and in
 * what order. Sources are declared before the formula object bound to them, so they outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ParametrizedCaptureObject.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/SkinEngine/FormulaVariables.h"
#include "Nimbal/SkinEngine/Formula/FormulaCompiler.h"
#include "Nimbal/SkinEngine/SkinModelExposure.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CEventRecorder;

namespace {

// A parameter with a wide range, so that values are stored unclamped.
class CSourceParam : public CCaptureParam {
public:
  explicit CSourceParam(float value) {
    // The range must be in place before the value is written, or SetValue would still work with
    // the default limits.
    GetParamInfo().SetMin(-1000.0f);
    GetParamInfo().SetMax(1000.0f);
    SetValue(value);
  }
};

std::unique_ptr<CParametrizedCaptureParam> MakeParam(const char* formula) {
  Math::TIParametrizedFunction<Math::IConstant>* compiled = SkinEngine::ParseParametrizedConstant(formula);
  // This is an EXPECT because the fatal ASSERT macros can only be used in functions that return
  // void. The formula text is added so a failure shows which one did not compile.
  EXPECT_NE(nullptr, compiled) << formula;
  return std::unique_ptr<CParametrizedCaptureParam>(new CParametrizedCaptureParam(compiled));
}

// Records the three events of an object under "value", "begin" and "end".
template <class T>
void Listen(T& object, CEventRecorder& recorder) {
  object.GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  object.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  object.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
}

TEST(FormulaObjects, ParamFollowsBothSourcesAndFiresOncePerChange) {
  CSourceParam a(2.0f), b(3.0f);
  auto product = MakeParam("a * b + 1");
  CEventRecorder recorder;
  // Listening starts before the bindings are made, so the events the bindings cause are logged
  // too.
  Listen(*product, recorder);

  product->ConnectValueParameter("a", a);
  product->ConnectValueParameter("b", b);
  EXPECT_EQ("value value", recorder.Log());  // each binding changed the formula
  // With a = 2 and b = 3 this is 2 * 3 + 1 = 7. The writes below give 4 * 3 + 1 = 13 and 4 * 0.5 +
  // 1 = 3.
  EXPECT_EQ(7.0f, product->GetValue());

  recorder.Clear();
  a.SetValue(4.0f);
  EXPECT_EQ("value", recorder.Log());
  EXPECT_EQ(13.0f, product->GetValue());
  b.SetValue(0.5f);
  // The log was not cleared between the two writes, so this is one event for each.
  EXPECT_EQ("value value", recorder.Log());
  EXPECT_EQ(3.0f, product->GetValue());
}

TEST(FormulaObjects, UnchangedFormulaValueFiresNothing) {
  CSourceParam a(2.0f), unused(9.0f);
  auto doubled = MakeParam("a * 2");
  // Bound before Listen, so the event of this binding stays out of the log.
  doubled->ConnectValueParameter("a", a);
  CEventRecorder recorder;
  Listen(*doubled, recorder);

  // CCaptureParam announces every write; the formula already holds 2.
  a.SetValue(2.0f);
  EXPECT_EQ("", recorder.Log());
  // A name the formula does not use binds but never changes anything.
  doubled->ConnectValueParameter("z", unused);
  unused.SetValue(5.0f);
  EXPECT_EQ("", recorder.Log());
  EXPECT_EQ(4.0f, doubled->GetValue());
}

TEST(FormulaObjects, FormulaWithoutVariablesIsItsConstant) {
  auto constant = MakeParam("pi / 2 + 1");
  EXPECT_FLOAT_EQ(static_cast<float>(3.14159265358979 / 2 + 1), constant->GetValue());
  EXPECT_EQ(0, constant->GetBindingsCount());
  EXPECT_FALSE(constant->IsCaptured());
}

TEST(FormulaObjects, GesturesAreCountedFirstBeginToLastEnd) {
  CSourceParam a(1.0f), b(1.0f), late(0.0f);
  auto sum = MakeParam("a + b");
  sum->ConnectValueParameter("a", a);
  sum->ConnectValueParameter("b", b);
  CEventRecorder recorder;
  Listen(*sum, recorder);

  // Open gestures are counted across all sources: 1, 2, then 1 after b ends and 0 after a ends.
  // Begin fires on the step from 0 to 1 and end on the step from 1 to 0, so overlapping gestures
  // look like a single one.
  a.BeginCapture();
  b.BeginCapture();
  EXPECT_TRUE(sum->IsCaptured());
  b.EndCapture();
  EXPECT_EQ("begin", recorder.Log());
  EXPECT_TRUE(sum->IsCaptured());
  a.EndCapture();
  EXPECT_EQ("begin end", recorder.Log());
  EXPECT_FALSE(sum->IsCaptured());

  // An end whose begin came before the binding is not counted: the next
  // gesture still opens with a begin.
  recorder.Clear();
  late.BeginCapture();
  // Rebinding a from 1 to 0 changes the sum from 2 to 1, which is the "value" in the log. The end
  // that follows finds no counted gesture and must not push the count below zero, or the next
  // begin would be lost.
  sum->ConnectValueParameter("a", late);
  late.EndCapture();
  late.BeginCapture();
  late.EndCapture();
  EXPECT_EQ("value begin end", recorder.Log());  // the value is the rebinding's
}

TEST(FormulaObjects, DisconnectDropsBindingsAndGestureInProgress) {
  CSourceParam a(1.0f);
  auto twice = MakeParam("2 * a");
  twice->ConnectValueParameter("a", a);
  CEventRecorder recorder;
  Listen(*twice, recorder);
  a.BeginCapture();
  EXPECT_EQ("begin", recorder.Log());

  // Disconnecting in mid-gesture resets the count without firing an end, so the log stays at
  // "begin". A listener that waits for the matching end will not get one.
  twice->Disconnect();
  EXPECT_FALSE(twice->IsCaptured());
  EXPECT_EQ(0, twice->GetBindingsCount());
  a.EndCapture();
  a.BeginCapture();
  a.SetValue(10.0f);
  EXPECT_EQ("begin", recorder.Log());
  // The value stays at 2 * 1 = 2; the later write of 10 to a no longer arrives.
  EXPECT_EQ(2.0f, twice->GetValue());  // the last value it was given
}

TEST(FormulaObjects, RebindingANameKeepsOnlyTheLastSource) {
  CSourceParam first(1.0f), second(5.0f);
  auto copy = MakeParam("a + 0");
  copy->ConnectValueParameter("a", first);
  // Binding a name again replaces its source, so the count stays at one. The first source must
  // also be unsubscribed, which the silent log below confirms.
  copy->ConnectValueParameter("a", second);
  EXPECT_EQ(1, copy->GetBindingsCount());
  EXPECT_EQ(5.0f, copy->GetValue());

  CEventRecorder recorder;
  Listen(*copy, recorder);
  first.SetValue(100.0f);
  first.BeginCapture();
  EXPECT_EQ("", recorder.Log());
  EXPECT_EQ(5.0f, copy->GetValue());
}

TEST(FormulaObjects, CurveHandsOutTheFormulaOverBoundCurves) {
  Math::TIParametrizedFunction<Math::IFunction>* compiled = SkinEngine::ParseFunction("k * f(x)", "x");
  ASSERT_NE(nullptr, compiled);
  CSourceParam k(3.0f);
  CCaptureCurve f;  // the identity
  CParametrizedCaptureCurve curve(compiled);
  CEventRecorder recorder;
  Listen(curve, recorder);

  curve.ConnectValueParameter("k", k);
  curve.ConnectCurveParameter("f", f);
  EXPECT_EQ("value value", recorder.Log());
  // With f as the identity this is 3 * 2 = 6. Once f is the constant 4 it becomes 3 * 4 = 12,
  // whatever x is.
  EXPECT_EQ(6.0f, curve.GetValue().Evaluate(2.0f));

  // A new curve always counts as a change.
  recorder.Clear();
  Math::CConstantFunction four(4.0f);
  f.SetValue(four);
  EXPECT_EQ("value", recorder.Log());
  EXPECT_EQ(12.0f, curve.GetValue().Evaluate(2.0f));

  // The gesture count is shared by value and curve bindings: the overlapping captures of f and k
  // give one begin and one end. The leading "value" in the log is left from the curve change
  // above.
  f.BeginCapture();
  k.BeginCapture();
  f.EndCapture();
  k.EndCapture();
  EXPECT_EQ("value begin end", recorder.Log());
}

TEST(FormulaObjects, SurfaceBindsValuesCurvesAndSurfaces) {
  Math::TIParametrizedFunction<Math::IBinaryFunction>* compiled =
      SkinEngine::ParseBinaryFunction("a + f(x) + g(x, y)", "x", "y");
  ASSERT_NE(nullptr, compiled);
  CSourceParam a(10.0f);
  CCaptureCurve f;     // identity
  CCaptureSurface g;   // (x + y) / 2
  CParametrizedCaptureSurface surface(compiled);
  surface.ConnectValueParameter("a", a);
  surface.ConnectCurveParameter("f", f);
  surface.ConnectSurfaceParameter("g", g);
  EXPECT_EQ(3, surface.GetBindingsCount());
  // At x = 2 and y = 4 the parts are a = 10, f(x) = 2 and g(x, y) = (2 + 4) / 2 = 3, which makes
  // 15.
  EXPECT_EQ(10.0f + 2.0f + 3.0f, surface.GetValue().Evaluate(2.0f, 4.0f));
}

TEST(FormulaObjects, VariablesAreListedAndReportedByKind) {
  std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
      SkinEngine::ParseFunction("gain * shape(x) + tilt(x, bias) + bias", "x"));
  ASSERT_NE(nullptr, formula);
  const SkinEngine::SFormulaVariables variables = SkinEngine::ListFormulaVariables(*formula);
  // A name's kind follows from its use: bare names are values, calls with one argument are curves
  // and calls with two are surfaces. bias occurs twice but is listed once, and it comes before
  // gain although gain appears first in the formula. The argument x is not a variable and is left
  // out.
  EXPECT_EQ((std::vector<std::string>{"bias", "gain"}), variables.values);
  EXPECT_EQ((std::vector<std::string>{"shape"}), variables.curves);
  EXPECT_EQ((std::vector<std::string>{"tilt"}), variables.surfaces);

  SkinEngine::CSkinModelExposure exposure;
  EXPECT_TRUE(SkinEngine::ReportFormulaVariables(exposure, formula.get()));
  for (const char* name : {"bias", "gain", "shape", "tilt"}) EXPECT_TRUE(exposure.IsReferenced(name)) << name;
  EXPECT_FALSE(exposure.IsReferenced("x"));

  // A null formula stands for one that failed to compile, and reporting it returns false.
  const Math::TIParametrizedFunction<Math::IFunction>* failed = nullptr;
  EXPECT_FALSE(SkinEngine::ReportFormulaVariables(exposure, failed));
}

}  // namespace
