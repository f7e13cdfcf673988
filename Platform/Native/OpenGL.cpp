/*
 * Renders OpenGL into a memory buffer and copies the finished frame onto the cairo context of the
 * view being drawn. UpdateContext sizes the buffer to the visible part of the view,
 * MakeCurrentContext binds it, the caller draws, and FlushBuffer paints the result. The fields x,
 * y and viewHeight place the buffer within the view, for painting as well as for reading pixels
 * back. t_current mirrors the binding per thread, so code that frees or replaces a bound buffer
 * has to unbind or rebind it too.
 */
#include "Platform/Native/OpenGL.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Platform/Native/GLLibrary.h"

namespace Platform {
namespace Native {

namespace {

std::atomic<int> g_maxSamples{0};
std::atomic<bool> g_formatsAvailable{true};
// Not retained: ContextDealloc clears it when the context goes.
thread_local COpenGLContext* t_current = nullptr;

CObject* MakePixelFormat() { return new CPixelFormat; }
CObject* MakeContext() { return new COpenGLContext; }

void ContextDealloc(CObject* self, Selector selector, CMessage& message) {
  COpenGLContext* context = static_cast<COpenGLContext*>(self);
  // Unbind first, or t_current would point at a freed object and the renderer at a destroyed
  // context.
  if (t_current == context) ClearCurrentContext();
  // A context has a renderer only once the library is loaded.
  if (context->mesa != nullptr) GLFunctions()->OSMesaDestroyContext(static_cast<OSMesaContext>(context->mesa));
  context->mesa = nullptr;
  SendSuper(self, ObjectClass(), selector, message);
}

CClass* PixelFormatClass() {
  static CClass* cls = DefineBuiltinClass("NOpenGLPixelFormat", ObjectClass(), &MakePixelFormat);
  return cls;
}

CClass* ContextClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NOpenGLContext", ObjectClass(), &MakeContext);
    // Added inside the static's initializer, so the method is in place before the first context is
    // created.
    AddMethod(c, "dealloc", &ContextDealloc);
    return c;
  }();
  return cls;
}

}  // namespace

CPixelFormat* CreatePixelFormat(const unsigned* attributes) {
  if (attributes == nullptr || !g_formatsAvailable) return nullptr;
  int depth = 16, samples = 0;
  bool doubleBuffer = false;
  for (const unsigned* a = attributes; *a != 0; ++a) {
    switch (*a) {
      case kPFADoubleBuffer: doubleBuffer = true; break;
      // Stepping onto the value here keeps it from being read as an attribute: 12, 24, 5, 0 gives
      // depth 24 and then double buffering.
      case kPFADepthSize: depth = static_cast<int>(*++a); break;
      case kPFASamples: samples = static_cast<int>(*++a); break;
      case kPFASampleBuffers: ++a; break;
      default: break;
    }
    // Without this the loop's ++a would step over the terminator. An explicit value of 0 ends the
    // list in the same way.
    if (*a == 0) break;  // a value missing at the end
  }
  if (samples > g_maxSamples) return nullptr;
  CPixelFormat* format = static_cast<CPixelFormat*>(CreateInstance(PixelFormatClass()));
  format->depthSize = depth;
  format->samples = samples;
  format->doubleBuffer = doubleBuffer;
  return format;
}

COpenGLContext* CreateOpenGLContext(CPixelFormat* format) {
  COpenGLContext* context = static_cast<COpenGLContext*>(CreateInstance(ContextClass()));
  // The first context with a format loads the renderer; without it the
  // context has none, as without a format.
  const SGLFunctions* gl = format != nullptr ? GLFunctions() : nullptr;
  if (gl != nullptr) {
    // Mesa offers at most a 24-bit depth buffer off-screen; more is asked as 24.
    context->depthSize = format->depthSize > 24 ? 24 : format->depthSize;
    // The depth is all that is taken from the format, and the format is not retained, so the
    // caller may release it afterwards.
    context->mesa = gl->OSMesaCreateContextExt(OSMESA_RGBA, context->depthSize, 0, 0, nullptr);
  }
  return context;
}

