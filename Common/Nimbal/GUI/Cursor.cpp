/*
 * Shares native cursors between CCursor objects through a counted heap record. A new record starts
 * with one holder; Clone joins it through the private constructor, and ReleaseRecord leaves it,
 * either on destruction or before AttachNativeCursor starts another.
 */
#include "Nimbal/GUI/Cursor.h"

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace GUI {

namespace Native = Platform::Native;

struct CCursor::CRecord {
  Nimbal::Core::CEventProvider holdersChanged;
  Native::CObject* native = nullptr;  // one reference held for the record
  int holders = 1;
};

CCursor::CCursor(Native::CObject* nativeCursor) : m_record(new CRecord) { m_record->native = nativeCursor; }

CCursor::CCursor(CRecord& shared) : m_record(&shared) {
  m_record->holders++;
  m_record->holdersChanged.Notify();
}

CCursor::~CCursor() { ReleaseRecord(); }

void CCursor::ReleaseRecord() {
  // The member is cleared first, so a listener called by Notify finds this cursor already without
  // a record. The event lives inside the record, so the notification must precede the delete:
  // going from 1 to 0 notifies, then frees.
  CRecord* record = m_record;
  m_record = nullptr;
  if (record == nullptr) return;
  record->holders--;
  record->holdersChanged.Notify();
  if (record->holders == 0) {
    Native::Release(record->native);
    delete record;
  }
}

const Native::CObject* CCursor::GetNativeCursor() const { return m_record != nullptr ? m_record->native : nullptr; }
Native::CObject* CCursor::GetNativeCursor() { return m_record != nullptr ? m_record->native : nullptr; }

ICursor* CCursor::Clone() const {
  if (m_record == nullptr) return new CCursor(static_cast<Native::CObject*>(nullptr));
  return new CCursor(*m_record);
}

// The cast picks the const overload; without it this would call itself forever.
ICursor* CCursor::Clone() { return static_cast<const CCursor*>(this)->Clone(); }

void CCursor::AttachNativeCursor(Native::CObject* nativeCursor) {
  ReleaseRecord();
  m_record = new CRecord;
  m_record->native = nativeCursor;
}

int CCursor::GetHolderCount() const { return m_record != nullptr ? m_record->holders : 0; }

// The event belongs to the record, so after AttachNativeCursor a listener must connect again to
// follow the new one.
Nimbal::Core::IEventProvider* CCursor::GetHoldersChangedEvent() {
  return m_record != nullptr ? &m_record->holdersChanged : nullptr;
}

CCursor* CCursor::CreateSystemCursor(int id) {
  Native::CCursor* native = OSXGUIUtils::GetSystemCursor(id);  // retained for us
  return native != nullptr ? new CCursor(native) : nullptr;
}

CCursor* CCursor::CreateFromFile(const char*) { return nullptr; }

}  // namespace GUI
}  // namespace Nimbal
