#pragma once
// UTF-8 text of the layer's code points; not part of the layer's interface.

#include <string>

namespace Platform {
namespace Native {

void AppendUTF8(std::string& out, char32_t c);  // [any]

}  // namespace Native
}  // namespace Platform
