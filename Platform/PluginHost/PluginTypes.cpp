/*
 * Reads and writes the header fields of a chunk record through two bounds-checked helpers. The
 * bound is the real length of the memory and not the record's own size field, which may claim more
 * than there is.
 */
#include "Platform/PluginHost/PluginTypes.h"

#include <cstring>

namespace PluginHost {

namespace {

template <typename T>
T ReadAt(const uint8_t* bytes, int32_t length, int32_t offset) {
  // A field that does not fit whole reads as 0, and WriteAt drops such a write silently. Copying
  // with memcpy lets the record start at any alignment.
  T value = 0;
  if (bytes && offset + int32_t(sizeof(T)) <= length) {
    std::memcpy(&value, bytes + offset, sizeof(T));
  }
  return value;
}

template <typename T>
void WriteAt(uint8_t* bytes, int32_t length, int32_t offset, T value) {
  if (bytes && offset + int32_t(sizeof(T)) <= length) {
    std::memcpy(bytes + offset, &value, sizeof(T));
  }
}

}  // namespace

int32_t CChunkRecord::GetSize() const { return ReadAt<int32_t>(m_bytes, m_capacity, PH_CHUNK_SIZE_OFFSET); }
void CChunkRecord::SetSize(int32_t size) { WriteAt(m_bytes, m_capacity, PH_CHUNK_SIZE_OFFSET, size); }
uint32_t CChunkRecord::GetIdentifier() const { return ReadAt<uint32_t>(m_bytes, m_capacity, PH_CHUNK_ID_OFFSET); }
void CChunkRecord::SetIdentifier(uint32_t id) { WriteAt(m_bytes, m_capacity, PH_CHUNK_ID_OFFSET, id); }

int32_t CConstChunkRecord::GetSize() const { return ReadAt<int32_t>(m_bytes, m_length, PH_CHUNK_SIZE_OFFSET); }
uint32_t CConstChunkRecord::GetIdentifier() const {
  return ReadAt<uint32_t>(m_bytes, m_length, PH_CHUNK_ID_OFFSET);
}

int32_t CConstChunkRecord::GetDataLength() const {
  // With 80 real bytes, a size field of 100 gives 80 - 56 = 24 data bytes; a size field of 40, or
  // a negative one, gives 0.
  int32_t end = GetSize() < m_length ? GetSize() : m_length;
  return end > kChunkHeaderSize ? end - kChunkHeaderSize : 0;
}

}  // namespace PluginHost
