/*
 * Keeps the layer's windows: their frames, pixel surfaces, content views, focus, stacking order,
 * key window and modal stack. One CWindowServer holds the order, the key window and the modal
 * stack as bare pointers, and WindowDealloc takes a dying window out of all three. Messages such
 * as "close", "keyDown:" and "canBecomeKeyWindow" reach the handlers registered in WindowClass,
 * while the plain functions change the state directly and tell the presenter when there is one.
 * State is changed before messages and notifications go out, because their receivers can call back
 * into these functions. A window is retained where it must outlive such a call.
 */
#include <algorithm>
#include <cmath>

#include "Platform/Native/Event.h"
#include "Platform/Native/KeyViewLoop.h"
#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/Notification.h"
#include "Platform/Native/Presenter.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/ThreadCheck.h"
#include "Platform/Native/ViewInternal.h"
#include "Platform/Native/WindowInternal.h"

namespace Platform {
namespace Native {

const double kTitleBarHeight = 22.0;

namespace {

// None of these pointers is a reference. The key window need not be in `order`, since
// MakeKeyWindow does not bring a window to the front. `modal` works as a stack with the innermost
// loop last.
struct CWindowServer {
  std::vector<CWindow*> order;  // visible windows, front first
  CWindow* key = nullptr;
  std::vector<CWindow*> modal;
};

// The table is built at the first call and the same one is returned from then on.
CWindowServer& Server() {
  static CWindowServer* const server = LayerTable(new CWindowServer);
  return *server;
}

CObject* MakeWindow() { return new CWindow; }

// Null until SetWindowPresenter is called, so each use tests it first; windows keep their state
// without one.
IWindowPresenter* g_presenter = nullptr;

void DoNothing(CObject*, Selector, CMessage&) {}

// Only the title bit of the style counts: a borderless window that is neither a panel nor embedded
// answers NO, so MakeKeyWindow leaves it alone.
void WindowCanBecomeKey(CObject* self, Selector, CMessage& message) {
  CWindow* window = static_cast<CWindow*>(self);
  // An embedded window is the content of a window of its own, which the user works in.
  message.boolResult = window->panel || window->embedded || (window->styleMask & kTitledWindowMask) != 0;
}

// The window is retained across the whole close because an observer of the notification, or the
// release of the owner's reference below, may drop the last other reference.
void WindowClose(CObject* self, Selector, CMessage&) {
  CWindow* window = static_cast<CWindow*>(self);
  Retain(window);
  PostNotification(kWindowWillCloseNotification, window);
  OrderOut(window);
  // The owner's reference goes with the first close only, so a second close
  // (a close button pressed during a close) cannot over-release the window.
  if (window->releasedWhenClosed) {
    // Cleared before the release so that a nested close finds it already off.
    window->releasedWhenClosed = false;
    Release(window);
  }
  Release(window);
}

// Return clicks the default button and Tab steps through the key-view loop
// when nothing before the window took the key.
void WindowKeyDown(CObject* self, Selector, CMessage& message) {
  CWindow* window = static_cast<CWindow*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  if (event->characters == U"\t" || event->characters == U"\x19") {
    // The second argument is true for stepping forward. Tab without shift gives true; shift-Tab,
    // or the other character accepted above, gives false.
    SelectNextKeyView(window, event->characters == U"\t" && !(event->modifiers & kShiftKeyMask));
    return;
  }
  if (window->defaultButton == nullptr || event->characters != U"\r") return;
  Send(window->defaultButton, "performClick:");
}

// The focus ring of the first responder (a view that shows one) is drawn
// anew as the focus or the key window changes.
void RedrawFocus(CWindow* window) {
  // Works on the responder the window has at this moment, so a caller that is about to change it
  // must call this first for the old ring and again for the new one.
  if (window == nullptr || window->firstResponder == nullptr) return;
  CMessage message;
  Send(window->firstResponder, "focusRingRect", message);
  if (!IsEmptyRect(message.rect)) SetNeedsDisplayInRect(window->firstResponder, message.rect);
}

// The order matters: the window forgets its first responder and pressed views while the old tree
// is still attached, then the tree loses its window, and only then is the reference given up,
// which may destroy the view.
void DropContentView(CWindow* window) {
  CView* old = window->contentView;
  if (old == nullptr) return;
  ForgetViewInWindow(window, old);
  window->contentView = nullptr;
  SetWindowOfTree(old, nullptr);
  Release(old);
}

void WindowDealloc(CObject* self, Selector selector, CMessage& message) {
  CWindow* window = static_cast<CWindow*>(self);
  // The presenter hears of it first, while the window's fields are still intact.
  if (g_presenter != nullptr) g_presenter->WindowGone(window);
  CWindowServer& server = Server();
  server.order.erase(std::remove(server.order.begin(), server.order.end(), window), server.order.end());
  server.modal.erase(std::remove(server.modal.begin(), server.modal.end(), window), server.modal.end());
  if (server.key == window) server.key = nullptr;
  if (window->parent != nullptr) RemoveChildWindow(window->parent, window);
  // Children are not retained, so they live on; only their pointer back to this window is cleared,
  // or it would dangle.
  for (CWindow* child : window->children) child->parent = nullptr;
  window->children.clear();
  DropContentView(window);
  Release(window->defaultButton);
  window->defaultButton = nullptr;
  if (window->surface != nullptr) cairo_surface_destroy(window->surface);
  window->surface = nullptr;
  // The superclass comes last, after everything that reads the window's fields.
  SendSuper(self, ObjectClass(), selector, message);
}

// Sizes are rounded up so that a fractional edge still has pixels: a width of 100.5 gives 101.
// Negative sizes become 0. The old pixels are not copied, and the displayed rectangles are cleared
// because they described the old surface.
void MakeSurface(CWindow* window, const NSize& size) {
  if (window->surface != nullptr) cairo_surface_destroy(window->surface);
  const int width = std::max(0, static_cast<int>(std::ceil(size.width)));
  const int height = std::max(0, static_cast<int>(std::ceil(size.height)));
  window->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  window->displayed.clear();
}

}  // namespace

void SetWindowPresenter(IWindowPresenter* presenter) { g_presenter = presenter; }
IWindowPresenter* WindowPresenter() { return g_presenter; }

CClass* WindowClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NWindow", ObjectClass(), &MakeWindow);
    AddMethod(c, "keyDown:", &WindowKeyDown);  // before the default: the first method added stays
    // Gives the selectors a method that leaves the message untouched, so a climb up the responder
    // chain ends at the window.
    for (const char* selector : kInputSelectors) AddMethod(c, selector, &DoNothing);
    AddMethod(c, "dealloc", &WindowDealloc);
    AddMethod(c, "close", &WindowClose);
    AddMethod(c, "canBecomeKeyWindow", &WindowCanBecomeKey);
    AddMethod(c, "becomeKeyWindow", &DoNothing);
    AddMethod(c, "resignKeyWindow", &DoNothing);
    return c;
  }();
  return cls;
}

