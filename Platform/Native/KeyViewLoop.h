#pragma once
// A window's key-view loop: the views Tab and shift-Tab step through, as the
// keyboard of a desktop dialog does. Its members are the window's shown and
// enabled views that answer YES to "canBecomeKeyView", in reading order: rows
// from the top (a view joins the row begun above it when its top lies within
// half the height of the smaller of the two from that row's top), each row
// from the left. The key views of a scroll view's document keep together, in
// the document's order, where the scroll view stands, shown or scrolled out.
// A window's "keyDown:" steps through the loop on Tab (back on shift-Tab or
// 0x19).
//
// [main] for everything here.

#include <vector>

#include "Platform/Native/Export.h"

namespace Platform {
namespace Native {

class CView;
class CWindow;

NATIVE_API std::vector<CView*> KeyViewLoop(CWindow* window);
// Makes the view after the first responder in the loop (before it, backwards;
// from a first responder outside the loop, the first or last) first
// responder, passing over views that refuse, wrapping at the ends, and
// scrolls it into view inside the scroll views holding it. A text field
// reached again has its text selected anew. False when no view took it.
NATIVE_API bool SelectNextKeyView(CWindow* window, bool forward);
// Scrolls every scroll view holding the view so that as much of it as fits shows.
NATIVE_API void ScrollViewToVisible(CView* view);

}  // namespace Native
}  // namespace Platform
