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

// The response graph of the default skins (all three place it alike): 20 Hz
// to 22 kHz on a log scale across x 43 ... 713; 0 dB at y 155.5, 3.7 pixels a
// decibel, +-24 dB shown.
int GraphX(double hz);
int GraphY(double dB);

// The total curve is orange, a second channel's total green, the band curves
// a light blue-grey (as the 0 dB line); the graph's background and its other
// grid lines are darker greys, and so are curves drawn dimmed.
inline bool IsTotalCurve(uint32_t c) {
  return Red(c) >= 130 && Red(c) - Blue(c) >= 60 && Red(c) > Green(c) && Green(c) > Blue(c);
}
inline bool IsSecondTotalCurve(uint32_t c) { return Green(c) >= 130 && Green(c) - Red(c) >= 40 && Green(c) - Blue(c) >= 40; }
inline bool IsBandCurve(uint32_t c) { return Blue(c) >= 80 && Blue(c) - Red(c) >= 10 && Red(c) < 130; }

// Pixels of one kind of curve between two frequencies and two gains.
int CurvePixels(const SPixels& pixels, bool (*kind)(uint32_t), double lowHz, double highHz, double topdB,
                double bottomdB);

// Control values of a saved state, by their index in the state's text
// ("param4").
std::map<std::string, std::string> SavedControls(const std::string& path);

}  // namespace NimbalTest
