/*
 * Holds the view tree, its coordinate conversions and the display pass. Setters change a view and
 * mark rectangles in its dirty list; nothing is drawn until DisplayIfNeeded collects those lists
 * in base coordinates, paints the window's background there and walks the tree with DrawTree.
 * Behaviour that subclasses may replace goes through messages, with the defaults installed by
 * ViewClass and ControlClass. A superview owns one reference to each subview, while superview and
 * window are plain back pointers that must be cleared when the link ends.
 */
#include <algorithm>
#include <cmath>

#include "Platform/Native/Control.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Notification.h"
#include "Platform/Native/Presenter.h"
#include "Platform/Native/RectList.h"
#include "Platform/Native/ThreadCheck.h"
#include "Platform/Native/ViewInternal.h"
#include "Platform/Native/WindowInternal.h"

namespace Platform {
namespace Native {

static NPoint ToBase(CView* view, const NPoint& point);
static NPoint FromBase(CView* view, const NPoint& point);
static NRect NormalizedRect(const NPoint& a, const NPoint& b);

namespace {

// A view's dirty list, and a display pass's area, are kept to this many
// rectangles: enough for a few dozen small widgets changing at once without
// redrawing what lies between them.
const size_t kMaxDirtyRects = 32;
const size_t kMaxPassRects = 64;

CObject* MakeView() { return new CView; }
CObject* MakeControl() { return new CControl; }

// The drawing state of the display pass, per thread and nested.
struct CDrawState {
  cairo_t* context = nullptr;
  std::vector<NRect> rects;
};
// The back entry belongs to the view being drawn now. A display pass started inside a drawing
// method pushes above it and pops back to it, hence a stack.
thread_local std::vector<CDrawState> t_draw;

NPoint ToSuperview(CView* view, const NPoint& p);
NPoint FromSuperview(CView* view, const NPoint& p);

// The same message object travels up, so what an ancestor writes in it reaches the first sender. A
// view with neither superview nor window drops it unanswered.
void ForwardToNextResponder(CObject* self, Selector selector, CMessage& message) {
  CView* view = static_cast<CView*>(self);
  if (view->superview != nullptr)
    Send(view->superview, selector, message);
  else if (view->window != nullptr)
    Send(view->window, selector, message);
}

void AnswerNo(CObject*, Selector, CMessage& message) { message.boolResult = false; }
void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }
void DoNothing(CObject*, Selector, CMessage&) {}

// Asks through a message, so a subclass that overrides only acceptsFirstResponder joins the
// key-view loop as well.
void ViewCanBecomeKeyView(CObject* self, Selector, CMessage& message) {
  CView* view = static_cast<CView*>(self);
  message.boolResult = !IsHiddenOrHasHiddenAncestor(view) && SendBool(view, "acceptsFirstResponder");
}

// The point comes in the superview's coordinates, as the frame is, and is converted once for the
// subviews, whose frames are in this view's coordinates. Subviews are tried from the front, and
// the view itself is the answer when none is hit.
void ViewHitTest(CObject* self, Selector, CMessage& message) {
  CView* view = static_cast<CView*>(self);
  message.result = nullptr;
  if (view->hidden || !PointInRect(message.point, view->frame)) return;
  const NPoint inside = FromSuperview(view, message.point);
  std::vector<CView*> subviews = view->subviews;
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    CView* hit = HitTest(*it, inside);
    if (hit != nullptr) {
      message.result = hit;
      return;
    }
  }
  message.result = view;
}

// Clears the window pointers without sending viewDidMoveToWindow, unlike SetWindowOfTree; used
// while the superview is being destroyed.
void QuietlyLeaveWindow(CView* view) {
  view->window = nullptr;
  for (CView* sub : view->subviews) QuietlyLeaveWindow(sub);
}

// Tracking areas and subviews can outlive the view through other references, so their back
// pointers are cleared before each release; otherwise they would point at a destroyed view.
void ViewDealloc(CObject* self, Selector selector, CMessage& message) {
  CView* view = static_cast<CView*>(self);
  for (CTrackingArea* area : view->trackingAreas) {
    area->view = nullptr;
    Release(area);
  }
  view->trackingAreas.clear();
  std::vector<CView*> subviews;
  // Emptied before the loop, so code reached through a release finds no subviews here instead of a
  // list being walked.
  subviews.swap(view->subviews);
  for (CView* sub : subviews) {
    sub->superview = nullptr;
    QuietlyLeaveWindow(sub);
    Release(sub);
  }
  SendSuper(self, ObjectClass(), selector, message);
}

void ControlSetEnabled(CObject* self, Selector, CMessage& message) {
  CView* view = static_cast<CView*>(self);
  if (view->enabled == message.flag) return;
  view->enabled = message.flag;
  SetNeedsDisplay(view, true);
}

void ControlFocusRingRect(CObject* self, Selector, CMessage& message) { message.rect = Bounds(static_cast<CView*>(self)); }

// The key view the keys go to shows where it is: a ring inside the rectangle
// it answers to "focusRingRect" (views that answer nothing show none).
void DrawFocusRing(CView* view, cairo_t* cr) {
  CWindow* window = view->window;
  if (window == nullptr || window->firstResponder != view || !IsKeyWindow(window)) return;
  CMessage message;
  Send(view, "focusRingRect", message);
  const NRect& r = message.rect;
  if (r.size.width < 4 || r.size.height < 4) return;
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0.25, 0.5, 0.95, 0.85);
  cairo_set_line_width(cr, 2);
  // Inset by half the line width of 2, which keeps the whole stroke inside: for x 0 and width 100
  // the path runs from 1 to 99 and the stroke from 0 to 100.
  cairo_rectangle(cr, r.origin.x + 1, r.origin.y + 1, r.size.width - 2, r.size.height - 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}


// The y axis turns only when the view and its superview disagree on flipping. With frame y 10,
// height 50 and a zero bounds origin, y 20 becomes 30 when they agree and 10 + 50 - 20 = 40 when
// they differ. A view with no superview is measured against an unflipped base.
NPoint ToSuperview(CView* view, const NPoint& p) {
  const bool flipped = IsFlipped(view);
  const bool superFlipped = view->superview != nullptr && IsFlipped(view->superview);
  const double x = p.x - view->boundsOrigin.x;
  const double y = p.y - view->boundsOrigin.y;
  return MakePoint(view->frame.origin.x + x,
                   flipped == superFlipped ? view->frame.origin.y + y : view->frame.origin.y + view->frame.size.height - y);
}

// The inverse of ToSuperview, so the two must change together: 40 in a superview of the other
// sense gives 10 + 50 - 40 = 20 again. The bounds origin is added last because it was subtracted
// first.
NPoint FromSuperview(CView* view, const NPoint& p) {
  const bool flipped = IsFlipped(view);
  const bool superFlipped = view->superview != nullptr && IsFlipped(view->superview);
  const double x = p.x - view->frame.origin.x;
  const double y = flipped == superFlipped ? p.y - view->frame.origin.y
                                           : view->frame.origin.y + view->frame.size.height - p.y;
  return MakePoint(x + view->boundsOrigin.x, y + view->boundsOrigin.y);
}

// The area a frame covers or uncovers is the superview's to repaint. A top view has none, so it is
// marked whole, whatever rectangle was passed.
void DirtyInSuperview(CView* view, const NRect& frame) {
  if (view->superview != nullptr)
    SetNeedsDisplayInRect(view->superview, frame);
  else
    SetNeedsDisplay(view, true);
}

// A subview hidden by its own flag sees no change when an ancestor is shown or hidden, so it is
// left out together with its subtree.
void SendVisibilityChange(CView* view, Selector selector) {
  Send(view, selector);
  std::vector<CView*> subviews = view->subviews;
  for (CView* sub : subviews)
    if (!sub->hidden) SendVisibilityChange(sub, selector);
}

// Moves the marks of the shown views into one region, cut to what is visible. A hidden view
// returns before its list is cleared, so marks in it and below it wait until it is shown.
void CollectDirty(CView* view, std::vector<NRect>& region) {
  if (view->hidden) return;
  if (!view->dirty.empty()) {
    const NRect visible = BaseVisibleRect(view);
    for (const NRect& r : view->dirty) {
      AddRectToList(region, IntersectRects(ConvertRect(view, r, nullptr), visible), kMaxPassRects);
    }
    view->dirty.clear();
  }
  for (CView* sub : view->subviews) CollectDirty(sub, region);
}

// Base y runs up and the surface's y runs down, so the upper edge gives the start: on a surface
// 100 high, a base rectangle from y 10 to 30 starts at 70.
void DeviceRect(cairo_t* cr, const NRect& base, double height) {
  cairo_rectangle(cr, base.origin.x, height - MaxY(base), base.size.width, base.size.height);
}

// Draws a view, then its subviews over it from back to front. The region narrows on the way down:
// each level clips to its visible parts and hands on only those, so a subtree outside the dirty
// area gets no messages.
void DrawTree(CView* view, cairo_t* cr, const std::vector<NRect>& region, double height) {
  if (view->hidden) return;
  const NRect visible = BaseVisibleRect(view);
  std::vector<NRect> parts;
  for (const NRect& r : region) {
    const NRect part = IntersectRects(r, visible);
    if (!IsEmptyRect(part)) parts.push_back(part);
  }
  if (parts.empty()) return;
  // The drawing methods may take the view out of its superview; this reference keeps it alive for
  // the reads of subviews and alpha that follow.
  Retain(view);
  cairo_save(cr);
  for (const NRect& part : parts) DeviceRect(cr, part, height);
  cairo_clip(cr);
  const bool group = view->alpha < 1.0;
  // The group gathers the view with its subviews and is blended once at the end, so overlapping
  // parts of a translucent view do not show through one another.
  if (group) cairo_push_group(cr);

  cairo_save(cr);
  // Three converted points give the matrix, so the flips and bounds origins of the ancestors need
  // no separate steps. For an unflipped top view at (20, 30) with a zero bounds origin, on a
  // surface 200 high, x scales by 1, y by -1 and the offset is (20, 170); local y 10 lands at 160.
  const NPoint o = ToBase(view, MakePoint(0, 0));
  const NPoint ux = ToBase(view, MakePoint(1, 0));
  const NPoint uy = ToBase(view, MakePoint(0, 1));
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, ux.x - o.x, o.y - ux.y, uy.x - o.x, o.y - uy.y, o.x, height - o.y);
  // Replaces the current matrix, since the points are already in base coordinates. The restore
  // below must come before the subviews, whose clip rectangles are added in device coordinates.
  cairo_set_matrix(cr, &matrix);
  CDrawState state;
  state.context = cr;
  NRect all;
  for (const NRect& part : parts) {
    const NRect local = ConvertRect(nullptr, part, view);
    state.rects.push_back(local);
    all = UnionRects(all, local);
  }
  t_draw.push_back(state);
  Send(view, "lockFocus");
  CMessage message;
  // The message carries one rectangle around all the parts; a view that wants the separate ones
  // asks RectsBeingDrawn.
  message.rect = all;
  Send(view, "drawRect:", message);
  // Runs while the view's own matrix is still set, which puts the ring over the view's drawing but
  // under its subviews.
  DrawFocusRing(view, cr);
  t_draw.pop_back();
  cairo_restore(cr);

