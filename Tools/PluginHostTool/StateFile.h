#pragma once
// The plug-in states the host reads and writes (--state, --preset,
// --save-state) and what it checks before handing one to a plug-in, whose own
// restore takes the defaults for whatever it cannot find.
//
// A saved state is the chunk record as the plug-in fills it; the host stamps
// the maker and product codes of the instance that saved it into two header
// bytes the library owns, so that a state of another product (whose controls
// lie elsewhere) is refused. A state saved without the stamp is restored as it
// is. A preset the plug-in saved names the same two codes in a value of its
// own, "product" ("vrnh/13tk"), which the plug-in alone reads: it refuses
// another product's preset, and says why.
// Pure functions: [any].

#include <cstdint>
#include <string>
#include <vector>

namespace Tools {
namespace PluginHostTool {

struct SProductCode {
  uint32_t maker = 0;
  uint32_t product = 0;
};

// The record with the product's codes in its header.
void StampState(const SProductCode& code, std::vector<uint8_t>* record);
// Whether `record` may go to the product: false with the reason for a record
// of another product. *stamped tells whether it carried codes at all; the
// codes are cleared from the record.
bool CheckStateStamp(const SProductCode& code, std::vector<uint8_t>* record, bool* stamped, std::string* error);

// The root element's name of an XML text, "" with the reason in *error when
// the text is not a whole XML document (as the stored-text check finds it;
// no document is built).
std::string XmlRootName(const std::string& text, std::string* error);
// The same for the first `size` bytes at `text` (a zero byte ends it earlier).
std::string XmlRootName(const char* text, size_t size, std::string* error);

// The text of a chunk record (what follows the header, up to its zero byte).
std::string StateText(const std::vector<uint8_t>& record);

// How a plug-in state of the "Preset" form maps MIDI controllers to controls.
enum class EMIDIMapping {
  Unknown,         // no such state
  GlobalDefaults,  // the instance follows the global MIDI defaults (preferences)
  None,            // its own settings map no controller
  Mapped,          // at least one controller drives a control
};
EMIDIMapping FindMIDIMapping(const std::string& stateText);

}  // namespace PluginHostTool
}  // namespace Tools
