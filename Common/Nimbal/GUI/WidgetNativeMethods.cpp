/*
 * Receives the messages the Objective-C runtime sends to wrapped views and turns them into calls
 * on the C++ widget behind the view. A typical method looks the widget up from the view, wraps the
 * message in an event object, lets a virtual handler act on it and copies the handler's answer
 * back into the message. A view can outlive its widget, so the lookup may give null, and each
 * method has its own fallback for that. The build functions at the end create the run-time classes
 * whose methods point back here; mouse moves take a separate route through a tracker object that
 * holds its widget directly.
 */
#include "Nimbal/GUI/WidgetNativeMethods.h"

#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/Widget.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

// BuildTracker adds the instance variable under this name and Tracker reads it back, so both must
// keep using the one constant.
const char* const CWidgetNativeMethods::kTrackerIvar = "m_GUIWidgetBaseDataMember";
const char* const CWidgetNativeMethods::kFrameChangedSelector = "CWidgetBase_OnFrameChanged:";

CWidgetBase* CWidgetNativeMethods::Widget(Native::CObject* self) { return CWidgetBase::GetWidgetFromView(self); }
// Null in two cases: the view has no widget, or its widget is an adapter, which derives from
// CWidgetBase alone. Callers that need drawing or transparency therefore treat adopted views like
// views without a widget.
CWidget* CWidgetNativeMethods::FullWidget(Native::CObject* self) { return dynamic_cast<CWidget*>(Widget(self)); }
// Starts from the receiver's actual class, because without a widget there is no stored
// m_nativeSuperclass to use. It climbs exactly one class.
void CWidgetNativeMethods::CallSuperOfReceiver(Native::CObject* self, Native::Selector selector,
                                               Native::CMessage& message) {
  Native::SendSuper(self, Native::Superclass(Native::ClassOf(self)), selector, message);
}

namespace {

// A view that kept the toolkit's class after its widget let go of it (an
// adopted window content view) passes input on to the class it had before, so
// that a key a subview did not take still reaches the window.
void PassOnInput(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  Native::CClass* cls = Native::ClassOf(self);
  // Climbs past every class that answers with Input, since sending to one of them would come
  // straight back here. With two wrapping classes W2 over W1 over a plain class V, the loop skips
  // W2 and W1 and the message goes to V.
  while (cls != nullptr && Native::FindMethod(cls, selector) == &CWidgetNativeMethods::Input)
    cls = Native::Superclass(cls);
  if (cls != nullptr) Native::SendSuper(self, cls, selector, message);
}

}  // namespace

void CWidgetNativeMethods::Input(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  if (widget == nullptr) {
    PassOnInput(self, selector, message);
    return;
  }
  // A message whose object is not a native event is dropped: neither the handler nor the listeners
  // see it.
  if (Native::AsEvent(message.object) == nullptr) return;
  // A handler may delete the widget, and the view with it: keep the view alive
  // until its method has returned.
  Native::Retain(self);
  Private::COSXNativeNSEvent wrapped(self, selector, message.object);
  widget->OnNativeInput(wrapped);
  // Compares pointers without dereferencing `widget`, which may already be deleted. The lookup
  // itself is valid because the view is still retained.
  if (Widget(self) == widget) {  // else the widget let go of the view meanwhile
    // Listeners get a fresh wrapper of the same native event, so whatever the handler changed in
    // the first wrapper does not reach them.
    Private::COSXNativeNSEvent copy(self, selector, message.object);
    widget->m_nativeEventsEvent.Notify(copy);
  }
  // Balances the retain above; both early returns come before it. This may be the last reference,
  // so nothing may touch the view afterwards.
  Native::Release(self);
}

