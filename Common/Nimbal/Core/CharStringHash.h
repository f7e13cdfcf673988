#pragma once
// Hash and equality functors for hash maps keyed by texts.
//
// The hash is h = 5 * h + c over the bytes, each taken as a signed char, in
// unsigned 32-bit arithmetic; "" hashes to 0. Maps take it modulo their bucket
// count, so the value is part of their iteration order and must not change.

#include <cstddef>
#include <cstdint>

#include "Nimbal/Core/CharString.h"

namespace Nimbal {
namespace Core {

struct CCharStringHash {
  static std::uint32_t Hash(const char* text) {
    std::uint32_t h = 0;
    if (text) {
      for (; *text; ++text) h = 5u * h + static_cast<std::uint32_t>(static_cast<signed char>(*text));
    }
    return h;
  }
  std::size_t operator()(const CCharString& text) const { return Hash(text.GetString()); }
  // The same hash over a zero-terminated key, for maps compared with CCharEquals.
  std::size_t operator()(const char* text) const { return Hash(text); }
};

struct CCharStringEquals {
  bool operator()(const CCharString& a, const CCharString& b) const { return a == b; }
};

// Zero-terminated keys, compared byte for byte (two nulls are equal, a null and a text not).
struct CCharEquals {
  bool operator()(const char* a, const char* b) const { return StringsEqual(a, b); }
};

}  // namespace Core
}  // namespace Nimbal
