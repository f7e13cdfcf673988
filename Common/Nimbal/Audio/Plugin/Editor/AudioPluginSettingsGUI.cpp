/*
 * Edits a preset's or the global MIDI, automation and skin settings in a modal dialog. Both edit
 * commands open an SDialogSources, fill its copies from the MIDI controller or from the default
 * settings, and pass them to RunDialog, which tells whether the answer was Ok. The preset command
 * then writes to the controller, the follow flags and the editor's skin; the global command writes
 * to the default settings and touches the editor's skin only when the editor follows the global
 * one.
 */
#include "Nimbal/Audio/Plugin/Editor/AudioPluginSettingsGUI.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Nimbal/Audio/Plugin/Editor/PluginSettingsDialog.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Containers/VectorAdapter.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/GUI/OSXTimerProvider.h"
#include "Platform/Native/RunLoop.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

typedef CMIDIController::MIDISettings MIDICopy;
typedef CMIDIController::AutomationSettings AutomationCopy;
typedef Containers::TConstVectorAdapter<DataModel::Objects::ICaptureParam, DataModel::Objects::IConstCaptureParam,
                                        InputParams>
    ReadOnlyInputs;

template <class Copy, class I>
void FullCopy(const Containers::IConstVector<I>& source, Copy& copy) {
  // The copy takes the source's own count, so that index i means the same entry in both when the
  // values are written back.
  copy.GetVector().Resize(source.GetCount(), true);
  for (int i = 0; i < source.GetCount(); ++i) copy.GetVector()[i] = source.GetAt(i);
}

template <class Copy>
void Size(Copy& copy, int count) {
  // A negative count is taken as 0, giving an empty copy.
  copy.GetVector().Resize(count > 0 ? count : 0, true);
}

// The dialog's title: the product's name and the fixed text.
std::string Title(const IPluginGUIConnections& connections, const char* text) {
  std::string title;
  if (const DataModel::Objects::IConstProductInfo* product = connections.GetProductInfo()) {
    title = product->GetName();
    title += " ";
  }
  return title + text;
}

typedef Containers::TConstVectorAdapter<DataModel::Objects::IConstCaptureParam,
                                        DataModel::Objects::IConstCaptureParam, OutputParams>
    ReadOnlyOutputs;

// What both dialogs show: the last message, brought to the GUI thread every
// 50 ms, the parameters (none when not connected) and the working copies.
struct SDialogSources {
  // Null when there is nothing to edit: no MIDI controller or no settings.
  static std::unique_ptr<SDialogSources> Open(const IPluginGUIConnections& connections) {
    IMIDIController* controller = connections.GetMIDIController();
    IAudioPluginDefaultSettings* settings = connections.GetDefaultSettings();
    // Both pointers become reference members, so they are checked before anything is built. The
    // constructor is private, which leaves Open as the only way in.
    if (controller == nullptr || settings == nullptr) return nullptr;
    return std::unique_ptr<SDialogSources>(new SDialogSources(connections, *controller, *settings));
  }

  IMIDIController& controller;
  IAudioPluginDefaultSettings& settings;
  // The dialog runs modally: its learn rows must keep hearing MIDI meanwhile.
  GUI::COSXTimerProvider modalTimers;
  // Declared after modalTimers because its constructor takes them: members are built in
  // declaration order and destroyed in reverse, so the timers outlive their user.
  CConstMIDICCMessageTimerProxy lastMessage;
  ReadOnlyInputs inputs;
  ReadOnlyOutputs outputs;
  MIDICopy input;
  MIDICopy output;
  AutomationCopy automation;

 private:
  SDialogSources(const IPluginGUIConnections& connections, IMIDIController& midi, IAudioPluginDefaultSettings& defaults)
      : controller(midi),
        settings(defaults),
        modalTimers(Platform::Native::CurrentRunLoop(), Platform::Native::kCommonModes),
        lastMessage(midi.GetLastMessage(), modalTimers),
        inputs(connections.GetInputParams(), 0, connections.GetInputParams() != nullptr ? -1 : 0),
        outputs(connections.GetOutputParams(), 0, connections.GetOutputParams() != nullptr ? -1 : 0) {}
};