  std::vector<CView*> subviews = view->subviews;
  for (CView* sub : subviews)
    if (sub->superview == view) DrawTree(sub, cr, parts, height);

  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, view->alpha);
  }
  cairo_restore(cr);
  Release(view);
}

}  // namespace

// Controls, and other views the keyboard works, take part in the key-view loop while shown.
void AnswerShown(CObject* self, Selector, CMessage& message) {
  // Does not ask acceptsFirstResponder, unlike ViewCanBecomeKeyView, so a control takes part even
  // where that method answers no.
  message.boolResult = !IsHiddenOrHasHiddenAncestor(static_cast<CView*>(self));
}

// The bound must match the number of entries: ViewClass registers a method for each slot, and a
// spare one would be a null name.
const char* const kInputSelectors[13] = {
    "mouseDown:",    "mouseUp:",    "mouseDragged:",    "rightMouseDown:", "rightMouseUp:",
    "rightMouseDragged:", "otherMouseDown:", "otherMouseUp:", "otherMouseDragged:", "keyDown:",
    "keyUp:",        "flagsChanged:", "scrollWheel:"};

// The class is built on the first call and shared afterwards. It has no setEnabled: or
// focusRingRect, which is why plain views keep their enabled flag and show no ring.
CClass* ViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NView", ObjectClass(), &MakeView);
    for (const char* selector : kInputSelectors) AddMethod(c, selector, &ForwardToNextResponder);
    AddMethod(c, "dealloc", &ViewDealloc);
    AddMethod(c, "hitTest:", &ViewHitTest);
    AddMethod(c, "isFlipped", &AnswerNo);
    AddMethod(c, "isOpaque", &AnswerNo);
    AddMethod(c, "drawRect:", &DoNothing);
    AddMethod(c, "lockFocus", &DoNothing);
    AddMethod(c, "acceptsFirstResponder", &AnswerNo);
    AddMethod(c, "becomeFirstResponder", &AnswerYes);
    AddMethod(c, "resignFirstResponder", &AnswerYes);
    AddMethod(c, "canBecomeKeyView", &ViewCanBecomeKeyView);
    AddMethod(c, "acceptsFirstMouse:", &AnswerNo);
    AddMethod(c, "viewDidHide", &DoNothing);
    AddMethod(c, "viewDidUnhide", &DoNothing);
    AddMethod(c, "viewDidMoveToWindow", &DoNothing);
    AddMethod(c, "resizeSubviewsWithOldSize:", &DoNothing);
    return c;
  }();
  return cls;
}

