/*
 * Drives a native window from a C++ object, turning top-down positions into the platform's
 * bottom-up frames and back. CreateNative builds a run-time window class, stores the object in the
 * window's instance variable and observes resize and close; the added methods find the object
 * there and forward to its handlers. Position, size, title, visibility and opacity are also kept
 * in fields, so they can be set before creation, which applies them. Closing normally ends in the
 * native dealloc, which notifies listeners and cuts the link. Listeners may delete the object, so
 * several paths check a deletion guard after calling out.
 */
#include "Nimbal/GUI/Window.h"

#include <algorithm>
#include <cmath>

#include "Nimbal/GUI/Button.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Platform/Native/Notification.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;
namespace Utils = OSXGUIUtils;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeNSEvent;

const char* const CWindowBase::kWindowIvar = "m_GUIWindowBaseMember";

namespace {

const char* const kResizedSelector = "CWindowBase_OnResized:";
const char* const kWillCloseSelector = "CWindowBase_OnWillClose:";
const int kScreenSaverLevel = 1000;  // the level of the screen-saver key: above every panel

double ScreenHeight() { return Utils::GetMainScreenFrame().size.height; }
// Offset of the top row inside a frame of this height: 200 gives 199, and 0 gives 0 rather than
// -1.
double Top(double height) { return std::max(height - 1.0, 0.0); }
// Halves go up, below zero too: 2.5 becomes 3 and -2.5 becomes -2.
int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// The methods of the run-time window classes: each finds its window object
// through the instance variable; without one it does nothing (dealloc calls the
// superclass, the yes/no questions answer NO).
struct CWindowNativeMethods {
  static CWindowBase* Window(Native::CObject* self) { return CWindowBase::GetWindowFromNative(self); }

  static void KeyDown(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    CWindowBase* window = Window(self);
    if (window == nullptr) return;
    // Escape may close and release the window: keep it until the method returns.
    Native::Retain(self);
    COSXNativeNSEvent wrapped(self, selector, message.object);
    window->OnNativeKeyDown(wrapped);
    Native::Release(self);
  }

  static void AcceptsFirstResponder(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    CWindowBase* window = Window(self);
    message.boolResult = false;
    if (window == nullptr) return;
    COSXNativeBoolReturnEvent wrapped(self, selector);
    window->OnAcceptsFirstResponder(wrapped);
    message.boolResult = wrapped.GetResult();
  }

  static void CanBecomeKeyWindow(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    CWindowBase* window = Window(self);
    message.boolResult = false;
    if (window == nullptr) return;
    COSXNativeBoolReturnEvent wrapped(self, selector);
    window->OnCanBecomeKeyWindow(wrapped);
    message.boolResult = wrapped.GetResult();
  }

  static void KeyStateChanged(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    CWindowBase* window = Window(self);
    if (window == nullptr) return;
    // The platform's handling runs before the focus event, so listeners are called when the native
    // method has finished.
    Native::SendSuper(self, window->m_nativeSuperclass, selector, message);
    window->m_focusEvent.Notify();
  }

  static void WillClose(Native::CObject* self, Native::Selector, Native::CMessage&) {
    CWindowBase* window = Window(self);
    if (window == nullptr) return;
    // OnWillClose may end in the deletion of the object; the window is taken from its parent here
    // only when the object is still there.
    CWindowBase::CDeletionGuard guard(*window);
    window->OnWillClose();
    if (guard.deleted) return;
    Native::CWindow* native = Native::AsWindow(self);
    Native::RemoveChildWindow(Native::ParentWindow(native), native);
  }

  static void Resized(Native::CObject* self, Native::Selector, Native::CMessage&) {
    CWindowBase* window = Window(self);
    if (window != nullptr) window->OnNativeResized();
  }

  static void Dealloc(Native::CObject* self, Native::Selector selector, Native::CMessage& message) {
    CWindowBase* window = Window(self);
    if (window == nullptr) {
      // The stored superclass lives in the missing object, so it is taken from the instance's
      // class instead. The call cannot be left out: the superclass frees the native window.
      Native::SendSuper(self, Native::Superclass(Native::ClassOf(self)), selector, message);
      return;
    }
    COSXNativeEvent wrapped(self, selector);
    window->OnNativeDealloc(wrapped);
  }

