#pragma once
// Buttons: push buttons, on/off push buttons and check boxes. A click (a press
// and a release inside the button, or "performClick:") toggles the state of
// the on/off kinds and then sends the action. A window's default button is
// clicked by Return when nothing else takes the key; Space clicks the button
// the keyboard is on (Tab reaches buttons: KeyViewLoop.h).
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Control.h"

namespace Platform {
namespace Native {

enum EButtonType : int {
  kMomentaryLightButton = 0,
  kPushOnPushOffButton = 1,
  kSwitchButton = 3,
};
enum EBezelStyle : int { kNoBezel = 0, kRoundedBezelStyle = 1 };
enum ECellState : int { kOffState = 0, kOnState = 1, kMixedState = -1 };

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CButton : public CControl {
public:
  std::string title;
  int buttonType = kMomentaryLightButton;
  int bezelStyle = kNoBezel;
  int state = kOffState;
  bool allowsMixedState = false;
  bool pressed = false;  // the left button went down inside
};

NATIVE_API CClass* ButtonClass();
NATIVE_API CButton* AsButton(CObject* object);

NATIVE_API void SetButtonTitle(CButton* button, const char* title);
NATIVE_API std::string ButtonTitle(const CButton* button);
NATIVE_API void SetButtonType(CButton* button, int type);
NATIVE_API int ButtonType(const CButton* button);
NATIVE_API void SetBezelStyle(CButton* button, int style);
NATIVE_API int BezelStyle(const CButton* button);
NATIVE_API void SetState(CButton* button, int state);  // no action is sent
NATIVE_API int State(const CButton* button);
NATIVE_API void SetAllowsMixedState(CButton* button, bool allows);
NATIVE_API bool AllowsMixedState(const CButton* button);
NATIVE_API void PerformClick(CButton* button);  // sends "performClick:"

}  // namespace Native
}  // namespace Platform
