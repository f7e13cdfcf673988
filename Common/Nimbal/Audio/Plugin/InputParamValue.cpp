#include "Nimbal/Audio/Plugin/InputParamValue.h"

#include <cmath>

#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

float Clamp(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace

float ClampParamValue(const DataModel::Objects::IConstParamInfo& info, float value) {
  float low = info.GetMin(), high = info.GetMax();
  if (low > high) {
    const float swap = low;
    low = high;
    high = swap;
  }
  if (low == low && high == high) value = Clamp(value, low, high);
  return value;
}

float CheckParamValue(const DataModel::Objects::IConstParamInfo& info, float value) {
  if (!std::isfinite(value)) value = info.GetDefault();
  // A record with a NaN bound cannot clamp: its default (or 0) is all that is safe.
  if (!std::isfinite(value)) value = 0.0f;
  return ClampParamValue(info, value);
}

void SetInputParamValue(IInputParamObject& param, float value) { param.SetValue(CheckParamValue(param.GetInfo(), value)); }

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
