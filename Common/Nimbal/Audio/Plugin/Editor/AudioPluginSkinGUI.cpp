/*
 * Runs a skinned plug-in editor: it hosts the skin window inside an isolation widget, chooses and
 * loads skins, and offers presets, settings and undo through a menu and skin actions.
 * SetConnections supplies the model, state and history, Open creates the widgets and LoadSkin
 * fills a skin model before building the window. The pair m_skinFile and m_useGlobalSkin holds the
 * skin choice shared by loading, state and menu. A failed load leaves the skin window destroyed,
 * so callers go on to LoadSkinWithFallback, directly or posted by PostFallback. State is read and
 * written under m_lock, on the GUI thread while a skin window exists and its invoker accepts the
 * command.
 */
#include "Nimbal/Audio/Plugin/Editor/AudioPluginSkinGUI.h"

#include <cstring>
#include <utility>
#include <vector>

#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/AudioPluginModel.h"
#include "Nimbal/Audio/Plugin/PluginSkinModelLoading.h"
#include "Nimbal/Audio/Plugin/PluginSkinModelProxies.h"
#include "Nimbal/Audio/Plugin/PluginSkinObjects.h"
#include "Nimbal/Audio/Plugin/Preset.h"
#include "Nimbal/Audio/Plugin/PresetProduct.h"
#include "Nimbal/Core/Lock.h"
#include "Nimbal/GUI/Dialogs/FileDialog.h"
#include "Nimbal/GUI/Menu.h"
#include "Nimbal/GUI/OpenDocument.h"
#include "Nimbal/GUI/PopupMenu.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/GUI/Widget.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Serialization/IncrementalHistoryManager.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

const char kSkinLoadError[] = "Could not load skin. Please choose a valid skin file.";

// A new[] text handed over by a getter, kept in a string.
void TakeText(char* text, Core::CCharString* out) {
  *out = text != nullptr ? text : "";
  delete[] text;
}

}  // namespace

// Runs the editor state's reader or writer under the editor's lock, on
// whichever thread executes it.
class CAudioPluginSkinGUI::CStateCommand : public Core::ICommand {
public:
  // The const_cast lets one member serve both directions; with a writer set, Execute calls only
  // the const SerializeState.
  CStateCommand(const CAudioPluginSkinGUI& editor, Serialization::IWriteDataStream& stream)
      : m_editor(const_cast<CAudioPluginSkinGUI&>(editor)), m_writer(&stream) {}
  CStateCommand(CAudioPluginSkinGUI& editor, const Serialization::IReadDataStream& stream)
      : m_editor(editor), m_reader(&stream) {}
  void Execute() override {
    // The lock is taken here rather than by the caller, because the caller may be another thread
    // that waits for this command.
    Core::CAutoLock lock(m_editor.m_lock);
    if (m_writer != nullptr)
      m_editor.SerializeState(*m_writer);
    else
      m_editor.DeSerializeState(*m_reader);
  }

private:
  CAudioPluginSkinGUI& m_editor;
  Serialization::IWriteDataStream* m_writer = nullptr;
  const Serialization::IReadDataStream* m_reader = nullptr;
};

// The menu and preset loading actions are given the isolation widget's invoker. LoadSkin destroys
// the skin window but leaves that widget alone, so its invoker stays usable through a change of
// skin.
CAudioPluginSkinGUI::CAudioPluginSkinGUI(const char* dataFolder)
    : m_sizeHandler(this, &CAudioPluginSkinGUI::OnSkinWindowResized),
      m_sizeNotifier(this, &CAudioPluginSkinGUI::NotifySizeChanged),
      m_modelChangedForwarder(this, &CAudioPluginSkinGUI::NotifyModelChanged),
      m_openMenuAction(&m_isolation.GetThreadInvoker(), this, &CAudioPluginSkinGUI::OpenMenu),
      m_loadPresetAction(&m_isolation.GetThreadInvoker(), this, &CAudioPluginSkinGUI::LoadPreset),
      m_savePresetAction(this, &CAudioPluginSkinGUI::SavePreset),
      m_aboutAction(this, &CAudioPluginSkinGUI::DisplayAbout),
      m_manualAction(this, &CAudioPluginSkinGUI::OpenManual),
      m_webSiteAction(this, &CAudioPluginSkinGUI::OpenWebsite),
      m_resetMIDIAction(this, &CAudioPluginSkinGUI::ResetPresetMIDISettings),
      m_legalAction(this, &CAudioPluginSkinGUI::OpenLegalInformation),
      m_midiInputCommand(this, &CAudioPluginSkinGUI::OnMIDIInputEdited),
      m_midiOutputCommand(this, &CAudioPluginSkinGUI::OnMIDIOutputEdited),
      m_fallbackCommand(this, &CAudioPluginSkinGUI::RunFallback) {
  // Null picks the plug-in's default data folder. An empty string is kept as it is, and
  // SerializeState then stores skin paths without making them relative.
  if (dataFolder != nullptr) {
    m_dataFolder = dataFolder;
  } else {
    char* folder = nullptr;
    GetPluginDataFolderPath(&folder);
    TakeText(folder, &m_dataFolder);
  }
  m_skinWindow.GetModelChangedEvent().Connect(m_modelChangedForwarder);
  m_skinWindow.SetContextCommand(&m_openMenuAction);
  m_loadPresetAction.GetActionInfo().SetName("Load Preset...");
  m_savePresetAction.GetActionInfo().SetName("Save Preset...");
  m_aboutAction.GetActionInfo().SetName("About");
  m_manualAction.GetActionInfo().SetName("User Manual");
  m_webSiteAction.GetActionInfo().SetName("Check for Updates");
  m_legalAction.GetActionInfo().SetName("Legal Information");
}

