/*
 * Ties a widget object to a native view: it creates the view, turns the view's messages into
 * widget events and draws the widget's graphics into it. CreateNativeView stores the widget in two
 * instance variables of the view, and GetWidgetFromView finds it again through one of them. Either
 * side may go first, so Destroy, OnNativeDealloc and the destructor each clear those variables
 * before the view can outlive the link. Position, size, visibility and opacity are also kept in
 * the widget, which lets them be set before a view exists. Handlers may delete the widget, so code
 * that continues after calling one checks a CDeletionGuard.
 */
#include "Nimbal/GUI/Widget.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Nimbal/GUI/IsolationWidget.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/GUI/WidgetNativeMethods.h"
#include "Nimbal/GUI/Window.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/NativeContext.h"
#include "Nimbal/Graphics/Simple2DRegion.h"
#include "Platform/Native/Notification.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;
namespace Utils = OSXGUIUtils;
using Private::COSXKeyEvent;
using Private::COSXModifierKeyEvent;
using Private::COSXMouseEvent;
using Private::COSXMouseWheelEvent;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeDrawEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

const char* const CWidgetBase::kWidgetBaseIvar = "m_GUIWidgetBaseMember";
const char* const CWidgetBase::kWidgetIvar = "m_GUIWidgetMember";

namespace {

const unsigned kTrackingOptions = 0x643;

}  // namespace

// --- CWidgetRoot -----------------------------------------------------------

CWidgetRoot::CWidgetRoot()
    : m_nativeView(nullptr),
      m_cursor(nullptr),
      m_mouseOver(false),
      m_enabled(true),
      m_visible(true),
      m_opacity(1.0f),
      m_acceptsMouse(true),
      m_focusOnMouseOver(false) {}

CWidgetRoot::~CWidgetRoot() {
  // By now the derived destructors have run, so a listener can use no more than the CWidgetRoot
  // part of the widget.
  m_deletedEvent.Notify();
  delete m_cursor;
}

void CWidgetRoot::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  Utils::EnableView(m_nativeView, enabled);
  m_enableChangedEvent.Notify();
}

Native::CWindow* CWidgetRoot::GetNativeWindow() const { return Native::WindowOf(m_nativeView); }

void CWidgetRoot::Show(bool show) {
  if (show == m_visible) return;
  m_visible = show;
  Utils::ShowView(m_nativeView, show);
  m_visibilityChangedEvent.Notify();
}

bool CWidgetRoot::IsShown() const { return m_nativeView == nullptr || Utils::IsViewShown(m_nativeView); }

void CWidgetRoot::SetPosition(const C2DPoint& position) {
  m_position = position;
  if (m_nativeView == nullptr) return;
  // GetPosition overwrites m_position with the view's present place, which is why the wanted
  // position is stored again on the next line.
  if (GetPosition() != position) Utils::SetViewPosition(m_nativeView, position);
  m_position = position;
}

void CWidgetRoot::Move(const C2DPoint& offset) {
  if (m_nativeView == nullptr) {
    m_position = C2DPoint(m_position.x + offset.x, m_position.y + offset.y);
    return;
  }
  Utils::MoveView(m_nativeView, offset);
}

C2DPoint CWidgetRoot::GetPosition() {
  // The view is the authority while it exists. Copying its position into the member leaves a
  // recent value to fall back on once the view is gone, and CreateNativeView places a new view by
  // it.
  if (m_nativeView != nullptr) m_position = Utils::GetViewPosition(m_nativeView);
  return m_position;
}

void CWidgetRoot::BringToFront() { Utils::BringViewToFront(m_nativeView); }

void CWidgetRoot::SetFocus(bool focus) {
  if (m_nativeView == nullptr) return;
  if (focus) {
    Utils::FocusView(m_nativeView);
  } else {
    Native::CWindow* window = Native::WindowOf(m_nativeView);
    // Focus is given up only when this view holds it, so SetFocus(false) on one widget does not
    // take the focus from another.
    if (Native::FirstResponder(window) == m_nativeView) Native::MakeFirstResponder(window, nullptr);
  }
}

void CWidgetRoot::SetOpacity(float opacity) {
  opacity = std::min(1.0f, std::max(0.0f, opacity));
  // The alpha goes to the view before the test for a change: CreateNativeView passes in the
  // opacity already stored, and a new view would otherwise miss it. That call then raises no
  // event. Values are clamped first, so 1.5 becomes 1 and -0.2 becomes 0.
  Native::SetAlphaValue(m_nativeView, opacity);
  if (opacity == m_opacity) return;
  m_opacity = opacity;
  Refresh();
  m_opacityChangedEvent.Notify();
}

C2DPoint CWidgetRoot::GetSize() const {
  // Refreshes the stored size from the view even though the method is const, so that m_size still
  // holds the last size read after the view is gone.
  if (m_nativeView != nullptr) const_cast<CWidgetRoot*>(this)->m_size = Utils::GetViewSize(m_nativeView);
  return m_size;
}

void CWidgetRoot::SetSize(const C2DPoint& size) {
  m_size = size;
  if (m_nativeView != nullptr && Utils::GetViewSize(m_nativeView) != size) Utils::SetViewSize(m_nativeView, size);
}

bool CWidgetRoot::HitTest(const C2DPoint& point) { return Utils::HitTestView(m_nativeView, point); }

