/*
 * Copies or resets the whole set of borrowed pointers that an editor reads through the getters.
 * Both methods list the fields by hand, so a new field has to be added to each.
 */
#include "Nimbal/Audio/Plugin/GUIConnections.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

// Only the pointers are copied, so both records then refer to the same objects. Fields that are
// null in other become null here too; nothing of the earlier content survives.
void CGUIConnections::CopyFrom(const IPluginGUIConnections& other) {
  productInfo = other.GetProductInfo();
  processInfo = other.GetProcessInfo();
  inputParams = other.GetInputParams();
  outputParams = other.GetOutputParams();
  strings = other.GetStrings();
  curves = other.GetCurves();
  surfaces = other.GetSurfaces();
  model = other.GetModel();
  state = other.GetState();
  history = other.GetHistory();
  midiController = other.GetMIDIController();
  defaultSettings = other.GetDefaultSettings();
  followMIDIInputDefaults = other.GetFollowMIDIInputDefaults();
  followMIDIOutputDefaults = other.GetFollowMIDIOutputDefaults();
  followAutomationDefaults = other.GetFollowAutomationDefaults();
  dataPaths = other.GetDataPaths();
  presets = other.GetPresets();
  presetProduct = other.GetPresetProduct();
}

// The constructor relies on this, since the fields have no initialisers: one left out here would
// start with an indeterminate pointer.
void CGUIConnections::Clear() {
  productInfo = nullptr;
  processInfo = nullptr;
  inputParams = nullptr;
  outputParams = nullptr;
  strings = nullptr;
  curves = nullptr;
  surfaces = nullptr;
  model = nullptr;
  state = nullptr;
  history = nullptr;
  midiController = nullptr;
  defaultSettings = nullptr;
  followMIDIInputDefaults = nullptr;
  followMIDIOutputDefaults = nullptr;
  followAutomationDefaults = nullptr;
  dataPaths = nullptr;
  presets = nullptr;
  presetProduct = nullptr;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
