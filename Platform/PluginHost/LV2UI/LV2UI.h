#pragma once
// The workstations' front's editor: the bundle's X11 UI (LV2's ui extension)
// in the same module as its plug-ins, for every effect type. It opens the
// instance's editor (reached through the standard's instance access) in the
// parent window the host gives (CForeignView), tells the host its size where
// the host offers ui:resize, and is turned by the host's idle calls. The
// plug-in's own changes of its controls (edits, presets, undo, MIDI learn)
// go to the host's ports through the UI's port writes, each gesture inside a
// touch where the host offers ui:touch. A port the host changes reaches the
// instance at its next run, which keeps what the plug-in changed since, and
// the editor shows it at its next refresh: the UI's port events are not
// applied a second time.
//
// [main] for everything here: the host's GUI thread.

#include <cstdint>

#include "Platform/PluginHost/LV2/LV2Plugin.h"
#include "lv2/ui/ui.h"

namespace PluginHost {
namespace LV2UI {

// The descriptor of UI `index` (the only one is 0) of the bundle whose group
// `factory` makes; null past it or when the bundle describes no plug-in.
const LV2UI_Descriptor* GetUIDescriptor(uint32_t index, ProcessGroupFactory factory);

}  // namespace LV2UI
}  // namespace PluginHost