void CWidgetRoot::SetCursor(ICursor* cursor) {
  delete m_cursor;
  m_cursor = cursor != nullptr ? cursor->Clone() : nullptr;
}

C2DPoint CWidgetRoot::GetClientSize() { return m_nativeView != nullptr ? Utils::GetViewSize(m_nativeView) : m_size; }

C2DRectangle CWidgetRoot::GetBounds() { return C2DRectangle(C2DPoint(0, 0), GetClientSize()); }

IWidget* CWidgetRoot::GetParent() {
  return GetWidgetForView(Utils::GetParentView(m_nativeView));
}

void CWidgetRoot::AddChild(IWidget& child) {
  Native::CView* view = child.GetNativeView();
  // Both sides need a view, and a child already in this view is left alone, which keeps its place
  // among its siblings.
  if (m_nativeView == nullptr || view == nullptr || Native::Superview(view) == m_nativeView) return;
  Utils::ReparentView(view, m_nativeView);
}

// The iterator is newly allocated and handed to the caller.
Nimbal::Containers::IIterator<IWidget*>* CWidgetRoot::GetChildren() { return new CWidgetIterator(*this); }

void CWidgetRoot::PlaceAbove(IWidget& sibling) { Utils::PlaceViewAbove(m_nativeView, sibling.GetNativeView()); }

bool CWidgetRoot::CanBecomeKeyView() { return m_nativeView != nullptr && Native::SendBool(m_nativeView, "canBecomeKeyView"); }

C2DPoint CWidgetRoot::GetPositionInParentView() {
  return m_nativeView != nullptr ? Utils::GetViewPosition(m_nativeView) : GetScreenPosition();
}

C2DPoint CWidgetRoot::GetScreenPosition() {
  return m_nativeView != nullptr ? Utils::GetViewScreenPosition(m_nativeView, C2DPoint(0, 0)) : m_position;
}

// --- CWidgetBase -----------------------------------------------------------

CWidgetBase::CWidgetBase()
    : m_nativeSuperclass(nullptr),
      m_timerProvider(Native::CurrentRunLoop()),
      m_threadInvoker(nullptr),
      m_trackingArea(nullptr),
      m_tracker(nullptr),
      m_hasFocus(false),
      m_nativeAttached(false),
      m_canBecomeKeyView(false),
      m_shouldNotMoveWhileResize(false),
      m_redrawPending(false),
      m_autoRedraw(false),
      m_displayCommand(this, &CWidgetBase::DisplayNow) {
  Native::ApplicationLoad();
  // The tracking area reports to this separate native object, not to the view. It holds a plain
  // pointer back to the widget, which the destructor must clear before releasing it.
  m_tracker = Native::CreateInstance(CWidgetNativeMethods::TrackerClass());
  Native::SetIvar(m_tracker, CWidgetNativeMethods::kTrackerIvar, this);
}

CWidgetBase::~CWidgetBase() {
  // Tells a CDeletionGuard further up the call stack that the widget is gone, so that its method
  // returns without touching members.
  if (m_deletionFlag != nullptr) *m_deletionFlag = true;
  if (m_nativeView != nullptr) {
    Native::CView* view = m_nativeView;
    // The links are cut before the view is removed, so messages sent during the removal find no
    // widget. DetachNative still needs m_nativeView and therefore runs before it is set to null.
    // Neither m_destroyedEvent nor OnNativeDestroy is raised on this path; Destroy and
    // OnNativeDealloc do that.
    Native::SetIvar(view, kWidgetBaseIvar, nullptr);
    Native::SetIvar(view, kWidgetIvar, nullptr);
    DetachNative();
    m_nativeView = nullptr;
    Utils::RemoveView(view);
  }
  Native::Release(m_trackingArea);
  m_trackingArea = nullptr;
  Native::SetIvar(m_tracker, CWidgetNativeMethods::kTrackerIvar, nullptr);
  Native::Release(m_tracker);
  // A queued m_displayCommand points at this object and must not run after it.
  m_threadInvoker.SetThread(nullptr);
  m_threadInvoker.ClearPending();
}

CWidgetBase* CWidgetBase::GetWidgetFromView(Native::CObject* view) {
  if (view == nullptr) return nullptr;
  // A view made by CreateNativeView carries its widget itself; other views are looked up among the
  // adapters.
  if (CWidgetBase* widget = static_cast<CWidgetBase*>(Native::GetIvar(view, kWidgetBaseIvar))) return widget;
  return CWidgetAdapter::Find(view);
}

void CWidgetBase::Invalidate(const C2DRectangle& rect) {
  if (m_nativeView == nullptr) return;
  Utils::RedrawViewRect(m_nativeView, rect);
  PostDisplay();
}

void CWidgetBase::Refresh() {
  if (m_nativeView == nullptr) return;
  Utils::RedrawView(m_nativeView);
  PostDisplay();
}

void CWidgetBase::PostDisplay() {
  // Several invalidations before the next display share one posted command. Without m_autoRedraw
  // nothing is posted, and the view is just marked for redrawing.
  if (m_redrawPending || !m_autoRedraw) return;
  // The flag takes the result of Post, so a failed post leaves it false and the next invalidation
  // tries again.
  m_redrawPending = m_threadInvoker.Post(&m_displayCommand, false);
}

