/*
 * Keeps a private copy of a text for the value classes, null included. Each copy, assignment and
 * Create duplicates the characters, so no two stores share an array.
 */
#include "Nimbal/Core/Value.h"

#include <cstring>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Core {

TValueStore<const char*>::TValueStore(const char* text) : m_text(DuplicateText(text)) {}

TValueStore<const char*>::TValueStore(const TValueStore& other) : m_text(DuplicateText(other.m_text)) {}

TValueStore<const char*>& TValueStore<const char*>::operator=(const TValueStore& other) {
  if (this != &other) {
    // Copied before the old array goes, so a throwing copy leaves the store as it was.
    char* copy = DuplicateText(other.m_text);
    delete[] m_text;
    m_text = copy;
  }
  return *this;
}

TValueStore<const char*>::~TValueStore() { delete[] m_text; }

char* TValueStore<const char*>::Create() const { return DuplicateText(m_text); }

bool TValueStore<const char*>::Change(const char* text) {
  // Also catches null over null; null against a text counts as a change.
  if (text == m_text) return false;
  if (text != nullptr && m_text != nullptr && std::strcmp(text, m_text) == 0) return false;
  // Copy first: text may point into the stored one.
  char* copy = DuplicateText(text);
  delete[] m_text;
  m_text = copy;
  return true;
}

}  // namespace Core
}  // namespace Nimbal
