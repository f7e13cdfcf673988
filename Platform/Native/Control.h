#pragma once
// Controls: views that can be disabled and that send an action message to a
// target when the user works them ("setEnabled:", target and action). The
// target is not retained, as on any desktop toolkit: its owner clears or
// outlives it.
//
// [main] for everything here.

#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CControl : public CView {
public:
  CObject* target = nullptr;  // not retained
  Selector action = nullptr;
  const void* font = nullptr;  // the caller's font object, not owned
};

NATIVE_API CControl* AsControl(CObject* object);
NATIVE_API void SetTarget(CControl* control, CObject* target);
NATIVE_API CObject* Target(const CControl* control);
NATIVE_API void SetAction(CControl* control, Selector action);
NATIVE_API Selector Action(const CControl* control);
NATIVE_API void SetControlFont(CControl* control, const void* font);
NATIVE_API const void* ControlFont(const CControl* control);
// Sends the action to the target with the control as the object argument;
// false when either is missing or the control is disabled.
NATIVE_API bool SendAction(CControl* control);

}  // namespace Native
}  // namespace Platform
