/*
 * Stores named values as reference-counted entries, so that a snapshot and its predecessor can
 * hold the same entry when a value has not changed. The scalar, string and block writers pass a
 * comparison and a setter to Write, which looks the name up in m_previous and either shares the
 * entry or fills a new one. WriteObject has to let the object write itself into a nested snapshot
 * first, and only then knows whether the old entry will do. Reads go through Find to the
 * snapshot's own map, so m_previous has to stay alive only while values are written.
 */
#include "Nimbal/Serialization/IncrementalMemDataObject.h"

namespace Nimbal {
namespace Serialization {

// One distinct value, held by every snapshot in which it was written unchanged.
class CIncrementalDataEntry {
public:
  CIncrementalDataBuffer& GetBuffer() { return m_buffer; }
  const CIncrementalDataBuffer& GetBuffer() const { return m_buffer; }
  int GetReferences() const { return m_references; }

  // Returns the entry itself, so that the new reference can go straight into a map.
  CIncrementalDataEntry* AddReference() {
    ++m_references;
    return this;
  }
  // The last holder deletes the entry and with it any nested snapshot, which in turn releases the
  // entries it holds. A caller must not touch the entry afterwards unless it has another
  // reference.
  void Release() {
    if (--m_references == 0) delete this;
  }

private:
  CIncrementalDataBuffer m_buffer;
  // The first reference belongs to the creator: it passes to the map when the entry is stored and
  // is released when filling fails.
  int m_references = 1;
};

// --- CIncrementalDataBuffer ---------------------------------------------------

CIncrementalDataBuffer::CIncrementalDataBuffer() : m_object(nullptr) {}

CIncrementalDataBuffer::~CIncrementalDataBuffer() { Free(); }

// Leaves neither a plain value nor a nested snapshot. Every setter comes through here first, so at
// most one of the two is held at a time.
void CIncrementalDataBuffer::Free() {
  m_value.reset();
  delete m_object;
  m_object = nullptr;
}

// Gives a setter a fresh CDataBuffer whatever was held before. The value counts as present from
// here on even if the setter then refuses its argument; Write discards the entry in that case.
CDataBuffer& CIncrementalDataBuffer::Value() {
  Free();
  return m_value.emplace();
}

bool CIncrementalDataBuffer::GetBool(bool* value) const { return m_value && m_value->GetBool(value); }
bool CIncrementalDataBuffer::GetInt(int* value) const { return m_value && m_value->GetInt(value); }
bool CIncrementalDataBuffer::GetFloat(float* value) const { return m_value && m_value->GetFloat(value); }
bool CIncrementalDataBuffer::GetDouble(double* value) const { return m_value && m_value->GetDouble(value); }
bool CIncrementalDataBuffer::GetString(char** value) const { return m_value && m_value->GetString(value); }
bool CIncrementalDataBuffer::GetData(char** data, int* size) const { return m_value && m_value->GetData(data, size); }

// The nested snapshot is the stream the object reads from. With any other kind m_object is null
// and the read fails.
bool CIncrementalDataBuffer::GetObject(IDeSerialize& object) const {
  return m_object && object.DeSerialize(*m_object);
}

bool CIncrementalDataBuffer::SetBool(const bool& value) { return Value().SetBool(value); }
bool CIncrementalDataBuffer::SetInt(const int& value) { return Value().SetInt(value); }
bool CIncrementalDataBuffer::SetFloat(const float& value) { return Value().SetFloat(value); }
bool CIncrementalDataBuffer::SetDouble(const double& value) { return Value().SetDouble(value); }
bool CIncrementalDataBuffer::SetString(const char* value) { return Value().SetString(value); }
bool CIncrementalDataBuffer::SetData(const void* data, int size) { return Value().SetData(data, size); }

bool CIncrementalDataBuffer::SetObject(const ISerialize& object, const CIncrementalDataBuffer* previous,
                                       bool* unchanged) {
  Free();
  // If the old value was an int, for example, previous->m_object is null; the nested snapshot then
  // has nothing to compare with and reports a change.
  m_object = new CIncrementalMemDataObject(previous ? previous->m_object : nullptr);
  const bool result = object.Serialize(*m_object);
  // Must be read before SetPrevious, which sets the flag to false.
  if (unchanged) *unchanged = m_object->IsUnchanged();
  // The previous snapshot may go before this one; it was only needed for writing.
  m_object->SetPrevious(nullptr);
  return result;
}

bool CIncrementalDataBuffer::IsEqualBool(const bool* value) const { return m_value && m_value->IsEqualBool(value); }
bool CIncrementalDataBuffer::IsEqualInt(const int* value) const { return m_value && m_value->IsEqualInt(value); }
bool CIncrementalDataBuffer::IsEqualFloat(const float* value) const { return m_value && m_value->IsEqualFloat(value); }
bool CIncrementalDataBuffer::IsEqualDouble(const double* value) const {
  return m_value && m_value->IsEqualDouble(value);
}
bool CIncrementalDataBuffer::IsEqualString(const char* value) const {
  return m_value && m_value->IsEqualString(value);
}

bool CIncrementalDataBuffer::IsEqualData(const void* data, int size) const {
  if (!m_value) return false;
  // A null pointer with size 0 matches a stored empty block here, before any contents are
  // compared.
  if (size == 0 && m_value->GetType() == CDataBuffer::eData && m_value->GetSize() == 0) return true;
  return m_value->IsEqualData(data, size);
}

// --- CIncrementalMemDataObject -----------------------------------------------

CIncrementalMemDataObject::CIncrementalMemDataObject(const CIncrementalMemDataObject* previous)
    : m_previous(previous), m_unchanged(previous != nullptr) {}

CIncrementalMemDataObject::~CIncrementalMemDataObject() { Clear(); }

// A null name counts as absent. The entry comes back non-const even from a const snapshot, because
// the writers add references to entries of m_previous.
CIncrementalDataEntry* CIncrementalMemDataObject::Find(const char* name) const {
  if (!name) return nullptr;
  const auto found = m_values.find(name);
  return found == m_values.end() ? nullptr : found->second;
}

bool CIncrementalMemDataObject::ReadBool(const char* name, bool* value) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetBool(value);
}

bool CIncrementalMemDataObject::ReadInt(const char* name, int* value) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetInt(value);
}

