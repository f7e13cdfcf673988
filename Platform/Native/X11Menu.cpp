/*
 * Shows a pop-up menu on an X11 display and runs its own event loop until the user chooses an item
 * or dismisses it. TrackX11Menu hands the menu to a CTracker, whose Run grabs pointer and keyboard
 * and passes events to Handle. The open menus form a stack of levels, the root first; mouse and
 * keys change a level's selection, which opens and closes the levels below it. The result is the
 * path of selected indices from root to deepest level, empty when nothing was chosen. Events of
 * other windows go to the caller's handler or wait in a queue that is put back afterwards.
 */
#include "Platform/Native/X11Menu.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "Platform/Native/LivePump.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/MenuTracking.h"
#include "Platform/Native/Utf8.h"
#include "Platform/Native/X11Popup.h"

namespace Platform {
namespace Native {

namespace {

// How long the grab is tried for when another client holds the pointer.
const int kGrabAttempts = 50;
// In microseconds: 50 attempts with pauses of 10 ms give up after about half a second.
const useconds_t kGrabPause = 10000;

// Text baseline within an item, and the colours of the pop-ups.
const double kBaseline = 15;
struct SColour {
  double r, g, b;
};
const SColour kBackground = {0.95, 0.95, 0.95};
const SColour kFrame = {0.55, 0.55, 0.55};
const SColour kSelected = {0.22, 0.46, 0.84};
const SColour kText = {0.08, 0.08, 0.08};
const SColour kSelectedText = {1, 1, 1};
const SColour kDisabledText = {0.6, 0.6, 0.6};
const SColour kSeparator = {0.8, 0.8, 0.8};

void SetColour(cairo_t* cr, const SColour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// One open menu. The rectangles in `layout` are relative to the pop-up's corner, `selected` is -1
// for none, and removing the level destroys its pop-up.
struct SLevel {
  CMenu* menu = nullptr;
  CMenuLayout layout;
  std::unique_ptr<CX11Popup> popup;
  int selected = -1;
};

// Good for one Run, since m_done and m_chosen are not reset. It does not retain the menu;
// TrackX11Menu does.
class CTracker {
public:
  CTracker(::Display* dpy, const OtherX11Event& other, const std::function<void()>& idle)
      : m_dpy(dpy), m_other(other), m_idle(idle), m_screen(X11ScreenRect(dpy)) {}

  std::vector<int> Run(CMenu* menu, const NPoint& corner, int current) {
    const CMenuLayout layout = LayOutMenu(menu, &PopupTextWidth);
    const NPoint at = PlacePopup(corner, MakeSize(layout.width, layout.height), m_screen);
    // Grabbed as soon as it shows, drawn after: what the user does once it
    // looks like a menu reaches it.
    Open(menu, layout, at, false);
    // Set directly rather than through Select, which would draw before the grab is made.
    if (IsSelectableItem(ItemAtIndex(menu, current))) m_levels.back().selected = current;
    if (!Grab()) {
      Close(0);
      return {};
    }
    Draw(m_levels.back());
    while (!m_done) {
      // A true answer means look again for events before anything else is done.
      if (XPending(m_dpy) == 0 && LivePump() != nullptr && LivePump()->WaitInMenu()) continue;
      // With an idle callback the loop does not block in XNextEvent, which is then reached only
      // when an event is pending.
      if (m_idle) {
        if (IsMenuTrackingCancelled()) {
          Dismiss();
          break;
        }
        // The program goes on while nothing comes from the display.
        if (XPending(m_dpy) == 0) {
          m_idle();
          continue;
        }
      }
      XEvent event;
      XNextEvent(m_dpy, &event);
      Handle(event);
    }
    XUngrabKeyboard(m_dpy, CurrentTime);
    XUngrabPointer(m_dpy, CurrentTime);
    // XPutBackEvent puts an event at the head of the queue, hence the reverse walk: A, B, C are
    // put back as C, B, A and read again as A, B, C.
    Close(0);
    // What the other windows were sent meanwhile, in its order, for after the menu.
    for (auto it = m_queued.rbegin(); it != m_queued.rend(); ++it) XPutBackEvent(m_dpy, &*it);
    XFlush(m_dpy);
    return m_chosen;
  }

private:
  // May move the elements of m_levels, so a reference to a level taken before the call must not be
  // used after it. With `draw` false the caller has to draw the level.
  void Open(CMenu* menu, const CMenuLayout& layout, const NPoint& at, bool draw = true) {
    SLevel level;
    level.menu = menu;
    level.layout = layout;
    level.popup.reset(new CX11Popup(m_dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU"));
    level.popup->Place(MakeRect(at.x, at.y, layout.width, layout.height));
    m_levels.push_back(std::move(level));
    if (draw) Draw(m_levels.back());
  }

  // Closes the levels from `first` on.
  void Close(size_t first) {
    while (m_levels.size() > first) m_levels.pop_back();
    // Sends the removal of the windows to the server now instead of with some later request.
    XFlush(m_dpy);
  }

  // Both grabs are needed. The root level's window takes them because it stays open to the end,
  // and with owner events off all the input is reported to it; hence the handlers work with root
  // coordinates.
  bool Grab() {
    const Window window = m_levels.front().popup->XWindow();
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
      const int pointer = XGrabPointer(m_dpy, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
      if (pointer == GrabSuccess) {
        if (XGrabKeyboard(m_dpy, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) return true;
        // The pointer is given back before the pause, so that no attempt holds one grab without
        // the other.
        XUngrabPointer(m_dpy, CurrentTime);
      }
      usleep(kGrabPause);
    }
    return false;
  }

  CMenuItem* Selected(const SLevel& level) const { return ItemAtIndex(level.menu, level.selected); }

  // Selects an item of a level, closing the deeper levels unless it is the
  // item whose sub-menu they show.
  void Select(size_t depth, int index) {
    SLevel& level = m_levels[depth];
    // Selecting the same item again changes nothing, so its open sub-menu survives the pointer
    // moving over it. The reference stays valid below, as Close removes only deeper levels.
    if (level.selected == index) return;
    level.selected = index;
    Close(depth + 1);
    Draw(level);
  }

  // Opens the sub-menu of the selected item of the deepest level, if it has one.
  bool OpenSubmenu(bool selectFirst) {
    SLevel& level = m_levels.back();
    CMenuItem* item = Selected(level);
    // False tells Key that Return should choose the item instead.
    if (item == nullptr || item->submenu == nullptr || !IsSelectableItem(item)) return false;
    const NRect& frame = level.popup->Frame();
    NRect itemRect = level.layout.items[static_cast<size_t>(level.selected)];
    // From pop-up to root coordinates: an item at (1, 24) in a pop-up at (100, 200) lies at (101,
    // 224).
    itemRect.origin.x += frame.origin.x;
    itemRect.origin.y += frame.origin.y;
    const CMenuLayout layout = LayOutMenu(item->submenu, &PopupTextWidth);
    Open(item->submenu, layout, PlaceSubmenu(frame, itemRect, MakeSize(layout.width, layout.height), m_screen));
    // Uses the new size of the stack, not `level`, which Open may have left dangling.
    if (selectFirst) Select(m_levels.size() - 1, NextSelectableItem(item->submenu, -1, 1));
    return true;
  }

  // One index for each open level: the first item in the sub-menu of the root's third item gives
  // {2, 0}. Callers make sure the deepest selection is a selectable item.
  void Choose() {
    for (const SLevel& level : m_levels) m_chosen.push_back(level.selected);
    m_done = true;
  }

  void Dismiss() {
    m_chosen.clear();
    m_done = true;
  }

  // The deepest level holding a root point, or -1.
  int LevelAt(int x, int y) const {
    // Deepest first, since a sub-menu may overlap its parent and lies above it. The test before
    // the decrement lets the unsigned index reach 0 and stop.
    for (size_t i = m_levels.size(); i-- > 0;)
      if (PointInRect(MakePoint(x, y), m_levels[i].popup->Frame())) return static_cast<int>(i);
    return -1;
  }

  int ItemAt(size_t depth, int x, int y) const {
    const NRect& frame = m_levels[depth].popup->Frame();
    return ItemAtPoint(m_levels[depth].layout, MakePoint(x - frame.origin.x, y - frame.origin.y));
  }

  void PointerAt(int x, int y) {
    const int depth = LevelAt(x, y);
    if (depth < 0) {
      // Off the menus: the deepest level lets go of its item, unless that
      // item's sub-menu is open (it stays to be gone back to).
      SLevel& deepest = m_levels.back();
      if (deepest.selected >= 0) {
        deepest.selected = -1;
        Draw(deepest);
      }
      return;
    }
    const size_t at = static_cast<size_t>(depth);
    const int index = ItemAt(at, x, y);
    const bool selectable = IsSelectableItem(ItemAtIndex(m_levels[at].menu, index));
    // Over a separator or a disabled item the level's selection is cleared, which also closes the
    // deeper levels.
    Select(at, selectable ? index : -1);
    // Only when the level is now the deepest; otherwise the item's sub-menu is already open.
    // Hovering selects nothing inside it.
    if (selectable && at + 1 == m_levels.size()) OpenSubmenu(false);
  }

  void Released(int x, int y) {
    const int depth = LevelAt(x, y);
    if (depth < 0) return;
    const size_t at = static_cast<size_t>(depth);
    const int index = ItemAt(at, x, y);
    CMenuItem* item = ItemAtIndex(m_levels[at].menu, index);
    // Letting go on an item with a sub-menu leaves the menu open, as does letting go outside all
    // levels.
    if (!IsSelectableItem(item) || item->submenu != nullptr) return;
    Select(at, index);
    Choose();
  }

  void Key(XKeyEvent& key) {
    char text[16];
    KeySym symbol = NoSymbol;
    // The text is not terminated by XLookupString, so one byte is kept back for the zero written
    // below.
    const int length = XLookupString(&key, text, sizeof(text) - 1, &symbol, nullptr);
    SLevel& level = m_levels.back();
    const size_t depth = m_levels.size() - 1;
    switch (symbol) {
      case XK_Escape:
        Dismiss();
        return;
      case XK_Down:
      case XK_KP_Down:
        Select(depth, NextSelectableItem(level.menu, level.selected, 1));
        return;
      case XK_Up:
      case XK_KP_Up:
        Select(depth, NextSelectableItem(level.menu, level.selected, -1));
        return;
      case XK_Right:
      case XK_KP_Right:
        OpenSubmenu(true);
        return;
      case XK_Left:
      case XK_KP_Left:
        // Closes the deepest level and goes back to its parent; the root stays open.
        if (depth > 0) Close(depth);
        return;
      case XK_Return:
      case XK_KP_Enter:
      case XK_space:
        // An item with a sub-menu opens it, another selectable item is chosen, and with nothing
        // selected the key does nothing.
        if (IsSelectableItem(Selected(level)) && !OpenSubmenu(true)) Choose();
        return;
      default:
        break;
    }
    if (length <= 0) return;
    text[length] = 0;
    const std::u32string typed = DecodeUTF8(text);
    // Only a single character that is not a control character can look up an item.
    if (typed.size() != 1 || typed[0] < 0x20) return;
    const int index = ItemForLetter(level.menu, level.selected, typed[0]);
    // A letter moves the selection but does not choose.
    if (index >= 0) Select(depth, index);
  }

  bool IsOurs(Window window) const {
    for (const SLevel& level : m_levels)
      if (level.popup->XWindow() == window) return true;
    return false;
  }

  void Handle(XEvent& event) {
    switch (event.type) {
      case MotionNotify:
        m_moved = true;
        PointerAt(event.xmotion.x_root, event.xmotion.y_root);
        return;
      case ButtonPress:
        // A press outside every level dismisses the menu.
        if (LevelAt(event.xbutton.x_root, event.xbutton.y_root) < 0) {
          Dismiss();
          return;
        }
        m_pressed = true;
        PointerAt(event.xbutton.x_root, event.xbutton.y_root);
        return;
      case ButtonRelease:
        // The release of the click that opened the menu chooses nothing.
        if (m_pressed || m_moved) Released(event.xbutton.x_root, event.xbutton.y_root);
        return;
      case KeyPress:
        Key(event.xkey);
        return;
      case KeyRelease:
        return;
      case Expose:
        if (IsOurs(event.xexpose.window)) {
          // `count` tells how many exposures of the window are still to follow, so one Flush after
          // the last serves the whole series.
          if (event.xexpose.count == 0)
            for (SLevel& level : m_levels)
              if (level.popup->XWindow() == event.xexpose.window) level.popup->Flush();
          return;
        }
        break;
      default:
        if (IsOurs(event.xany.window)) return;
        break;
    }
    // The caller's handler has the first say; what it declines is kept until the menu has closed.
    if (!m_other || !m_other(&event)) m_queued.push_back(event);
  }

  void Draw(SLevel& level) {
    cairo_t* cr = level.popup->BeginDrawing();
    const CMenuLayout& layout = level.layout;
    SetColour(cr, kBackground);
    cairo_paint(cr);
    SetColour(cr, kFrame);
    cairo_set_line_width(cr, kMenuBorder);
    // A stroke lies half on each side of its path, so the path is set in by half the border to
    // keep the whole line inside the pop-up.
    cairo_rectangle(cr, kMenuBorder / 2.0, kMenuBorder / 2.0, layout.width - kMenuBorder, layout.height - kMenuBorder);
    cairo_stroke(cr);
    for (int i = 0; i < NumberOfItems(level.menu); ++i) {
      const CMenuItem* item = ItemAtIndex(level.menu, i);
      const NRect& r = layout.items[static_cast<size_t>(i)];
      if (item->separator) {
        SetColour(cr, kSeparator);
        cairo_set_line_width(cr, 1);
        // The half pixel centres a line one unit wide on a pixel row and keeps it sharp: an item
        // at y 20 and 9 high gives 24.5, which fills row 24.
        const double y = std::floor(r.origin.y + r.size.height / 2) + 0.5;
        cairo_move_to(cr, r.origin.x + 4, y);
        cairo_line_to(cr, MaxX(r) - 4, y);
        cairo_stroke(cr);
        continue;
      }
      const bool selected = i == level.selected;
      if (selected) {
        SetColour(cr, kSelected);
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        cairo_fill(cr);
      }
      // Disabled wins over selected. The tick and the arrow are drawn in the same colour as the
      // title.
      SetColour(cr, !item->enabled ? kDisabledText : selected ? kSelectedText : kText);
      if (item->state != 0) {
        // A tick in the mark column.
        const double x = r.origin.x + 6, y = r.origin.y + r.size.height / 2;
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 4, y + 4);
        cairo_line_to(cr, x + 11, y - 5);
        cairo_stroke(cr);
      }
      cairo_move_to(cr, r.origin.x + kMenuMarkWidth, r.origin.y + kBaseline);
      cairo_show_text(cr, item->title.c_str());
      if (!item->keyEquivalent.empty()) {
        const double width = PopupTextWidth(item->keyEquivalent);
        // Right-aligned by its measured width, clear of the trailing column where the sub-menu
        // arrow goes.
        cairo_move_to(cr, MaxX(r) - kMenuTrailerWidth - width, r.origin.y + kBaseline);
        cairo_show_text(cr, item->keyEquivalent.c_str());
      }
      if (item->submenu != nullptr) {
        const double x = MaxX(r) - 14, y = r.origin.y + r.size.height / 2;
        cairo_move_to(cr, x, y - 4);
        cairo_line_to(cr, x + 5, y);
        cairo_line_to(cr, x, y + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
    }
    cairo_destroy(cr);
    level.popup->Flush();
  }

  ::Display* m_dpy;
  OtherX11Event m_other;
  std::function<void()> m_idle;
  NRect m_screen;
  // Root first, each later level being the sub-menu of the selected item before it. Not empty
  // while the loop runs, which lets the handlers use back() freely.
  std::vector<SLevel> m_levels;
  std::vector<XEvent> m_queued;
  std::vector<int> m_chosen;
  bool m_done = false;
  bool m_pressed = false;
  bool m_moved = false;
};

}  // namespace

std::vector<int> TrackX11Menu(void* display, CMenu* menu, const NPoint& corner, int current,
                              const OtherX11Event& other, const std::function<void()>& idle) {
  if (display == nullptr || NumberOfItems(menu) == 0) return {};
  // Held while tracking, because the callbacks run the program's own code, which could release the
  // menu.
  Retain(menu);
  std::vector<int> path = CTracker(static_cast< ::Display*>(display), other, idle).Run(menu, corner, current);
  Release(menu);
  return path;
}

}  // namespace Native
}  // namespace Platform
