#pragma once
// Deeply nested input for tests of depth limits.

#include <string>

namespace NimbalTest {

// `inner` wrapped in `depth` copies of `open` and `close`.
inline std::string Nested(int depth, const char* open, const char* inner, const char* close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

}  // namespace NimbalTest
