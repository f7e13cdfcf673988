#pragma once
// The notification centre: observers registered for a name (null: any) and a
// sender (null: any) receive their selector with the notification as the
// object argument, synchronously on the posting thread, in registration order.
// An observer removed while a notification is being delivered is not called.

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CNotification : public CObject {
public:
  std::string name;
  CObject* sender = nullptr;
};


NATIVE_API extern const char* const kViewFrameDidChangeNotification;
NATIVE_API extern const char* const kWindowDidResizeNotification;
NATIVE_API extern const char* const kWindowWillCloseNotification;
NATIVE_API extern const char* const kWindowDidBecomeKeyNotification;
NATIVE_API extern const char* const kWindowDidResignKeyNotification;

NATIVE_API void AddObserver(CObject* observer, Selector selector, const char* name, CObject* sender);  // [any]
// Removes the observer's registrations matching name and sender (null: all).
NATIVE_API void RemoveObserver(CObject* observer, const char* name, CObject* sender);  // [any]
NATIVE_API void PostNotification(const char* name, CObject* sender);                 // [any]
NATIVE_API int ObserverCount(CObject* observer);

NATIVE_API const char* NotificationName(const CNotification* notification);
NATIVE_API CObject* NotificationSender(const CNotification* notification);
NATIVE_API CNotification* AsNotification(CObject* object);

}  // namespace Native
}  // namespace Platform
