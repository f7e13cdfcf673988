#pragma once
// Observable values: a value with a value-changed event, and value factories
// that hand out copies of their value. Setters compare and notify only on a
// change (function values, which cannot be compared, notify on every set).
//
// Kinds of T:
//  - plain values (bool, enumerations, int, float, double). A NaN on either side
//    compares as equal to anything, so a NaN is never stored;
//  - const char*: an owned copy of the text, or null;
//  - const F& for a clonable F (functions of one or two variables): an owned
//    clone, set before the first read.

#include <cmath>
#include <type_traits>

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Core {

class IValueChangedEventProvider {
public:
  virtual IEventProvider& GetValueChangedEventProvider() = 0;
  virtual ~IValueChangedEventProvider() {}
};

template <class T>
class TIConstValue : public virtual IValueChangedEventProvider {
public:
  virtual T GetValue() const = 0;
};

template <class T>
class TIValue : public virtual TIConstValue<T> {
public:
  virtual void SetValue(T value) = 0;
};

// What CreateValue hands to its caller, who owns it: a new character array
// (freed with delete[]) for text, a clone for functions, a copy otherwise.
template <class T>
struct TCreatedValue {
  typedef T Type;
};
template <>
struct TCreatedValue<const char*> {
  typedef char* Type;
};
template <class F>
struct TCreatedValue<const F&> {
  typedef F* Type;
};

template <class T>
class TIConstValueFactory : public virtual IValueChangedEventProvider {
public:
  virtual typename TCreatedValue<T>::Type CreateValue() const = 0;
};

template <class T>
class TIValueFactory : public virtual TIConstValueFactory<T> {
public:
  virtual void SetValue(T value) = 0;
};

// How TValue and TValueFactory keep a value of kind T. Change stores a new
// value and tells whether the event must fire.
template <class T>
class TValueStore {
public:
  explicit TValueStore(T value = T()) : m_value(IsNaN(value) ? T() : value) {}
  T Get() const { return m_value; }
  T Create() const { return m_value; }
  bool Change(T value) {
    if (value == m_value || IsNaN(value) || IsNaN(m_value)) return false;
    m_value = value;
    return true;
  }

private:
  static bool IsNaN(T value) {
    if constexpr (std::is_floating_point<T>::value) {
      return std::isnan(value);
    } else {
      return false;
    }
  }
  T m_value;
};

template <>
class TValueStore<const char*> {
public:
  explicit TValueStore(const char* text = nullptr);
  TValueStore(const TValueStore& other);
  TValueStore& operator=(const TValueStore& other);
  ~TValueStore();
  const char* Get() const { return m_text; }
  char* Create() const;
  bool Change(const char* text);

private:
  char* m_text;  // owned, may be null
};

template <class F>
class TValueStore<const F&> {
public:
  TValueStore() : m_object(nullptr) {}
  explicit TValueStore(const F& value) : m_object(value.Clone()) {}
  TValueStore(const TValueStore& other) : m_object(other.m_object != nullptr ? other.m_object->Clone() : nullptr) {}
  TValueStore& operator=(const TValueStore& other) {
    if (this != &other) Replace(other.m_object != nullptr ? other.m_object->Clone() : nullptr);
    return *this;
  }
  ~TValueStore() { delete m_object; }
  const F& Get() const { return *m_object; }
  F* Create() const { return m_object->Clone(); }
  bool Change(const F& value) {
    Replace(value.Clone());
    return true;
  }

private:
  void Replace(F* object) {
    F* old = m_object;
    m_object = object;
    delete old;
  }
  F* m_object;  // owned clone, null until set
};

// Values belong to their owner's thread; Provider is the event provider type.
template <class T, class Provider = CEventProvider>
class TValue : public virtual TIValue<T> {
public:
  TValue() {}
  explicit TValue(T value) : m_store(value) {}

  IEventProvider& GetValueChangedEventProvider() override { return m_provider; }
  T GetValue() const override { return m_store.Get(); }
  void SetValue(T value) override {
    if (m_store.Change(value)) m_provider.Notify();
  }

private:
  TValueStore<T> m_store;
  Provider m_provider;
};

template <class T, class Provider = CEventProvider>
class TValueFactory : public virtual TIValueFactory<T> {
public:
  TValueFactory() {}
  explicit TValueFactory(T value) : m_store(value) {}

  IEventProvider& GetValueChangedEventProvider() override { return m_provider; }
  typename TCreatedValue<T>::Type CreateValue() const override { return m_store.Create(); }
  void SetValue(T value) override {
    if (m_store.Change(value)) m_provider.Notify();
  }
  // The stored value itself, for the owner.
  T GetValue() const { return m_store.Get(); }

private:
  TValueStore<T> m_store;
  Provider m_provider;
};

}  // namespace Core
}  // namespace Nimbal
