#include "Nimbal/DataModel/Objects/NullableText.h"

#include <cstring>

namespace Nimbal {
namespace DataModel {
namespace Objects {

namespace {

char* Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

CNullableText::CNullableText(const char* text) : m_text(Duplicate(text)) {}

CNullableText::CNullableText(const CNullableText& other) : m_text(Duplicate(other.m_text)) {}

void CNullableText::Assign(const char* text) {
  char* copy = Duplicate(text);
  delete[] m_text;
  m_text = copy;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
