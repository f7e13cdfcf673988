#pragma once
// Properties of the skin model's own objects published as float parameters:
// a link's enabled, reverse and difference-mode flags, a recorder's paused
// flag, a polling period, a collection's item count and whether the model is
// alive. Each is an instance of the value wrappers (CaptureValueWrapper.h)
// bound to the target's own getter and setter; the creators below build one
// with the parameter record it is published with:
//
//   wrapper            target                           type     range        value texts
//   enabled            IEnable                          boolean  0..1         disabled;enabled
//   reverse            IReverse                         boolean  0..1         normal;reverse
//   refresh_time_ms    IRefreshTime                     integer  0..1000000   (unit "ms")
//   count              ICount of a COLLECTION           integer  min..max
//   mode               CCaptureParamLink / Connection   boolean  0..1         normal;diff
//   paused             curve / surface recorder         boolean  0..1         running;paused
//   count (read-only)  IConstCount of a FOREACH         integer  0..2^31
//   alive (read-only)  the model's IConstEnable         boolean  0..1         asleep;alive
//
// The record's name is the published name and its default the property's state
// when the wrapper is made (for the refresh time: the period before the skin
// set it; for alive: 0). Booleans read 0 or 1 and are set by any value but 0;
// integers truncate toward zero and saturate, NaN gives 0. The
// wrappers borrow their targets. Main thread.

#include <string>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Enable.h"
#include "Nimbal/Core/RefreshTime.h"
#include "Nimbal/DataModel/CaptureValueWrapper.h"
#include "Nimbal/DataModel/Objects/CaptureParamConnection.h"
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"
#include "Nimbal/DataModel/Objects/OverTimeRecorder.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Reverse.h"

namespace Nimbal {
namespace DataModel {

// The maximum of every published count: 2^31, the float nearest to INT_MAX;
// writing it gives INT_MAX.
constexpr float kLargestPropertyCount = 2147483648.0f;

template <class Target, class Type>
using TPropertyParam = TCaptureValueWrapper<Target, Objects::IConstParamInfo, Objects::CParamInfo, Type, Type>;
template <class Target, class Type>
using TConstPropertyParam = TConstCaptureValueWrapper<Target, Objects::IConstParamInfo, Objects::CParamInfo, Type>;

typedef TPropertyParam<Core::IEnable, bool> CEnableParamWrapper;
typedef TPropertyParam<IReverse, bool> CReverseParamWrapper;
typedef TPropertyParam<Core::IRefreshTime, int> CRefreshTimeParamWrapper;
typedef TPropertyParam<Containers::ICount, int> CCollectionCountParamWrapper;
typedef TPropertyParam<Objects::CCaptureParamLink, bool> CLinkModeParamWrapper;
typedef TPropertyParam<Objects::CCaptureParamConnection, bool> CConnectionModeParamWrapper;
typedef TPropertyParam<Objects::CCurveFromParamOverTime, bool> CCurvePauseParamWrapper;
typedef TPropertyParam<Objects::CCaptureSurfaceFromCurveOverTime, bool> CSurfacePauseParamWrapper;
typedef TConstPropertyParam<Containers::IConstCount, int> CForEachCountParamWrapper;
typedef TConstPropertyParam<Core::IConstEnable, bool> CAliveParamWrapper;

// A float record made the way every published property is, then typed: an
// integer record keeps the float value text. Null unit or texts: none.
Objects::CParamInfo MakePropertyRecord(const char* name, float min, float max, float defaultValue, int type,
                                       const char* unit, const char* valueTexts);

// The published name: id, ".", prefix (null for none) and the property word.
std::string MakePropertyName(const char* id, const char* prefix, const char* word);

// Each returns a new wrapper, owned by the caller. A null name leaves the
// record unnamed (the settings panes' controls).
// followEvent false: the target's enable event is not followed.
CEnableParamWrapper* CreateEnableParam(Core::IEnable& target, const char* name, bool followEvent = true);
CReverseParamWrapper* CreateReverseParam(IReverse& target, const char* name);
// defaultMs: the period the object had before the skin's attribute.
CRefreshTimeParamWrapper* CreateRefreshTimeParam(Core::IRefreshTime& target, const char* name, int defaultMs);
// The default is count clamped into [minCount, maxCount]; countChanged may be null.
CCollectionCountParamWrapper* CreateCollectionCountParam(Containers::ICount& target,
                                                         Core::IEventProvider* countChanged, const char* name,
                                                         int count, int minCount, int maxCount);
CLinkModeParamWrapper* CreateModeParam(Objects::CCaptureParamLink& target, const char* name);
CConnectionModeParamWrapper* CreateModeParam(Objects::CCaptureParamConnection& target, const char* name);
CCurvePauseParamWrapper* CreatePausedParam(Objects::CCurveFromParamOverTime& target, const char* name);
CSurfacePauseParamWrapper* CreatePausedParam(Objects::CCaptureSurfaceFromCurveOverTime& target, const char* name);
CForEachCountParamWrapper* CreateForEachCountParam(Containers::IConstCount& target, Core::IEventProvider* countChanged,
                                                   const char* name);
// Named "alive"; follows the model's enable event.
CAliveParamWrapper* CreateAliveParam(Core::IConstEnable& model);

}  // namespace DataModel
}  // namespace Nimbal
