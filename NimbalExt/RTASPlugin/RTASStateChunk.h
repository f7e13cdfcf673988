#pragma once
// The plug-in's own state chunk in the host's project: the whole plug-in state
// as XML text (root element "Preset") after the library's 56-byte header,
// terminated by a zero byte. The effect process declares the chunk, passes
// requests for its identifier here and every other identifier to the library:
//
//   size     0 when no text could be written, else text length + 57
//   fill     size field = text length + 57, text and its zero from byte 56;
//            exactly the text measured by the size request before it
//
// A state with a part that could not be written (a MIDI record, the editor's
// part) is stored without that part, and the host is sent a warning naming
// it: whatever could be written is kept rather than an empty record.
//   restore  reads the text when the record holds any (a record of 56 bytes
//            or less restores nothing); the library base handles it too. A
//            text the plug-in refuses (damaged XML, another product's preset)
//            changes nothing, is answered PH_ERR_BAD_CHUNK and its reason
//            goes to the host as an error message
//   compare  after the library base: equal only when the stored text, zero-
//            terminated, is the current text byte for byte
//
// Every read is bounded by the record's real length as well as by its size
// field: a size field larger than the record never sends a reader past it.
//
// All operations: [main] (the host's chunk requests); nothing here locks.

#include <cstdint>

#include "Nimbal/Core/CharString.h"
#include "Platform/PluginHost/PluginTypes.h"

namespace Nimbal {
namespace Serialization {
class ISerializable;
}
namespace Audio {
namespace Plugin {
class CAudioPluginInternalsBase;
}
}  // namespace Audio
}  // namespace Nimbal

namespace PluginHost {
class CProcess;
}

namespace NimbalExt {
namespace RTASPlugin {

// The plug-in state as text: what the chunk stores.
class IPluginStateText {
public:
  virtual ~IPluginStateText() {}
  // The current state as a new text; false when no text could be written.
  // When some part of the state could not be written, the text holds the
  // rest and *warning says what is missing; else *warning is "".  [main]
  virtual bool WriteStateText(Nimbal::Core::CCharString* text, Nimbal::Core::CCharString* warning) = 0;
  // Takes the state from the first `size` bytes of `text` (which need not be
  // terminated); false when they cannot be read, leaving the state as it was,
  // with the reason in *refusal.  [main]
  virtual bool ReadStateText(const char* text, int size, Nimbal::Core::CCharString* refusal) = 0;
};

// The state of a serializable object (the plug-in internals) as the text of
// an XML data object with root element "Preset".
class CXmlPluginStateText : public IPluginStateText {
public:
  explicit CXmlPluginStateText(Nimbal::Serialization::ISerializable& state) : m_state(state), m_internals(nullptr) {}
  // The internals also name the parts they could not write.
  explicit CXmlPluginStateText(Nimbal::Audio::Plugin::CAudioPluginInternalsBase& internals);
  bool WriteStateText(Nimbal::Core::CCharString* text, Nimbal::Core::CCharString* warning) override;
  bool ReadStateText(const char* text, int size, Nimbal::Core::CCharString* refusal) override;

private:
  Nimbal::Serialization::ISerializable& m_state;
  Nimbal::Audio::Plugin::CAudioPluginInternalsBase* m_internals;
};

class CRTASStateChunk {
public:
  static constexpr uint32_t kChunkID = PluginHost::FourCharCode("vrnh");
  static const char kChunkName[];  // "Vornhal Audio Plugin State"
  // The library's third value of the chunk declaration.
  static constexpr int32_t kDeclarationValue = -152;

  // Warnings about the state go to the host through `process` (may be null).
  CRTASStateChunk(IPluginStateText& state, PluginHost::CProcess* process) : m_state(state), m_process(process) {}
  CRTASStateChunk(const CRTASStateChunk&) = delete;
  CRTASStateChunk& operator=(const CRTASStateChunk&) = delete;

  static bool IsOwnChunk(uint32_t id) { return id == kChunkID; }
  // Declares the chunk to the library (the effect process's constructor).
  static void Declare(PluginHost::CProcess& process);

  // For the plug-in's own identifier only; each returns the library result.
  int32_t GetSize(int32_t* size);
  int32_t Fill(PluginHost::CChunkRecord& record);
  // Reads a record of any identifier as the plug-in's only when it is "vrnh".
  // PH_OK when the state was taken from it or there was nothing to read;
  // PH_ERR_BAD_CHUNK when the plug-in refused its text (the reason goes to the
  // host). The caller still lets the library base handle the request, and
  // answers this failure before the base's result.
  int32_t Restore(uint32_t id, const PluginHost::CConstChunkRecord& record);
  // After the library base has compared: sets *equal to false unless the
  // record is the plug-in's and holds the current state. Records of another
  // identifier (byte 20) and a base answer of "not equal" are left alone.
  void Compare(const PluginHost::CConstChunkRecord& record, bool* equal);

private:
  // The state's text for storing; its warning goes to the host.
  bool WriteForStoring(Nimbal::Core::CCharString* text);

  IPluginStateText& m_state;
  PluginHost::CProcess* m_process;
  // The text measured by the last size request, kept for the fill after it.
  Nimbal::Core::CCharString m_measured;
  bool m_haveMeasured = false;
};

}  // namespace RTASPlugin
}  // namespace NimbalExt
