/*
 * Checks the Base64 encoder and decoder against fixed pairs, round trips and malformed text. Both
 * functions return arrays the caller must release with delete[], held here in unique_ptr<char[]>.
 * The decoder reports its byte count through a pointer, since decoded bytes may contain NUL.
 */
#include "Nimbal/Core/Base64.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Nimbal::Core;

namespace {

std::string Encode(const std::string& bytes) {
  std::unique_ptr<char[]> text(Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size())));
  return text.get();
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, Encode(c.bytes)) << c.bytes;
    // Starting at -1 proves that the decoder writes the size even when it is 0.
    int size = -1;
    std::unique_ptr<char[]> bytes(Base64Decode(c.text, &size));
    ASSERT_NE(nullptr, bytes) << c.text;  // the empty text gives an empty array, not null
    EXPECT_EQ(std::string(c.bytes), std::string(bytes.get(), size)) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // The lengths cover each remainder modulo 3, and so each amount of fill. The slice is taken from
  // the end, so the short inputs are high bytes: length 1 is 0xFF alone.
  for (size_t length : {size_t(1), size_t(2), size_t(3), size_t(255), size_t(256)}) {
    const std::string bytes = all.substr(256 - length);
    const std::string text = Encode(bytes);
    EXPECT_EQ((length + 2) / 3 * 4, text.size());
    EXPECT_EQ(std::string::npos, text.find_first_not_of(
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    int size = 0;
    std::unique_ptr<char[]> decoded(Base64Decode(text.c_str(), &size));
    ASSERT_NE(nullptr, decoded);
    EXPECT_EQ(bytes, std::string(decoded.get(), size));
  }
}

TEST(Base64, RefusesNullAndLengthsThatAreNotAMultipleOfFour) {
  for (const char* text : {static_cast<const char*>(nullptr), "A", "AB", "ABC", "ABCDE", "Zg="}) {
    // A refusal must leave the caller's size untouched, which the marker 77 shows.
    int size = 77;
    EXPECT_EQ(nullptr, Base64Decode(text, &size)) << (text ? text : "null");
    EXPECT_EQ(77, size);
  }
}

TEST(Base64, DecodesAnyCharacterWithinTheSizeRule) {
  // Bytes outside the alphabet, those of 128 and above included, decode to
  // something without reading outside the decoder's table.
  const char hostile[] = "\x80\xff\x01~\xc3\xa9@!\x7f\xfe==";
  int size = 0;
  std::unique_ptr<char[]> bytes(Base64Decode(hostile, &size));
  ASSERT_NE(nullptr, bytes);
  // Twelve characters make three groups of three bytes, less two for the final fill.
  EXPECT_EQ(3 * 3 - 2, size);
  // A fill character inside the text counts for its own group only.
  std::unique_ptr<char[]> inner(Base64Decode("Zg==Zm9v", &size));
  ASSERT_NE(nullptr, inner);
  // "Zg==" gives one byte and "Zm9v" three.
  EXPECT_EQ(4, size);
  EXPECT_EQ('f', inner[0]);
}

}  // namespace