namespace {

// Sends the message to the first superclass whose method is not `ours`: past
// every class that leads back here.
void SendPastWrappers(Native::CObject* self, Native::Selector selector, Native::CMessage& message, Native::Method ours) {
  Native::CClass* cls = Native::Superclass(Native::ClassOf(self));
  while (cls != nullptr && Native::FindMethod(cls, selector) == ours) cls = Native::Superclass(cls);
  // When no class is left the message goes nowhere and the result keeps what the caller set: for
  // HitTest that is null, meaning no view was hit.
  if (cls != nullptr) Native::SendSuper(self, cls, selector, message);
}

}  // namespace

void CWidgetNativeMethods::HitTest(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  message.result = nullptr;
  if (widget == nullptr) {
    // A view made from a wrapped view's class (a scroll view's flipped clip view)
    // has no widget: it hit-tests as its real class does.
    SendPastWrappers(self, selector, message, &CWidgetNativeMethods::HitTest);
    return;
  }
  Private::COSXNativeHitTestEvent wrapped(self, selector, message.point);
  widget->OnHitTest(wrapped);
  message.result = wrapped.GetResult();
}

void CWidgetNativeMethods::AcceptsFirstResponder(Native::CObject* self, Native::Selector selector,
                                                 Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  // Set before the lookup, so that a view without a widget refuses the keyboard focus.
  message.boolResult = false;
  if (widget == nullptr) return;
  Private::COSXNativeBoolReturnEvent wrapped(self, selector);
  widget->OnAcceptsFirstResponder(wrapped);
  message.boolResult = wrapped.GetResult();
}

// becomeFirstResponder and resignFirstResponder: the handler answers; a YES
// that changes the focus flag fires the focus changed event.
void CWidgetNativeMethods::FocusChange(Native::CObject* self, Native::Selector selector, Native::CMessage& message,
                                       bool gaining) {
  CWidgetBase* widget = Widget(self);
  // Unlike AcceptsFirstResponder, a view without a widget agrees here, so it never blocks the
  // focus from moving on.
  message.boolResult = true;
  if (widget == nullptr) return;
  Private::COSXNativeBoolReturnEvent wrapped(self, selector);
  if (gaining)
    widget->OnBecomeFirstResponder(wrapped);
  else
    widget->OnResignFirstResponder(wrapped);
  message.boolResult = wrapped.GetResult();
  // A refusal leaves the flag alone, and a repeated gain fires nothing: with m_hasFocus already
  // true and `gaining` true the test fails. The flag is stored before the event, so a listener
  // that asks HasFocus gets the new value.
  if (message.boolResult && widget->m_hasFocus != gaining) {
    widget->m_hasFocus = gaining;
    widget->m_focusChangedEvent.Notify();
  }
}
void CWidgetNativeMethods::BecomeFirstResponder(Native::CObject* self, Native::Selector selector,
                                                Native::CMessage& message) {
  FocusChange(self, selector, message, true);
}
void CWidgetNativeMethods::ResignFirstResponder(Native::CObject* self, Native::Selector selector,
                                                Native::CMessage& message) {
  FocusChange(self, selector, message, false);
}

void CWidgetNativeMethods::CanBecomeKeyView(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  message.boolResult = widget == nullptr || widget->m_canBecomeKeyView;
}

void CWidgetNativeMethods::Dealloc(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  if (widget == nullptr) {
    // A view wrapped more than once (an adapter, then a flipped subclass) finds
    // this method again one class up.
    SendPastWrappers(self, selector, message, &CWidgetNativeMethods::Dealloc);
    return;
  }
  Private::COSXNativeEvent wrapped(self, selector);
  // An adapter's handler replays the former class's dealloc and then deletes itself, so neither
  // the view nor the widget may be used after this call.
  widget->OnNativeDealloc(wrapped);
}

void CWidgetNativeMethods::FrameChanged(Native::CObject* self, Native::Selector, Native::CMessage&) {
  CWidgetBase* widget = Widget(self);
  if (widget != nullptr) widget->HandleFrameChange();
}