CAudioPluginSkinGUI::~CAudioPluginSkinGUI() {
  // The events are disconnected while the members they call still exist; SetConnections(nullptr)
  // then takes down the views and drops the connections.
  m_skinWindow.GetModelChangedEvent().Disconnect(&m_modelChangedForwarder);
  m_skinWindow.GetSizeChangedEvent().Disconnect(&m_sizeHandler);
  m_skinWindow.SetContextCommand(nullptr);
  SetConnections(nullptr);
}

// ---- connections, opening and closing ----

void CAudioPluginSkinGUI::ConnectModel(bool connect) {
  // The model is taken from the current m_connections, so disconnecting has to come before these
  // are replaced and connecting after.
  IAudioPluginModel* model = m_connections.GetModel();
  if (model == nullptr) return;
  Core::ICommand& changed = m_skinWindow.GetModelChangedCommand();
  Core::ICommand& mark = m_skinWindow.GetChangeMarkCommand();
  if (connect) {
    model->GetPersistentChangedEvent().Connect(changed);
    model->GetNotifyingPersistentChangedEvent().Connect(mark);
  } else {
    model->GetPersistentChangedEvent().Disconnect(&changed);
    model->GetNotifyingPersistentChangedEvent().Disconnect(&mark);
  }
}

void CAudioPluginSkinGUI::DestroyViews() {
  // Unhooked before the windows go, so that their destruction cannot report a size to the host.
  m_skinWindow.GetSizeChangedEvent().Disconnect(&m_sizeHandler);
  // The skin window's view lives inside the isolation widget's: it goes first.
  if (m_skinWindow.IsCreated()) m_skinWindow.Destroy();
  if (m_isolation.IsCreated()) m_isolation.Destroy();
  // A reopened editor must be able to post a fallback again. A command still on its way does no
  // harm, as RunFallback checks what is there.
  m_fallbackPending = false;
}

void CAudioPluginSkinGUI::SetConnections(IPluginGUIConnections* connections) {
  Core::CAutoLock lock(m_lock);
  // The order matters: the old model is disconnected while it can still be reached, then the views
  // go, because their skin model was given raw pointers to the undo and redo actions, then those
  // actions, which point to the old history. Only after that are the connections replaced.
  ConnectModel(false);
  DestroyViews();
  m_undoAction.reset();
  m_redoAction.reset();
  if (connections == nullptr) {
    m_connections.Clear();
    m_skinWindow.SetHistoryManager(nullptr);
  } else {
    m_connections.CopyFrom(*connections);
    m_skinWindow.SetHistoryManager(m_connections.GetHistory());
  }
  ConnectModel(true);
  // Without a history both actions stay null, and LoadSkin and OpenMenu leave them out.
  if (Serialization::IHistoryManager* history = m_connections.GetHistory()) {
    typedef DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager> CHistoryAction;
    System::IThreadInvoker* invoker = &m_isolation.GetThreadInvoker();
    m_undoAction.reset(new CHistoryAction(invoker, history, &Serialization::IHistoryManager::Undo,
                                          &Serialization::IHistoryManager::CanUndo,
                                          &Serialization::IHistoryManager::GetUndoStateEvent));
    m_redoAction.reset(new CHistoryAction(invoker, history, &Serialization::IHistoryManager::Redo,
                                          &Serialization::IHistoryManager::CanRedo,
                                          &Serialization::IHistoryManager::GetRedoStateEvent));
    m_undoAction->GetActionInfo().SetName("Undo");
    m_redoAction->GetActionInfo().SetName("Redo");
  }
  // Without default settings the present file name is kept, whereas ReadGlobalSkinFile would set
  // it to "".
  if (m_connections.GetDefaultSettings() != nullptr) ReadGlobalSkinFile(&m_skinFile);
}

bool CAudioPluginSkinGUI::IsOpen() const { return m_isolation.IsCreated(); }

