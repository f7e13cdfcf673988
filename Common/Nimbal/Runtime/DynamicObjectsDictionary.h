#pragma once
// A dictionary of named dynamic objects, each held with an owned flag. The skin
// engine implements it; lookups go through Find, then the object's members
// (DynamicObject.h). Used from one thread at a time; no locks.

#include "Nimbal/Containers/Iterator.h"
#include "Nimbal/Runtime/DynamicObject.h"

namespace Nimbal {
namespace Runtime {

class IDynamicObjectsDictionary {
public:
  // Removes every entry, destroying the objects it owns.
  virtual void Clear() = 0;
  // Adds the object under the identifier; false when the identifier is taken (an
  // object passed as owned is then destroyed).
  virtual bool Add(const char* identifier, IDynamicObject* object, bool owned) = 0;
  // Takes an entry out without destroying its object; returns the object (null
  // when there is none) and writes the entry's owned flag.
  virtual IDynamicObject* Detach(const char* identifier, bool& owned) = 0;
  // Takes an entry out, destroying its object when it was owned.
  virtual void Remove(const char* identifier) = 0;
  // The object under the identifier, or null (also for a null identifier).
  virtual IDynamicObject* Find(const char* identifier) = 0;
  // New iterators owned by the caller, standing on no entry until First.
  virtual Containers::IIterator<IDynamicObject>* CreateObjectIterator() = 0;
  virtual Containers::IConstIterator<IDynamicObject>* CreateConstObjectIterator() const = 0;
  virtual Containers::IConstValueIterator<const char*>* CreateIdIterator() const = 0;
  virtual ~IDynamicObjectsDictionary() {}
};

// The interface I of the object filed under the identifier, or null.
template <class I>
I* FindInterface(IDynamicObjectsDictionary& dictionary, const char* identifier) {
  IDynamicObject* object = dictionary.Find(identifier);
  return object ? GetInterface<I>(*object) : nullptr;
}

}  // namespace Runtime
}  // namespace Nimbal
