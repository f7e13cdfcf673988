/*
 * Turns what the plugin host leaves on disk into values a test can compare. ReadPixels decodes a
 * picture into plain colours, GraphX and GraphY map a frequency and a gain to pixels of the
 * response graph, and CurvePixels counts the matching colours in the box they span. SavedControls
 * reads a state file instead and returns its input parameters as text.
 */
#include "tools/ProductPictures.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "Tools/PluginHostTool/StateFile.h"
#include "support/TempFolder.h"

namespace NimbalTest {

const SProduct kProducts[3] = {
    {NIMBAL_TARNIX_MONO_BUNDLE, "TarnixMono"},
    {NIMBAL_TARNIX_DUAL_BUNDLE, "TarnixDual"},
    {NIMBAL_TARNIX_STEREO_BUNDLE, "TarnixStereo"},
};

void ForgetGlobalSkin(const char* product) {
  // XDG_CONFIG_HOME must be set, as a string cannot be built from null.
  const std::string preferences = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Vornhal Audio/" + product;
  ASSERT_EQ(std::system(("rm -rf '" + preferences + "'").c_str()), 0);
}

SPixels ReadPixels(const std::string& path) {
  SPixels pixels;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < pixels.height; ++y) {
      // Cairo may pad its rows, so row y starts at y * stride bytes rather than y * width * 4.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int x = 0; x < pixels.width; ++x) pixels.rgb.push_back(row[x] & 0xffffff);
    }
  }
  cairo_surface_destroy(surface);
  return pixels;
}

int GraphX(double hz) { return int(std::lround(43.0 + 670.0 * std::log10(hz / 20.0) / std::log10(1100.0))); }
// lround takes halves away from zero: 0 dB gives 155.5 and so row 156, 12 dB gives 111.1 and row
// 111.
int GraphY(double dB) { return int(std::lround(155.5 - 3.7 * dB)); }

int CurvePixels(const SPixels& pixels, bool (*kind)(uint32_t), double lowHz, double highHz, double topdB,
                double bottomdB) {
  int count = 0;
  // Rows grow downwards, so the higher gain comes first; both edges of the box count.
  for (int y = GraphY(topdB); y <= GraphY(bottomdB); ++y) {
    for (int x = GraphX(lowHz); x <= GraphX(highHz); ++x) count += kind(pixels.At(x, y));
  }
  return count;
}

std::map<std::string, std::string> SavedControls(const std::string& path) {
  const std::string bytes = ReadTextFile(path);
  const std::string text = Tools::PluginHostTool::StateText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::map<std::string, std::string> values;
  const std::regex param("<(param[0-9]+)>([^<]*)</param[0-9]+>");
  // Without the closing tag find gives npos, and substr then keeps the whole text.
  const size_t end = text.find("</inputParams>");
  const std::string inputs = text.substr(0, end);
  for (std::sregex_iterator it(inputs.begin(), inputs.end(), param), last; it != last; ++it)
    values[(*it)[1]] = (*it)[2];
  return values;
}

}  // namespace NimbalTest
