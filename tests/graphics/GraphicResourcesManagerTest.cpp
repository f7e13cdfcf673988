/*
 * Checks a cache that maps path strings to decoded images and to bitmaps derived from them. Each
 * test writes small image files to a temporary folder, asks the cache for them and then compares
 * pixel addresses, share counts and entry counts to see whether a file was decoded again. Files
 * are deleted or created between calls to separate a cached answer from a fresh read. A purge
 * drops either just the entries nobody else holds or, with true, everything.
 */
#include "Nimbal/Graphics/GraphicResourcesManager.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "graphics/ImageFiles.h"
#include "support/TempFolder.h"

using namespace Nimbal::Graphics;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::CCharString;

namespace {

// Each test gets a new fixture, so it starts with an empty folder and an empty cache. The cache is
// declared last and is thus destroyed before the folder.
class GraphicResourcesManagerTest : public ::testing::Test {
protected:
  // Returns the same string that Path gives for the name, so either can be used as the cache key.
  CCharString Write(const char* name, const std::vector<uint8_t>& bytes) {
    GraphicsTest::WriteFile(m_folder.Join(name), bytes);
    return CCharString(m_folder.Join(name).c_str());
  }
  CCharString Path(const char* name) { return CCharString(m_folder.Join(name).c_str()); }

