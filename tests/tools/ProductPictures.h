#pragma once
// What the tests of the product bundles' editors share: the bundles, a fresh
// start on the factory default skin, the pixels of the pictures plugin-host
// draws and the control values of the states it saves.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NimbalTest {

struct SProduct {
  const char* bundle;
  const char* name;
};

extern const SProduct kProducts[3];

// No global skin chosen yet: the editor starts on the factory default skin.
void ForgetGlobalSkin(const char* product);

// The pixels of a PNG as 0xRRGGBB, row after row (none when it cannot be read).
struct SPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

SPixels ReadPixels(const std::string& path);

inline int Red(uint32_t c) { return int(c >> 16) & 0xff; }
inline int Green(uint32_t c) { return int(c >> 8) & 0xff; }
inline int Blue(uint32_t c) { return int(c) & 0xff; }

// Control values of a saved state, by their index in the state's text
// ("param4").
std::map<std::string, std::string> SavedControls(const std::string& path);

}  // namespace NimbalTest
