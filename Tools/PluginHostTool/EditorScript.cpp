/*
 * Turns a text script into events and plays them on a host window from the run loop. The player
 * keeps one timer pending; before an event is injected the timer for the next one is set, so a
 * menu or dialog that blocks in its own loop still gets the lines that follow. Menu lines are
 * taken by the menu answerer when a menu opens, and dialog lines go to the current modal window.
 * The first failure is kept, and the player then closes the open dialogs one by one before it
 * finishes.
 */
#include "Tools/PluginHostTool/EditorScript.h"

#include <cctype>
#include <utility>

#include "Platform/Native/Button.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/PopUpButton.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/ScrollView.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "Tools/PluginHostTool/TextNumbers.h"

namespace Tools {
namespace PluginHostTool {

namespace Native = Platform::Native;

namespace {

// How long a line waits for the menu or dialog it needs, in loop time.
const double kOpenWait = 1.0;
// With this step a waiting line is tried about 100 times before it fails.
const double kRetryStep = 0.01;

// Words of a line: blanks separate them, "double quotes" keep blanks (\" and
// \\ inside), # outside quotes starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  // The line `click 10 20 # knob` gives three words. An empty pair of quotes is a word too, and a
  // quote that does not start a word is an ordinary character.
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      bool closed = false;
      for (++i; i < line.size();) {
        const char d = line[i++];
        // A backslash takes the next character as it stands. As the last character of the line it
        // is kept as text, and the quote then counts as unclosed.
        if (d == '\\' && i < line.size()) {
          // "\/" stays escaped for the menu path, where "/" separates levels.
          if (line[i] == '/') word += '\\';
          word += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          word += d;
        }
      }
      if (!closed) {
        *error = "a quoted text has no closing \"";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') word += line[i++];
    }
    words->push_back(word);
  }
  return true;
}

// The levels of a menu path: split at each "/" but an escaped "\/", which
// stays in its level as "/".
std::vector<std::string> MenuPathParts(const std::string& text) {
  // Starting with one part means the result is never empty: "A/B\/C" gives "A" and "B/C", and an
  // empty text gives one empty part.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') {
      parts.back() += '/';
      ++i;
    } else if (text[i] == '/') {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

// The parts from `first` on, written as in a path ("/" inside a part escaped).
std::string JoinMenuPath(const std::vector<std::string>& parts, size_t first) {
  std::string text;
  // Reverses MenuPathParts, so an error message shows the path as a script would write it: "B/C"
  // comes out as "B\/C".
  for (size_t k = first; k < parts.size(); ++k) {
    if (k > first) text += '/';
    for (char c : parts[k]) text += c == '/' ? std::string("\\/") : std::string(1, c);
  }
  return text;
}

// Keys typed by name: <escape>, <return>, <tab>, <delete>, <space>.
bool KeyText(const std::string& word, std::string* text) {
  static const std::pair<const char*, const char*> kNamed[] = {
      {"<escape>", "\x1b"}, {"<return>", "\r"}, {"<tab>", "\t"}, {"<delete>", "\x7f"}, {"<space>", " "}};
  // A word without both brackets, or too short to hold a name between them, is typed as it is, so
  // "<" is an ordinary key. Any other bracketed word must be in the table.
  if (word.size() < 3 || word.front() != '<' || word.back() != '>') {
    *text = word;
    return true;
  }
  for (const auto& named : kNamed)
    if (word == named.first) {
      *text = named.second;
      return true;
    }
  return false;
}

bool IsPointerEvent(const std::string& kind) {
  return kind == "click" || kind == "rclick" || kind == "down" || kind == "drag" || kind == "up" || kind == "move" ||
         kind == "wheel";
}

void Key(Native::CWindow* window, const std::string& text, unsigned modifiers) {
  Native::InjectKeyDown(window, text.c_str(), modifiers);
  Native::InjectKeyUp(window, text.c_str(), modifiers);
}

// A click at the control's centre when it lands there; a control scrolled or
// clipped out of sight is pressed as that click would press it.
void Press(Native::CWindow* window, Native::CView* control) {
  // Converting to a null view gives window coordinates, which the injected events below use.
  const Native::NRect rect = Native::ConvertRect(control, Native::Bounds(control), nullptr);
  const Native::NPoint at =
      Native::MakePoint(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
  Native::CView* hit = Native::HitTest(Native::ContentView(window), at);
  // A hit on a view inside the control counts as a hit on it. Any other hit means that a click
  // there would reach the wrong view.
  if (hit != nullptr && Native::IsDescendantOf(hit, control)) {
    Native::InjectMouseDown(window, 0, at, 1, 0);
    Native::InjectMouseUp(window, 0, at, 1, 0);
  } else if (Native::CButton* button = Native::AsButton(control)) {
    Native::PerformClick(button);
  } else {
    Native::Send(control, "mouseDown:");
  }
}

// The first shown view named `name`: by the label it carries or its button title.
Native::CView* FindControl(Native::CView* view, const std::string& name) {
  // A hidden view hides what is inside it, so its whole subtree is skipped. A view is tried before
  // its children, and the first match in that order wins.
  if (view == nullptr || Native::IsHidden(view)) return nullptr;
  Native::CButton* button = Native::AsButton(view);
  if (Native::AccessibilityLabel(view) == name || (button != nullptr && Native::ButtonTitle(button) == name))
    return view;
  for (Native::CView* child : Native::Subviews(view))
    if (Native::CView* found = FindControl(child, name)) return found;
  return nullptr;
}

Native::CTabViewItem* FindTab(Native::CView* view, const std::string& label) {
  if (view == nullptr || Native::IsHidden(view)) return nullptr;
  // The view's own tabs are compared before the search goes down, where further tab views may be
  // nested.
  if (Native::CTabView* tabs = Native::AsTabView(view))
    for (int i = 0; i < Native::NumberOfTabViewItems(tabs); ++i) {
      Native::CTabViewItem* item = Native::TabViewItemAtIndex(tabs, i);
      if (Native::TabItemLabel(item) == label) return item;
    }
  for (Native::CView* child : Native::Subviews(view))
    if (Native::CTabViewItem* found = FindTab(child, label)) return found;
  return nullptr;
}

}  // namespace

// Events read before a bad line stay in `events`, so a caller must not play them after a false
// result. Blank and comment lines give no event but are counted, which keeps the reported numbers
// in step with the text.
bool ParseEditorScript(const std::string& text, std::vector<SEditorEvent>* events, std::string* error) {
  size_t start = 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may end without a newline. A carriage return before the newline is white space
    // to SplitWords, outside quotes.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    std::vector<std::string> parts;
    if (!SplitWords(line, &parts, error)) {
      *error = where + *error;
      return false;
    }
    if (parts.empty()) continue;
    SEditorEvent event;
    event.kind = parts[0];
    event.line = number;
    // A missing word, an unreadable number and one outside the range all fail alike. A NaN fails
    // as well, since its comparisons are false.
    auto number_at = [&](size_t index, double* value) {
      return index < parts.size() && ParseDouble(parts[index], value) && *value > -1e6 && *value < 1e6;
    };
    auto refuse = [&](const std::string& reason) {
      *error = where + reason;
      return false;
    };
    // `next` is the first word not yet read; what remains after the event's own words must be
    // modifiers. "wheel 10 20 -3 shift" sets x to 10, y to 20 and the amount to -3 and leaves
    // `next` at 4, so the loop below reads "shift".
    size_t next = 1;
    bool takesModifiers = true;
    if (IsPointerEvent(event.kind)) {
      if (!number_at(1, &event.x) || !number_at(2, &event.y)) return refuse(event.kind + " takes X Y");
      next = 3;
      if (event.kind == "wheel") {
        if (!number_at(3, &event.amount)) return refuse("wheel takes X Y DELTA");
        next = 4;
      }
    } else if (event.kind == "key" || event.kind == "dialog-key") {
      if (parts.size() < 2 || parts[1].empty()) return refuse(event.kind + " takes TEXT");
      if (!KeyText(parts[1], &event.text)) return refuse("unknown key \"" + parts[1] + "\"");
      next = 2;
    } else if (event.kind == "wait") {
      if (!number_at(1, &event.amount) || event.amount < 0 || event.amount > 3600)
        return refuse("wait takes SECONDS from 0 to 3600");
      next = 2;
    } else if (event.kind == "menu" || event.kind == "dialog-click" || event.kind == "dialog-tab") {
      if (parts.size() < 2 || parts[1].empty())
        return refuse(event.kind + (event.kind == "menu" ? " takes PATH" : " takes NAME"));
      event.text = parts[1];
      next = 2;
      takesModifiers = false;
    } else if (event.kind == "dialog-set") {
      // The name must not be empty but the value may be: an empty value clears a text field.
      if (parts.size() < 3 || parts[1].empty()) return refuse("dialog-set takes NAME VALUE");
      event.text = parts[1];
      event.value = parts[2];
      next = 3;
      takesModifiers = false;
    } else {
      return refuse("unknown event \"" + event.kind + "\"");
    }
    for (size_t i = next; i < parts.size(); ++i) {
      const std::string& word = parts[i];
      if (takesModifiers && word == "shift") {
        event.modifiers |= Native::kShiftKeyMask;
      } else if (takesModifiers && word == "ctrl") {
        event.modifiers |= Native::kControlKeyMask;
      } else if (takesModifiers && word == "alt") {
        event.modifiers |= Native::kAlternateKeyMask;
      } else if (takesModifiers && word == "cmd") {
        event.modifiers |= Native::kCommandKeyMask;
      } else {
        return refuse("unexpected \"" + word + "\"");
      }
    }
    events->push_back(event);
  }
  return true;
}

CEditorScriptPlayer::CEditorScriptPlayer(Native::CWindow* window, Native::CView* content,
                                         std::vector<SEditorEvent> events)
    : m_window(window), m_content(content), m_events(std::move(events)) {}

// The answerer and the pending timer both hold a pointer to this player, so both are withdrawn
// before it goes.
CEditorScriptPlayer::~CEditorScriptPlayer() {
  Native::SetMenuAnswerer(nullptr);
  if (m_timer != nullptr) Native::InvalidateTimer(m_timer);
}

// Runs the loop from one pending step to the next until a step sets m_finished. A step can stay
// inside the loop of a dialog it opened while later steps play nested within it, so the end may be
// reached several calls deep.
bool CEditorScriptPlayer::Play(std::string* error) {
  Native::SetMenuAnswerer([this](Native::CMenu* menu) { return AnswerMenu(menu); });
  Schedule(0);
  // Every step leaves exactly one step pending until the script is done.
  while (!m_finished && m_timer != nullptr) Native::RunUntil(Native::TimerFireTime(m_timer));
  Native::SetMenuAnswerer(nullptr);
  // Lets the loop handle what the last events set off. The answerer is already removed, so a menu
  // opening now gets no answer from the script.
  Native::RunPending();
  if (m_failed) *error = m_error;
  return !m_failed;
}

// Replaces the pending step: one step at a time, so none outlives the player.
void CEditorScriptPlayer::Schedule(double delay) {
  if (m_timer != nullptr) Native::InvalidateTimer(m_timer);
  // The interval of 0 makes the timer fire once; each step sets its own successor.
  Native::CTimer* timer = Native::CreateTimer(Native::AbsoluteTimeNow() + delay, 0, &OnStep, this);
  // Common modes: a modal dialog's loop plays the steps too.
  Native::AddTimer(Native::CurrentRunLoop(), timer, Native::kCommonModes);
  Native::Release(timer);  // the loop holds it until it fires
  m_timer = timer;
}

void CEditorScriptPlayer::OnStep(Native::CTimer*, void* info) {
  auto* player = static_cast<CEditorScriptPlayer*>(info);
  // Cleared first because this timer has fired: Schedule, called from Step, must not invalidate it
  // again.
  player->m_timer = nullptr;
  player->Step();
}

// Takes one turn: closes a dialog after a failure, ends the script, starts a wait or plays an
// event. An event that still waits for its menu or dialog is not consumed; the next turn tries the
// same one.
void CEditorScriptPlayer::Step() {
  if (m_failed) {
    CloseDialogs();
    return;
  }
  if (m_next >= m_events.size()) {
    // A dialog left open would keep its own loop running and Play from returning, so it is
    // reported against the last line and closed.
    if (Native::CWindow* dialog = Native::ModalWindow()) {
      Fail(m_events.back(), "the script ends with the dialog \"" + Native::Title(dialog) + "\" open");
      CloseDialogs();
      return;
    }
    m_finished = true;
    return;
  }
  // This reference stays valid while nested steps advance m_next, because the vector is not
  // changed during play.
  const SEditorEvent& event = m_events[m_next];
  if (event.kind == "wait") {
    ++m_next;
    Schedule(event.amount);
    return;
  }
  bool waiting = false;
  if (!PlayEvent(event, &waiting)) {
    CloseDialogs();
  } else if (waiting) {
    // A negative m_waitUntil means that no wait has begun. The deadline is set on the first try
    // and kept for the retries; playing or answering an event puts it back to -1, so each waiting
    // line gets the full time.
    if (m_waitUntil < 0) m_waitUntil = Native::AbsoluteTimeNow() + kOpenWait;
    if (Native::AbsoluteTimeNow() < m_waitUntil) {
      Schedule(kRetryStep);
    } else {
      Fail(event, event.kind == "menu" ? "no menu is open" : "no dialog is open");
      CloseDialogs();
    }
  }
}

// Plays the event after scheduling the next step, so that a menu or dialog the
// event opens runs the rest of the script inside its own loop.
bool CEditorScriptPlayer::PlayEvent(const SEditorEvent& event, bool* waiting) {
  Native::CWindow* dialog = Native::ModalWindow();
  // A menu line reached here found no menu: an open one would have answered it.
  if (event.kind == "menu" || (event.kind.compare(0, 7, "dialog-") == 0 && dialog == nullptr)) {
    *waiting = true;
    return true;
  }
  // From here on the event counts as played. m_next must advance before anything is injected, or a
  // step that runs inside the event's own loop would play the same line again.
  m_waitUntil = -1;
  ++m_next;
  Schedule(0);
  if (dialog != nullptr && event.kind.compare(0, 7, "dialog-") == 0) return PlayDialogEvent(event, dialog);

  // The editor sits at the content's top-left corner; the window counts from the bottom.
  const double height = Native::Bounds(m_content).size.height;
  // In an unflipped view 400 high, a script's y of 30 becomes 370.
  const Native::NPoint local =
      Native::MakePoint(event.x, Native::IsFlipped(m_content) ? event.y : height - event.y);
  const Native::NPoint at = Native::ConvertPoint(m_content, local, nullptr);
  // The events below go to the host window even while a dialog is open; only the dialog lines
  // reach a dialog.
  const unsigned mods = event.modifiers;
  if (event.kind == "click" || event.kind == "rclick") {
    const int button = event.kind == "click" ? 0 : 1;
    Native::InjectMouseDown(m_window, button, at, 1, mods);
    Native::InjectMouseUp(m_window, button, at, 1, mods);
  } else if (event.kind == "down") {
    Native::InjectMouseDown(m_window, 0, at, 1, mods);
  } else if (event.kind == "drag") {
    Native::InjectMouseDragged(m_window, 0, at, mods);
  } else if (event.kind == "up") {
    Native::InjectMouseUp(m_window, 0, at, 1, mods);
  } else if (event.kind == "move") {
    Native::InjectMouseMoved(m_window, at, mods);
  } else if (event.kind == "wheel") {
    Native::InjectScrollWheel(m_window, at, event.amount, mods);
  } else if (event.kind == "key") {
    Key(m_window, event.text, mods);
  }
  return true;
}

// Returns false only through Fail, after which Step starts closing dialogs. Key and Press may open
// another dialog and return only when that one has closed, with later lines played in between.
bool CEditorScriptPlayer::PlayDialogEvent(const SEditorEvent& event, Native::CWindow* dialog) {
  Native::CView* content = Native::ContentView(dialog);
  if (event.kind == "dialog-key") {
    Key(dialog, event.text, event.modifiers);
    return true;
  }
  if (event.kind == "dialog-tab") {
    Native::CTabViewItem* item = FindTab(content, event.text);
    if (item == nullptr) return Fail(event, "the dialog has no tab \"" + event.text + "\"");
    Native::SelectTabViewItem(Native::TabViewOfItem(item), item);
    return true;
  }
  // Only the dialog itself is waited for. A control that is missing or disabled once the dialog is
  // open fails at once.
  Native::CView* control = FindControl(content, event.text);
  if (control == nullptr) return Fail(event, "the dialog shows no control \"" + event.text + "\"");
  if (!Native::IsEnabled(control)) return Fail(event, "\"" + event.text + "\" is disabled");
  if (event.kind == "dialog-click") {
    Press(dialog, control);
    return true;
  }
  // dialog-set
  if (Native::CPopUpButton* popUp = Native::AsPopUpButton(control)) {
    for (int i = 0; i < Native::PopUpItemCount(popUp); ++i)
      if (Native::ItemTitle(Native::PopUpItemAtIndex(popUp, i)) == event.value) {
        // Pressing the pop-up opens its menu, and AnswerMenu returns this index instead of taking
        // a script line. It must be set before the press, and it is cleared right after so that
        // the next menu is answered by the script again.
        m_popUpChoice = {i};
        Press(dialog, control);
        m_popUpChoice.clear();
        return true;
      }
    return Fail(event, "\"" + event.text + "\" has no item \"" + event.value + "\"");
  }
  if (Native::CTextField* field = Native::AsTextField(control)) {
    // Typed as the user would: focus, clear, type, Return.
    Native::MakeFirstResponder(dialog, field);
    // The size counts bytes, so a text with multi-byte characters gets more deletes than it has
    // characters, never fewer.
    for (size_t n = Native::StringValue(field).size(); n > 0; --n) Key(dialog, "\x7f", 0);
    for (size_t i = 0; i < event.value.size();) {
      size_t length = 1;
      // Keeps the bytes of one UTF-8 character together as one key: continuation bytes have 10 as
      // their top bits, so the two bytes C3 A9 are sent as a single key.
      while (i + length < event.value.size() && (static_cast<unsigned char>(event.value[i + length]) & 0xC0) == 0x80)
        ++length;
      Key(dialog, event.value.substr(i, length), 0);
      i += length;
    }
    Key(dialog, "\r", 0);
    return true;
  }
  if (Native::CButton* button = Native::AsButton(control)) {
    const std::string& value = event.value;
    const bool on = value == "on" || value == "1" || value == "true";
    if (!on && value != "off" && value != "0" && value != "false")
      return Fail(event, "\"" + event.text + "\" takes on or off, not \"" + value + "\"");
    // A press toggles the button, so it is made only when the state differs: "on" for a checked
    // box does nothing.
    if ((Native::State(button) != 0) != on) Press(dialog, control);
    return true;
  }
  return Fail(event, "\"" + event.text + "\" cannot be set");
}

// Goes down the menu one title a round and collects the index of each chosen item, with separators
// counted. After a failure `path` may hold the levels found so far and must not be used.
bool FindMenuPath(Native::CMenu* menu, const std::string& text, std::vector<int>* path, std::string* error) {
  path->clear();
  // Levels are separated by "/"; an item whose own title holds "/" matches
  // whole, or with each of its "/" escaped as "\/".
  const std::vector<std::string> parts = MenuPathParts(text);
  size_t next = 0;
  Native::CMenu* level = menu;
  for (;;) {
    int found = -1;
    size_t used = 0;
    for (int i = 0; i < Native::NumberOfItems(level); ++i) {
      Native::CMenuItem* item = Native::ItemAtIndex(level, i);
      const std::string title = Native::ItemTitle(item);
      if (Native::IsSeparatorItem(item) || title.empty()) continue;
      // The longest title made of the next parts wins.
      std::string joined;
      // For the parts "Mid" and "Side", an item titled "Mid" matches with one part and "Mid/Side"
      // with two, so the second is taken. The loop can stop once `joined` is as long as the title,
      // since it only grows.
      for (size_t k = next; k < parts.size() && joined.size() < title.size(); ++k) {
        joined += (k == next ? "" : "/") + parts[k];
        // The comparison is strict, so of two items with the same title the first is kept.
        if (joined == title && k + 1 - next > used) {
          found = i;
          used = k + 1 - next;
        }
      }
    }
    if (found < 0) {
      *error = "the menu has no item \"" + JoinMenuPath(parts, next) + "\"";
      return false;
    }
    Native::CMenuItem* item = Native::ItemAtIndex(level, found);
    const std::string title = Native::ItemTitle(item);
    if (!Native::IsItemEnabled(item)) {
      *error = "\"" + title + "\" is disabled";
      return false;
    }
    path->push_back(found);
    level = Native::ItemSubmenu(item);
    // A match uses at least one part, so each round moves on and the walk must end.
    next += used;
    if (next == parts.size()) {
      // The path has to end on an item that can be chosen, not on the title of another level.
      if (level != nullptr) {
        *error = "\"" + title + "\" opens a sub-menu";
        return false;
      }
      return true;
    }
    if (level == nullptr) {
      *error = "\"" + title + "\" has no sub-menu";
      return false;
    }
  }
}

// Returns the indices to choose in the menu that is opening, level by level; an empty result
// chooses nothing.
std::vector<int> CEditorScriptPlayer::AnswerMenu(Native::CMenu* menu) {
  if (!m_popUpChoice.empty()) return m_popUpChoice;
  // Any other next line dismisses the menu, as a click elsewhere would.
  if (m_failed || m_next >= m_events.size() || m_events[m_next].kind != "menu") return {};
  // The line is consumed here rather than in Step, so the step already pending goes on with the
  // line after it.
  const SEditorEvent& event = m_events[m_next++];
  m_waitUntil = -1;
  std::vector<int> path;
  std::string error;
  // After a failed lookup the menu is dismissed, and the pending step sees m_failed and starts
  // closing dialogs.
  if (!FindMenuPath(menu, event.text, &path, &error)) {
    Fail(event, error);
    return {};
  }
  return path;
}

bool CEditorScriptPlayer::Fail(const SEditorEvent& event, const std::string& reason) {
  // Only the first reason is kept, since later failures may just follow from it. The result is
  // false so that callers can return it directly.
  if (!m_failed) m_error = "line " + std::to_string(event.line) + ": " + reason;
  m_failed = true;
  return false;
}

// One dialog a step: each closes inside its own loop, which then returns to
// the one around it. A dialog that stays after its close box is stopped.
void CEditorScriptPlayer::CloseDialogs() {
  Native::CWindow* dialog = Native::ModalWindow();
  if (dialog == nullptr) {
    m_finished = true;
    return;
  }
  // For a dialog that stays, the first call closes it, the second raises the count to 1 and closes
  // it again, and the third raises it to 2 and stops its loop. Another dialog starts from 0.
  if (dialog == m_closing && ++m_closeAttempts > 1) {
    Native::StopModal(0);
  } else {
    if (dialog != m_closing) m_closeAttempts = 0;
    m_closing = dialog;
    Native::Close(dialog);
  }
  // The next step comes back here through m_failed until no dialog is left and m_finished is set.
  Schedule(0);
}

}  // namespace PluginHostTool
}  // namespace Tools
