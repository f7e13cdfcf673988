/*
 * Implements images as handles on a counted native record. A new CSharedImage either wraps a
 * native image in a fresh record or joins an existing one, and destroying the object gives its
 * reference back. Size and depth are read from the native image on request.
 */
#include "Nimbal/Graphics/Image.h"

namespace Nimbal {
namespace Graphics {

namespace {

CSharedNativeRecord* NewRecord(CNativeImage* nativeImage) {
  CSharedNativeRecord* record = new CSharedNativeRecord;
  record->m_native = nativeImage;
  return record;
}

// The count is raised before the event, so listeners already see the new reference.
CSharedNativeRecord* AddReference(CSharedNativeRecord& record) {
  ++record.m_count;
  record.m_event.Notify();
  return &record;
}

}  // namespace

CImage::~CImage() { ReleaseSharedNative(m_record); }

CNativeImage* CImage::GetNativeImage() const {
  return m_record != nullptr ? static_cast<CNativeImage*>(m_record->m_native) : nullptr;
}

// The cast selects the const overload; without it this function would call itself.
CNativeImage* CImage::GetNativeImage() { return static_cast<const CImage*>(this)->GetNativeImage(); }

Core::C2DPoint CImage::GetSize() const { return GetImageSize(GetNativeImage()); }

int CImage::GetBitsPerPixel() const { return GetImageBitsPerPixel(GetNativeImage()); }

CSharedImage::CSharedImage(CNativeImage* nativeImage) : CImage(NewRecord(nativeImage)) {}

CSharedImage::CSharedImage(CSharedNativeRecord& record) : CImage(AddReference(record)) {}

ISharedImage* CSharedImage::Share() const { return new CSharedImage(*m_record); }

ISharedImage* CSharedImage::Share() { return static_cast<const CSharedImage*>(this)->Share(); }

// Counts all image objects on the record, this one included, so 1 means that nobody else shares
// it.
int CSharedImage::GetRefCount() const { return m_record->m_count; }

}  // namespace Graphics
}  // namespace Nimbal