  static Native::CClass* BuildFor(Native::CClass* superclass, const char* name, void* context) {
    return static_cast<CWindowBase*>(context)->BuildNativeClass(superclass, name);
  }
};

// --- CWindowRoot -----------------------------------------------------------

CWindowRoot::CWindowRoot()
    : m_nativeWindow(nullptr),
      m_enabled(true),
      m_visible(true),
      m_opacity(1.0f),
      m_content(nullptr, false),
      m_contentSizeCommand(this, &CWindowRoot::OnContentSizeChanged),
      m_contentDeletedCommand(this, &CWindowRoot::OnContentDeleted),
      m_closeOnEscape(false) {}

CWindowRoot::~CWindowRoot() {
  // The flag comes first, so that a guard further up the stack learns of the deletion. Listeners
  // of the deleting event still find buttons and content in place. The content's events are
  // disconnected before an owned content is deleted; otherwise its deletion would call
  // OnContentDeleted in the middle of Set.
  if (m_deletionFlag != nullptr) *m_deletionFlag = true;
  m_deletingEvent.Notify();
  m_defaultButtons.Clear();
  ForgetContent();
  m_content.Set(nullptr, false);  // deletes an owned content
}

void CWindowRoot::ForgetContent() {
  if (m_contentSizeEvent != nullptr) m_contentSizeEvent->Disconnect(&m_contentSizeCommand);
  if (m_contentDeletedEvent != nullptr) m_contentDeletedEvent->Disconnect(&m_contentDeletedCommand);
  // Cleared so that a second call does nothing. The deleted event may be null while the size event
  // is set, since only a content derived from CWidgetRoot has one.
  m_contentSizeEvent = nullptr;
  m_contentDeletedEvent = nullptr;
}

void CWindowRoot::OnContentDeleted() {
  ForgetContent();
  m_content.Set(nullptr, false);
}

void CWindowRoot::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  m_enableEvent.Notify();
}

// Answers with the parent of the native window, not with this object's own window; null when it
// has no parent.
Native::CWindow* CWindowRoot::GetNativeWindow() const { return Native::ParentWindow(m_nativeWindow); }

void CWindowRoot::Show(bool show) {
  if (show == m_visible) return;
  // Remembered without a native window too: CreateNative reads it to decide whether the new window
  // appears. IsShown asks the native window instead, so the two can differ before creation.
  m_visible = show;
  if (show)
    Native::OrderFront(m_nativeWindow);
  else
    Native::OrderOut(m_nativeWindow);
  m_visibilityEvent.Notify();
}

bool CWindowRoot::IsShown() const { return Native::IsVisible(m_nativeWindow); }

void CWindowRoot::SetPosition(const C2DPoint& position) {
  // Stored at once for a window that is not created yet. GetPosition then overwrites the field
  // with the native position, which is why the new value is stored a second time below.
  m_position = position;
  if (m_nativeWindow == nullptr || GetPosition() == position) return;
  m_position = position;
  const Native::NRect frame = Native::Frame(m_nativeWindow);
  const C2DRectangle rect(position, C2DPoint(Round(frame.size.width), Round(frame.size.height)));
  Native::NRect target = Utils::RectToNative(rect, ScreenHeight());
  // Puts back the exact native size. The rectangle was built from rounded numbers, so a width of
  // 300.4 would otherwise shrink to 300 on a mere move.
  target.size = frame.size;
  Native::SetFrame(m_nativeWindow, target);
}

void CWindowRoot::Move(const C2DPoint& offset) {
  if (m_nativeWindow == nullptr) {
    m_position = C2DPoint(m_position.x + offset.x, m_position.y + offset.y);
    return;
  }
  Native::NRect frame = Native::Frame(m_nativeWindow);
  frame.origin.x += offset.x;
  // Native y grows upward, so moving down by 10 lowers the origin by 10.
  frame.origin.y -= offset.y;
  Native::SetFrame(m_nativeWindow, frame);
}

