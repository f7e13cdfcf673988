#pragma once
// Holders that embed one member object. Listed as the first base of a class,
// a holder makes its member exist before the class's other bases are built and
// keeps it until after they are destroyed. N tells holders of the same T apart.

#include <type_traits>
#include <utility>

namespace Nimbal {
namespace Core {

template <class T, int N = 0>
class THolder {
  // Keeps the forwarding constructor from standing in for the copy constructor.
  template <class... Args>
  struct TNotSelf : std::true_type {};
  template <class A>
  struct TNotSelf<A> : std::integral_constant<bool, !std::is_base_of<THolder, typename std::decay<A>::type>::value> {};

public:
  template <class... Args, typename std::enable_if<TNotSelf<Args...>::value, int>::type = 0>
  explicit THolder(Args&&... args) : m_held(std::forward<Args>(args)...) {}
  THolder(const THolder& other) : m_held(other.m_held) {}
  THolder& operator=(const THolder& other) {
    m_held = other.m_held;
    return *this;
  }
  virtual ~THolder() {}

  T& GetHeld() { return m_held; }
  const T& GetHeld() const { return m_held; }

protected:
  T m_held;
};

// The member is built from a reference to the deriving object (its owner) and
// further arguments, so that it can point back at the owner. The owner is not
// yet constructed while the member is built: the member may keep the reference
// but must not use it before the owner's constructor has run.
template <class T, int N = 0>
class TRefHolder {
public:
  // The owner is the object under construction, never a const source to copy from.
  template <class Owner, class... Args, typename std::enable_if<!std::is_const<Owner>::value, int>::type = 0>
  explicit TRefHolder(Owner& owner, Args&&... args) : m_held(owner, std::forward<Args>(args)...) {}
  TRefHolder(const TRefHolder&) = delete;
  TRefHolder& operator=(const TRefHolder&) = delete;
  virtual ~TRefHolder() {}

  T& GetHeld() { return m_held; }
  const T& GetHeld() const { return m_held; }

protected:
  T m_held;
};

}  // namespace Core
}  // namespace Nimbal
