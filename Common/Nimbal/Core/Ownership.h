#pragma once
// Pointer holders with an owned flag: the holder deletes its object only when
// it owns it. The flag travels with the object given at construction or Set.
//
// TOwnership cannot be copied (two holders would own one object); it can be
// moved, which hands the object and its flag over and leaves the source empty.
// TOwnershipWithClone copies by cloning: a copy always owns its own clone.

namespace Nimbal {
namespace Core {

// Common base of whatever is held and deleted through one interface.
class IDestroy {
public:
  virtual ~IDestroy() {}
};

// Type-free view of a holder: the held object as an untyped pointer.
class IVoid : public virtual IDestroy {
public:
  virtual const void* GetVoid() const = 0;
  virtual void* GetVoid() = 0;
};

template <class T>
class TOwnership : public virtual IVoid {
public:
  TOwnership() : m_object(nullptr), m_owned(1) {}
  TOwnership(T* object, bool owned) : m_object(object), m_owned(owned ? 1 : 0) {}

  TOwnership(const TOwnership&) = delete;
  TOwnership& operator=(const TOwnership&) = delete;

  TOwnership(TOwnership&& other) noexcept : m_object(other.m_object), m_owned(other.m_owned) {
    other.m_object = nullptr;
    other.m_owned = 1;
  }
  TOwnership& operator=(TOwnership&& other) noexcept {
    if (this != &other) {
      Set(other.m_object, other.m_owned != 0);
      other.m_object = nullptr;
      other.m_owned = 1;
    }
    return *this;
  }

  ~TOwnership() override {
    T* old = m_object;
    const bool owned = m_owned != 0;
    m_object = nullptr;
    m_owned = 1;
    if (owned) delete old;
  }

  T* Get() const { return m_object; }
  bool IsOwned() const { return m_owned != 0; }

  // Holds object from now on; the previous object is deleted when it was owned
  // and is not the new one (re-setting the same object only changes the flag).
  void Set(T* object, bool owned) {
    T* old = m_object;
    const bool deleteOld = m_owned != 0 && old != nullptr && old != object;
    m_object = object;
    m_owned = owned ? 1 : 0;
    if (deleteOld) delete old;
  }

  const void* GetVoid() const override { return static_cast<const void*>(m_object); }
  void* GetVoid() override { return const_cast<void*>(static_cast<const void*>(m_object)); }

private:
  T* m_object;
  int m_owned;  // 1 owned, 0 borrowed
};

// T must offer Clone() returning a new T (or a covariant pointer) the caller owns.
template <class T>
class TOwnershipWithClone : public TOwnership<T> {
public:
  TOwnershipWithClone() {}
  TOwnershipWithClone(T* object, bool owned) : TOwnership<T>(object, owned) {}

  TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other.Get()), true) {}
  TOwnershipWithClone& operator=(const TOwnershipWithClone& other) {
    if (this != &other) this->Set(CloneOf(other.Get()), true);
    return *this;
  }

  TOwnershipWithClone(TOwnershipWithClone&& other) noexcept : TOwnership<T>(static_cast<TOwnership<T>&&>(other)) {}
  TOwnershipWithClone& operator=(TOwnershipWithClone&& other) noexcept {
    TOwnership<T>::operator=(static_cast<TOwnership<T>&&>(other));
    return *this;
  }

private:
  static T* CloneOf(T* object) { return object != nullptr ? object->Clone() : nullptr; }
};

}  // namespace Core
}  // namespace Nimbal