C2DPoint CWindowRoot::GetPosition() {
  if (m_nativeWindow != nullptr) {
    const Native::NRect frame = Native::Frame(m_nativeWindow);
    // Example: on a screen 900 high, a frame 200 high with its origin at y 600 has its top row at
    // 600 + 199 = 799, and 899 - 799 gives position y 100.
    const Native::NPoint top = Native::ConvertBaseToScreen(m_nativeWindow, Native::MakePoint(0, Top(frame.size.height)));
    m_position = C2DPoint(static_cast<int>(top.x), static_cast<int>(Top(ScreenHeight()) - top.y));
  }
  return m_position;
}

void CWindowRoot::BringToFront() { Native::MakeKeyAndOrderFront(m_nativeWindow); }

bool CWindowRoot::IsTransparent() { return Native::AlphaValue(m_nativeWindow) != 1.0; }

// Giving up the focus leaves the native window as it is: callers rely on nothing else.
void CWindowRoot::SetFocus(bool focus) {
  if (focus) Native::MakeKeyWindow(m_nativeWindow);
}

bool CWindowRoot::HasFocus() const { return Native::IsKeyWindow(m_nativeWindow); }

void CWindowRoot::SetOpacity(float opacity) {
  // Clamped before the comparison, so 1.5 on an opaque window becomes 1, equals the stored value
  // and fires no event.
  opacity = std::min(1.0f, std::max(0.0f, opacity));
  if (opacity == m_opacity) return;
  m_opacity = opacity;
  Native::SetAlphaValue(m_nativeWindow, opacity);
  m_opacityEvent.Notify();
}

void CWindowRoot::ShowTopMost() {
  Native::SetLevel(m_nativeWindow, kScreenSaverLevel);
  Native::MakeKeyAndOrderFront(m_nativeWindow);
}

void CWindowRoot::SetTitle(const char* title) {
  // Null counts as an empty title. The field is kept for CreateNative, which sets it on the new
  // window.
  m_title = title != nullptr ? title : "";
  if (m_nativeWindow == nullptr) return;
  void* pool = Utils::CreateAutoreleasePool();
  Native::SetTitle(m_nativeWindow, m_title.GetString());
  Utils::ReleaseAutoreleasePool(pool);
}

const char* CWindowRoot::GetTitle() {
  // The native title wins over the stored one. The returned pointer belongs to m_title, which the
  // next GetTitle or SetTitle assigns again, so callers should not keep it.
  if (m_nativeWindow != nullptr) m_title = Native::Title(m_nativeWindow).c_str();
  return m_title.GetString();
}

void CWindowRoot::SetSize(const C2DPoint& size) {
  // Stored twice for the same reason as in SetPosition: GetSize replaces the field with the native
  // size.
  m_size = size;
  if (m_nativeWindow == nullptr || GetSize() == size) return;
  m_size = size;
  // The top edge stays where it is: bottom-up frames grow and shrink at the bottom.
  Native::NRect frame = Native::Frame(m_nativeWindow);
  // Example: growing from 200 to 300 changes the origin by 199 - 299 = -100, so a frame at y 600
  // goes to 500 and its top edge stays at 800.
  frame.origin.y += Top(frame.size.height) - Top(size.y);
  frame.size = Native::MakeSize(size.x, size.y);
  Native::SetFrame(m_nativeWindow, frame);
}

C2DPoint CWindowRoot::GetSize() const {
  if (m_nativeWindow != nullptr) {
    const Native::NRect frame = Native::Frame(m_nativeWindow);
    // A const getter that still updates the cached size, so the last known size remains when the
    // native window has gone and serves the next creation.
    const_cast<CWindowRoot*>(this)->m_size = C2DPoint(Round(frame.size.width), Round(frame.size.height));
  }
  return m_size;
}

void CWindowRoot::Destroy() {
  if (m_nativeWindow == nullptr) return;
  void* pool = Utils::CreateAutoreleasePool();
  // The handle is copied because Close may run the native dealloc, which clears m_nativeWindow and
  // may lead to the deletion of this object. No member is touched after it.
  Native::CWindow* window = m_nativeWindow;
  Native::RemoveChildWindow(Native::ParentWindow(window), window);
  Native::Close(window);
  Utils::ReleaseAutoreleasePool(pool);
}

