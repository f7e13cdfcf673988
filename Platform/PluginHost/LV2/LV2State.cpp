/*
 * Moves a chunk's text between the plug-in and a string through a temporary record, whose
 * identifier and size must be set before the process sees it. A read cuts the text at its first
 * zero byte, and a write leaves one zero byte after it.
 */
#include "Platform/PluginHost/LV2/LV2State.h"

#include <climits>
#include <cstring>
#include <vector>

#include "Platform/PluginHost/EffectProcess.h"

namespace PluginHost {
namespace LV2 {

std::string StateKeyOf(const std::string& pluginURI) { return pluginURI + "#state"; }

bool ReadStateText(CProcess& process, uint32_t id, std::string* text) {
  text->clear();
  int32_t size = 0;
  if (process.GetChunkSize(id, &size) != PH_OK) return false;
  if (size < kChunkHeaderSize) size = kChunkHeaderSize;
  std::vector<uint8_t> bytes(size_t(size), 0);
  CChunkRecord record(bytes.data(), size);
  record.SetIdentifier(id);
  // Claims only the header before the fill, so a record that stays this size counts as no text
  // below.
  record.SetSize(kChunkHeaderSize);
  if (process.GetChunk(id, record) != PH_OK) return false;
  // The fill may not claim more than the record holds.
  const int32_t filled = record.GetSize();
  if (filled <= kChunkHeaderSize || filled > size) return false;
  const char* data = reinterpret_cast<const char*>(bytes.data() + kChunkHeaderSize);
  // The length is bounded because the data may fill the record without a terminator.
  text->assign(data, strnlen(data, size_t(filled - kChunkHeaderSize)));
  return !text->empty();
}

bool WriteStateText(CProcess& process, uint32_t id, const std::string& text) {
  if (text.empty() || text.size() > size_t(INT_MAX - kChunkHeaderSize - 1)) return false;
  // The extra zero byte is the terminator: with a 56-byte header, ten characters make a 67-byte
  // record.
  const int32_t size = int32_t(text.size()) + kChunkHeaderSize + 1;
  std::vector<uint8_t> bytes(size_t(size), 0);
  CChunkRecord record(bytes.data(), size);
  record.SetIdentifier(id);
  record.SetSize(size);
  std::memcpy(bytes.data() + kChunkHeaderSize, text.data(), text.size());
  return process.SetChunk(id, CConstChunkRecord(bytes.data(), size)) == PH_OK;
}

}  // namespace LV2
}  // namespace PluginHost
