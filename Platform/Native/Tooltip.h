#pragma once
// Tooltip rectangles of views. A registered rectangle names an owner that is
// asked for the text when the tip is about to show: it gets
// "view:stringForToolTip:point:userData:" with the view as the object
// argument, the point in the view's coordinates, the tag as the integer and
// the user data, and answers with the message's text (hasText false: no tip).
// HoverAtPoint stands for the pointer resting in a window: the view hit there
// and then its ancestors are searched for the newest rectangle holding the
// point, and its owner is asked.
//
// [main] for everything here.

#include <string>
#include <vector>

#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

class CWindow;

// A tag (never 0) for removing the rectangle; 0 for a null view.
NATIVE_API int AddToolTipRect(CView* view, const NRect& rect, CObject* owner, void* data);
NATIVE_API void RemoveToolTip(CView* view, int tag);
NATIVE_API void RemoveAllToolTips(CView* view);
NATIVE_API std::vector<CToolTipRect> ToolTipRects(const CView* view);

struct CHover {
  bool shown = false;
  std::string text;
  CView* view = nullptr;  // the view whose rectangle was found
  int tag = 0;
};
// The point in the window's base coordinates.
NATIVE_API CHover HoverAtPoint(CWindow* window, const NPoint& point);

}  // namespace Native
}  // namespace Platform
