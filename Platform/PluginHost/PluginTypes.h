#pragma once
// Small types shared by the library's classes: four-character codes, rectangles,
// MIDI events and the chunk record a plug-in fills and reads.

#include <cstdint>

#include "Platform/PluginHost/PluginABI.h"

namespace PluginHost {

// "vrnh" as a 32-bit code, first character in the most significant byte.
constexpr uint32_t FourCharCode(const char (&code)[5]) {
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

struct SRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

// 16 bytes: frame (0), length (4), status (8), data 1 (9), data 2 (10).
using SMIDIEvent = PH_MidiEvent;
static_assert(sizeof(SMIDIEvent) == 16, "MIDI event records are 16 bytes");

constexpr int32_t kChunkHeaderSize = PH_CHUNK_HEADER_SIZE;
constexpr int kMaxMIDIEventsPerBlock = PH_MAX_MIDI_EVENTS_PER_BLOCK;

// A chunk record the plug-in writes: the library's 56-byte header, then the
// plug-in's data. Capacity is the real length of the memory; the size field is
// whatever the writer claims, so readers bound every access by the capacity.
// Records are plain memory views: every operation is [any] for the thread that
// holds the record.
class CChunkRecord {
public:
  CChunkRecord(uint8_t* bytes, int32_t capacity) : m_bytes(bytes), m_capacity(capacity < 0 ? 0 : capacity) {}

  uint8_t* GetBytes() const { return m_bytes; }
  int32_t GetCapacity() const { return m_capacity; }
  // The size field at byte 0 (0 when the record cannot hold it).
  int32_t GetSize() const;
  void SetSize(int32_t size);
  // The identifier at byte 20 (0 when the record cannot hold it).
  uint32_t GetIdentifier() const;
  void SetIdentifier(uint32_t id);

private:
  uint8_t* m_bytes;
  int32_t m_capacity;
};

// A record the plug-in only reads (restore, compare).
class CConstChunkRecord {
public:
  CConstChunkRecord(const uint8_t* bytes, int32_t length) : m_bytes(bytes), m_length(length < 0 ? 0 : length) {}

  const uint8_t* GetBytes() const { return m_bytes; }
  // The record's real length in bytes.
  int32_t GetLength() const { return m_length; }
  int32_t GetSize() const;
  uint32_t GetIdentifier() const;
  // The data bytes that both the size field and the real length cover: from
  // byte 56 up to min(size field, length); never negative.
  int32_t GetDataLength() const;
  const uint8_t* GetData() const { return m_bytes + kChunkHeaderSize; }

private:
  const uint8_t* m_bytes;
  int32_t m_length;
};

}  // namespace PluginHost
