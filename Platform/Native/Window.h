#pragma once
// Windows and panels: a content view, a frame on the screen (bottom-up screen
// coordinates) and a cairo image surface of the content size holding its pixels.
//
// Overridable methods of the window classes: "close" (by default posts the
// will-close notification, orders the window out and, when asked for, releases
// it), "keyDown:" (Return clicks the default button, Tab and shift-Tab step
// through the key-view loop of KeyViewLoop.h), "canBecomeKeyWindow",
// "becomeKeyWindow" and "resignKeyWindow" (sent as the key window changes),
// the input selectors that climb from the content view (which end here and do
// nothing) and "dealloc".
//
// [main] for everything here.

#include <string>
#include <vector>

#include <cairo.h>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CView;

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CWindow : public CObject {
public:
  CWindow() { m_checkedKind = "window"; }
  NRect frame;
  unsigned styleMask = 0;
  std::string title;
  bool visible = false;
  int level = 0;
  bool panel = false;
  CWindow* parent = nullptr;
  std::vector<CWindow*> children;
  CView* contentView = nullptr;    // retained
  CView* firstResponder = nullptr;  // inside the content view
  CView* defaultButton = nullptr;   // retained
  double alpha = 1.0;
  double background[3] = {1.0, 1.0, 1.0};
  cairo_surface_t* surface = nullptr;
  std::vector<NRect> displayed;  // LastDisplayedRects
  CView* mouseDownView[3] = {nullptr, nullptr, nullptr};  // retained while the button is down
  bool releasedWhenClosed = false;
  bool embedded = false;  // another program's window holds it (CX11Presenter::EmbedIn)
};


enum EWindowStyle : unsigned {
  kBorderlessWindowMask = 0,
  kTitledWindowMask = 1,
  kClosableWindowMask = 2,
  kMiniaturizableWindowMask = 4,
  kResizableWindowMask = 8,
  kUtilityWindowMask = 16,
};
NATIVE_API extern const double kTitleBarHeight;  // of titled windows

enum EWindowLevel : int {
  kNormalWindowLevel = 0,
  kFloatingWindowLevel = 3,
  kModalPanelWindowLevel = 8,
};

NATIVE_API CClass* WindowClass();
NATIVE_API CClass* PanelClass();
NATIVE_API CWindow* AsWindow(CObject* object);
NATIVE_API bool IsPanel(const CWindow* window);

// A new window of the class (WindowClass when null); one reference for the caller.
NATIVE_API CWindow* CreateWindow(CClass* cls, const NRect& contentRect, unsigned styleMask);
NATIVE_API NRect FrameRectForContentRect(const NRect& contentRect, unsigned styleMask);
NATIVE_API NRect ContentRectForFrameRect(const NRect& frameRect, unsigned styleMask);

NATIVE_API unsigned StyleMask(const CWindow* window);
NATIVE_API NRect Frame(const CWindow* window);
NATIVE_API NRect ContentRect(const CWindow* window);
// Moves and resizes; the content view follows, a new size posts the did-resize notification.
NATIVE_API void SetFrame(CWindow* window, const NRect& frame);
NATIVE_API void SetContentSize(CWindow* window, const NSize& size);  // keeps the bottom-left corner
NATIVE_API std::string Title(const CWindow* window);
NATIVE_API void SetTitle(CWindow* window, const char* title);

NATIVE_API CView* ContentView(const CWindow* window);
NATIVE_API void SetContentView(CWindow* window, CView* view);  // retains the new view
NATIVE_API CView* FirstResponder(const CWindow* window);       // null: the window itself
// Asks the current first responder to resign, then the view to become it (null: the window).
NATIVE_API bool MakeFirstResponder(CWindow* window, CView* view);
NATIVE_API CView* DefaultButton(const CWindow* window);
NATIVE_API void SetDefaultButton(CWindow* window, CView* button);

NATIVE_API void OrderFront(CWindow* window);
NATIVE_API void OrderOut(CWindow* window);
NATIVE_API void MakeKeyWindow(CWindow* window);  // when "canBecomeKeyWindow" agrees
NATIVE_API void MakeKeyAndOrderFront(CWindow* window);
NATIVE_API void ResignKeyWindow(CWindow* window);  // when it is the key window: then none is
NATIVE_API bool IsVisible(const CWindow* window);
NATIVE_API bool IsKeyWindow(const CWindow* window);
NATIVE_API CWindow* KeyWindow();
NATIVE_API std::vector<CWindow*> OrderedWindows();  // visible windows, front first, by level
NATIVE_API int Level(const CWindow* window);
NATIVE_API void SetLevel(CWindow* window, int level);
NATIVE_API double AlphaValue(const CWindow* window);
NATIVE_API void SetAlphaValue(CWindow* window, double alpha);

NATIVE_API void AddChildWindow(CWindow* parent, CWindow* child);
NATIVE_API void RemoveChildWindow(CWindow* parent, CWindow* child);
NATIVE_API CWindow* ParentWindow(const CWindow* window);
NATIVE_API std::vector<CWindow*> ChildWindows(const CWindow* window);

NATIVE_API void Close(CWindow* window);  // sends "close"
// A window released when closed gives up its creator's reference at its first close.
NATIVE_API void SetReleasedWhenClosed(CWindow* window, bool released);
NATIVE_API bool IsReleasedWhenClosed(const CWindow* window);

// The frame moved as little as it takes to lie wholly inside `screen`; its
// top-left corner wins when it is larger than the screen.
NATIVE_API NRect FrameKeptOnScreen(const NRect& frame, const NRect& screen);
// Moves the window wholly onto the screen it covers most (the main screen
// when it covers none).
NATIVE_API void KeepOnScreen(CWindow* window);

NATIVE_API NPoint ConvertBaseToScreen(const CWindow* window, const NPoint& point);
NATIVE_API NPoint ConvertScreenToBase(const CWindow* window, const NPoint& point);

// The window's pixels (premultiplied ARGB, row 0 at the top of the content).
NATIVE_API cairo_surface_t* Surface(const CWindow* window);
NATIVE_API void DisplayIfNeeded(CWindow* window);
NATIVE_API void Display(CWindow* window);
// What the last display pass drew: rectangles of whole pixels of the surface
// (x from the left, y from the top row), none inside another.
// Only what they cover changed since the pass before; a presenter copies them.
NATIVE_API std::vector<NRect> LastDisplayedRects(const CWindow* window);
NATIVE_API void SetBackgroundColor(CWindow* window, double r, double g, double b);

// An application-modal loop for the window (key and front meanwhile): runs the
// modal mode until StopModal; see RunModalSession.
NATIVE_API int RunModalForWindow(CWindow* window);
NATIVE_API CWindow* ModalWindow();

// Loads the application kit inside a foreign host: nothing to do here.
NATIVE_API bool ApplicationLoad();

}  // namespace Native
}  // namespace Platform
