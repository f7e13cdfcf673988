/*
 * Manages the one heap array behind a fixed-length float list. The constructors all get their
 * storage from Allocate, so a list without values has a null array and a count of 0, and the copy
 * loops then do nothing. Copies are deep, which lets each destructor free its own array.
 */
#include "Nimbal/Audio/DSP/ParamsValues.h"

#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

CParamsValues CParamsValues::FromDefaults(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos) {
  CParamsValues defaults(infos.GetCount());
  for (int i = 0; i < defaults.GetCount(); ++i) defaults.SetValue(i, infos.GetAt(i).GetDefault());
  // With no move constructor, the return is either elided or a deep copy; the array never gets two
  // owners.
  return defaults;
}

void CParamsValues::Allocate(int count) {
  if (count <= 0) return;
  // The trailing () zeroes the array. An earlier array would leak, so call this from constructors
  // only.
  m_values = new float[count]();
  m_count = count;
}

CParamsValues::CParamsValues(int count, const float* values) {
  Allocate(count);
  if (values != nullptr) {
    for (int i = 0; i < m_count; ++i) m_values[i] = values[i];
  }
}

CParamsValues::CParamsValues(const CParamsValues& other) : Containers::IConstCount(), Containers::IConstValueVector<float>(), Containers::IValueVector<float>() {
  Allocate(other.GetCount());
  for (int i = 0; i < m_count; ++i) m_values[i] = other.GetValue(i);
}

CParamsValues::CParamsValues(const Containers::IConstValueVector<float>& source) {
  Allocate(source.GetCount());
  for (int i = 0; i < m_count; ++i) m_values[i] = source.GetValue(i);
}

CParamsValues::~CParamsValues() {
  delete[] m_values;
  m_values = nullptr;
  m_count = 0;
}

float CParamsValues::GetValue(int index) const {
  return m_values != nullptr && index >= 0 && index < m_count ? m_values[index] : 0.0f;
}

void CParamsValues::SetValue(int index, float value) {
  if (m_values != nullptr && index >= 0 && index < m_count) m_values[index] = value;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
