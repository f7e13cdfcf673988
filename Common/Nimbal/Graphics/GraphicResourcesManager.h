#pragma once
// Loads each image file once and hands out shares of the cached images and of
// the grey bitmaps derived from them (hit masks from a grey picture, alpha
// masks), and of pictures combined with a mask file. Keys are exact path
// strings. Failures to load are remembered until a full purge. Every object
// returned is a new share owned by the caller. GUI thread only ([main]).

#include <memory>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/Image.h"

namespace Nimbal {
namespace Graphics {

class CGraphicResourcesManager {
public:
  CGraphicResourcesManager();
  virtual ~CGraphicResourcesManager();
  CGraphicResourcesManager(const CGraphicResourcesManager&) = delete;
  CGraphicResourcesManager& operator=(const CGraphicResourcesManager&) = delete;

  // Where unsupported image formats are reported (none by default).
  void SetMessageLog(Core::IMessageLog* log) { m_log = log; }

  // A share of the file's image, or null; *hasAlpha tells whether it may be transparent.
  ISharedImage* GetImage(const Core::CCharString& path, bool* hasAlpha);
  // The image with the mask file's luminance as alpha (hasAlpha true); a
  // missing mask gives the plain image and is tried again next time.
  ISharedImage* GetImage(const Core::CCharString& path, const char* maskPath, bool* hasAlpha);
  // A share of the file's picture as an 8-bit grey bitmap, or null.
  ISharedBitmap* GetBitmap(const char* path);
  // A share of the image's alpha channel as an 8-bit grey bitmap; null when
  // the image is missing or has no alpha.
  ISharedBitmap* GetAlphaBitmap(const char* path);
  // all: drops everything. Otherwise drops what only the cache still holds;
  // remembered failures stay.
  void Purge(bool all);

  int GetImageEntryCount() const;
  int GetBitmapEntryCount() const;
  bool HasImageEntry(const char* key) const;
  bool HasBitmapEntry(const char* key) const;

private:
  struct STables;
  std::unique_ptr<STables> m_tables;
  Core::IMessageLog* m_log;
};

}  // namespace Graphics
}  // namespace Nimbal
