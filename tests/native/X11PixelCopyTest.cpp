// What reaches an X window of a shown native window: after a display pass
// only the rectangles the pass drew (what lies outside them on the display
// stays as it was), after an expose everything, equal to the window's
// surface; on a display of 24 bits and on one of 16 (skipped where Xvfb is
// not installed).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "Platform/Native/X11Presenter.h"
#include "support/WaitUntil.h"
#include "support/Xvfb.h"

// Last: Xlib's macros ("None", "Status") would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Platform::Native;

namespace {

// An X pixel as 0xRRGGBB, each channel scaled up from its bits in the visual.
unsigned ToRGB(unsigned long pixel, const Visual* visual) {
  auto channel = [pixel](unsigned long mask) {
    if (mask == 0) return 0u;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
  };
  return channel(visual->red_mask) << 16 | channel(visual->green_mask) << 8 | channel(visual->blue_mask);
}

bool Near(unsigned a, unsigned b, int tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(difference) > tolerance) return false;
  }
  return true;
}

bool Inside(int x, int y, const std::vector<NRect>& rects) {
  for (const NRect& r : rects)
    if (PointInRect(MakePoint(x + 0.5, y + 0.5), r)) return true;
  return false;
}

// The first pixel of the X window that is not what `expected` says, as text;
// "" when all are.
std::string FirstDifference(::Display* dpy, unsigned long xwindow, int width, int height, int tolerance,
                            const std::function<unsigned(int, int)>& expected) {
  XImage* image = XGetImage(dpy, xwindow, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return "no image";
  const Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
  std::string difference;
  for (int y = 0; y < height && difference.empty(); ++y)
    for (int x = 0; x < width && difference.empty(); ++x) {
      const unsigned shown = ToRGB(XGetPixel(image, x, y), visual);
      const unsigned wanted = expected(x, y);
      if (!Near(shown, wanted, tolerance)) {
        std::ostringstream text;
        text << "at " << x << "," << y << ": shown " << std::hex << shown << ", expected " << wanted;
        difference = text.str();
      }
    }
  XDestroyImage(image);
  return difference;
}

struct SDepth {
  int depth;
  int tolerance;  // per channel, from the display's fewer bits
};

class X11PixelCopy : public ::testing::TestWithParam<SDepth> {};

TEST_P(X11PixelCopy, APassSendsOnlyItsRectanglesAndAnExposeTheWholeSurface) {
  if (!NimbalTest::CXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
  const SDepth param = GetParam();
  NimbalTest::CXvfb server(320, 240, param.depth);
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  std::unique_ptr<CX11Presenter> presenter = CX11Presenter::Open(server.Name().c_str());
  ASSERT_TRUE(presenter);
  SetWindowPresenter(presenter.get());
  ::Display* dpy = static_cast< ::Display*>(presenter->Connection());
  ASSERT_EQ(param.depth, DefaultDepth(dpy, DefaultScreen(dpy)));

  const int width = 120, height = 80;
  CWindow* window = CreateWindow(nullptr, MakeRect(0, 40, width, height), kTitledWindowMask);
  CView* left = NativeTest::MakeView("l", 0, 0, 60, height, 0xcc2244);
  CView* right = NativeTest::MakeView("r", 60, 20, 50, 40, 0x2266cc);
  AddSubview(ContentView(window), left);
  AddSubview(ContentView(window), right);
  MakeKeyAndOrderFront(window);
  Platform::Native::Display(window);
  const unsigned long xwindow = presenter->XWindowOf(window);
  ASSERT_NE(0u, xwindow);
  auto surface = [&](int x, int y) { return NativeTest::Pixel(window, x, y); };
  std::string difference;
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, xwindow, &attributes) || attributes.map_state != IsViewable) return false;
    difference = FirstDifference(dpy, xwindow, width, height, param.tolerance, surface);
    return difference.empty();
  })) << difference;

  // The display's copy painted over behind the presenter's back, then one
  // view changes: only its rectangle comes in.
  const Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
  const unsigned long green = visual->green_mask;
  GC gc = XCreateGC(dpy, xwindow, 0, nullptr);
  XSetForeground(dpy, gc, green);
  XFillRectangle(dpy, xwindow, gc, 0, 0, width, height);
  XFreeGC(dpy, gc);
  XSync(dpy, False);
  SetIvar(right, "colour", reinterpret_cast<void*>(static_cast<uintptr_t>(0x33aa77)));
  SetNeedsDisplay(right, true);
  DisplayIfNeeded(window);
  const std::vector<NRect> drawn = LastDisplayedRects(window);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_TRUE(drawn[0] == MakeRect(60, 20, 50, 40));
  XSync(dpy, False);
  EXPECT_EQ("", FirstDifference(dpy, xwindow, width, height, param.tolerance, [&](int x, int y) {
              return Inside(x, y, drawn) ? surface(x, y) : 0x00FF00u;
            }));
  EXPECT_TRUE(Near(0x33aa77, surface(80, 40), 0));

  // An expose brings the whole surface back.
  XClearArea(dpy, xwindow, 0, 0, 0, 0, True);
  XFlush(dpy);
  EXPECT_TRUE(NimbalTest::WaitUntil([&] {
    presenter->ProcessEvents();
    difference = FirstDifference(dpy, xwindow, width, height, param.tolerance, surface);
    return difference.empty();
  })) << difference;

  Release(left);
  Release(right);
  Close(window);
  Release(window);
  presenter.reset();
}

INSTANTIATE_TEST_SUITE_P(Depths, X11PixelCopy, ::testing::Values(SDepth{24, 0}, SDepth{16, 5}),
                         [](const ::testing::TestParamInfo<SDepth>& info) {
                           return "Depth" + std::to_string(info.param.depth);
                         });

}  // namespace
