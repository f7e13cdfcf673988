#include "Nimbal/Core/Value.h"

#include <cstring>

namespace Nimbal {
namespace Core {

namespace {

char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

TValueStore<const char*>::TValueStore(const char* text) : m_text(CopyText(text)) {}

TValueStore<const char*>::TValueStore(const TValueStore& other) : m_text(CopyText(other.m_text)) {}

TValueStore<const char*>& TValueStore<const char*>::operator=(const TValueStore& other) {
  if (this != &other) {
    char* copy = CopyText(other.m_text);
    delete[] m_text;
    m_text = copy;
  }
  return *this;
}

TValueStore<const char*>::~TValueStore() { delete[] m_text; }

char* TValueStore<const char*>::Create() const { return CopyText(m_text); }

bool TValueStore<const char*>::Change(const char* text) {
  if (text == m_text) return false;
  if (text != nullptr && m_text != nullptr && std::strcmp(text, m_text) == 0) return false;
  // Copy first: text may point into the stored one.
  char* copy = CopyText(text);
  delete[] m_text;
  m_text = copy;
  return true;
}

}  // namespace Core
}  // namespace Nimbal