CClass* PanelClass() {
  static CClass* cls = DefineBuiltinClass("NPanel", WindowClass(), nullptr);
  return cls;
}

CWindow* AsWindow(CObject* object) { return IsKindOf(object, WindowClass()) ? static_cast<CWindow*>(object) : nullptr; }
// Reads the flag CreateWindow derived from the class, not the class itself.
bool IsPanel(const CWindow* window) { return window != nullptr && window->panel; }

// The origin stays put because coordinates are bottom-up and the title bar lies on top: titled
// content 100 high gives a frame 122 high with the same bottom-left corner.
NRect FrameRectForContentRect(const NRect& contentRect, unsigned styleMask) {
  NRect frame = contentRect;
  if (styleMask & kTitledWindowMask) frame.size.height += kTitleBarHeight;
  return frame;
}

// Undoes FrameRectForContentRect, except that a titled frame lower than the title bar gives a
// content height of 0 and not a negative one.
NRect ContentRectForFrameRect(const NRect& frameRect, unsigned styleMask) {
  NRect content = frameRect;
  if (styleMask & kTitledWindowMask) content.size.height = std::max(0.0, content.size.height - kTitleBarHeight);
  return content;
}

CWindow* CreateWindow(CClass* cls, const NRect& contentRect, unsigned styleMask) {
  if (cls == nullptr) cls = WindowClass();
  // A class that does not make a window gives null here, and the caller gets null.
  CWindow* window = AsWindow(CreateInstance(cls));
  if (window == nullptr) return nullptr;
  window->panel = IsSubclassOf(cls, PanelClass());
  window->styleMask = styleMask;
  window->frame = FrameRectForContentRect(contentRect, styleMask);
  MakeSurface(window, contentRect.size);
  CView* content = CreateView(nullptr, MakeRect(0, 0, contentRect.size.width, contentRect.size.height));
  SetContentView(window, content);
  // SetContentView took its own reference, so the creator's goes and the window is left as the
  // holder.
  Release(content);
  return window;
}