bool CAudioPluginSkinGUI::Open(void* parentView) {
  Core::CAutoLock lock(m_lock);
  if (parentView == nullptr) return false;
  Platform::Native::CObject* parent = static_cast<Platform::Native::CObject*>(parentView);
  // An editor that is complete moves to the new parent as it is, without loading its skin again.
  if (m_isolation.IsCreated() && m_skinWindow.IsCreated()) {
    GUI::OSXGUIUtils::AddChildView(parent, m_isolation.GetNativeView());
    m_isolation.SetSize(m_skinWindow.GetSize());
    m_skinWindow.ApplyOpacity();
    return true;
  }
  // An editor left empty by failed loads starts again in the new parent.
  DestroyViews();
  m_isolation.SetPosition(Core::C2DPoint(0, 0));
  // Hidden until the skin is loaded and the size is known, so the host window does not show an
  // empty or resizing widget.
  m_isolation.Show(false);
  if (!m_isolation.CreateInNativeView(parent)) return false;
  m_skinWindow.GetSizeChangedEvent().Connect(m_sizeHandler);
  // The result is not passed on: Open returns true even when no skin could be loaded, and a later
  // Open or DeSerialize tries again.
  LoadSkinWithFallback();
  m_isolation.SetSize(m_skinWindow.GetSize());
  m_isolation.BringToFront();
  m_isolation.Show(true);
  // A fallback during loading may have changed the skin choice. The history is told with
  // UpdateCurrentState, not with the RecordState that AddUndoStep uses.
  if (Serialization::IHistoryManager* history = m_connections.GetHistory()) history->UpdateCurrentState();
  return true;
}

void CAudioPluginSkinGUI::Close() {
  Core::CAutoLock lock(m_lock);
  DestroyViews();
}

void CAudioPluginSkinGUI::Show(bool show) {
  if (m_skinWindow.IsShown() != show) m_isolation.Show(show);
}

void CAudioPluginSkinGUI::SetBounds(const Core::C2DRectangle& bounds) {
  m_isolation.SetPosition(Core::C2DPoint(bounds.x, bounds.y));
  m_isolation.SetSize(Core::C2DPoint(bounds.width, bounds.height));
  // If the skin window settles on another size and reports it, OnSkinWindowResized gives the
  // isolation widget that size in turn.
  m_skinWindow.SetSize(Core::C2DPoint(bounds.width, bounds.height));
}

void CAudioPluginSkinGUI::Redraw() {
  const Core::C2DPoint size = m_isolation.GetSize();
  m_isolation.UpdateRect(Core::C2DRectangle(0, 0, size.x, size.y), true);
}

Core::C2DPoint CAudioPluginSkinGUI::GetSize() const { return m_skinWindow.GetSize(); }

void* CAudioPluginSkinGUI::GetNativeView() const { return m_isolation.GetNativeView(); }

void CAudioPluginSkinGUI::OnSkinWindowResized() {
  // Without a created window there is no skin size to copy.
  if (!m_skinWindow.IsCreated()) return;
  m_isolation.SetSize(m_skinWindow.GetSize());
  // The host hears of it once the current GUI event is over.
  m_isolation.GetThreadInvoker().Post(&m_sizeNotifier, false);
}

// ---- skin choice ----

void CAudioPluginSkinGUI::ReadGlobalSkinFile(Core::CCharString* path) const {
  IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
  // No settings gives an empty path, so callers that want to keep their file test for settings
  // first.
  if (settings == nullptr) {
    *path = "";
    return;
  }
  char* text = nullptr;
  settings->GetSkinFile(&text);
  TakeText(text, path);
}

void CAudioPluginSkinGUI::StoreGlobalSkinFile() {
  IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings();
  // A preset's own skin stays out of the global settings; only a choice made as the global skin is
  // stored and saved.
  if (!m_useGlobalSkin || settings == nullptr) return;
  settings->SetSkinFile(m_skinFile.GetString());
  settings->Save();
}

void CAudioPluginSkinGUI::ShowError(const char* text, const char* caption) {
  GUI::OSXGUIUtils::ShowErrorMessage(m_isolation.GetNativeWindow(), text, caption);
}

