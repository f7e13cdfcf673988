#pragma once
// OpenGL pixel formats and contexts, rendered off-screen with Mesa's OSMesa.
// The first context made with a format loads the renderer (GLLibrary.h);
// where it cannot be loaded, contexts have no renderer, as without a format.
//
// A pixel format is made from a zero-terminated attribute list; it is refused
// (null) when it asks for more multisampling than the renderer offers (none
// unless a test says otherwise). A context made without a format has no
// renderer: every call on it does nothing. A context draws into a buffer once
// it has a view (SetContextView, UpdateContext follows the view): the buffer
// covers only the part of the view its window can show (VisibleRect), so a
// view larger than its window costs no more than the window, and a view taken
// out of its window gives its buffer back until it shows again; the caller sets
// its viewport from ContextBufferOrigin. Without a view, making the context
// current binds a 1 x 1 scratch buffer, enough to read the driver strings.
// FlushBuffer finishes the frame and, inside the view's "drawRect:", paints
// it into the window's pixels where that part lies.
//
// [main] for everything here.

#include <cstdint>
#include <vector>

#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

enum EPixelFormatAttribute : unsigned {
  kPFADoubleBuffer = 5,
  kPFADepthSize = 12,
  kPFASampleBuffers = 55,
  kPFASamples = 56,
  kPFANoRecovery = 72,
  kPFAAccelerated = 73,
};

// The objects' fields are the layer's own: callers use the functions below.
class NATIVE_API CPixelFormat : public CObject {
public:
  int depthSize = 16;
  int samples = 0;
  bool doubleBuffer = false;
};

class NATIVE_API COpenGLContext : public CObject {
public:
  void* mesa = nullptr;  // the OSMesa context; null: no renderer
  int depthSize = 16;
  CView* view = nullptr;  // not retained
  int width = 0;   // of the buffer
  int height = 0;
  int x = 0;  // the buffer's bottom-left pixel in the view, from the view's bottom-left corner
  int y = 0;
  int viewHeight = 0;
  std::vector<uint8_t> pixels;  // RGBA, row 0 at the bottom
  uint8_t scratch[4] = {0, 0, 0, 0};
};

NATIVE_API CPixelFormat* CreatePixelFormat(const unsigned* attributes);  // one reference, or null
NATIVE_API COpenGLContext* CreateOpenGLContext(CPixelFormat* format);   // one reference
NATIVE_API COpenGLContext* AsOpenGLContext(CObject* object);
NATIVE_API bool HasRenderer(const COpenGLContext* context);
NATIVE_API void ClearDrawable(COpenGLContext* context);
NATIVE_API void SetContextView(COpenGLContext* context, CView* view);
NATIVE_API CView* ContextView(const COpenGLContext* context);
// True when the buffer changed (its size or its place in the view): the
// caller's viewport must follow.
NATIVE_API bool UpdateContext(COpenGLContext* context);
// Where the buffer's bottom-left pixel lies in the view, counted from the
// view's bottom-left corner: a viewport of the whole view starts at minus that.
NATIVE_API void ContextBufferOrigin(const COpenGLContext* context, int* x, int* y);
NATIVE_API bool MakeCurrentContext(COpenGLContext* context);
NATIVE_API void ClearCurrentContext();
NATIVE_API COpenGLContext* CurrentOpenGLContext();
NATIVE_API void FlushBuffer(COpenGLContext* context);
// A rendered pixel of the view as 0xRRGGBB, row 0 at the top; 0 outside the buffer.
NATIVE_API unsigned ContextPixel(const COpenGLContext* context, int x, int row);

// The most samples a pixel format may ask for (0 unless set), and whether any
// format is accepted at all: machines to test the fallbacks on.
NATIVE_API void SetMaxPixelFormatSamples(int samples);
NATIVE_API void SetPixelFormatsAvailable(bool available);

}  // namespace Native
}  // namespace Platform