void CWidgetBase::DisplayNow() {
  // Cleared before displaying, so an invalidation made while drawing can post another display.
  m_redrawPending = false;
  Native::DisplayIfNeeded(m_nativeView);
}

void CWidgetBase::DefaultProc(INativeEvent& message) {
  // Once ForgetView has run there is no superclass to call and the message is dropped. That is why
  // OnNativeDealloc saves the class and calls it directly.
  if (m_nativeView != nullptr && m_nativeSuperclass != nullptr) message.CallDefault(m_nativeSuperclass);
}

void CWidgetBase::AttachNative() {
  if (m_nativeView == nullptr) return;
  // The view observes its own frame, being both the observer and the object observed. DetachNative
  // removes the same pair.
  Native::AddObserver(m_nativeView, CWidgetNativeMethods::kFrameChangedSelector, Native::kViewFrameDidChangeNotification,
                      m_nativeView);
  Native::SetPostsFrameChangedNotifications(m_nativeView, true);
  // An area left from an earlier attachment is given up before its pointer is overwritten.
  Native::Release(m_trackingArea);
  m_trackingArea = Native::CreateTrackingArea(Native::Bounds(m_nativeView), kTrackingOptions, m_tracker);
  Native::AddTrackingArea(m_nativeView, m_trackingArea);
  m_nativeAttached = true;
}

void CWidgetBase::DetachNative() {
  // The flag makes a second call harmless: the observer and the tracking area are removed once,
  // for the attachment that added them.
  if (m_nativeAttached && m_nativeView != nullptr) {
    Native::RemoveObserver(m_nativeView, Native::kViewFrameDidChangeNotification, m_nativeView);
    Native::RemoveTrackingArea(m_nativeView, m_trackingArea);
  }
  Native::Release(m_trackingArea);
  m_trackingArea = nullptr;
  m_nativeAttached = false;
}

void CWidgetBase::ForgetView() {
  m_nativeView = nullptr;
  m_nativeSuperclass = nullptr;
  m_shouldNotMoveWhileResize = false;
}

void CWidgetBase::OnNativeDealloc(INativeEvent& message) {
  // Runs when the view is deallocated while still linked to its widget. Listeners and
  // OnNativeDestroy come first, while m_nativeView is still set. Destroy clears the link
  // beforehand, so these notifications are not repeated after it.
  m_destroyedEvent.Notify();
  OnNativeDestroy(message);
  DetachNative();
  Private::CEvent event(message);
  m_nativeEventsEvent.Notify(event);
  // The view goes with the superclass's dealloc: forget it first, so nothing
  // reaches it from here on.
  Native::SetIvar(m_nativeView, kWidgetBaseIvar, nullptr);
  Native::SetIvar(m_nativeView, kWidgetIvar, nullptr);
  // ForgetView clears m_nativeSuperclass, yet the superclass's dealloc must still run, so the
  // class is kept in a local.
  Native::CClass* superclass = m_nativeSuperclass;
  ForgetView();
  message.CallDefault(superclass);
}

void CWidgetBase::OnNativeInput(COSXNativeNSEvent& message) { DefaultProc(message); }
void CWidgetBase::OnNativeTracking(COSXNativeNSEvent&) {}

void CWidgetBase::OnNativeDestroy(INativeEvent&) {
  // Without this a display posted earlier could run after the view has gone. The pending flag is
  // reset with it, or a view created later would never get its first posted redraw.
  m_threadInvoker.SetThread(nullptr);
  m_threadInvoker.ClearPending();
  m_redrawPending = false;
}

void CWidgetBase::OnFrameChanged() {}
void CWidgetBase::OnHitTest(COSXNativeHitTestEvent& message) { DefaultProc(message); }
void CWidgetBase::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& message) { DefaultProc(message); }
void CWidgetBase::OnBecomeFirstResponder(COSXNativeBoolReturnEvent& message) { DefaultProc(message); }
void CWidgetBase::OnResignFirstResponder(COSXNativeBoolReturnEvent& message) { DefaultProc(message); }
void CWidgetBase::OnNativeEnable(COSXNativeBoolEvent&) {}

void CWidgetBase::HandleFrameChange() {
  const C2DPoint size = GetSize();
  const bool changed = size != m_lastSize;
  // In a view that is not flipped, y counts from the bottom, so a height change would shift the
  // subviews relative to the top edge. Growing from 100 to 120 gives d = 119 - 99 = 20, and moving
  // each subview up by 20 keeps its distance from the top. Flipped views need no correction.
  const int d = std::max(size.y - 1, 0) - std::max(m_lastSize.y - 1, 0);
  if (d != 0 && !Native::IsFlipped(m_nativeView)) {
    for (Native::CView* sub : Native::Subviews(m_nativeView)) {
      const Native::NRect frame = Native::Frame(sub);
      Native::SetFrameOrigin(sub, Native::MakePoint(frame.origin.x, frame.origin.y + d));
    }
  }
  // Updated before the handlers run, so a frame change they cause is measured against the new
  // size.
  m_lastSize = GetSize();
  OnFrameChanged();
  if (changed) m_sizeChangedEvent.Notify();
  // There is no input message behind a frame change, so listeners of m_nativeEventsEvent get an
  // empty event as the signal.
  Private::CDummyEvent dummy;
  Private::CEvent event(dummy);
  m_nativeEventsEvent.Notify(event);
}