  NimbalTest::CTempFolder m_folder;
  CGraphicResourcesManager m_cache;
};

TEST_F(GraphicResourcesManagerTest, DecodesOnceWhileCachedAndAgainAfterAPurge) {
  const CCharString path = Write("a.png", GraphicsTest::MakeRgbaPng(4, 3, 1, 2, 3, 255));
  // Starts as true so that the false below proves the call wrote it.
  bool hasAlpha = true;
  std::unique_ptr<ISharedImage> first(m_cache.GetImage(path, &hasAlpha));
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(hasAlpha);
  std::remove(path.GetString());  // from now on only the cache can answer
  std::unique_ptr<ISharedImage> second(m_cache.GetImage(path, nullptr));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(first->GetNativeImage(), second->GetNativeImage());
  // One share belongs to the cache and one to each of the two callers.
  EXPECT_EQ(3, second->GetRefCount());

  m_cache.Purge(false);  // still held: stays
  EXPECT_TRUE(m_cache.HasImageEntry(path));
  first.reset();
  second.reset();
  // With both callers gone the cache holds the only share, so even a partial purge now drops the
  // entry.
  m_cache.Purge(false);
  EXPECT_EQ(0, m_cache.GetImageEntryCount());
  EXPECT_EQ(nullptr, m_cache.GetImage(path, nullptr));  // decoded again: the file is gone
}

TEST_F(GraphicResourcesManagerTest, RemembersFailuresUntilAFullPurge) {
  const CCharString path = Path("late.png");
  // The file does not exist yet, and this failure is stored under its path.
  EXPECT_EQ(nullptr, m_cache.GetImage(path, nullptr));
  Write("late.png", GraphicsTest::MakeRgbaPng(1, 1, 0, 0, 0, 255));
  EXPECT_EQ(nullptr, m_cache.GetImage(path, nullptr));  // not read again
  m_cache.Purge(false);
  EXPECT_EQ(nullptr, m_cache.GetImage(path, nullptr));  // failures survive a partial purge
  m_cache.Purge(true);
  std::unique_ptr<ISharedImage> image(m_cache.GetImage(path, nullptr));
  EXPECT_NE(nullptr, image);
  EXPECT_EQ(nullptr, m_cache.GetImage(CCharString(""), nullptr));
}

TEST_F(GraphicResourcesManagerTest, CombinesWithAMaskFileAndRetriesAMissingMask) {
  const CCharString path = Write("a.png", GraphicsTest::MakeRgbaPng(2, 2, 255, 255, 255, 255));
  Write("a_mask.png", GraphicsTest::MakeRgbaPng(2, 2, 0, 255, 0, 255));
  bool hasAlpha = false;
  std::unique_ptr<ISharedImage> masked(m_cache.GetImage(path, Path("a_mask.png").GetString(), &hasAlpha));
  ASSERT_NE(nullptr, masked);
  EXPECT_TRUE(hasAlpha);
  // The mask's grey level becomes the alpha: (0 + 2 * 255 + 0) >> 2 = 127. Index 3 is the alpha
  // byte of the first pixel.
  EXPECT_EQ(127, masked->GetNativeImage()->GetData()[3]);
  // The picture, the mask and their combination each have an entry; the combination's key joins
  // both paths with "<+>".
  EXPECT_EQ(3, m_cache.GetImageEntryCount());
  CCharString key(path);
  key += "<+>";
  key += Path("a_mask.png");
  EXPECT_TRUE(m_cache.HasImageEntry(key));

  m_cache.Purge(true);
  // A missing mask still yields the plain picture. Neither the mask's failure nor a combination is
  // stored, unlike the failure of a picture asked for directly, so the next call finds the new
  // file.
  std::unique_ptr<ISharedImage> plain(m_cache.GetImage(path, Path("b_mask.png").GetString(), &hasAlpha));
  ASSERT_NE(nullptr, plain);
  EXPECT_FALSE(hasAlpha);
  EXPECT_EQ(1, m_cache.GetImageEntryCount());  // only a.png
  Write("b_mask.png", GraphicsTest::MakeRgbaPng(2, 2, 0, 0, 0, 255));
  std::unique_ptr<ISharedImage> retried(m_cache.GetImage(path, Path("b_mask.png").GetString(), &hasAlpha));
  EXPECT_TRUE(hasAlpha);
  EXPECT_EQ(0, retried->GetNativeImage()->GetData()[3]);
}

TEST_F(GraphicResourcesManagerTest, DerivesGreyAndAlphaBitmaps) {
  Write("grey.png", GraphicsTest::MakeRgbaPng(2, 1, 100, 200, 40, 255));
  Write("half.png", GraphicsTest::MakeRgbaPng(2, 1, 0, 0, 0, 128));
  Write("photo.jpg", GraphicsTest::MakeJpeg(1, 1, {9, 9, 9}));

  std::unique_ptr<ISharedBitmap> grey(m_cache.GetBitmap(Path("grey.png").GetString()));
  ASSERT_NE(nullptr, grey);
  EXPECT_EQ(8, grey->GetBitsPerPixel());
  // Green counts twice: (100 + 2 * 200 + 40) >> 2 = 135.
  EXPECT_EQ(135, static_cast<const uint8_t*>(grey->GetPixels())[1]);
  std::unique_ptr<ISharedBitmap> again(m_cache.GetBitmap(Path("grey.png").GetString()));
  EXPECT_EQ(grey->GetPixels(), again->GetPixels());

  std::unique_ptr<ISharedBitmap> alpha(m_cache.GetAlphaBitmap(Path("half.png").GetString()));
  ASSERT_NE(nullptr, alpha);
  EXPECT_EQ(128, static_cast<const uint8_t*>(alpha->GetPixels())[0]);
  CCharString alphaKey = Path("half.png");
  // The suffix keeps the alpha bitmap apart from a grey bitmap made from the same file.
  alphaKey += ":alpha";
  EXPECT_TRUE(m_cache.HasBitmapEntry(alphaKey));

  // A JPEG carries no alpha, so there is nothing to derive and no bitmap entry is added; the
  // missing file below adds none either.
  EXPECT_EQ(nullptr, m_cache.GetAlphaBitmap(Path("photo.jpg").GetString()));
  EXPECT_EQ(2, m_cache.GetBitmapEntryCount());
  EXPECT_EQ(nullptr, m_cache.GetBitmap(Path("missing.png").GetString()));
  EXPECT_EQ(2, m_cache.GetBitmapEntryCount());

  // A full purge drops the cache's shares; the caller's stay valid.
  m_cache.Purge(true);
  EXPECT_EQ(0, m_cache.GetBitmapEntryCount());
  EXPECT_EQ(135, static_cast<const uint8_t*>(grey->GetPixels())[1]);
}

TEST_F(GraphicResourcesManagerTest, KeysAreExactPaths) {
  Write("a.png", GraphicsTest::MakeRgbaPng(1, 1, 0, 0, 0, 255));
  // Both strings name the same file, but paths are not normalised, so it is decoded and stored
  // twice.
  std::unique_ptr<ISharedImage> one(m_cache.GetImage(CCharString((m_folder.GetPath() + "/a.png").c_str()), nullptr));
  std::unique_ptr<ISharedImage> two(m_cache.GetImage(CCharString((m_folder.GetPath() + "//a.png").c_str()), nullptr));
  ASSERT_NE(nullptr, one);
  ASSERT_NE(nullptr, two);
  EXPECT_NE(one->GetNativeImage(), two->GetNativeImage());
  EXPECT_EQ(2, m_cache.GetImageEntryCount());
}

}  // namespace
