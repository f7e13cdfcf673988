#pragma once
// Input events and their injection. Tests and hosts inject input into a window;
// the layer routes it as a desktop does:
//   - a button press goes to the view hit at the point (hitTest: from the content
//     view), which becomes first responder when it accepts to; the drags and the
//     release of that button go to the same view (a release with no press goes
//     to the view hit);
//   - keys go to the first responder (the window when none);
//   - the wheel goes to the view hit;
//   - a view that does not handle an input selector passes it to its superview,
//     the content view to the window;
//   - every pointer event also updates the tracking areas of the window's shown
//     views: exits first, then entries, then moves (during a drag only areas
//     with kTrackingEnabledDuringMouseDrag take part).
// Input selectors: "mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:",
// "rightMouseUp:", "rightMouseDragged:", "otherMouseDown:", "otherMouseUp:",
// "otherMouseDragged:", "keyDown:", "keyUp:", "flagsChanged:", "scrollWheel:".
//
// [main] for everything here.

#include <string>

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

class CWindow;

enum EEventType : int {
  kLeftMouseDown = 1,
  kLeftMouseUp = 2,
  kRightMouseDown = 3,
  kRightMouseUp = 4,
  kMouseMoved = 5,
  kLeftMouseDragged = 6,
  kRightMouseDragged = 7,
  kMouseEntered = 8,
  kMouseExited = 9,
  kKeyDown = 10,
  kKeyUp = 11,
  kFlagsChanged = 12,
  kScrollWheel = 22,
  kOtherMouseDown = 25,
  kOtherMouseUp = 26,
  kOtherMouseDragged = 27,
};

enum EModifierFlags : unsigned {
  kShiftKeyMask = 0x20000,
  kControlKeyMask = 0x40000,
  kAlternateKeyMask = 0x80000,
  kCommandKeyMask = 0x100000,
};

// Buttons: 0 left, 1 right, 2 other.
struct CEventDesc {
  int type = 0;
  NPoint location;  // in the window's base coordinates
  unsigned modifiers = 0;
  int clickCount = 0;
  int button = 0;
  const char* characters = "";  // UTF-8
  const char* charactersIgnoringModifiers = nullptr;  // null: the same as characters
  unsigned keyCode = 0;
  double deltaY = 0;
};

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CEvent : public CObject {
public:
  int type = 0;
  NPoint location;
  unsigned modifiers = 0;
  int clickCount = 0;
  int button = 0;
  std::u32string characters;
  std::u32string charactersIgnoringModifiers;
  unsigned keyCode = 0;
  double deltaY = 0;
  CWindow* window = nullptr;
};

// A new event (one reference for the caller), for code that builds its own.
NATIVE_API CEvent* CreateEvent(CWindow* window, const CEventDesc& desc);
NATIVE_API CEvent* AsEvent(CObject* object);
NATIVE_API int EventType(const CEvent* event);
NATIVE_API NPoint LocationInWindow(const CEvent* event);
NATIVE_API unsigned ModifierFlags(const CEvent* event);
NATIVE_API int ClickCount(const CEvent* event);
NATIVE_API int ButtonNumber(const CEvent* event);
NATIVE_API std::u32string Characters(const CEvent* event);
NATIVE_API std::u32string CharactersIgnoringModifiers(const CEvent* event);
NATIVE_API unsigned KeyCode(const CEvent* event);
NATIVE_API double DeltaY(const CEvent* event);
NATIVE_API CWindow* EventWindow(const CEvent* event);

// Routes an event as described above.
NATIVE_API void SendEvent(CWindow* window, CEvent* event);

// Injection helpers: build the event and route it.
NATIVE_API void InjectMouseDown(CWindow* window, int button, const NPoint& location, int clickCount = 1, unsigned modifiers = 0);
NATIVE_API void InjectMouseDragged(CWindow* window, int button, const NPoint& location, unsigned modifiers = 0);
NATIVE_API void InjectMouseUp(CWindow* window, int button, const NPoint& location, int clickCount = 1, unsigned modifiers = 0);
NATIVE_API void InjectMouseMoved(CWindow* window, const NPoint& location, unsigned modifiers = 0);
NATIVE_API void InjectKeyDown(CWindow* window, const char* characters, unsigned modifiers = 0, unsigned keyCode = 0,
                              const char* charactersIgnoringModifiers = nullptr);
NATIVE_API void InjectKeyUp(CWindow* window, const char* characters, unsigned modifiers = 0, unsigned keyCode = 0,
                            const char* charactersIgnoringModifiers = nullptr);
NATIVE_API void InjectFlagsChanged(CWindow* window, unsigned modifiers);
NATIVE_API void InjectScrollWheel(CWindow* window, const NPoint& location, double deltaY, unsigned modifiers = 0);

// The pointer's last position, in bottom-up screen coordinates.
NATIVE_API NPoint MouseLocation();
NATIVE_API void SetMouseLocation(const NPoint& screenPoint);
NATIVE_API unsigned CurrentModifierFlags();

}  // namespace Native
}  // namespace Platform
