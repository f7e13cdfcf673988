#include "Platform/Native/TextField.h"

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Utf8.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeTextField() { return new CTextField; }

void RemoveLastCharacter(std::string& text) {
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((last & 0xC0) != 0x80) break;  // the lead byte ends the character
  }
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

void TextFieldKeyDown(CObject* self, Selector selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr || !field->enabled) return;
  // A field that is not being edited has no use for Escape: it goes on to the
  // views and the window behind, so a dialog can still be cancelled after
  // Return ended the edit.
  if (!field->editing && Characters(event) == U"\x1b") {
    SendSuper(self, ControlClass(), selector, message);
    return;
  }
  Retain(field);  // a notification may let go of the field
  for (char32_t c : Characters(event)) {
    if (c == U'\r') {
      EndEditing(field);
      break;
    }
    const bool erase = c == 0x7F;
    if (!erase && (c < 0x20 || (c >= 0xF700 && c <= 0xF8FF))) continue;  // controls and function keys
    if (!field->editing) {
      field->editing = true;
      Notify(field, "textDidBeginEditing:");
    }
    if (field->selectedAll)
      field->stringValue.clear();  // typing over a selection replaces it
    else if (erase)
      RemoveLastCharacter(field->stringValue);
    if (!erase) AppendUTF8(field->stringValue, c);
    field->selectedAll = false;
    SetNeedsDisplay(field, true);
    Notify(field, "textDidChange:");
  }
  Release(field);
}

void TextFieldResign(CObject* self, Selector, CMessage& message) {
  CTextField* field = static_cast<CTextField*>(self);
  Retain(field);
  EndEditing(field);
  Release(field);
  message.boolResult = true;
}

// The text on the field's background, boxed when bordered; the end of the
// text stays in view while it is longer than the field.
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
  const double size = 12;
  const double width = TextWidth(cr, field->stringValue, size);
  const double x = width + 8 > box.width ? box.width - 4 - width : 4;
  cairo_rectangle(cr, 2, 0, box.width - 4, box.height);
  cairo_clip(cr);
  if (field->selectedAll && !field->stringValue.empty()) {
    cairo_set_source_rgb(cr, 0.7, 0.8, 1.0);
    cairo_rectangle(cr, x, box.height / 2 - size * 0.65, width, size * 1.3);
    cairo_fill(cr);
  }
  DrawText(cr, field->stringValue, x, box.height / 2 + size * 0.35, size, false, field->enabled ? 0.0 : 0.5);
  cairo_restore(cr);
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }
void DoNothing(CObject*, Selector, CMessage&) {}

// A press in the field is the field's own (the send made it first responder):
// it goes no further, so no view behind takes the focus from it.
void TextFieldMouseDown(CObject* self, Selector, CMessage&) {
  CTextField* field = static_cast<CTextField*>(self);
  CWindow* window = WindowOf(field);
  if (field->enabled && FirstResponder(window) != field) MakeFirstResponder(window, field);
}

void TextFieldSelectText(CObject* self, Selector, CMessage&) {
  CTextField* field = static_cast<CTextField*>(self);
  MakeFirstResponder(WindowOf(field), field);
  field->selectedAll = true;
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
    AddMethod(c, "acceptsFirstResponder", &AnswerYes);
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
    AddMethod(c, "resignFirstResponder", &TextFieldResign);
    AddMethod(c, "mouseDown:", &TextFieldMouseDown);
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

std::string StringValue(const CTextField* field) { return field != nullptr ? field->stringValue : std::string(); }

void SetStringValue(CTextField* field, const char* value) {
  if (field == nullptr) return;
  ++field->stringValueWrites;
  field->stringValue = value != nullptr ? value : "";
  field->selectedAll = false;
  SetNeedsDisplay(field, true);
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
bool IsTextSelected(const CTextField* field) { return field != nullptr && field->selectedAll; }

}  // namespace Native
}  // namespace Platform
