#pragma once
// Parameters for the link and proxy tests, with their range and value set in
// one call, and a recorder of an object's value and capture events.

#include <memory>

#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "support/EventRecorder.h"

namespace NimbalTest {

inline std::unique_ptr<Nimbal::DataModel::Objects::CCaptureParam> MakeParam(float min, float max, float value) {
  std::unique_ptr<Nimbal::DataModel::Objects::CCaptureParam> param(new Nimbal::DataModel::Objects::CCaptureParam());
  param->GetParamInfo().SetMin(min);
  param->GetParamInfo().SetMax(max);
  param->SetValue(value);
  return param;
}

// Records "begin", "value" and "end" from an object's three events.
template <class T>
void ListenToValueAndCapture(T& object, CEventRecorder& recorder) {
  object.GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
  object.GetValueChangedEventProvider().Connect(recorder.Listener("value"));
  object.GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
}

}  // namespace NimbalTest
