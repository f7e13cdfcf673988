#include "Nimbal/Serialization/TypeSerializer.h"

namespace Nimbal {
namespace Serialization {

bool CTypeSerializer::Serialize(IWriteDataStream& stream) const {
  if (!stream.WriteBool("isNull", m_member == nullptr)) return false;
  if (!m_member) return true;
  const char* type = m_member->GetTypeId();
  // A member that names no class is stored as present but empty.
  if (!type) return true;
  bool result = stream.WriteString("type", type);
  return stream.WriteObject("content", *m_member) && result;
}

}  // namespace Serialization
}  // namespace Nimbal
