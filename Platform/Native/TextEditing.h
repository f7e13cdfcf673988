#pragma once
// The editing rules of a one-line text field, free of any display: the text,
// the caret and the selection, what each key does to them, the word a double
// click selects, and the horizontal scroll that keeps the caret in view.
// Positions are byte offsets into the UTF-8 text, always at a character's
// start. The selection runs from the anchor to the caret (either way round);
// it is empty when they meet.
//
// Keys (characters as the layer's events carry them; modifiers of Event.h):
//   - a printable character without control or command replaces the selection;
//   - Delete (0x7F) and forward delete (0xF728) remove the selection, else the
//     character before or after the caret;
//   - left and right arrows move by a character (with control or alt, by a
//     word; with command, to the start or the end), up and Home to the
//     start, down and End to the end; shift extends the selection, and
//     without it a selection collapses to the side moved to;
//   - control-A or command-A selects all.
// Everything else (Return, Tab, Escape, other control or command keys,
// function keys) is not the field's: the caller passes it on.
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Export.h"

namespace Platform {
namespace Native {

class NATIVE_API CTextEditing {
public:
  enum EKeyResult {
    kPassedOn,          // not an editing key
    kSelectionChanged,  // the caret or the selection (or nothing) changed
    kTextChanged,
  };

  const std::string& Text() const { return m_text; }
  // The caret goes to the end, nothing selected.
  void SetText(const std::string& text);

  size_t Caret() const { return m_caret; }
  size_t Anchor() const { return m_anchor; }
  size_t SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
  size_t SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
  bool HasSelection() const { return m_anchor != m_caret; }
  bool AllSelected() const { return SelectionStart() == 0 && SelectionEnd() == m_text.size() && !m_text.empty(); }
  // All selected by SelectAll, not by moving the caret or the anchor since:
  // a field shows such a text from its start, and otherwise follows the caret.
  bool SelectedAsAWhole() const { return m_selectedAsAWhole && AllSelected(); }

  void SelectAll();
  // The caret to the character boundary at or before `offset` (clamped to the
  // text); extending keeps the anchor where it is.
  void SetCaret(size_t offset, bool extend);
  // The word (or the run of spaces, or the one mark) at `offset`; a point or
  // comma between digits belongs to the number.
  void SelectWordAt(size_t offset);
  // Replaces the selection; the caret after what was put in.
  void Insert(const std::string& text);

  EKeyResult Key(char32_t c, unsigned modifiers);

private:
  size_t Before(size_t offset) const;  // the previous character's start
  size_t After(size_t offset) const;   // the next character's start
  size_t WordStart(size_t offset) const;
  size_t WordEnd(size_t offset) const;
  bool Erase(bool forward);

  std::string m_text;
  size_t m_caret = 0;
  size_t m_anchor = 0;
  bool m_selectedAsAWhole = false;
};

// Where a field scrolled by `offset` pixels should be scrolled to, showing
// `visible` pixels of a text `width` pixels wide with the caret `caretX`
// pixels from the text's start: not at all while the text fits, else by as
// little as keeps the caret in view and no further than the text's end.
NATIVE_API double ScrollToShowCaret(double offset, double caretX, double width, double visible);

}  // namespace Native
}  // namespace Platform
