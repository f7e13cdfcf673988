#pragma once
// Watches what a plug-in does on the host's audio thread while it renders:
// heap allocations (see Platform/PluginHost/Host/AllocationCounter.h) and
// blocking lock calls (pthread mutex and read-write locks; the program
// interposes those functions, so the bundles it loads call through it).
// Attach it to an instance; the counts grow with every render of it.
//
// Under ThreadSanitizer, which intercepts the same functions, locks are not
// counted (AreLocksCounted() is false).

#include "Platform/PluginHost/Host/Instance.h"

namespace Tools {
namespace PluginHostTool {

class CRenderWatch {
public:
  CRenderWatch() = default;
  CRenderWatch(const CRenderWatch&) = delete;
  CRenderWatch& operator=(const CRenderWatch&) = delete;

  // Starts watching the instance's renders (replacing any earlier watch of it).  [main]
  void Attach(PluginHost::Host::CInstance& instance);
  // Stops watching.  [main]
  void Detach(PluginHost::Host::CInstance& instance);

  // Read between renders (the instance's render hand-over orders the accesses).  [main]
  long GetAllocations() const { return m_allocations; }
  long GetLocks() const { return m_locks; }
  long GetRenders() const { return m_renders; }

  static bool AreLocksCounted();

private:
  static void OnRender(void* user, bool begin);

  long m_allocations = 0;
  long m_locks = 0;
  long m_renders = 0;
  long m_allocationStart = 0;
  long m_lockStart = 0;
};

// Lock calls of this thread while counting is open (calls pair up).  [any]
void BeginCountingLocks();
void EndCountingLocks();
long GetThreadLockCount();

}  // namespace PluginHostTool
}  // namespace Tools