unsigned StyleMask(const CWindow* window) { return window != nullptr ? window->styleMask : 0; }
NRect Frame(const CWindow* window) { return window != nullptr ? window->frame : NRect{}; }
NRect ContentRect(const CWindow* window) {
  return window != nullptr ? ContentRectForFrameRect(window->frame, window->styleMask) : NRect{};
}

void SetFrame(CWindow* window, const NRect& frame) {
  CheckOwningThread(window, "SetFrame");
  if (window == nullptr || window->frame == frame) return;
  // Measured before the frame changes. Content sizes are compared, not frames, so a pure move
  // stops after telling the presenter, and so does a titled frame going from 10 to 15 high, whose
  // content stays 0 high.
  const NSize oldSize = ContentRect(window).size;
  window->frame = frame;
  if (g_presenter != nullptr) g_presenter->WindowChanged(window);
  const NSize size = ContentRect(window).size;
  if (size == oldSize) return;
  // Observers of the resize notification may release the window, which is still in use here.
  Retain(window);
  MakeSurface(window, size);
  SetFrame(window->contentView, MakeRect(0, 0, size.width, size.height));
  SetNeedsDisplay(window->contentView, true);
  PostNotification(kWindowDidResizeNotification, window);
  Release(window);
}

void SetContentSize(CWindow* window, const NSize& size) {
  CheckOwningThread(window, "SetContentSize");
  if (window == nullptr) return;
  NRect content = ContentRect(window);
  content.size = size;
  // Frame and content share their origin, so only the width and the top edge move.
  SetFrame(window, FrameRectForContentRect(content, window->styleMask));
}

NRect FrameKeptOnScreen(const NRect& frame, const NRect& screen) {
  NRect kept = frame;
  // Bottom-up: the right and bottom edges first, then the left and top ones win.
  kept.origin.x = std::max(screen.origin.x, std::min(frame.origin.x, MaxX(screen) - frame.size.width));
  // The inner max lifts the bottom edge and the outer min then holds the top one. On a screen from
  // 0 to 800, a frame 900 high at y 10 goes to -100: its top sits at 800 and its bottom hangs
  // below the screen.
  kept.origin.y = std::min(MaxY(screen) - frame.size.height, std::max(frame.origin.y, screen.origin.y));
  return kept;
}

void KeepOnScreen(CWindow* window) {
  CheckOwningThread(window, "KeepOnScreen");
  if (window == nullptr) return;
  NRect screen = MainScreenFrame();
  double covered = 0;
  for (const NRect& candidate : Screens()) {
    const NRect common = IntersectRects(candidate, window->frame);
    const double area = IsEmptyRect(common) ? 0 : common.size.width * common.size.height;
    // Strictly greater, so of two screens covered equally the first listed wins, and a window that
    // covers none keeps the main screen.
    if (area > covered) {
      covered = area;
      screen = candidate;
    }
  }
  const NRect kept = FrameKeptOnScreen(window->frame, screen);
  if (kept != window->frame) SetFrame(window, kept);
}

std::string Title(const CWindow* window) { return window != nullptr ? window->title : std::string(); }
void SetTitle(CWindow* window, const char* title) {
  CheckOwningThread(window, "SetTitle");
  if (window == nullptr) return;
  window->title = title != nullptr ? title : "";
  if (g_presenter != nullptr) g_presenter->WindowChanged(window);
}

CView* ContentView(const CWindow* window) { return window != nullptr ? window->contentView : nullptr; }

void SetContentView(CWindow* window, CView* view) {
  CheckOwningThread(window, "SetContentView");
  if (window == nullptr || window->contentView == view) return;
  // Retained before the old content is dropped, since the new view may sit inside the old tree and
  // be held by nothing else. The same reference carries it through RemoveFromSuperview and then
  // becomes the window's own.
  Retain(view);
  DropContentView(window);
  // A null view leaves the window without content.
  if (view == nullptr) return;
  RemoveFromSuperview(view);
  window->contentView = view;
  const NSize size = ContentRect(window).size;
  view->frame = MakeRect(0, 0, size.width, size.height);
  SetWindowOfTree(view, window);
  SetNeedsDisplay(view, true);
}

CView* FirstResponder(const CWindow* window) { return window != nullptr ? window->firstResponder : nullptr; }

