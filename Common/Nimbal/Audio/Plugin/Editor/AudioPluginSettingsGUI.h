#pragma once
// The plug-in's editor with its settings commands: "Preset Settings..." and
// "Global Settings..." run the settings dialog over working copies and write
// them back only on Ok; the "ResetPresetMIDISettings" action puts the preset's
// MIDI CC settings back to the global ones. [main] throughout.

#include "Nimbal/Audio/Plugin/Editor/AudioPluginSkinGUI.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class CAudioPluginSettingsGUI : public CAudioPluginSkinGUI {
public:
  explicit CAudioPluginSettingsGUI(const char* dataFolder = nullptr) : CAudioPluginSkinGUI(dataFolder) {}

  // Each needs the MIDI controller and the global settings; without them it does nothing.
  void EditPresetSettings() override;
  void EditGlobalSettings() override;
  void ResetPresetMIDISettings() override;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
