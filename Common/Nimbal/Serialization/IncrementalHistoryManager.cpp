/*
 * Moves one current position through the list of snapshots and passes state between the model and
 * the snapshot there. RecordState and UpdateCurrentState have the model write itself; Undo and
 * Redo move the position first and then have the model read itself back. The model is called with
 * m_busy set, and the events follow once it is cleared, so listeners find the new position already
 * in place.
 */
#include "Nimbal/Serialization/IncrementalHistoryManager.h"

#include <iterator>

namespace Nimbal {
namespace Serialization {

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* model)
    : m_current(m_snapshots.end()), m_model(model), m_maxCount(-1), m_busy(false) {}

CIncrementalHistoryManager::~CIncrementalHistoryManager() {
  // Clear returns at once while m_busy is set, and would then neither empty the list nor notify.
  m_busy = false;
  Clear();
}

const CIncrementalMemDataObject* CIncrementalHistoryManager::GetSnapshot(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return std::next(m_snapshots.begin(), index)->get();
}

bool CIncrementalHistoryManager::CanRedo() const {
  return m_current != m_snapshots.end() && std::next(m_current) != m_snapshots.end();
}

bool CIncrementalHistoryManager::CanUndo() const {
  return m_current != m_snapshots.end() && m_current != m_snapshots.begin();
}

void CIncrementalHistoryManager::NotifyChanges(bool couldUndo, bool couldRedo, bool redoFirst) {
  // Both states are settled before any listener runs.
  const bool undoChanged = couldUndo != CanUndo();
  const bool redoChanged = couldRedo != CanRedo();
  if (redoFirst && redoChanged) m_redoStateEvent.Notify();
  if (undoChanged) m_undoStateEvent.Notify();
  if (!redoFirst && redoChanged) m_redoStateEvent.Notify();
}

void CIncrementalHistoryManager::Redo() {
  if (!m_model || m_busy || !CanRedo()) return;
  const bool couldUndo = CanUndo();
  ++m_current;
  m_busy = true;
  m_model->DeSerialize(**m_current);
  m_busy = false;
  // couldRedo is known to be true from the check above. Stepping from the second to the last of
  // three snapshots turns CanRedo false, so only the redo event fires.
  NotifyChanges(couldUndo, true, true);
}

void CIncrementalHistoryManager::Undo() {
  if (!m_model || m_busy || !CanUndo()) return;
  const bool couldRedo = CanRedo();
  --m_current;
  m_busy = true;
  m_model->DeSerialize(**m_current);
  m_busy = false;
  NotifyChanges(true, couldRedo, false);
}

void CIncrementalHistoryManager::RecordState() {
  if (!m_model || m_busy) return;
  const bool couldUndo = CanUndo();
  const bool couldRedo = CanRedo();
  // After an undo the comparison is with the snapshot undone to, not with the newest one. The redo
  // steps survive until a difference is certain.
  const CIncrementalMemDataObject* previous = m_current == m_snapshots.end() ? nullptr : m_current->get();
  std::unique_ptr<CIncrementalMemDataObject> snapshot(new CIncrementalMemDataObject(previous));
  m_busy = true;
  m_model->Serialize(*snapshot);
  m_busy = false;
  if (snapshot->IsUnchanged()) return;

  if (m_current != m_snapshots.end()) m_snapshots.erase(std::next(m_current), m_snapshots.end());
  m_snapshots.push_back(std::move(snapshot));
  m_current = std::prev(m_snapshots.end());
  while (m_maxCount >= 0 && GetCount() > m_maxCount) {
    const bool droppingCurrent = m_current == m_snapshots.begin();
    m_snapshots.pop_front();
    // The new front holds a bare pointer to the snapshot just dropped and must forget it.
    if (!m_snapshots.empty()) m_snapshots.front()->SetPrevious(nullptr);
    // With a limit of 0 the new snapshot itself goes, and begin() of the empty list is end().
    if (droppingCurrent) m_current = m_snapshots.begin();
  }
  NotifyChanges(couldUndo, couldRedo, false);
}

void CIncrementalHistoryManager::UpdateCurrentState() {
  if (!m_model || m_busy) return;
  if (m_current == m_snapshots.end()) {
    RecordState();
    return;
  }
  CIncrementalMemDataObject& snapshot = **m_current;
  // The snapshot keeps its place and its own previous snapshot, so equal values are shared with
  // that one again.
  snapshot.Clear();
  snapshot.ResetUnchanged();
  m_busy = true;
  m_model->Serialize(snapshot);
  m_busy = false;
}

void CIncrementalHistoryManager::Clear() {
  if (m_busy) return;
  const bool couldUndo = CanUndo();
  const bool couldRedo = CanRedo();
  m_snapshots.clear();
  m_current = m_snapshots.end();
  NotifyChanges(couldUndo, couldRedo, true);
}

}  // namespace Serialization
}  // namespace Nimbal