// The window is left with no first responder if the old one resigns and the new one then refuses;
// a refusal to resign changes nothing. Both refusals return false, as does a view of another
// window.
bool MakeFirstResponder(CWindow* window, CView* view) {
  CheckOwningThread(window, "MakeFirstResponder");
  if (window == nullptr) return false;
  if (view == window->firstResponder) return true;
  if (view != nullptr && view->window != window) return false;
  if (window->firstResponder != nullptr) {
    if (!SendBool(window->firstResponder, "resignFirstResponder")) return false;
    // Called before the pointer is cleared, because RedrawFocus finds the ring through it.
    RedrawFocus(window);
    window->firstResponder = nullptr;
  }
  if (view == nullptr) return true;
  if (!SendBool(view, "becomeFirstResponder")) return false;
  // The handler of "becomeFirstResponder" may have taken the view out of the window, so it is
  // stored only if it is still here.
  if (view->window == window) window->firstResponder = view;
  RedrawFocus(window);
  return true;
}

CView* DefaultButton(const CWindow* window) { return window != nullptr ? window->defaultButton : nullptr; }
void SetDefaultButton(CWindow* window, CView* button) {
  CheckOwningThread(window, "SetDefaultButton");
  if (window == nullptr || window->defaultButton == button) return;
  Retain(button);
  Release(window->defaultButton);
  window->defaultButton = button;
}

void OrderFront(CWindow* window) {
  CheckOwningThread(window, "OrderFront");
  if (window == nullptr) return;
  CWindowServer& server = Server();
  // Taking out the old entry first keeps a window in the list once, however often it is ordered
  // front.
  server.order.erase(std::remove(server.order.begin(), server.order.end(), window), server.order.end());
  server.order.insert(server.order.begin(), window);
  window->visible = true;
  if (g_presenter != nullptr) g_presenter->WindowShown(window);
}

void OrderOut(CWindow* window) {
  CheckOwningThread(window, "OrderOut");
  if (window == nullptr) return;
  CWindowServer& server = Server();
  // A copy, because ordering a child out can send messages whose receivers change the parent's
  // list.
  std::vector<CWindow*> children = window->children;
  for (CWindow* child : children) OrderOut(child);
  server.order.erase(std::remove(server.order.begin(), server.order.end(), window), server.order.end());
  const bool wasVisible = window->visible;
  window->visible = false;
  ResignKeyWindow(window);
  // Hiding a window that was not visible says nothing to the presenter, though the steps above
  // still run.
  if (g_presenter != nullptr && wasVisible) g_presenter->WindowHidden(window);
}

void ResignKeyWindow(CWindow* window) {
  CheckOwningThread(window, "ResignKeyWindow");
  CWindowServer& server = Server();
  if (window == nullptr || server.key != window) return;
  // Cleared before anything is sent, so receivers see no key window and a nested call returns at
  // once.
  server.key = nullptr;
  if (g_presenter != nullptr) g_presenter->KeyWindowChanged(nullptr);
  RedrawFocus(window);
  Send(window, "resignKeyWindow");
  PostNotification(kWindowDidResignKeyNotification, window);
}

void MakeKeyWindow(CWindow* window) {
  CheckOwningThread(window, "MakeKeyWindow");
  CWindowServer& server = Server();
  if (window == nullptr || server.key == window || !SendBool(window, "canBecomeKeyWindow")) return;
  CWindow* old = server.key;
  // The new key window is in place before either window hears of the change. The old one is told
  // that it resigned before the new one is told that it became key.
  server.key = window;
  if (g_presenter != nullptr) g_presenter->KeyWindowChanged(window);
  RedrawFocus(old);
  RedrawFocus(window);
  if (old != nullptr) {
    Send(old, "resignKeyWindow");
    PostNotification(kWindowDidResignKeyNotification, old);
  }
  Send(window, "becomeKeyWindow");
  PostNotification(kWindowDidBecomeKeyNotification, window);
}

void MakeKeyAndOrderFront(CWindow* window) {
  CheckOwningThread(window, "MakeKeyAndOrderFront");
  OrderFront(window);
  MakeKeyWindow(window);
}

bool IsVisible(const CWindow* window) { return window != nullptr && window->visible; }
bool IsKeyWindow(const CWindow* window) { return window != nullptr && Server().key == window; }
CWindow* KeyWindow() { return Server().key; }

std::vector<CWindow*> OrderedWindows() {
  std::vector<CWindow*> windows = Server().order;
  // Sorts a copy by level, highest first. Being stable, it keeps the front-first order within a
  // level: A at 0, B at 3, C at 0 come out as B, A, C.
  std::stable_sort(windows.begin(), windows.end(), [](CWindow* a, CWindow* b) { return a->level > b->level; });
  return windows;
}

