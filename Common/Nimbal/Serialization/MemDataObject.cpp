/*
 * Keeps named values in a map, each in a CDataBuffer of its own, and can write the whole store to
 * another stream and read it back. Most writers fill a new buffer and then hand it to Insert,
 * while readers look the buffer up with Find and let it deliver the value. Serialize lays the map
 * out as a count and numbered pairs of name and item, and DeSerialize rebuilds it from the same
 * names, with limits on the count and on nesting.
 */
#include "Nimbal/Serialization/MemDataObject.h"

#include "Nimbal/Serialization/DataBuffer.h"
#include "Nimbal/Serialization/IndexedName.h"

namespace Nimbal {
namespace Serialization {

namespace {
// Nesting depth of the stores being read on this thread.
thread_local int s_readDepth = 0;

// Counts one DeSerialize call for as long as it runs. The destructor lowers the counter on every
// way out, early returns included. All stores on the thread share the counter, so reads nested in
// one another add up.
class CDepthGuard {
public:
  CDepthGuard() { ++s_readDepth; }
  ~CDepthGuard() { --s_readDepth; }
  // With a limit of N, N nested reads pass and the next one is refused.
  bool TooDeep() const { return s_readDepth > CMemDataObject::kMaxNestingDepth; }
};
}  // namespace

CMemDataObject::CMemDataObject() {}

CMemDataObject::~CMemDataObject() {}

const CDataBuffer* CMemDataObject::Find(const char* name) const {
  if (!name) return nullptr;
  auto found = m_values.find(name);
  return found == m_values.end() ? nullptr : found->second.get();
}

// Takes over the buffer and destroys one already held under the name. The name must not be null;
// callers check that.
void CMemDataObject::Insert(const char* name, std::unique_ptr<CDataBuffer> buffer) {
  auto found = m_values.find(name);
  if (found != m_values.end()) {
    found->second = std::move(buffer);
  } else {
    m_values.emplace(name, std::move(buffer));
  }
}

bool CMemDataObject::ReadBool(const char* name, bool* value) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetBool(value);
}

bool CMemDataObject::ReadInt(const char* name, int* value) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetInt(value);
}

bool CMemDataObject::ReadFloat(const char* name, float* value) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetFloat(value);
}

bool CMemDataObject::ReadDouble(const char* name, double* value) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetDouble(value);
}

bool CMemDataObject::ReadString(const char* name, char** value) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetString(value);
}

bool CMemDataObject::ReadData(const char* name, char** data, int* size) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetData(data, size);
}

bool CMemDataObject::ReadObject(const char* name, IDeSerialize& object) const {
  const CDataBuffer* buffer = Find(name);
  return buffer && buffer->GetObject(object);
}

int CMemDataObject::GetValueCount() const { return static_cast<int>(m_values.size()); }

bool CMemDataObject::Exists(const char* name) const { return Find(name) != nullptr; }

bool CMemDataObject::WriteBool(const char* name, const bool& value) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  buffer->SetBool(value);
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteInt(const char* name, const int& value) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  buffer->SetInt(value);
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteFloat(const char* name, const float& value) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  buffer->SetFloat(value);
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteDouble(const char* name, const double& value) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  buffer->SetDouble(value);
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteString(const char* name, const char* value) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  buffer->SetString(value);
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteData(const char* name, const void* data, int size) {
  if (!name) return false;
  auto buffer = std::make_unique<CDataBuffer>();
  // A refused block leaves the old value in place, because Insert has not run yet.
  if (!buffer->SetData(data, size)) return false;
  Insert(name, std::move(buffer));
  return true;
}

bool CMemDataObject::WriteObject(const char* name, const ISerialize& object) {
  if (!name) return false;
  // The old value goes first, as for every write; the object may be reading this
  // very store while it writes itself.
  Remove(name);
  auto buffer = std::make_unique<CDataBuffer>();
  // The name is absent from the store while the object writes itself. The buffer is kept
  // afterwards even if the object reports failure.
  bool result = buffer->SetObject(object);
  Insert(name, std::move(buffer));
  return result;
}

bool CMemDataObject::Remove(const char* name) {
  if (!name) return true;
  auto found = m_values.find(name);
  if (found != m_values.end()) m_values.erase(found);
  return true;
}

void CMemDataObject::Clear() { m_values.clear(); }

// Two values give ItemsCount 2 and then ItemName0, Item0, ItemName1 and Item1, numbered in the
// map's own order.
bool CMemDataObject::Serialize(IWriteDataStream& stream) const {
  bool result = stream.WriteInt("ItemsCount", static_cast<int>(m_values.size()));
  int index = 0;
  for (const auto& value : m_values) {
    // The call stands before the && so that one failure does not stop the remaining writes.
    result = stream.WriteString(MakeIndexedName("ItemName", index).c_str(), value.first.c_str()) && result;
    result = stream.WriteObject(MakeIndexedName("Item", index).c_str(), *value.second) && result;
    ++index;
  }
  return result;
}

bool CMemDataObject::DeSerialize(const IReadDataStream& stream) {
  // Emptied before any check, so that no old value survives a failed read.
  Clear();
  CDepthGuard depth;
  if (depth.TooDeep()) return false;
  int count = 0;
  // A missing count stays 0: no item is read and the result is false. In a set of five values,
  // counts up to 4 pass the check below.
  bool result = stream.ReadInt("ItemsCount", &count);
  // Each item takes at least one value of the set (an item may have lost its name
  // or its value and still count): a larger count is corrupt data.
  if (!IsPlausibleCount(stream, count)) return false;
  for (int i = 0; i < count; ++i) {
    auto buffer = std::make_unique<CDataBuffer>();
    bool itemRead = stream.ReadObject(MakeIndexedName("Item", i).c_str(), *buffer);
    char* name = nullptr;
    bool nameRead = stream.ReadString(MakeIndexedName("ItemName", i).c_str(), &name);
    // A damaged item is skipped and makes the result false, but the others are still read. If two
    // items carry the same name, the later one wins.
    if (itemRead && nameRead && name) {
      Insert(name, std::move(buffer));
    } else {
      result = false;
    }
    // The array belongs to this loop; after a failed read name is still null, which delete[]
    // accepts.
    delete[] name;
  }
  return result;
}

}  // namespace Serialization
}  // namespace Nimbal
