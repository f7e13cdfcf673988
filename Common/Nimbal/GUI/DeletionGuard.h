#pragma once
// Tells a handler that calls several targets in a row whether one of them
// deleted the object that owns the slot. The owner's destructor sets the flag
// its slot points at; guards nest, and an inner guard that saw the deletion
// passes it on to the outer one. [main]

namespace Nimbal {
namespace GUI {

class CDeletionGuard {
public:
  explicit CDeletionGuard(bool*& slot);
  CDeletionGuard(const CDeletionGuard&) = delete;
  CDeletionGuard& operator=(const CDeletionGuard&) = delete;
  ~CDeletionGuard();
  bool deleted = false;

private:
  bool*& m_slot;  // not touched again once the owner is gone
  bool* m_outer;
};

}  // namespace GUI
}  // namespace Nimbal
