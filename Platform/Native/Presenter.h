#pragma once
// Where the layer's windows are shown. Headless by default: windows live only
// in their cairo surfaces. A presenter, once set, hears of every window's life
// and shows it somewhere (Native/X11Presenter on an X display).
//
// [main] for everything here.

#include <vector>

#include "Platform/Native/Geometry.h"
#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CMenu;
class CView;
class CWindow;

class NATIVE_API IWindowPresenter {
public:
  virtual ~IWindowPresenter() = default;
  virtual void WindowShown(CWindow* window) = 0;      // ordered front
  virtual void WindowHidden(CWindow* window) = 0;     // ordered out
  virtual void WindowChanged(CWindow* window) = 0;    // frame or title
  virtual void WindowDisplayed(CWindow* window) = 0;  // after a display pass drew into its surface
  virtual void WindowGone(CWindow* window) = 0;       // being deallocated
  virtual void KeyWindowChanged(CWindow* /*window*/) {}  // the new key window, null when none is
  // Shows the menu over the rectangle of the view (the view's coordinates),
  // its item `current` selected (a list's item; -1: none), and tracks it
  // until the user chooses or dismisses it: sets the path of the choice, one
  // item index per menu level (empty: dismissed), and answers true. False
  // (the default) leaves the menu to the script (Menu.h).
  virtual bool TrackMenu(CMenu* /*menu*/, CView* /*view*/, const NRect& /*rect*/, int /*current*/,
                         std::vector<int>* /*path*/) {
    return false;
  }
};

// Borrowed; null goes back to headless. Windows already shown are not replayed.
NATIVE_API void SetWindowPresenter(IWindowPresenter* presenter);
NATIVE_API IWindowPresenter* WindowPresenter();

}  // namespace Native
}  // namespace Platform
