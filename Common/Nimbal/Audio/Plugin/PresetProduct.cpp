#include "Nimbal/Audio/Plugin/PresetProduct.h"

#include <cstdio>
#include <cstring>

#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

const char CPresetProduct::kValueName[] = "product";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A value of any size is quoted by its start and its length, so that a huge
// damaged value never makes a huge message; the cut keeps UTF-8 sequences whole.
void AppendQuoted(const char* text, size_t length, Core::CCharString* out) {
  const size_t kQuotedBytes = 64;
  size_t shown = length;
  if (shown > kQuotedBytes) {
    shown = kQuotedBytes;
    while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
  }
  *out += "\"";
  out->Append(text, int(shown));
  *out += "\"";
  if (shown < length) {
    char count[64];
    std::snprintf(count, sizeof(count), "... (%zu bytes)", length);
    *out += count;
  }
}

}  // namespace

CPresetProduct::CPresetProduct(const char* makerCode, const char* productCode) {
  m_text = makerCode;
  m_text += "/";
  m_text += productCode;
}

bool CPresetProduct::Write(Serialization::IWriteDataStream& preset) const {
  return !IsNamed() || preset.WriteString(kValueName, GetText());
}

bool CPresetProduct::Accepts(const Serialization::IReadDataStream& preset) const {
  return Accepts(preset, nullptr);
}

bool CPresetProduct::Accepts(const Serialization::IReadDataStream& preset, Core::CCharString* refusal) const {
  if (!IsNamed()) return true;
  char* named = nullptr;
  if (!preset.ReadString(kValueName, &named)) return true;
  // Blanks around the code are layout (a preset formatted by hand), not part of it.
  const char* begin = named;
  while (IsBlank(*begin)) ++begin;
  size_t length = std::strlen(begin);
  while (length > 0 && IsBlank(begin[length - 1])) --length;
  const bool same = length == 0 || (length == size_t(m_text.GetLength()) && std::memcmp(begin, GetText(), length) == 0);
  if (!same && refusal != nullptr) {
    *refusal = "it is a preset of product ";
    AppendQuoted(begin, length, refusal);
    *refusal += ", and this plug-in is \"";
    *refusal += GetText();
    *refusal += "\"";
  }
  delete[] named;
  return same;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
