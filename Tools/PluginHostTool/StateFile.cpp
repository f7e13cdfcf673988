/*
 * Works on chunk records as raw bytes: the two codes sit at fixed header offsets and the text
 * follows the header. StampState writes the codes after a save, and CheckStateStamp compares and
 * then zeroes them before a restore. StateText cuts the text out for XmlRootName and
 * FindMIDIMapping. Both of these run the stored-text check first, but only FindMIDIMapping goes on
 * to build a TinyXML document.
 */
#include "Tools/PluginHostTool/StateFile.h"

#include <tinyxml.h>

#include <cstring>

#include "Nimbal/Serialization/XmlText.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/PluginABI.h"

namespace Tools {
namespace PluginHostTool {

namespace {

// Header bytes of a chunk record that the plug-in leaves to the library (zero
// in what it fills); the host keeps the codes of the saving product there.
const size_t kMakerOffset = 8;
const size_t kProductOffset = 12;

// A record too short for the code reads as 0, which CheckStateStamp takes for "no code". memcpy
// avoids an unaligned read; the code is in the machine's byte order, as WriteCode leaves it.
uint32_t ReadCode(const std::vector<uint8_t>& record, size_t offset) {
  uint32_t code = 0;
  if (record.size() >= offset + sizeof(code)) std::memcpy(&code, record.data() + offset, sizeof(code));
  return code;
}

// A record too short for the code is left as it is, not grown.
void WriteCode(std::vector<uint8_t>* record, size_t offset, uint32_t code) {
  if (record->size() >= offset + sizeof(code)) std::memcpy(record->data() + offset, &code, sizeof(code));
}

std::string CodeText(const std::string& maker, const std::string& product) {
  return "product \"" + product + "\" of maker \"" + maker + "\"";
}

std::string CodeText(uint32_t maker, uint32_t product) {
  return CodeText(PluginHost::Host::FourCharText(maker), PluginHost::Host::FourCharText(product));
}

// A null element, a missing child and a child without text all give "", so callers can pass the
// result straight to strcmp.
const char* ChildText(const TiXmlElement* element, const char* name) {
  const TiXmlElement* child = element ? element->FirstChildElement(name) : nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// Parses a whole document the way the plug-in's own reader does: the text is
// checked first, then the prolog and first element go to the parser.
bool ParseXml(const std::string& text, TiXmlDocument* document, std::string* error) {
  size_t end = 0;
  if (!Nimbal::Serialization::CheckXmlText(text.c_str(), text.size(), &end, error)) return false;
  // The parser takes a zero-terminated string, so the part up to `end` is copied; nothing after it
  // is parsed.
  const std::string prefix(text, 0, end);
  document->Parse(prefix.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  // A parse without error can still leave no element; refusing that here lets FindMIDIMapping use
  // the root without a null test.
  if (document->Error() || !document->FirstChildElement()) {
    *error = document->Error() ? std::string(document->ErrorDesc()) + " (line " +
                                     std::to_string(document->ErrorRow()) + ", column " +
                                     std::to_string(document->ErrorCol()) + ")"
                               : std::string("no element");
    return false;
  }
  return true;
}

}  // namespace

void StampState(const SProductCode& code, std::vector<uint8_t>* record) {
  WriteCode(record, kMakerOffset, code.maker);
  WriteCode(record, kProductOffset, code.product);
}

bool CheckStateStamp(const SProductCode& code, std::vector<uint8_t>* record, bool* stamped, std::string* error) {
  const uint32_t maker = ReadCode(*record, kMakerOffset);
  const uint32_t product = ReadCode(*record, kProductOffset);
  *stamped = maker != 0 || product != 0;
  // One nonzero code is enough to count as stamped, and then both must match: the right maker with
  // product 0 is refused.
  if (*stamped && (maker != code.maker || product != code.product)) {
    *error = "it is a state of " + CodeText(maker, product) + ", and this bundle is " +
             CodeText(code.maker, code.product);
    return false;
  }
  // Reached by a matching or an unstamped record: writing the default codes, both 0, clears the
  // stamp. A refused record keeps its codes.
  StampState(SProductCode(), record);
  return true;
}

std::string XmlRootName(const std::string& text, std::string* error) {
  return XmlRootName(text.c_str(), text.size(), error);
}

std::string XmlRootName(const char* text, size_t size, std::string* error) {
  // The check alone finds the root: no document is built for a name.
  size_t end = 0, start = 0;
  if (!Nimbal::Serialization::CheckXmlText(text, size, &end, error, &start)) return std::string();
  // `start` is the root's "<". For "<Preset>" at 0 the scan runs from 1 to the ">" at 7, and 7 - 0
  // - 1 gives the 6 letters. strchr also matches a zero byte, which therefore ends the name too.
  size_t nameEnd = start + 1;
  while (nameEnd < end && std::strchr(" \t\r\n/>", text[nameEnd]) == nullptr) ++nameEnd;
  return std::string(text + start + 1, nameEnd - start - 1);
}

std::string StateText(const std::vector<uint8_t>& record) {
  if (record.size() <= size_t(PH_CHUNK_HEADER_SIZE)) return std::string();
  const char* begin = reinterpret_cast<const char*>(record.data()) + PH_CHUNK_HEADER_SIZE;
  const size_t size = record.size() - size_t(PH_CHUNK_HEADER_SIZE);
  // The search is bounded by the record, so a text without a zero byte is taken to the record's
  // end.
  const void* zero = std::memchr(begin, 0, size);
  return std::string(begin, zero ? static_cast<const char*>(zero) - begin : size);
}

EMIDIMapping FindMIDIMapping(const std::string& stateText) {
  TiXmlDocument document;
  std::string error;
  if (!ParseXml(stateText, &document, &error)) return EMIDIMapping::Unknown;
  const TiXmlElement* root = document.FirstChildElement();
  if (root->ValueStr() != "Preset") return EMIDIMapping::Unknown;
  // Stored bools are 1 and 0; an absent flag means the global defaults.
  if (std::strcmp(ChildText(root, "MIDIInputDefault"), "0") != 0) return EMIDIMapping::GlobalDefaults;
  const TiXmlElement* settings = root->FirstChildElement("MIDIInputSettings");
  // Without a MIDIInputSettings element the loop does not run and the answer is None; otherwise
  // the first enabled entry settles it.
  for (const TiXmlElement* setting = settings ? settings->FirstChildElement() : nullptr; setting;
       setting = setting->NextSiblingElement()) {
    if (std::strcmp(ChildText(setting, "enabled"), "1") == 0) return EMIDIMapping::Mapped;
  }
  return EMIDIMapping::None;
}

}  // namespace PluginHostTool
}  // namespace Tools
