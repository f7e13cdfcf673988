/*
 * Turns keys and text offsets into changes to a UTF-8 string and its caret and anchor. Key sorts
 * each character into a move, a deletion, a select-all, typed text or something the caller must
 * handle, and its result tells the caller what to redraw or announce. Apart from SetText, every
 * change to the text goes through Insert, which leaves anchor and caret together. SetCaret, Before
 * and After step over continuation bytes, so that the other methods can work with plain byte
 * offsets without splitting a character.
 */
#include "Platform/Native/TextEditing.h"

#include <algorithm>

#include "Platform/Native/Event.h"
#include "Platform/Native/Utf8.h"

namespace Platform {
namespace Native {

namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

enum ECharClass { kSpace, kWordChar, kMark };

ECharClass ClassOf(unsigned char lead) {
  if (lead == ' ' || lead == '\t') return kSpace;
  if (lead >= 0x80 || lead == '_' || (lead >= '0' && lead <= '9') || (lead >= 'a' && lead <= 'z') ||
      (lead >= 'A' && lead <= 'Z'))
    return kWordChar;  // letters of other scripts count as word characters
  return kMark;
}

bool IsDigit(const std::string& text, size_t offset) {
  return offset < text.size() && text[offset] >= '0' && text[offset] <= '9';
}

// Refuses control characters and the range 0xF700 to 0xF8FF, which holds the arrow and function
// key codes below, so a key without a case in Key is passed on instead of typed.
bool IsPrintable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xF700 && c <= 0xF8FF);
}

const char32_t kUpArrow = 0xF700, kDownArrow = 0xF701, kLeftArrow = 0xF702, kRightArrow = 0xF703;
const char32_t kForwardDelete = 0xF728, kHome = 0xF729, kEnd = 0xF72B;

}  // namespace

void CTextEditing::SetText(const std::string& text) {
  m_text = text;
  m_caret = m_anchor = m_text.size();
  m_selectedAsAWhole = false;
}

void CTextEditing::SelectAll() {
  m_anchor = 0;
  m_caret = m_text.size();
  m_selectedAsAWhole = true;
}

void CTextEditing::SetCaret(size_t offset, bool extend) {
  // Clamping comes first because the text's end is itself a boundary with no byte to inspect. In a
  // text of one two-byte character, offset 1 backs up to 0 and offset 9 becomes 2.
  offset = std::min(offset, m_text.size());
  while (offset > 0 && offset < m_text.size() && IsContinuation(m_text[offset])) --offset;
  m_caret = offset;
  if (!extend) m_anchor = offset;
  m_selectedAsAWhole = false;
}

size_t CTextEditing::Before(size_t offset) const {
  if (offset == 0) return 0;
  --offset;
  while (offset > 0 && IsContinuation(m_text[offset])) --offset;
  return offset;
}

size_t CTextEditing::After(size_t offset) const {
  if (offset >= m_text.size()) return m_text.size();
  ++offset;
  while (offset < m_text.size() && IsContinuation(m_text[offset])) ++offset;
  return offset;
}

// Word moves skip what lies between words, then the word.
size_t CTextEditing::WordStart(size_t offset) const {
  // Both loops test the character before the offset, so the result is a word's first byte. In "ab,
  // cd", 6 gives 4, and 4 gives 0.
  while (offset > 0 && ClassOf(static_cast<unsigned char>(m_text[Before(offset)])) != kWordChar)
    offset = Before(offset);
  while (offset > 0 && ClassOf(static_cast<unsigned char>(m_text[Before(offset)])) == kWordChar)
    offset = Before(offset);
  return offset;
}

size_t CTextEditing::WordEnd(size_t offset) const {
  while (offset < m_text.size() && ClassOf(static_cast<unsigned char>(m_text[offset])) != kWordChar)
    offset = After(offset);
  while (offset < m_text.size() && ClassOf(static_cast<unsigned char>(m_text[offset])) == kWordChar)
    offset = After(offset);
  return offset;
}

