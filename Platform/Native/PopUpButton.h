#pragma once
// Pop-up buttons: a control showing one item of its menu. A click tracks the
// menu (Menu.h: the choice comes from the script); the chosen item becomes the
// selected one, then its own action goes to its target, or the button's
// action when the item has none. Selecting in code sends nothing. Space and
// the up and down arrows open the menu as a click does while the keyboard is
// on the button.
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Control.h"
#include "Platform/Native/Menu.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CPopUpButton : public CControl {
public:
  CMenu* menu = nullptr;  // retained, made with the button
  int selected = -1;
  bool pullsDown = false;
};

NATIVE_API CClass* PopUpButtonClass();
NATIVE_API CPopUpButton* AsPopUpButton(CObject* object);

NATIVE_API void SetPullsDown(CPopUpButton* button, bool pullsDown);
NATIVE_API bool PullsDown(const CPopUpButton* button);
NATIVE_API CMenu* PopUpMenu(const CPopUpButton* button);
NATIVE_API void SetPopUpAutoenablesItems(CPopUpButton* button, bool autoenables);
// Appends an item to the menu; the first item becomes the selected one.
NATIVE_API void AddPopUpItemWithTitle(CPopUpButton* button, const char* title);
NATIVE_API int PopUpItemCount(const CPopUpButton* button);
NATIVE_API CMenuItem* PopUpItemAtIndex(const CPopUpButton* button, int index);
// An index outside the items changes nothing.
NATIVE_API void SelectPopUpItemAtIndex(CPopUpButton* button, int index);
NATIVE_API int IndexOfSelectedItem(const CPopUpButton* button);  // -1 when empty
NATIVE_API std::string TitleOfSelectedItem(const CPopUpButton* button);

}  // namespace Native
}  // namespace Platform