void CWidgetBase::HandleTracking(COSXNativeNSEvent& message) {
  Native::CEvent* event = message.GetNSEvent();
  // The hit test starts at the topmost view of the window, so that siblings and views lying over
  // this one are taken into account.
  Native::CView* root = m_nativeView;
  while (Native::Superview(root) != nullptr) root = Native::Superview(root);
  const Native::NPoint p = Native::ConvertPoint(nullptr, Native::LocationInWindow(event), root);
  const int type = Native::EventType(event);
  if (type == Native::kMouseMoved || type == Native::kMouseEntered) {
    // HitTest expects a point in the coordinates of the superview. The topmost view has none, so
    // the point is converted back to window coordinates.
    const Native::NPoint inRootSuper = Native::ConvertPoint(root, p, nullptr);
    if (Native::HitTest(root, inRootSuper) != m_nativeView) {
      // With the flag set, CWidget::OnNativeTracking treats the move as outside and sends
      // OnMouseLeave. A covered move with the mouse not over the widget, or a covered enter, is
      // dropped.
      if (type == Native::kMouseMoved && m_mouseOver) {
        // Another view covers the point: the move reports the leave.
        m_trackingCovered = true;
        CDeletionGuard guard(*this);
        OnNativeTracking(message);
        if (guard.deleted) return;
        m_trackingCovered = false;
        // CWidget's handler has already cleared m_mouseOver and notified; this serves a class
        // whose OnNativeTracking does not, such as the empty one in CWidgetBase.
        if (m_mouseOver) {
          m_mouseOver = false;
          m_mouseOverChangedEvent.Notify();
        }
      }
      return;
    }
    // The cursor is set on each uncovered move or enter. A widget without one gets the arrow, so a
    // neighbour's cursor does not stay on.
    Native::CObject* cursor = m_cursor != nullptr ? m_cursor->GetNativeCursor() : nullptr;
    Utils::SetNativeCursor(cursor != nullptr ? cursor : Native::SystemCursor(Native::kArrowCursor));
  }
  CDeletionGuard guard(*this);
  OnNativeTracking(message);
  if (!guard.deleted) m_nativeEventsEvent.Notify(message);
}

// --- CWidget ---------------------------------------------------------------

CWidget::CWidget()
    : m_eventsHandler(*this),
      m_mouseTarget(*this),
      m_keyboardTarget(*this),
      m_rightButtonDown(false),
      m_leftButtonDown(false),
      m_otherButtonDown(false),
      m_modifierFlags(0),
      m_cacheBitmap(nullptr),
      m_cacheOrigin(0, 0),
      m_cacheMode(1) {
  m_cursor = new CCursor(Utils::GetSystemCursor(kCursorNormal));
}

CWidget::~CWidget() { delete m_cacheBitmap; }

void CWidget::OnNativeInput(COSXNativeNSEvent& message) {
  Native::CEvent* event = message.GetNSEvent();
  const int type = Native::EventType(event);
  const int clicks = Native::ClickCount(event);
  switch (type) {
    case Native::kLeftMouseDown:
    case Native::kLeftMouseUp:
      // The flag is passed by reference because HandleButton both reads the old state and stores
      // the new one.
      HandleButton(message, m_leftButtonDown, type == Native::kLeftMouseDown, clicks, &IMouseTarget::OnLeftButtonDown,
                   &IMouseTarget::OnLeftButtonUp, &IMouseTarget::OnLeftClick, &IMouseTarget::OnLeftDoubleClick);
      break;
    case Native::kRightMouseDown:
    case Native::kRightMouseUp:
      HandleButton(message, m_rightButtonDown, type == Native::kRightMouseDown, clicks, &IMouseTarget::OnRightButtonDown,
                   &IMouseTarget::OnRightButtonUp, &IMouseTarget::OnRightClick, &IMouseTarget::OnRightDoubleClick);
      break;
    case Native::kLeftMouseDragged:
    case Native::kRightMouseDragged:
    case Native::kOtherMouseDragged: {
      COSXMouseEvent mouse(message, m_leftButtonDown, m_otherButtonDown, m_rightButtonDown);
      GetMouseTarget().OnMouseDrag(mouse);
      break;
    }
    case Native::kKeyDown:
    case Native::kKeyUp: {
      COSXKeyEvent key(message);
      // A key the target does not want goes to the superclass, so it can travel on to other
      // responders.
      if (GetKeyboardTarget().WantsKey(key)) {
        if (type == Native::kKeyDown)
          GetKeyboardTarget().OnKeyDown(key);
        else
          GetKeyboardTarget().OnKeyUp(key);
      } else {
        DefaultProc(message);
      }
      break;
    }
    case Native::kFlagsChanged: {
      // Only option and shift are reported; control and command only pass on.
      const uint32_t flags = Native::ModifierFlags(event);
      const struct {
        uint32_t mask;
        int32_t code;
      } keys[] = {{Native::kAlternateKeyMask, kKeyOption}, {Native::kShiftKeyMask, kKeyShift}};
      // One event can change both keys, and the handler for the first may delete the widget before
      // the second is looked at.
      CDeletionGuard guard(*this);
      for (const auto& k : keys) {
        if (guard.deleted) return;
        // A modifier is reported when its bit differs from the last event. If shift goes down
        // while option is held, the option bits match and are skipped, while the shift bit is new
        // and gives OnKeyDown with kKeyShift.
        if ((flags & k.mask) == (m_modifierFlags & k.mask)) continue;
        COSXModifierKeyEvent key(message, k.code);
        if (!GetKeyboardTarget().WantsKey(key)) continue;
        if (flags & k.mask)
          GetKeyboardTarget().OnKeyDown(key);
        else
          GetKeyboardTarget().OnKeyUp(key);
      }
      if (guard.deleted) return;
      // Stored after the loop, which compares with the old flags, and also for keys the target did
      // not want, so they are not seen as changes again.
      m_modifierFlags = flags;
      DefaultProc(message);
      break;
    }
    case Native::kScrollWheel: {
      COSXMouseWheelEvent wheel(message);
      GetMouseTarget().OnMouseWheel(wheel);
      break;
    }
    default:
      if (m_nativeView != nullptr) DefaultProc(message);
      break;
  }
}