CClass* ControlClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NControl", ViewClass(), &MakeControl);
    AddMethod(c, "setEnabled:", &ControlSetEnabled);
    AddMethod(c, "focusRingRect", &ControlFocusRingRect);
    AddMethod(c, "canBecomeKeyView", &AnswerShown);
    return c;
  }();
  return cls;
}

CView* AsView(CObject* object) { return IsKindOf(object, ViewClass()) ? static_cast<CView*>(object) : nullptr; }

CView* CreateView(CClass* cls, const NRect& frame) {
  if (cls == nullptr) cls = ViewClass();
  CView* view = AsView(CreateInstance(cls));
  // Stored without SetFrame, so creating a view marks nothing and sends no resize message or
  // notification.
  if (view != nullptr) view->frame = frame;
  return view;
}

NRect Frame(const CView* view) { return view != nullptr ? view->frame : NRect{}; }

void SetFrame(CView* view, const NRect& frame) {
  CheckOwningThread(view, "SetFrame");
  if (view == nullptr || view->frame == frame) return;
  const NRect old = view->frame;
  // Both places need repainting: the old one to show what lay behind the view, the new one to show
  // the view.
  DirtyInSuperview(view, old);
  view->frame = frame;
  DirtyInSuperview(view, frame);
  // A pure move leaves the size alone and so needs no new layout; only a size change marks the
  // whole view and sends the resize message.
  if (!(old.size == frame.size)) {
    SetNeedsDisplay(view, true);
    Send(view, "resizeSubviewsWithOldSize:");
  }
  // Posted last, so observers find the new frame stored and the resize message already handled.
  if (view->postsFrameChanged) PostNotification(kViewFrameDidChangeNotification, view);
}

