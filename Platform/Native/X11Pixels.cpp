#include "Platform/Native/X11Pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Platform {
namespace Native {

namespace {

// Where a channel sits in a pixel and how many bits it has.
struct SChannel {
  int shift = 0;
  int bits = 0;
};

SChannel ChannelOf(unsigned long mask) {
  SChannel channel;
  if (mask == 0) return channel;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++channel.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++channel.bits;
  }
  return channel;
}

// An 8-bit value scaled to the channel's bits, rounded.
unsigned long Place(unsigned value, const SChannel& channel) {
  if (channel.bits == 0) return 0;
  const unsigned long top = (1ul << channel.bits) - 1;
  return ((value * top + 127) / 255) << channel.shift;
}

// The bits a pixel of that depth takes in the server's images.
int BitsPerPixel(::Display* dpy, int depth) {
  int count = 0;
  int bits = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(dpy, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    XFree(formats);
  }
  return bits;
}

bool HostIsLittleEndian() {
  const uint16_t one = 1;
  return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

// Whether the surface's words are the visual's pixels already.
bool SameLayout(::Display* dpy, const Visual* visual, int depth) {
  return (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF && BitsPerPixel(dpy, depth) == 32;
}

}  // namespace

void PutSurfaceRects(void* display, unsigned long drawable, void* gc, void* visualPointer, int depth,
                     cairo_surface_t* surface, const std::vector<NRect>& rects) {
  ::Display* dpy = static_cast< ::Display*>(display);
  Visual* visual = static_cast<Visual*>(visualPointer);
  if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (data == nullptr || width <= 0 || height <= 0) return;
  GC context = static_cast<GC>(gc);

  // The rectangles in whole pixels inside the surface.
  std::vector<XRectangle> parts;
  for (const NRect& r : rects) {
    const int x0 = std::max(0, static_cast<int>(r.origin.x));
    const int y0 = std::max(0, static_cast<int>(r.origin.y));
    const int x1 = std::min(width, static_cast<int>(MaxX(r)));
    const int y1 = std::min(height, static_cast<int>(MaxY(r)));
    if (x1 > x0 && y1 > y0)
      parts.push_back(XRectangle{static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
                                 static_cast<unsigned short>(y1 - y0)});
  }
  if (parts.empty()) return;

  if (SameLayout(dpy, visual, depth)) {
    // An image over the surface's own memory; Xlib swaps the bytes when the
    // server's order differs from ours.
    XImage image = {};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(data);
    image.byte_order = HostIsLittleEndian() ? LSBFirst : MSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!XInitImage(&image)) return;
    for (const XRectangle& p : parts) XPutImage(dpy, drawable, context, &image, p.x, p.y, p.x, p.y, p.width, p.height);
    return;
  }

  // Another layout: each rectangle converted into an image in the server's
  // format for the depth, pixel by pixel through the visual's masks.
  const SChannel red = ChannelOf(visual->red_mask);
  const SChannel green = ChannelOf(visual->green_mask);
  const SChannel blue = ChannelOf(visual->blue_mask);
  for (const XRectangle& p : parts) {
    XImage* image = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, p.width, p.height,
                                 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * p.height));
    if (image->data == nullptr) {
      XDestroyImage(image);
      return;
    }
    for (int y = 0; y < p.height; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(p.y + y) * stride) + p.x;
      for (int x = 0; x < p.width; ++x) {
        const uint32_t word = row[x];
        XPutPixel(image, x, y,
                  Place((word >> 16) & 0xFF, red) | Place((word >> 8) & 0xFF, green) | Place(word & 0xFF, blue));
      }
    }
    XPutImage(dpy, drawable, context, image, 0, 0, p.x, p.y, p.width, p.height);
    XDestroyImage(image);  // frees the pixels too
  }
}

}  // namespace Native
}  // namespace Platform
