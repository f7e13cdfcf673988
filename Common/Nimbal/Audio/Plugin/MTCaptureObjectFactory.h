#pragma once
// Thread-safe capture objects: one per curve, string and surface output of the
// filter. Each keeps a private copy of the output's last value, guarded by a
// borrowed (recursive) lock shared with the plug-in internals, and hands out
// further copies on request. The writer (the audio thread's output refresh, or
// SetValue) stores under the lock; readers clone under the lock and own the
// clone. An owner that publishes the values itself without a lock (the plug-in
// internals, see OutputCaptures.h) points the objects at its published values
// instead, and readers copy from there. The value-changed event is notified on
// the writer's thread without a lock of its own, so its listeners only record
// the change and return.

#include <atomic>

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Lock.h"
#include "Nimbal/Core/WaitFreeEventProvider.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/CaptureObjectFactory.h"
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

// Where an owner keeps the values it published for its capture objects.
template <class T>
class TIPublishedValues {
public:
  // A copy of output index's newest value, owned by the caller. [any] but not [audio]
  virtual typename Core::TCreatedValue<T>::Type CreatePublishedValue(int index) const = 0;

protected:
  ~TIPublishedValues() {}
};

template <class T, class Info>
class TMTCaptureObjectFactory : public virtual DataModel::TICaptureObjectFactory<T, Info>,
                                public virtual Core::ILock {
public:
  typedef typename Core::TCreatedValue<T>::Type Created;

  TMTCaptureObjectFactory() : m_lock(nullptr), m_info(nullptr), m_captured(false) {}
  // Copies take the record, a copy of the stored value, the lock and the
  // published values; not the subscribers nor the capture state.
  TMTCaptureObjectFactory(const TMTCaptureObjectFactory& other)
      : m_lock(other.m_lock),
        m_info(other.m_info),
        m_published(other.m_published),
        m_publishedIndex(other.m_publishedIndex),
        m_captured(false) {
    CopyValue(other);
  }
  TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory& other) {
    if (this == &other) return *this;
    m_lock = other.m_lock;
    m_info = other.m_info;
    m_published = other.m_published;
    m_publishedIndex = other.m_publishedIndex;
    CopyValue(other);
    return *this;
  }
  ~TMTCaptureObjectFactory() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [any]
  // A copy of the published value when the owner publishes one, else of the
  // stored value, taken under the lock; the caller owns it. [any] but not [audio]
  Created CreateValue() const override {
    if (m_published != nullptr) return m_published->CreatePublishedValue(m_publishedIndex);
    Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(*this));
    return m_value.CreateValue();
  }
  // Stores a copy under the lock, then notifies value-changed (texts on every
  // call, even when equal). [any]
  void SetValue(T value) override {
    {
      Core::CAutoLock guard(*this);
      m_value.SetValue(value);
    }
    m_valueChanged.Notify();
  }
  const Info* GetObjectInfo() const override { return m_info; }
  const Info* GetInfo() const override { return m_info; }

  // The borrowed lock; without one both do nothing. [any]
  int Lock() override { return m_lock != nullptr ? m_lock->Lock() : 0; }
  int Unlock() override { return m_lock != nullptr ? m_lock->Unlock() : 0; }

  // The capture state belongs to the reading side and takes no lock. [main]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }
  bool IsCaptured() const override { return m_captured.load(std::memory_order_relaxed); }
  void BeginCapture() override {
    if (!m_captured.exchange(true)) m_beginCapture.Notify();
  }
  void EndCapture() override {
    if (m_captured.exchange(false)) m_endCapture.Notify();
  }

  // For the owner, which refreshes the stored value under the lock and
  // notifies value-changed itself (NotifyValueChanged) before unlocking.
  void SetLock(Core::ILock* lock) { m_lock = lock; }
  void SetInfo(const Info* info) { m_info = info; }
  // From now on CreateValue copies output index of values (borrowed), not the
  // stored value. [main]
  void SetPublished(const TIPublishedValues<T>* values, int index) {
    m_published = values;
    m_publishedIndex = index;
  }
  // Stores without locking and without value-changed; the caller holds the lock. [audio]
  void StoreValue(T value) { m_value.SetValue(value); }
  void NotifyValueChanged() const { m_valueChanged.Notify(); }
  // The stored value itself, for comparing without a copy; the caller holds the lock. [audio]
  T GetStoredValue() const { return m_value.GetValue(); }
  // The stored value's own event: notified only when the stored value changed.
  Core::IEventProvider& GetStoredValueChangedEventProvider() { return m_value.GetValueChangedEventProvider(); }

private:
  void CopyValue(const TMTCaptureObjectFactory& other) {
    Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(other));
    m_value = other.m_value;
  }

  Core::TValueFactory<T, Core::CEventProvider> m_value;
  Core::ILock* m_lock;  // borrowed, may be null
  const Info* m_info;   // borrowed
  const TIPublishedValues<T>* m_published = nullptr;  // borrowed, may be null
  int m_publishedIndex = 0;
  Core::CWaitFreeEventProvider m_valueChanged;
  System::CMTEventProvider m_beginCapture;
  System::CMTEventProvider m_endCapture;
  std::atomic<bool> m_captured;
};

// The capture objects of one kind of output, seen as a vector of read-only
// factories. Built once with every element's record, first value and lock.
template <class T, class Info>
class TConstMTCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<TMTCaptureObjectFactory<T, Info>,
                                               DataModel::TIConstCaptureObjectFactory<T, Info>,
                                               Containers::IVector<DataModel::TIConstCaptureObjectFactory<T, Info>>> {
public:
  typedef TMTCaptureObjectFactory<T, Info> Element;

  // [main] infos and values have the same count; lock may be null.
  TConstMTCaptureObjectFactories(const Containers::IConstVector<Info>& infos,
                                 const Containers::IConstValueVector<T>& values, Core::ILock* lock) {
    const int count = infos.GetCount();
    this->m_vector.Resize(count);
    for (int i = 0; i < count; ++i) {
      Element& element = this->m_vector[i];
      element.SetInfo(&infos.GetAt(i));
      element.SetValue(values.GetValue(i));  // no lock yet: nobody else sees it
      element.SetLock(lock);
    }
  }
  ~TConstMTCaptureObjectFactories() override {}

  using CoreUtilities::TDynamicCollection<Element, DataModel::TIConstCaptureObjectFactory<T, Info>,
                                          Containers::IVector<DataModel::TIConstCaptureObjectFactory<T, Info>>>::GetAt;
  DataModel::TIConstCaptureObjectFactory<T, Info>& GetAt(int index) override { return this->m_vector[index]; }
  // The concrete element, for the owner's refresh.
  Element& GetElement(int index) { return this->m_vector[index]; }
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
