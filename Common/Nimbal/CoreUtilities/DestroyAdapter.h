#pragma once
// Gives any object the common destruction interface, so that one list of
// IDestroy pointers can own objects of unrelated types.

#include "Nimbal/Core/Ownership.h"

namespace Nimbal {
namespace CoreUtilities {

template <class T>
class TDestroyAdapter : public virtual Nimbal::Core::IDestroy {
public:
  explicit TDestroyAdapter(T* object) : m_object(object) {}
  TDestroyAdapter(const TDestroyAdapter&) = delete;
  TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;
  ~TDestroyAdapter() override { delete m_object; }

  T* Get() const { return m_object; }

private:
  T* m_object;  // owned, may be null
};

}  // namespace CoreUtilities
}  // namespace Nimbal
