#pragma once
// Recording view and window classes for the native layer's tests.

#include <string>
#include <vector>

#include "Platform/Native/Event.h"
#include "Platform/Native/Object.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace NativeTest {

// Every recorded message as "<tag>:<selector>", tag from the object's "tag" ivar.
std::vector<std::string>& Log();

// A view class whose instances record the input selectors and paint their
// "colour" ivar (0xRRGGBB) over the whole dirty area; "accepts" makes them
// accept first responder status; "flipped" flips them.
Platform::Native::CClass* RecordingViewClass();
Platform::Native::CClass* RecordingWindowClass();
Platform::Native::CView* MakeView(const char* tag, double x, double y, double w, double h, unsigned colour = 0,
                                  bool flipped = false);

// Pixel of a window's surface, as 0xRRGGBB, row 0 at the top.
unsigned Pixel(Platform::Native::CWindow* window, int x, int row);

}  // namespace NativeTest
