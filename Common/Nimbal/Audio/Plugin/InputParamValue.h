#pragma once
// The rules every write of an input parameter follows, so that what the
// filter runs, what the host shows and what a state saves are one value:
//
//   every write      held to the record's range (ClampParamValue)
//   stored sources   states, presets (file and built-in) and controller
//                    mappings: a non-finite value gives the default
//                    (CheckParamValue), so that a damaged or hostile source
//                    can neither index past the filter's tables nor hand it a NaN
//   live edits       the editor's parameter objects: a NaN changes nothing,
//                    ±∞ reach the range's ends (the adapter's SetValue)

#include "Nimbal/Audio/Plugin/GUIConnections.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

typedef DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo> IInputParamObject;

// The value held to the record's range: ±∞ give its ends, a NaN stays NaN. A
// record whose minimum exceeds its maximum is read with the two swapped; one
// with a NaN bound holds nothing. [any]
float ClampParamValue(const DataModel::Objects::IConstParamInfo& info, float value);
// The value clamped to the record's range; a non-finite value gives the
// record's default (itself clamped). [any]
float CheckParamValue(const DataModel::Objects::IConstParamInfo& info, float value);
// Sets the checked value on the parameter. [main]
void SetInputParamValue(IInputParamObject& param, float value);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
