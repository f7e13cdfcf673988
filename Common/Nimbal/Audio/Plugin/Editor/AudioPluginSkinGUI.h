#pragma once
// The plug-in's editor: a skin window inside an isolation widget that the host
// places in its own view. It sees the plug-in only through the connections
// record; it picks the preset's skin, else the global one, else the factory
// default, asking the user along the way; it offers its commands as skin
// actions and as a pop-up menu; and it keeps the skin choice and the skin's
// model values in the plug-in state ("useDefault", "skinFile", "version",
// "state").
//
// Threads: everything runs on the main (GUI) thread except Serialize and
// DeSerialize, which any thread may call: they run the work on the GUI thread
// and never hold the editor's lock while they wait for it.

#include <memory>
#include <vector>

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/DataModel/Objects/ActionWrapper.h"
#include "Nimbal/GUI/IsolationWidget.h"
#include "Nimbal/Serialization/HistoryManager.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Nimbal/System/CriticalSection.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

// The maker's pages the menu opens; the query tells the site where the visitor came from.
extern const char* const kPluginsWebAddress;  // "…/?plugin"
extern const char* const kSkinsWebAddress;    // "…/Skins/?plugin"

class CAudioPluginSkinGUI : public virtual IPluginGUI {
public:
  // Nothing native is made before Open. The data folder (base of relative skin
  // paths) defaults to this bundle's.  [main]
  explicit CAudioPluginSkinGUI(const char* dataFolder = nullptr);
  CAudioPluginSkinGUI(const CAudioPluginSkinGUI&) = delete;
  CAudioPluginSkinGUI& operator=(const CAudioPluginSkinGUI&) = delete;
  ~CAudioPluginSkinGUI() override;

  // Copies the record (null clears it) and closes the editor.  [main]
  void SetConnections(IPluginGUIConnections* connections) override;
  // A second Open without Close moves the open editor into the new parent.  [main]
  bool Open(void* parentView) override;
  void Close() override;  // [main]
  void Show(bool show) override;  // [main]
  void SetBounds(const Core::C2DRectangle& bounds) override;  // [main]
  void Redraw() override;  // [main]
  Core::C2DPoint GetSize() const override;  // [main]
  const char* GetInfoText() const override { return ""; }  // [main]
  void* GetNativeView() const override;  // [main]
  Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChanged; }  // [main]
  Core::IEventProvider& GetModelChangedEvent() override { return m_modelChanged; }  // [main]
  float GetOpacity() const override { return m_skinWindow.GetOpacity(); }  // [main]
  Core::IEventProvider& GetOpacityChangedEvent() override { return m_skinWindow.GetOpacityChangedEvent(); }
  void OnIdle() override {}  // [main]

  // The editor state; always true.  [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  bool UsesGlobalSkin() const { return m_useGlobalSkin; }        // [main]
  const char* GetSkinFile() const { return m_skinFile.GetString(); }  // [main]
  SkinEngine::CGUISkinWindow& GetSkinWindow() { return m_skinWindow; }  // [main]
  GUI::CIsolationWidget& GetIsolationWidget() { return m_isolation; }  // [main]

  // Menu and action commands.  [main]
  void OpenMenu();
  void LoadPreset();
  void SavePreset();
  void DisplayAbout();
  void OpenManual();
  void OpenWebsite();
  void OpenLegalInformation();
  void GetMoreSkins();
  void SetPresetSkin();
  void UseGlobalSkin();
  void LoadFactoryPreset(int index);
  // The settings dialog's commands: the menu offers them, the dialog's owner
  // overrides them; here they do nothing.  [main]
  virtual void EditPresetSettings() {}
  virtual void EditGlobalSettings() {}
  virtual void ResetPresetMIDISettings() {}

  // The about box's text and title as DisplayAbout shows them.  [main]
  void GetAboutText(Core::CCharString* title, Core::CCharString* text) const;

