/*
 * Supplies views and windows that log the input messages they receive, and reads back the pixels
 * they paint. The handlers are plain functions that look up the receiver's ivars by name, so one
 * function serves many instances. MakeView fills those ivars, Record appends to a single log
 * shared by the whole process, and Pixel lets a test check what Paint drew.
 */
#include "NativeTestSupport.h"

#include <cstdint>

using namespace Platform::Native;

namespace NativeTest {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

namespace {

const char* TagOf(CObject* self) {
  const char* tag = static_cast<const char*>(GetIvar(self, "tag"));
  return tag != nullptr ? tag : "?";
}

void Record(CObject* self, Selector selector, CMessage&) { Log().push_back(std::string(TagOf(self)) + ":" + selector); }

void Paint(CObject* self, Selector, CMessage&) {
  // The ivar's pointer bits are the colour itself, not an address: 0xFF8000 gives red 1.0, green
  // 128/255 and blue 0. Zero means no colour, so black cannot be painted this way.
  const unsigned colour = static_cast<unsigned>(reinterpret_cast<uintptr_t>(GetIvar(self, "colour")));
  cairo_t* cr = CurrentContext();
  if (cr == nullptr || colour == 0) return;
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
  for (const NRect& r : RectsBeingDrawn()) cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_fill(cr);
}

void Accepts(CObject* self, Selector, CMessage& message) { message.boolResult = GetIvar(self, "accepts") != nullptr; }
void Flipped(CObject* self, Selector, CMessage& message) { message.boolResult = GetIvar(self, "flipped") != nullptr; }

const char* const kRecorded[] = {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:", "rightMouseUp:",
                                  "keyDown:",   "keyUp:",   "scrollWheel:"};

}  // namespace

CClass* RecordingViewClass() {
  // The static initialiser runs once, which matters because AllocateClass returns null for a name
  // already taken.
  static CClass* cls = [] {
    CClass* c = AllocateClass("RecordingView", ViewClass());
    for (const char* selector : kRecorded) AddMethod(c, selector, &Record);
    AddMethod(c, "drawRect:", &Paint);
    AddMethod(c, "acceptsFirstResponder", &Accepts);
    AddMethod(c, "isFlipped", &Flipped);
    AddIvar(c, "tag");
    AddIvar(c, "colour");
    AddIvar(c, "accepts");
    AddIvar(c, "flipped");
    RegisterClass(c);
    return c;
  }();
  return cls;
}

CClass* RecordingWindowClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("RecordingWindow", WindowClass());
    for (const char* selector : kRecorded) AddMethod(c, selector, &Record);
    AddIvar(c, "tag");
    RegisterClass(c);
    return c;
  }();
  return cls;
}

CView* MakeView(const char* tag, double x, double y, double w, double h, unsigned colour, bool flipped) {
  CView* view = CreateView(RecordingViewClass(), MakeRect(x, y, w, h));
  // Only the pointer is stored, so the string must outlive the view, as a literal does.
  SetIvar(view, "tag", const_cast<char*>(tag));
  SetIvar(view, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(colour)));
  // Flipped tests only for non-null, so the view's own pointer serves as the mark.
  if (flipped) SetIvar(view, "flipped", view);
  return view;
}

unsigned Pixel(CWindow* window, int x, int row) {
  cairo_surface_t* surface = Surface(window);
  // Cairo may still hold pending drawing, so it is flushed before the memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + row * stride + x * 4);
  return argb & 0xFFFFFF;
}

}  // namespace NativeTest