// What only one of the dialogs edits: the global refresh rate, or the
// preset's choices to follow the global skin and settings.
struct SDialogExtras {
  // A null pointer here means that the dialog gets no such value: the preset command leaves the
  // rate null, the global command leaves the four flags null.
  Core::TValue<double>* rate = nullptr;
  Core::TValue<bool>* useGlobalSkin = nullptr;
  Core::TValue<bool>* useGlobal[3] = {nullptr, nullptr, nullptr};
};

// Builds the dialog over the working copies, lets `place` put it on screen and
// shows it modally with the state of its last opening; keeps its new state
// whatever the answer. True for Ok.
bool RunDialog(SDialogSources& sources, DataModel::CCaptureText& skinPath, const SDialogExtras& extras,
               const std::function<void(CPluginSettingsDialog&)>& place, const std::string& title,
               Serialization::CMemDataObject& state) {
  CPluginSettingsDialog dialog(sources.lastMessage, skinPath, sources.inputs, sources.input, sources.outputs,
                               sources.output, sources.automation, extras.rate, extras.useGlobalSkin,
                               extras.useGlobal[0], extras.useGlobal[1], extras.useGlobal[2]);
  // The dialog stays hidden while it is placed, titled, centred and given its old state, and
  // appears only once all of that is done.
  dialog.Show(false);
  place(dialog);
  dialog.SetTitle(title.c_str());
  dialog.Center();
  dialog.DeSerialize(state);
  dialog.Show(true);
  const bool ok = dialog.ShowModal();
  // Cleared first, so that entries of the last opening do not stay beside the new ones.
  state.Clear();
  dialog.Serialize(state);
  return ok;
}

std::string GlobalSkinFile(IAudioPluginDefaultSettings& settings) {
  char* text = nullptr;
  // The getter hands over a new[] text, which is freed here after copying; a null text gives an
  // empty path.
  settings.GetSkinFile(&text);
  std::string path = text != nullptr ? text : "";
  delete[] text;
  return path;
}

}  // namespace

void CAudioPluginSettingsGUI::EditPresetSettings() {
  const CGUIConnections& connections = GetConnections();
  std::unique_ptr<SDialogSources> sources = SDialogSources::Open(connections);
  if (!sources) return;
  IMIDIController* controller = &sources->controller;
  IAudioPluginDefaultSettings* settings = &sources->settings;
  MIDICopy& input = sources->input;
  MIDICopy& output = sources->output;
  AutomationCopy& automation = sources->automation;
  // The copies start from what the controller uses now, so an answer other than Ok needs no
  // undoing.
  FullCopy(controller->GetInputSettings(), input);
  FullCopy(controller->GetOutputSettings(), output);
  FullCopy(controller->GetAutomationSettings(), automation);
  DataModel::CCaptureText skinPath(GetSkinFile());
  FollowFlag* follow[3] = {connections.GetFollowMIDIInputDefaults(), connections.GetFollowMIDIOutputDefaults(),
                           connections.GetFollowAutomationDefaults()};
  Core::TValue<bool> useGlobalSkin(UsesGlobalSkin());
  Core::TValue<bool> useGlobal[3];
  SDialogExtras extras;
  extras.useGlobalSkin = &useGlobalSkin;
  for (int i = 0; i < 3; ++i) {
    // A follow flag that is not connected shows as false, and is skipped again when the answers
    // are written back.
    useGlobal[i].SetValue(follow[i] != nullptr && follow[i]->GetValue());
    extras.useGlobal[i] = &useGlobal[i];
  }

  const bool ok = RunDialog(
      *sources, skinPath, extras, [this](CPluginSettingsDialog& dialog) { dialog.CreateInWidget(GetSkinWindow()); },
      Title(connections, "Current Preset Settings"), GetPresetDialogState());
  if (!ok) return;

  // With the global choice the controller's settings are filled straight from the defaults, and
  // whatever was edited in the working copy is dropped. The outputs and the automation below
  // follow the same rule.
  if (useGlobal[0].GetValue())
    settings->GetInputCCSettings(controller->GetInputSettings());
  else
    CopyMIDICCSettings(input, controller->GetInputSettings());
  if (useGlobal[1].GetValue())
    settings->GetOutputCCSettings(controller->GetOutputSettings());
  else
    CopyMIDICCSettings(output, controller->GetOutputSettings());
  Containers::IVector<IAutomationSetting>& presetAutomation = controller->GetAutomationSettings();
  if (useGlobal[2].GetValue()) {
    settings->GetAutomationOutputSettings(presetAutomation);
  } else {
    // The controller's list may differ in length from the copy by now; with 8 entries against 6
    // only the first 6 are written.
    const int count = std::min(presetAutomation.GetCount(), automation.GetCount());
    for (int i = 0; i < count; ++i) presetAutomation.GetAt(i).SetEnabled(automation.GetAt(i).IsEnabled());
  }
  // The flags are written after the settings, so they end up with the dialog's answer even if a
  // listener to those writes has changed them.
  for (int i = 0; i < 3; ++i) {
    if (follow[i] != nullptr) follow[i]->SetValue(useGlobal[i].GetValue());
  }
  SetUseGlobalSkin(useGlobalSkin.GetValue());
  // The dialog's own path counts only for a preset skin; with the global choice the path comes
  // from the default settings.
  const std::string path = useGlobalSkin.GetValue() ? GlobalSkinFile(*settings) : skinPath.GetValue();
  // Switching between global and preset skin while the file stays the same needs no reload.
  if (path != GetSkinFile() && GetSkinWindow().GetNativeView() != nullptr) {
    SetSkinFile(path.c_str());
    LoadSkinWithFallback();
  }
  // One step is recorded after all the writes, so a single undo takes back the whole dialog.
  AddUndoStep();
  NotifyModelChanged();
}

