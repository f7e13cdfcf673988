/*
 * Waits for the pointer to rest, then asks the window for its tooltip and draws the text in a
 * pop-up. A move outside the shown tip's rectangle restarts a timer, whose firing goes through Due
 * to Show, which places the pop-up and has Draw fill it. The last move leaves its window and
 * position for the timer to use; the tag and text describe the last tip shown. The pop-up is made
 * on first need, then hidden and placed again.
 */
#include "Platform/Native/X11Tooltip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Native/RunLoop.h"
#include "Platform/Native/Tooltip.h"
#include "Platform/Native/Window.h"
#include "Platform/Native/X11Popup.h"

namespace Platform {
namespace Native {

namespace {

const double kTipPadding = 4;
const double kTipLineHeight = 16;
const double kTipBaseline = 12;
// Below the pointer's hot spot, clear of the arrow.
const int kTipOffsetX = 2;
const int kTipOffsetY = 20;

// Splits at each newline and keeps empty pieces: "a\n" gives "a" and "", so a trailing newline
// adds a blank line to the tip.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

CX11Tooltips::CX11Tooltips(void* display) : m_display(display) {}

// The timer carries a bare pointer to this object, so it must be invalidated before the object
// goes.
CX11Tooltips::~CX11Tooltips() { StopTimer(); }

bool CX11Tooltips::IsShown() const { return m_popup && m_popup->IsShown(); }

void CX11Tooltips::StopTimer() {
  if (m_timer == nullptr) return;
  InvalidateTimer(m_timer);
  Release(m_timer);
  m_timer = nullptr;
}

void CX11Tooltips::PointerMoved(CWindow* window, const NPoint& point, int rootX, int rootY) {
  if (IsShown()) {
    // Within the same rectangle the tip stays where it opened.
    if (window == m_window && HoverAtPoint(window, point).tag == m_tag) return;
    m_popup->Hide();
  }
  m_window = window;
  m_point = point;
  m_rootX = rootX;
  m_rootY = rootY;
  StopTimer();
  m_timer = CreateTimer(AbsoluteTimeNow() + kTooltipDelay, 0, &CX11Tooltips::Due, this);
  AddTimer(CurrentRunLoop(), m_timer, kCommonModes);
}

void CX11Tooltips::Cancel() {
  StopTimer();
  if (IsShown()) m_popup->Hide();
  m_window = nullptr;
}

void CX11Tooltips::Forget(const CWindow* window) {
  if (window == m_window) Cancel();
}

bool CX11Tooltips::Exposed(unsigned long xwindow) {
  if (!IsShown() || m_popup->XWindow() != xwindow) return false;
  m_popup->Flush();
  return true;
}

void CX11Tooltips::Due(CTimer*, void* info) { static_cast<CX11Tooltips*>(info)->Show(); }

void CX11Tooltips::Show() {
  // The wait is over whatever follows, so the early returns below leave no timer behind.
  StopTimer();
  if (m_window == nullptr || !IsVisible(m_window)) return;
  const CHover hover = HoverAtPoint(m_window, m_point);
  if (!hover.shown || hover.text.empty()) return;
  m_tag = hover.tag;
  m_text = hover.text;
  double width = 0;
  const std::vector<std::string> lines = Lines(m_text);
  for (const std::string& line : lines) width = std::max(width, std::ceil(PopupTextWidth(line)));
  // The extra 2 is the one-pixel border on both sides: two lines, the wider 100, make a tip 110 by
  // 40.
  const NSize size = MakeSize(width + 2 * kTipPadding + 2, lines.size() * kTipLineHeight + 2 * kTipPadding);
  const NRect screen = X11ScreenRect(m_display);
  // With the pointer at 1070 on a screen ending at 1080, a tip 24 high would reach 1114, so it
  // goes to 1042 instead.
  double y = m_rootY + kTipOffsetY;
  // Above the pointer when there is no room below it.
  if (y + size.height > MaxY(screen)) y = m_rootY - size.height - 4;
  // The left edge wins: a tip wider than the screen is cut at the right.
  const double x = std::max(screen.origin.x, std::min<double>(m_rootX + kTipOffsetX, MaxX(screen) - size.width));
  y = std::max(screen.origin.y, y);
  if (!m_popup) m_popup.reset(new CX11Popup(m_display, "_NET_WM_WINDOW_TYPE_TOOLTIP"));
  m_popup->Place(MakeRect(x, y, size.width, size.height));
  Draw();
}

void CX11Tooltips::Draw() {
  const NRect& frame = m_popup->Frame();
  cairo_t* cr = m_popup->BeginDrawing();
  cairo_set_source_rgb(cr, 1.0, 1.0, 0.88);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.46, 0.46, 0.46);
  cairo_set_line_width(cr, 1);
  // The half-pixel offset makes the one-wide stroke cover whole pixels instead of blurring over
  // two.
  cairo_rectangle(cr, 0.5, 0.5, frame.size.width - 1, frame.size.height - 1);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  double y = kTipPadding + kTipBaseline;
  for (const std::string& line : Lines(m_text)) {
    cairo_move_to(cr, kTipPadding + 1, y);
    cairo_show_text(cr, line.c_str());
    y += kTipLineHeight;
  }
  cairo_destroy(cr);
  m_popup->Flush();
}

}  // namespace Native
}  // namespace Platform
