/*
 * Caches loaded images and the bitmaps made from them in two hash tables, each entry holding one
 * share of its own. A request looks in its table first; on a miss it loads or derives the object,
 * stores one share and returns another to the caller. The bitmap and mask paths obtain their
 * source pictures through the plain GetImage, so these are cached as well. An image entry with a
 * null pointer records a failed load, which keeps the file from being read again. Purge uses the
 * share counts to see which objects are still in use outside.
 */
#include "Nimbal/Graphics/GraphicResourcesManager.h"

#include <unordered_map>
#include <vector>

#include "Nimbal/Core/CharStringHash.h"
#include "Nimbal/Graphics/ImageFile.h"
#include "Nimbal/Graphics/ImageOperations.h"

namespace Nimbal {
namespace Graphics {

namespace {

struct SImageEntry {
  ISharedImage* image;  // the cache's own share; null for a file that failed
  bool hasAlpha;
};

// Joins picture and mask path into one key, for example "a.bmp<+>m.bmp", kept in the same table as
// the plain paths.
const char* const kMaskSeparator = "<+>";
// Keeps an alpha mask apart from the grey picture of the same file: "a.png:alpha" beside "a.png"
// in the bitmap table.
const char* const kAlphaSuffix = ":alpha";

}  // namespace

// The maps hold raw pointers and do not delete them, so whoever removes an entry must delete its
// share first.
struct CGraphicResourcesManager::STables {
  std::unordered_map<Core::CCharString, ISharedBitmap*, Core::CCharStringHash,
                     Core::CCharStringEquals>
      bitmaps;
  std::unordered_map<Core::CCharString, SImageEntry, Core::CCharStringHash,
                     Core::CCharStringEquals>
      images;

