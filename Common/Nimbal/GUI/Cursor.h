#pragma once
// Mouse pointer images for widgets. Copies of a cursor share one record holding
// the native cursor and the number of holders; the native cursor is released
// once, when the last holder goes. GUI thread only ([main]).

#include "Nimbal/Core/EventProvider.h"
#include "Platform/Native/Object.h"

namespace Nimbal {
namespace GUI {

// System cursor identifiers (the skin's words in brackets).
enum ECursorType {
  kCursorNormal = 0,        // "normal"
  kCursorHand = 1,          // "hand"
  kCursorCross = 2,         // "cross"
  kCursorWait = 3,          // "wait"
  kCursorUp = 4,            // "up"
  kCursorSize = 5,          // "size"
  kCursorSizeH = 6,         // "size_h"
  kCursorSizeV = 7,         // "size_v"
  kCursorSizeUpLeft = 8,    // "size_up_left"
  kCursorSizeUpRight = 9,   // "size_up_right"
  kCursorNo = 10,           // "no"
  kCursorWorking = 11,      // "working"
  kCursorIBeam = 12,        // "Ibeam"
  kCursorOpenHand = 13,     // "open_hand"
};

class ICursor {
public:
  virtual const Platform::Native::CObject* GetNativeCursor() const = 0;
  virtual Platform::Native::CObject* GetNativeCursor() = 0;
  virtual ICursor* Clone() const = 0;  // a new cursor owned by the caller
  virtual ICursor* Clone() = 0;
  virtual ~ICursor() {}
};

class CCursor : public ICursor {
public:
  // Takes over one reference to the native cursor (null allowed).
  explicit CCursor(Platform::Native::CObject* nativeCursor);
  CCursor(const CCursor&) = delete;
  CCursor& operator=(const CCursor&) = delete;
  ~CCursor() override;

  const Platform::Native::CObject* GetNativeCursor() const override;
  Platform::Native::CObject* GetNativeCursor() override;
  ICursor* Clone() const override;
  ICursor* Clone() override;

  // Leaves the shared record and starts a new one holding `nativeCursor` (taken over).
  void AttachNativeCursor(Platform::Native::CObject* nativeCursor);
  int GetHolderCount() const;  // of the shared record, 0 without one
  // Fired whenever the number of holders of the shared record changes.
  Nimbal::Core::IEventProvider* GetHoldersChangedEvent();

  // A new cursor for a system identifier (unknown ones give the arrow), or null
  // when the platform has no native cursor for it.
  static CCursor* CreateSystemCursor(int id);
  // Cursors from image files have no native cursor here: always null.
  static CCursor* CreateFromFile(const char* path);

private:
  struct CRecord;
  explicit CCursor(CRecord& shared);
  void ReleaseRecord();
  CRecord* m_record;
};

}  // namespace GUI
}  // namespace Nimbal
