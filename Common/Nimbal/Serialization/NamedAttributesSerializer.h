#pragma once
// A named attribute set as stored data: int "count", then one object per entry
// named by its index alone ("0", "1", ...), holding string "name" and string
// "value", in the set's iteration order.

#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Containers {
class CNamedAttributes;
}

namespace Serialization {

class CNamedAttributesSerializer : public virtual ISerialize {
public:
  explicit CNamedAttributesSerializer(const Containers::CNamedAttributes& attributes) : m_attributes(&attributes) {}
  // True when every write succeeded.
  bool Serialize(IWriteDataStream& stream) const override;

private:
  const Containers::CNamedAttributes* m_attributes;
};

class CNamedAttributesDeSerializer : public virtual IDeSerialize {
public:
  explicit CNamedAttributesDeSerializer(Containers::CNamedAttributes& attributes) : m_attributes(&attributes) {}
  // Empties the set, then reads the entries. Without "count" the set stays empty
  // and the result is true; a count the data cannot hold reads nothing and fails.
  // An entry whose read fails is still set, with "" for what could not be read.
  bool DeSerialize(const IReadDataStream& stream) override;

private:
  Containers::CNamedAttributes* m_attributes;
};

// Both directions over one set (not owned), for containers of named items such
// as the element definitions.
class CSerializableNamedAttributes : public virtual ISerializable {
public:
  explicit CSerializableNamedAttributes(Containers::CNamedAttributes& attributes) : m_attributes(&attributes) {}
  bool Serialize(IWriteDataStream& stream) const override { return CNamedAttributesSerializer(*m_attributes).Serialize(stream); }
  bool DeSerialize(const IReadDataStream& stream) override { return CNamedAttributesDeSerializer(*m_attributes).DeSerialize(stream); }

private:
  Containers::CNamedAttributes* m_attributes;
};

}  // namespace Serialization
}  // namespace Nimbal