  // Stores the share unless the key is taken (then the share is deleted).
  void StoreImage(const Core::CCharString& key, ISharedImage* share, bool hasAlpha) {
    // Takes ownership of share in either case. emplace leaves an existing entry as it is, and
    // deleting a null share does nothing.
    if (!images.emplace(key, SImageEntry{share, hasAlpha}).second) delete share;
  }
  // A cached entry: true with *share a new share (null for a remembered failure).
  bool FindImage(const Core::CCharString& key, ISharedImage** share, bool* hasAlpha) {
    auto found = images.find(key);
    if (found == images.end()) return false;
    *share = found->second.image != nullptr ? found->second.image->Share() : nullptr;
    // For a remembered failure *hasAlpha is not written, so callers set it to false before the
    // lookup.
    if (*share != nullptr && hasAlpha != nullptr) *hasAlpha = found->second.hasAlpha;
    return true;
  }
  void StoreBitmap(const Core::CCharString& key, ISharedBitmap* share) {
    if (!bitmaps.emplace(key, share).second) delete share;
  }
};

CGraphicResourcesManager::CGraphicResourcesManager() : m_tables(new STables), m_log(nullptr) {}

// The tables would drop their pointers without deleting the shares, so everything is purged before
// they go.
CGraphicResourcesManager::~CGraphicResourcesManager() { Purge(true); }

ISharedImage* CGraphicResourcesManager::GetImage(const Core::CCharString& path, bool* hasAlpha) {
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (path.GetLength() == 0) return nullptr;
  ISharedImage* cachedShare = nullptr;
  if (m_tables->FindImage(path, &cachedShare, hasAlpha)) return cachedShare;
  bool flag = false;
  CNativeImage* native = LoadImageFile(path.GetString(), &flag, m_log);
  ISharedImage* result = nullptr;
  ISharedImage* cached = nullptr;
  // The first object takes over the native image and the second is the cache's share, which leaves
  // the count at one more than the caller's own. On failure cached stays null and is stored as the
  // remembered failure.
  if (native != nullptr) {
    result = new CSharedImage(native);
    cached = result->Share();
  }
  m_tables->StoreImage(path, cached, flag);
  if (hasAlpha != nullptr) *hasAlpha = flag;
  return result;
}

// Without a mask path this is the plain lookup. Otherwise the combination gets an entry of its
// own, beside those of the picture and the mask. A picture that fails to load is remembered under
// the combined key too, and its mask is then not loaded.
ISharedImage* CGraphicResourcesManager::GetImage(const Core::CCharString& path, const char* maskPath,
                                                 bool* hasAlpha) {
  if (maskPath == nullptr || *maskPath == 0) return GetImage(path, hasAlpha);
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (path.GetLength() == 0) return nullptr;
  Core::CCharString key(path);
  key += kMaskSeparator;
  key += maskPath;
  ISharedImage* cachedShare = nullptr;
  if (m_tables->FindImage(key, &cachedShare, hasAlpha)) return cachedShare;
  bool flag = false;
  ISharedImage* result = GetImage(path, &flag);
  bool maskMissing = false;
  if (result != nullptr) {
    ISharedImage* mask = GetImage(Core::CCharString(maskPath), nullptr);
    if (mask != nullptr) {
      // The combination replaces the plain picture as the result, so the caller's shares of both
      // sources are given back here; the cache still holds its own.
      ISharedImage* combined = CombineImageWithMask(*result, *mask);
      delete mask;
      delete result;
      result = combined;
      flag = true;
    } else {
      // Tried again next time: neither the combination nor the mask's failure is kept.
      maskMissing = true;
      // The GetImage call above has found or stored a null entry for the mask. Only such an entry
      // is erased, so that the next request reads the file again.
      auto failed = m_tables->images.find(Core::CCharString(maskPath));
      if (failed != m_tables->images.end() && failed->second.image == nullptr) m_tables->images.erase(failed);
    }
  }
  // The cache receives a further share, since result itself goes to the caller.
  if (!maskMissing) m_tables->StoreImage(key, result != nullptr ? result->Share() : nullptr, flag);
  if (hasAlpha != nullptr) *hasAlpha = flag;
  return result;
}

ISharedBitmap* CGraphicResourcesManager::GetBitmap(const char* path) {
  if (path == nullptr || *path == 0) return nullptr;
  const Core::CCharString key(path);
  auto found = m_tables->bitmaps.find(key);
  if (found != m_tables->bitmaps.end()) return found->second != nullptr ? found->second->Share() : nullptr;
  bool flag = false;
  ISharedImage* image = GetImage(key, &flag);
  // No bitmap entry is made for a failure; the image table already remembers it.
  if (image == nullptr) return nullptr;
  CDIBBitmap* bitmap = new CDIBBitmap(image->GetSize(), 1);
  DrawImageIntoBitmap(*image, *bitmap, Core::C2DPoint(0, 0));
  // The pixels have been drawn into the bitmap, so the image share is no longer needed. The cached
  // image can then be purged while the bitmap is still in use.
  delete image;
  m_tables->StoreBitmap(key, bitmap->Share());
  return bitmap;
}

ISharedBitmap* CGraphicResourcesManager::GetAlphaBitmap(const char* path) {
  if (path == nullptr || *path == 0) return nullptr;
  Core::CCharString key(path);
  key += kAlphaSuffix;
  auto found = m_tables->bitmaps.find(key);
  if (found != m_tables->bitmaps.end()) return found->second != nullptr ? found->second->Share() : nullptr;
  bool hasAlpha = false;
  ISharedImage* image = GetImage(Core::CCharString(path), &hasAlpha);
  CDIBBitmap* bitmap = nullptr;
  // An image without alpha yields null and leaves no bitmap entry; a repeated call finds the image
  // in the cache and stops here again.
  if (image != nullptr && hasAlpha) bitmap = CreateAlphaMask(*image);
  delete image;
  if (bitmap != nullptr) m_tables->StoreBitmap(key, bitmap->Share());
  return bitmap;
}

// A full purge deletes the cache's shares only: objects held by callers are separate shares and
// live on. A later request for the same path loads the file anew.
void CGraphicResourcesManager::Purge(bool all) {
  if (all) {
    for (auto& entry : m_tables->bitmaps) delete entry.second;
    m_tables->bitmaps.clear();
    for (auto& entry : m_tables->images) delete entry.second.image;
    m_tables->images.clear();
    return;
  }
  for (auto it = m_tables->bitmaps.begin(); it != m_tables->bitmaps.end();) {
    // A count of 1 means the cache holds the last share. An image just returned by GetImage counts
    // 2 and stays; once the caller deletes its share it counts 1 and goes.
    if (it->second != nullptr && it->second->GetRefCount() == 1) {
      delete it->second;
      it = m_tables->bitmaps.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m_tables->images.begin(); it != m_tables->images.end();) {
    // Null entries fail the first test and are kept, so a partial purge does not cause failed
    // files to be read again.
    if (it->second.image != nullptr && it->second.image->GetRefCount() == 1) {
      delete it->second.image;
      it = m_tables->images.erase(it);
    } else {
      ++it;
    }
  }
}

// Remembered failures are counted too.
int CGraphicResourcesManager::GetImageEntryCount() const { return static_cast<int>(m_tables->images.size()); }

int CGraphicResourcesManager::GetBitmapEntryCount() const { return static_cast<int>(m_tables->bitmaps.size()); }

// True for a remembered failure as well; a combined picture is found under its joined key, not
// under the picture's path alone.
bool CGraphicResourcesManager::HasImageEntry(const char* key) const {
  return m_tables->images.count(Core::CCharString(key)) != 0;
}

bool CGraphicResourcesManager::HasBitmapEntry(const char* key) const {
  return m_tables->bitmaps.count(Core::CCharString(key)) != 0;
}

}  // namespace Graphics
}  // namespace Nimbal
