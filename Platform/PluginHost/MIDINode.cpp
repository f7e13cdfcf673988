/*
 * Moves MIDI events between a node and the block buffers of the process it is registered with.
 * Input is copied out of the block, and output is appended to it at a count that all output nodes
 * of the process share.
 */
#include "Platform/PluginHost/MIDINode.h"

#include "Platform/PluginHost/EffectProcess.h"

namespace PluginHost {

CMIDINode::CMIDINode(int32_t bufferSize, const char* name) : m_bufferSize(bufferSize), m_name(name ? name : "") {}

CMIDINode::~CMIDINode() {
  if (m_process) m_process->Unregister(this);
}

CEffectMIDIOtherBufferedNode::CEffectMIDIOtherBufferedNode(int32_t bufferSize, const char* name,
                                                           SMIDIEvent* destination)
    : CMIDINode(bufferSize, name), m_destination(destination) {}

int32_t CEffectMIDIOtherBufferedNode::FetchEvents(int32_t frames, int32_t* eventCount) {
  int32_t count = 0;
  int32_t result = PH_ERR_NOT_SUPPORTED;
  if (m_process && m_destination && m_binding == m_process->GetMIDIInputBinding()) {
    result = PH_OK;
    const SMIDIEvent* events = m_process->m_blockIn;
    for (int32_t i = 0; i < m_process->m_blockInCount && count < kMaxMIDIEventsPerBlock; ++i) {
      // With 64 frames, an event at 63 is copied and one at 64 is skipped.
      if (events[i].frame < frames) m_destination[count++] = events[i];
    }
  }
  if (eventCount) *eventCount = count;
  return result;
}

int32_t CEffectMIDIRTASBufferedOutputNode::SendMIDI(const SMIDIEvent* events, int32_t count) {
  // A null output buffer means that no block is collecting output.
  if (!m_process || !m_process->m_blockOut || !events || count < 0) return PH_ERR_NOT_SUPPORTED;
  CEffectProcessMIDI& process = *m_process;
  // Messages go in all together or not at all: with four places left, five messages are all
  // dropped.
  if (count > process.m_blockOutCapacity - process.m_blockOutCount) return PH_ERR_NOT_SUPPORTED;
  for (int32_t i = 0; i < count; ++i) process.m_blockOut[process.m_blockOutCount++] = events[i];
  return PH_OK;
}

}  // namespace PluginHost
