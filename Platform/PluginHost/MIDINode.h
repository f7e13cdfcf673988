#pragma once
// The MIDI nodes of an instance: an input node hands the host's MIDI events of
// the current block to the plug-in; an output node sends the plug-in's messages
// to the host. The plug-in creates a node, registers it with its process
// (CEffectProcessMIDI) and deletes it after closing the MIDI connection; a node
// deleted earlier unregisters itself.
//
// FetchEvents and SendMIDI run on the audio thread during render; they never
// allocate or block.

#include <cstdint>
#include <string>

#include "Platform/PluginHost/PluginTypes.h"

namespace PluginHost {

class CEffectProcessMIDI;

class CMIDINode {
public:
  CMIDINode(int32_t bufferSize, const char* name);
  CMIDINode(const CMIDINode&) = delete;
  CMIDINode& operator=(const CMIDINode&) = delete;
  virtual ~CMIDINode();

  const std::string& GetName() const { return m_name; }  // [main]
  int32_t GetBufferSize() const { return m_bufferSize; }  // [main]
  bool IsRegistered() const { return m_process != nullptr; }  // [any]

protected:
  friend class CEffectProcessMIDI;
  CEffectProcessMIDI* m_process = nullptr;

private:
  int32_t m_bufferSize;
  std::string m_name;
};

class CEffectMIDIOtherBufferedNode : public CMIDINode {
public:
  // `destination` receives the events of each block and must hold
  // kMaxMIDIEventsPerBlock records; it stays the caller's.  [main]
  CEffectMIDIOtherBufferedNode(int32_t bufferSize, const char* name, SMIDIEvent* destination);

  // The host MIDI source this node follows; it receives events only while it
  // follows the process's current source (CEffectProcessMIDI::GetMIDIInputBinding).  [audio]
  int32_t GetBinding() const { return m_binding; }
  void Bind(int32_t binding) { m_binding = binding; }

  // Copies the events of the current block with a frame below `frames`, in
  // frame order, at most kMaxMIDIEventsPerBlock of them, into the destination
  // and stores their number. A node that is not registered or not bound to the
  // current source gives PH_ERR_NOT_SUPPORTED and 0 events.  [audio]
  int32_t FetchEvents(int32_t frames, int32_t* eventCount);

private:
  SMIDIEvent* m_destination;
  int32_t m_binding = 0;
};

class CEffectMIDIRTASBufferedOutputNode : public CMIDINode {
public:
  CEffectMIDIRTASBufferedOutputNode(int32_t bufferSize, const char* name) : CMIDINode(bufferSize, name) {}

  // Adds the messages to the block's MIDI output. Outside render, for a node
  // that is not registered or beyond what the block can carry the messages are
  // dropped and the result is PH_ERR_NOT_SUPPORTED.  [audio]
  int32_t SendMIDI(const SMIDIEvent* events, int32_t count);
};

}  // namespace PluginHost
