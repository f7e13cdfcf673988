/*
 * Deep-copies built-in presets out of static tables, so that a filter's list owns its texts,
 * values and entries and frees them itself.
 */
#include "Nimbal/Audio/DSP/LegacyPresets.h"

#include <cstring>

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

CLegacyPreset::CLegacyPreset(int kind, const char* name, const char* secondText, int count, const float* values)
    : m_kind(kind), m_name(nullptr), m_secondText(nullptr), m_values(count, values) {
  m_name = CopyText(name);
  // A constructor that throws runs no destructor, so the name is freed by hand when copying the
  // second text fails.
  try {
    m_secondText = CopyText(secondText);
  } catch (...) {
    delete[] m_name;
    throw;
  }
}

CLegacyPreset::CLegacyPreset(const CLegacyPreset& other)
    : ILegacyPreset(), m_kind(other.m_kind), m_name(nullptr), m_secondText(nullptr), m_values(other.GetValues()) {
  m_name = CopyText(other.m_name);
  try {
    m_secondText = CopyText(other.m_secondText);
  } catch (...) {
    delete[] m_name;
    throw;
  }
}

CLegacyPreset::~CLegacyPreset() {
  // Absent texts are null, which delete[] accepts.
  delete[] m_name;
  delete[] m_secondText;
}

CLegacyPresets::CLegacyPresets(int count, const CLegacyPreset* presets) {
  if (presets == nullptr || count <= 0) return;
  m_presets = new ILegacyPreset*[count]();
  try {
    for (int i = 0; i < count; ++i) {
      m_presets[i] = new CLegacyPreset(presets[i]);
      // Counted only once its entry exists, so Release deletes just the finished presets when a
      // later copy throws.
      m_count = i + 1;
      if (presets[i].GetKind() == 0) ++m_valueCount;
    }
  } catch (...) {
    Release();
    throw;
  }
}

CLegacyPresets::~CLegacyPresets() { Release(); }

void CLegacyPresets::Release() {
  for (int i = 0; i < m_count; ++i) delete m_presets[i];
  delete[] m_presets;
  m_presets = nullptr;
  m_count = 0;
  m_valueCount = 0;
}

const CLegacyPresets& CLegacyPresets::GetEmpty() {
  // Built at the first call; the language makes that happen once even when several threads arrive
  // together.
  static const CLegacyPresets empty(0, nullptr);
  return empty;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
