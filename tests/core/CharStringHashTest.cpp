/*
 * Checks the string hash and the equality functors that go with it in hash maps. The hash starts
 * at 0 and, for each byte, multiplies by 5 and adds the byte as a signed value, modulo 2^32.
 * String objects and plain pointers must hash alike.
 */
#include "Nimbal/Core/CharStringHash.h"

#include <gtest/gtest.h>

#include <unordered_map>

using namespace Nimbal::Core;

namespace {

TEST(CharStringHash, AddsSignedBytesTimesFive) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"", 0u},
      {"a", 97u},
      {"ab", 5u * 97u + 98u},
      {"\xC3", 4294967296u - 61u},           // 0xC3 counts as -61
      {"\xC3\xA9", 4294967296u - 392u},      // 5 * -61 + -87
      {"\x7F\x80", 5u * 127u - 128u},
  };
  CCharStringHash hash;
  for (const Case& c : cases) {
    EXPECT_EQ(hash(CCharString(c.text)), c.expected) << c.text;
    EXPECT_EQ(hash(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(hash(CCharString()), 0u);
  // Long texts wrap in 32 bits.
  CCharString longText;
  std::uint32_t expected = 0;
  for (int i = 0; i < 100; ++i) {
    longText.Append("z");
    expected = expected * 5u + 'z';
  }
  EXPECT_EQ(hash(longText), expected);
}

TEST(CharStringHash, KeysAHashMapByText) {
  std::unordered_map<CCharString, int, CCharStringHash, CCharStringEquals> map;
  map[CCharString("gain")] = 1;
  map[CCharString("freq")] = 2;
  map[CCharString()] = 3;
  EXPECT_EQ(map[CCharString("gain")], 1);
  EXPECT_EQ(map[CCharString("")], 3);  // unset and empty are one key
  EXPECT_EQ(map.size(), 3u);

  // Two arrays have distinct addresses, which equal literals need not have, so the lookup can
  // succeed only by text.
  char a[] = "name";
  char b[] = "name";
  std::unordered_map<const char*, int, CCharStringHash, CCharEquals> byPointer;
  byPointer[a] = 7;
  EXPECT_EQ(byPointer.count(b), 1u);  // compared by text, not by address
  CCharEquals equals;
  EXPECT_TRUE(equals(nullptr, nullptr));
  // For plain pointers null equals only null, unlike the unset string above, which equals the
  // empty one.
  EXPECT_FALSE(equals("", nullptr));
}

}  // namespace
