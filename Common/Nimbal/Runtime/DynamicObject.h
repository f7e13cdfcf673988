#pragma once
// Dynamic objects: objects that offer named members. The skin engine publishes
// each data-model object as a CDynamicObject with one member per interface the
// object offers, named by that interface's identifier (ClassIds.h) and holding
// the object as that interface; asking for the member named by an identifier is
// how the engine obtains an interface. No locks: the owner serialises access.

#include <memory>
#include <unordered_map>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Runtime/TypeInfo.h"

namespace Nimbal {
namespace Runtime {

class IDynamicObject {
public:
  virtual IRTTypeInfo& GetTypeInfo() const = 0;
  // The member object (as the interface the member stands for), or null.
  virtual const void* GetMember(const char* name) const = 0;
  virtual void* GetMember(const char* name) = 0;
  virtual ~IDynamicObject() {}
};

class CDynamicObject : public IDynamicObject {
public:
  static const char* GetStaticClassName();
  static const char* GetStaticClassId();

  CDynamicObject();
  // Deletes every holder, and with them the members they own.
  ~CDynamicObject() override;
  CDynamicObject(const CDynamicObject&) = delete;
  CDynamicObject& operator=(const CDynamicObject&) = delete;

  // Takes the holder over and files it under the name. On a name already present
  // (or a null name) the holder is deleted, with an owned member, and the result
  // is false.
  bool AddMember(Core::IVoid* holder, const char* name);

  // Adds the object as its interface I, under I's identifier.
  template <class I>
  bool AddInterface(I* object, bool owned) {
    return AddMember(new Core::TOwnership<I>(object, owned), TClassId<I>::Get());
  }

  IRTTypeInfo& GetTypeInfo() const override;
  const void* GetMember(const char* name) const override;
  void* GetMember(const char* name) override;

private:
  std::unordered_map<Core::CCharString, std::unique_ptr<Core::IVoid>, Core::CCharStringHash,
                     Core::CCharStringEquals>
      m_members;
};

// The member of a dynamic object named by the identifier of I, as an I, or null.
template <class I>
I* GetInterface(IDynamicObject& object) {
  return static_cast<I*>(object.GetMember(TClassId<I>::Get()));
}
template <class I>
const I* GetInterface(const IDynamicObject& object) {
  return static_cast<const I*>(object.GetMember(TClassId<I>::Get()));
}

}  // namespace Runtime
}  // namespace Nimbal
