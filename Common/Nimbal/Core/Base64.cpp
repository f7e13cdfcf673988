/*
 * Converts between bytes and Base64 text, three bytes to four characters, by packing each group
 * into a 24-bit number and slicing it again. Encoding reads kAlphabet directly; decoding uses the
 * reverse table that DecodeTable builds from it on first use. Both return new[] arrays that the
 * caller owns.
 */
#include "Nimbal/Core/Base64.h"

#include <climits>
#include <cstring>
#include <new>

namespace Nimbal {
namespace Core {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

// One entry per byte value, so that no input byte can index outside the table.
struct CDecodeTable {
  unsigned char values[256];
  CDecodeTable() {
    std::memset(values, 0, sizeof(values));
    // Stops at 64 so that '=', at index 64 of the alphabet, keeps the value 0 and adds no bits to
    // a filled group.
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
  }
};

const CDecodeTable& DecodeTable() {
  static const CDecodeTable table;
  return table;
}

}  // namespace

char* Base64Encode(const unsigned char* data, unsigned size) {
  const size_t groups = (static_cast<size_t>(size) + 2) / 3;
  char* text = new char[groups * 4 + 1];
  char* out = text;
  unsigned i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned bits = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
    *out++ = kAlphabet[(bits >> 18) & 63];
    *out++ = kAlphabet[(bits >> 12) & 63];
    *out++ = kAlphabet[(bits >> 6) & 63];
    *out++ = kAlphabet[bits & 63];
  }
  // One byte left fills two characters: "M" (77) gives 77 >> 2 = 19, 'T', then its low two bits
  // shifted to 16, 'Q', hence "TQ==".
  if (size - i == 1) {
    const unsigned bits = unsigned(data[i]) << 16;
    *out++ = kAlphabet[(bits >> 18) & 63];
    *out++ = kAlphabet[(bits >> 12) & 63];
    *out++ = '=';
    *out++ = '=';
  } else if (size - i == 2) {
    const unsigned bits = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8);
    *out++ = kAlphabet[(bits >> 18) & 63];
    *out++ = kAlphabet[(bits >> 12) & 63];
    *out++ = kAlphabet[(bits >> 6) & 63];
    *out++ = '=';
  }
  *out = '\0';
  return text;
}

char* Base64Decode(const char* text, int* size) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  if (length % 4 != 0) return nullptr;
  // The decoded size must fit the int the caller receives.
  if (length / 4 > static_cast<size_t>(INT_MAX) / 3) return nullptr;

  const unsigned char* table = DecodeTable().values;
  const size_t groups = length / 4;
  size_t total = 3 * groups;
  // Fill is counted in each group, not just the last, by the same test as the writing loop, so
  // `written` ends equal to `total`: "TQ==" gives 3 - 2 = 1.
  for (size_t g = 0; g < groups; ++g) {
    const char* group = text + 4 * g;
    if (group[3] == '=') {
      --total;
      if (group[2] == '=') --total;
    }
  }
  // For the empty text this is a zero-length but non-null array, which tells it apart from a
  // rejected text.
  char* bytes = new char[total];
  size_t written = 0;
  for (size_t g = 0; g < groups; ++g) {
    const unsigned char* group = reinterpret_cast<const unsigned char*>(text + 4 * g);
    const unsigned bits = (unsigned(table[group[0]]) << 18) | (unsigned(table[group[1]]) << 12) |
                          (unsigned(table[group[2]]) << 6) | table[group[3]];
    int count = 3;
    if (group[3] == '=') count = group[2] == '=' ? 1 : 2;
    bytes[written++] = static_cast<char>(bits >> 16);
    if (count > 1) bytes[written++] = static_cast<char>(bits >> 8);
    if (count > 2) bytes[written++] = static_cast<char>(bits);
  }
  *size = static_cast<int>(total);
  return bytes;
}

}  // namespace Core
}  // namespace Nimbal
