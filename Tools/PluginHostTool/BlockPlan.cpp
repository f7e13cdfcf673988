/*
 * Cuts a render of known length into consecutive blocks. Each Next starts where the last ended and
 * moves two cursors forward through the sorted positions, so no change or event is handed out
 * twice.
 */
#include "Tools/PluginHostTool/BlockPlan.h"

#include <algorithm>
#include <utility>

namespace Tools {
namespace PluginHostTool {

CBlockPlan::CBlockPlan(int64_t total, int blockSize, std::vector<int64_t> changes, std::vector<int64_t> events,
                       int maxEventsPerBlock)
    : m_total(total),
      m_blockSize(std::max(1, blockSize)),
      m_changes(std::move(changes)),
      m_events(std::move(events)),
      m_maxEvents(size_t(std::max(1, maxEventsPerBlock))) {}

bool CBlockPlan::Next(SBlock* block) {
  if (m_position >= m_total) return false;
  block->start = m_position;
  block->firstChange = m_change;
  while (m_change < m_changes.size() && m_changes[m_change] <= m_position) ++m_change;
  block->endChange = m_change;

  int64_t end = std::min<int64_t>(m_position + m_blockSize, m_total);
  if (m_change < m_changes.size() && m_changes[m_change] < end) end = m_changes[m_change];

  size_t last = m_event;
  while (last < m_events.size() && m_events[last] < end) ++last;
  if (last - m_event > m_maxEvents) {
    // The first event this block cannot carry starts the next block; when it
    // lies at the block's first sample, the block shrinks to that one sample.
    const int64_t spill = m_events[m_event + m_maxEvents];
    // With a limit of 2 and three events at sample 10, a block from 0 ends at 10; the next is
    // sample 10 alone with two events, and the third goes at 11 and counts as moved.
    end = spill > m_position ? spill : m_position + 1;
    last = m_event;
    while (last < m_events.size() && m_events[last] < end && last - m_event < m_maxEvents) ++last;
  }
  block->firstEvent = m_event;
  block->endEvent = last;
  for (size_t e = m_event; e < last; ++e) m_moved += m_events[e] < m_position ? 1 : 0;
  m_event = last;

  block->frames = int(end - m_position);
  m_position = end;
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