// Serves both viewDidHide and viewDidUnhide: the new state is read from the view, not from the
// selector. If the stored flag already agrees, no event is fired.
void CWidgetNativeMethods::VisibilityChanged(Native::CObject* self, Native::Selector, Native::CMessage&) {
  CWidgetBase* widget = Widget(self);
  if (widget == nullptr) return;
  const bool visible = !Native::IsHidden(Native::AsView(self));
  if (visible == widget->m_visible) return;
  widget->m_visible = visible;
  widget->m_visibilityChangedEvent.Notify();
}

void CWidgetNativeMethods::SetEnabled(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  if (widget == nullptr) return;
  Private::COSXNativeBoolEvent wrapped(self, selector, message.flag);
  // The native superclass handles the message first, then the widget's handler runs while
  // m_enabled still holds the old value. The flag and the event come last, and only on a change,
  // so listeners see the new state.
  widget->DefaultProc(wrapped);
  widget->OnNativeEnable(wrapped);
  if (message.flag != widget->m_enabled) {
    widget->m_enabled = message.flag;
    widget->m_enableChangedEvent.Notify();
  }
}

void CWidgetNativeMethods::SetShouldNotMove(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  if (widget != nullptr) widget->m_shouldNotMoveWhileResize = message.flag;
}

void CWidgetNativeMethods::ShouldNotMove(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  CWidgetBase* widget = Widget(self);
  message.boolResult = widget == nullptr || widget->m_shouldNotMoveWhileResize;
}

void CWidgetNativeMethods::DrawRect(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidget* widget = FullWidget(self);
  if (widget == nullptr) return;
  Private::COSXNativeDrawEvent wrapped(self, selector, message.rect);
  widget->OnDraw(wrapped);
}

void CWidgetNativeMethods::IsOpaque(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidget* widget = FullWidget(self);
  if (widget == nullptr) {
    CallSuperOfReceiver(self, selector, message);
    return;
  }
  // AppKit does not draw what lies behind an opaque view, so a transparent widget must answer NO
  // here or its background would show stale pixels.
  message.boolResult = !widget->IsTransparent();
}

void CWidgetNativeMethods::MovedToWindow(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  CWidget* widget = FullWidget(self);
  if (widget == nullptr) {
    CallSuperOfReceiver(self, selector, message);
    return;
  }
  Private::COSXNativeEvent wrapped(self, selector);
  widget->OnMovedToWindow(wrapped);
}

void CWidgetNativeMethods::AcceptsFirstMouse(Native::CObject* self, Native::Selector, Native::CMessage& message) {
  // YES lets the click that activates an inactive window also reach the view as a mouse press.
  message.boolResult = Widget(self) != nullptr;
}

void CWidgetNativeMethods::Tracker(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
  // Here `self` is the tracker object, not a view, so the widget comes from the tracker's own
  // instance variable. The event is then built with the widget's view as receiver, and nothing is
  // sent on once the widget has let go of its view.
  CWidgetBase* widget = static_cast<CWidgetBase*>(Native::GetIvar(self, kTrackerIvar));
  if (widget == nullptr || widget->m_nativeView == nullptr) return;
  Private::COSXNativeNSEvent wrapped(widget->m_nativeView, selector, message.object);
  widget->HandleTracking(wrapped);
}

Native::CClass* CWidgetNativeMethods::BuildTracker(Native::CClass* superclass, const char* name, void*) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  for (const char* selector : {"mouseMoved:", "mouseEntered:", "mouseExited:", "cursorUpdate:"})
    Native::AddMethod(cls, selector, &Tracker);
  // Objective-C accepts instance variables only until a class is registered, so this has to happen
  // while the class is being built.
  Native::AddIvar(cls, kTrackerIvar);
  return cls;
}

Native::CClass* CWidgetNativeMethods::BuildFor(Native::CClass* superclass, const char* name, void* context) {
  // `context` is the `this` that GetNativeClass passed as a CWidgetBase pointer; it must be cast
  // back to that same type, because a void pointer carries no base class adjustment. The virtual
  // call lets CWidget add its own methods.
  return static_cast<CWidgetBase*>(context)->BuildNativeClass(superclass, name);
}

