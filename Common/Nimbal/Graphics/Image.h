#pragma once
// Immutable pictures held as native images and shared by reference count
// through a shared native record: every image object is one reference, the
// native image lives while one remains. GUI thread only ([main]).

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Graphics/NativeGraphics.h"

namespace Nimbal {
namespace Graphics {

class IImage {
public:
  // The native image (not retained: valid while the image object lives); may be null.
  virtual CNativeImage* GetNativeImage() const = 0;
  virtual CNativeImage* GetNativeImage() = 0;
  virtual Core::C2DPoint GetSize() const = 0;
  virtual int GetBitsPerPixel() const = 0;
  virtual ~IImage() {}
};

class ISharedImage : public virtual IImage {
public:
  // A new image object on the same native image, owned by the caller.
  virtual ISharedImage* Share() const = 0;
  virtual ISharedImage* Share() = 0;
  virtual int GetRefCount() const = 0;
  ~ISharedImage() override {}
};

class CImage : public virtual IImage {
public:
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  ~CImage() override;

  CNativeImage* GetNativeImage() const override;
  CNativeImage* GetNativeImage() override;
  Core::C2DPoint GetSize() const override;
  int GetBitsPerPixel() const override;

protected:
  explicit CImage(CSharedNativeRecord* record) : m_record(record) {}
  CSharedNativeRecord* m_record;
};

class CSharedImage : public CImage, public virtual ISharedImage {
public:
  // Takes over the caller's reference to the native image (null is allowed:
  // size (0, 0), depth 0).
  explicit CSharedImage(CNativeImage* nativeImage);
  // One more reference on an existing record (its event is notified).
  explicit CSharedImage(CSharedNativeRecord& record);

  ISharedImage* Share() const override;
  ISharedImage* Share() override;
  int GetRefCount() const override;
};

}  // namespace Graphics
}  // namespace Nimbal
