/*
 * Checks parameters that publish state living in other objects: the fields of a MIDI controller
 * mapping, the last controller message, and the pause state of timer proxies. Writing to a
 * connected mapping field converts the float and hands it to the mapping, whose change event then
 * comes back through the field wrappers to their listeners. Reading goes to the mapping again,
 * while names, units and ranges derive from the mapped parameter. The tests follow both
 * directions, then the cases where a wrapper has to announce writes by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/Audio/Plugin/PluginSettingParams.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/Math/Constant.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using namespace Nimbal::Audio::Plugin;
using Nimbal::DataModel::Objects::CCaptureParam;
using Nimbal::DataModel::Objects::CCaptureParamTimerProxy;
using Nimbal::DataModel::Objects::IConstParamInfo;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeTimerProvider;

namespace {

std::string Text(const IConstParamInfo& record, float value) {
  char* text = nullptr;
  // ToText allocates the text and leaves it to the caller, so it is copied into the string before
  // delete[]. A text left null becomes an empty string.
  record.GetValueToText()->ToText(value, &text);
  std::string result = text != nullptr ? text : "";
  delete[] text;
  return result;
}

// One mapping with its five published fields, over a parameter "Gain" in dB.
class MIDISettingParamsTest : public ::testing::Test {
protected:
  MIDISettingParamsTest() {
    // Filled in before the fields are created, because their records take name, unit and range
    // from this one.
    CParamInfo& record = m_param.GetParamInfo();
    record.SetName("Gain");
    record.SetUnit("dB");
    record.SetMin(-12);
    record.SetMax(12);
    record.SetDefault(0);
    for (int f = 0; f < eMIDICCFieldCount; ++f) {
      const auto field = static_cast<EMIDICCSettingField>(f);
      m_fields[f].reset(CreateMIDICCSettingParam(m_setting, m_param.GetInfo(), field));
      // Each listener logs its field's name, so the log shows which wrappers fired and in which
      // order.
      m_fields[f]->GetValueChangedEventProvider().Connect(m_recorder.Listener(GetMIDICCSettingFieldName(field)));
    }
  }
  IPublishedSettingParam& Field(EMIDICCSettingField field) { return *m_fields[field]; }

  CCaptureParam m_param;
  CMIDICCSetting m_setting;
  CEventRecorder m_recorder;
  // Declared last and so destroyed first: the wrappers go away before the mapping, the parameter
  // and the recorder they are tied to.
  std::unique_ptr<IPublishedSettingParam> m_fields[eMIDICCFieldCount];
};

TEST_F(MIDISettingParamsTest, OneChangeOfTheMappingReachesItsFourValueWrappers) {
  // The mapping does not tell which of its values moved, so all four value wrappers fire although
  // only the minimum changed. The enabled wrapper stays silent.
  m_setting.SetMin(-6);
  EXPECT_EQ("channel cc min max", m_recorder.Log());
  m_recorder.Clear();
  // Switching the mapping on reaches all five wrappers, each exactly once.
  m_setting.SetEnabled(true);
  for (const char* name : {"channel", "cc", "min", "max", "enabled"}) EXPECT_EQ(1, m_recorder.Count(name)) << name;
  m_recorder.Clear();
  Field(eMIDICCChannel).SetValue(static_cast<float>(m_setting.GetChannel()));  // unchanged: no relay
  EXPECT_EQ("", m_recorder.Log());
}

TEST_F(MIDISettingParamsTest, WritesConvertWithoutClamping) {
  // Channel and number drop the fraction towards zero: 3.9 gives 3, and -0.5 gives 0, not -1.
  // Channel 20 is kept although the record's maximum is 16. The range ends keep their fractions,
  // and for the switch any value other than 0, such as 0.4, reads back as 1.
  const struct {
    EMIDICCSettingField field;
    float written;
    float read;
  } cases[] = {
      {eMIDICCChannel, 3.9f, 3}, {eMIDICCChannel, -0.5f, 0}, {eMIDICCChannel, 20, 20},
      {eMIDICCNumber, 64.5f, 64}, {eMIDICCMin, -20.25f, -20.25f}, {eMIDICCMax, 1.5f, 1.5f},
      {eMIDICCEnabled, 0.4f, 1}, {eMIDICCEnabled, 0, 0},
  };
  for (const auto& c : cases) {
    Field(c.field).SetValue(c.written);
    EXPECT_EQ(c.read, Field(c.field).GetValue()) << GetMIDICCSettingFieldName(c.field) << " " << c.written;
  }
  // The cases write to one mapping in turn, so the last channel written, 20, and the last switch
  // value, 0, are what remain.
  EXPECT_EQ(20, m_setting.GetChannel());
  EXPECT_FALSE(m_setting.IsEnabled());
}

TEST_F(MIDISettingParamsTest, RecordsCarryTheParametersNameAndRange) {
  const IConstParamInfo& channel = Field(eMIDICCChannel).GetInfo();
  EXPECT_STREQ("Gain Channel", channel.GetName());
  EXPECT_EQ(1, channel.GetType());
  EXPECT_EQ(16.0f, channel.GetMax());
  // A mapping's channel prints as a whole number, while the last message's channel further down
  // prints 5 as "5.00".
  EXPECT_EQ("3", Text(channel, 3));

  const IConstParamInfo& cc = Field(eMIDICCNumber).GetInfo();
  EXPECT_STREQ("Gain CC", cc.GetName());
  // 65 is only the record's default. A new mapping does not start with it, as the next check
  // shows.
  EXPECT_EQ(65.0f, cc.GetDefault());
  EXPECT_EQ(0.0f, Field(eMIDICCNumber).GetValue());  // the setting's own number

  const IConstParamInfo& min = Field(eMIDICCMin).GetInfo();
  EXPECT_STREQ("Gain min", min.GetName());
  EXPECT_STREQ("dB", min.GetUnit());
  EXPECT_EQ(-12.0f, min.GetMin());
  EXPECT_EQ(12.0f, min.GetMax());
  // Compared with the parameter's own output, not with a fixed text, so the field must format
  // values exactly as its parameter does.
  EXPECT_EQ(Text(m_param.GetInfo(), 1.5f), Text(min, 1.5f));
  EXPECT_STREQ("Gain max", Field(eMIDICCMax).GetInfo().GetName());

  const IConstParamInfo& enabled = Field(eMIDICCEnabled).GetInfo();
  EXPECT_STREQ("Gain Enabled", enabled.GetName());
  EXPECT_EQ(0, enabled.GetType());
  EXPECT_EQ("On", Text(enabled, 1));
}

TEST_F(MIDISettingParamsTest, DisconnectedWrapperReadsItsDefaultAndStillAnnouncesWrites) {
  Field(eMIDICCNumber).Disconnect();
  // With the mapping gone, the wrapper falls back on the default in its record.
  EXPECT_EQ(65.0f, Field(eMIDICCNumber).GetValue());
  Field(eMIDICCNumber).SetValue(7);
  // The written 7 does not reach the mapping, which stays at 0. The event is still raised, so
  // listeners hear of the write without the mapping's help.
  EXPECT_EQ(0, m_setting.GetNumber());
  EXPECT_EQ("cc", m_recorder.Log());

  m_recorder.Clear();
  Field(eMIDICCNumber).GetBeginCaptureEventProvider().Connect(m_recorder.Listener("begin"));
  Field(eMIDICCNumber).GetEndCaptureEventProvider().Connect(m_recorder.Listener("end"));
  // Capture state works without a mapping too: this end has no begin before it and is silent, and
  // the second of the two begins adds no event.
  Field(eMIDICCNumber).EndCapture();
  Field(eMIDICCNumber).BeginCapture();
  Field(eMIDICCNumber).BeginCapture();
  EXPECT_TRUE(Field(eMIDICCNumber).IsCaptured());
  EXPECT_EQ("begin", m_recorder.Log());
}

TEST(MIDISettingParams, OnlySettingsWithAParameterArePublished) {
  const struct {
    int settings, params, published;
  } cases[] = {{3, 2, 2}, {2, 3, 2}, {0, 4, 0}, {2, -1, 0}};
  // The smaller of the two counts wins, and a negative parameter count is treated as none: 3 and 2
  // give 2, 2 and -1 give 0.
  for (const auto& c : cases) {
    CMIDIController controller;
    controller.SetCounts(c.settings, 0);
    EXPECT_EQ(c.published, GetMappedMIDICCSettingsCount(controller.GetInputSettings(), c.params))
        << c.settings << " settings, " << c.params << " parameters";
  }
}

TEST(MIDISettingParams, LastMessageAndPaneRangeRecords) {
  CMIDICCMessage message;
  message.SetChannel(5);
  message.SetNumber(74);
  std::unique_ptr<CMIDICCMessageParam> channel(CreateLastMessageChannelParam(message, "Channel", 1));
  std::unique_ptr<CMIDICCMessageParam> number(CreateLastMessageNumberParam(message, "CC"));
  EXPECT_EQ(5.0f, channel->GetValue());
  EXPECT_EQ(74.0f, number->GetValue());
  EXPECT_EQ(1.0f, channel->GetInfo().GetMin());
  EXPECT_EQ(1.0f, channel->GetInfo().GetDefault());
  EXPECT_EQ("5.00", Text(channel->GetInfo(), 5));  // the record's own format

  CCaptureParam param;
  param.GetParamInfo().SetMin(-1);
  param.GetParamInfo().SetMax(3);
  CMIDICCSetting setting;
  std::unique_ptr<CMIDICCSettingRangeParam> paneMax(CreateMIDIMaxParam(setting, param.GetInfo(), false));
  // The upper end of the range defaults to the parameter's maximum, here 3.
  EXPECT_EQ(3.0f, paneMax->GetInfo().GetDefault());
  CEventRecorder recorder;
  paneMax->GetValueChangedEventProvider().Connect(recorder.Listener("max"));
  paneMax->SetValue(2);
  // An equal value is announced again, unlike the connected mapping fields above, which stay
  // silent when nothing changes.
  paneMax->SetValue(2);
  EXPECT_EQ("max max", recorder.Log());  // no event of its own to relay
}

TEST(PauseSwitch, FiresOnEverySetAndPausesItsProxy) {
  CFakeTimerProvider timers;
  CCaptureParam param;
  param.GetParamInfo().SetMax(10);
  CCaptureParamTimerProxy proxy(param, &timers);
  std::unique_ptr<CInputParamPauseParam> pause(CreatePauseParam(proxy, "dsp.input0.paused"));
  EXPECT_STREQ("dsp.input0.paused", pause->GetInfo().GetName());
  EXPECT_EQ(0.0f, pause->GetValue());
  CEventRecorder recorder;
  pause->GetValueChangedEventProvider().Connect(recorder.Listener("paused"));
  proxy.GetValueChangedEventProvider().Connect(recorder.Listener("value"));

  // The switch reports both writes, although the second changes nothing.
  pause->SetValue(1);
  pause->SetValue(1);
  EXPECT_TRUE(proxy.IsPaused());
  param.SetValue(4);
  // The new value 4 is held back while paused, so the log gains no "value" here.
  timers.Advance(100);
  EXPECT_EQ("paused paused", recorder.Log());
  pause->SetValue(0);
  // Switching off logs the third "paused". The value held back then arrives with the next tick.
  timers.Advance(50);
  EXPECT_EQ("paused paused paused value", recorder.Log());
}

TEST(PauseSwitch, SwitchesACurveOutputProxy) {
  CFakeTimerProvider timers;
  Nimbal::DataModel::Objects::CCurveInfo info;
  TMTCaptureObjectFactory<const Nimbal::Math::IFunction&, Nimbal::DataModel::Objects::IConstCurveInfo> output;
  output.SetInfo(&info);
  // Set before the proxy is built, since the proxy takes its starting copy during construction.
  output.SetValue(Nimbal::Math::CConstantFunction(1));
  Nimbal::DataModel::CConstCaptureCurveTimerProxy proxy(output, &timers);
  // The proxy's type selects this overload, which returns a switch class of its own for curve
  // outputs.
  std::unique_ptr<CCurveOutputPauseParam> pause(CreatePauseParam(proxy, "dsp.output_curve0.paused"));
  pause->SetValue(1);
  EXPECT_TRUE(proxy.IsPaused());
  EXPECT_EQ(1.0f, pause->GetValue());
}

}  // namespace
