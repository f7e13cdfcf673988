/*
 * Turns input into event objects and routes each one, as a selector message, to a view or to the
 * window. The Inject functions fill a CEventDesc, CreateEvent makes the object and SendEvent picks
 * the target. Key events go straight to the responder; pointer events first record the pointer's
 * place, then update tracking areas, then are delivered. Between a press and its release,
 * window->mouseDownView holds a retained view for each button. The last pointer location and
 * modifiers live in one record shared by all windows.
 */
#include <mutex>

#include "Platform/Native/Event.h"
#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/Utf8.h"
#include "Platform/Native/ViewInternal.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeEvent() { return new CEvent; }
CClass* EventClass() {
  static CClass* cls = DefineBuiltinClass("NEvent", ObjectClass(), &MakeEvent);
  return cls;
}

// The location is in screen coordinates, unlike an event's, which is relative to its window.
struct CPointer {
  NPoint location;
  unsigned modifiers = 0;
};
CPointer& Pointer() {
  static CPointer* const pointer = LayerTable(new CPointer);
  return *pointer;
}

// Null for moves, entries and exits: these reach handlers through UpdateTracking only, and
// SendEvent has no delivery branch for them.
const char* MouseSelector(int type) {
  switch (type) {
    case kLeftMouseDown: return "mouseDown:";
    case kLeftMouseUp: return "mouseUp:";
    case kLeftMouseDragged: return "mouseDragged:";
    case kRightMouseDown: return "rightMouseDown:";
    case kRightMouseUp: return "rightMouseUp:";
    case kRightMouseDragged: return "rightMouseDragged:";
    case kOtherMouseDown: return "otherMouseDown:";
    case kOtherMouseUp: return "otherMouseUp:";
    case kOtherMouseDragged: return "otherMouseDragged:";
    case kKeyDown: return "keyDown:";
    case kKeyUp: return "keyUp:";
    case kFlagsChanged: return "flagsChanged:";
    case kScrollWheel: return "scrollWheel:";
    default: return nullptr;
  }
}

// The index into window->mouseDownView. It comes from the type, so kRightMouseDragged gives 1 and
// finds the view that kRightMouseDown stored there.
int ButtonOf(int type) {
  switch (type) {
    case kRightMouseDown: case kRightMouseUp: case kRightMouseDragged: return 1;
    case kOtherMouseDown: case kOtherMouseUp: case kOtherMouseDragged: return 2;
    default: return 0;
  }
}

bool IsDown(int type) { return type == kLeftMouseDown || type == kRightMouseDown || type == kOtherMouseDown; }
bool IsUp(int type) { return type == kLeftMouseUp || type == kRightMouseUp || type == kOtherMouseUp; }
bool IsDrag(int type) { return type == kLeftMouseDragged || type == kRightMouseDragged || type == kOtherMouseDragged; }

CView* HitInWindow(CWindow* window, const NPoint& location) {
  return window->contentView != nullptr ? HitTest(window->contentView, location) : nullptr;
}

void Deliver(CObject* target, const char* selector, CEvent* event) {
  CMessage message;
  message.object = event;
  Send(target, selector, message);
}

// Depth first, a view's areas before those of its subviews; a hidden view cuts off its whole
// subtree. Each area is retained, because a handler may remove it while the list is in use;
// UpdateTracking releases them.
void CollectAreas(CView* view, std::vector<CTrackingArea*>& areas) {
  if (view->hidden) return;
  for (CTrackingArea* area : view->trackingAreas) areas.push_back(static_cast<CTrackingArea*>(Retain(area)));
  for (CView* sub : view->subviews) CollectAreas(sub, areas);
}

// The creation reference is dropped once routing is done, so a handler that keeps the event must
// retain it.
void Inject(CWindow* window, const CEventDesc& desc) {
  CEvent* event = CreateEvent(window, desc);
  SendEvent(window, event);
  Release(event);
}

}  // namespace

// The event takes no reference on the window.
CEvent* CreateEvent(CWindow* window, const CEventDesc& desc) {
  CEvent* event = static_cast<CEvent*>(CreateInstance(EventClass()));
  event->type = desc.type;
  event->location = desc.location;
  event->modifiers = desc.modifiers;
  event->clickCount = desc.clickCount;
  event->button = desc.button;
  event->characters = DecodeUTF8(desc.characters);
  // The fallback reads event->characters, so that field has to be decoded first.
  event->charactersIgnoringModifiers =
      desc.charactersIgnoringModifiers != nullptr ? DecodeUTF8(desc.charactersIgnoringModifiers) : event->characters;
  event->keyCode = desc.keyCode;
  event->deltaY = desc.deltaY;
  event->window = window;
  return event;
}

