#pragma once
// Iterators handed out by containers; the caller owns them (delete through the
// interface) and must not keep them beyond the container's life or changes.
//
// Reference iterators: a loop is First(), then while !IsEnd(): Get(), Next().
// Value iterators (IConstValueIterator) stand on no entry when created; a loop
// is First(), then while !IsDone(): GetCurrent(), Next().
// Nothing here locks: an iterator runs on [any] thread that holds the lock
// guarding its container.

namespace Nimbal {
namespace Containers {

template <class T>
class IConstIterator {
public:
  virtual bool IsEnd() const = 0;     // [any] true when on no element
  virtual void MoveToEnd() = 0;       // [any]
  virtual void First() = 0;           // [any] the end for an empty container
  virtual void Next() = 0;            // [any] from the last element to the end
  virtual const T& Get() const = 0;   // [any] only when not at the end
  virtual ~IConstIterator() {}
};

template <class T>
class IIterator : public virtual IConstIterator<T> {
public:
  using IConstIterator<T>::Get;
  virtual T& Get() = 0;  // [any] only when not at the end
};

template <class T>
class TIConst2WaysIterator : public virtual IConstIterator<T> {
public:
  virtual void Last() = 0;      // [any] the end for an empty container
  virtual void Previous() = 0;  // [any] from the first element to the end
};

template <class T>
class I2WaysIterator : public virtual IIterator<T>, public virtual TIConst2WaysIterator<T> {};

template <class T>
class IConstValueIterator {
public:
  virtual bool IsDone() const = 0;   // [any] true when on no entry
  virtual void Reset() = 0;          // [any] leaves it on no entry
  virtual void First() = 0;          // [any] no entry for an empty container
  virtual void Next() = 0;           // [any] after the last entry: no entry
  virtual T GetCurrent() const = 0;  // [any] the current entry's value
  virtual ~IConstValueIterator() {}
};

}  // namespace Containers
}  // namespace Nimbal
