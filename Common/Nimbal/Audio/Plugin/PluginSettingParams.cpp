/*
 * Turns getter and setter pairs of MIDI CC settings, last messages and timer proxies into float
 * parameters that widgets can show. Each creator binds a new wrapper to its target through member
 * pointers, picks the event to relay, fills the wrapper's info record and returns it. Records get
 * fixed ranges through SetUpRecord, except for the range minimum and maximum, which start as a
 * copy of the mapped parameter's record. CreateMIDICCSettingParam picks the creator for a field,
 * and nothing is kept between calls.
 */
#include "Nimbal/Audio/Plugin/PluginSettingParams.h"

#include <algorithm>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IParamValueToText;

namespace {

// Indexed by EMIDICCSettingField, so the order must follow the enum. A field added there without a
// name here would leave a null entry at the end.
const char* const kFieldNames[eMIDICCFieldCount] = {"channel", "cc", "min", "max", "enabled"};

// The parameter's display name followed by suffix.
Core::CCharString NameAfter(const IConstParamInfo& param, const char* suffix) {
  // Callers use the result as a temporary, so the pointer from its GetString() holds only until
  // the end of the statement that sets the name.
  Core::CCharString name(param.GetName());
  name += suffix;
  return name;
}

// Fills a wrapper's fresh float record. Setting the type keeps the record's
// own text format unless a formatter (owned by the record) is given.
void SetUpRecord(CParamInfo& record, const char* name, int type, float min, float max, float defaultValue,
                 IParamValueToText* formatter) {
  record.SetName(name);
  record.SetType(type);
  record.SetMin(min);
  record.SetMax(max);
  record.SetDefault(defaultValue);
  // The record takes ownership, so every call needs a formatter of its own; one shared by two
  // records would be freed twice.
  if (formatter != nullptr) record.SetValueToText(formatter, true);
}

// Records hold floats; "%.0f" drops the decimals, so 65.0 reads as 65.
IParamValueToText* IntegerFormat() { return new CParamValueToText("%.0f", false, "{value}"); }

// The two member pointers alone decide which integer field is bound; channel and CC number share
// the same change event.
CMIDICCSettingIntParam* CreateIntParam(IMIDICCSetting& setting, int (IMIDICCSetting::*get)() const,
                                       void (IMIDICCSetting::*set)(int)) {
  return new CMIDICCSettingIntParam(&setting, get, set, nullptr, nullptr, &setting.GetChangedEvent(), nullptr,
                                    nullptr);
}

CMIDICCSettingRangeParam* CreateRangeParam(IMIDICCSetting& setting, const IConstParamInfo& param, bool max,
                                           bool relay) {
  // The max flag selects getter and setter together, so a wrapper cannot read one end of the range
  // and write the other.
  CMIDICCSettingRangeParam* wrapper = new CMIDICCSettingRangeParam(
      &setting, max ? &IMIDICCSetting::GetMax : &IMIDICCSetting::GetMin,
      max ? &IMIDICCSetting::SetMax : &IMIDICCSetting::SetMin, nullptr, nullptr,
      relay ? &setting.GetChangedEvent() : nullptr, nullptr, nullptr);
  CParamInfo& record = wrapper->GetInfoRecord();
  // The copy comes first so that the name and default set below replace whatever it brought in.
  record.CopyFrom(param);
  record.SetName(NameAfter(param, max ? " max" : " min").GetString());
  // For a parameter ranging from -24 to 12, the max wrapper defaults to 12 and the min wrapper to
  // -24. With relay on, the default stays as copied.
  if (!relay) record.SetDefault(max ? param.GetMax() : param.GetMin());
  return wrapper;
}

// Proxy is deduced from the argument, but Wrapper appears only in the return type, so callers must
// name it.
template <class Wrapper, class Proxy>
Wrapper* CreatePauseSwitch(Proxy& proxy, const char* name) {
  Wrapper* wrapper = new Wrapper(&proxy, &Proxy::IsPaused, &Proxy::SetPaused, nullptr, nullptr, nullptr, nullptr,
                                 nullptr);
  SetUpRecord(wrapper->GetInfoRecord(), name, DataModel::Objects::eParamTypeBoolean, 0, 1, 0, nullptr);
  return wrapper;
}

}  // namespace

const char* GetMIDICCSettingFieldName(EMIDICCSettingField field) {
  // Both ends are checked because an enum variable can carry a value outside its names;
  // eMIDICCFieldCount itself also yields the empty string.
  return field >= 0 && field < eMIDICCFieldCount ? kFieldNames[field] : "";
}

IPublishedSettingParam* CreateMIDICCSettingParam(IMIDICCSetting& setting, const IConstParamInfo& param,
                                                 EMIDICCSettingField field) {
  switch (field) {
    case eMIDICCChannel:
      return CreateMIDIChannelParam(setting, param);
    case eMIDICCNumber:
      return CreateMIDINumberParam(setting, param);
    case eMIDICCMin:
      // Min and max are created with their default relay of true, so wrappers made through this
      // switch follow the setting's change event.
      return CreateMIDIMinParam(setting, param);
    case eMIDICCMax:
      return CreateMIDIMaxParam(setting, param);
    case eMIDICCEnabled:
      return CreateMIDIEnabledParam(setting, param);
    default:
      return nullptr;
  }
}