C2DPoint CWindowRoot::GetClientSize() {
  if (m_nativeWindow == nullptr) return C2DPoint(0, 0);
  const Native::NRect content = Native::ContentRect(m_nativeWindow);
  return C2DPoint(Round(content.size.width), Round(content.size.height));
}

C2DRectangle CWindowRoot::GetBounds() {
  const Native::NRect content = Native::ContentRect(m_nativeWindow);
  // The origin is cut toward zero while the size is rounded: an origin of 10.7 gives 10, a width
  // of 10.7 gives 11.
  return C2DRectangle(static_cast<int>(content.origin.x), static_cast<int>(content.origin.y),
                      Round(content.size.width), Round(content.size.height));
}

// Over the parent window when there is one, else on the main screen; a window
// taller or wider than the space around its parent still opens wholly on screen.
void CWindowRoot::Center() {
  if (m_nativeWindow == nullptr) return;
  const Native::CWindow* parent = Native::ParentWindow(m_nativeWindow);
  const Native::NRect over = parent != nullptr ? Native::Frame(parent) : Utils::GetMainScreenFrame();
  Native::NRect frame = Native::Frame(m_nativeWindow);
  // Both frames are in native coordinates, so no flip is needed. Example: a parent at x 100, 801
  // wide, and a window 400 wide give 100 + 200.5, floored to 300.
  frame.origin.x = std::floor(over.origin.x + (over.size.width - frame.size.width) / 2);
  frame.origin.y = std::floor(over.origin.y + (over.size.height - frame.size.height) / 2);
  Native::SetFrame(m_nativeWindow, frame);
  Native::KeepOnScreen(m_nativeWindow);
}

// The content area always matches the content widget.
void CWindowRoot::OnContentSizeChanged() {
  IWidget* content = GetContentWidget();
  if (content == nullptr) return;
  const C2DPoint size = GetSize();
  const C2DPoint contentSize = content->GetSize();
  const C2DPoint client = GetClientSize();
  // Adds the difference between content and client area to the outer size, which leaves the title
  // bar out of the sum. Example: outer 400 x 322, client 400 x 300 and a content of 500 x 350 give
  // 500 x 372.
  SetSize(C2DPoint(size.x + contentSize.x - client.x, size.y + contentSize.y - client.y));
}

// --- CWindowBase -----------------------------------------------------------

CWindowBase::CWindowBase()
    : m_nativeSuperclass(nullptr),
      m_timerProvider(Native::CurrentRunLoop()),
      m_threadInvoker(Native::CurrentThread()) {
  Native::ApplicationLoad();
}

CWindowBase::~CWindowBase() {
  if (m_deletionFlag != nullptr) {
    *m_deletionFlag = true;
    // Cleared so that the CWindowRoot destructor, which runs next, does not write through it
    // again.
    m_deletionFlag = nullptr;
  }
  if (m_nativeWindow != nullptr) {
    // Detached first, so that the close below finds no window object.
    Native::CWindow* window = m_nativeWindow;
    Native::SetIvar(window, kWindowIvar, nullptr);
    CWindowBase::DetachNative();
    ForgetNative();
    // When a listener deletes the object during the native dealloc, the window is already going
    // and must not be closed again.
    if (!m_deallocating) {
      Native::RemoveChildWindow(Native::ParentWindow(window), window);
      Native::Close(window);
    }
  }
  m_threadInvoker.SetThread(nullptr);
  m_threadInvoker.ClearPending();
}

CWindowBase* CWindowBase::GetWindowFromNative(Native::CObject* window) {
  return static_cast<CWindowBase*>(Native::GetIvar(window, kWindowIvar));
}

void CWindowBase::ForgetNative() {
  m_nativeWindow = nullptr;
  m_nativeSuperclass = nullptr;
}

void CWindowBase::Destroy() {
  if (m_nativeWindow == nullptr) return;
  CDeletionGuard guard(*this);
  CWindowRoot::Destroy();
  // Usually the close has released the window and its dealloc has cleared the pointer, so nothing
  // is left to do.
  if (guard.deleted || m_nativeWindow == nullptr) return;
  // Still alive (a modal loop or a running method holds it): do the dealloc's bookkeeping here.
  Native::CWindow* window = m_nativeWindow;
  m_destroyedEvent.Notify();
  if (guard.deleted) return;
  Private::CDummyEvent empty;
  OnNativeDestroyed(empty);
  if (guard.deleted) return;
  // The dealloc that comes later now finds no object and goes straight to the superclass, so
  // listeners do not hear of the destruction twice.
  Native::SetIvar(window, kWindowIvar, nullptr);
  DetachNative();
  ForgetNative();
}