bool CIncrementalMemDataObject::ReadFloat(const char* name, float* value) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetFloat(value);
}

bool CIncrementalMemDataObject::ReadDouble(const char* name, double* value) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetDouble(value);
}

bool CIncrementalMemDataObject::ReadString(const char* name, char** value) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetString(value);
}

bool CIncrementalMemDataObject::ReadData(const char* name, char** data, int* size) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetData(data, size);
}

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& object) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry->GetBuffer().GetObject(object);
}

// A nested object counts as one value, however many it holds itself.
int CIncrementalMemDataObject::GetValueCount() const { return static_cast<int>(m_values.size()); }

bool CIncrementalMemDataObject::Exists(const char* name) const { return Find(name) != nullptr; }

// With a = 1 in the previous snapshot only, writing a = 1 raises that entry's count from 1 to 2
// and leaves m_unchanged alone; writing a = 2 makes a new entry and clears the flag. The flag does
// not recover: a = 2 followed by a = 1 shares the old entry again, yet the snapshot counts as
// changed.
template <class Equal, class Set>
bool CIncrementalMemDataObject::Write(const char* name, Equal equal, Set set) {
  if (!name) return false;
  // The old value has to go first, since emplace does not replace an existing name. It stays gone
  // even if set fails below.
  Remove(name);
  CIncrementalDataEntry* previous = m_previous ? m_previous->Find(name) : nullptr;
  if (previous && equal(previous->GetBuffer())) {
    m_values.emplace(name, previous->AddReference());
    return true;
  }
  m_unchanged = false;
  CIncrementalDataEntry* entry = new CIncrementalDataEntry();
  if (!set(entry->GetBuffer())) {
    entry->Release();
    return false;
  }
  m_values.emplace(name, entry);
  return true;
}

