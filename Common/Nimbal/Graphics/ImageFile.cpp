/*
 * Turns PNG and JPEG streams into native bitmap contexts or images. The entry points open the
 * stream, pick a decoder by file extension or by the first bytes, and close the stream; the
 * decoders only read from it. Both decoders keep one order: check the declared size, allocate the
 * bitmap, then fill it top row first until each pixel is bytes b, g, r, a. Library errors come
 * back by longjmp to the setjmp in the decoder, which frees what exists by then and returns null.
 */
#include "Nimbal/Graphics/ImageFile.h"

#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Nimbal/Core/InputLimits.h"

namespace Nimbal {
namespace Graphics {

namespace {

// Memory libpng may take for one ancillary chunk (text, profiles) of a skin image.
const png_alloc_size_t kMaxPngChunkBytes = png_alloc_size_t(8) << 20;
// Working memory libjpeg may take besides the picture.
const long kMaxJpegWorkBytes = 64L << 20;

// Whether a declared picture size is one we decode: checked before any pixel
// memory is taken, so a small file cannot claim a huge picture.
bool IsAcceptedSize(unsigned long long width, unsigned long long height) {
  // The product is taken in 64 bits: 65536 x 65536 is 4294967296, which 32 bits would wrap to 0
  // and let through.
  return width > 0 && height > 0 && width * height <= static_cast<unsigned long long>(Core::InputLimits::kMaxImagePixels);
}

// libpng reports errors here; the jump lands in DecodePng's setjmp.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and decoding goes on, unlike the JPEG path below, which turns them into
// errors.
void PngWarning(png_structp, png_const_charp) {}

// Bytes a, r, g, b per pixel become premultiplied words (bytes b, g, r, a).
bool Premultiply(unsigned char* pixels, size_t count) {
  // Set by a pixel that really is below 255, so a file with an alpha channel but only opaque
  // pixels still reports false.
  bool alpha = false;
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    // All four are read before the first write, because the result reverses the byte order in
    // place. Example: a 128, r 255, g 100, b 0 becomes b 0, g 12800 / 255 = 50, r 128, a 128.
    const unsigned a = pixels[0], r = pixels[1], g = pixels[2], b = pixels[3];
    if (a != 255) alpha = true;
    pixels[0] = static_cast<unsigned char>(b * a / 255);
    pixels[1] = static_cast<unsigned char>(g * a / 255);
    pixels[2] = static_cast<unsigned char>(r * a / 255);
    pixels[3] = static_cast<unsigned char>(a);
  }
  return alpha;
}

// Only plain data lives in this frame between setjmp and the last libpng call,
// so the error jump skips no destructor.
CNativeContext* DecodePng(FILE* file, bool* hasAlpha) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
  if (png == nullptr) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  // Volatile because both change after setjmp; otherwise their values would be indeterminate once
  // an error jumps back. The png and info pointers stay the same, so they need no such care.
  CNativeContext* volatile context = nullptr;
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    ReleaseBitmapContextAndData(context);
    return nullptr;
  }
  // Limits must be in place before png_read_info, which applies them while it parses the header
  // and the first chunks.
  png_set_user_limits(png, kMaxBitmapExtent, kMaxBitmapExtent);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!IsAcceptedSize(width, height)) png_error(png, "picture too large");

  // Palette pictures have no alpha bit in their colour type; their transparency arrives by the
  // tRNS chunk handled below.
  bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // Grey below 8 bits is scaled to 0..255 (packing alone would leave 0..1).
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
    alpha = true;
  }
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Both branches give four bytes with alpha first, the order Premultiply reads: real alpha is
  // moved to the front, or a constant 255 is put there.
  if (alpha)
    png_set_swap_alpha(png);
  else
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  // Lets png_read_image run all passes of an interlaced file; it has to be requested before
  // png_read_update_info fixes the output format.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below step by width * 4, so a longer row would write past its place.
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");

  context = CreateFlippedBitmapContext(Core::C2DPoint(int(width), int(height)), 32);
  if (context == nullptr) png_error(png, "picture too large");
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (rows == nullptr) png_error(png, "out of memory");
  unsigned char* pixels = static_cast<unsigned char*>(context->GetData());
  for (png_uint_32 i = 0; i < height; ++i) rows[i] = pixels + size_t(width) * 4 * i;
  png_read_image(png, rows);
  // From here on libpng can no longer jump, so the row table is freed directly and the context
  // belongs to this function's result.
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);

  const bool anyAlpha = Premultiply(pixels, size_t(width) * height);
  if (hasAlpha != nullptr) *hasAlpha = anyAlpha;
  return context;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and JpegError casts
// that to the whole struct to find the jump buffer.
struct SJpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void JpegError(j_common_ptr info) { longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1); }
void JpegMessage(j_common_ptr) {}
// libjpeg only warns about corrupt or truncated data and fills what is missing;
// such a picture is a failed load, not a half-grey image.
void JpegEmit(j_common_ptr info, int level) {
  // Level -1 is a warning; levels from 0 up are trace messages and are ignored.
  if (level < 0) JpegError(info);
}

