#pragma once
// Small interfaces through which lists are handed between subsystems: a count,
// indexed access to objects seen as an interface, and access by value.
//
// Indices run from 0 to GetCount() - 1; no implementation checks them.
// Nothing here locks: a list that two threads use is guarded by its owner's
// lock, so every operation may run on [any] thread that holds it.

namespace Nimbal {
namespace Containers {

class IConstCount {
public:
  virtual int GetCount() const = 0;  // [any]
  virtual ~IConstCount() {}
};

class ICount : public virtual IConstCount {
public:
  virtual void SetCount(int count) = 0;  // [any]
};

// Read-only list of objects seen as I.
template <class I>
class IConstVector : public virtual IConstCount {
public:
  virtual const I& GetAt(int index) const = 0;  // [any]
};

template <class I>
class IVector : public virtual IConstVector<I> {
public:
  using IConstVector<I>::GetAt;
  virtual I& GetAt(int index) = 0;  // [any]
};

// Read-only list of values.
template <class T>
class IConstValueVector : public virtual IConstCount {
public:
  virtual T GetValue(int index) const = 0;  // [any]
};

template <class T>
class IValueVector : public virtual IConstValueVector<T> {
public:
  virtual void SetValue(int index, T value) = 0;  // [any]
};

}  // namespace Containers
}  // namespace Nimbal
