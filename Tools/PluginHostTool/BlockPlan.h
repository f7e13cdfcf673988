#pragma once
// Where an offline render splits into blocks. A block holds at most the host's
// block size; it ends where the next automation change falls, so that the
// change applies at its own sample, and before the MIDI event that one block
// could no longer carry, so that the event arrives at its own sample in the
// next block. Only a burst of more events at one sample than a block carries
// cannot be kept whole: its surplus goes at the next sample, and is counted.
//
// The plan reads sample positions alone, so any loop that renders blocks (on
// the main thread or ahead of the audio thread) can follow it. One thread at a
// time: [any].

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tools {
namespace PluginHostTool {

struct SBlock {
  int64_t start = 0;
  int frames = 0;
  // Automation changes [firstChange, endChange) apply before the block.
  size_t firstChange = 0;
  size_t endChange = 0;
  // MIDI events [firstEvent, endEvent) go in the block, each at its sample
  // minus start (0 for an event the plan had to move later).
  size_t firstEvent = 0;
  size_t endEvent = 0;
};

class CBlockPlan {
public:
  // The sample positions of the changes and of the events, each sorted;
  // positions at or after `total` are never reached.
  CBlockPlan(int64_t total, int blockSize, std::vector<int64_t> changes, std::vector<int64_t> events,
             int maxEventsPerBlock);

  // The next block; false once the whole length is planned.
  bool Next(SBlock* block);
  // MIDI events planned later than their own sample so far.
  int64_t GetMovedEvents() const { return m_moved; }

private:
  int64_t m_total;
  int m_blockSize;
  std::vector<int64_t> m_changes;
  std::vector<int64_t> m_events;
  size_t m_maxEvents;
  int64_t m_position = 0;
  size_t m_change = 0;
  size_t m_event = 0;
  int64_t m_moved = 0;
};

}  // namespace PluginHostTool
}  // namespace Tools
