#include "Platform/Native/TextField.h"

#include <cmath>

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

const double kTextSize = 12;
const double kInset = 4;  // between the field's edge and its text

CObject* MakeTextField() { return new CTextField; }

double Measure(const std::string& text) { return text.empty() ? 0 : TextWidth(MeasuringContext(), text, kTextSize); }

double CaretX(const CTextField* field, size_t offset) { return Measure(field->edit.Text().substr(0, offset)); }

// The width the text shows through, less a pixel for the caret at its end.
double VisibleWidth(const CTextField* field) { return Bounds(field).size.width - 2 * kInset - 1; }

bool IsFocused(const CTextField* field) {
  const CWindow* window = WindowOf(field);
  return window != nullptr && FirstResponder(window) == field;
}

// How far to scroll from where the field is scrolled: as little as keeps the
// caret in view while the field is edited, none while all is selected as a
// whole (on focus, select-all) or the keys go elsewhere.
double ScrollFor(const CTextField* field) {
  const CTextEditing& edit = field->edit;
  if (edit.SelectedAsAWhole() || !IsFocused(field)) return 0;
  return ScrollToShowCaret(field->scroll, CaretX(field, edit.Caret()), Measure(edit.Text()), VisibleWidth(field));
}

// The scroll for the field's present width: a field resized since it last
// scrolled (laid out after its text was set) works it out anew.
double Scroll(const CTextField* field) {
  return field->scrolledWidth == VisibleWidth(field) ? field->scroll : ScrollFor(field);
}

void Rescroll(CTextField* field) {
  field->scroll = ScrollFor(field);
  field->scrolledWidth = VisibleWidth(field);
}

// Scrolls to the caret and redraws.
void Follow(CTextField* field) {
  Rescroll(field);
  SetNeedsDisplay(field, true);
}

// The character boundary nearest to a point `x` pixels from the field's left.
size_t OffsetAt(const CTextField* field, double x) {
  const std::string& text = field->edit.Text();
  const double target = x - kInset + Scroll(field);
  size_t best = 0;
  double previous = 0;
  for (size_t offset = 0; offset < text.size();) {
    size_t next = offset + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const double width = Measure(text.substr(0, next));
    if (target < (previous + width) / 2) return best;
    best = next;
    previous = width;
    offset = next;
  }
  return best;
}

void Notify(CTextField* field, const char* selector) {
  CMessage message;
  message.object = field;
  Send(field, selector, message);
}

void EndEditing(CTextField* field) {
  if (!field->editing) return;
  field->editing = false;
  Notify(field, "textDidEndEditing:");
}

bool IsTab(char32_t c) { return c == U'\t' || c == 0x19; }

void TextFieldKeyDown(CObject* self, Selector selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  // A field disabled while it had the keys edits nothing, but keeps no key
  // from the window: Tab still leaves it, Return and Escape still answer.
  if (!field->enabled) {
    SendSuper(self, ControlClass(), selector, message);
    return;
  }
  const std::u32string characters = Characters(event);
  const unsigned modifiers = ModifierFlags(event);
  // A field that is not being edited has no use for Escape: it goes on to the
  // views and the window behind, so a dialog can still be cancelled after
  // Return ended the edit.
  if (!field->editing && characters == U"\x1b") {
    SendSuper(self, ControlClass(), selector, message);
    return;
  }
  // Command keys read as their key's label, whatever control made of them.
  const bool command = (modifiers & (kControlKeyMask | kCommandKeyMask)) != 0;
  const std::u32string keys = command && !CharactersIgnoringModifiers(event).empty() ? CharactersIgnoringModifiers(event)
                                                                                     : characters;
  Retain(field);  // a notification may let go of the field
  for (char32_t c : keys) {
    if (c == U'\r') {
      EndEditing(field);
      break;
    }
    if (IsTab(c)) {
      // The edit ends here; the window's key-view loop moves on.
      EndEditing(field);
      SendSuper(self, ControlClass(), selector, message);
      break;
    }
    const CTextEditing::EKeyResult result = field->edit.Key(c, modifiers);
    if (result == CTextEditing::kPassedOn) {
      if (command) {
        SendSuper(self, ControlClass(), selector, message);
        break;
      }
      continue;  // control characters and function keys do nothing here
    }
    Follow(field);
    if (result != CTextEditing::kTextChanged) continue;
    if (!field->editing) {
      field->editing = true;
      Notify(field, "textDidBeginEditing:");
    }
    Notify(field, "textDidChange:");
  }
  Release(field);
}