protected:
  // Write and read the editor state; the GUI thread runs them.  [main]
  virtual void SerializeState(Serialization::IWriteDataStream& stream) const;
  virtual void DeSerializeState(const Serialization::IReadDataStream& stream);

  // One attempt with the current skin file.  [main]
  bool LoadSkin();
  // The preset's skin, the user's choices, the global skin, the factory default;
  // a file that has just failed in the chain is not read again.  [main]
  bool LoadSkinWithFallback();
  // LoadSkin, unless the current skin file is one of `failed`; a failure adds it.  [main]
  bool LoadSkinUnlessFailed(std::vector<Core::CCharString>* failed);
  // Asks for skin files until one loads (true) or the user cancels (false).  [main]
  bool ChooseSkin();
  // Records an undo step when a history is connected.  [main]
  void AddUndoStep();

  // What the settings commands work on.  [main]
  void NotifyModelChanged() const { m_modelChanged.Notify(); }
  const CGUIConnections& GetConnections() const { return m_connections; }
  void SetUseGlobalSkin(bool use) { m_useGlobalSkin = use; }
  void SetSkinFile(const char* path) { m_skinFile = path; }
  // The dialogs' own state from one opening to the next.
  Serialization::CMemDataObject& GetPresetDialogState() { return m_presetDialogState; }
  Serialization::CMemDataObject& GetGlobalDialogState() { return m_globalDialogState; }

private:
  class CStateCommand;

  void OnSkinWindowResized();
  void NotifySizeChanged() { m_sizeChanged.Notify(); }
  void OnMIDIInputEdited();
  void OnMIDIOutputEdited();
  // A single-attempt load failed while open: the fallback chain runs later on
  // the GUI thread, so the editor is never left empty without a menu.
  void PostFallback();
  void RunFallback();
  void DestroyViews();
  void ConnectModel(bool connect);
  void ReadGlobalSkinFile(Core::CCharString* path) const;
  void StoreGlobalSkinFile();
  void ShowError(const char* text, const char* caption);
  bool MenuHasManual() const;
  bool MenuHasLegal() const;
  bool IsOpen() const;
  // Runs the command on the GUI thread without holding the lock while waiting.
  void RunOnGUIThread(Core::ICommand& command) const;

  bool m_useGlobalSkin = true;
  Core::CCharString m_skinFile;
  Core::CCharString m_dataFolder;
  Core::TCommand<CAudioPluginSkinGUI> m_sizeHandler;
  Core::TCommand<CAudioPluginSkinGUI> m_sizeNotifier;
  Core::CEventProvider m_sizeChanged;
  mutable Core::CEventProvider m_modelChanged;
  Core::TConstCommand<CAudioPluginSkinGUI> m_modelChangedForwarder;
  SkinEngine::CGUISkinWindow m_skinWindow;
  GUI::CIsolationWidget m_isolation;
  CGUIConnections m_connections;
  DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI> m_openMenuAction;
  DataModel::Objects::TConstAsyncActionWrapper<CAudioPluginSkinGUI> m_loadPresetAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_savePresetAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_aboutAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_manualAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_webSiteAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_resetMIDIAction;
  DataModel::Objects::TActionWrapper<CAudioPluginSkinGUI> m_legalAction;
  Core::TCommand<CAudioPluginSkinGUI> m_midiInputCommand;
  Core::TCommand<CAudioPluginSkinGUI> m_midiOutputCommand;
  Core::TCommand<CAudioPluginSkinGUI> m_fallbackCommand;
  bool m_fallbackPending = false;
  std::unique_ptr<DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager>> m_undoAction;
  std::unique_ptr<DataModel::Objects::TConstAsyncActionWrapper<Serialization::IHistoryManager>> m_redoAction;
  mutable System::CCriticalSection m_lock;
  Serialization::CMemDataObject m_presetDialogState;
  Serialization::CMemDataObject m_globalDialogState;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