// A press reports only its first click; a release reports the click (or double
// click) only when the button went down on this widget.
void CWidget::HandleButton(COSXNativeNSEvent& message, bool& buttonFlag, bool down, int clicks, MouseHandler onDown,
                           MouseHandler onUp, MouseHandler onClick, MouseHandler onDoubleClick) {
  // The old state decides whether a release counts as a click, so it is saved before being
  // overwritten. The mouse event is built afterwards and carries the new state. A double click
  // runs as down, up and click for count 1, then up and double click for count 2, whose press is
  // not reported. A release with count 3 gives just the up.
  const bool was = buttonFlag;
  buttonFlag = down;
  COSXMouseEvent mouse(message, m_leftButtonDown, m_otherButtonDown, m_rightButtonDown);
  if (down) {
    if (clicks <= 1) (GetMouseTarget().*onDown)(mouse);
    return;
  }
  CDeletionGuard guard(*this);
  (GetMouseTarget().*onUp)(mouse);
  if (!was || guard.deleted) return;
  if (clicks <= 1)
    (GetMouseTarget().*onClick)(mouse);
  else if (clicks == 2)
    (GetMouseTarget().*onDoubleClick)(mouse);
}

void CWidget::OnNativeTracking(COSXNativeNSEvent& message) {
  const int type = Native::EventType(message.GetNSEvent());
  if (type == Native::kMouseMoved) {
    COSXMouseEvent mouse(message, m_leftButtonDown, m_otherButtonDown, m_rightButtonDown);
    // Being inside depends on IsPointInside, so on a transparent widget enter and leave follow the
    // graphic's shape and not the view's rectangle. A native enter event does nothing here; the
    // first move inside reports the enter.
    if (!m_trackingCovered && IsPointInside(mouse.GetPosition())) {
      if (!m_mouseOver) {
        // Set before the handlers run, so a nested tracking message does not report a second
        // enter.
        m_mouseOver = true;
        CDeletionGuard guard(*this);
        GetMouseTarget().OnMouseEnter(mouse);
        if (guard.deleted) return;
        m_mouseOverChangedEvent.Notify();
        if (guard.deleted) return;
      }
      GetMouseTarget().OnMouseMove(mouse);
    } else if (m_mouseOver) {
      m_mouseOver = false;
      CDeletionGuard guard(*this);
      GetMouseTarget().OnMouseLeave(mouse);
      if (!guard.deleted) m_mouseOverChangedEvent.Notify();
    }
  } else if (type == Native::kMouseExited && m_mouseOver) {
    m_mouseOver = false;
    Private::CEvent plain(message);
    CDeletionGuard guard(*this);
    GetMouseTarget().OnMouseLeave(plain);
    if (!guard.deleted) m_mouseOverChangedEvent.Notify();
  }
}

bool CWidget::HasCustomTargets() {
  // Compares addresses: a widget counts as custom when either getter returns something other than
  // its own built-in target. Such a widget accepts the keyboard focus whatever the superclass
  // says.
  return &GetKeyboardTarget() != static_cast<IKeyboardTarget*>(&m_keyboardTarget) ||
         &GetMouseTarget() != static_cast<IMouseTarget*>(&m_mouseTarget);
}

void CWidget::OnAcceptsFirstResponder(COSXNativeBoolReturnEvent& message) {
  if (HasCustomTargets())
    message.SetResult(true);
  else
    DefaultProc(message);
}

void CWidget::OnBecomeFirstResponder(COSXNativeBoolReturnEvent& message) {
  GetKeyboardTarget().OnFocusGained(message);
  if (HasCustomTargets()) message.SetResult(true);
}

void CWidget::OnResignFirstResponder(COSXNativeBoolReturnEvent& message) {
  GetKeyboardTarget().OnFocusLost(message);
  if (HasCustomTargets()) message.SetResult(true);
}

