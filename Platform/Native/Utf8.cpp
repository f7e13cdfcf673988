/*
 * Converts between code points and UTF-8 bytes, six bits to each continuation byte.
 */
#include "Platform/Native/Utf8.h"

namespace Platform {
namespace Native {

void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u32string DecodeUTF8(const char* text) {
  std::u32string out;
  if (text == nullptr) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    char32_t c = *p;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // Keeps the lead byte's payload: for E2 82 AC, extra is 2, the mask 0x0F leaves 2, and the
    // loop builds 0x82, then 0x20AC.
    if (extra > 0) c &= 0x3F >> extra;
    ++p;
    // The terminating zero is no continuation byte, so a cut-off sequence stops here with extra
    // above 0 and never reads past the end.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(extra == 0 ? c : 0xFFFD);
  }
  return out;
}

}  // namespace Native
}  // namespace Platform
