// The editing rules of one-line text fields, without a display: what keys do
// to the text, the caret and the selection, the word a double click takes,
// and how far a long text scrolls to keep the caret in view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Native/Event.h"
#include "Platform/Native/TextEditing.h"

using namespace Platform::Native;

namespace {

const char32_t kLeft = 0xF702, kRight = 0xF703, kUp = 0xF700, kDown = 0xF701, kHome = 0xF729, kEnd = 0xF72B;
const char32_t kBackspace = 0x7F, kForwardDelete = 0xF728;
const unsigned kShift = kShiftKeyMask, kControl = kControlKeyMask, kCommand = kCommandKeyMask;

struct SKey {
  char32_t c;
  unsigned modifiers;
};

// The text with the selection in brackets, or the caret as "|".
std::string Shown(const CTextEditing& edit) {
  std::string text = edit.Text();
  if (!edit.HasSelection()) return text.insert(edit.Caret(), "|");
  text.insert(edit.SelectionEnd(), "]");
  return text.insert(edit.SelectionStart(), "[");
}

TEST(TextEditing, KeysEditTheTextAtTheCaretAndMoveOrExtendTheSelection) {
  const struct {
    const char* start;  // the caret at its end
    std::vector<SKey> keys;
    const char* shown;
  } cases[] = {
      {"", {{'4', 0}, {'2', 0}}, "42|"},
      {"ab", {{kLeft, 0}, {kLeft, 0}, {'x', 0}}, "x|ab"},
      {"ab", {{kLeft, 0}, {kBackspace, 0}}, "|b"},
      {"ab", {{kHome, 0}, {kForwardDelete, 0}}, "|b"},
      {"ab", {{kBackspace, 0}, {kBackspace, 0}, {kBackspace, 0}}, "|"},
      {"abc", {{kLeft, kShift}, {kLeft, kShift}}, "a[bc]"},
      {"abc", {{kLeft, kShift}, {kLeft, kShift}, {kBackspace, 0}}, "a|"},
      {"abc", {{kLeft, kShift}, {kLeft, kShift}, {'z', 0}}, "az|"},
      {"abc", {{kHome, 0}, {kRight, kShift}, {kRight, 0}}, "a|bc"},  // collapses to the side moved to
      {"abc", {{kLeft, kShift}, {kLeft, 0}}, "ab|c"},
      {"abc", {{kHome, kShift}}, "[abc]"},
      {"abc", {{kUp, 0}, {'>', 0}}, ">|abc"},
      {"abc", {{kHome, 0}, {kDown, 0}}, "abc|"},
      {"abc", {{kHome, 0}, {kEnd, kShift}}, "[abc]"},
      {"abc", {{'a', kControl}}, "[abc]"},
      {"abc", {{'a', kCommand}, {'q', 0}}, "q|"},
      {"one two", {{kLeft, kControl}, {kLeft, kControl | kShift}}, "[one ]two"},
      {"one two", {{kHome, 0}, {kRight, kControl}, {kRight, kControl}}, "one two|"},
      {"h\xC3\xA9!", {{kLeft, 0}, {kLeft, 0}, {kBackspace, 0}}, "|\xC3\xA9!"},  // a character, not a byte
      {"h\xC3\xA9", {{kLeft, kShift}, {kForwardDelete, 0}}, "h|"},
      {"ab", {{0xE9, 0}}, "ab\xC3\xA9|"},
  };
  for (const auto& c : cases) {
    CTextEditing edit;
    edit.SetText(c.start);
    std::string trace = c.start;
    for (const SKey& key : c.keys) trace += " " + std::to_string(unsigned(key.c)) + "/" + std::to_string(key.modifiers);
    SCOPED_TRACE(trace);
    for (const SKey& key : c.keys) EXPECT_NE(edit.Key(key.c, key.modifiers), CTextEditing::kPassedOn);
    EXPECT_EQ(Shown(edit), c.shown);
  }
}

TEST(TextEditing, TheResultSaysWhetherTheTextChangedAndKeysOfOthersPassOn) {
  const struct {
    SKey key;
    CTextEditing::EKeyResult result;
  } cases[] = {
      {{'x', 0}, CTextEditing::kTextChanged},        {{kBackspace, 0}, CTextEditing::kTextChanged},
      {{kLeft, 0}, CTextEditing::kSelectionChanged}, {{'a', kControl}, CTextEditing::kSelectionChanged},
      {{U'\t', 0}, CTextEditing::kPassedOn},         {{U'\t', kShift}, CTextEditing::kPassedOn},
      {{U'\r', 0}, CTextEditing::kPassedOn},         {{0x1B, 0}, CTextEditing::kPassedOn},
      {{0xF704, 0}, CTextEditing::kPassedOn},        {{'w', kCommand}, CTextEditing::kPassedOn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(unsigned(c.key.c));
    CTextEditing edit;
    edit.SetText("ab");
    EXPECT_EQ(edit.Key(c.key.c, c.key.modifiers), c.result);
    EXPECT_EQ(edit.Text() != "ab", c.result == CTextEditing::kTextChanged);
  }
  // Nothing to erase: the text stays, and says so.
  CTextEditing empty;
  EXPECT_EQ(empty.Key(kBackspace, 0), CTextEditing::kSelectionChanged);
  EXPECT_EQ(empty.Key(kForwardDelete, 0), CTextEditing::kSelectionChanged);
}

TEST(TextEditing, ADoubleClickSelectsTheWordANumberTheSpacesOrTheMarkUnderIt) {
  const char* text = "gain -6.5 dB,  x_y \xC3\xA9t\xC3\xA9";
  const struct {
    size_t at;
    const char* shown;
  } cases[] = {
      {0, "[gain] -6.5 dB,  x_y \xC3\xA9t\xC3\xA9"},
      {3, "[gain] -6.5 dB,  x_y \xC3\xA9t\xC3\xA9"},
      {4, "gain[ ]-6.5 dB,  x_y \xC3\xA9t\xC3\xA9"},
      {5, "gain [-]6.5 dB,  x_y \xC3\xA9t\xC3\xA9"},
      {7, "gain -[6.5] dB,  x_y \xC3\xA9t\xC3\xA9"},  // the point between digits belongs to the number
      {12, "gain -6.5 dB[,]  x_y \xC3\xA9t\xC3\xA9"},
      {14, "gain -6.5 dB,[  ]x_y \xC3\xA9t\xC3\xA9"},
      {16, "gain -6.5 dB,  [x_y] \xC3\xA9t\xC3\xA9"},
      {20, "gain -6.5 dB,  x_y [\xC3\xA9t\xC3\xA9]"},  // inside a character: its start
      {100, "gain -6.5 dB,  x_y [\xC3\xA9t\xC3\xA9]"},  // past the end: the last word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    CTextEditing edit;
    edit.SetText(text);
    edit.SelectWordAt(c.at);
    EXPECT_EQ(Shown(edit), c.shown);
  }
  CTextEditing empty;
  empty.SelectWordAt(3);
  EXPECT_EQ(Shown(empty), "|");
}

TEST(TextEditing, SettingTheCaretKeepsToCharactersAndExtendingKeepsTheAnchor) {
  CTextEditing edit;
  edit.SetText("a\xC3\xA9z");
  edit.SetCaret(2, false);  // the middle of é: its start
  EXPECT_EQ(edit.Caret(), 1u);
  edit.SetCaret(99, true);
  EXPECT_EQ(Shown(edit), "a[\xC3\xA9z]");
  edit.SelectAll();
  EXPECT_TRUE(edit.AllSelected());
  edit.Insert("new");
  EXPECT_EQ(Shown(edit), "new|");
  EXPECT_FALSE(edit.AllSelected());
  edit.SetText("");
  edit.SelectAll();
  EXPECT_FALSE(edit.AllSelected());  // nothing to select
}

TEST(TextEditing, ALongTextScrollsAsLittleAsKeepsTheCaretInViewAndNeverPastItsEnd) {
  const struct {
    double offset, caretX, width, visible, scrolled;
  } cases[] = {
      {0, 50, 60, 67, 0},     // the text fits
      {12, 50, 60, 67, 0},    // it fits again after deleting
      {0, 72, 72, 67, 5},     // typing at the end of a long text
      {5, 30, 72, 67, 5},     // the caret inside what shows: no move
      {5, 2, 72, 67, 2},      // the caret left of what shows
      {20, 72, 80, 67, 13},   // no further than the text's end
      {40, 60, 100, 67, 33},  // text deleted after the caret: the end comes back in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_DOUBLE_EQ(ScrollToShowCaret(c.offset, c.caretX, c.width, c.visible), c.scrolled);
  }
}

}  // namespace
