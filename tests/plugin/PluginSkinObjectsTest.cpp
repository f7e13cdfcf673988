/*
 * Registers a plug-in's parameters, curves, strings and MIDI mappings in a skin model, then checks
 * which names appear and which of four commands run after a change. An exposure record selects the
 * names; without one, whole families of names are published. The proxies work on a fake timer, so
 * a test sets a value, advances the clock and only then reads the command counts as a string of
 * four digits. The model refers to objects that the tests and the fixture own, and is cleared
 * before these go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"
#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::Audio::Plugin;
using Nimbal::DataModel::Objects::CCaptureParam;
using Nimbal::DataModel::Objects::ICaptureParam;
using Nimbal::DataModel::Objects::IConstCaptureParam;
using Nimbal::DataModel::Objects::IConstParamInfo;
using Nimbal::SkinEngine::CSkinModel;
using NimbalTest::CFakeTimerProvider;
using NimbalTest::CFunctionCommand;

namespace {

// A vector of parameters the test owns.
template <class I>
class TParamVector : public Nimbal::Containers::IVector<I> {
public:
  int GetCount() const override { return static_cast<int>(m_params.size()); }
  // CCaptureParam serves as both the read-write and the const element type, so one class covers
  // inputs and outputs. The index isn't checked.
  const I& GetAt(int index) const override { return *m_params[index]; }
  I& GetAt(int index) override { return *m_params[index]; }
  CCaptureParam& Add(const char* name, int type = 0) {
    // Each parameter has its own allocation, so references to it stay valid when the vector grows.
    m_params.emplace_back(new CCaptureParam());
    m_params.back()->GetParamInfo().SetName(name);
    m_params.back()->GetParamInfo().SetMax(10);
    // A type of 0 leaves the parameter's type as it was built.
    if (type != 0) m_params.back()->GetParamInfo().SetType(type);
    return *m_params.back();
  }

private:
  std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// A vector of one borrowed element.
template <class I>
class TOneVector : public Nimbal::Containers::IConstVector<I> {
public:
  // Keeps a reference, so the element has to outlive the vector; GetAt returns it whatever the
  // index.
  explicit TOneVector(I& element) : m_element(element) {}
  int GetCount() const override { return 1; }
  const I& GetAt(int) const override { return m_element; }

private:
  I& m_element;
};

// A plug-in with three input parameters ("Gain", "Pan", "Mode" of type 3), one
// output parameter and a MIDI controller with one mapping per parameter.
class PluginSkinObjectsTest : public ::testing::Test {
protected:
  PluginSkinObjectsTest() : m_model(&m_timers, nullptr, nullptr) {
    m_inputs.Add("Gain");
    m_inputs.Add("Pan");
    m_inputs.Add("Mode", 3);
    m_outputs.Add("Level");
    // Three input mappings and one output mapping, equal to the parameter counts. One test raises
    // these on purpose.
    m_midi.SetCounts(3, 1);
    m_connections.inputParams = &m_inputs;
    m_connections.outputParams = &m_outputs;
    m_connections.midiController = &m_midi;
  }
  // Runs before any member is destroyed, so the proxies go while parameters, timers and commands
  // still exist.
  ~PluginSkinObjectsTest() override { m_model.Clear(); }

  void Register(bool withExposure = true) {
    // The order of the commands matters. As the tests show, a change to an ordinary input runs the
    // first two; a MIDI input mapping adds the third and a MIDI output mapping the fourth.
    RegisterPluginSkinObjects(m_connections, m_model, withExposure ? &m_model.GetExposure() : nullptr, &m_first,
                              &m_second, &m_third, &m_fourth);
  }
  bool Has(const char* name) { return m_model.GetAllObjects().Find(name) != nullptr; }
  template <class I>
  I* Get(const char* name) {
    Nimbal::Runtime::IDynamicObject* object = m_model.GetAllObjects().Find(name);
    return object ? Nimbal::Runtime::GetInterface<I>(*object) : nullptr;
  }
  // One digit per command, in registration order: "2211" means two runs each of the first and
  // second and one each of the others. It is readable as long as the counts stay below 10.
  std::string Runs() {
    return std::to_string(m_first.GetRuns()) + std::to_string(m_second.GetRuns()) +
           std::to_string(m_third.GetRuns()) + std::to_string(m_fourth.GetRuns());
  }

  CFakeTimerProvider m_timers;
  TParamVector<Nimbal::DataModel::TICaptureObject<float, IConstParamInfo>> m_inputs;
  TParamVector<Nimbal::DataModel::TIConstCaptureObject<float, IConstParamInfo>> m_outputs;
  CMIDIController m_midi;
  CGUIConnections m_connections;
  CFunctionCommand m_first, m_second, m_third, m_fourth;
  CSkinModel m_model;
};

TEST_F(PluginSkinObjectsTest, AReferredInputGetsOneProxyThatReportsOnTheNextTick) {
  // A reference to the second input must not bring in its neighbours or its own pause switch.
  m_model.GetExposure().AddReference("dsp.input1");
  Register();
  EXPECT_TRUE(Has("dsp.input1"));
  for (const char* absent : {"dsp.input0", "dsp.input2", "dsp.input1.paused", "dsp.output0", "midi.input1.cc",
                             "midi.last_message.channel"}) {
    EXPECT_FALSE(Has(absent)) << absent;
  }
  EXPECT_TRUE(Has("midi.last_message"));  // always there, for its refresh time
  EXPECT_EQ(2, m_timers.GetTimerCount());  // the input proxy and the last-message proxy

  m_inputs.GetAt(1).SetValue(4);
  EXPECT_EQ("0000", Runs());  // not at once: on the proxy's timer
  m_timers.Advance(50);
  EXPECT_EQ("1100", Runs());
  EXPECT_EQ(4, Get<IConstCaptureParam>("dsp.input1")->GetValue());
  EXPECT_NE(nullptr, Get<Nimbal::Core::IRefreshTime>("midi.last_message"));
}

TEST_F(PluginSkinObjectsTest, AParameterOfTypeThreeIsNotFollowedByTheSecondCommand) {
  m_model.GetExposure().AddReference("dsp.input2");
  Register();
  // Input 2 is "Mode", of type 3. The same steps on "Pan" give "1100", so the missing second run
  // comes from the type.
  m_inputs.GetAt(2).SetValue(1);
  m_timers.Advance(50);
  EXPECT_EQ("1000", Runs());
}

TEST_F(PluginSkinObjectsTest, APauseOnlyReferenceKeepsTheProxyUnpublishedUnderItsSwitch) {
  // Refers to the switch alone. The proxy behind it has to exist for the switch to act on, but
  // gets no name of its own.
  m_model.GetExposure().AddReference("dsp.input0.paused");
  Register();
  EXPECT_FALSE(Has("dsp.input0"));
  ICaptureParam* pause = Get<ICaptureParam>("dsp.input0.paused");
  ASSERT_NE(nullptr, pause);
  EXPECT_EQ(0, pause->GetValue());

  m_inputs.GetAt(0).SetValue(3);
  m_timers.Advance(50);
  EXPECT_EQ("1100", Runs());  // the unpublished proxy still runs
  pause->SetValue(1);
  m_inputs.GetAt(0).SetValue(5);
  // Twice the wait that was enough before, and the counts still stand at "1100".
  m_timers.Advance(100);
  EXPECT_EQ("1100", Runs());
  // The change to 5 made during the pause isn't lost: the next tick reports it once, taking "1100"
  // to "2200" without another set.
  pause->SetValue(0);
  m_timers.Advance(50);
  EXPECT_EQ("2200", Runs());
  // The fixture clears the model: switch, subscriptions and proxy go without touching freed memory.
}

TEST_F(PluginSkinObjectsTest, WithoutAnExposureRecordEveryNameIsPublishedWithItsInfoAndDefault) {
  Register(false);
  for (const char* name : {"dsp.input0", "dsp.input0.info", "dsp.input0.default", "dsp.input2.paused",
                           "dsp.output0", "dsp.output0.paused.info", "midi.last_message", "midi.last_message.channel",
                           "midi.last_message.cc", "midi.input2.enabled", "midi.output0.max.info"}) {
    EXPECT_TRUE(Has(name)) << name;
  }
  // Leaving out the record doesn't publish the minimum of a plug-in parameter, and a second output
  // mapping doesn't exist.
  EXPECT_FALSE(Has("dsp.input0.min"));
  EXPECT_FALSE(Has("midi.output1.cc"));
  const IConstParamInfo* info = Get<IConstParamInfo>("midi.input0.cc.info");
  ASSERT_NE(nullptr, info);
  // The name is put together from the parameter's "Gain" and the setting's "CC".
  EXPECT_STREQ("Gain CC", info->GetName());
}

TEST_F(PluginSkinObjectsTest, WithoutOutputParametersOnlyInputNamesArePublished) {
  // Takes the MIDI names away as well, although the controller is still connected.
  m_connections.outputParams = nullptr;
  Register(false);
  EXPECT_TRUE(Has("dsp.input0"));
  EXPECT_TRUE(Has("dsp.input0.paused"));
  for (const char* absent : {"dsp.output0", "midi.last_message", "midi.input0.cc"}) {
    EXPECT_FALSE(Has(absent)) << absent;
  }
}

TEST_F(PluginSkinObjectsTest, CurveAndStringOutputsArePublishedAsReferred) {
  using Nimbal::DataModel::Objects::IConstCurveInfo;
  using Nimbal::DataModel::Objects::IConstStringInfo;
  Nimbal::DataModel::Objects::CCurveInfo curveInfo;
  Nimbal::DataModel::Objects::CStringInfo stringInfo;
  TMTCaptureObjectFactory<const Nimbal::Math::IFunction&, IConstCurveInfo> curve;
  TMTCaptureObjectFactory<const char*, IConstStringInfo> text;
  curve.SetInfo(&curveInfo);
  // The function is a temporary that is gone after this statement, as is the one set later. The
  // final Evaluate can give 3 only if the value outlives them.
  curve.SetValue(Nimbal::Math::CConstantFunction(1));
  text.SetInfo(&stringInfo);
  text.SetValue("a");
  TOneVector<Nimbal::DataModel::TIConstCaptureObjectFactory<const Nimbal::Math::IFunction&, IConstCurveInfo>> curves(
      curve);
  TOneVector<Nimbal::DataModel::TIConstCaptureObjectFactory<const char*, IConstStringInfo>> texts(text);
  m_connections.curves = &curves;
  m_connections.strings = &texts;
  // One reference to a value and one to a pause switch: each publishes that name and not its
  // counterpart.
  for (const char* name : {"dsp.output_curve0", "dsp.output_string0.paused"}) m_model.GetExposure().AddReference(name);
  Register();
  EXPECT_TRUE(Has("dsp.output_curve0"));
  EXPECT_FALSE(Has("dsp.output_curve0.paused"));
  EXPECT_FALSE(Has("dsp.output_string0"));
  EXPECT_TRUE(Has("dsp.output_string0.paused"));

  curve.SetValue(Nimbal::Math::CConstantFunction(3));
  m_timers.Advance(50);
  EXPECT_EQ(3, Get<Nimbal::DataModel::Objects::IConstCaptureCurve>("dsp.output_curve0")->GetValue().Evaluate(0));
  EXPECT_EQ("0000", Runs());  // outputs follow no command
  m_model.Clear();  // before the outputs go
}

TEST_F(PluginSkinObjectsTest, MIDIMappingsFollowTheirDirectionsCommand) {
  for (const char* name : {"midi.input0.channel", "midi.output0.min"}) m_model.GetExposure().AddReference(name);
  Register();
  m_midi.GetInputSettings().GetAt(0).SetChannel(5);
  m_timers.Advance(50);
  EXPECT_EQ("1110", Runs());
  EXPECT_EQ(5, Get<IConstCaptureParam>("midi.input0.channel")->GetValue());
  // Counts carry on from "1110": an output change adds one to the first, second and fourth, which
  // makes "2211".
  m_midi.GetOutputSettings().GetAt(0).SetMin(2);
  m_timers.Advance(50);
  EXPECT_EQ("2211", Runs());
}

TEST_F(PluginSkinObjectsTest, SettingsBeyondTheParametersAreNotPublished) {
  // The smaller count wins: 5 mappings against 3 inputs end at index 2, and 3 against 1 output end
  // at index 0.
  m_midi.SetCounts(5, 3);  // more mappings than parameters in both directions
  Register(false);
  EXPECT_TRUE(Has("midi.input2.cc"));
  EXPECT_TRUE(Has("midi.output0.cc"));
  for (const char* absent : {"midi.input3.cc", "midi.input4.enabled", "midi.output1.cc"}) {
    EXPECT_FALSE(Has(absent)) << absent;
  }
}

TEST_F(PluginSkinObjectsTest, ANameTheModelAlreadyHoldsLeavesTheFirstObjectInPlace) {
  CCaptureParam own;
  // Occupies the name before registration. Register returns nothing, so the clash shows only in
  // the pointer found afterwards.
  ASSERT_TRUE(m_model.AddParam("dsp.input0", &own, 1, false));
  m_model.GetExposure().AddReference("dsp.input0");
  Register();
  EXPECT_EQ(&own, Get<IConstCaptureParam>("dsp.input0"));
  // The borrowed parameter is a local and goes before the fixture's destructor runs, so the model
  // lets go of it here.
  m_model.Clear();
}

}  // namespace
