#pragma once
// Fixed-length parameter value lists and a read-only window on one.
//
// CParamsValues keeps a filter's default inputs, its output values, or the
// values a host adapter reached in the last block; its length is fixed when it
// is built. CConstParamsValuesDeMux hands a slice of a longer list to a
// sub-filter without copying it.
//
// Out-of-range indexes read 0 and writes to them are ignored. No locks: a list
// belongs to the thread of its owner.

#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {
class IConstParamInfo;
}  // namespace Objects
}  // namespace DataModel

namespace Audio {
namespace DSP {

class CParamsValues : public Containers::IValueVector<float> {
public:
  // count values (none for a count <= 0), copied from values when given, else 0.  [main]
  explicit CParamsValues(int count = 0, const float* values = nullptr);
  CParamsValues(const CParamsValues& other);
  // As many values as the source, read through its GetValue.  [main]
  explicit CParamsValues(const Containers::IConstValueVector<float>& source);
  // A list of another length is a new object.
  CParamsValues& operator=(const CParamsValues&) = delete;
  ~CParamsValues() override;

  // Each parameter's default, in the order of its descriptions.  [main]
  static CParamsValues FromDefaults(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos);

  int GetCount() const override { return m_count; }                  // [any]
  float GetValue(int index) const override;                          // [any]
  void SetValue(int index, float value) override;                    // [any]
  const float* GetBuffer() const { return m_values; }

private:
  void Allocate(int count);

  float* m_values = nullptr;
  int m_count = 0;
};

class CConstParamsValuesDeMux : public Containers::IValueVector<float> {
public:
  // The whole source: first 0, count = the source's count now. The source is
  // borrowed and must outlive the window.
  explicit CConstParamsValuesDeMux(const Containers::IConstValueVector<float>& source)
      : m_source(&source), m_first(0), m_count(source.GetCount()) {}
  ~CConstParamsValuesDeMux() override {}

  // The caller keeps first + count within the source.  [audio]
  void SetRange(int first, int count) {
    m_first = first;
    m_count = count;
  }
  int GetFirst() const { return m_first; }

  int GetCount() const override { return m_count; }  // [any]
  // The source's value at first + index for 0 <= index < count, else 0.  [any]
  float GetValue(int index) const override {
    return index >= 0 && index < m_count ? m_source->GetValue(m_first + index) : 0.0f;
  }
  // A window never writes.  [any]
  void SetValue(int, float) override {}

private:
  const Containers::IConstValueVector<float>* m_source;
  int m_first;
  int m_count;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
