/*
 * Checks single MIDI and automation settings: their defaults, change events, copying, creation by
 * identifier, and storage in memory and XML data objects. Reading works field by field, so a false
 * result from DeSerialize does not mean that the object is unchanged: good fields are taken and a
 * bad number leaves the old value. The curve differs, as an unusable one becomes Linear. The last
 * test covers the controller that holds vectors of these settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/AutomationSetting.h"
#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "support/EventRecorder.h"

using Nimbal::Audio::Plugin::CAutomationSetting;
using Nimbal::Audio::Plugin::CMIDICCSetting;
using Nimbal::Audio::Plugin::CMIDIController;
using Nimbal::DataModel::Objects::EParamValueCurve;
using Nimbal::Serialization::CMemDataObject;

namespace {

// Both events write to one recorder, so the log shows their order as well as their number. Create
// it after the setting is prepared, or the setup calls appear in the log too.
struct SRecorded {
  explicit SRecorded(CMIDICCSetting& setting) {
    setting.GetEnableChangedEventProvider().Connect(recorder.Listener("enable"));
    setting.GetChangedEvent().Connect(recorder.Listener("changed"));
  }
  NimbalTest::CEventRecorder recorder;
};

// Each field differs from that of a fresh setting, so one that is dropped while copying or storing
// shows up in ExpectSame.
CMIDICCSetting Mapped() {
  CMIDICCSetting setting;
  setting.SetChannel(16);
  setting.SetNumber(74);
  setting.SetEnabled(true);
  setting.SetCurve(Nimbal::DataModel::Objects::eParamValueCurveExp2);
  setting.SetMin(-60.0f);
  setting.SetMax(12.5f);
  return setting;
}

void ExpectSame(const CMIDICCSetting& a, const CMIDICCSetting& b) {
  EXPECT_EQ(a.GetChannel(), b.GetChannel());
  EXPECT_EQ(a.GetNumber(), b.GetNumber());
  EXPECT_EQ(a.IsEnabled(), b.IsEnabled());
  EXPECT_EQ(a.GetCurve(), b.GetCurve());
  EXPECT_EQ(a.GetMin(), b.GetMin());
  EXPECT_EQ(a.GetMax(), b.GetMax());
}

}  // namespace

TEST(MIDICCSetting, FreshSettingWritesItsDefaults) {
  CMIDICCSetting setting;
  CMemDataObject stored;
  EXPECT_TRUE(setting.Serialize(stored));
  // The variables start with values that differ from the expected defaults, so a read that reports
  // success without writing anything is caught.
  int channel = -1, version = -1, number = -1;
  bool enabled = true;
  char* curve = nullptr;
  float min = 1.0f, max = 1.0f;
  EXPECT_TRUE(stored.ReadInt("channel", &channel) && stored.ReadInt("version", &version) &&
              stored.ReadInt("number", &number) && stored.ReadBool("enabled", &enabled) &&
              stored.ReadString("curve", &curve) && stored.ReadFloat("min", &min) && stored.ReadFloat("max", &max));
  EXPECT_EQ(0, channel);
  EXPECT_EQ(1, version);
  EXPECT_EQ(0, number);
  EXPECT_FALSE(enabled);
  EXPECT_STREQ("Linear", curve);
  EXPECT_EQ(0.0f, min);
  EXPECT_EQ(0.0f, max);
  // ReadString hands over an array that the caller has to release.
  delete[] curve;
  EXPECT_STREQ("{F6541269-6409-4db8-B203-22D1BA7AD106}", setting.GetTypeId());
}

TEST(MIDICCSetting, RoundTripNotifiesOnceAndRereadingNotifiesNothing) {
  const CMIDICCSetting source = Mapped();
  CMemDataObject stored;
  ASSERT_TRUE(source.Serialize(stored));
  CMIDICCSetting target;
  SRecorded events(target);
  EXPECT_TRUE(target.DeSerialize(stored));
  ExpectSame(source, target);
  // Six fields change, but the read raises one enable event and then one changed event. Reading
  // the same record again finds equal values and raises none.
  EXPECT_EQ("enable changed", events.recorder.Log());
  events.recorder.Clear();
  EXPECT_TRUE(target.DeSerialize(stored));
  EXPECT_EQ("", events.recorder.Log());
}

TEST(MIDICCSetting, EveryCurveNameRoundTripsAndUnnamedCurvesAreNotWritten) {
  for (int code = 0; code < 13; ++code) {
    CMIDICCSetting source;
    source.SetCurve(static_cast<EParamValueCurve>(code));
    CMemDataObject stored;
    EXPECT_TRUE(source.Serialize(stored)) << code;
    CMIDICCSetting target;
    // The target starts on the next curve, with 12 wrapping round to 0, so a match has to come
    // from the stored name.
    target.SetCurve(static_cast<EParamValueCurve>((code + 1) % 13));
    EXPECT_TRUE(target.DeSerialize(stored)) << code;
    EXPECT_EQ(code, target.GetCurve());
  }
  // The codes 13 and -1 lie just outside the named curves 0 to 12. Serialize reports failure but
  // still writes the other fields, including the range.
  for (int code : {13, -1}) {
    CMIDICCSetting source = Mapped();
    source.SetCurve(static_cast<EParamValueCurve>(code));
    CMemDataObject stored;
    EXPECT_FALSE(source.Serialize(stored));
    float min = 0.0f;
    EXPECT_TRUE(stored.ReadFloat("min", &min));
    EXPECT_TRUE(stored.ReadFloat("max", &min));
    // Read back, the record keeps everything but the curve, which is Linear.
    CMIDICCSetting target;
    EXPECT_FALSE(target.DeSerialize(stored));
    EXPECT_EQ(Nimbal::DataModel::Objects::eParamValueCurveLinear, target.GetCurve());
    EXPECT_EQ(74, target.GetNumber());
    EXPECT_EQ(-60.0f, target.GetMin());
  }
}

TEST(MIDICCSetting, BadStoredValuesAreRejectedAndTheRestIsKept) {
  // The damage function overwrites one key in a good record, and the remaining fields are the
  // values expected afterwards. The record holds channel 16 and number 74 while the target starts
  // with 5 and 9, so a 5 or a 9 in a row means that the stored value was refused. Accepted
  // channels end at 16 and numbers at 127. Curve names are case-sensitive.
  struct SCase {
    const char* name;
    void (*damage)(CMemDataObject&);
    int channel, number;
    EParamValueCurve curve;
  };
  const EParamValueCurve linear = Nimbal::DataModel::Objects::eParamValueCurveLinear;
  const EParamValueCurve exp2 = Nimbal::DataModel::Objects::eParamValueCurveExp2;
  const SCase cases[] = {
      {"channel 17", [](CMemDataObject& s) { s.WriteInt("channel", 17); }, 5, 74, exp2},
      {"channel -1", [](CMemDataObject& s) { s.WriteInt("channel", -1); }, 5, 74, exp2},
      {"number 128", [](CMemDataObject& s) { s.WriteInt("number", 128); }, 16, 9, exp2},
      {"number -5", [](CMemDataObject& s) { s.WriteInt("number", -5); }, 16, 9, exp2},
      {"curve in other case", [](CMemDataObject& s) { s.WriteString("curve", "exp2"); }, 16, 74, linear},
      {"curve as a number", [](CMemDataObject& s) { s.WriteInt("curve", 99); }, 16, 74, linear},
  };
  for (const SCase& c : cases) {
    CMemDataObject stored;
    ASSERT_TRUE(Mapped().Serialize(stored));
    c.damage(stored);
    CMIDICCSetting target;
    target.SetChannel(5);
    target.SetNumber(9);
    EXPECT_FALSE(target.DeSerialize(stored)) << c.name;
    EXPECT_EQ(c.channel, target.GetChannel()) << c.name;
    EXPECT_EQ(c.number, target.GetNumber()) << c.name;
    EXPECT_EQ(c.curve, target.GetCurve()) << c.name;
    EXPECT_TRUE(target.IsEnabled()) << c.name;
    EXPECT_EQ(12.5f, target.GetMax()) << c.name;
  }
}

// A field whose text holds no number keeps the value it had, whichever field
// was read before it.
TEST(MIDICCSetting, AFieldWhoseTextIsNoNumberKeepsItsOwnValue) {
  struct SCase {
    const char *channel, *number, *min, *max;
    int wantChannel, wantNumber;
    float wantMin, wantMax;
  };
  // The value 1e39 is beyond the largest float, about 3.4e38, so both limits keep their old -1 and
  // 2. In the third row min keeps -1 while max still takes 0.75. Empty elements count as text
  // without a number.
  const SCase cases[] = {
      {"x", "74", "0.25", "0.75", 3, 74, 0.25f, 0.75f},
      {"5", "x", "0.25", "0.75", 5, 9, 0.25f, 0.75f},
      {"5", "74", "abc", "0.75", 5, 74, -1.0f, 0.75f},
      {"5", "74", "0.25", "abc", 5, 74, 0.25f, 2.0f},
      {"5", "74", "1e39", "1e39", 5, 74, -1.0f, 2.0f},
      {"", "", "", "", 3, 9, -1.0f, 2.0f},
  };
  for (const SCase& c : cases) {
    const std::string text = std::string("<Row><version>1</version><channel>") + c.channel + "</channel><number>" +
                             c.number + "</number><enabled>1</enabled><curve>Linear</curve><min>" + c.min +
                             "</min><max>" + c.max + "</max></Row>";
    SCOPED_TRACE(text);
    Nimbal::Serialization::CXmlDataObject stored("Row");
    ASSERT_TRUE(stored.LoadFromMemory(text.c_str(), int(text.size())));
    CMIDICCSetting target;
    target.SetChannel(3);
    target.SetNumber(9);
    target.SetMin(-1.0f);
    target.SetMax(2.0f);
    target.DeSerialize(stored);
    EXPECT_EQ(c.wantChannel, target.GetChannel());
    EXPECT_EQ(c.wantNumber, target.GetNumber());
    EXPECT_EQ(c.wantMin, target.GetMin());
    EXPECT_EQ(c.wantMax, target.GetMax());
    // The flag is stored as 1 in each row, so this shows that bad fields elsewhere do not keep it
    // from being read.
    EXPECT_TRUE(target.IsEnabled());
  }
}

// Stored vectors name the class of their items; the registry makes a default
// setting for its identifier only, asked as class and as interface alike.
TEST(MIDICCSetting, FactoryCreatesDefaultSettingsForItsIdentifierOnly) {
  const char* id = "{F6541269-6409-4db8-B203-22D1BA7AD106}";
  EXPECT_STREQ(id, CMIDICCSetting().GetTypeId());
  std::unique_ptr<CMIDICCSetting> created(Nimbal::Runtime::CreateObject<CMIDICCSetting>(id));
  ASSERT_NE(nullptr, created);
  ExpectSame(CMIDICCSetting(), *created);
  // The untyped call returns void*, which has to be cast back to the concrete class before delete.
  void* same = Nimbal::Runtime::CreateObject(id, id);
  EXPECT_NE(nullptr, same);
  delete static_cast<CMIDICCSetting*>(same);
  // Identifiers are compared with their case, so the lower-case spelling finds nothing. A known
  // identifier asked for as another interface gives null as well.
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject("{f6541269-6409-4db8-b203-22d1ba7ad106}", id));
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(id, "IFunction"));
}

TEST(MIDICCSetting, SettersNotifyOnlyOnChange) {
  CMIDICCSetting setting;
  SRecorded events(setting);
  setting.SetMin(0.0f);
  // NaN compares unequal to everything, so a plain inequality test would store it and raise an
  // event. The setter refuses it and max stays 0.
  setting.SetMax(std::numeric_limits<float>::quiet_NaN());
  setting.SetChannel(0);
  EXPECT_EQ("", events.recorder.Log());
  EXPECT_EQ(0.0f, setting.GetMax());
  setting.SetEnabled(true);
  setting.SetNumber(1);
  EXPECT_EQ("enable changed changed", events.recorder.Log());
}

TEST(MIDICCSetting, CopiesTakeValuesButNotListeners) {
  CMIDICCSetting source = Mapped();
  SRecorded events(source);
  CMIDICCSetting copy(source);
  ExpectSame(source, copy);
  CMIDICCSetting assigned;
  assigned = source;
  ExpectSame(source, assigned);
  // Both the copy constructor and the assignment are tried. If either had shared the listeners,
  // changing the new object would write to the source's recorder.
  copy.SetNumber(1);
  assigned.SetEnabled(false);
  EXPECT_EQ("", events.recorder.Log());
}

TEST(AutomationSetting, StoresTheFlagAndNotifiesOnChange) {
  CAutomationSetting setting;
  EXPECT_TRUE(setting.IsEnabled());
  NimbalTest::CEventRecorder recorder;
  setting.GetEnableChangedEventProvider().Connect(recorder.Listener("enable"));
  setting.GetChangedEvent().Connect(recorder.Listener("changed"));
  // An automation setting starts enabled, unlike a MIDI one, so the first call is a change and the
  // second is not.
  setting.SetEnabled(false);
  setting.SetEnabled(false);
  EXPECT_EQ("enable changed", recorder.Log());

  CMemDataObject stored;
  EXPECT_TRUE(setting.Serialize(stored));
  int version = 0;
  EXPECT_TRUE(stored.ReadInt("version", &version));
  EXPECT_EQ(1, version);
  CAutomationSetting target;
  EXPECT_TRUE(target.DeSerialize(stored));
  EXPECT_FALSE(target.IsEnabled());
}

TEST(AutomationSetting, MissingValuesMakeTheReadFail) {
  CMemDataObject noEnabled;
  noEnabled.WriteInt("version", 1);
  CAutomationSetting setting;
  NimbalTest::CEventRecorder recorder;
  setting.GetChangedEvent().Connect(recorder.Listener("changed"));
  // Without the flag the read fails, the old value stays and no event is raised.
  EXPECT_FALSE(setting.DeSerialize(noEnabled));
  EXPECT_TRUE(setting.IsEnabled());
  EXPECT_EQ("", recorder.Log());

  CMemDataObject noVersion;
  noVersion.WriteBool("enabled", false);
  // Without the version the read also fails, but the flag is still taken and its event raised.
  EXPECT_FALSE(setting.DeSerialize(noVersion));
  EXPECT_FALSE(setting.IsEnabled());
  EXPECT_EQ("changed", recorder.Log());
}

TEST(MIDIController, SizesItsVectorsWithDefaultSettings) {
  CMIDIController controller;
  // The second count sizes the automation vector as well as the output vector.
  controller.SetCounts(3, 2);
  EXPECT_EQ(3, controller.GetInputSettings().GetCount());
  EXPECT_EQ(2, controller.GetOutputSettings().GetCount());
  EXPECT_EQ(2, controller.GetAutomationSettings().GetCount());
  // GetAt gives access to the stored entry itself, so the change is seen by the next call.
  controller.GetInputSettings().GetAt(2).SetNumber(7);
  EXPECT_EQ(7, controller.GetInputSettings().GetAt(2).GetNumber());
  EXPECT_FALSE(controller.GetOutputSettings().GetAt(1).IsEnabled());
  EXPECT_TRUE(controller.GetAutomationSettings().GetAt(1).IsEnabled());
  // Channel 0 in the last message means that nothing has been received yet.
  EXPECT_EQ(0, controller.GetLastMessage().GetChannel());
}
