#pragma once
// Undo and redo over whole states: the owner of a state records a snapshot after
// each change, and undoing reads an earlier snapshot back into the state.

#include "Nimbal/Core/EventProvider.h"

namespace Nimbal {
namespace Serialization {

class IHistoryManager {
public:
  // There is a snapshot after the current one.  [main]
  virtual bool CanRedo() const = 0;
  // There is a snapshot before the current one.  [main]
  virtual bool CanUndo() const = 0;
  // Steps forward and reads that snapshot into the state.  [main]
  virtual void Redo() = 0;
  // Steps back and reads that snapshot into the state.  [main]
  virtual void Undo() = 0;
  // Records the present state as a new step, unless nothing changed since the
  // current snapshot; the redo steps are dropped.  [main]
  virtual void RecordState() = 0;
  // Rewrites the current snapshot with the present state, adding no step.  [main]
  virtual void UpdateCurrentState() = 0;
  // Forgets every snapshot.  [main]
  virtual void Clear() = 0;
  // Notified (without argument) whenever CanRedo changes.  [main]
  virtual Core::IEventProvider& GetRedoStateEvent() = 0;
  // Notified (without argument) whenever CanUndo changes.  [main]
  virtual Core::IEventProvider& GetUndoStateEvent() = 0;
  virtual ~IHistoryManager() {}
};

}  // namespace Serialization
}  // namespace Nimbal
