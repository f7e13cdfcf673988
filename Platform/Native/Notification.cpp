/*
 * Delivers named notifications synchronously from one table of registrations. PostNotification
 * copies the matching registrations, then sends to each one whose id is still in the table, so
 * handlers may add and remove observers during a delivery. The lock is held through each send and
 * is recursive, which lets a handler call back in on its own thread. Observers and senders are not
 * retained, so an observer has to be removed before it is destroyed.
 */
#include "Platform/Native/Notification.h"

#include <mutex>
#include <string>
#include <vector>

#include "Platform/Native/LayerLifetime.h"

namespace Platform {
namespace Native {

const char* const kViewFrameDidChangeNotification = "ViewFrameDidChange";
const char* const kWindowDidResizeNotification = "WindowDidResize";
const char* const kWindowWillCloseNotification = "WindowWillClose";
const char* const kWindowDidBecomeKeyNotification = "WindowDidBecomeKey";
const char* const kWindowDidResignKeyNotification = "WindowDidResignKey";

namespace {

struct CRegistration {
  // Identifies this registration, not its observer: one removed and added again during a post gets
  // a new id and is not called for that post.
  unsigned long id;
  CObject* observer;
  Selector selector;
  std::string name;  // empty: any
  CObject* sender;
};

struct CCentre {
  std::recursive_mutex lock;
  std::vector<CRegistration> registrations;
  unsigned long nextId = 1;
};

CCentre& Centre() {
  // Deleted after the layer's static destructors, so an object going away in one of those can
  // still remove itself.
  static CCentre* const centre = LayerTable(new CCentre);
  return *centre;
}

CObject* MakeNotification() { return new CNotification; }
CClass* NotificationClass() {
  static CClass* cls = DefineBuiltinClass("NNotification", ObjectClass(), &MakeNotification);
  return cls;
}

bool StillRegistered(CCentre& centre, unsigned long id) {
  for (const CRegistration& r : centre.registrations)
    if (r.id == id) return true;
  return false;
}

}  // namespace

void AddObserver(CObject* observer, Selector selector, const char* name, CObject* sender) {
  if (observer == nullptr || selector == nullptr) return;
  CCentre& centre = Centre();
  std::lock_guard<std::recursive_mutex> guard(centre.lock);
  // Duplicates are kept: an observer added twice is called twice. A null name is stored as the
  // empty string, which matches every name.
  centre.registrations.push_back(CRegistration{centre.nextId++, observer, Sel(selector), name != nullptr ? name : "", sender});
}

void RemoveObserver(CObject* observer, const char* name, CObject* sender) {
  if (observer == nullptr) return;
  CCentre& centre = Centre();
  std::lock_guard<std::recursive_mutex> guard(centre.lock);
  auto& list = centre.registrations;
  for (auto it = list.begin(); it != list.end();) {
    // Null is a wildcard only in the arguments. Removing with a given sender leaves the observer's
    // registrations for any sender in place, since their stored sender is null.
    const bool match = it->observer == observer && (name == nullptr || it->name == name) && (sender == nullptr || it->sender == sender);
    it = match ? list.erase(it) : it + 1;
  }
}

void PostNotification(const char* name, CObject* sender) {
  if (name == nullptr) return;
  CCentre& centre = Centre();
  CNotification* notification = static_cast<CNotification*>(CreateInstance(NotificationClass()));
  notification->name = name;
  notification->sender = sender;
  // A copy, because a handler that adds or removes observers would invalidate iterators into the
  // live list. Registrations added during the delivery wait for the next post.
  std::vector<CRegistration> targets;
  {
    std::lock_guard<std::recursive_mutex> guard(centre.lock);
    for (const CRegistration& r : centre.registrations)
      if ((r.name.empty() || r.name == name) && (r.sender == nullptr || r.sender == sender)) targets.push_back(r);
  }
  for (const CRegistration& r : targets) {
    // The lock is held across the call so that a removal from another thread
    // waits until this delivery is over; removal from the handler itself is seen.
    std::lock_guard<std::recursive_mutex> guard(centre.lock);
    if (!StillRegistered(centre, r.id)) continue;
    CMessage message;
    message.object = notification;
    Send(r.observer, r.selector, message);
  }
  // Drops the creation reference: a handler that keeps the notification must retain it, and its
  // sender is a plain pointer even then.
  Release(notification);
}

int ObserverCount(CObject* observer) {
  CCentre& centre = Centre();
  std::lock_guard<std::recursive_mutex> guard(centre.lock);
  int count = 0;
  for (const CRegistration& r : centre.registrations)
    if (r.observer == observer) count++;
  return count;
}

// The pointer leads into the notification's own string and is good only while the notification
// lives.
const char* NotificationName(const CNotification* n) { return n != nullptr ? n->name.c_str() : ""; }
CObject* NotificationSender(const CNotification* n) { return n != nullptr ? n->sender : nullptr; }
CNotification* AsNotification(CObject* object) {
  return IsKindOf(object, NotificationClass()) ? static_cast<CNotification*>(object) : nullptr;
}

}  // namespace Native
}  // namespace Platform