IWidget* CWindowBase::GetContentWidget() {
  if (m_nativeWindow == nullptr) return nullptr;
  // Looked up from the native content view rather than from m_content, so before creation the
  // answer is null even when a content has been set.
  return GetWidgetForView(Native::ContentView(m_nativeWindow));
}

void CWindowBase::SetContentWidget(IWidget* widget, bool owned) {
  if (widget == nullptr) return;
  // Must come before Set, which may delete the former content together with the events these
  // pointers lead to.
  ForgetContent();
  m_content.Set(widget, owned);  // an owned former content goes; the same one only changes its flag
  if (m_nativeWindow != nullptr) {
    if (Native::CView* view = widget->GetNativeView()) {
      // Read before the view is installed, because AppKit fits a content view to its window; the
      // content area is then set to the size the widget had.
      const Native::NSize size = Native::Frame(view).size;
      Native::SetContentView(m_nativeWindow, view);
      Native::SetContentSize(m_nativeWindow, size);
    }
  }
  m_contentSizeEvent = &widget->GetSizeChangedEvent();
  // Connected after the resizing above, so that it does not come back through
  // OnContentSizeChanged.
  m_contentSizeEvent->Connect(m_contentSizeCommand);
  if (CWidgetRoot* root = dynamic_cast<CWidgetRoot*>(widget)) {
    m_contentDeletedEvent = &root->GetDeletedEvent();
    m_contentDeletedEvent->Connect(m_contentDeletedCommand);
  }
}

// The resize and close selectors are names of this program, called through the observers that
// AttachNative adds. The instance variable is not added here but in the override of CWindow.
Native::CClass* CWindowBase::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = Native::AllocateClass(name, superclass);
  Native::AddMethod(cls, "keyDown:", &CWindowNativeMethods::KeyDown);
  Native::AddMethod(cls, "acceptsFirstResponder", &CWindowNativeMethods::AcceptsFirstResponder);
  Native::AddMethod(cls, "canBecomeKeyWindow", &CWindowNativeMethods::CanBecomeKeyWindow);
  Native::AddMethod(cls, "becomeKeyWindow", &CWindowNativeMethods::KeyStateChanged);
  Native::AddMethod(cls, "resignKeyWindow", &CWindowNativeMethods::KeyStateChanged);
  Native::AddMethod(cls, kWillCloseSelector, &CWindowNativeMethods::WillClose);
  Native::AddMethod(cls, "dealloc", &CWindowNativeMethods::Dealloc);
  Native::AddMethod(cls, kResizedSelector, &CWindowNativeMethods::Resized);
  return cls;
}

// The window observes its own notifications. CreateNative calls this after OnCreate, so a resize
// made during OnCreate does not reach OnNativeResized.
void CWindowBase::AttachNative() {
  Native::AddObserver(m_nativeWindow, kResizedSelector, Native::kWindowDidResizeNotification, m_nativeWindow);
  Native::AddObserver(m_nativeWindow, kWillCloseSelector, Native::kWindowWillCloseNotification, m_nativeWindow);
}

void CWindowBase::DetachNative() {
  Native::RemoveObserver(m_nativeWindow, Native::kWindowDidResizeNotification, m_nativeWindow);
  Native::RemoveObserver(m_nativeWindow, Native::kWindowWillCloseNotification, m_nativeWindow);
}

