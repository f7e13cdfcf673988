// The default skins' picture generator: every file of its table appears as a
// PNG of the table's size and frame count, with a drawing in it that changes
// from frame to frame and from state to state.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tools/SkinImages/SkinImages.h"
#include "support/TempFolder.h"

using Tools::SkinImages::EShape;
using Tools::SkinImages::SImageEntry;

namespace {

// A PNG file read back as 32-bit pixels; empty when it cannot be read.
struct SPicture {
  // On a failed read cairo returns a surface in an error state, not a null pointer, so the status
  // is tested and the surface destroyed either way. Width and height then stay 0.
  explicit SPicture(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      // Cairo requires a flush before the pixel memory is read directly.
      cairo_surface_flush(surface);
      width = cairo_image_surface_get_width(surface);
      height = cairo_image_surface_get_height(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      const unsigned char* data = cairo_image_surface_get_data(surface);
      for (int y = 0; y < height; ++y) {
        // Rows in the surface lie stride bytes apart, which may be more than width * 4. Copying
        // them one by one packs the pixels, so Rows() can index with the width alone.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), row, row + width);
      }
    }
    cairo_surface_destroy(surface);
  }
  // The pixels of rows [top, top + rows).
  std::vector<uint32_t> Rows(int top, int rows) const {
    // Nothing is checked here: top + rows must not exceed the height.
    return std::vector<uint32_t>(pixels.begin() + top * width, pixels.begin() + (top + rows) * width);
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// True as soon as one pixel differs from the first. An empty list gives false, and front() is then
// not reached.
bool Varied(const std::vector<uint32_t>& pixels) {
  for (uint32_t pixel : pixels) {
    if (pixel != pixels.front()) return true;
  }
  return false;
}

// Checks the files of one entry, one for each state. Frames are stacked downwards: an entry of 7 x
// 9 with 3 frames must give a 7 x 27 picture whose last frame starts at row 18.
void ExpectDrawn(const SImageEntry& entry, const std::string& folder) {
  const std::vector<std::string> files = Tools::SkinImages::FileNames(entry);
  ASSERT_FALSE(files.empty());
  std::vector<std::vector<uint32_t>> states;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const SPicture picture(folder + "/" + file);
    // These two must be ASSERT, because Rows() below would read past the pixels of a smaller
    // picture.
    ASSERT_EQ(entry.width, picture.width);
    ASSERT_EQ(entry.height * entry.frames, picture.height);
    EXPECT_TRUE(Varied(picture.Rows(0, entry.height))) << "first frame blank";
    if (entry.frames > 1) {
      EXPECT_NE(picture.Rows(0, entry.height), picture.Rows((entry.frames - 1) * entry.height, entry.height))
          << "first and last frame alike";
    }
    states.push_back(picture.pixels);
  }
  // The first file is the normal state, and every other state has to differ from it somewhere.
  for (size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[0], states[i]) << files[i] << " looks normal";
}

TEST(SkinImages, EveryPictureOfTheTablesIsWrittenAtItsSizeAndDrawn) {
  // One of each shape at awkward sizes, then the products' own table.
  const std::vector<SImageEntry> odd = {
      {"k", EShape::kKnob, 7, 9, 3, 0x00ff00, ""},     {"m", EShape::kMeter, 30, 4, 5, 0, ""},
      {"b", EShape::kButton, 13, 11, 3, 0xff0000, "On"}, {"g", EShape::kBackground, 3, 2, 1, 0x0000ff, ""},
      {"f", EShape::kFrame, 16, 12, 1, 0xffffff, ""},
  };
  // Each table gets a fresh folder in which Skins/Images does not exist yet, so WriteImages also
  // has to create both levels.
  for (const auto* table : {&odd, &Tools::SkinImages::DefaultImages()}) {
    NimbalTest::CTempFolder folder;
    const std::string into = folder.Join("Skins/Images");
    std::string error;
    ASSERT_TRUE(Tools::SkinImages::WriteImages(*table, into, &error)) << error;
    for (const SImageEntry& entry : *table) {
      SCOPED_TRACE(entry.name);
      ExpectDrawn(entry, into);
    }
  }
  EXPECT_EQ(4u, Tools::SkinImages::FileNames(odd[0]).size());  // normal, hover, pushed, disabled
  EXPECT_EQ(2u, Tools::SkinImages::FileNames(odd[1]).size());  // normal, disabled
  EXPECT_EQ(std::vector<std::string>{"g.png"}, Tools::SkinImages::FileNames(odd[3]));
}

TEST(SkinImages, AnEntryOutOfRangeOrAnUnwritableFolderFailsWithTheReason) {
  NimbalTest::CTempFolder folder;
  // One broken rule per entry: no frames, no height, 400 * 100 = 40000 rows, which is beyond
  // cairo's limit of 32767, and a name with a path separator. The entry's name must appear in the
  // error.
  const struct {
    SImageEntry entry;
    const char* reason;
  } cases[] = {
      {{"none", EShape::kKnob, 10, 10, 0, 0, ""}, "none"},
      {{"flat", EShape::kMeter, 10, 0, 2, 0, ""}, "flat"},
      {{"tall", EShape::kMeter, 10, 400, 100, 0, ""}, "tall"},
      {{"a/b", EShape::kFrame, 10, 10, 1, 0, ""}, "a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::string error;
    EXPECT_FALSE(Tools::SkinImages::WriteImages({c.entry}, folder.GetPath(), &error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
  // A regular file stands where a folder is needed, so creating the path fails whatever rights the
  // test runs with.
  NimbalTest::WriteTextFile(folder.Join("file"), "x");
  std::string error;
  EXPECT_FALSE(Tools::SkinImages::WriteImages(Tools::SkinImages::DefaultImages(), folder.Join("file/Images"), &error));
  EXPECT_NE(std::string::npos, error.find("file/Images")) << error;
}

}  // namespace
