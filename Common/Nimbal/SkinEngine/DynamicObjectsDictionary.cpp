/*
 * Maps identifiers to objects, each kept in a holder that destroys the object if it is owned. Add
 * inserts and then notifies, while TakeOut notifies and then erases, so at the start of either
 * notification the object can still be found. Remove and Detach both go through TakeOut and differ
 * in what they do with the holder it returns.
 */
#include "Nimbal/SkinEngine/DynamicObjectsDictionary.h"

#include <string>

#include "Nimbal/Containers/StdIterators.h"

namespace Nimbal {
namespace SkinEngine {

namespace {
const size_t kInitialBucketCount = 100;
}  // namespace

CDynamicObjectsDictionary::CDynamicObjectsDictionary(Core::IMessageLog* log)
    : m_entries(kInitialBucketCount), m_log(log) {}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary() { Clear(); }

void CDynamicObjectsDictionary::Clear() { m_entries.clear(); }

// With owned set, the object belongs to the dictionary from the first line on: a null or duplicate
// identifier destroys it, so the caller must not touch an owned object after false.
bool CDynamicObjectsDictionary::Add(const char* identifier, Runtime::IDynamicObject* object, bool owned) {
  Core::TOwnership<Runtime::IDynamicObject> holder(object, owned);
  if (!identifier) return false;
  Core::CCharString key(identifier);
  if (m_entries.find(key) != m_entries.end()) {
    if (m_log) {
      std::string text = std::string("'") + identifier + "' : this object identifier already exists, use another identifier.";
      m_log->Log(Core::IMessageLog::kError, text.c_str(), 0);
    }
    return false;  // the holder destroys an owned object
  }
  auto inserted = m_entries.emplace(std::move(key), std::move(holder)).first;
  // The identifier is taken from the stored key, because the local key has been moved from.
  Entry entry = {inserted->first.GetString(), object};
  m_entryAdded.Notify(entry);
  return true;
}

// The found flag tells a missing entry from one without an object. It stays true when a listener
// removed the entry itself; the holder returned is then empty.
Core::TOwnership<Runtime::IDynamicObject> CDynamicObjectsDictionary::TakeOut(const char* identifier, bool& found) {
  found = false;
  if (!identifier) return Core::TOwnership<Runtime::IDynamicObject>();
  auto position = m_entries.find(Core::CCharString(identifier));
  if (position == m_entries.end()) return Core::TOwnership<Runtime::IDynamicObject>();
  found = true;
  Entry entry = {identifier, position->second.Get()};
  m_entryRemoved.Notify(entry);
  // A listener may have changed the dictionary: look the entry up again.
  position = m_entries.find(Core::CCharString(identifier));
  if (position == m_entries.end()) return Core::TOwnership<Runtime::IDynamicObject>();
  // Moved out before the erase, which would otherwise destroy an owned object together with its
  // entry.
  Core::TOwnership<Runtime::IDynamicObject> holder(std::move(position->second));
  m_entries.erase(position);
  return holder;
}

// Writes owned only when it returns an object; otherwise the caller's value is left as it was.
Runtime::IDynamicObject* CDynamicObjectsDictionary::Detach(const char* identifier, bool& owned) {
  bool found = false;
  Core::TOwnership<Runtime::IDynamicObject> holder = TakeOut(identifier, found);
  if (!found) return nullptr;
  Runtime::IDynamicObject* object = holder.Get();
  if (object) owned = holder.IsOwned();
  // Clears the owned flag, without which the holder would destroy the object on return.
  holder.Set(object, false);
  return object;
}

void CDynamicObjectsDictionary::Remove(const char* identifier) {
  bool found = false;
  // The returned holder is discarded here, which destroys an owned object after the listeners have
  // run and the entry is gone.
  TakeOut(identifier, found);
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::Find(const char* identifier) {
  if (!identifier) return nullptr;
  auto position = m_entries.find(Core::CCharString(identifier));
  return position == m_entries.end() ? nullptr : position->second.Get();
}

// The iterator is allocated for the caller to delete. Its converter dereferences the stored
// pointer, so it expects entries that hold an object.
Containers::IIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::CreateObjectIterator() {
  return new Containers::TStdIterator<Runtime::IDynamicObject, Map, CDicoConverter>(&m_entries);
}

Containers::IConstIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::CreateConstObjectIterator() const {
  return new Containers::TStdConstIterator<Runtime::IDynamicObject, Map, CDicoConstConverter>(&m_entries);
}

namespace {
struct CKeyAdapt {
  static const char* Adapt(const CDynamicObjectsDictionary::Map::value_type& entry) { return entry.first.GetString(); }
};
}  // namespace

// The strings it yields point into the map's keys and last only as long as their entries.
Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::CreateIdIterator() const {
  return new Containers::TStdConstValueIterator<const char*, Map, CKeyAdapt>(&m_entries);
}

Core::IMessageLog* CDynamicObjectsDictionary::SetMessageLog(Core::IMessageLog* log) {
  Core::IMessageLog* previous = m_log;
  m_log = log;
  return previous;
}

}  // namespace SkinEngine
}  // namespace Nimbal