CMIDICCSettingIntParam* CreateMIDIChannelParam(IMIDICCSetting& setting, const IConstParamInfo& param) {
  CMIDICCSettingIntParam* wrapper = CreateIntParam(setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel);
  SetUpRecord(wrapper->GetInfoRecord(), NameAfter(param, " Channel").GetString(),
              DataModel::Objects::eParamTypeInteger, 0, CMIDICCSetting::kMaxChannel, 0, IntegerFormat());
  return wrapper;
}

CMIDICCSettingIntParam* CreateMIDINumberParam(IMIDICCSetting& setting, const IConstParamInfo& param) {
  CMIDICCSettingIntParam* wrapper = CreateIntParam(setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber);
  // The default of 65 goes into the record only; the setting's own number is not written here.
  SetUpRecord(wrapper->GetInfoRecord(), NameAfter(param, " CC").GetString(), DataModel::Objects::eParamTypeInteger, 0,
              CMIDICCSetting::kMaxNumber, 65, IntegerFormat());
  return wrapper;
}

CMIDICCSettingEnableParam* CreateMIDIEnabledParam(IMIDICCSetting& setting, const IConstParamInfo& param) {
  // The wrapper type is declared on IEnable, so the setting is bound through that interface, whose
  // event is separate from the GetChangedEvent used for the other fields.
  Core::IEnable& target = setting;
  CMIDICCSettingEnableParam* wrapper =
      new CMIDICCSettingEnableParam(&target, &Core::IConstEnable::IsEnabled, &Core::IEnable::SetEnabled, nullptr,
                                    nullptr, &target.GetEnableChangedEventProvider(), nullptr, nullptr);
  SetUpRecord(wrapper->GetInfoRecord(), NameAfter(param, " Enabled").GetString(),
              DataModel::Objects::eParamTypeBoolean, 0, 1, 0, new CEnumToText("Off;On", 0));
  return wrapper;
}

CMIDICCSettingRangeParam* CreateMIDIMinParam(IMIDICCSetting& setting, const IConstParamInfo& param, bool relay) {
  return CreateRangeParam(setting, param, false, relay);
}

CMIDICCSettingRangeParam* CreateMIDIMaxParam(IMIDICCSetting& setting, const IConstParamInfo& param, bool relay) {
  return CreateRangeParam(setting, param, true, relay);
}

int GetMappedMIDICCSettingsCount(const Containers::IConstVector<IMIDICCSetting>& settings, int paramsCount) {
  // With 8 settings and 5 parameters this gives 5; a negative count on either side gives 0, so the
  // result can bound a loop directly.
  return std::max(0, std::min(settings.GetCount(), paramsCount));
}

CMIDICCMessageParam* CreateLastMessageChannelParam(IConstMIDICCMessage& message, const char* name, int lowest) {
  CMIDICCMessageParam* wrapper =
      new CMIDICCMessageParam(&message, &IConstMIDICCMessage::GetChannel, &message.GetChangedEvent(), nullptr, nullptr);
  // lowest serves as both range start and default, so the default cannot fall below the range.
  // With no formatter passed, the record keeps its own text format, unlike the mapping's channel.
  SetUpRecord(wrapper->GetInfoRecord(), name, DataModel::Objects::eParamTypeInteger, static_cast<float>(lowest),
              CMIDICCSetting::kMaxChannel, static_cast<float>(lowest), nullptr);
  return wrapper;
}

CMIDICCMessageParam* CreateLastMessageNumberParam(IConstMIDICCMessage& message, const char* name) {
  CMIDICCMessageParam* wrapper =
      new CMIDICCMessageParam(&message, &IConstMIDICCMessage::GetNumber, &message.GetChangedEvent(), nullptr, nullptr);
  SetUpRecord(wrapper->GetInfoRecord(), name, DataModel::Objects::eParamTypeInteger, 0, CMIDICCSetting::kMaxNumber, 0,
              nullptr);
  return wrapper;
}

// The overloads differ only in proxy type, and each names the wrapper declared for that proxy; a
// new kind of proxy needs its own typedef and overload.
CInputParamPauseParam* CreatePauseParam(DataModel::Objects::CCaptureParamTimerProxy& proxy, const char* name) {
  return CreatePauseSwitch<CInputParamPauseParam>(proxy, name);
}
COutputParamPauseParam* CreatePauseParam(DataModel::Objects::CConstCaptureParamTimerProxy& proxy, const char* name) {
  return CreatePauseSwitch<COutputParamPauseParam>(proxy, name);
}
CCurveOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureCurveTimerProxy& proxy, const char* name) {
  return CreatePauseSwitch<CCurveOutputPauseParam>(proxy, name);
}
CStringOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureStringTimerProxy& proxy, const char* name) {
  return CreatePauseSwitch<CStringOutputPauseParam>(proxy, name);
}
CSurfaceOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureSurfaceTimerProxy& proxy, const char* name) {
  return CreatePauseSwitch<CSurfaceOutputPauseParam>(proxy, name);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