int Level(const CWindow* window) { return window != nullptr ? window->level : 0; }
void SetLevel(CWindow* window, int level) {
  CheckOwningThread(window, "SetLevel");
  if (window != nullptr) window->level = level;
}
double AlphaValue(const CWindow* window) { return window != nullptr ? window->alpha : 0.0; }
void SetAlphaValue(CWindow* window, double alpha) {
  CheckOwningThread(window, "SetAlphaValue");
  // Clamped to the range 0 to 1: 1.5 is stored as 1 and -0.2 as 0.
  if (window != nullptr) window->alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
}

// Neither window retains the other. A child has one parent at a time, so it leaves its former
// parent first, and adding it again to the same parent does nothing.
void AddChildWindow(CWindow* parent, CWindow* child) {
  CheckOwningThread(parent, "AddChildWindow");
  if (parent == nullptr || child == nullptr || parent == child || child->parent == parent) return;
  if (child->parent != nullptr) RemoveChildWindow(child->parent, child);
  child->parent = parent;
  parent->children.push_back(child);
}

void RemoveChildWindow(CWindow* parent, CWindow* child) {
  CheckOwningThread(parent, "RemoveChildWindow");
  if (parent == nullptr || child == nullptr || child->parent != parent) return;
  parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), child), parent->children.end());
  child->parent = nullptr;
}

CWindow* ParentWindow(const CWindow* window) { return window != nullptr ? window->parent : nullptr; }
std::vector<CWindow*> ChildWindows(const CWindow* window) {
  return window != nullptr ? window->children : std::vector<CWindow*>();
}

// Goes through the message so that a subclass's own "close" runs.
void Close(CWindow* window) { Send(window, "close"); }

void SetReleasedWhenClosed(CWindow* window, bool released) {
  CheckOwningThread(window, "SetReleasedWhenClosed");
  if (window != nullptr) window->releasedWhenClosed = released;
}
bool IsReleasedWhenClosed(const CWindow* window) { return window != nullptr && window->releasedWhenClosed; }

// A plain shift by the content origin, as both systems run bottom-up: with content at (100, 50),
// base point (10, 20) is screen point (110, 70).
NPoint ConvertBaseToScreen(const CWindow* window, const NPoint& point) {
  const NRect content = ContentRect(window);
  return MakePoint(point.x + content.origin.x, point.y + content.origin.y);
}

NPoint ConvertScreenToBase(const CWindow* window, const NPoint& point) {
  const NRect content = ContentRect(window);
  return MakePoint(point.x - content.origin.x, point.y - content.origin.y);
}

cairo_surface_t* Surface(const CWindow* window) { return window != nullptr ? window->surface : nullptr; }

std::vector<NRect> LastDisplayedRects(const CWindow* window) {
  return window != nullptr ? window->displayed : std::vector<NRect>();
}

void SetBackgroundColor(CWindow* window, double r, double g, double b) {
  CheckOwningThread(window, "SetBackgroundColor");
  if (window == nullptr) return;
  window->background[0] = r;
  window->background[1] = g;
  window->background[2] = b;
}

int RunModalForWindow(CWindow* window) {
  CheckOwningThread(window, "RunModalForWindow");
  if (window == nullptr) return kModalNothingToDo;
  CWindowServer& server = Server();
  // Held while the loop runs, since the modal stack keeps only a bare pointer and the window may
  // be closed and released inside.
  Retain(window);
  server.modal.push_back(window);
  MakeKeyAndOrderFront(window);
  const int code = RunModalSession(kModalMode);
  // Looked up rather than popped, so it does not rely on the window being the last entry; one
  // entry goes per run.
  auto it = std::find(server.modal.begin(), server.modal.end(), window);
  if (it != server.modal.end()) server.modal.erase(it);
  Release(window);
  return code;
}

CWindow* ModalWindow() { return Server().modal.empty() ? nullptr : Server().modal.back(); }

bool ApplicationLoad() { return true; }

void ForgetViewInWindow(CWindow* window, CView* view) {
  if (window == nullptr) return;
  // The first responder is not retained, so clearing the pointer is enough.
  if (IsDescendantOf(window->firstResponder, view)) window->firstResponder = nullptr;
  for (CView*& pressed : window->mouseDownView)
    if (IsDescendantOf(pressed, view)) {
      // Pressed views are retained. The slot is emptied before the release, so nothing run by the
      // release can find the old view there.
      CView* old = pressed;
      pressed = nullptr;
      Release(old);
    }
}

}  // namespace Native
}  // namespace Platform
