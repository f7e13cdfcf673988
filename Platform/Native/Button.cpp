/*
 * Brings mouse, keyboard and programmatic clicks together in Click, which updates the state, asks
 * for a redraw and sends the action. The mouse path takes two messages: a press arms the button
 * through its pressed field, and a release clicks only if the button was armed. ButtonClass binds
 * these handlers to their selectors, and drawing reads the same fields that the handlers and
 * setters change. The public functions accept a null button and answer with the default value.
 */
#include "Platform/Native/Button.h"

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeButton() { return new CButton; }

// The order matters: the state changes first, so the action's receiver already sees the new one,
// and SendAction comes last because the action may release the button, which must not be touched
// afterwards.
void Click(CButton* button) {
  if (!button->enabled) return;
  // A mixed box counts as not on, so clicks take it from mixed to on, then off, then on; a click
  // never leads back to mixed.
  if (button->buttonType == kPushOnPushOffButton || button->buttonType == kSwitchButton)
    button->state = button->state == kOnState ? kOffState : kOnState;
  SetNeedsDisplay(button, true);
  SendAction(button);
}

void ButtonPerformClick(CObject* self, Selector, CMessage&) { Click(static_cast<CButton*>(self)); }

void ButtonMouseDown(CObject* self, Selector, CMessage&) {
  CButton* button = static_cast<CButton*>(self);
  // A disabled button isn't armed, so the release that follows is ignored even if the button has
  // been enabled in between.
  button->pressed = button->enabled;
}

void ButtonMouseUp(CObject* self, Selector, CMessage& message) {
  CButton* button = static_cast<CButton*>(self);
  if (!button->pressed) return;
  // Disarmed before anything else, so one press gives at most one click, and a release outside the
  // button cancels it.
  button->pressed = false;
  CEvent* event = AsEvent(message.object);
  const NPoint local = ConvertPoint(nullptr, LocationInWindow(event), button);
  // The point was converted to the button's own coordinates to be compared with its bounds. A
  // message without an event counts as a release inside.
  if (event == nullptr || PointInRect(local, Bounds(button))) Click(button);
}

// A plain bezel with the title for push buttons, a box and the title for
// check boxes; both greyed while disabled.
void ButtonDrawRect(CObject* self, Selector, CMessage&) {
  CButton* button = static_cast<CButton*>(self);
  cairo_t* cr = BeginTopDownDrawing(button);
  if (cr == nullptr) return;
  const NRect bounds = Bounds(button);
  const double size = 12;
  const bool enabled = button->enabled;
  if (button->buttonType == kSwitchButton) {
    // The box is centred on the height: in a button 24 high it runs from 6 to 18, and the title's
    // baseline lies at 12 + 4.2 = 16.2.
    DrawCheckBox(cr, SBox{1, bounds.size.height / 2 - 6, 12, 12}, button->state, enabled);
    DrawText(cr, button->title, 18, bounds.size.height / 2 + size * 0.35, size, false, TextGrey(enabled));
  } else {
    const SBox box{0, 0, bounds.size.width, bounds.size.height};
    // An on/off push button that is on looks the same as one held down.
    DrawBezel(cr, box, enabled, button->pressed || button->state == kOnState);
    // The default button gets a second frame, one pixel inside the bezel's own.
    if (enabled && WindowOf(button) != nullptr && DefaultButton(WindowOf(button)) == button)
      FrameBox(cr, SBox{1, 1, box.width - 2, box.height - 2}, 0.35);
    DrawCentredText(cr, button->title, box, size, false, TextGrey(enabled));
  }
  cairo_restore(cr);
}

// Space clicks the button the keyboard is on; other keys go on up.
void ButtonKeyDown(CObject* self, Selector selector, CMessage& message) {
  if (Characters(AsEvent(message.object)) == U" ")
    Click(static_cast<CButton*>(self));
  else
    SendSuper(self, ControlClass(), selector, message);
}

// A click on a button of a window that is not key still clicks it.
void ButtonAcceptsFirstMouse(CObject*, Selector, CMessage& message) { message.boolResult = true; }

}  // namespace

CClass* ButtonClass() {
  // Built at the first call and shared from then on, so the methods are added just once.
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NButton", ControlClass(), &MakeButton);
    AddMethod(c, "performClick:", &ButtonPerformClick);
    AddMethod(c, "mouseDown:", &ButtonMouseDown);
    AddMethod(c, "mouseUp:", &ButtonMouseUp);
    AddMethod(c, "keyDown:", &ButtonKeyDown);
    AddMethod(c, "acceptsFirstMouse:", &ButtonAcceptsFirstMouse);
    AddMethod(c, "drawRect:", &ButtonDrawRect);
    return c;
  }();
  return cls;
}

CButton* AsButton(CObject* object) { return IsKindOf(object, ButtonClass()) ? static_cast<CButton*>(object) : nullptr; }

void SetButtonTitle(CButton* button, const char* title) {
  if (button == nullptr) return;
  button->title = title != nullptr ? title : "";
  SetNeedsDisplay(button, true);
}
std::string ButtonTitle(const CButton* button) { return button != nullptr ? button->title : std::string(); }

void SetButtonType(CButton* button, int type) {
  if (button != nullptr) button->buttonType = type;
}
int ButtonType(const CButton* button) { return button != nullptr ? button->buttonType : kMomentaryLightButton; }

void SetBezelStyle(CButton* button, int style) {
  if (button != nullptr) button->bezelStyle = style;
}
int BezelStyle(const CButton* button) { return button != nullptr ? button->bezelStyle : kNoBezel; }

void SetState(CButton* button, int state) {
  if (button == nullptr) return;
  // Mixed needs permission first: call SetAllowsMixedState before SetState, or the button ends up
  // on.
  if (state == kMixedState && !button->allowsMixedState) state = kOnState;
  button->state = state;
  SetNeedsDisplay(button, true);
}
int State(const CButton* button) { return button != nullptr ? button->state : kOffState; }

void SetAllowsMixedState(CButton* button, bool allows) {
  if (button == nullptr) return;
  button->allowsMixedState = allows;
  // Withdrawing the permission also resolves a mixed state to on, so no button stays mixed without
  // being allowed to.
  if (!allows && button->state == kMixedState) button->state = kOnState;
}
bool AllowsMixedState(const CButton* button) { return button != nullptr && button->allowsMixedState; }

// Goes through the message and not straight to Click, so a subclass's own "performClick:" is
// honoured.
void PerformClick(CButton* button) { Send(button, "performClick:"); }

}  // namespace Native
}  // namespace Platform