// Null for an object of another class. The accessors below accept null and answer zero or empty,
// so this result can be passed straight to them.
CEvent* AsEvent(CObject* object) { return IsKindOf(object, EventClass()) ? static_cast<CEvent*>(object) : nullptr; }
int EventType(const CEvent* e) { return e != nullptr ? e->type : 0; }
NPoint LocationInWindow(const CEvent* e) { return e != nullptr ? e->location : NPoint{}; }
unsigned ModifierFlags(const CEvent* e) { return e != nullptr ? e->modifiers : 0; }
int ClickCount(const CEvent* e) { return e != nullptr ? e->clickCount : 0; }
int ButtonNumber(const CEvent* e) { return e != nullptr ? e->button : 0; }
std::u32string Characters(const CEvent* e) { return e != nullptr ? e->characters : std::u32string(); }
std::u32string CharactersIgnoringModifiers(const CEvent* e) {
  return e != nullptr ? e->charactersIgnoringModifiers : std::u32string();
}
unsigned KeyCode(const CEvent* e) { return e != nullptr ? e->keyCode : 0; }
double DeltaY(const CEvent* e) { return e != nullptr ? e->deltaY : 0; }
CWindow* EventWindow(const CEvent* e) { return e != nullptr ? e->window : nullptr; }

// Compares each area's stored inside flag with the event's location, sorts the areas into three
// lists, and only then calls handlers, which are free to change the view tree.
static void UpdateTracking(CWindow* window, CEvent* event) {
  if (window->contentView == nullptr) return;
  // A release ends the drag: it is tracked like a move.
  bool dragging = IsDrag(event->type);
  // A held button makes any event but a release count as a drag, a wheel turn included. SendEvent
  // stores the pressed view after this call, so a press does not count itself.
  for (CView* pressed : window->mouseDownView) dragging = dragging || (pressed != nullptr && !IsUp(event->type));
  std::vector<CTrackingArea*> areas;
  CollectAreas(window->contentView, areas);
  std::vector<CTrackingArea*> exits, enters, moves;
  for (CTrackingArea* area : areas) {
    // A skipped area keeps its old flag, so a crossing made during the drag is reported later:
    // drag out of an area and release outside, and the release sends the exit.
    if (dragging && !(area->options & kTrackingEnabledDuringMouseDrag)) continue;
    const NRect rect = (area->options & kTrackingInVisibleRect) ? BaseVisibleRect(area->view)
                                                                : ConvertRect(area->view, area->rect, nullptr);
    const bool inside = PointInRect(event->location, rect);
    if (area->inside && !inside) exits.push_back(area);
    if (!area->inside && inside) enters.push_back(area);
    // Updated before any handler runs, so an event sent from inside a handler does not report the
    // same crossing again.
    area->inside = inside;
    if (inside && (area->options & kTrackingMouseMoved) && (event->type == kMouseMoved || IsDrag(event->type)))
      moves.push_back(area);
  }
  auto notify = [&](std::vector<CTrackingArea*>& list, int type, const char* selector, bool cursorUpdate) {
    for (CTrackingArea* area : list) {
      if (area->view == nullptr) continue;  // removed by an earlier handler
      CEventDesc desc;
      desc.type = type;
      desc.location = event->location;
      desc.modifiers = event->modifiers;
      // A move passes on the original event with an extra reference, a drag keeping its own type
      // under "mouseMoved:". Entries and exits get a new event with just location and modifiers.
      // Either way one Release balances it.
      CEvent* tracking = type == event->type ? static_cast<CEvent*>(Retain(event)) : CreateEvent(window, desc);
      Deliver(area->owner, selector, tracking);
      // The view is tested again because the handler just called may have removed the area.
      if (cursorUpdate && (area->options & kTrackingCursorUpdate) && area->view != nullptr)
        Deliver(area->owner, "cursorUpdate:", tracking);
      Release(tracking);
    }
  };
  notify(exits, kMouseExited, "mouseExited:", false);
  notify(enters, kMouseEntered, "mouseEntered:", true);
  notify(moves, event->type, "mouseMoved:", false);
  for (CTrackingArea* area : areas) Release(area);
}