COpenGLContext* AsOpenGLContext(CObject* object) {
  return IsKindOf(object, ContextClass()) ? static_cast<COpenGLContext*>(object) : nullptr;
}

bool HasRenderer(const COpenGLContext* context) { return context != nullptr && context->mesa != nullptr; }

void ClearDrawable(COpenGLContext* context) {
  if (context == nullptr) return;
  // The renderer holds a raw pointer into pixels, so the binding goes before the memory does.
  if (t_current == context) ClearCurrentContext();
  context->view = nullptr;
  // Swapping with an empty vector frees the memory; clear() would keep the capacity.
  std::vector<uint8_t>().swap(context->pixels);
  context->width = context->height = 0;
  context->x = context->y = context->viewHeight = 0;
}

void SetContextView(COpenGLContext* context, CView* view) {
  if (context == nullptr) return;
  context->view = view;
  UpdateContext(context);
}

CView* ContextView(const COpenGLContext* context) { return context != nullptr ? context->view : nullptr; }

bool UpdateContext(COpenGLContext* context) {
  if (context == nullptr || context->view == nullptr) return false;
  const NRect bounds = Bounds(context->view);
  // Rounds half up, so 99.5 becomes 100; a negative size counts as 0.
  const int viewWidth = bounds.size.width > 0 ? static_cast<int>(bounds.size.width + 0.5) : 0;
  const int viewHeight = bounds.size.height > 0 ? static_cast<int>(bounds.size.height + 0.5) : 0;
  // The visible part in whole pixels, rounded outwards, measured from the
  // view's bottom-left corner whichever way the view counts. A view in no
  // window shows nothing, however large it is.
  const NRect visible =
      WindowOf(context->view) != nullptr ? IntersectRects(VisibleRect(context->view), bounds) : NRect{};
  const double fromLeft = visible.origin.x - bounds.origin.x;
  // In a flipped view y grows downwards. With bounds 100 high and a visible part from y 10 to 40,
  // the distance from the bottom is 100 - 40 = 60.
  const double fromBottom = IsFlipped(context->view) ? MaxY(bounds) - MaxY(visible) : visible.origin.y - bounds.origin.y;
  int left = static_cast<int>(std::floor(fromLeft));
  int bottom = static_cast<int>(std::floor(fromBottom));
  // Start and end are rounded separately so that partly covered pixels count: from 10.4 with width
  // 20.2, left is 10 and right is 31, giving 21 pixels.
  int right = static_cast<int>(std::ceil(fromLeft + visible.size.width));
  int top = static_cast<int>(std::ceil(fromBottom + visible.size.height));
  left = std::max(0, left);
  bottom = std::max(0, bottom);
  right = std::min(viewWidth, right);
  top = std::min(viewHeight, top);
  const int width = IsEmptyRect(visible) ? 0 : std::max(0, right - left);
  const int height = IsEmptyRect(visible) ? 0 : std::max(0, top - bottom);
  // Stored before the early return because the view's height can change while the buffer keeps its
  // size and place, and FlushBuffer and ContextPixel measure from the top with it.
  context->viewHeight = viewHeight;
  if (width == context->width && height == context->height && left == context->x && bottom == context->y) return false;
  context->width = width;
  context->height = height;
  context->x = left;
  context->y = bottom;
  // A smaller buffer gives the larger one's memory back.
  std::vector<uint8_t>().swap(context->pixels);
  // Four bytes a pixel, zero-filled, so a new buffer starts transparent. The casts make the
  // product size_t rather than int.
  context->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (t_current == context) MakeCurrentContext(context);  // rebind the new buffer
  return true;
}

void ContextBufferOrigin(const COpenGLContext* context, int* x, int* y) {
  *x = context != nullptr ? context->x : 0;
  *y = context != nullptr ? context->y : 0;
}

