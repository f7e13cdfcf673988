#pragma once
// Creation of objects by class identifier. Stored data names the class of a
// polymorphic object by its identifier (ClassIds.h); a reader asks the registry
// for a new, default instance seen as the interface it expects, then lets it read
// its own values.
//
// Registration: every unit that defines creatable classes registers them from a
// static initialiser, before anything can be read:
//
//   static const bool s_registered = Nimbal::Runtime::RegisterClass<CConstant, IConstant>();
//
// registers CConstant under (its id, its id) and (its id, IConstant's id). A class
// or interface names its identifier with `static const char* GetStaticClassId()`
// (or a specialisation of TClassId). The registry takes no lock: it is filled on
// the loading thread before any other thread of the bundle exists and only read
// afterwards.

#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/CharStringHash.h"

namespace Nimbal {
namespace Runtime {

// The identifier a class or interface is registered and created under.
template <class T>
struct TClassId {
  static const char* Get() { return T::GetStaticClassId(); }
};

class IObjectFactory {
public:
  // A new object seen as the requested interface (cast the result to it), or null;
  // the caller owns it. [any]
  virtual void* Create(const char* classId, const char* interfaceId) = 0;
  // Create(classId, classId). [any]
  virtual void* Create(const char* classId) = 0;
  virtual ~IObjectFactory() {}
};

// Creates a default C handed out as I, and only when asked with exactly the
// identifiers of C and I (text comparison, so letter case matters).
template <class C, class I>
class TObjectFactory : public IObjectFactory {
public:
  static TObjectFactory& GetInstance() {
    static TObjectFactory s_instance;
    return s_instance;
  }

  void* Create(const char* classId, const char* interfaceId) override {
    if (!SameId(classId, TClassId<C>::Get()) || !SameId(interfaceId, TClassId<I>::Get())) return nullptr;
    I* object = new C();
    return object;
  }
  void* Create(const char* classId) override { return Create(classId, classId); }

private:
  static bool SameId(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }
};

// The registry, one per bundle. It never owns the factories.
class CObjectsFactory : public IObjectFactory {
public:
  static CObjectsFactory& GetInstance();

  // Adds the factory under classId + "-" + interfaceId unless that key is taken;
  // the first registration wins. False for a taken key, a null factory or a null
  // or empty identifier. [main]
  bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);

  // What the factory registered under the key creates, or null. [any]
  void* Create(const char* classId, const char* interfaceId) override;
  void* Create(const char* classId) override;

  bool IsRegistered(const char* classId, const char* interfaceId) const;  // [any]
  int GetCount() const;                                                  // [any]

  CObjectsFactory();
  ~CObjectsFactory() override;
  CObjectsFactory(const CObjectsFactory&) = delete;
  CObjectsFactory& operator=(const CObjectsFactory&) = delete;

private:
  // classId + "-" + interfaceId; a null identifier counts as empty.
  static Core::CCharString MakeKey(const char* classId, const char* interfaceId);

  std::unordered_map<Core::CCharString, IObjectFactory*, Core::CCharStringHash, Core::CCharStringEquals>
      m_factories;
};

// GetInstance, then Register. For start-up code.
bool RegisterFactory(const char* classId, const char* interfaceId, IObjectFactory* factory);

// GetInstance, then Create: a new object seen as the interface, or null. [any]
void* CreateObject(const char* classId, const char* interfaceId);

// A new object of the class named by classId, seen as I; null when no class is
// registered under that identifier for I. [any]
template <class I>
I* CreateObject(const char* classId) {
  return static_cast<I*>(CreateObject(classId, TClassId<I>::Get()));
}

// Registers the pair (C, I) once; later calls return the first outcome.
template <class C, class I>
bool RegisterPair() {
  static const bool s_registered =
      RegisterFactory(TClassId<C>::Get(), TClassId<I>::Get(), &TObjectFactory<C, I>::GetInstance());
  return s_registered;
}

// Registers C under its own identifier and, when I is another type, under I's.
template <class C, class I = C>
bool RegisterClass() {
  bool registered = RegisterPair<C, C>();
  if constexpr (!std::is_same<C, I>::value) registered = RegisterPair<C, I>() && registered;
  return registered;
}

}  // namespace Runtime
}  // namespace Nimbal