void CTextEditing::SelectWordAt(size_t offset) {
  // Also clears the select-all mark, so a word that happens to fill the text does not count as
  // selected as a whole.
  SetCaret(offset, false);
  if (m_text.empty()) return;
  // Past the last character there is nothing to classify, so the last one is taken.
  size_t at = m_caret < m_text.size() ? m_caret : Before(m_caret);
  const ECharClass kind = ClassOf(static_cast<unsigned char>(m_text[at]));
  if (kind == kMark && !(IsDigit(m_text, at + 1) && at > 0 && IsDigit(m_text, at - 1))) {
    m_anchor = at;
    m_caret = After(at);
    return;
  }
  // A run of the class; inside a word, a point or comma with digits on both sides joins.
  auto joins = [&](size_t i) {
    const ECharClass c = ClassOf(static_cast<unsigned char>(m_text[i]));
    if (kind == kSpace) return c == kSpace;
    if (c == kWordChar) return true;
    return (m_text[i] == '.' || m_text[i] == ',') && i > 0 && IsDigit(m_text, i - 1) && IsDigit(m_text, i + 1);
  };
  // In "a 3.14, b" an offset of 3 grows to 2..6: the point has digits on both sides, the comma
  // does not.
  size_t start = at;
  while (start > 0 && joins(Before(start))) start = Before(start);
  size_t end = at;
  while (end < m_text.size() && joins(end)) end = After(end);
  m_anchor = start;
  m_caret = end;
}

// The text must be whole characters, since the caret lands after it unchecked.
void CTextEditing::Insert(const std::string& text) {
  const size_t start = SelectionStart();
  m_text.replace(start, SelectionEnd() - start, text);
  m_caret = m_anchor = start + text.size();
  m_selectedAsAWhole = false;
}

bool CTextEditing::Erase(bool forward) {
  // With no selection, the neighbouring character is selected first, then removed the same way.
  // False means the caret was already at that end.
  if (!HasSelection()) {
    const size_t other = forward ? After(m_caret) : Before(m_caret);
    if (other == m_caret) return false;
    m_anchor = other;
  }
  Insert(std::string());
  return true;
}

CTextEditing::EKeyResult CTextEditing::Key(char32_t c, unsigned modifiers) {
  const bool shift = (modifiers & kShiftKeyMask) != 0;
  const bool command = (modifiers & (kControlKeyMask | kCommandKeyMask)) != 0;
  // Control sets both flags, but the arrows are handled before command is tested, so control with
  // an arrow still moves by word.
  const bool byWord = (modifiers & (kControlKeyMask | kAlternateKeyMask)) != 0;
  // A selection collapses to the side the caret moves to.
  auto move = [&](size_t to, size_t collapsed) {
    // With 2..5 selected, the right arrow goes to 5, not one further; with shift the anchor stays
    // and the caret moves on.
    SetCaret(HasSelection() && !shift ? collapsed : to, shift);
    return kSelectionChanged;
  };
  switch (c) {
    // A deletion with nothing to remove still counts as handled, so the key is not passed on.
    case 0x7F:
      return Erase(false) ? kTextChanged : kSelectionChanged;
    case kForwardDelete:
      return Erase(true) ? kTextChanged : kSelectionChanged;
    case kLeftArrow:
      if (modifiers & kCommandKeyMask) return move(0, 0);
      return move(byWord ? WordStart(m_caret) : Before(m_caret), SelectionStart());
    case kRightArrow:
      if (modifiers & kCommandKeyMask) return move(m_text.size(), m_text.size());
      return move(byWord ? WordEnd(m_caret) : After(m_caret), SelectionEnd());
    case kUpArrow:
    case kHome:
      return move(0, 0);
    case kDownArrow:
    case kEnd:
      return move(m_text.size(), m_text.size());
    default:
      break;
  }
  if (command) {
    // Control-A may arrive as the control character 1 instead of the letter.
    if (c == U'a' || c == U'A' || c == 1) {
      SelectAll();
      return kSelectionChanged;
    }
    return kPassedOn;
  }
  if (!IsPrintable(c)) return kPassedOn;
  std::string typed;
  AppendUTF8(typed, c);
  Insert(typed);
  return kTextChanged;
}

// With width 300, visible 100 and the caret at 250, offset 0 becomes 150. If the width then
// shrinks to 220, the offset is first cut to 120.
double ScrollToShowCaret(double offset, double caretX, double width, double visible) {
  if (visible <= 0 || width <= visible) return 0;
  offset = std::min(offset, width - visible);  // no blank after the text's end
  if (caretX < offset) offset = caretX;
  if (caretX > offset + visible) offset = caretX - visible;
  return std::max(0.0, offset);
}

}  // namespace Native
}  // namespace Platform