void TextFieldBecome(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  field->edit.SelectAll();
  Follow(field);
  message.boolResult = true;
}

void TextFieldResign(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  Retain(field);
  EndEditing(field);
  field->scroll = 0;             // the text shows from its start again
  SetNeedsDisplay(field, true);  // without the caret and the selection
  Release(field);
  message.boolResult = true;
}

// The text on the field's background, boxed when bordered; while the field is
// first responder, its selection (paler while the window is not key) and,
// with nothing selected, its caret.
void TextFieldDrawRect(CObject* self, Selector, CMessage&) {
  CTextField* field = static_cast<CTextField*>(self);
  cairo_t* cr = BeginTopDownDrawing(field);
  if (cr == nullptr) return;
  const NRect bounds = Bounds(field);
  const SBox box{0, 0, bounds.size.width, bounds.size.height};
  if (field->bordered) {
    FillBox(cr, box, field->enabled ? 1.0 : 0.94);
    FrameBox(cr, box, field->enabled ? 0.45 : 0.7);
  }
  const CTextEditing& edit = field->edit;
  if (field->scrolledWidth != VisibleWidth(field)) Rescroll(field);
  const double x = kInset - field->scroll;
  const double top = box.height / 2 - kTextSize * 0.65, height = kTextSize * 1.3;
  cairo_rectangle(cr, 2, 0, box.width - 4, box.height);
  cairo_clip(cr);
  const bool focused = IsFocused(field);
  const bool key = focused && IsKeyWindow(WindowOf(field));
  if (focused && edit.HasSelection()) {
    const double from = x + CaretX(field, edit.SelectionStart()), to = x + CaretX(field, edit.SelectionEnd());
    if (key)
      cairo_set_source_rgb(cr, 0.7, 0.8, 1.0);
    else
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, from, top, to - from, height);
    cairo_fill(cr);
  }
  DrawText(cr, edit.Text(), x, box.height / 2 + kTextSize * 0.35, kTextSize, false, field->enabled ? 0.0 : 0.5);
  if (key && !edit.HasSelection()) {
    const double caret = std::floor(x + CaretX(field, edit.Caret())) + 0.5;
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, caret, top);
    cairo_line_to(cr, caret, top + height);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }
void DoNothing(CObject*, Selector, CMessage&) {}

// Only an enabled field takes the keys: a press on a greyed one leaves them
// where they were.
void TextFieldAcceptsFirstResponder(CObject* self, Selector, CMessage& message) {
  message.boolResult = static_cast<CTextField*>(self)->enabled;
}

// A press places the caret, with shift extends the selection to it; a double
// press selects the word, a triple press the whole text.
void SelectForPress(CTextField* field, CEvent* event) {
  const size_t offset = OffsetAt(field, ConvertPoint(nullptr, LocationInWindow(event), field).x);
  const int clicks = ClickCount(event);
  if (clicks >= 3)
    field->edit.SelectAll();
  else if (clicks == 2)
    field->edit.SelectWordAt(offset);
  else
    field->edit.SetCaret(offset, (ModifierFlags(event) & kShiftKeyMask) != 0);
  Follow(field);
}

// A press in the field is the field's own (the send made it first responder):
// it goes no further, so no view behind takes the focus from it.
void TextFieldMouseDown(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  CWindow* window = WindowOf(field);
  CEvent* event = AsEvent(message.object);
  if (!field->enabled) return;
  if (FirstResponder(window) != field && !MakeFirstResponder(window, field)) return;
  if (event != nullptr) SelectForPress(field, event);
}

// The release of a double or triple press selects too: the toolkit's widgets
// pass on only the first press of a series, and its release each time.
void TextFieldMouseUp(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  CEvent* event = AsEvent(message.object);
  if (event != nullptr && field->enabled && IsFocused(field) && ClickCount(event) >= 2) SelectForPress(field, event);
}

// A drag selects from where the press left the anchor.
void TextFieldMouseDragged(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr || !field->enabled || !IsFocused(field)) return;
  field->edit.SetCaret(OffsetAt(field, ConvertPoint(nullptr, LocationInWindow(event), field).x), true);
  Follow(field);
}

