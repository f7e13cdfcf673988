#pragma once
// Polymorphic members. A member is stored as a nested set: bool "isNull"; when
// an object is there, string "type" (its class identifier) and object "content"
// (its own values). Reading creates the object again through the factory
// registry under the identifier of the interface the member is declared as.

#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

// Writes one member (borrowed, may be null). Copies share the member.
class CTypeSerializer : public virtual ISerialize {
public:
  explicit CTypeSerializer(const ITypeSerializable* member = nullptr) : m_member(member) {}

  const ITypeSerializable* GetMember() const { return m_member; }
  void SetMember(const ITypeSerializable* member) { m_member = member; }

  bool Serialize(IWriteDataStream& stream) const override;

private:
  const ITypeSerializable* m_member;
};

// Reads one member declared as the interface T (which names its identifier, see
// ObjectFactory.h). After a successful read the caller takes the object over: the
// reader never deletes an object it handed out.
template <class T>
class TRuntimeDeSerializer : public virtual IDeSerialize {
public:
  TRuntimeDeSerializer() : m_object(nullptr) {}

  // The object the last read created; null after an empty member or a failure.
  T* GetObject() const { return m_object; }
  // Deletes the object the last read created, for a caller that drops it.
  void DeleteObject() {
    delete m_object;
    m_object = nullptr;
  }

  bool DeSerialize(const IReadDataStream& stream) override {
    m_object = nullptr;
    bool isNull = false;
    if (!stream.ReadBool("isNull", &isNull)) return false;
    if (isNull) return true;
    char* type = nullptr;
    if (!stream.ReadString("type", &type)) return false;
    T* object = Runtime::CreateObject<T>(type);
    delete[] type;
    if (!object) return false;
    if (!stream.ReadObject("content", *object)) {
      delete object;
      return false;
    }
    m_object = object;
    return true;
  }

private:
  T* m_object;
};

}  // namespace Serialization
}  // namespace Nimbal