Native::CClass* CWidgetNativeMethods::TrackerClass() {
  static Native::CClass* trackerClass = GetRoleClass("CWidgetBase_ObjCAreaTrackerClass", &BuildTracker, nullptr);
  return trackerClass;
}

// --- the run-time view classes ------------------------------------------------

Native::CClass* CWidgetBase::GetNativeClass(Native::CClass* superclass, const char* baseName) {
  // Stored on every call, even when an existing class is found and no builder runs: replaying
  // messages and giving an adopted view its class back both depend on it. Since widgets can share
  // a class, a builder must put nothing specific to one widget into it.
  m_nativeSuperclass = superclass;
  return GetWrappingClass(superclass, baseName, &CWidgetNativeMethods::BuildFor, this);
}

// Adds methods but no instance variables. An adapter swaps this class onto a view that is already
// allocated, and such an object has no room for extra variables.
Native::CClass* CWidgetBase::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  // All of these share Input, which hands the selector on in the event so the handler can tell
  // them apart. Mouse moves, enters and exits are absent because the tracker receives them.
  for (const char* selector : {"mouseDown:", "mouseDragged:", "mouseUp:", "rightMouseDown:", "rightMouseDragged:",
                               "rightMouseUp:", "otherMouseDown:", "otherMouseDragged:", "otherMouseUp:", "keyDown:",
                               "keyUp:", "flagsChanged:", "scrollWheel:"})
    Native::AddMethod(cls, selector, &CWidgetNativeMethods::Input);
  Native::AddMethod(cls, "hitTest:", &CWidgetNativeMethods::HitTest);
  Native::AddMethod(cls, "acceptsFirstResponder", &CWidgetNativeMethods::AcceptsFirstResponder);
  Native::AddMethod(cls, "becomeFirstResponder", &CWidgetNativeMethods::BecomeFirstResponder);
  Native::AddMethod(cls, "resignFirstResponder", &CWidgetNativeMethods::ResignFirstResponder);
  Native::AddMethod(cls, "canBecomeKeyView", &CWidgetNativeMethods::CanBecomeKeyView);
  Native::AddMethod(cls, "dealloc", &CWidgetNativeMethods::Dealloc);
  Native::AddMethod(cls, CWidgetNativeMethods::kFrameChangedSelector, &CWidgetNativeMethods::FrameChanged);
  Native::AddMethod(cls, "viewDidHide", &CWidgetNativeMethods::VisibilityChanged);
  Native::AddMethod(cls, "viewDidUnhide", &CWidgetNativeMethods::VisibilityChanged);
  Native::AddMethod(cls, "setEnabled:", &CWidgetNativeMethods::SetEnabled);
  Native::AddMethod(cls, "vhaExtSetShouldNotMoveWhileResize:", &CWidgetNativeMethods::SetShouldNotMove);
  Native::AddMethod(cls, "vhaExtShouldNotMoveWhileResize", &CWidgetNativeMethods::ShouldNotMove);
  return cls;
}

Native::CClass* CWidget::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = CWidgetBase::BuildNativeClass(superclass, name);
  Native::AddMethod(cls, "drawRect:", &CWidgetNativeMethods::DrawRect);
  Native::AddMethod(cls, "isOpaque", &CWidgetNativeMethods::IsOpaque);
  Native::AddMethod(cls, "viewDidMoveToWindow", &CWidgetNativeMethods::MovedToWindow);
  Native::AddMethod(cls, "acceptsFirstMouse:", &CWidgetNativeMethods::AcceptsFirstMouse);
  // Possible here because CWidget creates its views from this class, so their memory includes both
  // variables. They are how a view leads back to its widget.
  Native::AddIvar(cls, kWidgetBaseIvar);
  Native::AddIvar(cls, kWidgetIvar);
  return cls;
}

}  // namespace GUI
}  // namespace Nimbal
