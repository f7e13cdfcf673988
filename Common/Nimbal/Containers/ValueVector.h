#pragma once
// A list of values kept in storage objects of type S and read as T: the text
// list TValueVector<const char*, Core::CCharString> keeps copies of the texts
// and reads each as a zero-terminated text ("" for an unset string, never
// null); setting a null text makes that string unset.
// S must convert to T and be assignable from T. The owner sizes the list
// through its vector (GetVector().Resize).

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Containers {

template <class T, class S>
class TValueVector : public IValueVector<T> {
public:
  using Vector = Core::TDynamicVector<S, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  TValueVector() {}
  explicit TValueVector(int count) : m_vector(count) {}
  ~TValueVector() override {}

  int GetCount() const override { return m_vector.GetCount(); }
  T GetValue(int index) const override { return m_vector[index]; }
  void SetValue(int index, T value) override { m_vector[index] = value; }

  Vector& GetVector() { return m_vector; }
  const Vector& GetVector() const { return m_vector; }

private:
  Vector m_vector;
};

}  // namespace Containers
}  // namespace Nimbal
