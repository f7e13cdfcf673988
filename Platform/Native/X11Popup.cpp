/*
 * Pairs an off-screen cairo image with an override-redirect X window of the same size. Place must
 * come first: it creates or resizes both and maps the window. BeginDrawing then gives a context on
 * the image, and Flush copies the finished image across, so an exposure needs another Flush but no
 * redrawing. Hide only unmaps, leaving window and image for the next Place. Measuring and drawing
 * share one font setup, so widths match what is drawn.
 */
#include "Platform/Native/X11Popup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>

#include "Platform/Native/ControlDrawing.h"

namespace Platform {
namespace Native {

namespace {

::Display* Dpy(void* display) { return static_cast< ::Display*>(display); }

const double kPopupFontSize = 13;

// Rounds up so fractional content is not cut, and never below 1, since X refuses an empty window:
// 20.2 gives 21, 0 gives 1.
int Side(double length) { return std::max(1, static_cast<int>(std::ceil(length))); }

}  // namespace

CX11Popup::CX11Popup(void* display, const char* kind) : m_display(display), m_kind(kind != nullptr ? kind : "") {}

CX11Popup::~CX11Popup() {
  if (m_pixels != nullptr) cairo_surface_destroy(m_pixels);
  // Before the window goes, because this surface still refers to it.
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  if (m_window != 0) {
    XDestroyWindow(Dpy(m_display), m_window);
    XFlush(Dpy(m_display));
  }
}

void CX11Popup::Place(const NRect& frame) {
  ::Display* dpy = Dpy(m_display);
  const int x = static_cast<int>(std::lround(frame.origin.x)), y = static_cast<int>(std::lround(frame.origin.y));
  const int width = Side(frame.size.width), height = Side(frame.size.height);
  if (m_window == 0) {
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = WhitePixel(dpy, screen);
    attributes.event_mask = ExposureMask;
    m_window = XCreateWindow(dpy, RootWindow(dpy, screen), x, y, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWEventMask, &attributes);
    // Never the keyboard's: a pop-up must not take the focus from the window under it.
    XWMHints hints = {};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(dpy, m_window, &hints);
    if (!m_kind.empty()) {
      // Xlib reads format 32 data as an array of longs, which an Atom matches, so its address can
      // be passed as it is.
      Atom type = XInternAtom(dpy, m_kind.c_str(), False);
      XChangeProperty(dpy, m_window, XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&type), 1);
    }
    m_surface = cairo_xlib_surface_create(dpy, m_window, DefaultVisual(dpy, screen), width, height);
  } else {
    XMoveResizeWindow(dpy, m_window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // cairo does not notice the resize by itself and would keep drawing to the old bounds.
    cairo_xlib_surface_set_size(m_surface, width, height);
  }
  // A move at the same size keeps the drawing; a new size starts with a blank image that must be
  // drawn again before Flush.
  if (m_pixels == nullptr || cairo_image_surface_get_width(m_pixels) != width ||
      cairo_image_surface_get_height(m_pixels) != height) {
    if (m_pixels != nullptr) cairo_surface_destroy(m_pixels);
    m_pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  m_frame = MakeRect(x, y, width, height);
  XMapRaised(dpy, m_window);
  m_shown = true;
  XFlush(dpy);
}

void CX11Popup::Hide() {
  if (m_window == 0 || !m_shown) return;
  XUnmapWindow(Dpy(m_display), m_window);
  XFlush(Dpy(m_display));
  m_shown = false;
}

cairo_t* CX11Popup::BeginDrawing() {
  cairo_t* cr = cairo_create(m_pixels);
  SelectPopupFont(cr);
  return cr;
}

void CX11Popup::Flush() {
  // While hidden nothing is copied, but the image keeps what was drawn.
  if (m_surface == nullptr || !m_shown) return;
  cairo_surface_flush(m_pixels);
  cairo_t* cr = cairo_create(m_surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, m_pixels, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Order matters: cairo first hands its pending drawing to Xlib, then XFlush sends Xlib's buffer
  // to the server.
  cairo_surface_flush(m_surface);
  XFlush(Dpy(m_display));
}

void SelectPopupFont(cairo_t* cr) {
  // Without a font on the system, cairo's built-in default draws.
  cairo_set_font_face(cr, SansFace());
  cairo_set_font_size(cr, kPopupFontSize);
}

double PopupTextWidth(const std::string& text) {
  // One pixel is enough, as the text is only measured.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  SelectPopupFont(cr);
  cairo_text_extents_t extents = {};
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The advance, unlike the ink width, counts trailing spaces.
  return extents.x_advance;
}

NRect X11ScreenRect(void* display) {
  ::Display* dpy = Dpy(display);
  const int screen = DefaultScreen(dpy);
  return MakeRect(0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
}

}  // namespace Native
}  // namespace Platform
