/*
 * Appends messages to a growable array and tests their level against one limit, both when storing
 * and when counting. Removal by type compacts the array in place and keeps the order of the
 * remaining entries.
 */
#include "Nimbal/CoreUtilities/MemMessageLog.h"

namespace Nimbal {
namespace CoreUtilities {

void CMemMessageLog::Log(int type, const char* text, unsigned level) {
  if (level > m_levelLimit) return;
  int index = m_entries.GetCount();
  m_entries.Resize(index + 1);
  CEntry& entry = m_entries[index];
  entry.type = type;
  entry.text.Assign(text ? text : "");
  entry.level = level;
}

void CMemMessageLog::Clear() {
  // Spare elements keep their texts: release them all with the buffer.
  m_entries.Resize(0, true);
}

void CMemMessageLog::Remove(int type) {
  int kept = 0;
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries[i].type == type) continue;
    // The swap carries the removed text towards the tail, which the final Resize drops. Removing
    // type 1 from types 1, 2, 1, 3 leaves 2, 3 with kept = 2.
    if (kept != i) {
      m_entries[kept].type = m_entries[i].type;
      m_entries[kept].text.Swap(m_entries[i].text);
      m_entries[kept].level = m_entries[i].level;
    }
    ++kept;
  }
  m_entries.Resize(kept, true);
}

int CMemMessageLog::GetCount() const {
  int count = 0;
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries[i].level <= m_levelLimit) ++count;
  }
  return count;
}

int CMemMessageLog::GetCount(int type) const {
  int count = 0;
  for (int i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries[i].type == type && m_entries[i].level <= m_levelLimit) ++count;
  }
  return count;
}

}  // namespace CoreUtilities
}  // namespace Nimbal
