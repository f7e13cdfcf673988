/*
 * Turns several parameter values into one and writes it to the targets. Update reads the sources
 * through ValueOf, combines them with m_mux, passes the result through m_transfer, then clamps,
 * reverses and spreads it as the settings ask. The mux functions are plain functions over an array
 * and know nothing of ranges or triggers. Setters that change the result call PushSetting, while
 * the trigger setters only store.
 */
#include "Nimbal/DataModel/Objects/MultipleCaptureParamLink.h"

#include <cstring>

#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/Math/TransformPair.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

namespace FL = Math::FunctionsLibrary;

namespace {

const int kLinearResponseCurve = 6;

float Sum(const float* values, int count) {
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) sum += values[i];
  return sum;
}

// Compares neighbours only and stops at the first pair that fails: with <, the values 1, 2, 3 give
// 1 and 1, 3, 2 give 0. A single value has no pair and gives 1. A NaN fails every comparison used
// here, so it gives 0 once there are two values.
template <class Compare>
float AllPairs(const float* values, int count, Compare compare) {
  for (int i = 0; i + 1 < count; ++i) {
    if (!compare(values[i], values[i + 1])) return 0.0f;
  }
  return 1.0f;
}

}  // namespace

// Reads values[0] unconditionally, so count must be at least 1; Update returns before the call
// when there are no sources.
float MuxMax(const float* values, int count) {
  float result = values[0];
  for (int i = 1; i < count; ++i) result = FL::Max(result, values[i]);
  return result;
}

float MuxMin(const float* values, int count) {
  float result = values[0];
  for (int i = 1; i < count; ++i) result = FL::Min(result, values[i]);
  return result;
}

float MuxMean(const float* values, int count) { return Sum(values, count) / static_cast<float>(count); }
// The negation applies to the combined result, not to the inputs: 0.2 and 0.7 give -0.7.
float MuxNegMax(const float* values, int count) { return -MuxMax(values, count); }
float MuxNegMin(const float* values, int count) { return -MuxMin(values, count); }
float MuxNegMean(const float* values, int count) { return -MuxMean(values, count); }

float MuxIncreasing(const float* values, int count) {
  return AllPairs(values, count, [](float a, float b) { return a < b; });
}
float MuxNonDecreasing(const float* values, int count) {
  return AllPairs(values, count, [](float a, float b) { return a <= b; });
}
float MuxDecreasing(const float* values, int count) {
  return AllPairs(values, count, [](float a, float b) { return a > b; });
}
float MuxNonIncreasing(const float* values, int count) {
  return AllPairs(values, count, [](float a, float b) { return a >= b; });
}
float MuxEqual(const float* values, int count) {
  return AllPairs(values, count, [](float a, float b) { return a == b; });
}

MuxFunction MuxFunctionByName(const char* name) {
  static const struct {
    const char* name;
    MuxFunction function;
  } kNames[] = {
      {"max", MuxMax},           {"min", MuxMin},         {"mean", MuxMean},           {"-max", MuxNegMax},
      {"-min", MuxNegMin},       {"-mean", MuxNegMean},   {"<", MuxIncreasing},        {"<=", MuxNonDecreasing},
      {">", MuxDecreasing},      {">=", MuxNonIncreasing}, {"=", MuxEqual},
  };
  if (name != nullptr) {
    for (const auto& entry : kNames) {
      // The match is exact and case-sensitive, so "Max" falls through to MuxMean.
      if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
  }
  return MuxMean;
}

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : m_transfer(nullptr),
      m_reverse(false),
      m_mux(MuxMax),
      m_normalized(false),
      m_triggerMin(0.0f),
      m_triggerMax(0.0f),
      m_triggerMinOn(false),
      m_triggerMaxOn(false) {
  Math::IFunction* forward = nullptr;
  Math::IFunction* inverse = nullptr;
  Math::SelectTransformPair(kLinearResponseCurve, forward, inverse);
  m_transfer = forward;
}

void CMultipleCaptureParamLink::SetMuxFunction(MuxFunction mux) {
  // Pushes even when the function is unchanged, unlike the two setters below.
  m_mux = mux;
  PushSetting();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized) {
  if (normalized == m_normalized) return;
  m_normalized = normalized;
  PushSetting();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse) {
  if (reverse == m_reverse) return;
  m_reverse = reverse;
  PushSetting();
  // Comes after the push, so the new setting is handed on before listeners hear of it.
  m_reverseChanged.Notify();
}

// Normalised, a value of 45 in a range of 20 to 120 reads as 0.25. The same reading serves
// sources, the trigger test and targets, each in its own range.
float CMultipleCaptureParamLink::ValueOf(IConstCaptureParam& parameter) const {
  const float value = parameter.GetValue();
  if (!m_normalized) return value;
  const IConstParamInfo& info = parameter.GetInfo();
  return FL::Normalize(value, info.GetMin(), info.GetMax());
}

// Both bounds are inclusive and a disabled one always passes: with 0.2 and 0.8 enabled, 0.8 passes
// and 0.9 does not. NaN fails an enabled minimum but passes an enabled maximum.
bool CMultipleCaptureParamLink::PassesTrigger(float value) const {
  return (!m_triggerMinOn || value >= m_triggerMin) && (!m_triggerMaxOn || !(value > m_triggerMax));
}

void CMultipleCaptureParamLink::Update(IConstCaptureParam* changed) {
  // Only the changed source is tested; the others enter the combination even when they lie outside
  // the window.
  if (changed != nullptr && !PassesTrigger(ValueOf(*changed))) return;
  const int count = GetSourceCount();
  if (count == 0 || m_mux == nullptr) return;
  m_values.resize(count);
  for (int i = 0; i < count; ++i) m_values[i] = ValueOf(*GetSource(i));
  float a = m_transfer->Evaluate(m_mux(m_values.data(), count));
  if (m_normalized) {
    // Written so that NaN fails the range test and then takes the 1 branch; 1.3 gives 1 and -0.2
    // gives 0.
    if (!(a >= 0.0f && a <= 1.0f)) a = a < 0.0f ? 0.0f : 1.0f;  // NaN gives 1
  }
  // Follows the clamp, so a normalised result stays within 0 to 1 and NaN ends as 0. Without
  // normalising, 5 becomes -4.
  if (m_reverse) a = 1.0f - a;
  const bool windowed = m_triggerMinOn || m_triggerMaxOn;
  for (int i = 0; i < GetTargetCount(); ++i) {
    ICaptureParam* target = GetTarget(i);
    if (changed != nullptr) {
      // The changed source keeps its value, even where the mux or the reversal would give another.
      if (IsSame(target, changed)) continue;
    } else if (windowed && PassesTrigger(ValueOf(*target))) {
      continue;
    }
    if (m_normalized) {
      const IConstParamInfo& info = target->GetInfo();
      // A result of 0.75 becomes 150 on a target ranging from 0 to 200.
      target->SetValue(FL::Denormalize(a, info.GetMin(), info.GetMax()));
    } else {
      target->SetValue(a);
    }
  }
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