// The old window is destroyed before the new file is looked at, so a return of false leaves the
// editor without a skin. The skin variables are defined before the file is parsed, and the model
// is filled with objects, actions and proxies before Create builds the window from it.
bool CAudioPluginSkinGUI::LoadSkin() {
  if (m_skinWindow.IsCreated()) m_skinWindow.Destroy();
  DefinePluginSkinVariables(m_connections, m_skinWindow.GetFactory().GetHandler().GetModelFactory().GetDefinitions());
  SkinEngine::ISkinModelExposure* exposure = m_skinWindow.PreParseSkinFile(m_skinFile.GetString());
  if (exposure == nullptr) return false;

  const bool hasState = m_connections.GetState() != nullptr;
  // The names a skin may use for the editor's actions. A null action marks one that is unavailable
  // now: without a history "Undo" is left out, without a state "LoadPreset" and "SavePreset" are.
  const std::pair<const char*, DataModel::Objects::IConstAction*> candidates[] = {
      {"OpenMenu", &m_openMenuAction},
      {"DisplayAbout", &m_aboutAction},
      {"OpenManual", &m_manualAction},
      {"OpenWebsite", &m_webSiteAction},
      {"Undo", m_undoAction.get()},
      {"Redo", m_redoAction.get()},
      {"LoadPreset", hasState ? &m_loadPresetAction : nullptr},
      {"SavePreset", hasState ? &m_savePresetAction : nullptr},
      {"ResetPresetMIDISettings", &m_resetMIDIAction},
  };
  std::vector<std::pair<const char*, DataModel::Objects::IConstAction*>> actions;
  for (const auto& candidate : candidates) {
    // Only actions that the parsed skin refers to are added to the model.
    if (candidate.second != nullptr && exposure->IsReferenced(candidate.first)) actions.push_back(candidate);
  }

  SkinEngine::CSkinModel& model = m_skinWindow.GetSkinData().GetModel();
  // The two MIDI commands passed here let an edit in the skin end the following of the global
  // defaults.
  RegisterPluginSkinObjects(m_connections, model, exposure, &m_skinWindow.GetModelChangedCommand(),
                            &m_skinWindow.GetChangeMarkCommand(), &m_midiInputCommand, &m_midiOutputCommand);
  for (const auto& action : actions) model.AddAction(action.first, action.second, false);
  if (IAudioPluginModel* pluginModel = m_connections.GetModel()) {
    SkinEngine::ISkinModel* models[] = {pluginModel->GetSkinModel(), pluginModel->GetSharedSkinModel()};
    for (SkinEngine::ISkinModel* pluginSkinModel : models) {
      if (pluginSkinModel != nullptr) CreatePluginSkinModelProxies(model, *pluginSkinModel, exposure);
    }
  }
  // Runs last, as the model must already hold what the skin's controls refer to.
  return m_skinWindow.Create(m_isolation, m_skinFile.GetString(), true);
}

bool CAudioPluginSkinGUI::LoadSkinUnlessFailed(std::vector<Core::CCharString>* failed) {
  // The names are compared exactly. The list lives for one LoadSkinWithFallback call, so a file
  // repaired later gets a new chance.
  for (const Core::CCharString& file : *failed) {
    if (std::strcmp(file.GetString(), m_skinFile.GetString()) == 0) return false;
  }
  if (LoadSkin()) return true;
  failed->push_back(m_skinFile);
  return false;
}

// Tries up to four sources in turn: the current choice, a file picked by the user, the global skin
// and the factory default. False means that even the last one failed and the window is empty.
bool CAudioPluginSkinGUI::LoadSkinWithFallback() {
  // The global skin and the factory default are often the file that has just
  // failed: a hostile one is read once, not once per step.
  std::vector<Core::CCharString> failed;
  bool loaded = false;
  // A preset skin without a file name counts as the global choice.
  if (m_skinFile.GetLength() > 0 && !m_useGlobalSkin) {
    loaded = LoadSkinUnlessFailed(&failed);
  } else {
    if (m_connections.GetDefaultSettings() != nullptr) ReadGlobalSkinFile(&m_skinFile);
    m_useGlobalSkin = true;
    loaded = LoadSkinUnlessFailed(&failed);
  }
  if (!loaded) {
    ShowError(kSkinLoadError, "Error");
    // ChooseSkin loads what the user picks, past the list of failed files, so the user may try the
    // same file again. True means that the skin is already on screen.
    loaded = ChooseSkin();
  }
  // Skipped for the global choice, since that file has just been tried.
  if (!loaded && !m_useGlobalSkin) {
    m_useGlobalSkin = true;
    GUI::OSXGUIUtils::ShowInformationMessage(m_isolation.GetNativeWindow(), "Loading global skin.", "Information");
    if (m_connections.GetDefaultSettings() != nullptr) ReadGlobalSkinFile(&m_skinFile);
    loaded = LoadSkinUnlessFailed(&failed);
    if (!loaded) ShowError("Could not load global skin. Loading factory default skin instead.", "Error");
  }
  if (!loaded) {
    Core::CCharString global;
    ReadGlobalSkinFile(&global);
    if (IAudioPluginDefaultSettings* settings = m_connections.GetDefaultSettings()) {
      char* text = nullptr;
      settings->GetDefaultSkinFile(&text);
      TakeText(text, &m_skinFile);
    } else {
      m_skinFile = "";
    }
    // If the factory file differs from the stored global one, it becomes the global choice, and
    // StoreGlobalSkinFile below saves it. With global "a.xml" broken and factory "b.xml" loaded,
    // the next opening starts from "b.xml".
    m_useGlobalSkin = std::strcmp(m_skinFile.GetString(), global.GetString()) != 0;
    loaded = LoadSkinUnlessFailed(&failed);
    if (!loaded) {
      ShowError("Could not load factory default skin. Please reinstall the software.", "Error");
      return false;
    }
  }
  // Reached after any successful stage, so a global skin picked in the dialog is saved here too;
  // for a preset skin the call does nothing.
  StoreGlobalSkinFile();
  return true;
}

