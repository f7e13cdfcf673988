/*
 * Parses MODEL bodies that declare parameters, strings, curves, surfaces and formulas, and checks
 * which objects get made, the values they start with and how they follow their sources. With the
 * pre-parse on, a first pass collects the names that elements and formulas refer to, and objects
 * that are neither named, persistent nor exposed are skipped. Sources are looked up after the body
 * is read, so a formula may stand before the objects it uses. Tests then change a source through
 * the fixture and read the dependent value again. The last test adds a script host and follows its
 * handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/DataModel/Objects/OverTimeRecorder.h"
#include "skin/ModelElementsTestSupport.h"
#include "support/EventRecorder.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using NimbalTest::CModelElementsFixture;

namespace {

typedef std::vector<std::string> Strings;
// A failed pre-parse logs this line alone; a failed parse logs it after the messages of its
// elements.
const char kFatal[] = "0:Fatal error: model parsing failed";

class ModelValueElements : public ::testing::Test {
protected:
  CModelElementsFixture skin;
};

// Nothing refers to any of the three: b is kept for being persistent and s for being exposed,
// which leaves a as the one skipped.
TEST_F(ModelValueElements, UnreferencedParamIsSkippedUnlessPersistent) {
  EXPECT_TRUE(skin.ParseModel("<PARAM id='a' max='1'/><PARAM id='b' max='1' persistent='true'/>"
                              "<STRING id='s' exposed='true' default='hi'/>",
                              true));
  EXPECT_EQ(nullptr, skin.Find<IConstCaptureParam>("a"));
  EXPECT_NE(nullptr, skin.Find<ICaptureParam>("b"));
  // Persistent and exposed objects can also be found in dictionaries of their own.
  EXPECT_NE(nullptr, skin.model.GetPersistentObjects().Find("b"));
  EXPECT_NE(nullptr, skin.model.GetExposedObjects().Find("s"));
  EXPECT_TRUE(skin.Problems().empty());
}

TEST_F(ModelValueElements, ParamRangeFollowsItsType) {
  EXPECT_TRUE(skin.ParseModel("<PARAM id='flag' type='boolean' default='1'/>"
                              "<PARAM id='count' type='integer' default='3'/>"
                              "<PARAM id='gain' min='-10' max='10' default='4' unit='dB' name='Gain'/>",
                              false));
  const struct {
    const char* id;
    // GetType gives 0 for boolean, 1 for integer and 2 for gain, which has no type attribute.
    int type;
    // The boolean gets 0 to 1 without being told. The integer has no min or max, so its range is 0
    // to 0 and its default of 3 ends up as 0.
    float min, max, value;
  } kCases[] = {{"flag", 0, 0.0f, 1.0f, 1.0f}, {"count", 1, 0.0f, 0.0f, 0.0f}, {"gain", 2, -10.0f, 10.0f, 4.0f}};
  for (const auto& c : kCases) {
    // Adds the id to a failure message, as the assertions below are the same for each case.
    SCOPED_TRACE(c.id);
    const IConstCaptureParam* param = skin.Find<IConstCaptureParam>(c.id);
    ASSERT_NE(nullptr, param);
    EXPECT_EQ(c.type, param->GetInfo().GetType());
    EXPECT_EQ(c.min, param->GetInfo().GetMin());
    EXPECT_EQ(c.max, param->GetInfo().GetMax());
    EXPECT_EQ(c.value, param->GetValue());  // the default, clamped into the range
  }
  EXPECT_STREQ("dB", skin.Find<IConstCaptureParam>("gain")->GetInfo().GetUnit());
}

TEST_F(ModelValueElements, FormulaParamBindsObjectsDeclaredAfterIt) {
  // a and b are referred to only through the formula: the pre-parse records them.
  EXPECT_TRUE(skin.ParseModel("<FORMULA_PARAM id='f' formula='a * 2 + b' max='100' persistent='true'/>"
                              "<PARAM id='a' max='10' default='3'/><PARAM id='b' max='10' default='1'/>"
                              "<PARAM id='unused' max='1'/>",
                              true));
  // 3 * 2 + 1 = 7, though both operands are declared after the formula.
  EXPECT_EQ(7.0f, skin.Value("f"));
  skin.Set("a", 4.0f);
  // The formula follows its source: 4 * 2 + 1 = 9.
  EXPECT_EQ(9.0f, skin.Value("f"));
  EXPECT_EQ(nullptr, skin.Find<IConstCaptureParam>("unused"));
  // Read-only: not found as a writable parameter.
  EXPECT_EQ(nullptr, skin.Find<ICaptureParam>("f"));
  EXPECT_EQ(100.0f, skin.Find<IConstCaptureParam>("f")->GetInfo().GetMax());
}

// The way a name is used decides what it must be: ghost_curve is called with an argument, so it is
// looked up as a curve and the parameter of that name is refused.
TEST_F(ModelValueElements, FormulaVariableWithoutObjectIsReportedAndStaysUnbound) {
  EXPECT_FALSE(skin.ParseModel("<FORMULA_PARAM id='f' formula='ghost + 1'/><PARAM id='ghost_curve' max='1'/>"
                               "<FORMULA_CURVE id='c' formula='ghost_curve(x)'/>",
                               false));
  // The unbound variable counts as 0, so 0 + 1 = 1, and the parameter exists in spite of the
  // failed lookup.
  EXPECT_EQ(1.0f, skin.Value("f"));
  EXPECT_EQ((Strings{"0:ghost: Unknown identifier (object does not exist).",
                     "0:ghost_curve: Unknown read only curve identifier (wrong object type).", kFatal}),
            skin.Problems());
  EXPECT_TRUE(skin.model.IsEnabled());
}

// The same broken formula has two outcomes. The pre-parse has to compile formulas to collect their
// names, so there it ends everything before an object is made; without it, only the element
// concerned is lost.
TEST_F(ModelValueElements, UncompilableFormulaFailsThePreParseOrOnlyItsElement) {
  const char kBody[] = "<PARAM id='a' max='1' persistent='true'/><FORMULA_PARAM id='f' formula='1 +'/>";
  EXPECT_FALSE(skin.ParseModel(kBody, true));
  // Even a persistent parameter declared before the broken formula is not created.
  EXPECT_EQ(nullptr, skin.Find<IConstCaptureParam>("a"));
  EXPECT_EQ((Strings{kFatal}), skin.Problems());

  // A second fixture keeps the log and model of the failed pre-parse out of this half.
  CModelElementsFixture single;
  EXPECT_FALSE(single.ParseModel(std::string(kBody) +
                                     "<FORMULA_CURVE id='c' formula='x +* 2'/>"
                                     "<FORMULA_SURFACE id='s' formula='(x'/>",
                                 false));
  EXPECT_NE(nullptr, single.Find<IConstCaptureParam>("a"));
  // Each of the three elements reports its own formula and the parse goes on to the next.
  EXPECT_EQ((Strings{"0:Cannot create param, invalid formula.", "0:Cannot create curve, invalid formula.",
                     "0:Cannot create surface, invalid formula.", kFatal}),
            single.Problems());
}

// Neither flag is set on k: it is created because the formula of c names it.
TEST_F(ModelValueElements, FormulaCurveAndSurfaceUseTheirOwnVariableNames) {
  // In the pre-parse "t" is compiled as one more name; in the parse it is the variable.
  EXPECT_TRUE(skin.ParseModel("<FORMULA_CURVE id='c' variable='t' formula='t * k' x_max='10' exposed='true'/>"
                              "<FORMULA_SURFACE id='s' x_variable='u' y_variable='v' formula='u - v + c(u)' exposed='true'/>"
                              "<PARAM id='k' max='10' default='2'/>",
                              true));
  const IConstCaptureCurve* curve = skin.Find<IConstCaptureCurve>("c");
  ASSERT_NE(nullptr, curve);
  // With k at 2, the curve at 3 gives 3 * 2 = 6.
  EXPECT_EQ(6.0f, curve->GetValue().Evaluate(3.0f));
  EXPECT_EQ(10.0f, curve->GetInfo().GetXInfo().GetMax());
  const IConstCaptureSurface* surface = skin.Find<IConstCaptureSurface>("s");
  ASSERT_NE(nullptr, surface);
  // The surface calls the curve with its own u, so c(5) is 10 and the sum is 14.
  EXPECT_EQ(5.0f - 1.0f + 10.0f, surface->GetValue().Evaluate(5.0f, 1.0f));
  skin.Set("k", 3.0f);
  // The change of k reaches the surface through the curve: c(5) is now 15 and the sum 19.
  EXPECT_EQ(5.0f - 1.0f + 15.0f, surface->GetValue().Evaluate(5.0f, 1.0f));
}

// An empty id counts as a missing one, as the STRING shows. The messages don't give the element's
// name, and CURVE_VALUE_PARAM is reported as a curve although it makes a parameter.
TEST_F(ModelValueElements, ElementsWithoutIdAreRefused) {
  EXPECT_FALSE(skin.ParseModel("<PARAM/><FORMULA_PARAM formula='1'/><STRING id=''/><CURVE/>"
                               "<FORMULA_CURVE formula='x'/><CURVE_VALUE_PARAM/><CURVE_FROM_PARAM_OVER_TIME/>"
                               "<FORMULA_SURFACE formula='x'/><SURFACE_VALUE_PARAM/>"
                               "<SURFACE_FROM_CURVE_OVER_TIME/>",
                               false));
  EXPECT_EQ((Strings{"0:Cannot create parameter, id field is empty.", "0:Cannot create param, id field is empty.",
                     "0:Cannot create string, id field is empty.", "0:Cannot create curve, id field is empty.",
                     "0:Cannot create curve, id field is empty.", "0:Cannot create curve, id field is empty.",
                     "0:Cannot create curve, id field is empty.", "0:Cannot create surface, id field is empty.",
                     "0:Cannot create surface, id field is empty.", kFatal}),
            skin.Problems());
}

// Unlike a missing id of its own, a missing source id does not stop the element from being
// created; it is reported and makes the parse return false.
TEST_F(ModelValueElements, ValueAtPointParamsReadTheirSourcesAndNeedEveryId) {
  EXPECT_FALSE(skin.ParseModel("<CURVE_VALUE_PARAM id='v' curve_id='triple' x_param_id='p'/>"
                               "<CURVE_VALUE_PARAM id='half' curve_id='triple'/>"
                               "<SURFACE_VALUE_PARAM id='w' surface_id='s' y_param_id='p'/>"
                               "<FORMULA_CURVE id='triple' formula='3 * x' y_max='100'/>"
                               "<FORMULA_SURFACE id='s' formula='x + y'/>"
                               "<PARAM id='p' max='10' default='2'/>",
                               false));
  // The curve is read at the value of p: 3 * 2 = 6, and 3 * 3 = 9 after p moves.
  EXPECT_EQ(6.0f, skin.Value("v"));
  skin.Set("p", 3.0f);
  EXPECT_EQ(9.0f, skin.Value("v"));
  // Added all the same, with the commands queued before the missing id.
  EXPECT_NE(nullptr, skin.Find<IConstCaptureParam>("half"));
  EXPECT_NE(nullptr, skin.Find<IConstCaptureParam>("w"));
  EXPECT_EQ((Strings{"0:Cannot create curve, an id field is missing.", "0:Cannot create surface, an id field is missing.",
                     kFatal}),
            skin.Problems());
}

TEST_F(ModelValueElements, RecorderPublishesPausedAndRefreshTime) {
  EXPECT_TRUE(skin.ParseModel("<CURVE_FROM_PARAM_OVER_TIME id='r' param_id='p' paused='true' refresh_time_ms='20'"
                              " name='History'/><PARAM id='p' max='1'/>",
                              false));
  // The lookup goes through the read-only curve interface; the paused state is asked of the
  // concrete class, hence the cast.
  auto* recorder = dynamic_cast<CCurveFromParamOverTime*>(skin.Find<IConstCaptureCurve>("r"));
  ASSERT_NE(nullptr, recorder);
  EXPECT_STREQ("History", recorder->GetInfo().GetName());
  EXPECT_EQ(1.0f, skin.Value("r.paused"));
  // Writing 0 to the published parameter resumes the recorder itself.
  skin.Set("r.paused", 0.0f);
  EXPECT_FALSE(recorder->IsPaused());
  EXPECT_EQ(20.0f, skin.Value("r.refresh_time_ms"));
  // The attribute sets the value to 20 but not the default, which stays the constant of the class.
  EXPECT_EQ(static_cast<float>(CCurveFromParamOverTime::kDefaultRefreshTimeMs),
            skin.Find<IConstCaptureParam>("r.refresh_time_ms")->GetInfo().GetDefault());

  CModelElementsFixture missing;
  EXPECT_FALSE(missing.ParseModel("<CURVE_FROM_PARAM_OVER_TIME id='r'/><SURFACE_FROM_CURVE_OVER_TIME id='h'/>",
                                  false));
  // Without its source id the recorder is still made, as the value-at-point parameters are.
  EXPECT_NE(nullptr, missing.Find<IConstCaptureCurve>("r"));
  EXPECT_EQ((Strings{"0:Cannot create curve, an id field is missing.", "0:Cannot create surface, an id field is missing.",
                     kFatal}),
            missing.Problems());
}

TEST_F(ModelValueElements, StringAndCurveStartAtTheirDefaults) {
  EXPECT_TRUE(skin.ParseModel("<STRING id='s' default='hello' name='Greeting'/>"
                              "<CURVE id='c' x_max='10' y_max='1' y_default='0.25'/>",
                              false));
  const IConstCaptureString* text = skin.Find<IConstCaptureString>("s");
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("hello", text->GetValue());
  EXPECT_STREQ("Greeting", text->GetInfo().GetName());
  const ICaptureCurve* curve = skin.Find<ICaptureCurve>("c");
  ASSERT_NE(nullptr, curve);
  // A curve starts flat at y_default, so a point inside the range, here 7, gives 0.25.
  EXPECT_EQ(0.25f, curve->GetValue().Evaluate(7.0f));
  EXPECT_EQ(10.0f, curve->GetInfo().GetXInfo().GetMax());
}

// A script host whose handlers record the parameter and script they were made for.
class CScriptHost : public SkinEngine::ISkinScriptHost {
public:
  class CHandler : public Core::ICommand {
  public:
    // The recorder is held by reference, so a handler must not run once its host is gone. The
    // label is a copy and does not depend on the caller's strings.
    CHandler(NimbalTest::CEventRecorder& recorder, std::string label) : m_recorder(recorder), m_label(label) {}
    void Execute() override { m_recorder.Record(m_label); }

  private:
    NimbalTest::CEventRecorder& m_recorder;
    std::string m_label;
  };

  Core::ICommand* CreateValueChangedHandler(const char* id, const char* script) override {
    // An empty script gets no handler, and the factory has to accept the null.
    return std::string(script).empty() ? nullptr : new CHandler(recorder, std::string(id) + ":" + script);
  }
  void OnModelComplete(SkinEngine::ISkinModel&) override { recorder.Record("complete"); }

  // Shared by the host and its handlers, so one log shows the order of completion and script runs.
  NimbalTest::CEventRecorder recorder;
};

TEST_F(ModelValueElements, ParamScriptRunsOnEveryChangeUntilTheModelDisconnects) {
  CScriptHost host;
  // The host is given to a factory when it is constructed, so the test makes its own over the
  // fixture's model and parser.
  SkinEngine::CSkinModelFactory factory(&skin.log, &skin.parser, &skin.model, nullptr, &host);
  EXPECT_TRUE(factory.Parse(skin.Write("scripts.xml",
                                       "<MODEL><PARAM id='p' max='1' on_value_changed_script='show()'/>"
                                       "<PARAM id='q' max='1' on_value_changed_script=''/></MODEL>")
                                .c_str(),
                            false));
  skin.Set("p", 0.5f);
  // q changes too but has no handler, so it leaves no trace in the log.
  skin.Set("q", 0.5f);
  // The host is destroyed before the fixture's model, so the handlers must be cut off by then; the
  // next change of p checks that they are.
  skin.model.DisconnectObjects();
  skin.Set("p", 1.0f);
  // Completion is recorded during the parse, ahead of the script. The script appears once, for the
  // change to 0.5: neither the parse nor the change after the disconnect ran it.
  EXPECT_EQ("complete p:show()", host.recorder.Log());
}

}  // namespace
