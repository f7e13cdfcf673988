#include "Nimbal/Serialization/IndexedName.h"

#include <charconv>

namespace Nimbal {
namespace Serialization {

std::string MakeIndexedName(const char* prefix, int index) {
  // to_chars ignores the locale: no grouping, whatever the host process set.
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof(digits), index);
  std::string name(prefix ? prefix : "");
  name.append(digits, result.ptr);
  return name;
}

std::string MakeCountName(const char* prefix) {
  std::string name(prefix ? prefix : "");
  name += "Count";
  return name;
}

}  // namespace Serialization
}  // namespace Nimbal
