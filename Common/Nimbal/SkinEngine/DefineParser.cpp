/*
 * Keeps a map from element names to private copies of their attribute sets and expands a defined
 * element into its base type plus default attributes. Define and AddDefinition fill the map after
 * CheckDefinition has accepted the attributes; DeSerialize fills it straight from a stream.
 * ApplyDefinition and GetBaseType resolve one step only, so a base type that is itself a defined
 * name takes a further call.
 */
#include "Nimbal/SkinEngine/DefineParser.h"

#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/IndexedName.h"
#include "Nimbal/Serialization/NamedAttributesSerializer.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"

namespace Nimbal {
namespace SkinEngine {

namespace {
const char kBaseType[] = "base_type";
const char kCountName[] = "itemsCount";
const char kItemPrefix[] = "item";
}  // namespace

// Room for 100 names up front, so that filling the map to that size causes no rehash.
CDefineParser::CDefineParser(Core::IMessageLog* log) : m_log(log) { m_definitions.reserve(100); }

CDefineParser::~CDefineParser() { Clear(); }

// The text is joined to the name as it is, which is why the messages passed in start with a colon.
void CDefineParser::LogError(const char* name, const char* text) const {
  if (m_log == nullptr) return;
  Core::CCharString message(name);
  message += text;
  m_log->Log(Core::IMessageLog::kError, message.GetString(), 0);
}

// Looks at this one definition only: a base type that is not defined anywhere is accepted, and
// chains of definitions are not followed.
bool CDefineParser::CheckDefinition(const char* name, const Containers::IConstNamedAttributes& attributes) const {
  const char* baseType = attributes.GetAttribute(kBaseType);
  if (baseType == nullptr) {
    LogError(name, ": invalid definition, the mandatory 'base_type' attribute is not defined");
    return false;
  }
  if (Core::StringsEqual(baseType, name)) {
    LogError(name, ": base_type cannot be the same as the defined element name.");
    return false;
  }
  return true;
}

// Stores a copy, so the caller's attributes may go away afterwards. Called directly for a name
// that is already defined, it replaces the definition without the warning that Define gives.
void CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes) {
  if (name == nullptr || !CheckDefinition(name, attributes)) return;
  std::unique_ptr<Containers::CNamedAttributes> copy(new Containers::CNamedAttributes);
  copy->CopyFrom(attributes);
  m_definitions[Core::CCharString(name)] = std::move(copy);
}

void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes) {
  if (name == nullptr) return;
  auto found = m_definitions.find(Core::CCharString(name));
  if (found == m_definitions.end()) {
    AddDefinition(name, attributes);
    return;
  }
  // Checked before anything is cleared, so a refused redefinition leaves the earlier one in force.
  if (!CheckDefinition(name, attributes)) return;
  found->second->Clear();
  found->second->CopyFrom(attributes);
  if (m_log) {
    Core::CCharString message(name);
    message += ": this element has already been defined. The new definition overrides the previous one.";
    m_log->Log(Core::IMessageLog::kWarning, message.GetString(), 0);
  }
}

void CDefineParser::Undefine(const char* name) {
  if (name != nullptr) m_definitions.erase(Core::CCharString(name));
}

const char* CDefineParser::GetBaseType(const char* name) const {
  if (name == nullptr) return nullptr;
  auto found = m_definitions.find(Core::CCharString(name));
  return found == m_definitions.end() ? nullptr : found->second->GetAttribute(kBaseType);
}

// The element's own attributes win over the defaults. With a definition of base_type="knob",
// w="10", h="20", an element that has w="5" ends up with w="5", h="20" and base_type="knob", and
// the call returns "knob".
const char* CDefineParser::ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const {
  if (name == nullptr) return nullptr;
  auto found = m_definitions.find(Core::CCharString(name));
  if (found == m_definitions.end()) return nullptr;
  const Containers::CNamedAttributes& definition = *found->second;
  Containers::IConstValueIterator<const char*>* names = definition.CreateNameIterator();
  Containers::IConstValueIterator<const char*>* values = definition.CreateValueIterator();
  // Names and values come from two separate iterators that must advance together, since the value
  // at a position belongs to the name at the same position. The base_type pair is copied like the
  // others.
  for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
    if (attributes.GetAttribute(names->GetCurrent()) == nullptr) {
      attributes.SetAttribute(names->GetCurrent(), values->GetCurrent());
    }
  }
  delete names;
  delete values;
  return definition.GetAttribute(kBaseType);
}

void CDefineParser::Clear() { m_definitions.clear(); }

// A failed count is remembered and makes the result false, yet the items are still written; a
// failed item stops at once.
bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const {
  const bool result = stream.WriteInt(kCountName, static_cast<int>(m_definitions.size()));
  int index = 0;
  // The map has no defined order, so an item's index says nothing about when it was defined; the
  // name stored with it identifies it.
  for (const auto& definition : m_definitions) {
    Serialization::CSerializableNamedAttributes value(*definition.second);
    Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item(
        definition.first.GetString(), &value);
    if (!stream.WriteObject(Serialization::MakeIndexedName(kItemPrefix, index++).c_str(), item)) return false;
  }
  return result;
}

// Items read before a failure stay defined: with a count of 5 and three stored items, three are
// added and the result is false. A count of zero or less adds nothing and succeeds.
bool CDefineParser::DeSerialize(const Serialization::IReadDataStream& stream) {
  int count = 0;
  if (!stream.ReadInt(kCountName, &count)) return false;
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<Containers::CNamedAttributes> attributes(new Containers::CNamedAttributes);
    Serialization::CSerializableNamedAttributes value(*attributes);
    Serialization::TSerializableNamedPointer<Serialization::CSerializableNamedAttributes> item(nullptr, &value);
    // A count beyond the stored items fails at the first missing one.
    if (!stream.ReadObject(Serialization::MakeIndexedName(kItemPrefix, i).c_str(), item)) return false;
    Core::CCharString name(item.GetName());
    // Unlike Define, the definition already present wins here; the attributes just read are then
    // freed at the end of the turn.
    if (m_definitions.find(name) == m_definitions.end()) m_definitions[name] = std::move(attributes);
  }
  return true;
}

}  // namespace SkinEngine
}  // namespace Nimbal