void SetFrameOrigin(CView* view, const NPoint& origin) {
  CheckOwningThread(view, "SetFrameOrigin");
  if (view != nullptr) SetFrame(view, NRect{origin, view->frame.size});
}

void SetFrameSize(CView* view, const NSize& size) {
  CheckOwningThread(view, "SetFrameSize");
  if (view != nullptr) SetFrame(view, NRect{view->frame.origin, size});
}

// The size is the frame's own, so coordinates are shifted or flipped between views but never
// scaled.
NRect Bounds(const CView* view) { return view != nullptr ? NRect{view->boundsOrigin, view->frame.size} : NRect{}; }

// Scrolls the view's contents, subviews included, because conversions subtract this origin: with x
// 30, the local point x 30 lands on the frame's left edge.
void SetBoundsOrigin(CView* view, const NPoint& origin) {
  CheckOwningThread(view, "SetBoundsOrigin");
  if (view == nullptr) return;
  view->boundsOrigin = origin;
  SetNeedsDisplay(view, true);
}

bool IsFlipped(CView* view) { return SendBool(view, "isFlipped"); }
bool IsOpaque(CView* view) { return SendBool(view, "isOpaque"); }

void SetPostsFrameChangedNotifications(CView* view, bool posts) {
  CheckOwningThread(view, "SetPostsFrameChangedNotifications");
  if (view != nullptr) view->postsFrameChanged = posts;
}

