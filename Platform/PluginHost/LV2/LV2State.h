#pragma once
// The plug-in's state as the standard's state interface keeps it: the XML
// text of the chunk the plug-in declared, stored as one text property whose
// key is the plug-in's URI with "#state". All operations: [main]; a host may
// read the text while the audio thread renders.

#include <cstdint>
#include <string>

namespace PluginHost {

class CProcess;

namespace LV2 {

std::string StateKeyOf(const std::string& pluginURI);

// The text the chunk `id` holds now, without its terminator; false when the
// plug-in writes none.
bool ReadStateText(CProcess& process, uint32_t id, std::string* text);
// Restores the chunk from `text`; false when the plug-in refused it.
bool WriteStateText(CProcess& process, uint32_t id, const std::string& text);

}  // namespace LV2
}  // namespace PluginHost
