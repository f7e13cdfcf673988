#pragma once
// Off-screen pixel buffers in native bitmap contexts (layouts per depth in
// NativeGraphics.h), shared between bitmap and image objects through one
// shared native record. Whoever holds the last reference frees the pixels.
// GUI thread only ([main]).

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/NativeGraphics.h"
#include "Nimbal/Graphics/PixelAccess.h"

namespace Nimbal {
namespace Graphics {

class IDrawSurface;
class ISharedImage;

class IBitmap {
public:
  virtual CNativeContext* GetNativeContext() const = 0;
  // (0, 0) without a native bitmap.
  virtual Core::C2DPoint GetSize() const = 0;
  virtual int GetBitsPerPixel() const = 0;
  virtual const void* GetPixels() const = 0;
  virtual void* GetPixels() = 0;
  // A new surface drawing on the bitmap, owned by the caller; null without pixels.
  virtual IDrawSurface* GetDrawSurface() = 0;
  virtual IDrawSurface* GetDrawSurface() const = 0;
  // Sets every pixel byte to 0.
  virtual void Clear() = 0;
  // A new image sharing this bitmap's pixels (no copy), owned by the caller.
  virtual ISharedImage* CreateImage() = 0;
  // A new pixel access for the bitmap's format, owned by the caller; null
  // without pixels or for depths other than 8, 16, 24 and 32.
  virtual IRGBPixelAccess* GetPixelAccess() = 0;
  virtual IRGBPixelAccess* GetPixelAccess() const = 0;
  virtual ~IBitmap() {}
};

class CBitmap : public virtual IBitmap {
public:
  // Holds the context (may be null) with a new record of count 1.
  explicit CBitmap(CNativeContext* context);
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;
  ~CBitmap() override;

  CNativeContext* GetNativeContext() const override;
  Core::C2DPoint GetSize() const override;
  int GetBitsPerPixel() const override;
  const void* GetPixels() const override;
  void* GetPixels() override;
  IDrawSurface* GetDrawSurface() override;
  IDrawSurface* GetDrawSurface() const override;
  void Clear() override;
  ISharedImage* CreateImage() override;
  IRGBPixelAccess* GetPixelAccess() override;
  IRGBPixelAccess* GetPixelAccess() const override;

  // Drops this bitmap's reference (freeing the pixels when it was the last)
  // and holds the given context with a new record of count 1.
  virtual void SetNativeContext(CNativeContext* context);
  // A new zero-filled bitmap of that size and this depth when the size
  // differs; none for a zero or negative extent. The contents are not kept.
  void SetSize(const Core::C2DPoint& size);

protected:
  explicit CBitmap(CSharedNativeRecord& record);  // one more reference on it
  CSharedNativeRecord* m_record;

private:
  void DropRecord();
};

class ISharedBitmap : public virtual IBitmap {
public:
  // A new bitmap object on the same pixels, owned by the caller.
  virtual ISharedBitmap* Share() = 0;
  virtual ISharedBitmap* Share() const = 0;
  virtual int GetRefCount() const = 0;
};

class CSharedBitmap : public CBitmap, public virtual ISharedBitmap {
public:
  explicit CSharedBitmap(CNativeContext* context) : CBitmap(context) {}

  ISharedBitmap* Share() override;
  ISharedBitmap* Share() const override;
  int GetRefCount() const override;

protected:
  explicit CSharedBitmap(CSharedNativeRecord& record) : CBitmap(record) {}
};

// A bitmap with its own zero-filled pixels of a size and depth (1, 8, 16, 24, 32).
class CDIBBitmap : public CSharedBitmap {
public:
  CDIBBitmap(const Core::C2DPoint& size, int depth);
  // The native bitmap's bits per pixel, or the depth asked for without one.
  int GetBitsPerPixel() const override;

private:
  mutable int m_depth;
};

// A view on a context owned by someone else (a drawing surface's); detached
// before it is deleted, so it never frees foreign pixels.
class CBitmapAdapter : public CBitmap {
public:
  explicit CBitmapAdapter(CNativeContext* context) : CBitmap(context) {}
  // Detaches itself if its owner forgot to.
  ~CBitmapAdapter() override { Detach(); }
  // Returns the context and forgets it.
  CNativeContext* Detach();
};

}  // namespace Graphics
}  // namespace Nimbal