void TextFieldSelectText(CObject* self, Selector, CMessage&) {
  CTextField* field = static_cast<CTextField*>(self);
  MakeFirstResponder(WindowOf(field), field);
  field->edit.SelectAll();
  Follow(field);
}

void TextFieldDealloc(CObject* self, Selector selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  Release(field->textColor);
  Release(field->backgroundColor);
  field->textColor = field->backgroundColor = nullptr;
  SendSuper(self, ControlClass(), selector, message);
}

void SetColor(CTextField* field, CColor*& slot, CColor* color) {
  if (field == nullptr) return;
  ++field->colorWrites;
  Retain(color);
  Release(slot);
  slot = color;
  SetNeedsDisplay(field, true);
}

}  // namespace

CClass* TextFieldClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NTextField", ControlClass(), &MakeTextField);
    AddMethod(c, "keyDown:", &TextFieldKeyDown);
    AddMethod(c, "acceptsFirstResponder", &TextFieldAcceptsFirstResponder);
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
    AddMethod(c, "becomeFirstResponder", &TextFieldBecome);
    AddMethod(c, "resignFirstResponder", &TextFieldResign);
    AddMethod(c, "mouseDown:", &TextFieldMouseDown);
    AddMethod(c, "mouseDragged:", &TextFieldMouseDragged);
    AddMethod(c, "mouseUp:", &TextFieldMouseUp);
    AddMethod(c, "selectText:", &TextFieldSelectText);
    AddMethod(c, "textDidBeginEditing:", &DoNothing);
    AddMethod(c, "textDidChange:", &DoNothing);
    AddMethod(c, "textDidEndEditing:", &DoNothing);
    AddMethod(c, "dealloc", &TextFieldDealloc);
    AddMethod(c, "drawRect:", &TextFieldDrawRect);
    return c;
  }();
  return cls;
}

CTextField* AsTextField(CObject* object) {
  return IsKindOf(object, TextFieldClass()) ? static_cast<CTextField*>(object) : nullptr;
}

std::string StringValue(const CTextField* field) { return field != nullptr ? field->edit.Text() : std::string(); }

void SetStringValue(CTextField* field, const char* value) {
  if (field == nullptr) return;
  ++field->stringValueWrites;
  field->edit.SetText(value != nullptr ? value : "");
  Follow(field);
}

int StringValueWrites(const CTextField* field) { return field != nullptr ? field->stringValueWrites : 0; }
void SetTextFieldTextColor(CTextField* field, CColor* color) {
  if (field != nullptr) SetColor(field, field->textColor, color);
}
void SetTextFieldBackgroundColor(CTextField* field, CColor* color) {
  if (field != nullptr) SetColor(field, field->backgroundColor, color);
}
CColor* TextFieldTextColor(const CTextField* field) { return field != nullptr ? field->textColor : nullptr; }
CColor* TextFieldBackgroundColor(const CTextField* field) { return field != nullptr ? field->backgroundColor : nullptr; }
int ColorWrites(const CTextField* field) { return field != nullptr ? field->colorWrites : 0; }
void SetBordered(CTextField* field, bool bordered) {
  if (field != nullptr) field->bordered = bordered;
}
bool IsBordered(const CTextField* field) { return field != nullptr && field->bordered; }
void SetScrollable(CTextField* field, bool scrollable) {
  if (field != nullptr) field->scrollable = scrollable;
}
bool IsScrollable(const CTextField* field) { return field != nullptr && field->scrollable; }
bool IsEditing(const CTextField* field) { return field != nullptr && field->editing; }
void SelectText(CTextField* field) { Send(field, "selectText:"); }
bool IsTextSelected(const CTextField* field) { return field != nullptr && field->edit.AllSelected(); }

void TextFieldSelection(const CTextField* field, size_t* start, size_t* end) {
  *start = field != nullptr ? field->edit.SelectionStart() : 0;
  *end = field != nullptr ? field->edit.SelectionEnd() : 0;
}

void SetTextFieldSelection(CTextField* field, size_t anchor, size_t caret) {
  if (field == nullptr) return;
  field->edit.SetCaret(anchor, false);
  field->edit.SetCaret(caret, true);
  Follow(field);
}

double TextFieldScroll(const CTextField* field) { return field != nullptr ? Scroll(field) : 0; }

}  // namespace Native
}  // namespace Platform