CView* Superview(const CView* view) { return view != nullptr ? view->superview : nullptr; }
std::vector<CView*> Subviews(const CView* view) { return view != nullptr ? view->subviews : std::vector<CView*>(); }
CWindow* WindowOf(const CView* view) { return view != nullptr ? view->window : nullptr; }

// A view counts as its own descendant. AddSubviewPositioned relies on this to refuse a child that
// is the parent itself or one of its ancestors, which would close a loop in the tree.
bool IsDescendantOf(const CView* view, const CView* ancestor) {
  for (; view != nullptr; view = view->superview)
    if (view == ancestor) return true;
  return false;
}

void AddSubviewPositioned(CView* parent, CView* child, int place, CView* relative) {
  CheckOwningThread(parent, "AddSubviewPositioned");
  if (parent == nullptr || child == nullptr || IsDescendantOf(parent, child)) return;
  // Taken before the removal, which drops the old superview's reference and perhaps the last one.
  // This reference then becomes the new superview's.
  Retain(child);
  RemoveFromSuperview(child);
  auto& list = parent->subviews;
  // Searched after the removal, so the position is right even when the child was already in this
  // list. In A, B, C with B as relative, place 1 inserts before C and place -1 before B; a
  // relative not found here means the top or the bottom.
  auto at = std::find(list.begin(), list.end(), relative);
  if (relative == nullptr || at == list.end())
    list.insert(place < 0 ? list.begin() : list.end(), child);
  else
    list.insert(place < 0 ? at : at + 1, child);
  child->superview = parent;
  SetWindowOfTree(child, parent->window);
  SetNeedsDisplayInRect(parent, child->frame);
}

void AddSubview(CView* parent, CView* child) { AddSubviewPositioned(parent, child, 1, nullptr); }

void RemoveFromSuperview(CView* view) {
  CheckOwningThread(view, "RemoveFromSuperview");
  if (view == nullptr || view->superview == nullptr) return;
  CView* parent = view->superview;
  SetNeedsDisplayInRect(parent, view->frame);
  parent->subviews.erase(std::find(parent->subviews.begin(), parent->subviews.end(), view));
  view->superview = nullptr;
  // The window must hear of it while view->window still names it, before SetWindowOfTree clears
  // the pointer. The release stays last because it may destroy the view.
  if (view->window != nullptr) ForgetViewInWindow(view->window, view);
  SetWindowOfTree(view, nullptr);
  Release(view);
}

bool IsHidden(const CView* view) { return view != nullptr && view->hidden; }

void SetHidden(CView* view, bool hidden) {
  CheckOwningThread(view, "SetHidden");
  if (view == nullptr || view->hidden == hidden) return;
  view->hidden = hidden;
  DirtyInSuperview(view, view->frame);
  // CollectDirty passes over hidden views, so this mark lasts until the view is shown again.
  if (hidden) SetNeedsDisplay(view, true);
  // Under a hidden ancestor nothing changes on screen, so no messages go out. A top view has a
  // null superview, which counts as not hidden.
  if (!IsHiddenOrHasHiddenAncestor(view->superview)) SendVisibilityChange(view, hidden ? "viewDidHide" : "viewDidUnhide");
}

bool IsHiddenOrHasHiddenAncestor(const CView* view) {
  for (; view != nullptr; view = view->superview)
    if (view->hidden) return true;
  return false;
}

double AlphaValue(const CView* view) { return view != nullptr ? view->alpha : 0.0; }

void SetAlphaValue(CView* view, double alpha) {
  CheckOwningThread(view, "SetAlphaValue");
  if (view == nullptr) return;
  // Clamped before the comparison, so 1.5 on a view already at 1.0 changes nothing and marks
  // nothing.
  alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
  if (alpha == view->alpha) return;
  view->alpha = alpha;
  SetNeedsDisplay(view, true);
}

bool IsEnabled(const CView* view) { return view != nullptr && view->enabled; }

void SetAccessibilityLabel(CView* view, const char* label) {
  CheckOwningThread(view, "SetAccessibilityLabel");
  if (view != nullptr) view->accessibilityLabel = label != nullptr ? label : "";
}

std::string AccessibilityLabel(const CView* view) { return view != nullptr ? view->accessibilityLabel : std::string(); }

