#pragma once
// A list of pointers to function objects (T = const IFunction, IFunction, const
// IBinaryFunction, ...) seen as values: GetValue gives the object an entry points
// to. Filters publish their response curves this way. The owner sizes the list
// with Resize (new entries are null), fills it through GetVector and keeps the
// objects alive; the list never deletes an object its owner put in.
//
// SetValue stores a clone of the value it is given. Nobody else holds those
// clones, so the list deletes each when SetValue replaces it and, at the latest,
// when the list goes; everything else an entry pointed to is left alone.
//
// Indices run from 0 to GetCount() - 1 and are not checked; GetValue needs a
// non-null entry. No operation locks: the owner's thread rules apply [any].

#include <algorithm>
#include <vector>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Containers {

template <class T>
class TPointersValueVector : public virtual IValueVector<const T&> {
public:
  using Vector = Core::TDynamicVector<T*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  TPointersValueVector() {}
  // count null entries.
  explicit TPointersValueVector(int count) : m_vector(count > 0 ? count : 0) {}
  TPointersValueVector(const TPointersValueVector&) = delete;
  TPointersValueVector& operator=(const TPointersValueVector&) = delete;
  ~TPointersValueVector() override {
    for (T* clone : m_clones) delete clone;
  }

  int GetCount() const override { return m_vector.GetCount(); }                 // [any]
  const T& GetValue(int index) const override { return *m_vector[index]; }      // [any]
  // Entry index becomes a new clone of value; an object the owner put there is
  // left alone, a clone this list made is deleted. [any]
  void SetValue(int index, const T& value) override {
    T* previous = m_vector[index];
    m_vector[index] = value.Clone();
    auto made = std::find(m_clones.begin(), m_clones.end(), previous);
    if (previous && made != m_clones.end()) {
      m_clones.erase(made);
      delete previous;
    }
    m_clones.push_back(m_vector[index]);
  }

  // Keeps the leading entries; new entries are null. [any]
  void Resize(int count) {
    const int oldCount = m_vector.GetCount();
    m_vector.Resize(count > 0 ? count : 0, true);
    for (int i = oldCount; i < m_vector.GetCount(); ++i) m_vector[i] = nullptr;
  }

  // The pointers, for the owner to fill.
  Vector& GetVector() { return m_vector; }
  const Vector& GetVector() const { return m_vector; }

private:
  Vector m_vector;
  std::vector<T*> m_clones;  // made by SetValue, deleted by the list
};

}  // namespace Containers
}  // namespace Nimbal
