/*
 * Joins two codes into one identity text, writes it into a preset as a value beside the state, and
 * compares the value found in a preset with it byte for byte, so case counts; both Accepts
 * overloads end in that one comparison.
 */
#include "Nimbal/Audio/Plugin/PresetProduct.h"

#include <cstring>

#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

const char CPresetProduct::kValueName[] = "product";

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
  // The answer is kept in a local because named is an array this method frees before returning;
  // the refusal text has to quote it before that.
  const bool same = *named == '\0' || std::strcmp(named, GetText()) == 0;
  if (!same && refusal != nullptr) {
    *refusal = "it is a preset of product \"";
    *refusal += named;
    *refusal += "\", and this plug-in is \"";
    *refusal += GetText();
    *refusal += "\"";
  }
  delete[] named;
  return same;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
