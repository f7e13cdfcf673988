/*
 * Keeps one shared object per system cursor, together with the current cursor and a count of sets.
 * They live in a single table that is made at first use and handed to LayerTable. Lookups and
 * SetCursor go through that table, while the cursor class replaces "dealloc" so that unbalanced
 * releases don't free a shared object.
 */
#include "Platform/Native/Cursor.h"

#include <atomic>
#include <string>

#include "Platform/Native/LayerLifetime.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeCursor() { return new CCursor; }

void KeepForever(CObject* self, Selector, CMessage&) {
  // Stands in for the freeing: the count goes back to one, so the object can be retained and
  // released again.
  self->m_references = 1;  // system cursors go only with the layer
}

CClass* CursorClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NCursor", ObjectClass(), &MakeCursor);
    AddMethod(c, "dealloc", &KeepForever);
    return c;
  }();
  return cls;
}

// Indexed by ESystemCursor, so the order must follow the enum's.
const char* const kNames[kSystemCursorCount] = {"arrow",     "pointingHand",        "crosshair", "resizeUp",
                                                "resizeLeftRight", "resizeUpDown", "operationNotAllowed",
                                                "IBeam",     "openHand",            "closedHand"};

struct CCursors {
  CCursor* cursors[kSystemCursorCount];
  std::atomic<CCursor*> current{nullptr};
  std::atomic<int> sets{0};
  CCursors() {
    for (int i = 0; i < kSystemCursorCount; ++i) {
      cursors[i] = static_cast<CCursor*>(CreateInstance(CursorClass()));
      cursors[i]->name = kNames[i];
    }
    // The arrow is stored directly, not through SetCursor, so the count still starts at zero.
    current = cursors[kArrowCursor];
  }
  ~CCursors() {
    // Deletes directly, since a release would only end in KeepForever.
    for (CCursor* cursor : cursors) delete cursor;
  }
};

CCursors& Cursors() {
  static CCursors* const cursors = LayerTable(new CCursors);
  return *cursors;
}

}  // namespace

CCursor* SystemCursor(ESystemCursor which) {
  // The count itself is refused too, as it lies one past the last cursor.
  if (which < 0 || which >= kSystemCursorCount) return nullptr;
  return Cursors().cursors[which];
}

CCursor* AsCursor(CObject* object) { return IsKindOf(object, CursorClass()) ? static_cast<CCursor*>(object) : nullptr; }
const char* CursorName(const CCursor* cursor) { return cursor != nullptr ? cursor->name.c_str() : ""; }
CCursor* CurrentCursor() { return Cursors().current.load(); }

void SetCursor(CCursor* cursor) {
  if (cursor == nullptr) return;
  Cursors().current = cursor;
  // Setting the cursor that is already current counts as well; a null changes neither value.
  Cursors().sets++;
}

int CursorSetCount() { return Cursors().sets.load(); }

}  // namespace Native
}  // namespace Platform
