/*
 * Stores a control's target, action and font, and delivers the action as a message. The accessors
 * accept a null control, and SendAction is the single place here where target, action and enabled
 * state come together.
 */
#include "Platform/Native/Control.h"

namespace Platform {
namespace Native {

CControl* AsControl(CObject* object) {
  return IsKindOf(object, ControlClass()) ? static_cast<CControl*>(object) : nullptr;
}

void SetTarget(CControl* control, CObject* target) {
  if (control != nullptr) control->target = target;
}
CObject* Target(const CControl* control) { return control != nullptr ? control->target : nullptr; }

void SetAction(CControl* control, Selector action) {
  if (control != nullptr) control->action = Sel(action);
}
Selector Action(const CControl* control) { return control != nullptr ? control->action : nullptr; }

void SetControlFont(CControl* control, const void* font) {
  if (control == nullptr) return;
  control->font = font;
  SetNeedsDisplay(control, true);
}
const void* ControlFont(const CControl* control) { return control != nullptr ? control->font : nullptr; }

bool SendAction(CControl* control) {
  // Nothing is sent unless all of these hold, so a control without a target or action is simply
  // silent.
  if (control == nullptr || control->target == nullptr || control->action == nullptr || !control->enabled) return false;
  // The action may release the control (its owner deletes itself): keep it for the call.
  Retain(control);
  CMessage message;
  message.object = control;
  Send(control->target, control->action, message);
  Release(control);
  // True means that the message was sent, not that the target did anything with it. The control
  // may be gone by now unless the caller holds a reference.
  return true;
}

}  // namespace Native
}  // namespace Platform
