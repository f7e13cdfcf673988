#pragma once
// The undo history of one serialisable state, as a list of incremental snapshots
// (oldest first) in which unchanged values are shared, so that a long history of
// mostly unchanged states holds each distinct value once.
//
// Listeners of the two events run synchronously inside the operation that changed
// CanUndo or CanRedo. While the state is being written into or read from a
// snapshot, RecordState, UpdateCurrentState and Clear called from inside do nothing.

#include <list>
#include <memory>

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Serialization/HistoryManager.h"
#include "Nimbal/Serialization/IncrementalMemDataObject.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Serialization {

class CIncrementalHistoryManager : public virtual IHistoryManager {
public:
  // The model is borrowed; with null, Undo, Redo, RecordState and
  // UpdateCurrentState do nothing.
  explicit CIncrementalHistoryManager(ISerializable* model);
  // Forgets every snapshot as Clear does, notifying the listeners.
  ~CIncrementalHistoryManager() override;
  CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
  CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

  // Most snapshots kept, the oldest dropped first; -1 (the default) for no limit.  [main]
  void SetMaxCount(int maxCount) { m_maxCount = maxCount; }
  int GetCount() const { return static_cast<int>(m_snapshots.size()); }
  // The snapshot at index (0 the oldest), or null.  [main]
  const CIncrementalMemDataObject* GetSnapshot(int index) const;

  bool CanRedo() const override;
  bool CanUndo() const override;
  void Redo() override;
  void Undo() override;
  void RecordState() override;
  void UpdateCurrentState() override;
  void Clear() override;
  Core::IEventProvider& GetRedoStateEvent() override { return m_redoStateEvent; }
  Core::IEventProvider& GetUndoStateEvent() override { return m_undoStateEvent; }

private:
  typedef std::list<std::unique_ptr<CIncrementalMemDataObject>> CSnapshots;

  // Notifies the events whose state differs from the one noted before a change.
  void NotifyChanges(bool couldUndo, bool couldRedo, bool redoFirst);

  CSnapshots m_snapshots;
  CSnapshots::iterator m_current;  // the snapshot matching the state, or end
  ISerializable* m_model;
  Core::CEventProvider m_undoStateEvent;
  Core::CEventProvider m_redoStateEvent;
  int m_maxCount;
  bool m_busy;  // the model is being written or read
};

}  // namespace Serialization
}  // namespace Nimbal
