#pragma once
// The value wrappers through which the settings dialog's pages edit plain
// values: the dialog's flags and refresh rate, the fields of the working MIDI
// CC mappings, the enabled flags of widgets, settings and learn links, and the
// pages' own parameters. None of them follows an event of its object, so every
// write is announced, also one that leaves the value as it was. The object is
// borrowed and must outlive the wrapper. [main] throughout.

#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

typedef DataModel::TICaptureObjectWrapper<float, DataModel::Objects::IConstParamInfo> ISettingsValueParam;

typedef DataModel::TCaptureValueWrapper<Core::TValue<bool>, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, bool, bool>
    CBoolValueParam;
typedef DataModel::TCaptureValueWrapper<Core::TValue<double>, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, double, double>
    CDoubleValueParam;
typedef DataModel::TCaptureValueWrapper<Core::IEnable, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, bool, bool>
    CEnableParam;
typedef DataModel::TCaptureValueWrapper<DataModel::Objects::CCaptureParam, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, float, float>
    CParamValueParam;
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, int, int>
    CMIDIIntParam;
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, DataModel::Objects::EParamValueCurve,
                                        DataModel::Objects::EParamValueCurve>
    CMIDICurveParam;

// A flag: boolean record 0..1, default 0.
CBoolValueParam* NewFlagParam(Core::TValue<bool>& value);
// The output refresh rate: float record 1..500 Hz, default 20.
CDoubleValueParam* NewRefreshRateParam(Core::TValue<double>& value);
// An enabled flag (a widget's, a setting's, a link's): boolean 0..1, default 0.
CEnableParam* NewEnableParam(Core::IEnable& enable);
// A parameter of a page, with its capture: the record is a copy of its own.
CParamValueParam* NewParamValueParam(DataModel::Objects::CCaptureParam& param);
// A mapping's channel: integer lowest..16, default lowest.
CMIDIIntParam* NewChannelParam(IMIDICCSetting& setting, int lowest);
// A mapping's CC number: integer 0..127, default 65.
CMIDIIntParam* NewCCNumberParam(IMIDICCSetting& setting);
// A mapping's response curve: integer 0..12, default 6 (linear).
CMIDICurveParam* NewCurveParam(IMIDICCSetting& setting);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
