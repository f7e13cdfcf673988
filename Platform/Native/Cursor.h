#pragma once
// The system's cursors: one shared object each, alive as long as the layer
// (retains and releases of them balance but never free them). Setting a cursor
// makes it the current one and counts the switch, so that tests can tell a
// redundant set from a real one. [main]

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CCursor : public CObject {
public:
  std::string name;
};


enum ESystemCursor : int {
  kArrowCursor,
  kPointingHandCursor,
  kCrosshairCursor,
  kResizeUpCursor,
  kResizeLeftRightCursor,
  kResizeUpDownCursor,
  kOperationNotAllowedCursor,
  kIBeamCursor,
  kOpenHandCursor,
  kClosedHandCursor,
  kSystemCursorCount
};

NATIVE_API CCursor* SystemCursor(ESystemCursor which);  // null for an unknown value
NATIVE_API CCursor* AsCursor(CObject* object);
NATIVE_API const char* CursorName(const CCursor* cursor);  // "arrow", "pointingHand", ...
NATIVE_API CCursor* CurrentCursor();
NATIVE_API void SetCursor(CCursor* cursor);  // "set"
NATIVE_API int CursorSetCount();             // how many times a cursor was set

}  // namespace Native
}  // namespace Platform