void SetEnabled(CView* view, bool enabled) {
  CMessage message;
  message.flag = enabled;
  Send(view, "setEnabled:", message);
}

// Climbs one superview at a time; the space above the top view is the base.
static NPoint ToBase(CView* view, const NPoint& point) {
  NPoint p = point;
  for (; view != nullptr; view = view->superview) p = ToSuperview(view, p);
  return p;
}

// The steps must run from the top view down, against the direction of the superview pointers, so
// the chain is gathered first and walked backwards.
static NPoint FromBase(CView* view, const NPoint& point) {
  if (view == nullptr) return point;
  std::vector<CView*> chain;
  for (CView* v = view; v != nullptr; v = v->superview) chain.push_back(v);
  NPoint p = point;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = FromSuperview(*it, p);
  return p;
}

// Goes through the base even for neighbouring views; the result has meaning only when both hang
// from the same top view.
NPoint ConvertPoint(CView* from, const NPoint& point, CView* to) { return FromBase(to, ToBase(from, point)); }

static NRect NormalizedRect(const NPoint& a, const NPoint& b) {
  return MakeRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Two opposite corners are enough because conversions only shift and flip. A flip can swap them,
// which NormalizedRect undoes: (5, 40) and (15, 10) give origin (5, 10) and size 10 by 30.
NRect ConvertRect(CView* from, const NRect& rect, CView* to) {
  const NPoint a = ConvertPoint(from, rect.origin, to);
  const NPoint b = ConvertPoint(from, MakePoint(MaxX(rect), MaxY(rect)), to);
  return NormalizedRect(a, b);
}

// Intersects the bounds of the view and of its ancestors, and at the top the window's content size
// if there is a window. Hidden flags play no part here; callers test them.
NRect BaseVisibleRect(CView* view) {
  if (view == nullptr) return NRect{};
  NRect r = ConvertRect(view, Bounds(view), nullptr);
  if (view->superview != nullptr) return IntersectRects(r, BaseVisibleRect(view->superview));
  if (view->window != nullptr) {
    const NRect content = ContentRect(view->window);
    return IntersectRects(r, MakeRect(0, 0, content.size.width, content.size.height));
  }
  return r;
}

NRect VisibleRect(CView* view) { return ConvertRect(nullptr, BaseVisibleRect(view), view); }

CView* HitTest(CView* view, const NPoint& pointInSuperview) {
  CMessage message;
  message.point = pointInSuperview;
  Send(view, "hitTest:", message);
  // An override may answer with any object; one that is not a view counts as a miss.
  return AsView(message.result);
}

// A whole-view mark replaces the smaller rectangles it covers. Passing false drops this view's
// marks but not those of its subviews.
void SetNeedsDisplay(CView* view, bool needs) {
  CheckOwningThread(view, "SetNeedsDisplay");
  if (view == nullptr) return;
  view->dirty.clear();
  if (needs) view->dirty.push_back(Bounds(view));
}

void SetNeedsDisplayInRect(CView* view, const NRect& rect) {
  CheckOwningThread(view, "SetNeedsDisplayInRect");
  if (view == nullptr) return;
  const NRect part = IntersectRects(rect, Bounds(view));
  if (IsEmptyRect(part)) return;
  AddRectToList(view->dirty, part, kMaxDirtyRects);
}

bool NeedsDisplay(const CView* view) { return view != nullptr && !view->dirty.empty(); }

void DisplayIfNeeded(CView* view) {
  CheckOwningThread(view, "DisplayIfNeeded");
  if (view != nullptr) DisplayIfNeeded(view->window);
}

void Display(CView* view) {
  CheckOwningThread(view, "Display");
  SetNeedsDisplay(view, true);
  DisplayIfNeeded(view);
}

void DisplayIfNeeded(CWindow* window) {
  CheckOwningThread(window, "DisplayIfNeeded");
  if (window == nullptr || window->contentView == nullptr || window->surface == nullptr) return;
  std::vector<NRect> region;
  // The lists are emptied before any drawing, so a mark made inside drawRect: stays for the next
  // pass.
  CollectDirty(window->contentView, region);
  if (region.empty()) return;
  const double height = cairo_image_surface_get_height(window->surface);
  cairo_t* cr = cairo_create(window->surface);
  // Clipping to the region keeps the background fill off pixels that no view will repaint in this
  // pass.
  for (const NRect& r : region) DeviceRect(cr, r, height);
  cairo_clip(cr);
  // SOURCE replaces the old pixels instead of blending with them; OVER is set again before the
  // views draw.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, window->background[0], window->background[1], window->background[2]);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  DrawTree(window->contentView, cr, region, height);
  cairo_destroy(cr);
  // Finishes pending drawing, so the surface's pixels can be read directly afterwards.
  cairo_surface_flush(window->surface);
  // What the pass drew, in the surface's whole pixels, for a presenter to copy.
  const NRect pixels = MakeRect(0, 0, cairo_image_surface_get_width(window->surface), height);
  window->displayed.clear();
  for (const NRect& r : region) {
    const NRect device = MakeRect(r.origin.x, height - MaxY(r), r.size.width, r.size.height);
    AddRectToList(window->displayed, IntersectRects(IntegralRect(device), pixels), kMaxPassRects);
  }
  // Called after the displayed list is filled, as it describes this pass only. Without a presenter
  // the result just stays in the surface.
  if (IWindowPresenter* presenter = WindowPresenter()) presenter->WindowDisplayed(window);
}

void Display(CWindow* window) {
  CheckOwningThread(window, "Display");
  if (window == nullptr) return;
  SetNeedsDisplay(window->contentView, true);
  DisplayIfNeeded(window);
}

cairo_t* CurrentContext() { return t_draw.empty() ? nullptr : t_draw.back().context; }
std::vector<NRect> RectsBeingDrawn() { return t_draw.empty() ? std::vector<NRect>() : t_draw.back().rects; }

// A view already in the window ends the walk there, so it gets no second message. The pointer is
// set before the send, so the handler sees the new window.
void SetWindowOfTree(CView* view, CWindow* window) {
  if (view == nullptr || view->window == window) return;
  view->window = window;
  Send(view, "viewDidMoveToWindow");
  std::vector<CView*> subviews = view->subviews;
  for (CView* sub : subviews)
    if (sub->superview == view) SetWindowOfTree(sub, window);
}

namespace {
CObject* MakeTrackingArea() { return new CTrackingArea; }
CClass* TrackingAreaClass() {
  static CClass* cls = DefineBuiltinClass("NTrackingArea", ObjectClass(), &MakeTrackingArea);
  return cls;
}
}  // namespace

CTrackingArea* CreateTrackingArea(const NRect& rect, unsigned options, CObject* owner) {
  CTrackingArea* area = static_cast<CTrackingArea*>(CreateInstance(TrackingAreaClass()));
  area->rect = rect;
  area->options = options;
  area->owner = owner;
  return area;
}

void AddTrackingArea(CView* view, CTrackingArea* area) {
  CheckOwningThread(view, "AddTrackingArea");
  // An area belongs to one view at a time; one still attached is refused until RemoveTrackingArea
  // clears its view.
  if (view == nullptr || area == nullptr || area->view != nullptr) return;
  area->view = view;
  // Clears what a former view may have left, so the area starts with the pointer counted as
  // outside.
  area->inside = false;
  view->trackingAreas.push_back(static_cast<CTrackingArea*>(Retain(area)));
}

void RemoveTrackingArea(CView* view, CTrackingArea* area) {
  CheckOwningThread(view, "RemoveTrackingArea");
  if (view == nullptr || area == nullptr) return;
  auto& list = view->trackingAreas;
  auto it = std::find(list.begin(), list.end(), area);
  if (it == list.end()) return;
  list.erase(it);
  // Cleared before the release, which may destroy the area; a null view also lets a surviving area
  // be added again.
  area->view = nullptr;
  Release(area);
}

std::vector<CTrackingArea*> TrackingAreas(const CView* view) {
  // The list is a copy, but its areas get no extra reference, so they last only as long as the
  // view or another holder keeps them.
  return view != nullptr ? view->trackingAreas : std::vector<CTrackingArea*>();
}
CObject* TrackingAreaOwner(const CTrackingArea* area) { return area != nullptr ? area->owner : nullptr; }
unsigned TrackingAreaOptions(const CTrackingArea* area) { return area != nullptr ? area->options : 0; }

}  // namespace Native
}  // namespace Platform