bool CIncrementalMemDataObject::WriteBool(const char* name, const bool& value) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualBool(&value); },
      [&](CIncrementalDataBuffer& b) { return b.SetBool(value); });
}

bool CIncrementalMemDataObject::WriteInt(const char* name, const int& value) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualInt(&value); },
      [&](CIncrementalDataBuffer& b) { return b.SetInt(value); });
}

bool CIncrementalMemDataObject::WriteFloat(const char* name, const float& value) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualFloat(&value); },
      [&](CIncrementalDataBuffer& b) { return b.SetFloat(value); });
}

bool CIncrementalMemDataObject::WriteDouble(const char* name, const double& value) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualDouble(&value); },
      [&](CIncrementalDataBuffer& b) { return b.SetDouble(value); });
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* value) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualString(value); },
      [&](CIncrementalDataBuffer& b) { return b.SetString(value); });
}

bool CIncrementalMemDataObject::WriteData(const char* name, const void* data, int size) {
  return Write(
      name, [&](const CIncrementalDataBuffer& b) { return b.IsEqualData(data, size); },
      [&](CIncrementalDataBuffer& b) { return b.SetData(data, size); });
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& object) {
  if (!name) return false;
  Remove(name);
  CIncrementalDataEntry* previous = m_previous ? m_previous->Find(name) : nullptr;
  // A new entry is needed even if it turns out equal, because the comparison happens value by
  // value while the object writes itself.
  CIncrementalDataEntry* entry = new CIncrementalDataEntry();
  bool nestedUnchanged = false;
  const bool result =
      entry->GetBuffer().SetObject(object, previous ? &previous->GetBuffer() : nullptr, &nestedUnchanged);
  // A change deep inside nested objects reaches the outermost snapshot this way, level by level.
  m_unchanged = m_unchanged && nestedUnchanged;
  // Kept whatever the object reported, as every data object keeps what was written.
  if (nestedUnchanged && previous) {
    // Dropping the new entry also gives back the references its nested snapshot took on the old
    // inner entries; the unchanged object is then shared as a whole.
    entry->Release();
    entry = previous->AddReference();
  }
  m_values.emplace(name, entry);
  return result;
}

void CIncrementalMemDataObject::Clear() {
  // Entries may hold nested snapshots: empty the map before releasing them.
  std::unordered_map<std::string, CIncrementalDataEntry*> values;
  values.swap(m_values);
  for (auto& value : values) value.second->Release();
}

bool CIncrementalMemDataObject::Remove(const char* name) {
  if (!name) return true;
  const auto found = m_values.find(name);
  if (found != m_values.end()) {
    CIncrementalDataEntry* entry = found->second;
    m_values.erase(found);
    entry->Release();
  }
  return true;
}

// Clears m_unchanged even for a non-null argument; until ResetUnchanged is called the snapshot
// keeps reporting a change.
void CIncrementalMemDataObject::SetPrevious(const CIncrementalMemDataObject* previous) {
  m_previous = previous;
  m_unchanged = false;
}

// A value unchanged over three recordings gives 3 in each of those snapshots.
int CIncrementalMemDataObject::GetReferenceCount(const char* name) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry ? entry->GetReferences() : 0;
}

// Compares entries, not values: equal values written independently give false, and so does a name
// missing from both.
bool CIncrementalMemDataObject::SharesValueWith(const char* name, const CIncrementalMemDataObject& other) const {
  const CIncrementalDataEntry* entry = Find(name);
  return entry && entry == other.Find(name);
}

}  // namespace Serialization
}  // namespace Nimbal
