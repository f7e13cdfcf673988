#pragma once
// Views: rectangles in a tree, drawn into their window's surface.
//
// A view's frame is in its superview's coordinates, its bounds in its own
// (origin bottom-left, y up, unless the view answers YES to "isFlipped"). The
// overridable behaviour is in methods of the view's class: "hitTest:",
// "isFlipped", "isOpaque", "drawRect:", "acceptsFirstResponder",
// "becomeFirstResponder", "resignFirstResponder", "canBecomeKeyView",
// "acceptsFirstMouse:", the input selectors of Event.h (which by default climb
// to the superview and, from the content view, to the window), "viewDidHide",
// "viewDidUnhide", "viewDidMoveToWindow", "resizeSubviewsWithOldSize:" (sent
// when the frame's size changed; nothing by default) and "dealloc". Controls
// add "setEnabled:" and "focusRingRect" (their bounds): a view answering it
// with a rectangle shows a focus ring there while it is first responder of
// the key window.
//
// Drawing: SetNeedsDisplay marks a view or a rectangle; DisplayIfNeeded runs the
// window's display pass, which repaints the dirty area from the content view
// down: each view meeting it gets "lockFocus", then "drawRect:", with
// CurrentContext set up in its own coordinates and clipped to its visible part
// of the dirty area.
//
// [main] for everything here.

#include <string>
#include <vector>

#include <cairo.h>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CWindow;
class CView;

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CTrackingArea : public CObject {
public:
  NRect rect;
  unsigned options = 0;
  CObject* owner = nullptr;  // not retained
  CView* view = nullptr;
  bool inside = false;
};

struct CToolTipRect {
  int tag = 0;
  NRect rect;                // in the view's coordinates
  CObject* owner = nullptr;  // not retained
  void* data = nullptr;
};

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CView : public CObject {
public:
  CView() { m_checkedKind = "view"; }
  NRect frame;
  NPoint boundsOrigin;
  CView* superview = nullptr;
  std::vector<CView*> subviews;  // retained, back to front
  CWindow* window = nullptr;
  bool hidden = false;
  double alpha = 1.0;
  bool postsFrameChanged = false;
  bool enabled = true;
  std::vector<NRect> dirty;  // in the view's coordinates
  std::vector<CTrackingArea*> trackingAreas;  // retained
  std::vector<CToolTipRect> toolTips;         // Tooltip.h
  std::string accessibilityLabel;
};


NATIVE_API CClass* ViewClass();
NATIVE_API CClass* ControlClass();  // a view that answers "setEnabled:"
NATIVE_API CView* AsView(CObject* object);

// A new view of the class (ViewClass when null) with the frame; one reference for the caller.
NATIVE_API CView* CreateView(CClass* cls, const NRect& frame);

NATIVE_API NRect Frame(const CView* view);
NATIVE_API void SetFrame(CView* view, const NRect& frame);
NATIVE_API void SetFrameOrigin(CView* view, const NPoint& origin);
NATIVE_API void SetFrameSize(CView* view, const NSize& size);
NATIVE_API NRect Bounds(const CView* view);
NATIVE_API void SetBoundsOrigin(CView* view, const NPoint& origin);
NATIVE_API bool IsFlipped(CView* view);
NATIVE_API bool IsOpaque(CView* view);
NATIVE_API void SetPostsFrameChangedNotifications(CView* view, bool posts);

NATIVE_API CView* Superview(const CView* view);
NATIVE_API std::vector<CView*> Subviews(const CView* view);
NATIVE_API CWindow* WindowOf(const CView* view);
NATIVE_API bool IsDescendantOf(const CView* view, const CView* ancestor);
// The superview retains its subviews.
NATIVE_API void AddSubview(CView* parent, CView* child);
// place > 0 above `relative` (the top when null), place < 0 below it (the bottom when null).
NATIVE_API void AddSubviewPositioned(CView* parent, CView* child, int place, CView* relative);
NATIVE_API void RemoveFromSuperview(CView* view);

NATIVE_API bool IsHidden(const CView* view);
NATIVE_API void SetHidden(CView* view, bool hidden);
NATIVE_API bool IsHiddenOrHasHiddenAncestor(const CView* view);
NATIVE_API double AlphaValue(const CView* view);
NATIVE_API void SetAlphaValue(CView* view, double alpha);
NATIVE_API bool IsEnabled(const CView* view);  // a control's flag; true for other views
NATIVE_API void SetEnabled(CView* view, bool enabled);  // sends "setEnabled:" (controls only answer)
// The text an assistive reader (or a scripted session) names the view by, such
// as the label drawn beside a field. Empty by default.
NATIVE_API void SetAccessibilityLabel(CView* view, const char* label);  // null: empty
NATIVE_API std::string AccessibilityLabel(const CView* view);

// Conversions; a null view stands for the window's base coordinates.
NATIVE_API NPoint ConvertPoint(CView* from, const NPoint& point, CView* to);
NATIVE_API NRect ConvertRect(CView* from, const NRect& rect, CView* to);
NATIVE_API NRect VisibleRect(CView* view);  // in the view's coordinates

// "hitTest:" with a point in the superview's coordinates.
NATIVE_API CView* HitTest(CView* view, const NPoint& pointInSuperview);

NATIVE_API void SetNeedsDisplay(CView* view, bool needs);
NATIVE_API void SetNeedsDisplayInRect(CView* view, const NRect& rect);
NATIVE_API bool NeedsDisplay(const CView* view);
NATIVE_API void DisplayIfNeeded(CView* view);  // the window's display pass
NATIVE_API void Display(CView* view);          // marks the whole view, then the pass
// During "drawRect:": the context in the drawing view's coordinates, and the
// dirty rectangles in those coordinates. Null and empty outside a draw.
NATIVE_API cairo_t* CurrentContext();
NATIVE_API std::vector<NRect> RectsBeingDrawn();

// Tracking areas: the owner receives "mouseEntered:", "mouseExited:",
// "mouseMoved:" and "cursorUpdate:" as the options ask.
enum ETrackingOptions : unsigned {
  kTrackingMouseEnteredAndExited = 0x01,
  kTrackingMouseMoved = 0x02,
  kTrackingCursorUpdate = 0x04,
  kTrackingActiveInActiveApp = 0x40,
  kTrackingActiveAlways = 0x80,
  kTrackingInVisibleRect = 0x200,
  kTrackingEnabledDuringMouseDrag = 0x400,
};
NATIVE_API CTrackingArea* CreateTrackingArea(const NRect& rect, unsigned options, CObject* owner);
NATIVE_API void AddTrackingArea(CView* view, CTrackingArea* area);  // retains it
NATIVE_API void RemoveTrackingArea(CView* view, CTrackingArea* area);
NATIVE_API std::vector<CTrackingArea*> TrackingAreas(const CView* view);
NATIVE_API CObject* TrackingAreaOwner(const CTrackingArea* area);
NATIVE_API unsigned TrackingAreaOptions(const CTrackingArea* area);

}  // namespace Native
}  // namespace Platform
