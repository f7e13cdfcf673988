#pragma once
// The response curves a normalised parameter value can be shaped with. The codes
// and names are stored (MIDI controller settings keep a curve under its name), so
// neither may change. Header-only; the function library selects its transform
// pairs by these codes.

#include <cstring>

#include "Nimbal/Math/TransformPair.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

enum EParamValueCurve {
  eParamValueCurveLog3 = 0,
  eParamValueCurveLog2 = 1,
  eParamValueCurveLog1 = 2,
  eParamValueCurveLog0 = 3,
  eParamValueCurveSquareRoot = 4,
  eParamValueCurveLog = 5,
  eParamValueCurveLinear = 6,
  eParamValueCurveExp = 7,
  eParamValueCurveSquare = 8,
  eParamValueCurveExp0 = 9,
  eParamValueCurveExp1 = 10,
  eParamValueCurveExp2 = 11,
  eParamValueCurveExp3 = 12,
};

constexpr int kParamValueCurveCount = 13;
static_assert(kParamValueCurveCount == Math::kTransformPairCount, "every curve code has its transform pair");

// The stored name of a curve code, or null for a code outside 0..12. [any]
inline const char* GetParamValueCurveName(int code) {
  static const char* const kNames[kParamValueCurveCount] = {
      "Log3", "Log2", "Log1", "Log0", "Square Root", "Log", "Linear",
      "Exp",  "Square", "Exp0", "Exp1", "Exp2", "Exp3"};
  return code >= 0 && code < kParamValueCurveCount ? kNames[code] : nullptr;
}

// The curve stored under a name (exact, case-sensitive match); false and *curve
// untouched for a null or unknown name. [any]
inline bool FindParamValueCurve(const char* name, EParamValueCurve* curve) {
  if (name == nullptr) return false;
  for (int code = 0; code < kParamValueCurveCount; ++code) {
    if (std::strcmp(name, GetParamValueCurveName(code)) == 0) {
      if (curve != nullptr) *curve = static_cast<EParamValueCurve>(code);
      return true;
    }
  }
  return false;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
