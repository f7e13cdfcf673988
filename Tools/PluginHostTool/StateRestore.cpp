#include "Tools/PluginHostTool/StateRestore.h"

#include <cstring>

#include "Nimbal/Serialization/XmlText.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Tools/PluginHostTool/OutputFile.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// Largest state or preset read: the largest document the plug-in reads, in a
// chunk record.
const size_t kMaxStateFileBytes = Nimbal::Serialization::kMaxXmlTextSize + PH_CHUNK_HEADER_SIZE + 1;

}  // namespace

SProductCode ProductCodeOf(const PluginHost::Host::CBundle& bundle) {
  SProductCode code;
  code.maker = bundle.GetManufacturerID();
  code.product = bundle.GetEffectTypes()[0].productId;
  return code;
}

std::string CurrentStateText(const PluginHost::Host::CInstance& instance) {
  std::vector<PluginHost::Host::SChunkInfo> chunks = instance.GetChunks();
  std::vector<uint8_t> record;
  std::string ignored;
  if (chunks.empty() || !instance.SaveChunk(chunks[0].id, &record, &ignored)) return std::string();
  return StateText(record);
}

std::vector<uint8_t> MakeChunkRecord(uint32_t id, const std::string& data) {
  // Sized once: the data, then a zero unless the data ends with one.
  std::vector<uint8_t> record(PH_CHUNK_HEADER_SIZE + data.size() + 1, 0);
  if (!data.empty()) std::memcpy(record.data() + PH_CHUNK_HEADER_SIZE, data.data(), data.size());
  if (!data.empty() && data.back() == '\0') record.pop_back();
  int32_t size = int32_t(record.size());
  std::memcpy(record.data() + PH_CHUNK_SIZE_OFFSET, &size, sizeof(size));
  std::memcpy(record.data() + PH_CHUNK_ID_OFFSET, &id, sizeof(id));
  return record;
}

bool RestoreStateFile(PluginHost::Host::CInstance& instance, const SProductCode& code, const std::string& path,
                      EStateForm form, std::string* warning, std::string* error) {
  warning->clear();
  std::vector<PluginHost::Host::SChunkInfo> chunks = instance.GetChunks();
  if (chunks.empty()) {
    *error = "the plug-in keeps no state to restore";
    return false;
  }
  std::string bytes;
  if (!ReadWholeFile(path, kMaxStateFileBytes, &bytes, error)) return false;
  std::vector<uint8_t> record;
  uint32_t id = chunks[0].id;
  if (form == EStateForm::Saved) {
    if (bytes.size() < size_t(PH_CHUNK_HEADER_SIZE)) {
      *error = "\"" + path + "\" is no saved state (shorter than a chunk header)";
      return false;
    }
    std::memcpy(&id, bytes.data() + PH_CHUNK_ID_OFFSET, sizeof(id));
    bool known = false;
    for (const PluginHost::Host::SChunkInfo& chunk : chunks) known = known || chunk.id == id;
    if (!known) {
      *error = "\"" + path + "\" holds chunk \"" + PluginHost::Host::FourCharText(id) + "\", which the plug-in does not keep";
      return false;
    }
    record.assign(bytes.begin(), bytes.end());
    bool stamped = false;
    if (!CheckStateStamp(code, &record, &stamped, error)) {
      *error = "\"" + path + "\" cannot be restored: " + *error;
      return false;
    }
    if (!stamped) *warning = "\"" + path + "\" does not name the product that saved it; restoring it as it is";
  } else {
    record = MakeChunkRecord(id, bytes);
  }
  // The record alone holds the file from here on; the checks read its text.
  std::string().swap(bytes);
  const char* text = reinterpret_cast<const char*>(record.data()) + PH_CHUNK_HEADER_SIZE;
  const size_t textSize = record.size() > size_t(PH_CHUNK_HEADER_SIZE) ? record.size() - PH_CHUNK_HEADER_SIZE : 0;
  // A plug-in whose state is an XML "Preset" takes the defaults for whatever
  // it cannot find, even in a document of another kind: such a text is
  // refused here instead. The check builds no document; the plug-in's own
  // restore is the one parse of the file.
  std::string reason;
  if (XmlRootName(CurrentStateText(instance), &reason) == "Preset") {
    const std::string root = XmlRootName(text, textSize, &reason);
    if (root != "Preset") {
      *error = "\"" + path + "\" is no plug-in state: " +
               (root.empty() ? "its XML is damaged: " + reason : "its XML root is <" + root + ">, not <Preset>");
      return false;
    }
  }
  if (!instance.RestoreChunk(id, record, error)) {
    // The plug-in says why it refused (another product's preset, XML it cannot
    // read); the editor's Load Preset refuses the same files.
    std::string why;
    for (const std::string& message : instance.TakeMessages()) {
      if (message.compare(0, 7, "error: ") == 0) why += (why.empty() ? "" : "; ") + message.substr(7);
    }
    if (why.empty()) why = *error;
    *error = form == EStateForm::Preset ? "Could not load preset file. Invalid preset file. \"" + path + "\": " + why
                                        : "\"" + path + "\" cannot be restored: " + why;
    return false;
  }
  return true;
}

}  // namespace PluginHostTool
}  // namespace Tools
