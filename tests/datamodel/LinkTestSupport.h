#pragma once
// Parameters and strings for the link tests, with their range and value set in
// one call.

#include <memory>

#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace NimbalTest {

inline std::unique_ptr<Nimbal::DataModel::Objects::CCaptureParam> MakeParam(float min, float max, float value) {
  std::unique_ptr<Nimbal::DataModel::Objects::CCaptureParam> param(new Nimbal::DataModel::Objects::CCaptureParam());
  param->GetParamInfo().SetMin(min);
  param->GetParamInfo().SetMax(max);
  param->SetValue(value);
  return param;
}

}  // namespace NimbalTest
