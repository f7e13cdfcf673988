/*
 * Bitmap objects reach their native context through a counted record, so several can work on the
 * same pixels. Sharing adds a reference to the record, while resizing or setting a context moves
 * one object to a new record and leaves the other holders on the old one. Size, depth and pixel
 * address are read from the context on demand, and surfaces, images and pixel accessors are built
 * from it.
 */
#include "Nimbal/Graphics/Bitmap.h"

#include <cstring>

#include "Nimbal/Graphics/BitmapSurface.h"
#include "Nimbal/Graphics/Image.h"

namespace Nimbal {
namespace Graphics {

namespace {

CNativeContext* ContextOf(const CSharedNativeRecord* record) {
  return record != nullptr ? static_cast<CNativeContext*>(record->m_native) : nullptr;
}

// Bytes of the pixel buffer for a depth's layout; 0 for any other depth.
size_t BufferBytes(int bitsPerPixel, const Core::C2DPoint& size) {
  const size_t w = size_t(size.x), h = size_t(size.y);
  switch (bitsPerPixel) {
    case 8:
      return CDIB8MonoIterator::GetStride(size.x) * h;
    case 16:
      return CDIB16BGRIterator::GetStride(size.x) * h;
    case 24:
      return CDIB24BGRIterator::GetStride(size.x) * h;
    case 32:
      // Rows are unpadded here: 10 x 3 pixels take 120 bytes.
      return w * h * 4;
    default:
      return 0;
  }
}

}  // namespace

CBitmap::CBitmap(CNativeContext* context) : m_record(new CSharedNativeRecord) {
  m_record->m_native = context;
}

CBitmap::CBitmap(CSharedNativeRecord& record) : m_record(&record) {
  ++record.m_count;
  record.m_event.Notify();
}

CBitmap::~CBitmap() { DropRecord(); }

void CBitmap::DropRecord() {
  if (m_record == nullptr) return;
  // Runs before the release because the pixel address is read from the context the record holds.
  // With a count of 2 or more the pixels stay for the other holders.
  if (m_record->m_count == 1) FreeBitmapData(GetBitmapContextData(ContextOf(m_record)));
  CSharedNativeRecord* record = m_record;
  m_record = nullptr;
  ReleaseSharedNative(record);
}

void CBitmap::SetNativeContext(CNativeContext* context) {
  DropRecord();
  m_record = new CSharedNativeRecord;
  m_record->m_native = context;
}

void CBitmap::SetSize(const Core::C2DPoint& size) {
  // An equal size keeps the context and its contents.
  if (size == GetSize()) return;
  if (size.x > 0 && size.y > 0)
    SetNativeContext(CreateFlippedBitmapContext(size, GetBitsPerPixel()));
  else
    SetNativeContext(nullptr);
}

CNativeContext* CBitmap::GetNativeContext() const { return ContextOf(m_record); }

Core::C2DPoint CBitmap::GetSize() const { return GetBitmapContextSize(GetNativeContext()); }

int CBitmap::GetBitsPerPixel() const { return GetBitmapContextBitsPerPixel(GetNativeContext()); }

const void* CBitmap::GetPixels() const { return GetBitmapContextData(GetNativeContext()); }

void* CBitmap::GetPixels() { return GetBitmapContextData(GetNativeContext()); }

IDrawSurface* CBitmap::GetDrawSurface() {
  CNativeContext* context = AsBitmapContext(GetNativeContext());
  if (context == nullptr) return nullptr;
  context->Retain();  // the surface and the bitmap hold one reference each
  return CreateBitmapSurface(context);
}

IDrawSurface* CBitmap::GetDrawSurface() const { return const_cast<CBitmap*>(this)->GetDrawSurface(); }

void CBitmap::Clear() {
  void* pixels = GetPixels();
  if (pixels != nullptr) std::memset(pixels, 0, BufferBytes(GetBitsPerPixel(), GetSize()));
}

ISharedImage* CBitmap::CreateImage() { return new CSharedImage(CreateImageFromSharedBitmap(*m_record)); }

IRGBPixelAccess* CBitmap::GetPixelAccess() {
  void* pixels = GetPixels();
  if (pixels == nullptr) return nullptr;
  const Core::C2DPoint size = GetSize();
  switch (GetBitsPerPixel()) {
    case 8:
      // The accessor gets only the raw address and size, not a reference to the record, so it must
      // not outlive these pixels.
      return new TDIBPixelAccess<CDIB8MonoIterator>(pixels, size.x, size.y);
    case 16:
      return new TDIBPixelAccess<CDIB16BGRIterator>(pixels, size.x, size.y);
    case 24:
      return new TDIBPixelAccess<CDIB24BGRIterator>(pixels, size.x, size.y);
    case 32:
      return new TDIBPixelAccess<CDIB32BGRIterator>(pixels, size.x, size.y);
    default:
      return nullptr;
  }
}

IRGBPixelAccess* CBitmap::GetPixelAccess() const { return const_cast<CBitmap*>(this)->GetPixelAccess(); }

ISharedBitmap* CSharedBitmap::Share() { return new CSharedBitmap(*m_record); }

ISharedBitmap* CSharedBitmap::Share() const { return new CSharedBitmap(*m_record); }

int CSharedBitmap::GetRefCount() const { return m_record->m_count; }

CDIBBitmap::CDIBBitmap(const Core::C2DPoint& size, int depth)
    : CSharedBitmap(CreateFlippedBitmapContext(size, depth)), m_depth(depth) {}

int CDIBBitmap::GetBitsPerPixel() const {
  // Remembers the depth while a context exists. A 24-bit bitmap set to (0, 0) loses its context,
  // yet a later SetSize to (10, 10) still gets 24 here and creates the same format.
  if (GetNativeContext() != nullptr) m_depth = CBitmap::GetBitsPerPixel();
  return m_depth;
}

CNativeContext* CBitmapAdapter::Detach() {
  CNativeContext* context = ContextOf(m_record);
  // Clears the pointer but keeps the record, which the base destructor still releases. A second
  // call returns null.
  if (m_record != nullptr) m_record->m_native = nullptr;
  return context;
}

}  // namespace Graphics
}  // namespace Nimbal