bool MakeCurrentContext(COpenGLContext* context) {
  if (!HasRenderer(context)) return false;
  // A context whose view shows nothing has an empty pixels vector, so it too gets the scratch
  // pixel and stays usable for GL calls.
  const bool drawable = context->width > 0 && context->height > 0;
  void* buffer = drawable ? static_cast<void*>(context->pixels.data()) : static_cast<void*>(context->scratch);
  const GLsizei width = drawable ? context->width : 1;
  const GLsizei height = drawable ? context->height : 1;
  // On failure t_current is left as it was.
  if (!GLFunctions()->OSMesaMakeCurrent(static_cast<OSMesaContext>(context->mesa), buffer, GL_UNSIGNED_BYTE, width,
                                        height))
    return false;
  t_current = context;
  return true;
}

void ClearCurrentContext() {
  if (t_current == nullptr) return;
  GLFunctions()->OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  t_current = nullptr;
}

COpenGLContext* CurrentOpenGLContext() { return t_current; }

void FlushBuffer(COpenGLContext* context) {
  // glFinish acts on whichever context is current, so another one must not be flushed through it.
  if (!HasRenderer(context) || t_current != context) return;
  // Finishes the frame even when there is no cairo context to paint into, so ContextPixel can read
  // it outside drawing.
  GLFunctions()->glFinish();
  cairo_t* cr = CurrentContext();
  if (cr == nullptr || context->view == nullptr || context->width == 0 || context->height == 0) return;
  // Into the window's pixels: premultiplied ARGB, the rows turned top-down.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, context->width, context->height);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < context->height; ++row) {
    // The last buffer row is the top one: with a height of 3, image row 0 reads buffer row 2.
    const uint8_t* source = &context->pixels[static_cast<size_t>(context->height - 1 - row) * context->width * 4];
    uint32_t* target = reinterpret_cast<uint32_t*>(data + row * stride);
    for (int x = 0; x < context->width; ++x, source += 4) {
      const uint32_t a = source[3];
      // Cairo wants colour multiplied by alpha: red 200 at alpha 128 becomes 200 * 128 / 255 =
      // 100. Writing whole 32-bit words suits its native-endian format on either byte order.
      target[x] = (a << 24) | ((source[0] * a / 255) << 16) | ((source[1] * a / 255) << 8) | (source[2] * a / 255);
    }
  }
  // Cairo has to be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(image);
  cairo_save(cr);
  // The buffer's rows run top-down in the image; it lies at its place in the view.
  if (!IsFlipped(context->view)) {
    // Here y grows upwards, so the origin moves to the buffer's top edge and the axis is turned:
    // with y 10 and height 30, image row 0 starts at 40 and runs down to 10.
    cairo_translate(cr, context->x, context->y + context->height);
    cairo_scale(cr, 1, -1);
  } else {
    // The same place measured from the top: a view 100 high with y 10 and height 30 paints from
    // 60.
    cairo_translate(cr, context->x, context->viewHeight - context->y - context->height);
  }
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

unsigned ContextPixel(const COpenGLContext* context, int x, int row) {
  if (context == nullptr) return 0;
  x -= context->x;
  // Turns a top-down view row into a bottom-up buffer row: with viewHeight 100 and y 60, row 10
  // gives 100 - 1 - 10 - 60 = 29, the top row of a buffer 30 high.
  const int fromBottom = context->viewHeight - 1 - row - context->y;
  if (x < 0 || fromBottom < 0 || x >= context->width || fromBottom >= context->height) return 0;
  const uint8_t* p = &context->pixels[(static_cast<size_t>(fromBottom) * context->width + x) * 4];
  // Alpha is dropped and the colour is not multiplied by it, unlike what FlushBuffer paints.
  return (static_cast<unsigned>(p[0]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[2];
}

// Read when a format is created; formats made earlier are not affected.
void SetMaxPixelFormatSamples(int samples) { g_maxSamples = samples; }
void SetPixelFormatsAvailable(bool available) { g_formatsAvailable = available; }

}  // namespace Native
}  // namespace Platform