// Asks until a skin loads or the user cancels. Every pick overwrites m_skinFile, so after a cancel
// it may name a file that failed, and putting the old name back is left to the caller.
bool CAudioPluginSkinGUI::ChooseSkin() {
  const Core::CCharString kept(m_skinFile);
  for (;;) {
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle(m_useGlobalSkin ? "Choose global skin" : "Choose skin for current preset");
    dialog.AddFileType("Skin Files (*.xml)", "xml");
    // Each round starts in the folder of the skin held on entry, not in that of the last failed
    // pick.
    if (kept.GetLength() > 0 && System::CFilePath::IsFile(kept.GetString())) {
      System::CFilePath path(kept.GetString());
      char* directory = path.GetDirectory();
      dialog.SetInitialPath(directory);
      delete[] directory;
    }
    char* chosen = nullptr;
    if (!dialog.Show(&m_isolation, &chosen)) return false;
    TakeText(chosen, &m_skinFile);
    if (LoadSkin()) return true;
    ShowError(kSkinLoadError, "Error");
  }
}

void CAudioPluginSkinGUI::PostFallback() {
  // One waiting command is enough, and without the isolation widget there is nothing to fill.
  if (m_fallbackPending || !m_isolation.IsCreated()) return;
  // The flag takes the result of Post, so a refused post does not block the next attempt.
  m_fallbackPending = m_isolation.GetThreadInvoker().Post(&m_fallbackCommand, false);
}

// Runs from the invoker, so its error and file dialogs do not open inside the DeSerialize or menu
// command that met the failure. The editor may have been closed or given a skin since the post,
// hence the second check.
void CAudioPluginSkinGUI::RunFallback() {
  Core::CAutoLock lock(m_lock);
  m_fallbackPending = false;
  if (!m_isolation.IsCreated() || m_skinWindow.IsCreated()) return;
  LoadSkinWithFallback();
  m_isolation.SetSize(m_skinWindow.GetSize());
}

void CAudioPluginSkinGUI::OnMIDIInputEdited() {
  FollowFlag* flag = m_connections.GetFollowMIDIInputDefaults();
  // Only an edit while the skin holds a capture ends the following; a change arriving at other
  // times leaves the flag alone.
  if (flag != nullptr && m_skinWindow.GetSkinData().IsCaptured()) flag->SetValue(false);
}

void CAudioPluginSkinGUI::OnMIDIOutputEdited() {
  FollowFlag* flag = m_connections.GetFollowMIDIOutputDefaults();
  if (flag != nullptr && m_skinWindow.GetSkinData().IsCaptured()) flag->SetValue(false);
}

// ---- state ----

void CAudioPluginSkinGUI::RunOnGUIThread(Core::ICommand& command) const {
  // Only a snapshot: the window may go once the lock is released. If Invoke then returns false,
  // the command runs below.
  bool open = false;
  {
    Core::CAutoLock lock(m_lock);
    open = m_skinWindow.IsCreated();
  }
  // The lock is free while this thread waits: the GUI thread may need it (in
  // Open or SetConnections) before it gets to the command, which takes it itself.
  if (open && const_cast<SkinEngine::CGUISkinWindow&>(m_skinWindow).GetThreadInvoker().Invoke(&command, false)) return;
  // Runs on the calling thread when no skin window exists or the invoker did not take the command,
  // so the state is handled in either case.
  command.Execute();
}

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const {
  // The command lives on this stack and refers to the caller's stream, so it has to be finished
  // before the method returns.
  CStateCommand command(*this, stream);
  RunOnGUIThread(command);
  return true;
}

bool CAudioPluginSkinGUI::DeSerialize(const Serialization::IReadDataStream& stream) {
  CStateCommand command(*this, stream);
  RunOnGUIThread(command);
  return true;
}

void CAudioPluginSkinGUI::SerializeState(Serialization::IWriteDataStream& stream) const {
  // For the global skin only the flag is stored, and the reader looks the file up again, so such a
  // preset follows later changes of the global skin.
  stream.WriteBool("useDefault", m_useGlobalSkin);
  if (!m_useGlobalSkin) {
    // Only a path inside the data folder, letter case included, is stored
    // relative: file names differ by case here.
    System::CFilePath base(m_dataFolder.GetString());
    base.Append("");
    base.Normalize();
    std::string prefix = base.GetString();
    // The closing slash keeps sibling folders apart: with the data folder "/Data/Skins" the prefix
    // is "/Data/Skins/", which "/Data/Skins/a.xml" matches and "/Data/Skins2/a.xml" does not.
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    System::CFilePath path(m_skinFile.GetString());
    path.Normalize();
    // The length is tested because an empty data folder could leave "/" as the prefix, which every
    // absolute path matches.
    if (m_dataFolder.GetLength() > 0 && std::strncmp(path.GetString(), prefix.c_str(), prefix.size()) == 0)
      path.MakeRelative(m_dataFolder.GetString());
    stream.WriteString("skinFile", path.GetString());
  }
  m_skinWindow.Serialize(stream);
}

