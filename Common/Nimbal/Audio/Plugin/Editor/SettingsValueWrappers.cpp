/*
 * Builds the adapters that let a settings control read and write one value through getter and
 * setter member pointers. Each factory binds a borrowed object to a new wrapper, then fills the
 * wrapper's info record with the type, range and default. The wrapper comes back as a raw pointer
 * from new, so the caller must take ownership of it.
 */
#include "Nimbal/Audio/Plugin/Editor/SettingsValueWrappers.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using DataModel::Objects::CParamInfo;

namespace {

// The default comes last, after both bounds: 1, 500, 20 describes a range of 1..500 that starts
// from 20.
void SetRecord(CParamInfo& record, int type, float min, float max, float defaultValue) {
  record.CopyFrom(CParamInfo(type, min, max, defaultValue));
}

}  // namespace

CBoolValueParam* NewFlagParam(Core::TValue<bool>& value) {
  CBoolValueParam* param = new CBoolValueParam(&value, &Core::TValue<bool>::GetValue, &Core::TValue<bool>::SetValue,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeBoolean, 0, 1, 0);
  return param;
}

CDoubleValueParam* NewRefreshRateParam(Core::TValue<double>& value) {
  CDoubleValueParam* param = new CDoubleValueParam(&value, &Core::TValue<double>::GetValue,
                                                   &Core::TValue<double>::SetValue, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeFloat, 1, 500, 20);
  return param;
}

CEnableParam* NewEnableParam(Core::IEnable& enable) {
  CEnableParam* param = new CEnableParam(&enable, &Core::IEnable::IsEnabled, &Core::IEnable::SetEnabled, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeBoolean, 0, 1, 0);
  return param;
}

// This wrapper also gets the parameter's own capture calls and three event providers, where the
// other factories pass null. Its record is copied from the parameter rather than written out here,
// so range and default match the parameter's at the time of the call.
CParamValueParam* NewParamValueParam(DataModel::Objects::CCaptureParam& param) {
  typedef DataModel::Objects::CCaptureParam P;
  CParamValueParam* wrapper =
      new CParamValueParam(&param, &P::GetValue, &P::SetValue, &P::BeginCapture, &P::EndCapture,
                           &param.GetValueSetEventProvider(), &param.GetBeginCaptureEventProvider(),
                           &param.GetEndCaptureEventProvider());
  wrapper->GetInfoRecord().CopyFrom(param.GetInfo());
  return wrapper;
}

CMIDIIntParam* NewChannelParam(IMIDICCSetting& setting, int lowest) {
  CMIDIIntParam* param = new CMIDIIntParam(&setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeInteger, float(lowest), 16, float(lowest));
  return param;
}

CMIDIIntParam* NewCCNumberParam(IMIDICCSetting& setting) {
  CMIDIIntParam* param = new CMIDIIntParam(&setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber, nullptr,
                                           nullptr, nullptr, nullptr, nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeInteger, 0, 127, 65);
  return param;
}

// The accessors deal in the curve enumeration, but the record describes it as an integer. A curve
// numbered above 12 would lie outside this range until the maximum is raised with it.
CMIDICurveParam* NewCurveParam(IMIDICCSetting& setting) {
  CMIDICurveParam* param = new CMIDICurveParam(&setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
  SetRecord(param->GetInfoRecord(), DataModel::Objects::eParamTypeInteger, 0, 12, 6);
  return param;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