void CAudioPluginSettingsGUI::EditGlobalSettings() {
  const CGUIConnections& connections = GetConnections();
  std::unique_ptr<SDialogSources> sources = SDialogSources::Open(connections);
  if (!sources) return;
  IAudioPluginDefaultSettings* settings = &sources->settings;
  MIDICopy& input = sources->input;
  MIDICopy& output = sources->output;
  AutomationCopy& automation = sources->automation;
  // The copies start empty and are sized by the parameters before the defaults are read into them.
  // Automation belongs to outputs, hence the output count: 10 inputs and 4 outputs give sizes 10,
  // 4 and 4.
  Size(input, sources->inputs.GetCount());
  Size(output, sources->outputs.GetCount());
  Size(automation, sources->outputs.GetCount());
  settings->GetInputCCSettings(input);
  settings->GetOutputCCSettings(output);
  settings->GetAutomationOutputSettings(automation);
  DataModel::CCaptureText skinPath(GlobalSkinFile(*settings).c_str());
  Core::TValue<double> rate(settings->GetOutputRefreshRate());
  SDialogExtras extras;
  extras.rate = &rate;

  const bool ok = RunDialog(
      *sources, skinPath, extras,
      [this](CPluginSettingsDialog& dialog) { dialog.CreateInNativeWindow(GetSkinWindow().GetNativeWindow()); },
      Title(connections, "Global Settings"), GetGlobalDialogState());
  if (!ok) return;

  // All values are handed over before the one Save, so they are stored together.
  settings->SetInputCCSettings(input);
  settings->SetOutputCCSettings(output);
  settings->SetAutomationOutputSettings(automation);
  settings->SetSkinFile(skinPath.GetValue());
  settings->SetOutputRefreshRate(rate.GetValue());
  settings->Save();
  // Only an editor that follows the global skin is affected, and only by another file. The undo
  // step sits inside the condition because otherwise nothing in the preset's skin has changed.
  if (UsesGlobalSkin() && std::strcmp(skinPath.GetValue(), GetSkinFile()) != 0 &&
      GetSkinWindow().GetNativeView() != nullptr) {
    SetSkinFile(skinPath.GetValue());
    LoadSkinWithFallback();
    AddUndoStep();
  }
}

void CAudioPluginSettingsGUI::ResetPresetMIDISettings() {
  const CGUIConnections& connections = GetConnections();
  IMIDIController* controller = connections.GetMIDIController();
  IAudioPluginDefaultSettings* settings = connections.GetDefaultSettings();
  FollowFlag* followInput = connections.GetFollowMIDIInputDefaults();
  FollowFlag* followOutput = connections.GetFollowMIDIOutputDefaults();
  // All four are checked before the first write, so the reset happens as a whole or not at all:
  // copied settings without their follow flags would not track the defaults.
  if (controller == nullptr || settings == nullptr || followInput == nullptr || followOutput == nullptr) return;
  settings->GetInputCCSettings(controller->GetInputSettings());
  settings->GetOutputCCSettings(controller->GetOutputSettings());
  followInput->SetValue(true);
  followOutput->SetValue(true);
  AddUndoStep();
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
