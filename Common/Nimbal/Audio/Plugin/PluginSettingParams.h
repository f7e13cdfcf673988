#pragma once
// Plug-in settings that are not parameters, published to skins as float
// parameters through property wrappers (DataModel/CaptureValueWrapper.h): the
// MIDI CC mapping of every parameter (channel, CC number, range minimum and
// maximum, on/off), the channel and CC number of the last MIDI CC message, and
// the pause switch of every timer proxy that carries a DSP input or output.
//
// The creators build a wrapper with its record and hand it to the caller, who
// owns it; targets are borrowed and must outlive the wrapper (or be cut off
// with Disconnect). Wrappers do not clamp: the record only tells widgets the
// range. The MIDI wrappers relay the setting's change event (fired by every
// setter that changes a stored field), so one change reaches the channel, CC,
// min and max wrappers of that setting; the on/off wrapper relays the
// enable-changed event. Pause switches have no event of their own to relay and
// announce every write. Owner's thread; the MIDI wrappers fire on the thread
// that changed the setting, so skins see them only through timer proxies.

#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/CaptureObjectTimerProxy.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

typedef DataModel::Objects::IConstParamInfo IConstParamInfo;
typedef DataModel::Objects::CParamInfo CParamInfo;

// Last message: channel and CC number, read-only.
typedef DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, IConstParamInfo, CParamInfo, int,
                                             Core::CEventProvider>
    CMIDICCMessageParam;
// Channel and CC number of a mapping.
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, int, int, System::CMTEventProvider>
    CMIDICCSettingIntParam;
// Range minimum and maximum of a mapping.
typedef DataModel::TCaptureValueWrapper<IMIDICCSetting, IConstParamInfo, CParamInfo, float, float,
                                        Core::CEventProvider>
    CMIDICCSettingRangeParam;
// On/off of a mapping.
typedef DataModel::TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool,
                                        System::CMTEventProvider>
    CMIDICCSettingEnableParam;
// Pause switches of the timer proxies.
typedef DataModel::TCaptureValueWrapper<DataModel::Objects::CCaptureParamTimerProxy, IConstParamInfo, CParamInfo,
                                        bool, bool, Core::CEventProvider>
    CInputParamPauseParam;
typedef DataModel::TCaptureValueWrapper<DataModel::Objects::CConstCaptureParamTimerProxy, IConstParamInfo,
                                        CParamInfo, bool, bool, Core::CEventProvider>
    COutputParamPauseParam;
typedef DataModel::TCaptureValueWrapper<DataModel::CConstCaptureCurveTimerProxy, IConstParamInfo, CParamInfo, bool,
                                        bool, Core::CEventProvider>
    CCurveOutputPauseParam;
typedef DataModel::TCaptureValueWrapper<DataModel::CConstCaptureStringTimerProxy, IConstParamInfo, CParamInfo, bool,
                                        bool, Core::CEventProvider>
    CStringOutputPauseParam;
typedef DataModel::TCaptureValueWrapper<DataModel::CConstCaptureSurfaceTimerProxy, IConstParamInfo, CParamInfo,
                                        bool, bool, Core::CEventProvider>
    CSurfaceOutputPauseParam;

typedef DataModel::TICaptureObjectWrapper<float, IConstParamInfo> IPublishedSettingParam;

// The published fields of one MIDI CC mapping, in publishing order; their
// names are the last word of "midi.input%d.channel" and its siblings.
enum EMIDICCSettingField {
  eMIDICCChannel = 0,
  eMIDICCNumber,
  eMIDICCMin,
  eMIDICCMax,
  eMIDICCEnabled,
  eMIDICCFieldCount
};
const char* GetMIDICCSettingFieldName(EMIDICCSettingField field);  // [any]

// One field of the mapping of the parameter described by param (its record
// gives the display name and, for min and max, range, unit and text format).
// Null for a field out of range.  [main]
IPublishedSettingParam* CreateMIDICCSettingParam(IMIDICCSetting& setting, const IConstParamInfo& param,
                                                 EMIDICCSettingField field);
CMIDICCSettingIntParam* CreateMIDIChannelParam(IMIDICCSetting& setting, const IConstParamInfo& param);
CMIDICCSettingIntParam* CreateMIDINumberParam(IMIDICCSetting& setting, const IConstParamInfo& param);
CMIDICCSettingEnableParam* CreateMIDIEnabledParam(IMIDICCSetting& setting, const IConstParamInfo& param);
// With relay false (the settings pane's range columns) the wrapper follows no
// event and its default is the parameter's minimum (or maximum).
CMIDICCSettingRangeParam* CreateMIDIMinParam(IMIDICCSetting& setting, const IConstParamInfo& param,
                                             bool relay = true);
CMIDICCSettingRangeParam* CreateMIDIMaxParam(IMIDICCSetting& setting, const IConstParamInfo& param,
                                             bool relay = true);

// The settings that have a parameter of the same index: a controller holding
// more settings than the plug-in has parameters publishes only those.  [any]
int GetMappedMIDICCSettingsCount(const Containers::IConstVector<IMIDICCSetting>& settings, int paramsCount);

// The last message's channel (range lowest..16, default lowest; the skins get
// "Channel" with 1) and CC number (0..127, default 0; "CC"). Null names stay
// empty.  [main]
CMIDICCMessageParam* CreateLastMessageChannelParam(IConstMIDICCMessage& message, const char* name, int lowest);
CMIDICCMessageParam* CreateLastMessageNumberParam(IConstMIDICCMessage& message, const char* name);

// Pause switches: 1 while the proxy is paused; the record (boolean, 0..1,
// default 0) is named name.  [main]
CInputParamPauseParam* CreatePauseParam(DataModel::Objects::CCaptureParamTimerProxy& proxy, const char* name);
COutputParamPauseParam* CreatePauseParam(DataModel::Objects::CConstCaptureParamTimerProxy& proxy, const char* name);
CCurveOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureCurveTimerProxy& proxy, const char* name);
CStringOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureStringTimerProxy& proxy, const char* name);
CSurfaceOutputPauseParam* CreatePauseParam(DataModel::CConstCaptureSurfaceTimerProxy& proxy, const char* name);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
