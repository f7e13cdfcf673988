#pragma once
// The layer's GUI inside a program that owns the thread's event loop and
// only lends it turns (a plug-in host's GUI thread calling a UI's idle): the
// layer opens the X display itself, shows windows there (embedded in the
// program's windows with CX11Presenter::EmbedIn) and does its work in turns
// that never wait.
//
// A turn handles the display's input, fires the timers the wall clock has
// reached and draws what changed. Menus and modal dialogs keep their own
// loops, which wait for the user: a turn runs on a stack of its own, and
// where such a loop would wait, the turn returns instead; the next turn goes
// on inside the loop from there. So while a menu or a dialog is open each
// turn is one step of its loop, and the program's own work (and its other
// windows) go on between them. Outside a turn (an alert while a window is
// being opened) the loops wait on the display as a live pump's would.
//
//   CHostedLoop* loop = CHostedLoop::Acquire();    // null: no display
//   ... loop->Presenter().EmbedIn(window, parent); show the window
//   ... at every idle call: loop->Turn();
//   ... before closing a window: loop->EndModals(); then loop->Release()
//
// [main] for everything here: the thread that made the first one.

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CX11Presenter;

class NATIVE_API CHostedLoop {
public:
  // The process's hosted loop with one more user: made on the first call,
  // connected to the display named (null: $DISPLAY), then the layer's
  // presenter and live pump. Null when the display cannot be opened (and
  // when another presenter already shows the layer's windows).
  static CHostedLoop* Acquire(const char* displayName = nullptr);
  // One user less; the last ends the menus and dialogs still open, stops
  // presenting and disconnects.
  void Release();

  CX11Presenter& Presenter();
  // One turn of the layer's work, or one step of the menu or dialog a turn
  // opened; returns without waiting.
  void Turn();
  // Whether a menu or dialog opened in a turn is still open: its loop goes
  // on in the next turn.
  bool IsSuspended() const;
  // Dismisses every menu and dialog that turns opened (their callers see a
  // dismissal) and lets their code run to its end, so that their windows and
  // whatever they belong to can be closed.
  void EndModals();

  CHostedLoop(const CHostedLoop&) = delete;
  CHostedLoop& operator=(const CHostedLoop&) = delete;

private:
  struct SState;
  CHostedLoop();
  ~CHostedLoop();
  SState* m_state;
};

}  // namespace Native
}  // namespace Platform