void CAudioPluginSkinGUI::DeSerializeState(const Serialization::IReadDataStream& stream) {
  // Kept to find out below whether the stream really changed the choice; a reload destroys and
  // rebuilds the window and is worth avoiding.
  const Core::CCharString keptFile(m_skinFile);
  const bool keptGlobal = m_useGlobalSkin;
  bool useGlobal = m_useGlobalSkin;
  // A stream without "useDefault" leaves the choice as it is.
  if (stream.ReadBool("useDefault", &useGlobal)) m_useGlobalSkin = useGlobal;
  if (m_useGlobalSkin) {
    if (m_connections.GetDefaultSettings() != nullptr) ReadGlobalSkinFile(&m_skinFile);
  } else {
    char* text = nullptr;
    // A missing "skinFile" keeps the current file. Otherwise the path object takes over the text,
    // and MakeAbsolute turns a path stored relative back into one below the data folder.
    if (stream.ReadString("skinFile", &text)) {
      System::CFilePath path;
      path.Attach(text);
      path.MakeAbsolute(m_dataFolder.GetString());
      m_skinFile = path.GetString();
    }
  }
  const bool changed = m_useGlobalSkin != keptGlobal || std::strcmp(m_skinFile.GetString(), keptFile.GetString()) != 0;
  // An open editor left empty by an earlier failure loads the new choice too.
  if (m_isolation.IsCreated() && changed) {
    // The fallback is only posted, since it may ask the user for a file while this code holds the
    // lock and another thread may be waiting.
    if (!LoadSkin()) PostFallback();
  }
  // Read after the reload, so the window's stored state reaches the new skin and not the one just
  // destroyed.
  m_skinWindow.DeSerialize(stream);
}

void CAudioPluginSkinGUI::AddUndoStep() {
  if (Serialization::IHistoryManager* history = m_connections.GetHistory()) history->RecordState();
}

// ---- menu and commands ----

const char* const kPluginsWebAddress = "https://www.vornhal-audio.example/?plugin";
const char* const kSkinsWebAddress = "https://www.vornhal-audio.example/Skins/?plugin";

namespace {
const char kPresetFileType[] = "Presets Files (*.preset)";
const char kPresetExtension[] = "preset";
const char kPresetLoadError[] = "Could not load preset file. Invalid preset file.";
const char kPresetLoadErrorTitle[] = "Load Preset Error";
}  // namespace

bool CAudioPluginSkinGUI::MenuHasManual() const {
  IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  // Checked at each opening of the menu, so the entry goes away when the file does.
  return paths != nullptr && System::CFilePath::IsFile(paths->GetManualFilePath());
}

bool CAudioPluginSkinGUI::MenuHasLegal() const {
  IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  // An existing path that is not a file is taken as the folder; an empty path is ruled out first.
  return paths != nullptr && *paths->GetLegalFolderPath() != '\0' && System::CFilePath::Exists(paths->GetLegalFolderPath()) &&
         !System::CFilePath::IsFile(paths->GetLegalFolderPath());
}