// Both references are held throughout, since a handler may drop the last outside reference to the
// window or the event.
void SendEvent(CWindow* window, CEvent* event) {
  if (window == nullptr || event == nullptr) return;
  Retain(window);
  Retain(event);
  const int type = event->type;
  const char* selector = MouseSelector(type);
  CPointer& pointer = Pointer();
  // Key events leave the pointer's location alone and skip tracking.
  if (type == kKeyDown || type == kKeyUp || type == kFlagsChanged) {
    pointer.modifiers = event->modifiers;
    CObject* target = window->firstResponder != nullptr ? static_cast<CObject*>(window->firstResponder) : window;
    Deliver(target, selector, event);
  } else {
    // Stored before any handler runs, so MouseLocation called from one gives this event's point.
    pointer.location = ConvertBaseToScreen(window, event->location);
    pointer.modifiers = event->modifiers;
    UpdateTracking(window, event);
    const int button = ButtonOf(type);
    if (IsDown(type)) {
      // Hit only after UpdateTracking, whose handlers may have moved or removed views.
      CView* hit = HitInWindow(window, event->location);
      // Must be read before MakeKeyWindow, or a click that activates the window could not be told
      // from a later one.
      const bool wasKey = IsKeyWindow(window);
      MakeKeyWindow(window);
      CMessage first;
      first.object = event;
      Send(hit, "acceptsFirstMouse:", first);
      // A press that only activates the window is not delivered unless no view was hit or the view
      // accepts first mouse. The button's slot then stays as it was; if it is null, the release
      // goes to the view hit.
      if (wasKey || hit == nullptr || first.boolResult) {
        if (hit != nullptr && SendBool(hit, "acceptsFirstResponder")) MakeFirstResponder(window, hit);
        // Retained before the old view is released, as both may be the same view when a press
        // follows another with no release between.
        Retain(hit);
        Release(window->mouseDownView[button]);
        window->mouseDownView[button] = hit;
        Deliver(hit != nullptr ? static_cast<CObject*>(hit) : window, selector, event);
      }
    } else if (IsDrag(type)) {
      // No hit test: the pressed view keeps receiving drags after the pointer leaves it.
      Deliver(window->mouseDownView[button], selector, event);
    } else if (IsUp(type)) {
      CView* pressed = window->mouseDownView[button];
      // Cleared before delivery, so events sent from the handler no longer see this button as
      // held. The slot's reference passes to pressed and is released after the handler returns.
      window->mouseDownView[button] = nullptr;
      CObject* target = pressed;
      if (target == nullptr) target = HitInWindow(window, event->location);
      Deliver(target != nullptr ? target : window, selector, event);
      Release(pressed);
    } else if (type == kScrollWheel) {
      CView* hit = HitInWindow(window, event->location);
      Deliver(hit != nullptr ? static_cast<CObject*>(hit) : window, selector, event);
    }
  }
  Release(event);
  Release(window);
}

// The type has to follow the button, since SendEvent pairs press, drags and release by type and
// not by the button field.
void InjectMouseDown(CWindow* window, int button, const NPoint& location, int clickCount, unsigned modifiers) {
  CEventDesc desc;
  desc.type = button == 1 ? kRightMouseDown : button == 2 ? kOtherMouseDown : kLeftMouseDown;
  desc.location = location;
  desc.clickCount = clickCount;
  desc.button = button;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

// No click count is set, so ClickCount gives 0 for a drag.
void InjectMouseDragged(CWindow* window, int button, const NPoint& location, unsigned modifiers) {
  CEventDesc desc;
  desc.type = button == 1 ? kRightMouseDragged : button == 2 ? kOtherMouseDragged : kLeftMouseDragged;
  desc.location = location;
  desc.button = button;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

void InjectMouseUp(CWindow* window, int button, const NPoint& location, int clickCount, unsigned modifiers) {
  CEventDesc desc;
  desc.type = button == 1 ? kRightMouseUp : button == 2 ? kOtherMouseUp : kLeftMouseUp;
  desc.location = location;
  desc.clickCount = clickCount;
  desc.button = button;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

// Reaches tracking areas only, as a move has no selector of its own.
void InjectMouseMoved(CWindow* window, const NPoint& location, unsigned modifiers) {
  CEventDesc desc;
  desc.type = kMouseMoved;
  desc.location = location;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

static void InjectKey(CWindow* window, int type, const char* characters, unsigned modifiers, unsigned keyCode,
                      const char* ignoring) {
  CEventDesc desc;
  desc.type = type;
  desc.characters = characters;
  desc.charactersIgnoringModifiers = ignoring;
  desc.modifiers = modifiers;
  desc.keyCode = keyCode;
  Inject(window, desc);
}

void InjectKeyDown(CWindow* window, const char* characters, unsigned modifiers, unsigned keyCode, const char* ignoring) {
  InjectKey(window, kKeyDown, characters, modifiers, keyCode, ignoring);
}

void InjectKeyUp(CWindow* window, const char* characters, unsigned modifiers, unsigned keyCode, const char* ignoring) {
  InjectKey(window, kKeyUp, characters, modifiers, keyCode, ignoring);
}

// Goes the way of a key event, with empty characters, and updates CurrentModifierFlags.
void InjectFlagsChanged(CWindow* window, unsigned modifiers) {
  CEventDesc desc;
  desc.type = kFlagsChanged;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

void InjectScrollWheel(CWindow* window, const NPoint& location, double deltaY, unsigned modifiers) {
  CEventDesc desc;
  desc.type = kScrollWheel;
  desc.location = location;
  desc.deltaY = deltaY;
  desc.modifiers = modifiers;
  Inject(window, desc);
}

NPoint MouseLocation() { return Pointer().location; }
// Changes the record alone: no event is sent and no tracking area is updated. The next pointer
// event overwrites it.
void SetMouseLocation(const NPoint& screenPoint) { Pointer().location = screenPoint; }
unsigned CurrentModifierFlags() { return Pointer().modifiers; }

}  // namespace Native
}  // namespace Platform