void CWindowBase::OnNativeDealloc(INativeEvent& message) {
  Native::CObject* self = message.GetReceiver();
  // Copied before any listener runs: the object may be deleted below, and the superclass call at
  // the end still needs it.
  Native::CClass* superclass = m_nativeSuperclass;
  // Tells the destructor not to close the window if a listener deletes the object from here.
  m_deallocating = true;
  {
    CDeletionGuard guard(*this);
    m_destroyedEvent.Notify();
    if (!guard.deleted) OnNativeDestroyed(message);
    if (!guard.deleted) {
      DetachNative();
      Private::CEvent event(message);
      m_nativeEvents.Notify(event);
    }
    if (!guard.deleted) {
      Native::SetIvar(self, kWindowIvar, nullptr);
      ForgetNative();
      m_deallocating = false;
    }
  }
  // `this` may be gone here: only the native side is left to finish.
  Native::CMessage arguments;
  Native::SendSuper(self, superclass, Native::Sel("dealloc"), arguments);
}

void CWindowBase::OnNativeKeyDown(INativeEvent& message) {
  // Messages without a native event stop here, so OnNativeKeyEvent and its overrides can read the
  // event unchecked.
  if (message.GetNSEvent() != nullptr) OnNativeKeyEvent(message);
}

void CWindowBase::DefaultNativeHandling(INativeEvent& message) {
  // After ForgetNative both pointers are null and the message is not passed on.
  if (m_nativeWindow != nullptr && m_nativeSuperclass != nullptr) message.CallDefault(m_nativeSuperclass);
}

void CWindowBase::OnNativeDestroyed(INativeEvent&) {
  // The destructor repeats these two steps, since an object can be deleted without this handler
  // having run.
  m_threadInvoker.SetThread(nullptr);
  m_threadInvoker.ClearPending();
}

void CWindowBase::OnNativeKeyEvent(INativeEvent& message) { DefaultNativeHandling(message); }

void CWindowBase::OnNativeResized() {
  CDeletionGuard guard(*this);
  // Called for its side effect: m_size is brought up to date before the handler and the listeners
  // run. Each call out is followed by a guard check while more remains to be done.
  GetSize();
  OnResized();
  if (guard.deleted) return;
  m_sizeEvent.Notify();
  if (guard.deleted) return;
  Private::CDummyEvent dummy;
  Private::CEvent event(dummy);
  m_nativeEvents.Notify(event);
}

// --- CWindow ---------------------------------------------------------------

CWindow::CWindow() : m_eventsHandler(*this), m_keyboardTarget(*this), m_modal(false) {}

// Deleted during its own modal run: the loop must not outlive the window.
CWindow::~CWindow() {
  if (m_modal) Native::StopModal(0);
}

bool CWindow::Create(Native::CWindow* parent) {
  return CreateNative(parent, Native::WindowClass(), "CWindow", Native::kTitledWindowMask | Native::kClosableWindowMask);
}

bool CWindow::CreatePanel(Native::CWindow* parent) {
  if (!CreateNative(parent, Native::PanelClass(), "CWindow", Native::kTitledWindowMask | Native::kUtilityWindowMask))
    return false;
  // The level taken from the parent stays; the panel does not move with it.
  Native::RemoveChildWindow(Native::ParentWindow(m_nativeWindow), m_nativeWindow);
  return true;
}

bool CWindow::CreateNative(Native::CWindow* parent, Native::CClass* superclass, const char* baseName,
                           unsigned styleMask) {
  // An object drives one native window at a time, so creating again first destroys the former one.
  if (m_nativeWindow != nullptr) Destroy();
  const C2DRectangle rect(m_position, m_size);
  m_nativeSuperclass = superclass;
  Native::CClass* cls = GetWrappingClass(superclass, baseName, &CWindowNativeMethods::BuildFor, this);
  const Native::NRect frame = Utils::RectToNative(rect, ScreenHeight());
  // The stored size is that of the outer frame, but a native window is created from its content
  // area, so the title bar is taken off first.
  const Native::NRect content = Native::ContentRectForFrameRect(frame, styleMask);
  Native::CWindow* window = Native::CreateWindow(cls, content, styleMask);
  if (window == nullptr) {
    m_nativeSuperclass = nullptr;
    return false;
  }
  // Stored as the base pointer because GetWindowFromNative casts the untyped value straight back
  // to that type.
  Native::SetIvar(window, kWindowIvar, static_cast<CWindowBase*>(this));
  if (Native::CWindow* parentWindow = Native::AsWindow(parent)) {
    Native::AddChildWindow(parentWindow, window);
    // Raised but never lowered: under a parent at level 3 a window at 0 goes to 3, while one at 5
    // stays at 5.
    if (Native::Level(window) < Native::Level(parentWindow)) Native::SetLevel(window, Native::Level(parentWindow));
  }
  m_nativeWindow = window;
  SetThread(Native::CurrentThread());
  CDeletionGuard guard(*this);
  Private::COSXOpenEvent open(rect);
  if (!GetEventsHandler().OnCreate(open)) {
    if (guard.deleted) return false;
    // Refused: the window goes again, without a close the owner would hear of.
    Native::SetIvar(window, kWindowIvar, nullptr);
    Native::RemoveChildWindow(Native::ParentWindow(window), window);
    ForgetNative();
    // Released by hand, because this window is never closed and the release on close is set only
    // further down.
    Native::Release(window);
    return false;
  }
  if (guard.deleted) return false;
  AttachNative();
  // Closing thereby gives up the reference from CreateWindow, which is what leads to the dealloc
  // handled by OnNativeDealloc.
  Native::SetReleasedWhenClosed(window, true);
  m_defaultButtons.SetDefaultButton(m_defaultButtons.GetDefaultButton());
  if (m_visible)
    Native::OrderFront(window);
  else
    Native::OrderOut(window);
  Native::SetTitle(window, m_title.GetString());
  Native::SetAlphaValue(window, m_opacity);
  return m_nativeWindow != nullptr;
}

