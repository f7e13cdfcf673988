/*
 * Gives each object its own buffer from Core::DuplicateText, released with delete[]; the two must
 * stay matched if either changes.
 */
#include "Nimbal/DataModel/Objects/NullableText.h"

#include <cstring>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CNullableText::CNullableText(const char* text) : m_text(Core::DuplicateText(text)) {}

CNullableText::CNullableText(const CNullableText& other) : m_text(Core::DuplicateText(other.m_text)) {}

void CNullableText::Assign(const char* text) {
  // Should this throw, the old text is still in place.
  char* copy = Core::DuplicateText(text);
  delete[] m_text;
  m_text = copy;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