void CAudioPluginSkinGUI::OpenMenu() {
  using DataModel::Objects::TActionWrapper;
  // These wrappers live on the stack and are added with false, like the member actions, so they
  // must stay alive until menu.Show returns.
  TActionWrapper<CAudioPluginSkinGUI> moreSkins(this, &CAudioPluginSkinGUI::GetMoreSkins);
  TActionWrapper<CAudioPluginSkinGUI> presetSkin(this, &CAudioPluginSkinGUI::SetPresetSkin);
  TActionWrapper<CAudioPluginSkinGUI> globalSkin(this, &CAudioPluginSkinGUI::UseGlobalSkin);
  TActionWrapper<CAudioPluginSkinGUI> presetSettings(this, &CAudioPluginSkinGUI::EditPresetSettings);
  TActionWrapper<CAudioPluginSkinGUI> globalSettings(this, &CAudioPluginSkinGUI::EditGlobalSettings);
  moreSkins.GetActionInfo().SetName("Get More Skins");
  presetSkin.GetActionInfo().SetName("Set Preset Skin...");
  globalSkin.GetActionInfo().SetName("Use Global Skin");
  presetSettings.GetActionInfo().SetName("Preset Settings...");
  globalSettings.GetActionInfo().SetName("Global Settings...");
  globalSkin.SetEnabled(!m_useGlobalSkin);

  GUI::CPopupMenu menu;
  const Core::C2DPoint where = GUI::OSXGUIUtils::GetMousePosition();
  GUI::CMenu factory("Factory Presets");
  PresetBank* presets = m_connections.GetPresets();
  const bool hasFactory = presets != nullptr && presets->GetCount() > 0;
  if (hasFactory) {
    menu.AddSubMenu(&factory, false);
    for (int i = 0; i < presets->GetCount(); ++i) {
      // One action per preset, each carrying its index for LoadFactoryPreset. They are allocated
      // here and added with true, unlike the stack and member actions, and nothing here deletes
      // them.
      auto* item = new DataModel::Objects::CAction(
          new Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginSkinGUI, int>>(
              this, &CAudioPluginSkinGUI::LoadFactoryPreset, i),
          true);
      item->GetActionInfo().SetName(presets->GetAt(i).GetName());
      factory.AddAction(item, true);
    }
    menu.AddSeparator();
  }
  menu.AddAction(&presetSkin, false);
  menu.AddAction(&globalSkin, false);
  menu.AddSeparator();
  if (m_undoAction) menu.AddAction(m_undoAction.get(), false);
  if (m_redoAction) menu.AddAction(m_redoAction.get(), false);
  menu.AddSeparator();
  if (m_connections.GetState() != nullptr) {
    menu.AddAction(&m_loadPresetAction, false);
    menu.AddAction(&m_savePresetAction, false);
  }
  menu.AddAction(&presetSettings, false);
  menu.AddAction(&globalSettings, false);
  menu.AddSeparator();
  if (MenuHasManual()) menu.AddAction(&m_manualAction, false);
  menu.AddAction(&m_webSiteAction, false);
  menu.AddAction(&moreSkins, false);
  menu.AddSeparator();
  if (MenuHasLegal()) menu.AddAction(&m_legalAction, false);
  menu.AddAction(&m_aboutAction, false);
  // The position of "Use Global Skin", separators included: the preset sub-menu, a separator and
  // "Set Preset Skin..." come before it, giving 3; without factory presets only "Set Preset
  // Skin..." does, giving 1. Entries added above it must change these numbers.
  menu.SetItemChecked(hasFactory ? 3 : 1, m_useGlobalSkin);
  // An editor whose skin failed to load still gets its menu, placed on the isolation widget.
  menu.Show(m_skinWindow.IsCreated() ? static_cast<GUI::IWidget&>(m_skinWindow) : m_isolation, where);
}

void CAudioPluginSkinGUI::LoadFactoryPreset(int index) {
  PresetBank* presets = m_connections.GetPresets();
  // The bank is fetched again and the index checked, as the menu was built from an earlier look at
  // it.
  if (presets == nullptr || index < 0 || index >= presets->GetCount()) return;
  // A refused preset changed nothing: there is no step to undo.
  if (!presets->GetAt(index).Load()) {
    GUI::OSXGUIUtils::ShowErrorMessage(m_isolation.GetNativeWindow(), kPresetLoadError, kPresetLoadErrorTitle);
    return;
  }
  AddUndoStep();
}

void CAudioPluginSkinGUI::SavePreset() {
  Serialization::ISerializable* state = m_connections.GetState();
  if (state == nullptr) return;
  GUI::Dialogs::CFileSaveDialog dialog;
  dialog.SetTitle("Save Preset As");
  dialog.AddFileType(kPresetFileType, kPresetExtension);
  dialog.SetDefaultExtension(kPresetExtension);
  char* chosen = nullptr;
  if (!dialog.Show(&m_skinWindow, &chosen)) return;
  Core::CCharString path;
  TakeText(chosen, &path);
  // The extension goes on a file name without a "."; a dot in a folder name does not count.
  System::CFilePath file(path.GetString());
  char* name = file.GetFileName();
  // For example "/My.Presets/Lead" has the file name "Lead" and becomes "/My.Presets/Lead.preset",
  // while "/My.Presets/Lead.v2" stays as it is.
  const bool hasDot = name != nullptr && std::strchr(name, '.') != nullptr;
  delete[] name;
  if (!hasDot) path += ".preset";
  // Written beside the old file and renamed over it: a failed save leaves it whole.
  // The product goes first, so that a reader sees at once whose preset it is.
  Serialization::CXmlDataObject document("Preset");
  const CPresetProduct* product = m_connections.GetPresetProduct();
  // The tests run from left to right and stop at the first failure, so SaveFile is reached only
  // with a complete document. Without a product the state is saved alone.
  if ((product != nullptr && !product->Write(document)) || !state->Serialize(document) ||
      !document.SaveFile(path.GetString()))
    GUI::OSXGUIUtils::ShowErrorMessage(m_skinWindow.GetNativeWindow(), "Could not save preset file.",
                                       "Save Preset Error");
}

