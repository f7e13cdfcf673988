#pragma once
// The editor's script: one event a line, read by ParseEditorScript and played
// on the host window by CEditorScriptPlayer.
//
// Playing runs on the run loop's timers (in every mode), so a menu or modal
// dialog that an event opens takes the next events inside its own loop: the
// menu's answer comes from a following "menu" line, a dialog's events from
// "dialog-…" lines. A line that needs a menu or dialog not open yet waits for
// it a second of loop time, then fails; a failure closes the open dialogs.
// All: [main].

#include <string>
#include <vector>

namespace Platform {
namespace Native {
class CMenu;
class CTimer;
class CView;
class CWindow;
}  // namespace Native
}  // namespace Platform

namespace Tools {
namespace PluginHostTool {

// The index path of the menu item PATH names (levels joined by "/"), for
// choosing it; false with the reason when there is none or it cannot be chosen
// (disabled, or it opens a sub-menu).
bool FindMenuPath(Platform::Native::CMenu* menu, const std::string& text, std::vector<int>* path, std::string* error);

// One scripted input event.
struct SEditorEvent {
  // click, rclick, down, drag, up, move, wheel, key, wait, menu,
  // dialog-click, dialog-set, dialog-tab, dialog-key
  std::string kind;
  double x = 0;
  double y = 0;
  double amount = 0;  // wheel delta, wait seconds
  std::string text;   // key characters, menu path, a dialog control's name
  std::string value;  // what dialog-set writes
  unsigned modifiers = 0;
  int line = 0;
};

// False with "line N: reason" for a line it cannot take.
bool ParseEditorScript(const std::string& text, std::vector<SEditorEvent>* events, std::string* error);

class CEditorScriptPlayer {
public:
  // The editor sits at the content view's top-left corner.
  CEditorScriptPlayer(Platform::Native::CWindow* window, Platform::Native::CView* content,
                      std::vector<SEditorEvent> events);
  ~CEditorScriptPlayer();

  // Plays every event through the run loop; false with "line N: reason" when
  // one fails (the dialogs left open are closed then).
  bool Play(std::string* error);

private:
  void Schedule(double delay);
  static void OnStep(Platform::Native::CTimer* timer, void* info);
  void Step();
  bool PlayEvent(const SEditorEvent& event, bool* waiting);
  bool PlayDialogEvent(const SEditorEvent& event, Platform::Native::CWindow* dialog);
  std::vector<int> AnswerMenu(Platform::Native::CMenu* menu);
  bool Fail(const SEditorEvent& event, const std::string& reason);
  void CloseDialogs();

  Platform::Native::CWindow* m_window;
  Platform::Native::CView* m_content;
  std::vector<SEditorEvent> m_events;
  size_t m_next = 0;
  double m_waitUntil = -1;  // while the next event waits for its menu or dialog
  std::vector<int> m_popUpChoice;  // the answer for the pop-up a dialog-set opens
  Platform::Native::CWindow* m_closing = nullptr;
  int m_closeAttempts = 0;
  bool m_finished = false;
  bool m_failed = false;
  std::string m_error;
  Platform::Native::CTimer* m_timer = nullptr;
};

}  // namespace PluginHostTool
}  // namespace Tools
