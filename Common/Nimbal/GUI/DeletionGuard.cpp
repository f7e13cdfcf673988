#include "Nimbal/GUI/DeletionGuard.h"

namespace Nimbal {
namespace GUI {

// The slot points at the guard's flag only while the guard lives: the destructor
// puts the outer flag back. GCC cannot see that across inlining and warns at -O3.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
CDeletionGuard::CDeletionGuard(bool*& slot) : m_slot(slot), m_outer(slot) { slot = &deleted; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

CDeletionGuard::~CDeletionGuard() {
  if (!deleted)
    m_slot = m_outer;
  else if (m_outer != nullptr)
    *m_outer = true;
}

}  // namespace GUI
}  // namespace Nimbal
