#pragma once
// Framework iterators over standard-library containers (lists, maps, hash maps)
// kept inside a class. Each holds a borrowed pointer to its container and a
// position; it starts on no element (at the end) until First or Last is called,
// and it stays valid as long as the container is neither destroyed nor changed
// by insertion or removal.
//
// A Converter turns a stored item into the element reference: it offers
// `static Convert(Item&)` and `static Convert(const Item&)` returning a
// reference that converts to T& and const T& respectively (a const iterator
// needs only the second). An Adapter of a value iterator offers
// `static T Adapt(const Item&)`.

#include "Nimbal/Containers/Iterator.h"

namespace Nimbal {
namespace Containers {

// A stored pointer seen as its object, a stored object as itself.
template <class T>
struct TPointerToRefConverter {
  template <class P>
  static P& Convert(P* item) {
    return *item;
  }
  static T& Convert(T& item) { return item; }
  static const T& Convert(const T& item) { return item; }
};

// A stored ownership holder (Core::TOwnership, TOwnershipWithClone) seen as
// the object it holds; the holder must not be empty.
template <class T>
struct TOwnershipToRefConverter {
  template <class H>
  static T& Convert(H& holder) {
    return *holder.Get();
  }
  template <class H>
  static const T& Convert(const H& holder) {
    return *holder.Get();
  }
};

// The key of a map entry as a zero-terminated text (a text key or a CCharString).
class CFirstAdapt {
public:
  template <class Entry>
  static const char* Adapt(const Entry& entry) {
    return entry.first;
  }
};

// The text of a map entry's CCharString value.
class CSecondAdapt {
public:
  template <class Entry>
  static const char* Adapt(const Entry& entry) {
    return entry.second.GetString();
  }
};

namespace Detail {

// A position in a container; the container's end stands for "no element".
template <class Container, class Position>
class TStdCursor {
public:
  explicit TStdCursor(Container* container) : m_container(container), m_position(container->end()) {}

  bool IsEnd() const { return m_position == m_container->end(); }
  void MoveToEnd() { m_position = m_container->end(); }
  void First() { m_position = m_container->begin(); }
  // A step past the end stays at the end.
  void Next() {
    if (!IsEnd()) ++m_position;
  }
  void Last() {
    m_position = m_container->end();
    if (m_position != m_container->begin()) --m_position;
  }
  // From the first element to the end; at the end it stays there.
  void Previous() {
    if (IsEnd()) return;
    if (m_position == m_container->begin()) m_position = m_container->end();
    else --m_position;
  }
  const Position& GetPosition() const { return m_position; }

private:
  Container* m_container;
  Position m_position;
};

}  // namespace Detail

template <class T, class Container, class Converter = TPointerToRefConverter<T>>
class TStdConstIterator : public virtual IConstIterator<T> {
public:
  explicit TStdConstIterator(const Container* container) : m_cursor(container) {}
  ~TStdConstIterator() override {}

  bool IsEnd() const override { return m_cursor.IsEnd(); }
  void MoveToEnd() override { m_cursor.MoveToEnd(); }
  void First() override { m_cursor.First(); }
  void Next() override { m_cursor.Next(); }
  const T& Get() const override { return Converter::Convert(*m_cursor.GetPosition()); }

private:
  Detail::TStdCursor<const Container, typename Container::const_iterator> m_cursor;
};

template <class T, class Container, class Converter = TPointerToRefConverter<T>>
class TStdIterator : public virtual IIterator<T> {
public:
  explicit TStdIterator(Container* container) : m_cursor(container) {}
  ~TStdIterator() override {}

  bool IsEnd() const override { return m_cursor.IsEnd(); }
  void MoveToEnd() override { m_cursor.MoveToEnd(); }
  void First() override { m_cursor.First(); }
  void Next() override { m_cursor.Next(); }
  const T& Get() const override {
    const auto& item = *m_cursor.GetPosition();
    return Converter::Convert(item);
  }
  T& Get() override { return Converter::Convert(*m_cursor.GetPosition()); }

protected:
  Detail::TStdCursor<Container, typename Container::iterator> m_cursor;
};

template <class T, class Container, class Converter = TPointerToRefConverter<T>>
class TStd2WaysIterator : public TStdIterator<T, Container, Converter>, public virtual I2WaysIterator<T> {
public:
  explicit TStd2WaysIterator(Container* container) : TStdIterator<T, Container, Converter>(container) {}
  ~TStd2WaysIterator() override {}

  void Last() override { this->m_cursor.Last(); }
  void Previous() override { this->m_cursor.Previous(); }
};

// Values of a container's entries, made by the Adapter. GetCurrent on no entry
// gives a default value (null for a text).
template <class T, class Container, class Adapter>
class TStdConstValueIterator : public IConstValueIterator<T> {
public:
  explicit TStdConstValueIterator(const Container* container) : m_cursor(container) {}
  ~TStdConstValueIterator() override {}

  bool IsDone() const override { return m_cursor.IsEnd(); }
  void Reset() override { m_cursor.MoveToEnd(); }
  void First() override { m_cursor.First(); }
  void Next() override { m_cursor.Next(); }
  T GetCurrent() const override { return m_cursor.IsEnd() ? T() : Adapter::Adapt(*m_cursor.GetPosition()); }

private:
  Detail::TStdCursor<const Container, typename Container::const_iterator> m_cursor;
};

}  // namespace Containers
}  // namespace Nimbal