void CWidget::Destroy() {
  if (m_nativeView == nullptr) return;
  Native::CView* view = m_nativeView;
  // Held until the widget has let go of it, so that its dealloc finds no widget.
  Native::Retain(view);
  Utils::RemoveView(view);
  m_destroyedEvent.Notify();
  // No native message stands behind this destruction, but OnNativeDestroy needs one to pass on, so
  // it gets an empty one.
  COSXNativeEvent empty(nullptr, nullptr);
  OnNativeDestroy(empty);
  Native::SetIvar(view, kWidgetBaseIvar, nullptr);
  Native::SetIvar(view, kWidgetIvar, nullptr);
  // Needs m_nativeView to remove the observer and the tracking area, so it must come before
  // ForgetView.
  DetachNative();
  ForgetView();
  Native::Release(view);
}

void CWidget::SetSize(const C2DPoint& size) {
  // With no view there will be no frame change to announce the size, so the graphics is told
  // directly.
  if (m_nativeView == nullptr) {
    if (Nimbal::Graphics::I2DGraphics* graphics = GetGraphics()) graphics->SetSize(size);
  }
  CWidgetRoot::SetSize(size);
}

bool CWidget::IsTransparent() {
  if (m_opacity < 1.0f) return true;
  if (Nimbal::Graphics::I2DGraphics* graphics = GetGraphics()) return graphics->HasAlpha();
  if (m_nativeView == nullptr || m_nativeSuperclass == nullptr) return false;
  COSXNativeBoolReturnEvent opaque(m_nativeView, Native::Sel("isOpaque"));
  // Asks the superclass's isOpaque directly, past any override in the widget's own native class.
  // This is reached only at full opacity and without graphics.
  opaque.CallDefault(m_nativeSuperclass);
  return !opaque.GetResult();
}

void CWidget::SetCacheMode(int mode) {
  if (mode == m_cacheMode) return;
  m_cacheMode = mode;
  // Mode 2 is the one that draws through the cache bitmap; leaving it frees the memory at once.
  if (mode != 2) {
    delete m_cacheBitmap;
    m_cacheBitmap = nullptr;
  }
}

Nimbal::Graphics::IBitmap* CWidget::GetCacheBitmapForDrawing() {
  const C2DPoint size = GetSize();
  // The visible part as the rectangles drawn are converted, inside the widget.
  const C2DRectangle visible = Utils::RectFromNative(Native::VisibleRect(m_nativeView), m_nativeView);
  // Clips the visible part to the widget. For a 200 by 100 widget whose visible rectangle starts
  // at x 50 and is 300 wide, left is 50 and right is min(200, 350) = 200, giving a part 150 wide
  // with its origin at 50.
  const int left = std::max(0, visible.x);
  const int top = std::max(0, visible.y);
  const int right = std::min(size.x, visible.x + visible.width);
  const int bottom = std::min(size.y, visible.y + visible.height);
  const C2DPoint partSize(std::max(0, right - left), std::max(0, bottom - top));
  const C2DPoint origin(left, top);
  // A bitmap of the same size at another origin is dropped too, since its pixels belong to a
  // different part of the widget. The widget owns the bitmap; callers must not delete it.
  if (m_cacheBitmap != nullptr && (m_cacheBitmap->GetSize() != partSize || m_cacheOrigin != origin)) {
    delete m_cacheBitmap;
    m_cacheBitmap = nullptr;
  }
  m_cacheOrigin = origin;
  if (partSize.x <= 0 || partSize.y <= 0) return nullptr;
  if (m_cacheBitmap == nullptr) m_cacheBitmap = new Nimbal::Graphics::CDIBBitmap(partSize, 24);
  return m_cacheBitmap;
}

bool CWidget::CreateNativeView(Native::CObject* parentObject, Native::CClass* superclass, const char* baseName) {
  // A widget can be created again: the old view goes first, and the position and size are then
  // read from the stored values.
  if (m_nativeView != nullptr) Destroy();
  const C2DPoint position = GetPositionInParentView();
  const C2DPoint size = GetSize();
  Native::CClass* cls = GetNativeClass(superclass, baseName);
  Native::CView* parent = Utils::AsNSView(parentObject);
  const C2DRectangle rect(position, size);
  Native::CView* view = Native::CreateView(cls, Utils::RectToNative(rect, parent));
  if (view == nullptr) {
    m_nativeSuperclass = nullptr;
    return false;
  }
  // The variable holds an untyped pointer that GetWidgetFromView casts back to CWidgetBase, so
  // exactly that base pointer must be stored; with several bases its address may differ from this.
  Native::SetIvar(view, kWidgetBaseIvar, static_cast<CWidgetBase*>(this));
  Native::SetIvar(view, kWidgetIvar, this);
  // Visibility and enabling set before the view existed are applied to it here.
  Native::SetHidden(view, !m_visible);
  Utils::EnableView(view, m_enabled);
  if (parent == nullptr) {
    // The release may deallocate the view, which must not reach a widget that never took it as
    // m_nativeView.
    Native::SetIvar(view, kWidgetBaseIvar, nullptr);
    Native::Release(view);
    m_nativeSuperclass = nullptr;
    return false;
  }
  Native::AddSubview(parent, view);
  m_nativeView = view;
  SetOpacity(GetOpacity());
  m_threadInvoker.SetThread(Native::CurrentThread());
  Private::COSXOpenEvent open(rect);
  // A refused creation undoes everything through Destroy, which leaves m_nativeView null.
  // AttachNative then does nothing, and the method returns false after dropping its own reference.
  if (!OnCreate(open)) Destroy();
  AttachNative();
  if (m_nativeView != nullptr) {
    // With the last size set to the present one, HandleFrameChange neither shifts the subviews nor
    // reports a size change. It still sends the first OnResized and OnMoved, and the size event is
    // then raised once by hand.
    m_lastSize = GetSize();
    HandleFrameChange();
    m_sizeChangedEvent.Notify();
  }
  Native::Release(view);  // the superview keeps it
  return m_nativeView != nullptr;
}

