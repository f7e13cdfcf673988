#pragma once
// One-line text fields. A field that is first responder edits its text from
// the keys it gets, as the desktop's field editor would: the first change
// sends "textDidBeginEditing:", every change "textDidChange:", and Return or
// losing the first-responder status "textDidEndEditing:" (each to the field,
// with the field as the object argument). Setting the text in code sends none
// of them. Printable characters are inserted at the end, Delete (0x7F) removes
// the last character; other keys change nothing. A press in the field makes it
// first responder and goes no further up the views.
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Color.h"
#include "Platform/Native/Control.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CTextField : public CControl {
public:
  std::string stringValue;  // UTF-8
  bool editing = false;
  bool bordered = true;
  bool scrollable = false;
  bool selectedAll = false;
  CColor* textColor = nullptr;        // retained
  CColor* backgroundColor = nullptr;  // retained
  int stringValueWrites = 0;          // SetStringValue calls, for tests
  int colorWrites = 0;                // colour setter calls, for tests
};

NATIVE_API CClass* TextFieldClass();
NATIVE_API CTextField* AsTextField(CObject* object);

NATIVE_API std::string StringValue(const CTextField* field);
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
NATIVE_API bool IsTextSelected(const CTextField* field);

}  // namespace Native
}  // namespace Platform
