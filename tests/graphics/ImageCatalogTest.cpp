/*
 * Checks the image catalogue and the drawables built on it: single images drawn once, tiled or
 * stretched, a chooser among several images, and film strips. Pictures are made in memory, so
 * their sizes and pixels are known exactly. Most tests draw to a recording surface and compare the
 * source rectangle and destination of each image call; the stretching tests draw into real
 * bitmaps, because there the resulting pixels and the kept work bitmap matter. Redraw events are
 * counted to show which setters cause a repaint.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/Graphics/ImageGraphics.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"
#include "Nimbal/Graphics/MultiImageDrawer.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "support/RecordingSurface.h"
#include "support/EventRecorder.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using NimbalTest::CEventRecorder;

namespace {

// An image of the given size sharing the pixels of a 32-bit bitmap.
struct SPicture {
  // The image is made from the bitmap, so bitmap has to stay declared before it; members are
  // initialised in that order.
  explicit SPicture(C2DPoint size) : bitmap(size, 32), image(bitmap.CreateImage()) {}
  // Writes the words as one run, which works because 32-bit rows have no padding. The image shares
  // the pixels and shows the new colour without being told.
  void Fill(uint32_t word) {
    uint32_t* p = static_cast<uint32_t*>(bitmap.GetPixels());
    for (int i = 0; i < bitmap.GetSize().x * bitmap.GetSize().y; ++i) p[i] = word;
  }
  CDIBBitmap bitmap;
  std::unique_ptr<ISharedImage> image;
};

TEST(ImageCatalog, HitTestsTheImageRectangleOrTheMaskLevel) {
  SPicture picture(C2DPoint(40, 40));
  CImageCatalog catalog(2);
  catalog.SetNormalImage(0, *picture.image, nullptr);
  const C2DPoint origin(0, 0);
  // The arguments are slot, point, threshold and the image's origin. The right and bottom edges
  // are exclusive: 39 is the last column that hits, 40 misses.
  EXPECT_TRUE(catalog.HitTest(0, C2DPoint(39, 39), 0.2f, origin));
  EXPECT_FALSE(catalog.HitTest(0, C2DPoint(40, 10), 0.2f, origin));
  EXPECT_FALSE(catalog.HitTest(0, C2DPoint(10, 40), 0.2f, origin));
  EXPECT_FALSE(catalog.HitTest(0, C2DPoint(-1, 0), 0.2f, origin));
  // The origin is subtracted first: (45, 45) becomes (35, 35), inside the 40 x 40 image.
  EXPECT_TRUE(catalog.HitTest(0, C2DPoint(45, 45), 0.2f, C2DPoint(10, 10)));
  EXPECT_FALSE(catalog.HitTest(1, C2DPoint(1, 1), 0.2f, origin));  // empty slot
  EXPECT_FALSE(catalog.HitTest(7, C2DPoint(1, 1), 0.2f, origin));  // no such slot

  CDIBBitmap grey(C2DPoint(3, 1), 8);
  uint8_t* levels = static_cast<uint8_t*>(grey.GetPixels());
  // The threshold 0.2 stands for level 51 of 255, and reaching it is enough: 51 hits, 50 does not.
  levels[0] = 51;
  levels[1] = 50;
  std::unique_ptr<ISharedBitmap> greyShare(grey.Share());
  // With a mask, the mask alone decides. It is only 3 x 1 here, so (5, 0) misses although the
  // image covers it.
  catalog.SetNormalImage(1, *picture.image, greyShare.get());
  EXPECT_TRUE(catalog.HitTest(1, C2DPoint(0, 0), 0.2f, origin));
  EXPECT_FALSE(catalog.HitTest(1, C2DPoint(1, 0), 0.2f, origin));
  EXPECT_FALSE(catalog.HitTest(1, C2DPoint(5, 0), 0.2f, origin));  // outside the mask

  CDIBBitmap colour(C2DPoint(1, 1), 32);
  *static_cast<uint32_t*>(colour.GetPixels()) = 0xFFFF0000u;  // level (255 + 0 + 0) >> 2 = 63
  std::unique_ptr<ISharedBitmap> colourShare(colour.Share());
  catalog.SetAlphaImage(1, *picture.image, colourShare.get(), 200);
  // A colour mask is reduced to a level first; 63 is above 51, so the point hits.
  EXPECT_TRUE(catalog.HitTest(1, C2DPoint(0, 0), 0.2f, origin));
  EXPECT_TRUE(catalog.HasAlpha(1));
  EXPECT_FALSE(catalog.HasAlpha(0));
  EXPECT_TRUE(catalog.HasAlpha(-1));
  // Compares the pictures only: the slots differ in mask and opacity yet count as the same image.
  // A slot that does not exist matches nothing.
  EXPECT_TRUE(catalog.IsSameImage(0, 1));
  EXPECT_FALSE(catalog.IsSameImage(0, 5));
}

TEST(ImageCatalog, DrawsClippedPartsAtTheGivenDestination) {
  SPicture picture(C2DPoint(10, 8));
  CImageCatalog catalog(2);
  catalog.SetNormalImage(0, *picture.image, nullptr);
  catalog.SetAlphaImage(1, *picture.image, nullptr, 90);
  GraphicsTest::CRecordingSurface surface;
  // The source covers x -3 to 17 and y 5 to 25; cut to the 10 x 8 image it becomes (0, 5, 10, 3).
  // The destination is not moved by the three columns cut off on the left.
  catalog.DrawImage(0, surface, C2DRectangle(-3, 5, 20, 20), C2DPoint(7, 7));
  catalog.DrawImage(1, surface, C2DRectangle(2, 2, 3, 3), C2DPoint(0, 1));
  // There is no slot 9, so nothing is drawn and only two images are recorded.
  catalog.DrawImage(9, surface, C2DRectangle(2, 2, 3, 3), C2DPoint(0, 1));
  ASSERT_EQ(2u, surface.images.size());
  EXPECT_EQ(C2DRectangle(0, 5, 10, 3), surface.images[0].source);
  EXPECT_EQ(C2DPoint(7, 7), surface.images[0].destination);
  // Here -1 marks a plain draw without an opacity; the alpha slot passes on its 90.
  EXPECT_EQ(-1, surface.images[0].opacity);
  EXPECT_EQ(90, surface.images[1].opacity);
}

TEST(ImageCatalog, SetCountDropsAndAddsSlots) {
  SPicture picture(C2DPoint(2, 2));
  CDynamicImageCatalog catalog(5);
  for (int i = 0; i < 5; ++i) catalog.SetNormalImage(i, *picture.image, nullptr);
  // Five slots and the picture's own handle make six shares.
  EXPECT_EQ(6, picture.image->GetRefCount());
  catalog.SetCount(1);
  EXPECT_EQ(2, picture.image->GetRefCount());  // four elements gave their shares back
  catalog.SetCount(3);
  EXPECT_EQ(3, catalog.GetCount());
  EXPECT_EQ(nullptr, catalog.GetImage(1));
  EXPECT_EQ(nullptr, catalog.GetImage(2));
  EXPECT_NE(nullptr, catalog.GetImage(0));
}

TEST(ImageGraphics, TilesFromTheOriginInPieces) {
  SPicture picture(C2DPoint(30, 25));
  CImageGraphics tiles;
  tiles.SetImage(*picture.image, nullptr);
  tiles.SetDrawMode(CImageGraphics::kTiled);
  tiles.SetSize(C2DPoint(100, 60));
  GraphicsTest::CRecordingSurface all;
  tiles.Draw(all, nullptr);
  // 100 / 30 needs four columns and 60 / 25 three rows, drawn row by row. The last column starts
  // at 90 and has 10 pixels left, the last row starts at 50 and also has 10.
  ASSERT_EQ(12u, all.images.size());
  EXPECT_EQ(C2DRectangle(0, 0, 10, 25), all.images[3].source);  // last column
  EXPECT_EQ(C2DPoint(90, 0), all.images[3].destination);
  EXPECT_EQ(C2DRectangle(0, 0, 10, 10), all.images[11].source);  // last row and column
  EXPECT_EQ(C2DPoint(90, 50), all.images[11].destination);

  CSimple2DRegion region(C2DRectangle(45, 30, 20, 10));
  GraphicsTest::CRecordingSurface part;
  tiles.Draw(part, &region);
  // The region spans x 45 to 65 and y 30 to 40. It meets the tile at (30, 25) from its pixel (15,
  // 5) on, and the first 5 columns of the next tile at x 60.
  ASSERT_EQ(2u, part.images.size());
  EXPECT_EQ(C2DRectangle(15, 5, 15, 10), part.images[0].source);
  EXPECT_EQ(C2DPoint(45, 30), part.images[0].destination);
  EXPECT_EQ(C2DRectangle(0, 5, 5, 10), part.images[1].source);

  CDIBBitmap mask(C2DPoint(30, 25), 8);
  static_cast<uint8_t*>(mask.GetPixels())[5 * 32 + 15] = 255;  // rows of 32 bytes
  std::unique_ptr<ISharedBitmap> maskShare(mask.Share());
  tiles.SetImage(*picture.image, maskShare.get());
  // The point is folded back into one tile: 75 mod 30 = 15 and 55 mod 25 = 5, the single mask byte
  // set above. One pixel to the right the level is 0.
  EXPECT_TRUE(tiles.HitTest(C2DPoint(75, 55)));
  EXPECT_FALSE(tiles.HitTest(C2DPoint(76, 55)));
}

TEST(ImageGraphics, StretchedRedrawsItsWorkBitmapOnlyAfterAChange) {
  SPicture picture(C2DPoint(1, 1));
  picture.Fill(0xFFFF0000u);
  CImageGraphics stretched;
  stretched.SetDrawMode(CImageGraphics::kStretched);
  EXPECT_TRUE(stretched.HitTest(C2DPoint(500, 500)));  // size (0, 0): hit everywhere
  {
    CDIBBitmap target(C2DPoint(4, 4), 32);
    std::unique_ptr<IDrawSurface> surface(target.GetDrawSurface());
    stretched.Draw(*surface, nullptr);
    EXPECT_EQ(0u, static_cast<const uint32_t*>(target.GetPixels())[0]);  // nothing drawn
  }
  stretched.SetImage(*picture.image, nullptr);
  stretched.SetSize(C2DPoint(3, 2));
  // Draws into a fresh bitmap each time, so the result cannot be left over from an earlier call.
  // Index 5 is the last pixel of 3 x 2, which shows that the stretch reaches the far corner.
  auto drawn = [&]() {
    CDIBBitmap target(C2DPoint(3, 2), 32);
    std::unique_ptr<IDrawSurface> surface(target.GetDrawSurface());
    stretched.Draw(*surface, nullptr);
    return static_cast<const uint32_t*>(target.GetPixels())[5];
  };
  EXPECT_EQ(0xFFFF0000u, drawn());
  picture.Fill(0xFF0000FFu);  // the image shares these pixels
  EXPECT_EQ(0xFFFF0000u, drawn());  // the work bitmap is not redrawn on every paint
  // Setting an image discards the work bitmap even when it is the same image, so this is how
  // changed pixels are made visible.
  stretched.SetImage(*picture.image, nullptr);
  EXPECT_EQ(0xFF0000FFu, drawn());
  picture.Fill(0xFF00FF00u);
  // A new size discards it as well.
  stretched.SetSize(C2DPoint(3, 3));
  EXPECT_EQ(0xFF00FF00u, drawn());
}

// A stretched image far larger than what is drawn of it keeps a work bitmap
// of only the areas drawn (in a window, what the window shows), and those
// pixels are the whole stretch's.
TEST(ImageGraphics, StretchedWorkCoversOnlyTheAreasDrawnWithTheWholeStretchsPixels) {
  SPicture picture(C2DPoint(8, 8));
  uint32_t* pixels = static_cast<uint32_t*>(picture.bitmap.GetPixels());
  // All 64 pixels differ: red rises by 4, green falls by 4 and blue follows the column. A part
  // taken from the wrong place of the source would therefore show as differing pixels.
  for (int i = 0; i < 64; ++i) pixels[i] = 0xFF000000u | (i * 4u) << 16 | (255u - i * 4u) << 8 | (i % 8) * 32u;
  const C2DPoint size(1024, 512);  // scales of 128 and 64: exact in any arithmetic
  // Drawn in full once, as the reference for the partial draws.
  CImageGraphics whole;
  whole.SetDrawMode(CImageGraphics::kStretched);
  whole.SetImage(*picture.image, nullptr);
  whole.SetSize(size);
  CDIBBitmap reference(size, 32);
  {
    std::unique_ptr<IDrawSurface> surface(reference.GetDrawSurface());
    whole.Draw(*surface, nullptr);
  }

  CImageGraphics stretched;
  stretched.SetDrawMode(CImageGraphics::kStretched);
  stretched.SetImage(*picture.image, nullptr);
  stretched.SetSize(size);
  // Kept across the draws, so only the rectangle drawn in each step is compared.
  CDIBBitmap target(size, 32);
  // The work area grows to the bounding box of old and new: x 100 to 300 joined with 300 to 340,
  // and y 50 to 150 with 120 to 180, give (100, 50, 240, 130). A draw inside it changes nothing.
  const struct {
    C2DRectangle drawn;
    C2DRectangle work;  // after the draw
  } draws[] = {
      {C2DRectangle(100, 50, 200, 100), C2DRectangle(100, 50, 200, 100)},
      {C2DRectangle(150, 60, 20, 20), C2DRectangle(100, 50, 200, 100)},  // inside: kept
      {C2DRectangle(300, 120, 40, 60), C2DRectangle(100, 50, 240, 130)},  // beside: grown
  };
  for (const auto& d : draws) {
    SCOPED_TRACE(testing::Message() << d.drawn.x << "," << d.drawn.y);
    CSimple2DRegion region(d.drawn);
    std::unique_ptr<IDrawSurface> surface(target.GetDrawSurface());
    stretched.Draw(*surface, &region);
    // Ends the surface before the bitmap's pixels are read.
    surface.reset();
    EXPECT_EQ(d.work, stretched.GetWorkPart());
    int differing = 0;
    const uint32_t* got = static_cast<const uint32_t*>(target.GetPixels());
    const uint32_t* want = static_cast<const uint32_t*>(reference.GetPixels());
    for (int y = d.drawn.y; y < d.drawn.y + d.drawn.height; ++y)
      for (int x = d.drawn.x; x < d.drawn.x + d.drawn.width; ++x) differing += got[y * size.x + x] != want[y * size.x + x];
    EXPECT_EQ(0, differing);
  }
  // A new size starts the work again from what is drawn next.
  stretched.SetSize(C2DPoint(2048, 1024));
  CSimple2DRegion region(C2DRectangle(0, 0, 16, 16));
  std::unique_ptr<IDrawSurface> surface(target.GetDrawSurface());
  stretched.Draw(*surface, &region);
  EXPECT_EQ(C2DRectangle(0, 0, 16, 16), stretched.GetWorkPart());
}

TEST(ImageGraphics, DrawModeChangesNotifyAndOnceDrawsAtTheOrigin) {
  SPicture picture(C2DPoint(8, 6));
  CImageGraphics once;
  once.SetImage(*picture.image, nullptr);
  once.UpdateSize();
  EXPECT_EQ(C2DPoint(8, 6), once.GetSize());
  CEventRecorder recorder;
  once.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // Drawing once is already the default mode, so this call is silent and only the next two notify.
  once.SetDrawMode(CImageGraphics::kOnce);
  once.SetDrawMode(CImageGraphics::kTiled);
  once.SetDrawMode(CImageGraphics::kOnce);
  EXPECT_EQ(2, recorder.Count("redraw"));
  CSimple2DRegion region(C2DRectangle(2, 1, 3, 3));
  GraphicsTest::CRecordingSurface surface;
  once.Draw(surface, &region);
  ASSERT_EQ(1u, surface.images.size());
  // The image lies at the origin, so the source and the destination have the same coordinates.
  EXPECT_EQ(C2DRectangle(2, 1, 3, 3), surface.images[0].source);
  EXPECT_EQ(C2DPoint(2, 1), surface.images[0].destination);
  EXPECT_FALSE(once.HasAlpha());
  // Without an image nothing covers the area, so it reports alpha.
  EXPECT_TRUE(CImageGraphics().HasAlpha());
}

TEST(MultiImageDrawer, ShowsTheChosenImageAndTakesTheLargestSize) {
  SPicture a(C2DPoint(30, 5)), b(C2DPoint(10, 20));
  CMultiImageDrawer drawer;
  drawer.GetCatalog().SetCount(3);
  drawer.GetCatalog().SetNormalImage(0, *a.image, nullptr);
  drawer.GetCatalog().SetNormalImage(1, *b.image, nullptr);
  drawer.UpdateSize();
  // Width and height are maximised separately: 30 comes from the first image and 20 from the
  // second.
  EXPECT_EQ(C2DPoint(30, 20), drawer.GetSize());
  CEventRecorder recorder;
  drawer.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  drawer.SetImageIndex(1);
  drawer.SetImageIndex(1);
  EXPECT_EQ(1, recorder.Count("redraw"));
  EXPECT_TRUE(drawer.HitTest(C2DPoint(9, 19)));
  // The hit test uses the chosen image, 10 wide, not the drawer's size of 30 x 20.
  EXPECT_FALSE(drawer.HitTest(C2DPoint(10, 0)));
  drawer.SetImageIndex(2);
  EXPECT_TRUE(drawer.HasAlpha());  // empty slot
  EXPECT_FALSE(drawer.HitTest(C2DPoint(0, 0)));
}

TEST(MultiFilmStripDrawer, SizesToOneFrameAndDrawsTheChosenFrame) {
  SPicture first(C2DPoint(30, 300)), second(C2DPoint(40, 250));
  CMultiFilmStripDrawer strips;
  strips.GetCatalog().SetCount(2);
  strips.GetCatalog().SetNormalImage(0, *first.image, nullptr);
  strips.GetCatalog().SetNormalImage(1, *second.image, nullptr);
  strips.SetFrameCount(10);
  strips.UpdateSize();
  // The frames are 300 / 10 = 30 and 250 / 10 = 25 high, and the larger is taken, as is the larger
  // width.
  EXPECT_EQ(C2DPoint(40, 30), strips.GetSize());

  strips.SetStripIndex(1);
  strips.SetFrameIndex(3);
  GraphicsTest::CRecordingSurface surface;
  strips.Draw(surface, nullptr);
  ASSERT_EQ(1u, surface.images.size());
  // The offset steps by the chosen strip's own frame height, 3 * 25 = 75, while the height drawn
  // is the drawer's 30.
  EXPECT_EQ(C2DRectangle(0, 75, 40, 30), surface.images[0].source);
  EXPECT_EQ(C2DPoint(0, 0), surface.images[0].destination);
  EXPECT_TRUE(strips.HitTest(C2DPoint(39, 29)));  // frame 3 of a 250-high strip: rows 75 .. 104

  strips.SetVertical(false);
  // Horizontal frames divide the width instead: 40 / 10 = 4 per frame, so frame 3 starts at 12.
  EXPECT_EQ(C2DPoint(12, 0), strips.GetFrameOffset());
}

TEST(MultiFilmStripDrawer, StripsOfOneImageNeedNoRedrawAndCountsBelowOneAreOne) {
  SPicture shared(C2DPoint(10, 100)), other(C2DPoint(10, 100));
  CMultiFilmStripDrawer strips;
  strips.GetCatalog().SetCount(3);
  strips.GetCatalog().SetNormalImage(0, *shared.image, nullptr);
  strips.GetCatalog().SetAlphaImage(1, *shared.image, nullptr, 128);
  strips.GetCatalog().SetNormalImage(2, *other.image, nullptr);
  CEventRecorder recorder;
  strips.GetRedrawEvent().Connect(recorder.ArgListener<const C2DRectangle&>("redraw"));
  // Slot 1 holds the same image as slot 0, so switching between them causes no redraw although its
  // opacity differs.
  strips.SetStripIndex(1);
  EXPECT_EQ(0, recorder.Count("redraw"));
  strips.SetStripIndex(2);
  EXPECT_EQ(1, recorder.Count("redraw"));

  Nimbal::CoreUtilities::CMemMessageLog log;
  // A count of 0 is raised to 1 and logged as a warning. The log is optional, as the call with -5
  // shows.
  strips.SetFrameCount(0, &log);
  EXPECT_EQ(1, strips.GetFrameCount());
  EXPECT_EQ(1, log.GetCount(Nimbal::Core::IMessageLog::kWarning));
  strips.SetFrameCount(-5);
  EXPECT_EQ(1, strips.GetFrameCount());
  // The frame index is not limited by the count: with one frame of height 100, index 2 gives the
  // offset 2 * 100 = 200.
  strips.SetFrameIndex(2);
  strips.UpdateSize();  // no division by zero
  EXPECT_EQ(C2DPoint(10, 100), strips.GetSize());
  EXPECT_EQ(C2DPoint(0, 200), strips.GetFrameOffset());
}

}  // namespace
