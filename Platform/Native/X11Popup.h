#pragma once
// A pop-up window of the X presenter: override-redirect (no window manager
// places, frames or focuses it), drawn with cairo. Menus and tooltips show in
// them. Internal to the layer.
//
// [main] for everything here.

#include <cairo.h>

#include <string>

#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

class CX11Popup {
public:
  // `kind` names its _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_POPUP_MENU", …).
  // Nothing is made until the first Place.
  CX11Popup(void* display, const char* kind);
  ~CX11Popup();
  CX11Popup(const CX11Popup&) = delete;
  CX11Popup& operator=(const CX11Popup&) = delete;

  // Gives it this frame (root coordinates, top-down) and shows it on top.
  void Place(const NRect& frame);
  void Hide();
  bool IsShown() const { return m_shown; }
  unsigned long XWindow() const { return m_window; }
  const NRect& Frame() const { return m_frame; }

  // A context drawing into the window's pixels (after Place; destroy it,
  // then Flush). Texts are drawn there, not on the X server, which would keep
  // glyphs of the display's for as long as the process lives.
  cairo_t* BeginDrawing();
  // Copies the pixels into the window; also what an exposure needs.
  void Flush();

private:
  void* m_display;
  std::string m_kind;
  unsigned long m_window = 0;
  cairo_surface_t* m_surface = nullptr;  // draws into the window
  cairo_surface_t* m_pixels = nullptr;   // what it shows
  NRect m_frame;
  bool m_shown = false;
};

// The font pop-ups draw their texts in, and a text's width in it.
void SelectPopupFont(cairo_t* cr);
double PopupTextWidth(const std::string& text);

// The display's screen, top-down.
NRect X11ScreenRect(void* display);

}  // namespace Native
}  // namespace Platform
