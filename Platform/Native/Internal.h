#pragma once
// The layer's object layouts, shared by its own sources only.

#include <string>
#include <vector>

#include <cairo.h>

#include "Platform/Native/Event.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

// Shared between the sources.
// The input selectors that climb the responder chain.
extern const char* const kInputSelectors[13];
NPoint ToBase(CView* view, const NPoint& point);
NPoint FromBase(CView* view, const NPoint& point);
NRect BaseVisibleRect(CView* view);  // in base coordinates
void SetWindowOfTree(CView* view, CWindow* window);
void ForgetViewInWindow(CWindow* window, CView* view);  // first responder, pressed views
void UpdateTracking(CWindow* window, CEvent* event);
void DirtyBaseRect(CWindow* window, const NRect& baseRect);
NRect NormalizedRect(const NPoint& a, const NPoint& b);

}  // namespace Native
}  // namespace Platform
