#pragma once
// The instance's editor inside another program's window, which that program
// gives only as an X window id (a plug-in UI host), on the display the native
// layer opens itself. The editor opens, through the process's view, in a
// borderless window of its size that lives as the parent's child; each new
// size it takes resizes that window and is told to the host; the key presses
// it leaves go to the parent, where the host's shortcuts are; and its timers,
// input and drawing run in the host's turns (Native/HostedLoop), where menus
// and dialogs, too, go on one step a turn. Closing leaves the instance as it
// was, and opening again shows the editor as it was left.
//
// [main] for everything here: the host's GUI thread.

#include <cstdint>

namespace Platform {
namespace Native {
class CHostedLoop;
class CWindow;
}  // namespace Native
}  // namespace Platform

namespace PluginHost {

class CProcess;

namespace LV2UI {

class CForeignView {
public:
  // A new size of the editor, in pixels, once it is open.
  using SizeChanged = void (*)(void* user, int32_t width, int32_t height);

  explicit CForeignView(CProcess& process);  // borrowed; it outlives this
  ~CForeignView();  // closes
  CForeignView(const CForeignView&) = delete;
  CForeignView& operator=(const CForeignView&) = delete;

  // Opens the editor in the X window `parent` of the display named (null:
  // $DISPLAY). False, with nothing left open, when the display cannot be
  // opened or the instance shows no editor. `sizeChanged` may be null.
  bool Open(unsigned long parent, const char* displayName, SizeChanged sizeChanged, void* user);
  bool IsOpen() const { return m_window != nullptr; }
  // The X window that shows the editor, the parent's child (0 while closed).
  unsigned long GetXWindow() const;
  // The editor's size in pixels (0 x 0 while closed).
  void GetSize(int32_t* width, int32_t* height) const;
  // One turn of the editor's work (and of every editor of the process); never waits.
  void Idle();
  // Ends the menus and dialogs still open (those of every editor of the
  // process, which share one turn), closes the editor and its window.
  void Close();

private:
  static void OnSizeChanged(void* user, int32_t width, int32_t height);
  static void OnKeyDown(void* user, const char* characters, uint32_t modifiers, uint32_t keyCode);

  CProcess& m_process;
  Platform::Native::CHostedLoop* m_loop = nullptr;  // one use of it while open
  Platform::Native::CWindow* m_window = nullptr;    // owned
  SizeChanged m_sizeChanged = nullptr;
  void* m_user = nullptr;
};

}  // namespace LV2UI
}  // namespace PluginHost