Native::CClass* CWindow::BuildNativeClass(Native::CClass* superclass, const char* name) {
  Native::CClass* cls = CWindowBase::BuildNativeClass(superclass, name);
  // The slot for the object pointer; SetIvar in CreateNative and every lookup by the native
  // methods depend on it.
  Native::AddIvar(cls, kWindowIvar);
  return cls;
}

void CWindow::OnNativeDestroyed(INativeEvent& message) {
  CDeletionGuard guard(*this);
  Private::CEvent event(message);
  // The events handler is told before the base clears the thread invoker, and it may delete the
  // window, hence the guard.
  GetEventsHandler().OnDestroy(event);
  if (!guard.deleted) CWindowBase::OnNativeDestroyed(message);
}

void CWindow::OnNativeKeyEvent(INativeEvent& message) {
  Native::CEvent* event = message.GetNSEvent();
  if (Native::EventType(event) == Native::kKeyDown && Utils::TranslateKeyCode(event) == kKeyEscape && m_closeOnEscape) {
    // Destroy may lead to the deletion of this object, so the method returns at once and the key
    // gets no default handling.
    Destroy();
    return;
  }
  DefaultNativeHandling(message);
}

void CWindow::OnWillClose() {
  // Ends the loop that RunModal is waiting in; otherwise it would go on after its window has
  // closed.
  if (m_modal) Native::StopModal(0);
}

void CWindow::RunModal() {
  if (m_nativeWindow == nullptr) return;
  void* pool = Utils::CreateAutoreleasePool();
  Native::CWindow* window = m_nativeWindow;
  CDeletionGuard guard(*this);
  m_modal = true;
  // Keeps the native window valid until the loop has returned, even when it is closed meanwhile.
  // The close then does not reach the dealloc, and CWindowBase::Destroy does the bookkeeping
  // itself.
  Native::Retain(window);
  Native::RunModalForWindow(window);
  // The flag is a member, so it is reset only when the object survived the loop.
  if (!guard.deleted) m_modal = false;
  Native::Release(window);
  Utils::ReleaseAutoreleasePool(pool);
}

bool CWindow::DoCreateInWindow(IWindow& parent) { return CreateInNativeWindow(parent.GetNativeHandle()); }
bool CWindow::DoCreateInWidget(IWidget& parent) { return CreateInNativeWindow(parent.GetNativeWindow()); }
bool CWindow::DoCreateInLightWidget(ILightWidget& parent) {
  IWidget* host = parent.GetHostWidget();
  if (host == nullptr) return false;
  // The position set on the window counts from the light widget's corner: (10, 10) with the widget
  // at (100, 50) becomes (110, 60). Without a host the method has returned already, and the
  // position is unchanged.
  Move(parent.GetAbsolutePosition());
  return DoCreateInWidget(*host);
}

}  // namespace GUI
}  // namespace Nimbal
