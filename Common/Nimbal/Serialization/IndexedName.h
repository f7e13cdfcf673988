#pragma once
// Names of indexed items: a prefix followed by the index in plain decimal
// ("item0", "item1", ...), and the name of their count ("itemCount").

#include <string>

namespace Nimbal {
namespace Serialization {

std::string MakeIndexedName(const char* prefix, int index);
std::string MakeCountName(const char* prefix);

}  // namespace Serialization
}  // namespace Nimbal
