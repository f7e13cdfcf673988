#include "NimbalExt/RTASPlugin/RTASStateChunk.h"

#include <cstring>
#include <utility>

#include "Nimbal/Audio/Plugin/AudioPluginInternals.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Platform/PluginHost/EffectProcess.h"

namespace NimbalExt {
namespace RTASPlugin {

namespace {

const char kRootName[] = "Preset";
// Size of a record holding a text of `length` bytes: header, text, zero.
int32_t RecordSize(int length) { return PluginHost::kChunkHeaderSize + length + 1; }

}  // namespace

CXmlPluginStateText::CXmlPluginStateText(Nimbal::Audio::Plugin::CAudioPluginInternalsBase& internals)
    : m_state(internals), m_internals(&internals) {}

bool CXmlPluginStateText::WriteStateText(Nimbal::Core::CCharString* text, Nimbal::Core::CCharString* warning) {
  *warning = "";
  Nimbal::Serialization::CXmlDataObject data(kRootName);
  Nimbal::Core::CCharString unwritten;
  const bool whole = m_internals != nullptr ? m_internals->Serialize(data, &unwritten) : m_state.Serialize(data);
  // A part that failed is no reason to lose the others: the text is kept
  // whenever it can be written.
  char* written = nullptr;
  if (!data.WriteToString(&written)) return false;
  text->Attach(written);
  if (!whole) {
    *warning = "the plug-in state was stored without the parts that could not be written";
    if (unwritten.GetLength() > 0) {
      *warning += ": ";
      *warning += unwritten.GetString();
    }
  }
  return true;
}

bool CXmlPluginStateText::ReadStateText(const char* text, int size, Nimbal::Core::CCharString* refusal) {
  Nimbal::Serialization::CXmlDataObject data(kRootName);
  if (!data.LoadFromMemory(text, size)) {
    *refusal = "the plug-in state is no XML it can read: ";
    *refusal += data.GetErrorText();
    return false;
  }
  // What is missing falls back to defaults; a preset of another product is
  // refused whole.
  const bool taken = m_internals != nullptr ? m_internals->DeSerialize(data, refusal) : m_state.DeSerialize(data);
  if (!taken && refusal->GetLength() == 0) *refusal = "the plug-in refused the state";
  return taken;
}

const char CRTASStateChunk::kChunkName[] = "Vornhal Audio Plugin State";

void CRTASStateChunk::Declare(PluginHost::CProcess& process) {
  process.DefineChunk(kChunkID, kChunkName, kDeclarationValue);
}

bool CRTASStateChunk::WriteForStoring(Nimbal::Core::CCharString* text) {
  Nimbal::Core::CCharString warning;
  const bool written = m_state.WriteStateText(text, &warning);
  if (!written) warning = "the plug-in state could not be written; nothing was stored";
  if (warning.GetLength() > 0 && m_process != nullptr) m_process->ReportMessage(PH_MESSAGE_WARNING, warning.GetString());
  return written;
}

int32_t CRTASStateChunk::GetSize(int32_t* size) {
  if (!size) return PH_ERR_BAD_ARGUMENT;
  *size = 0;
  m_haveMeasured = false;
  Nimbal::Core::CCharString text;
  if (!WriteForStoring(&text)) return PH_OK;
  *size = RecordSize(text.GetLength());
  m_measured = std::move(text);
  m_haveMeasured = true;
  return PH_OK;
}

int32_t CRTASStateChunk::Fill(PluginHost::CChunkRecord& record) {
  // The text the size request measured, so that the fill writes exactly the
  // size the host made room for even when the state changed in between.
  Nimbal::Core::CCharString text;
  bool haveText = m_haveMeasured;
  if (haveText) {
    text = std::move(m_measured);
    m_measured = Nimbal::Core::CCharString();
    m_haveMeasured = false;
  } else {
    haveText = WriteForStoring(&text);
  }
  if (!haveText) return PH_OK;
  const int32_t size = RecordSize(text.GetLength());
  // A record too small for the text is refused rather than cut: a cut state
  // stored as complete would be lost without a word.
  if (size > record.GetCapacity()) return PH_ERR_BAD_CHUNK;
  record.SetSize(size);
  std::memcpy(record.GetBytes() + PluginHost::kChunkHeaderSize, text.GetString(), size_t(text.GetLength()) + 1);
  return PH_OK;
}

int32_t CRTASStateChunk::Restore(uint32_t id, const PluginHost::CConstChunkRecord& record) {
  m_haveMeasured = false;
  if (!IsOwnChunk(id)) return PH_OK;
  const int32_t length = record.GetDataLength();
  if (length <= 0) return PH_OK;
  Nimbal::Core::CCharString refusal;
  if (m_state.ReadStateText(reinterpret_cast<const char*>(record.GetData()), length, &refusal)) return PH_OK;
  // A host told that a refused state was taken would keep it as the instance's.
  if (m_process != nullptr) m_process->ReportMessage(PH_MESSAGE_ERROR, refusal.GetString());
  return PH_ERR_BAD_CHUNK;
}

void CRTASStateChunk::Compare(const PluginHost::CConstChunkRecord& record, bool* equal) {
  if (!equal || !*equal || record.GetIdentifier() != kChunkID) return;
  *equal = false;
  const int32_t length = record.GetDataLength();
  if (length <= 0) return;
  Nimbal::Core::CCharString current;
  Nimbal::Core::CCharString warning;  // a comparison stores nothing: no one to warn
  if (!m_state.WriteStateText(&current, &warning)) return;
  const char* stored = reinterpret_cast<const char*>(record.GetData());
  // A stored text without its zero at the end stays "not equal".
  if (stored[length - 1] != 0) return;
  *equal = std::strcmp(current.GetString(), stored) == 0;
}

}  // namespace RTASPlugin
}  // namespace NimbalExt
