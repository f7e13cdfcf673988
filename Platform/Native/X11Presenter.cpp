#include "Platform/Native/X11Presenter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Native/Event.h"
#include "Platform/Native/LivePump.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Screen.h"
#include "Platform/Native/Utf8.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Menu.h"
#include "Platform/Native/X11Pixels.h"
#include "Platform/Native/X11Popup.h"
#include "Platform/Native/X11Tooltip.h"

namespace Platform {
namespace Native {

struct CX11Presenter::SShown {
  Window xwindow = 0;
  Window parent = 0;  // another client's window it lives in (0: top-level)
  // X destroyed it with its parent (the other client closed its window
  // first): no request may name it any more, X would refuse them.
  bool destroyed = false;
  bool mapped = false;  // X has reported it viewable, so it may take the focus
  GC gc = nullptr;  // copies the pixels in
  // The geometry last asked for or reported, top-down root coordinates, so
  // that a change the display reported is not sent back to it.
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
};

namespace {

::Display* Dpy(void* display) { return static_cast< ::Display*>(display); }

unsigned Modifiers(unsigned state) {
  unsigned flags = 0;
  if (state & ShiftMask) flags |= kShiftKeyMask;
  if (state & ControlMask) flags |= kControlKeyMask;
  if (state & Mod1Mask) flags |= kAlternateKeyMask;
  if (state & Mod4Mask) flags |= kCommandKeyMask;
  return flags;
}

unsigned ModifierOfKey(KeySym key) {
  switch (key) {
    case XK_Shift_L:
    case XK_Shift_R:
      return kShiftKeyMask;
    case XK_Control_L:
    case XK_Control_R:
      return kControlKeyMask;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return kAlternateKeyMask;
    case XK_Super_L:
    case XK_Super_R:
      return kCommandKeyMask;
    default:
      return 0;
  }
}

// The character a key gives, with the function keys in the private-use code
// points the toolkit reads; 0 for none.
char32_t CharacterOf(KeySym key) {
  switch (key) {
    case XK_Return:
    case XK_KP_Enter:
      return U'\r';
    case XK_Tab:
    case XK_ISO_Left_Tab:  // shift-Tab on most keymaps; the shift flag tells
      return U'\t';
    case XK_Escape:
      return 27;
    case XK_BackSpace:
      return 127;
    case XK_Up:
      return 0xF700;
    case XK_Down:
      return 0xF701;
    case XK_Left:
      return 0xF702;
    case XK_Right:
      return 0xF703;
    case XK_Delete:
      return 0xF728;
    case XK_Home:
      return 0xF729;
    case XK_End:
      return 0xF72B;
    case XK_Page_Up:
      return 0xF72C;
    case XK_Page_Down:
      return 0xF72D;
    default:
      break;
  }
  if (key >= XK_F1 && key <= XK_F12) return 0xF704 + static_cast<char32_t>(key - XK_F1);
  if (key >= 0x20 && key <= 0xFF) return static_cast<char32_t>(key);
  if ((key & 0xFF000000) == 0x01000000) return static_cast<char32_t>(key & 0xFFFFFF);
  return 0;
}

std::string Utf8(char32_t c) {
  std::string out;
  if (c != 0) AppendUTF8(out, c);
  return out;
}

// The layer's number of an X pointer button: left 0, right 1, middle 2; -1 for others.
int NativeButton(unsigned button) {
  return button == Button1 ? 0 : (button == Button3 ? 1 : (button == Button2 ? 2 : -1));
}

// While a modal window is up only it and the windows in front of it (its
// menus, an alert over it) take input; the windows under it are not clickable.
bool TakesInput(CWindow* window) {
  CWindow* modal = ModalWindow();
  if (modal == nullptr || window == modal) return true;
  for (CWindow* ordered : OrderedWindows()) {
    if (ordered == window) return true;
    if (ordered == modal) return false;
  }
  return false;
}

bool IsInputEvent(int type) {
  switch (type) {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case KeyPress:
    case KeyRelease:
    case ClientMessage:
      return true;
    default:
      return false;
  }
}

// X sizes are at least one pixel.
int Side(double length) { return std::max(1, static_cast<int>(std::ceil(length))); }

}  // namespace

std::unique_ptr<CX11Presenter> CX11Presenter::Open(const char* displayName) {
  ::Display* display = XOpenDisplay(displayName);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<CX11Presenter>(new CX11Presenter(display));
}

CX11Presenter::CX11Presenter(void* display) : m_display(display), m_tooltips(new CX11Tooltips(display)) {
  m_deleteAtom = XInternAtom(Dpy(m_display), "WM_DELETE_WINDOW", False);
  // The layer's screen is the display's, so that a window placed against the
  // screen's top lands at the top of the display.
  const NRect screen = X11ScreenRect(m_display);
  SetScreens({MakeRect(0, 0, screen.size.width, screen.size.height)});
}

CX11Presenter::~CX11Presenter() {
  if (WindowPresenter() == this) SetWindowPresenter(nullptr);
  m_tooltips.reset();
  SetScreens({});
  for (auto& entry : m_shown) {
    XFreeGC(Dpy(m_display), entry.second->gc);
    if (!GoneWithParent(*entry.second)) XDestroyWindow(Dpy(m_display), entry.second->xwindow);
  }
  m_shown.clear();
  XCloseDisplay(Dpy(m_display));
}

int CX11Presenter::ConnectionFd() const { return XConnectionNumber(Dpy(m_display)); }

bool CX11Presenter::HasQueuedEvents() const { return XEventsQueued(Dpy(m_display), QueuedAlready) > 0; }

CX11Presenter::SShown* CX11Presenter::Find(const CWindow* window) const {
  auto found = m_shown.find(window);
  return found != m_shown.end() ? found->second.get() : nullptr;
}

unsigned long CX11Presenter::XWindowOf(const CWindow* window) const {
  const SShown* shown = Find(window);
  return shown != nullptr ? shown->xwindow : 0;
}

void CX11Presenter::EmbedIn(CWindow* window, unsigned long parent) {
  if (window == nullptr) return;
  window->embedded = parent != 0;
  if (parent != 0)
    m_parents[window] = parent;
  else
    m_parents.erase(window);
}

namespace {

// The size a window embedded elsewhere keeps, for the program around it
// (which may read it as a window manager would).
void HintFixedSize(::Display* dpy, Window xwindow, int width, int height) {
  XSizeHints hints = {};
  hints.flags = PSize | PMinSize | PMaxSize | PBaseSize;
  hints.width = hints.min_width = hints.max_width = hints.base_width = width;
  hints.height = hints.min_height = hints.max_height = hints.base_height = height;
  XSetWMNormalHints(dpy, xwindow, &hints);
}

}  // namespace

bool CX11Presenter::ForwardKeyToParent() {
  const SShown* shown = Find(m_keyWindow);
  if (m_keyInHand == nullptr || shown == nullptr || shown->parent == 0) return false;
  XKeyEvent& key = *static_cast<XKeyEvent*>(m_keyInHand);
  SendKeyToParent(*shown, &key);
  if (std::find(m_forwardedKeys.begin(), m_forwardedKeys.end(), key.keycode) == m_forwardedKeys.end())
    m_forwardedKeys.push_back(key.keycode);
  return true;
}

// As the parent would have had it, had the pointer's window not been ours.
void CX11Presenter::SendKeyToParent(const SShown& shown, void* keyEvent) {
  XEvent event = {};
  event.xkey = *static_cast<XKeyEvent*>(keyEvent);
  event.xkey.window = shown.parent;
  event.xkey.subwindow = 0;
  event.xkey.send_event = True;
  XSendEvent(Dpy(m_display), shown.parent, False, event.type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
  XFlush(Dpy(m_display));
}

CWindow* CX11Presenter::WindowOf(unsigned long xwindow) const {
  for (const auto& entry : m_shown) {
    if (entry.second->xwindow == xwindow) return const_cast<CWindow*>(entry.first);
  }
  return nullptr;
}

void CX11Presenter::WindowShown(CWindow* window) {
  ::Display* dpy = Dpy(m_display);
  SShown* shown = Find(window);
  const auto embedded = m_parents.find(window);
  if (shown == nullptr && embedded != m_parents.end()) {
    // Inside another client's window: no frame, no hints, no protocols; X
    // tells its place on the screen.
    std::unique_ptr<SShown> made(new SShown);
    const int screen = DefaultScreen(dpy);
    const NRect content = ContentRect(window);
    made->parent = embedded->second;
    made->width = Side(content.size.width);
    made->height = Side(content.size.height);
    made->xwindow = XCreateSimpleWindow(dpy, made->parent, 0, 0, made->width, made->height, 0,
                                        BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XSelectInput(dpy, made->xwindow,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask);
    Window child = 0;
    XTranslateCoordinates(dpy, made->xwindow, RootWindow(dpy, screen), 0, 0, &made->x, &made->y, &child);
    HintFixedSize(dpy, made->xwindow, made->width, made->height);
    made->gc = XCreateGC(dpy, made->xwindow, 0, nullptr);
    shown = made.get();
    m_shown[window] = std::move(made);
  }
  if (shown == nullptr) {
    std::unique_ptr<SShown> made(new SShown);
    const int screen = DefaultScreen(dpy);
    const NRect content = ContentRect(window);
    made->width = Side(content.size.width);
    made->height = Side(content.size.height);
    made->x = static_cast<int>(content.origin.x);
    made->y = DisplayHeight(dpy, screen) - static_cast<int>(content.origin.y) - made->height;
    made->xwindow = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), made->x, made->y, made->width, made->height, 0,
                                        BlackPixel(dpy, screen), BlackPixel(dpy, screen));
    XSelectInput(dpy, made->xwindow,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask);
    Atom protocols[] = {static_cast<Atom>(m_deleteAtom)};
    XSetWMProtocols(dpy, made->xwindow, protocols, 1);
    // Placed where the window says, not where a window manager would choose.
    XSizeHints hints = {};
    hints.flags = USPosition | USSize;
    hints.x = made->x;
    hints.y = made->y;
    hints.width = made->width;
    hints.height = made->height;
    XSetWMNormalHints(dpy, made->xwindow, &hints);
    made->gc = XCreateGC(dpy, made->xwindow, 0, nullptr);
    shown = made.get();
    m_shown[window] = std::move(made);
    WindowChanged(window);
    if (const SShown* parent = Find(ParentWindow(window))) XSetTransientForHint(dpy, shown->xwindow, parent->xwindow);
  }
  if (GoneWithParent(*shown)) return;
  XMapRaised(dpy, shown->xwindow);
  XFlush(dpy);
}

void CX11Presenter::WindowHidden(CWindow* window) {
  m_tooltips->Forget(window);
  if (SShown* shown = Find(window)) {
    if (GoneWithParent(*shown)) return;
    XUnmapWindow(Dpy(m_display), shown->xwindow);
    XFlush(Dpy(m_display));
  }
}

void CX11Presenter::WindowChanged(CWindow* window) {
  SShown* shown = Find(window);
  if (shown == nullptr) return;
  ::Display* dpy = Dpy(m_display);
  const NRect content = ContentRect(window);
  const int width = Side(content.size.width), height = Side(content.size.height);
  if (shown->parent != 0) {
    // The parent places it; only its size is the window's.
    if ((width != shown->width || height != shown->height) && !GoneWithParent(*shown)) {
      shown->width = width;
      shown->height = height;
      HintFixedSize(dpy, shown->xwindow, width, height);
      XResizeWindow(dpy, shown->xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
      XFlush(dpy);
    }
    return;
  }
  const int x = static_cast<int>(content.origin.x);
  const int y = DisplayHeight(dpy, DefaultScreen(dpy)) - static_cast<int>(content.origin.y) - height;
  if (x != shown->x || y != shown->y || width != shown->width || height != shown->height) {
    shown->x = x;
    shown->y = y;
    shown->width = width;
    shown->height = height;
    XMoveResizeWindow(dpy, shown->xwindow, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  const std::string title = Title(window);
  if (title != shown->title) {
    shown->title = title;
    XStoreName(dpy, shown->xwindow, title.c_str());
    XChangeProperty(dpy, shown->xwindow, XInternAtom(dpy, "_NET_WM_NAME", False),
                    XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  }
  XFlush(dpy);
}

// Whether X destroyed an embedded window with its parent, asked of the
// server itself before a request that names it (the other client may have
// closed its window since the last events were read).
bool CX11Presenter::GoneWithParent(SShown& shown) {
  if (shown.parent == 0 || shown.destroyed) return shown.destroyed;
  ::Display* dpy = Dpy(m_display);
  XSync(dpy, False);
  XEvent event;
  if (XCheckTypedWindowEvent(dpy, shown.xwindow, DestroyNotify, &event)) {
    shown.destroyed = true;
    shown.mapped = false;
  }
  return shown.destroyed;
}

void CX11Presenter::WindowDisplayed(CWindow* window) {
  ++m_drawnPasses;
  Present(window, false);
}

void CX11Presenter::FocusXWindow(unsigned long xwindow, unsigned long time) {
  ::Display* dpy = Dpy(m_display);
  m_focusSerial = NextRequest(dpy);
  XSetInputFocus(dpy, xwindow, RevertToParent, time);
  XFlush(dpy);
}

// The keyboard follows the key window: at once when its X window is viewable,
// else when X maps it; what X reported before this is out of date either way.
void CX11Presenter::KeyWindowChanged(CWindow* window) {
  if (m_followingX) return;
  const SShown* shown = Find(window);
  // An embedded window leaves the keyboard to its parent's program until clicked.
  if (shown != nullptr && shown->parent != 0) return;
  if (shown != nullptr && shown->mapped) {
    FocusXWindow(shown->xwindow, CurrentTime);
    return;
  }
  ::Display* dpy = Dpy(m_display);
  m_focusSerial = NextRequest(dpy);
  XNoOp(dpy);
  XFlush(dpy);
}

// Whether X still sends the keys to the window: it has the focus, or the focus
// follows the pointer (the root's, or the pointer root's) and the pointer is in it.
bool CX11Presenter::KeysStillReach(const SShown& shown) const {
  ::Display* dpy = Dpy(m_display);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  if (focus == shown.xwindow) return true;
  if (focus != PointerRoot && focus != DefaultRootWindow(dpy)) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  return XQueryPointer(dpy, shown.xwindow, &root, &child, &rootX, &rootY, &x, &y, &mask) && x >= 0 && y >= 0 &&
         x < shown.width && y < shown.height;
}

void CX11Presenter::WindowGone(CWindow* window) {
  m_tooltips->Forget(window);
  if (m_heldIn == window) m_heldIn = nullptr;
  if (m_keyWindow == window) m_keyInHand = nullptr;
  m_parents.erase(window);
  auto found = m_shown.find(window);
  if (found == m_shown.end()) return;
  XFreeGC(Dpy(m_display), found->second->gc);
  if (!GoneWithParent(*found->second)) XDestroyWindow(Dpy(m_display), found->second->xwindow);
  XFlush(Dpy(m_display));
  m_shown.erase(found);
}

void CX11Presenter::Present(CWindow* window, bool whole) {
  SShown* shown = Find(window);
  cairo_surface_t* pixels = Surface(window);
  if (shown == nullptr || shown->destroyed || pixels == nullptr || !IsVisible(window)) return;
  ::Display* dpy = Dpy(m_display);
  const int screen = DefaultScreen(dpy);
  const std::vector<NRect> rects =
      whole ? std::vector<NRect>{MakeRect(0, 0, cairo_image_surface_get_width(pixels),
                                          cairo_image_surface_get_height(pixels))}
            : LastDisplayedRects(window);
  PutSurfaceRects(dpy, shown->xwindow, shown->gc, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), pixels,
                  rects);
  XFlush(dpy);
}

int CX11Presenter::ProcessEvents() {
  // While a menu is tracked its loop reads the display; a live turn taken
  // meanwhile leaves the events to it.
  if (m_trackingMenu) return 0;
  int handled = 0;
  ::Display* dpy = Dpy(m_display);
  while (XPending(dpy) > 0) {
    XEvent event;
    XNextEvent(dpy, &event);
    Dispatch(&event);
    ++handled;
  }
  return handled;
}

void CX11Presenter::Dispatch(void* raw) {
  XEvent& event = *static_cast<XEvent*>(raw);
  CWindow* window = WindowOf(event.xany.window);
  // Keys belong to the key window: X's focus follows it a moment late (a
  // window just opened is not mapped yet), and keys typed meanwhile are its.
  if ((event.type == KeyPress || event.type == KeyRelease) && window != nullptr && Find(KeyWindow()) != nullptr)
    window = KeyWindow();
  if (window == nullptr) {
    if (event.type == Expose && event.xexpose.count == 0) m_tooltips->Exposed(event.xexpose.window);
    return;
  }
  if (IsInputEvent(event.type) && !TakesInput(window)) return;
  SShown* shown = Find(window);
  // Input can close and free the window: it stays alive until the event is handled.
  Retain(window);
  const double height = ContentRect(window).size.height;
  // X counts pixel rows down from the top edge; the layer's points count up
  // from the bottom, a pixel at its bottom edge (as frames are half-open).
  auto base = [&](int x, int y) { return MakePoint(x, height - 1 - y); };
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) {
        DisplayIfNeeded(window);
        Present(window, true);
      }
      break;
    case MapNotify:
      shown->mapped = true;
      // The key window takes the display's keyboard too.
      if (IsKeyWindow(window) && shown->parent == 0) FocusXWindow(shown->xwindow, CurrentTime);
      Present(window, true);
      break;
    case UnmapNotify:
      shown->mapped = false;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == shown->xwindow) {
        shown->destroyed = true;
        shown->mapped = false;
      }
      break;
    case ConfigureNotify: {
      Window child = 0;
      int rootX = 0, rootY = 0;
      XTranslateCoordinates(Dpy(m_display), shown->xwindow, DefaultRootWindow(Dpy(m_display)), 0, 0, &rootX, &rootY,
                            &child);
      const int width = event.xconfigure.width, newHeight = event.xconfigure.height;
      if (width == shown->width && newHeight == shown->height && rootX == shown->x && rootY == shown->y) break;
      shown->x = rootX;
      shown->y = rootY;
      shown->width = width;
      shown->height = newHeight;
      const double screenHeight = DisplayHeight(Dpy(m_display), DefaultScreen(Dpy(m_display)));
      const NRect content = MakeRect(rootX, screenHeight - rootY - newHeight, width, newHeight);
      SetFrame(window, FrameRectForContentRect(content, StyleMask(window)));
      DisplayIfNeeded(window);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = event.xbutton;
      const unsigned modifiers = Modifiers(b.state);
      if (b.button == Button4 || b.button == Button5) {
        if (event.type == ButtonPress) InjectScrollWheel(window, base(b.x, b.y), b.button == Button4 ? 1.0 : -1.0, modifiers);
        break;
      }
      const int button = NativeButton(b.button);
      if (button < 0) break;
      m_tooltips->Cancel();
      if (event.type == ButtonPress) {
        m_heldButton = b.button;
        m_heldIn = window;
        // Click to focus, as a window manager would: the keys follow the click.
        FocusXWindow(shown->xwindow, b.time);
        const bool again = b.button == m_lastPressButton && b.time - m_lastPressTime < 400 &&
                           std::abs(b.x - m_lastPressX) <= 4 && std::abs(b.y - m_lastPressY) <= 4;
        m_clickCount = again ? m_clickCount + 1 : 1;
        m_lastPressButton = b.button;
        m_lastPressTime = b.time;
        m_lastPressX = b.x;
        m_lastPressY = b.y;
        // A click in an embedded window is the user's in the host's window,
        // which is active: it acts at once rather than only activating.
        if (shown->parent != 0 && !IsKeyWindow(window)) {
          m_followingX = true;
          MakeKeyWindow(window);
          m_followingX = false;
        }
        InjectMouseDown(window, button, base(b.x, b.y), m_clickCount, modifiers);
      } else {
        if (b.button == m_heldButton) m_heldButton = 0;
        InjectMouseUp(window, button, base(b.x, b.y), std::max(1, m_clickCount), modifiers);
      }
      break;
    }
    case MotionNotify: {
      const XMotionEvent& m = event.xmotion;
      const unsigned modifiers = Modifiers(m.state);
      if (m.state & Button1Mask) {
        InjectMouseDragged(window, 0, base(m.x, m.y), modifiers);
      } else if (m.state & Button3Mask) {
        InjectMouseDragged(window, 1, base(m.x, m.y), modifiers);
      } else if (m.state & Button2Mask) {
        InjectMouseDragged(window, 2, base(m.x, m.y), modifiers);
      } else {
        InjectMouseMoved(window, base(m.x, m.y), modifiers);
        m_tooltips->PointerMoved(window, base(m.x, m.y), m.x_root, m.y_root);
      }
      break;
    }
    case EnterNotify:
      InjectMouseMoved(window, base(event.xcrossing.x, event.xcrossing.y), Modifiers(event.xcrossing.state));
      m_tooltips->PointerMoved(window, base(event.xcrossing.x, event.xcrossing.y), event.xcrossing.x_root,
                               event.xcrossing.y_root);
      break;
    case LeaveNotify:
      m_tooltips->Cancel();
      // Outside every view, so that the tracking areas see the pointer leave.
      InjectMouseMoved(window, base(-1, static_cast<int>(height) + 1), Modifiers(event.xcrossing.state));
      break;
    case FocusIn:
    case FocusOut: {
      // A tip goes with the keys; the focus moving from the pointer's to the
      // window itself reports "out" first and leaves the keys where they were.
      if (event.type == FocusOut && !KeysStillReach(*shown)) m_tooltips->Cancel();
      // A menu's keyboard grab lends the keys for a while; the window stays key.
      if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab) break;
      // A report older than the focus the program chose since is out of date;
      // a window that loses the focus while X still sends it the keys (the
      // focus moving from the pointer's to the window itself) stays key.
      if (event.xfocus.serial < m_focusSerial) break;
      if (event.type == FocusOut && KeysStillReach(*shown)) break;
      m_followingX = true;
      if (event.type == FocusIn)
        MakeKeyWindow(window);
      else
        ResignKeyWindow(window);
      m_followingX = false;
      break;
    }
    case KeyPress:
    case KeyRelease: {
      XKeyEvent& k = event.xkey;
      if (event.type == KeyPress) m_tooltips->Cancel();
      if (event.type == KeyRelease) {
        // The release of a press the parent was sent goes there too.
        auto forwarded = std::find(m_forwardedKeys.begin(), m_forwardedKeys.end(), k.keycode);
        if (forwarded != m_forwardedKeys.end()) {
          m_forwardedKeys.erase(forwarded);
          if (shown->parent != 0) SendKeyToParent(*shown, &k);
        }
      }
      char text[16];
      KeySym key = NoSymbol;
      const int length = XLookupString(&k, text, sizeof(text), &key, nullptr);
      const unsigned modifiers = Modifiers(k.state);
      if (const unsigned flag = ModifierOfKey(key)) {
        InjectFlagsChanged(window, event.type == KeyPress ? modifiers | flag : modifiers & ~flag);
        break;
      }
      char32_t c = CharacterOf(key);
      if (c == 0 && length == 1) c = static_cast<unsigned char>(text[0]);
      // Without the modifiers other than shift: the key as its label reads.
      const std::string plain = Utf8(CharacterOf(XLookupKeysym(&k, (k.state & ShiftMask) ? 1 : 0)));
      const std::string characters = Utf8(c);
      if (characters.empty() && plain.empty()) break;
      if (event.type == KeyPress) {
        // In hand while the views see it, for ForwardKeyToParent.
        m_keyInHand = &k;
        m_keyWindow = window;
        InjectKeyDown(window, characters.c_str(), modifiers, 0, plain.c_str());
        m_keyInHand = nullptr;
        m_keyWindow = nullptr;
      } else {
        InjectKeyUp(window, characters.c_str(), modifiers, 0, plain.c_str());
      }
      break;
    }
    case ClientMessage:
      if (static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteAtom) Close(window);
      break;
    default:
      break;
  }
  Release(window);
}

bool CX11Presenter::TrackMenu(CMenu* menu, CView* view, const NRect& rect, int current, std::vector<int>* path) {
  CWindow* window = Native::WindowOf(view);
  const SShown* shown = Find(window);
  if (shown == nullptr || !IsVisible(window)) return false;
  m_tooltips->Cancel();
  // The rectangle's top-left corner on the display.
  const NRect base = ConvertRect(view, rect, nullptr);
  const double height = ContentRect(window).size.height;
  NPoint corner = MakePoint(shown->x + base.origin.x, shown->y + height - MaxY(base));
  if (shown->parent != 0) {
    // Its parent may have moved it on the screen without telling it.
    Window child = 0;
    int rootX = 0, rootY = 0;
    ::Display* dpy = Dpy(m_display);
    if (XTranslateCoordinates(dpy, shown->xwindow, DefaultRootWindow(dpy), 0, 0, &rootX, &rootY, &child))
      corner = MakePoint(rootX + base.origin.x, rootY + height - MaxY(base));
  }
  m_releaseQueued = false;
  Retain(window);
  // With a live pump the program's render, timers and stop signal go on
  // while the menu is open, in the mode the loop was in when it opened.
  std::function<void()> idle;
  if (LivePump() != nullptr) {
    const std::string mode = *CurrentMode() != '\0' ? CurrentMode() : kDefaultMode;
    idle = [mode] { RunLiveTurn(mode.c_str()); };
  }
  const bool tracking = m_trackingMenu;
  m_trackingMenu = true;
  *path = TrackX11Menu(m_display, menu, corner, current, [this](void* event) { return DispatchDuringMenu(event); },
                       idle);
  m_trackingMenu = tracking;
  ReleaseConsumedPress();
  Release(window);
  return true;
}

bool CX11Presenter::DispatchDuringMenu(void* raw) {
  XEvent& event = *static_cast<XEvent*>(raw);
  switch (event.type) {
    case Expose:
    case ConfigureNotify:
    case MapNotify:
      Dispatch(raw);
      return true;
    case ButtonRelease:
      // Delivered after the menu, in its turn.
      if (event.xbutton.button == m_heldButton) m_releaseQueued = true;
      return false;
    default:
      return false;
  }
}

// A release the menu's grab took from the display never reaches the window the
// press went to: it gets one where the pointer is, so no view waits for it.
void CX11Presenter::ReleaseConsumedPress() {
  if (m_heldButton == 0 || m_releaseQueued) return;
  CWindow* window = const_cast<CWindow*>(m_heldIn);
  const SShown* shown = Find(window);
  if (shown == nullptr) {
    m_heldButton = 0;
    return;
  }
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(Dpy(m_display), shown->xwindow, &root, &child, &rootX, &rootY, &x, &y, &mask)) return;
  if (mask & (Button1Mask << (m_heldButton - 1))) return;  // still held: its own release will come
  const int button = NativeButton(m_heldButton);
  m_heldButton = 0;
  const double height = ContentRect(window).size.height;
  InjectMouseUp(window, button, MakePoint(x, height - 1 - y), std::max(1, m_clickCount), Modifiers(mask));
}

}  // namespace Native
}  // namespace Platform
