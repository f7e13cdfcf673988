#pragma once
// Function objects held inside other function objects are stored as polymorphic
// members (TypeSerializer.h): a nested set with "isNull", "type" and "content".
// These two helpers write and read one such member under a name.

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/TypeSerializer.h"

namespace Nimbal {
namespace Math {

// Writes member (may be null: stored as empty) under name. [any]
inline bool WritePolymorphicMember(Serialization::IWriteDataStream& stream, const char* name,
                                   const Serialization::ITypeSerializable* member) {
  return stream.WriteObject(name, Serialization::CTypeSerializer(member));
}

// Reads the member stored under name, created as the interface I. *object gets the
// new object (owned by the caller) or null: null after a failure and also after a
// successful read of an empty member. Never leaves a half-read object behind. [any]
template <class I>
bool ReadPolymorphicMember(const Serialization::IReadDataStream& stream, const char* name, I** object) {
  Serialization::TRuntimeDeSerializer<I> reader;
  const bool result = stream.ReadObject(name, reader);
  if (!result) reader.DeleteObject();
  *object = reader.GetObject();
  return result;
}

// Reads the member stored under name into holder, which then owns it; where no
// object was read (an empty member or a failure) holder borrows standIn. [any]
template <class I>
bool ReadPolymorphicMember(const Serialization::IReadDataStream& stream, const char* name,
                           Core::TOwnership<const I>& holder, const I* standIn) {
  I* object = nullptr;
  const bool result = ReadPolymorphicMember(stream, name, &object);
  if (object) {
    holder.Set(object, true);
  } else {
    holder.Set(standIn, false);
  }
  return result;
}

}  // namespace Math
}  // namespace Nimbal
