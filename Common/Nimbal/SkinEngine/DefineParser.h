#pragma once
// Element definitions of the skin language: inside DEFINE each child element
// names a new element standing for its "base_type" with its other attributes as
// defaults; UNDEFINE removes names again. Used by the skin parser on the thread
// that parses; no lock.

#include <memory>
#include <unordered_map>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace SkinEngine {

class CDefineParser : public virtual Serialization::ISerializable {
public:
  // The log (not owned) may be null: nothing is reported then.
  explicit CDefineParser(Core::IMessageLog* log);
  CDefineParser(const CDefineParser&) = delete;
  CDefineParser& operator=(const CDefineParser&) = delete;
  ~CDefineParser() override;

  // "itemsCount", then "item0", "item1", ... each holding "name" and "value".
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Defines the name, or replaces its definition (with a warning).
  virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
  // Adds to the definitions; a stored name that is read again keeps its
  // existing definition. False at the first unreadable item.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  // Checks and stores a definition for a name not defined yet.
  virtual void AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

  void Undefine(const char* name);
  // The definition's "base_type", or null when the name is not defined.
  const char* GetBaseType(const char* name) const;
  // Adds to `attributes` every defined pair it lacks and returns the base type;
  // null (and nothing changed) when the name is not defined.
  const char* ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const;
  void Clear();
  int GetCount() const { return static_cast<int>(m_definitions.size()); }

private:
  // Logs and returns false when the definition's base type is missing or is the name.
  bool CheckDefinition(const char* name, const Containers::IConstNamedAttributes& attributes) const;
  void LogError(const char* name, const char* text) const;

  Core::IMessageLog* m_log;
  std::unordered_map<Core::CCharString, std::unique_ptr<Containers::CNamedAttributes>, Core::CCharStringHash,
                     Core::CCharStringEquals>
      m_definitions;
};

}  // namespace SkinEngine
}  // namespace Nimbal