void CAudioPluginSkinGUI::LoadPreset() {
  Serialization::ISerializable* state = m_connections.GetState();
  if (state == nullptr) return;
  GUI::Dialogs::CFileOpenDialog dialog;
  dialog.SetTitle("Load Preset");
  dialog.AddFileType(kPresetFileType, kPresetExtension);
  char* chosen = nullptr;
  if (!dialog.Show(&m_skinWindow, &chosen)) return;
  Core::CCharString path;
  TakeText(chosen, &path);
  Serialization::CXmlDataObject document("Preset");
  const bool loaded = document.LoadFile(path.GetString());
  // A state that refuses the preset (another product's) changed nothing, so
  // there is no step to undo; even a partly applied state can be undone.
  const bool refused = loaded && !state->DeSerialize(document);
  if (!loaded || refused)
    GUI::OSXGUIUtils::ShowErrorMessage(m_isolation.GetNativeWindow(), kPresetLoadError, kPresetLoadErrorTitle);
  if (!refused) AddUndoStep();
}

void CAudioPluginSkinGUI::UseGlobalSkin() {
  if (m_useGlobalSkin) return;
  m_useGlobalSkin = true;
  // Kept because ReadGlobalSkinFile overwrites the name. When both are equal the loaded skin
  // already is the global one and stays.
  const Core::CCharString kept(m_skinFile);
  if (m_connections.GetDefaultSettings() != nullptr) ReadGlobalSkinFile(&m_skinFile);
  if (std::strcmp(kept.GetString(), m_skinFile.GetString()) == 0) return;
  if (!LoadSkin()) PostFallback();
  AddUndoStep();
}

void CAudioPluginSkinGUI::SetPresetSkin() {
  const Core::CCharString keptFile(m_skinFile);
  const bool keptGlobal = m_useGlobalSkin;
  // Loading a skin destroys and recreates the window, so its position is noted here and set again
  // after the load.
  const Core::C2DPoint keptPosition = m_skinWindow.GetPosition();
  // Cleared before the dialog opens, because ChooseSkin takes its title from this flag.
  m_useGlobalSkin = false;
  if (ChooseSkin()) {
    m_useGlobalSkin = false;
    m_skinWindow.SetPosition(keptPosition);
    AddUndoStep();
    return;
  }
  // Cancelled: the preset keeps the skin and the choice it had.
  m_useGlobalSkin = keptGlobal;
  if (std::strcmp(keptFile.GetString(), m_skinFile.GetString()) == 0) return;
  // A pick that failed has put its own name here and destroyed the window, so the old skin has to
  // be loaded again, not just named.
  m_skinFile = keptFile;
  if (LoadSkin()) {
    m_skinWindow.SetPosition(keptPosition);
    AddUndoStep();
  } else {
    // The old skin no longer loads either; the posted fallback goes through the remaining choices.
    PostFallback();
  }
}

// The product part is optional: without product information a general name is used, and the
// version and the notice are left out.
void CAudioPluginSkinGUI::GetAboutText(Core::CCharString* title, Core::CCharString* text) const {
  const DataModel::Objects::IConstProductInfo* product = m_connections.GetProductInfo();
  Core::CCharString name;
  if (product != nullptr) {
    name = product->GetName();
    *text = name;
    *text += " (v";
    *text += product->GetVersion();
    *text += ")";
  } else {
    name = "This Plug-in";
    *text = name;
  }
  *title = "About ";
  *title += name;
  *text += "\nby Vornhal Audio\n";
  const std::pair<const char*, const char*> skinLines[] = {{"\nSkin: ", m_skinWindow.GetName()},
                                                           {"\nSkin design: ", m_skinWindow.GetAuthor()},
                                                           {"\nSkin comment: ", m_skinWindow.GetComment()}};
  for (const auto& line : skinLines) {
    // A skin may leave out its name, author or comment; the line is then dropped with its label,
    // so a skin with only an author adds just "Skin design: ".
    if (line.second == nullptr || *line.second == '\0') continue;
    *text += line.first;
    *text += line.second;
  }
  *text += "\nSkinning engine version: ";
  *text += m_skinWindow.GetEngineVersion();
  if (product != nullptr) {
    *text += "\nNotice: ";
    *text += product->GetNotice();
  }
}

void CAudioPluginSkinGUI::DisplayAbout() {
  Core::CCharString title, text;
  GetAboutText(&title, &text);
  GUI::OSXGUIUtils::ShowInformationMessage(m_skinWindow.GetNativeWindow(), text.GetString(), title.GetString());
}

void CAudioPluginSkinGUI::OpenManual() {
  IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  // The menu offers this only when the manual exists, but a skin can trigger it through
  // "OpenManual" without that check.
  GUI::OpenDocument(paths != nullptr ? paths->GetManualFilePath() : "");
}

void CAudioPluginSkinGUI::OpenLegalInformation() {
  IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  GUI::OpenDocument(paths != nullptr ? paths->GetLegalFolderPath() : "");
}

void CAudioPluginSkinGUI::OpenWebsite() { GUI::OpenWebAddress(kPluginsWebAddress, nullptr); }

void CAudioPluginSkinGUI::GetMoreSkins() { GUI::OpenWebAddress(kSkinsWebAddress, nullptr); }

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
