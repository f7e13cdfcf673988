/*
 * Creates bitmap contexts over separately allocated pixel buffers, wraps those pixels in images,
 * and converts between font descriptions and native fonts. GetBitmapFormat decides the row size,
 * CreateBitmapContext allocates from it, and the buffer then needs its own release beside the
 * context's. An image can take the buffer over through a release callback, or share it by holding
 * a count on a CSharedNativeRecord. The count is a plain integer, changed without locking here.
 */
#include "Nimbal/Graphics/NativeGraphics.h"

#include <new>

#include "Nimbal/Core/InputLimits.h"
#include "Nimbal/Graphics/FontDescription.h"
#include "Nimbal/Graphics/NativeFont.h"

namespace Nimbal {
namespace Graphics {

namespace {

void FreeBitmapDataCallback(void*, void* data) { FreeBitmapData(data); }

// Runs when an image over a shared bitmap lets go of its pixels; info is the record. The buffer is
// freed after the record has released the context that draws into it.
void SharedBitmapReleaseCallback(void* info, void* data) {
  CSharedNativeRecord* record = static_cast<CSharedNativeRecord*>(info);
  const bool last = record->m_count == 1;  // read before the record can go
  ReleaseSharedNative(record);
  if (last) FreeBitmapData(data);
}

}  // namespace

void GetBitmapFormat(int depth, const Core::C2DPoint& size, uint32_t& bitmapInfo,
                     ENativeColorSpace& colorSpace, size_t& bytesPerRow, int& bitsPerComponent) {
  const size_t width = size.x > 0 ? size_t(size.x) : 0;
  switch (depth) {
    case 1:
    case 8:
      bitmapInfo = kBitmapInfoNone;
      colorSpace = kNativeColorSpaceGray;
      bitsPerComponent = 8;
      // Rounds up to a multiple of 4: width 5 gives 8, width 8 stays 8.
      bytesPerRow = (width + 3) & ~size_t(3);
      break;
    case 16:
      bitmapInfo = kBitmapInfo16Bit;
      colorSpace = kNativeColorSpaceRGB;
      bitsPerComponent = 5;
      // An odd width gains one padding pixel: width 5 gives 2 × 6 = 12 bytes, the same as width 6.
      bytesPerRow = 2 * (width + (width & 1));
      break;
    case 24:
    case 32:
      bitmapInfo = kBitmapInfo32Bit;
      colorSpace = kNativeColorSpaceRGB;
      bytesPerRow = 4 * width;
      break;
    default:
      bitmapInfo = kBitmapInfoNone;
      colorSpace = kNativeColorSpaceRGB;
      bitsPerComponent = 0;
      // Zero is the sign for an unsupported depth that CreateBitmapContext tests.
      bytesPerRow = 0;
      break;
  }
}

// The cases must stay in step with GetBitmapFormat, since CreateBitmapContext combines the results
// of both.
int GetBitmapBitsPerPixel(int depth) {
  switch (depth) {
    case 1:
    case 8:
      return 8;
    case 16:
      return 16;
    case 24:
    case 32:
      return 32;
    default:
      return 0;
  }
}

CNativeContext* CreateBitmapContext(const Core::C2DPoint& size, int depth) {
  if (size.x <= 0 || size.y <= 0 || size.x > kMaxBitmapExtent || size.y > kMaxBitmapExtent)
    return nullptr;
  uint32_t info;
  ENativeColorSpace space;
  size_t bytesPerRow = 0;
  int bitsPerComponent = 8;
  GetBitmapFormat(depth, size, info, space, bytesPerRow, bitsPerComponent);
  if (bytesPerRow == 0) return nullptr;
  // With both sides at most 32767 and 4 bytes per pixel the product stays below 2^32, so it cannot
  // wrap even in a 32-bit size_t. The byte limit still bites: 20000 × 7000 at depth 32 needs
  // 560,000,000 bytes and is refused.
  const size_t bytes = bytesPerRow * size_t(size.y);
  if (bytes > kMaxBitmapBytes) return nullptr;
  unsigned char* data = new (std::nothrow) unsigned char[bytes]();
  if (data == nullptr) return nullptr;
  CNativeContext* context = CNativeContext::CreateForBitmapData(
      data, size.x, size.y, GetBitmapBitsPerPixel(depth), static_cast<int>(bytesPerRow));
  // The context never owns the buffer, so it is freed here when no context was made.
  if (context == nullptr) delete[] data;
  return context;
}

CNativeContext* CreateFlippedBitmapContext(const Core::C2DPoint& size, int depth) {
  CNativeContext* context = CreateBitmapContext(size, depth);
  if (context != nullptr) {
    context->SetTextMatrix(SAffineTransform{1, 0, 0, -1, 0, 0});
    // The move must come before the flip. At height 100, y = 30 then lands at 100 - 30 = 70 in the
    // y-up base, and the mirrored text matrix keeps glyphs upright.
    context->TranslateCTM(0, size.y);
    context->ScaleCTM(1, -1);
  }
  return context;
}

// Must match the unsigned char array allocation in CreateBitmapContext; null is accepted.
void FreeBitmapData(void* data) { delete[] static_cast<unsigned char*>(data); }

void ReleaseBitmapContextAndData(CNativeContext* context) {
  if (context == nullptr) return;
  // Read first, because the context may be gone after Release.
  void* data = context->GetData();
  context->Release();
  FreeBitmapData(data);
}

// Adds no reference: the result is the same borrowed pointer or null.
CNativeContext* AsBitmapContext(CNativeContext* context) {
  return context != nullptr && context->IsBitmapContext() ? context : nullptr;
}

void* GetBitmapContextData(const CNativeContext* context) {
  return context != nullptr ? context->GetData() : nullptr;
}

int GetBitmapContextBitsPerPixel(const CNativeContext* context) {
  return context != nullptr ? context->GetBitsPerPixel() : 0;
}

Core::C2DPoint GetBitmapContextSize(const CNativeContext* context) {
  // A context on another surface has a width and height too, but reports (0, 0) here.
  if (context == nullptr || !context->IsBitmapContext()) return Core::C2DPoint(0, 0);
  return Core::C2DPoint(context->GetWidth(), context->GetHeight());
}

Core::C2DPoint GetImageSize(const CNativeImage* image) {
  if (image == nullptr) return Core::C2DPoint(0, 0);
  return Core::C2DPoint(image->GetWidth(), image->GetHeight());
}

int GetImageBitsPerPixel(const CNativeImage* image) {
  return image != nullptr ? image->GetBitsPerPixel() : 0;
}

CNativeImage* CreateImageFromBitmapContext(CNativeContext* context, bool takeOwnership,
                                           ReleaseImageDataCallback release, void* info) {
  if (context == nullptr) return nullptr;
  void* data = context->GetData();
  CNativeImage* image = nullptr;
  if (data != nullptr) {
    if (takeOwnership && release == nullptr) release = &FreeBitmapDataCallback;
    image = CNativeImage::CreateWithData(data, context->GetWidth(), context->GetHeight(),
                                         context->GetBitsPerPixel(), context->GetBytesPerRow(),
                                         release, info);
    // Without an image no callback will free the buffer, so the default case does it here. Pixels
    // under a caller's own callback are left to the caller.
    if (image == nullptr && takeOwnership && release == &FreeBitmapDataCallback) FreeBitmapData(data);
  }
  // Also happens when no image was made, so the caller's reference is gone either way.
  if (takeOwnership) context->Release();
  return image;
}

CNativeImage* CreateOwningImageFromBitmapContext(CNativeContext* context) {
  return CreateImageFromBitmapContext(context, true, nullptr, nullptr);
}

CNativeImage* CreateImageFromSharedBitmap(CSharedNativeRecord& bitmap) {
  CNativeContext* context = dynamic_cast<CNativeContext*>(bitmap.m_native);
  CNativeImage* image = CreateImageFromBitmapContext(context, false, &SharedBitmapReleaseCallback, &bitmap);
  if (image != nullptr) {
    // Counted only once the image exists, so a failure leaves the record unchanged.
    // SharedBitmapReleaseCallback gives this reference back.
    ++bitmap.m_count;
    bitmap.m_event.Notify();
  }
  return image;
}

void ReleaseSharedNative(CSharedNativeRecord* record) {
  if (record == nullptr) return;
  --record->m_count;
  // The event lives inside the record, so listeners are told before the record can be deleted,
  // even when the count has reached 0.
  record->m_event.Notify();
  if (record->m_count > 0) return;
  ReleaseIfNotNull(record->m_native);
  delete record;
}

void ReleaseIfNotNull(CNativeObject* object) {
  if (object != nullptr) object->Release();
}

CNativeFont* CreateNativeFont(const IFontDescription& description) {
  const char* face = description.GetFace();
  // The limit is checked in pixels, before the conversion to points; a height of 16 becomes 12
  // points.
  if (face == nullptr || description.GetHeight() > Core::InputLimits::kMaxFontSize) return nullptr;
  CNativeFont* font = CNativeFont::CreateWithName(face, description.GetHeight() * 0.75);
  const bool bold = description.GetWeight() == kFontWeightBold;
  if (font != nullptr && (description.IsItalic() || description.IsUnderline() || bold)) {
    // Underline alone gives traits 0, which searches for the regular upright face of the family.
    // If no styled face is found, the plain font is kept.
    const unsigned traits = (bold ? kNativeFontBold : 0) | (description.IsItalic() ? kNativeFontItalic : 0);
    CNativeFont* styled = font->CreateCopyWithTraits(traits);
    if (styled != nullptr) {
      font->Release();
      font = styled;
    }
  }
  return font;
}

void ReadNativeFont(const CNativeFont* font, IFontDescription& description) {
  description.SetUnderline(false);
  description.SetFlag(false);
  description.SetQuality(kFontQualityClearType);
  description.SetEscapement(0.0f);
  description.SetWidth(0);
  description.SetFace("");
  // For a null font the height, italic and weight of the description keep their old values.
  if (font == nullptr) return;
  description.SetFace(font->GetFamilyName());
  // The factor lies just above 4/3 so that truncation does not lose a pixel: 12 points give
  // 16.0000008 and thus 16, where 1.3333333 would give 15.
  description.SetHeight(static_cast<int>(font->GetSize() * 1.3333334));
  description.SetItalic((font->GetTraits() & kNativeFontItalic) != 0);
  description.SetWeight((font->GetTraits() & kNativeFontBold) != 0 ? kFontWeightBold : kFontWeightNormal);
}

}  // namespace Graphics
}  // namespace Nimbal
