#pragma once
// UTF-8 text of the layer's code points; not part of the layer's interface.

#include <string>

namespace Platform {
namespace Native {

void AppendUTF8(std::string& out, char32_t c);  // [any]
// A malformed sequence gives U+FFFD; null gives the empty text. [any]
std::u32string DecodeUTF8(const char* text);

}  // namespace Native
}  // namespace Platform
