#pragma once
// The one gate through which stored and mapped values reach an input
// parameter: states, presets (file and built-in) and controller mappings all
// set values through it, so that a damaged or hostile source can neither index
// past the filter's tables nor hand it a NaN.

#include "Nimbal/Audio/Plugin/GUIConnections.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

typedef DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo> IInputParamObject;

// The value clamped to the record's range; a non-finite value gives the
// record's default (itself clamped). A record whose minimum exceeds its
// maximum is read with the two swapped. [any]
float CheckParamValue(const DataModel::Objects::IConstParamInfo& info, float value);
// Sets the checked value on the parameter. [main]
void SetInputParamValue(IInputParamObject& param, float value);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
