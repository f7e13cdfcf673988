#include "Nimbal/DataModel/Objects/EnumToText.h"

#include <cmath>
#include <cstring>

#include "Nimbal/Core/CharStringTokenizer.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

const char* const CEnumToText::kOutOfBounds = "Out Of Bounds";

CEnumToText::CEnumToText(const char* items, int firstValue) : m_firstValue(firstValue) { SetItems(items, firstValue); }

CEnumToText::CEnumToText(const CEnumToText& other)
    : IParamValueToText(), m_items(other.m_items), m_firstValue(other.m_firstValue) {}

CEnumToText& CEnumToText::operator=(const CEnumToText& other) {
  if (this != &other) {
    m_items = other.m_items;
    m_firstValue = other.m_firstValue;
  }
  return *this;
}

IParamValueToText* CEnumToText::Clone() const { return new CEnumToText(*this); }

void CEnumToText::SetItems(const char* items, int firstValue) {
  // Split a copy: items may be one of this list's own texts.
  const Core::CCharString source(items);
  const int count = source.GetLength() == 0 ? 0 : source.CountOccurrences(";") + 1;
  m_items.Resize(count, true);
  Core::CCharStringTokenizer tokenizer(source, ';');
  int index = 0;
  for (tokenizer.First(); !tokenizer.IsAtEnd() && index < count; tokenizer.Next()) m_items[index++] = tokenizer.GetToken();
  m_firstValue = firstValue;
}

int CEnumToText::GetIndex(float value) const {
  // The nearest integer, halves rounded up; truncating x + 0.5 toward zero
  // would show value -1 as the item of 0.
  const double rounded = std::floor(static_cast<double>(value) + 0.5);
  // Not a number, or too far out for a 64-bit integer: no item (the integer
  // conversion of such a value would be undefined).
  if (!(rounded > -9.0e18 && rounded < 9.0e18)) return -1;
  const long long index = static_cast<long long>(rounded) - m_firstValue;
  return index >= 0 && index < m_items.GetCount() ? static_cast<int>(index) : -1;
}

void CEnumToText::ToText(float value, char** text) const {
  if (text == nullptr) return;
  const int index = GetIndex(value);
  const char* item = index >= 0 ? m_items[index].GetString() : kOutOfBounds;
  const size_t size = std::strlen(item) + 1;
  *text = new char[size];
  std::memcpy(*text, item, size);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