bool CWidget::CreateInParentView(Native::CObject* parentView) {
  return CreateNativeView(parentView, Native::ViewClass(), "CWidget");
}

bool CWidget::CreateInParentWidget(IWidget& parent) {
  return CreateNativeView(parent.GetNativeView(), Native::ViewClass(), "CWidget");
}

void CWidget::OnNativeDestroy(INativeEvent& message) {
  Private::CEvent event(message);
  // The target hears of the destruction before the base stops the invoker and clears its pending
  // calls.
  GetWidgetEventsTarget().OnDestroy(event);
  CWidgetBase::OnNativeDestroy(message);
}

void CWidget::OnFrameChanged() {
  Private::COSXSizeEvent size(GetSize());
  // The position is the raw frame origin in the superview's coordinates, cut to whole numbers, so
  // 10.7 becomes 10. Both events are sent on each frame change, even if just one of size and
  // position differs.
  const Native::NPoint origin = Native::Frame(m_nativeView).origin;
  Private::COSXPositionEvent position(C2DPoint(static_cast<int>(origin.x), static_cast<int>(origin.y)));
  GetWidgetEventsTarget().OnResized(size);
  GetWidgetEventsTarget().OnMoved(position);
}

void CWidget::OnNativeEnable(COSXNativeBoolEvent& message) {
  Private::COSXEnableEvent event(message);
  GetWidgetEventsTarget().OnEnabled(event);
}

// Inside a light widget the view goes into its host, at the light widget's place.
bool CWidget::DoCreateInLightWidget(ILightWidget& parent) {
  IWidget* host = parent.GetHostWidget();
  if (host == nullptr) return false;
  // The widget's position is relative to the light widget and must become relative to the host. At
  // (5, 5) inside a light widget at (100, 40) it becomes (105, 45). Without a host nothing is
  // moved.
  Move(parent.GetAbsolutePosition());
  return CreateInWidget(*host);
}
// The view goes into the window's content view (a window is no view to hold it),
// and the widget becomes the window's content, not owned.
bool CWidget::DoCreateInWindow(IWindow& parent) {
  // The content view must belong to a widget, because DoCreate takes a widget as the parent.
  IWidget* content = GetWidgetForView(Native::ContentView(parent.GetNativeHandle()));
  const bool created = content != nullptr && DoCreate(*content);
  parent.SetContentWidget(this, false);
  return created;
}

bool CWidget::IsPointInside(const C2DPoint& point) {
  // The cheap answers come first: a widget that takes no mouse contains no point, and an opaque
  // one contains each point asked about. A transparent one leaves it to its graphics, or accepts
  // the point if it has none.
  if (!m_acceptsMouse) return false;
  if (!IsTransparent()) return true;
  if (Nimbal::Graphics::I2DGraphics* graphics = GetGraphics()) return graphics->HitTest(point);
  return true;
}

bool CWidget::OnCreate(IWindowCreateEvent& event) { return GetWidgetEventsTarget().OnCreate(event); }

void CWidget::OnMovedToWindow(INativeEvent& message) {
  Private::CEvent event(message);
  GetWidgetEventsTarget().OnViewChanged(event);
}

void CWidget::OnHitTest(COSXNativeHitTestEvent& message) {
  DefaultProc(message);
  // The superclass has already searched the subviews. If it found one of them, or nothing, that
  // answer stands; just a hit on this view itself is tested further.
  if (message.GetResult() != m_nativeView || m_nativeView == nullptr) return;
  const Native::NPoint local = Native::ConvertPoint(Native::Superview(m_nativeView), message.GetArguments()->point,
                                                    m_nativeView);
  // A null result makes this view miss, so the click can reach what lies behind a transparent
  // spot.
  if (!IsPointInside(Utils::PointFromNative(local, m_nativeView))) message.SetResult(nullptr);
}

