#pragma once
// Shows the layer's windows on an X display: one top-level X window per shown
// native window, its cairo surface copied in on expose and, after every display
// pass, the rectangles the pass drew (X11Pixels), its size and title kept in step both ways, and the display's pointer,
// wheel, key, crossing and focus events turned into the layer's injected
// input; the display's keyboard follows the layer's key window, and keys go
// to it. Closing the X window sends "close" to the native window. A window
// may instead live inside another program's X window (EmbedIn): a borderless
// child there, which the other program places and whose keys the views leave
// can go back to it (ForwardKeyToParent). Menus are
// tracked in pop-up windows on the display (X11Menu), tooltips show in one
// when the pointer rests (X11Tooltip), and while it is open the layer's
// screen is the display's.
//
//   std::unique_ptr<CX11Presenter> x = CX11Presenter::Open();  // null: headless
//   if (x) SetWindowPresenter(x.get());
//   ... while running: x->ProcessEvents(), or poll ConnectionFd() first
//
// [main] for everything here.

#include <map>
#include <memory>
#include <vector>

#include "Platform/Native/Presenter.h"

namespace Platform {
namespace Native {

class CX11Tooltips;

class NATIVE_API CX11Presenter : public IWindowPresenter {
public:
  // Connects to the display named (null: $DISPLAY); null when there is none.
  static std::unique_ptr<CX11Presenter> Open(const char* displayName = nullptr);
  // Destroys the X windows, stops presenting when it is the layer's presenter,
  // and disconnects.
  ~CX11Presenter() override;
  CX11Presenter(const CX11Presenter&) = delete;
  CX11Presenter& operator=(const CX11Presenter&) = delete;

  // Handles every event the display has queued; returns how many.
  int ProcessEvents();
  // The connection's file descriptor, to wait on.
  int ConnectionFd() const;
  // Whether events were already read from the connection and wait in its
  // queue: then the descriptor stays quiet although there is input.
  bool HasQueuedEvents() const;
  // The X connection (a Display*) and the X window showing a native window
  // (0 while not shown), for callers that talk to the display themselves.
  void* Connection() const { return m_display; }
  // How many display passes drew so far: it moves while anything on screen
  // changes.
  unsigned long long DrawnPasses() const { return m_drawnPasses; }
  unsigned long XWindowOf(const CWindow* window) const;

  // From its next showing on, the window is a child of the X window `parent`
  // (another client's, on this display) at its top-left corner, without the
  // window manager: its size follows the window's, the parent places it, and
  // the keyboard comes to it only with a click in it. 0: a top-level window
  // again.
  void EmbedIn(CWindow* window, unsigned long parent);
  // Sends the key press being handled, which the views of an embedded window
  // left unused, to the window's parent, and that key's release after it;
  // false when no key of an embedded window is being handled.
  bool ForwardKeyToParent();
  // Whether a menu is being tracked (TrackMenu has not answered yet).
  bool IsTrackingMenu() const { return m_trackingMenu; }

  void WindowShown(CWindow* window) override;
  void WindowHidden(CWindow* window) override;
  void WindowChanged(CWindow* window) override;
  void WindowDisplayed(CWindow* window) override;
  void WindowGone(CWindow* window) override;
  void KeyWindowChanged(CWindow* window) override;
  bool TrackMenu(CMenu* menu, CView* view, const NRect& rect, int current, std::vector<int>* path) override;

private:
  struct SShown;
  explicit CX11Presenter(void* display);
  SShown* Find(const CWindow* window) const;
  CWindow* WindowOf(unsigned long xwindow) const;
  // Copies the window's pixels in: all of them, or what the last pass drew.
  void Present(CWindow* window, bool whole);
  void Dispatch(void* event);
  bool DispatchDuringMenu(void* event);
  void ReleaseConsumedPress();
  void FocusXWindow(unsigned long xwindow, unsigned long time);
  bool KeysStillReach(const SShown& shown) const;
  void SendKeyToParent(const SShown& shown, void* keyEvent);
  bool GoneWithParent(SShown& shown);

  void* m_display;
  unsigned long m_deleteAtom = 0;
  std::map<const CWindow*, std::unique_ptr<SShown>> m_shown;
  // The last press, for click counts.
  unsigned long m_lastPressTime = 0;
  unsigned m_lastPressButton = 0;
  int m_lastPressX = 0, m_lastPressY = 0, m_clickCount = 0;
  // The button held in a window (0: none), so that a release a menu took
  // from the display still reaches the window.
  unsigned m_heldButton = 0;
  const CWindow* m_heldIn = nullptr;
  bool m_releaseQueued = false;
  bool m_trackingMenu = false;  // TrackX11Menu reads the display meanwhile
  std::unique_ptr<CX11Tooltips> m_tooltips;
  // The request from which on X's focus reports are current: the last focus
  // we asked for, or the last key window the layer chose. Earlier reports
  // arriving late would take the keys back from a window opened since.
  unsigned long m_focusSerial = 0;
  bool m_followingX = false;  // a key change that X reported, not to be sent back
  unsigned long long m_drawnPasses = 0;
  std::map<const CWindow*, unsigned long> m_parents;  // of the embedded windows
  // The key press being handled (an XKeyEvent) and the window it is for;
  // the keys sent to a parent, whose releases follow them.
  void* m_keyInHand = nullptr;
  const CWindow* m_keyWindow = nullptr;
  std::vector<unsigned> m_forwardedKeys;
};

}  // namespace Native
}  // namespace Platform
