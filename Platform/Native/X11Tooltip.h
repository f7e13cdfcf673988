#pragma once
// The tooltips of the X presenter's windows: once the pointer has rested over
// a window for kTooltipDelay seconds of the layer's clock (a timer of the
// calling thread's run loop, in every mode), the tooltip rectangle under it
// is asked for its text (HoverAtPoint) and the text shows in a small pop-up
// below the pointer, kept on the screen. It stays while the pointer moves
// within that rectangle and goes on anything else. Internal to the layer.
//
// [main] for everything here.

#include <memory>
#include <string>

#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

class CTimer;
class CWindow;
class CX11Popup;

const double kTooltipDelay = 0.7;

class CX11Tooltips {
public:
  explicit CX11Tooltips(void* display);
  ~CX11Tooltips();
  CX11Tooltips(const CX11Tooltips&) = delete;
  CX11Tooltips& operator=(const CX11Tooltips&) = delete;

  // The pointer moved, no button down, to `point` of the window (its base
  // coordinates) at (rootX, rootY) on the screen.
  void PointerMoved(CWindow* window, const NPoint& point, int rootX, int rootY);
  // A press, a key, the pointer gone: the tip goes and the wait stops.
  void Cancel();
  // The window is hidden or going: the same, when the tip is about it.
  void Forget(const CWindow* window);

  // Redraws the tip when the exposed X window is its pop-up; false otherwise.
  bool Exposed(unsigned long xwindow);

  bool IsShown() const;
  const std::string& Text() const { return m_text; }

private:
  static void Due(CTimer* timer, void* info);
  void Show();
  void StopTimer();
  void Draw();

  void* m_display;
  std::unique_ptr<CX11Popup> m_popup;
  CTimer* m_timer = nullptr;  // one reference, while waiting
  CWindow* m_window = nullptr;  // not retained; forgotten when it goes
  NPoint m_point;
  int m_rootX = 0, m_rootY = 0;
  int m_tag = 0;  // the rectangle the shown tip is about
  std::string m_text;
};

}  // namespace Native
}  // namespace Platform
