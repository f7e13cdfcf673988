#pragma once
// One-line text fields. A field that is first responder edits its text from
// the keys it gets, as the desktop's field editor would (the rules are
// TextEditing's): the first change sends "textDidBeginEditing:", every change
// "textDidChange:", and Return, Tab or losing the first-responder status
// "textDidEndEditing:" (each to the field, with the field as the object
// argument). Setting the text in code sends none of them. Keys the field has
// no use for (Tab, Escape outside an edit, command keys but select-all) go on
// up the views to the window, whose key-view loop takes Tab.
//
// Becoming first responder selects the whole text; a press places the caret
// (with shift, extends the selection to it), a drag selects, a double press
// selects the word, a triple press all. While first responder the field
// draws its selection, and its caret where typing goes while nothing is
// selected; a text wider than the field scrolls to keep the caret in view
// (for the width the field has, however it was sized since), and shows its
// beginning while all of it is selected and while the field is not first
// responder. The caret is steady: a field being edited costs nothing while
// nobody types.
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Color.h"
#include "Platform/Native/Control.h"
#include "Platform/Native/TextEditing.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CTextField : public CControl {
public:
  CTextEditing edit;          // the text (UTF-8), the caret and the selection
  double scroll = 0;          // pixels of the text scrolled out at the left
  double scrolledWidth = 0;   // how wide the text showed when it last scrolled
  bool editing = false;
  bool bordered = true;
  bool scrollable = false;
  CColor* textColor = nullptr;        // retained
  CColor* backgroundColor = nullptr;  // retained
  int stringValueWrites = 0;          // SetStringValue calls, for tests
  int colorWrites = 0;                // colour setter calls, for tests
};

NATIVE_API CClass* TextFieldClass();
NATIVE_API CTextField* AsTextField(CObject* object);

NATIVE_API std::string StringValue(const CTextField* field);
// The caret to the end, scrolled into view while the field is first responder.
NATIVE_API void SetStringValue(CTextField* field, const char* value);  // null: empty
NATIVE_API int StringValueWrites(const CTextField* field);
NATIVE_API void SetTextFieldTextColor(CTextField* field, CColor* color);
NATIVE_API void SetTextFieldBackgroundColor(CTextField* field, CColor* color);
NATIVE_API CColor* TextFieldTextColor(const CTextField* field);
NATIVE_API CColor* TextFieldBackgroundColor(const CTextField* field);
NATIVE_API int ColorWrites(const CTextField* field);
NATIVE_API void SetBordered(CTextField* field, bool bordered);
NATIVE_API bool IsBordered(const CTextField* field);
NATIVE_API void SetScrollable(CTextField* field, bool scrollable);
NATIVE_API bool IsScrollable(const CTextField* field);
NATIVE_API bool IsEditing(const CTextField* field);
// Makes the field first responder and selects its whole text ("selectText:");
// the next key typed (or the delete key) replaces the selected text.
NATIVE_API void SelectText(CTextField* field);
NATIVE_API bool IsTextSelected(const CTextField* field);  // the whole text, and not empty
// The selection as byte offsets into the text, start <= end; equal: the caret.
NATIVE_API void TextFieldSelection(const CTextField* field, size_t* start, size_t* end);
NATIVE_API void SetTextFieldSelection(CTextField* field, size_t anchor, size_t caret);
// How many pixels of the text are scrolled out at the field's left.
NATIVE_API double TextFieldScroll(const CTextField* field);

}  // namespace Native
}  // namespace Platform