// As DecodePng: plain data only between setjmp and the last libjpeg call.
CNativeContext* DecodeJpeg(FILE* file) {
  jpeg_decompress_struct info;
  SJpegError error;
  // The defaults are filled in first and then overridden. This precedes jpeg_create_decompress,
  // which may already report an error through them.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = &JpegError;
  error.manager.output_message = &JpegMessage;
  error.manager.emit_message = &JpegEmit;
  CNativeContext* volatile context = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    ReleaseBitmapContextAndData(context);
    return nullptr;
  }
  jpeg_create_decompress(&info);
  // The memory manager exists only after jpeg_create_decompress, so the limit cannot be set
  // earlier.
  info.mem->max_memory_to_use = kMaxJpegWorkBytes;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if (info.image_width > unsigned(kMaxBitmapExtent) || info.image_height > unsigned(kMaxBitmapExtent) ||
      !IsAcceptedSize(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Set after jpeg_read_header, which resets the output parameters. Grey and YCbCr are converted;
  // libjpeg has no conversion from CMYK to RGB, so such a file ends in the error jump.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) longjmp(error.jump, 1);
  context = CreateFlippedBitmapContext(Core::C2DPoint(int(info.output_width), int(info.output_height)), 24);
  if (context == nullptr) longjmp(error.jump, 1);
  // One row of r, g, b from the image pool: libjpeg frees it with the decompressor, on the error
  // path too.
  JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.output_width * 3, 1);
  unsigned char* pixels = static_cast<unsigned char*>(context->GetData());
  while (info.output_scanline < info.output_height) {
    // Computed before the read, because jpeg_read_scanlines advances output_scanline.
    unsigned char* out = pixels + size_t(info.output_scanline) * info.output_width * 4;
    if (jpeg_read_scanlines(&info, line, 1) != 1) longjmp(error.jump, 1);
    for (JDIMENSION x = 0; x < info.output_width; ++x, out += 4) {
      // Reorders r, g, b to b, g, r. With alpha 255 premultiplying would change nothing, so that
      // step is absent.
      out[0] = line[0][3 * x + 2];
      out[1] = line[0][3 * x + 1];
      out[2] = line[0][3 * x];
      out[3] = 255;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return context;
}

// Only A to Z are lowered, independent of the locale: "Knob.PNG" matches, "knob.png.bak" does not.
bool EndsWithPngExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return false;
  std::string extension(dot);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".png";
}

}  // namespace

CNativeContext* LoadPngFile(const char* path, bool* hasAlpha) {
  // Cleared first, so that every failing path leaves a defined value; DecodePng writes it only on
  // success.
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (path == nullptr) return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  CNativeContext* context = DecodePng(file, hasAlpha);
  std::fclose(file);
  return context;
}

CNativeContext* LoadPngMemory(const void* data, size_t size, bool* hasAlpha) {
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (data == nullptr || size == 0) return nullptr;
  // The stream reads straight from the caller's buffer, which must stay valid during this call
  // only. The cast is harmless to the data as the mode is read-only.
  FILE* file = fmemopen(const_cast<void*>(data), size, "rb");
  if (file == nullptr) return nullptr;
  CNativeContext* context = DecodePng(file, hasAlpha);
  std::fclose(file);
  return context;
}

CNativeImage* LoadImageWithPlatform(const char* path, bool* hasAlpha, Core::IMessageLog* log) {
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (path == nullptr || *path == 0) return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  unsigned char magic[8] = {0};
  const size_t got = std::fread(magic, 1, sizeof magic, file);
  // The decoders expect the stream at its start, signature included.
  std::rewind(file);
  CNativeContext* context = nullptr;
  if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0) {
    context = DecodePng(file, hasAlpha);
  } else if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
    context = DecodeJpeg(file);
  } else if (log != nullptr) {
    std::string message = "Unsupported image format: ";
    message += path;
    log->Log(Core::IMessageLog::kError, message.c_str(), 0);
  }
  std::fclose(file);
  return CreateOwningImageFromBitmapContext(context);
}

CNativeImage* LoadImageFile(const char* path, bool* hasAlpha, Core::IMessageLog* log) {
  if (hasAlpha != nullptr) *hasAlpha = false;
  if (path == nullptr || *path == 0) return nullptr;
  // The extension decides alone here: a JPEG named ".png" goes to libpng, fails on its signature
  // and gives null without a log message.
  if (EndsWithPngExtension(path)) return CreateOwningImageFromBitmapContext(LoadPngFile(path, hasAlpha));
  return LoadImageWithPlatform(path, hasAlpha, log);
}

}  // namespace Graphics
}  // namespace Nimbal