void CWidget::OnDraw(COSXNativeDrawEvent& message) {
  Nimbal::Graphics::I2DGraphics* graphics = GetGraphics();
  cairo_t* current = Native::CurrentContext();
  Native::CWindow* window = Native::WindowOf(m_nativeView);
  if (graphics == nullptr || current == nullptr || window == nullptr) {
    DefaultProc(message);
    return;
  }
  // A context on what the display pass draws into (a group when the view is
  // translucent), set up in the view's top-down coordinates.
  const Native::NRect content = Native::ContentRect(window);
  // Adding 0.5 before the cut rounds to the nearest whole number, so 799.6 becomes 800.
  const int width = static_cast<int>(content.size.width + 0.5);
  const int height = static_cast<int>(content.size.height + 0.5);
  Nimbal::Graphics::CNativeContext* context =
      Nimbal::Graphics::CNativeContext::CreateForSurface(cairo_get_group_target(current), width, height);
  if (context == nullptr) return;
  const std::vector<Native::NRect> rects = Native::RectsBeingDrawn();
  // The view's points (0, 0) and (0, 1), taken to window coordinates, show where its origin lies
  // and which way its y axis runs.
  const Native::NPoint origin = Native::ConvertPoint(m_nativeView, Native::MakePoint(0, 0), nullptr);
  const Native::NPoint up = Native::ConvertPoint(m_nativeView, Native::MakePoint(0, 1), nullptr);
  context->SaveGState();
  context->TranslateCTM(origin.x, origin.y);
  if (up.y < origin.y) context->ScaleCTM(1, -1);  // a flipped view already runs top-down
  const bool flipped = Native::IsFlipped(m_nativeView);
  const double boundsHeight = Native::Bounds(m_nativeView).size.height;
  if (!flipped) {
    // Puts the origin at the top left with y running down. In a view 100 high, y 0 maps to native
    // y 100, the top edge, and y 30 maps to 70.
    context->TranslateCTM(0, boundsHeight);
    context->ScaleCTM(1, -1);
  }
  context->Retain();  // the surface takes one reference over; ours stays for the restore
  Nimbal::Graphics::IDrawSurface* surface = Nimbal::Graphics::CreateDrawSurface(context);
  if (surface != nullptr) {
    std::vector<C2DRectangle> dirty;
    for (const Native::NRect& r : rects) dirty.push_back(Utils::RectFromNative(r, m_nativeView));
    Nimbal::Graphics::CSimple2DRegion region(dirty.empty() ? C2DRectangle() : dirty.front());
    // The region keeps the exact rectangles for the graphics, while this is the one box around
    // them, used as the clip.
    C2DRectangle all = dirty.empty() ? C2DRectangle() : dirty.front();
    for (const C2DRectangle& r : dirty) {
      region.Union(r);
      // The far corner passed is the last pixel inside, hence the -1. Rectangles (0, 0, 10, 10)
      // and (20, 5, 10, 10) give the corners (0, 0) and (29, 14).
      all = C2DRectangle::FromCorners(C2DPoint(std::min(all.x, r.x), std::min(all.y, r.y)),
                                      C2DPoint(std::max(all.x + all.width, r.x + r.width) - 1,
                                               std::max(all.y + all.height, r.y + r.height) - 1));
    }
    surface->ClipToRect(all);
    Nimbal::Graphics::IBitmap* cache = m_cacheMode == 2 ? GetCacheBitmapForDrawing() : nullptr;
    if (m_cacheMode == 2) {
      if (cache != nullptr) {
        // Transparent graphics blend with what is already in the bitmap, so the previous frame has
        // to be wiped first.
        if (IsTransparent()) cache->Clear();
        std::unique_ptr<Nimbal::Graphics::IDrawSurface> bitmapSurface(cache->GetDrawSurface());
        if (bitmapSurface) {
          // Every surface on the cache shares its context: the shift must not outlast this one.
          bitmapSurface->SaveState();
          bitmapSurface->TranslateOrigin(C2DPoint(-m_cacheOrigin.x, -m_cacheOrigin.y));
          graphics->Draw(*bitmapSurface, &region);
          bitmapSurface->RestoreState();
        }
        // The rectangles drawn lie in the visible part the cache covers.
        for (const C2DRectangle& r : dirty) {
          // Widget coordinates become bitmap coordinates: with the cache origin at x 50, a
          // rectangle at x 60 is read from column 10.
          const C2DPoint source(r.x - m_cacheOrigin.x, r.y - m_cacheOrigin.y);
          surface->DrawBitmap(*cache, source, r.GetPosition(), r.GetSize(), 255);
        }
      }
    } else {
      graphics->Draw(*surface, &region);
    }
    // The surface draws through the context, so it goes before the state is restored and our own
    // reference is dropped.
    delete surface;
  }
  context->RestoreGState();
  context->Release();
}

void ClientToScreen(IWidget& widget, C2DPoint& point) {
  // The point is changed in place, from the widget's coordinates to the screen's. Without a view
  // it stays as it was.
  if (widget.GetNativeView() == nullptr) return;
  point = Utils::GetViewScreenPosition(widget.GetNativeView(), point);
}

namespace OSXGUIUtils {

C2DPoint GetWidgetScreenPosition(Native::CObject* view) {
  // A widget is asked first, through its own GetScreenPosition; a plain view falls back on its top
  // left point.
  if (CWidgetBase* widget = CWidgetBase::GetWidgetFromView(view)) return widget->GetScreenPosition();
  return GetViewScreenPosition(view, C2DPoint(0, 0));
}

void AddChildView(Native::CObject* parent, Native::CObject* child) {
  CWidgetBase* parentWidget = CWidgetBase::GetWidgetFromView(parent);
  CWidgetBase* childWidget = CWidgetBase::GetWidgetFromView(child);
  // AddChild needs a widget on both sides; if either view has none, the bare views are joined
  // instead.
  if (parentWidget != nullptr && childWidget != nullptr)
    parentWidget->AddChild(*childWidget);
  else
    ReparentView(child, parent);
}

bool IsInKeyWindow(IObject* object) { return object != nullptr && Native::IsKeyWindow(object->GetNativeWindow()); }

}  // namespace OSXGUIUtils

}  // namespace GUI
}  // namespace Nimbal
