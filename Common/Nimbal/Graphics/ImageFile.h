#pragma once
// Loading image files into native images: PNG through libpng, JPEG through
// libjpeg; other formats are refused (with a message when a log is given).
// Decoded pictures are premultiplied 32-bit images (NativeGraphics.h layouts).
//
// Outside input: a corrupt, truncated or oversized file gives null without
// leaks (a JPEG the decoder only warns about included). Pictures declaring
// more than InputLimits::kMaxImagePixels pixels, or wider or higher than
// kMaxBitmapExtent, are refused before any pixel memory is taken.
// GUI thread only ([main]).

#include <cstddef>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Graphics/NativeGraphics.h"

namespace Nimbal {
namespace Graphics {

// A native image owned by the caller, or null. *hasAlpha (when given) tells
// whether a pixel may be non-opaque. Paths ending in ".png" (any case) take
// the PNG decoder, all others LoadImageWithPlatform.
CNativeImage* LoadImageFile(const char* path, bool* hasAlpha, Core::IMessageLog* log = nullptr);
// A flipped 32-bit bitmap context with the decoded, premultiplied pixels, or null.
// The caller ends it (CreateOwningImageFromBitmapContext, or release and FreeBitmapData).
CNativeContext* LoadPngFile(const char* path, bool* hasAlpha);
// The same from a PNG held in memory.
CNativeContext* LoadPngMemory(const void* data, size_t size, bool* hasAlpha);
// Any other file: decoded by its content (JPEG, or PNG under another name);
// null with a logged message for a format without decoder.
CNativeImage* LoadImageWithPlatform(const char* path, bool* hasAlpha, Core::IMessageLog* log = nullptr);

}  // namespace Graphics
}  // namespace Nimbal
