/*
 * Builds the surroundings that an editor test runs in. SetUp makes the folders and ties the parts
 * together: the state writes and reads the editor as its child, the history works on the state,
 * and the connections gather pointers to them. A test first adjusts the connections and writes its
 * skins, then calls Connect and Open. The records of shown alerts, panels and menus live outside
 * the fixture, so SetUp clears them before a test begins.
 */
#pragma once
// An editor over a small plug-in stand-in: a data folder and a user folder in
// a temporary folder, real global settings on them, a plug-in state (one value
// and the editor's "GUI" child) with its undo history, and a headless host
// window whose content view the editor opens in. Dialogs and alerts answer
// from scripts; what they showed is read back.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/Editor/AudioPluginSkinGUI.h"
#include "Nimbal/Audio/Plugin/Preset.h"
#include "Nimbal/Audio/Plugin/PresetProduct.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/System/FilePath.h"
#include "Nimbal/Serialization/IncrementalHistoryManager.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Platform/Native/Alert.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/RunLoop.h"
#include "Platform/Native/SavePanel.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "support/TempFolder.h"

namespace NimbalTest {

// A skin that loads today: a model with one persistent parameter.
inline std::string ModelSkin(const char* extra = "") {
  // The extra text lands inside MODEL, after the parameter. It must not be null, since it is
  // appended to a std::string.
  return std::string("<SKIN><MODEL><PARAM id='gain' max='1' persistent='true'/>") + extra + "</MODEL></SKIN>";
}

class CEditorTestPaths : public Nimbal::Audio::Plugin::CAudioPluginFilePathsBase {
public:
  // Names the files without creating them. SetUp makes the Skins folder; the manual and the Legal
  // folder are left to the tests that need them.
  CEditorTestPaths(const std::string& data, const std::string& user) {
    m_defaultSkinFile = (data + "/Skins/default.xml").c_str();
    m_globalSettingsFile = (user + "/global.pref").c_str();
    m_manualFile = (data + "/manual.pdf").c_str();
    m_legalFolder = (data + "/Legal").c_str();
  }
};

// The plug-in state: a value and the editor's part, as the internals keep them;
// with a product it refuses another product's preset, as the internals do.
class CEditorTestState : public Nimbal::Serialization::ISerializable {
public:
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
    stream.WriteFloat("value", value);
    if (gui != nullptr) stream.WriteObject("GUI", *gui);
    // Failure is reported after the fields have gone to the stream, so a caller has to check the
    // result before it uses what was written.
    return !failWrite;
  }
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override {
    // Checked before anything is read, so a refusal leaves both the value and the editor as they
    // were.
    if (product != nullptr && !product->Accepts(stream)) return false;
    if (!stream.ReadFloat("value", &value)) return false;
    // Without a GUI child the editor still reads an empty object; skipping it would leave the
    // editor on the settings of the state before.
    if (gui != nullptr && !stream.ReadObject("GUI", *gui)) {
      Nimbal::Serialization::CMemDataObject empty;
      gui->DeSerialize(empty);
    }
    return true;
  }
  float value = 0.0f;
  // Not owned. Null leaves the child out of both writing and reading.
  Nimbal::Serialization::ISerializable* gui = nullptr;
  bool failWrite = false;
  // Null accepts a preset of any product.
  const Nimbal::Audio::Plugin::CPresetProduct* product = nullptr;
};

class CEditorTestPreset : public Nimbal::Audio::Plugin::IPreset {
public:
  CEditorTestPreset(const char* name, float value, CEditorTestState& state) : m_name(name), m_value(value), m_state(state) {}
  const char* GetName() const override { return m_name.c_str(); }
  bool Load() override {
    // Refuses before the state is touched. The state is held by reference and must outlive the
    // preset.
    if (refused) return false;
    m_state.value = m_value;
    return true;
  }
  bool refused = false;  // as a preset of another product

private:
  std::string m_name;
  float m_value;
  CEditorTestState& m_state;
};

class CEditorTestBank : public Nimbal::Audio::Plugin::PresetBank {
public:
  int GetCount() const override { return static_cast<int>(presets.size()); }
  // The index is not checked, so a caller has to stay below GetCount.
  const Nimbal::Audio::Plugin::IPreset& GetAt(int index) const override { return *presets[index]; }
  Nimbal::Audio::Plugin::IPreset& GetAt(int index) override { return *presets[index]; }
  std::vector<std::unique_ptr<CEditorTestPreset>> presets;
};

class EditorFixture : public ::testing::Test {
protected:
  // Members are initialised in the order they are declared below: root comes first because the
  // paths are built from it, and state comes before the history that points to it. The space in
  // the data folder's name exposes code that splits a path into words.
  EditorFixture()
      : data(root.Join("Tarnix data")),
        user(root.Join("user")),
        paths(data, user),
        settings(&paths, data.c_str()),
        history(&state),
        editor(new Nimbal::Audio::Plugin::CAudioPluginSkinGUI(data.c_str())) {}

  void SetUp() override {
    namespace Native = Platform::Native;
    Native::ClearShownAlerts();
    Native::ClearShownPanels();
    Native::ClearShownMenus();
    MakeFolder(data);
    MakeFolder(data + "/Skins");
    MakeFolder(user);
    settings.SetMessageLog(&settingsLog);
    state.gui = editor.get();
    // The connections are filled here but reach the editor in Connect, so a test can replace or
    // null an entry before that.
    connections.defaultSettings = &settings;
    connections.state = &state;
    connections.history = &history;
    connections.dataPaths = &paths;
    connections.productInfo = &product;
    // The click positions in the tests are worked out from this size.
    window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 300, 200), Native::kTitledWindowMask);
  }
  void TearDown() override {
    // The editor goes first, while the window it opened in still exists; objects waiting for
    // destruction follow, and the window is released after them.
    editor.reset();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Platform::Native::Release(window);
    // Answers left unused would otherwise be given to alerts of the next test.
    Platform::Native::ScriptAlertResponses({});
    Platform::Native::ClearShownPanels();
    Platform::Native::ClearShownMenus();
  }

  static void MakeFolder(const std::string& path) { Nimbal::System::CFilePath::CreateDirectory(path.c_str()); }
  std::string Skin(const std::string& name, const std::string& text = ModelSkin()) {
    const std::string path = data + "/Skins/" + name;
    WriteTextFile(path, text);
    return path;
  }
  void SetGlobalSkin(const std::string& path) { settings.SetSkinFile(path.c_str()); }
  std::string GlobalSkin() {
    char* text = nullptr;
    // The caller owns the returned array and frees it with delete[], so the text is copied into a
    // string first.
    settings.GetSkinFile(&text);
    std::string result = text;
    delete[] text;
    return result;
  }
  // The global skin as the preferences file holds it.
  std::string SavedGlobalSkin() {
    // A second settings object reads the file afresh, so a change made in `settings` but not saved
    // does not show up.
    Nimbal::Audio::Plugin::CAudioPluginDefaultSettings reader(&paths, data.c_str());
    reader.SetMessageLog(&settingsLog);
    reader.Load();
    char* text = nullptr;
    reader.GetSkinFile(&text);
    std::string result = text;
    delete[] text;
    return result;
  }
  void Connect() { editor->SetConnections(&connections); }
  bool Open() { return editor->Open(Platform::Native::ContentView(window)); }
  bool IsLoaded() { return editor->GetSkinWindow().IsLoaded(); }

  // Caption and text of every alert shown so far, as "caption: text".
  std::vector<std::string> Alerts() const {
    std::vector<std::string> shown;
    for (const auto& alert : Platform::Native::ShownAlerts()) shown.push_back(alert.messageText + ": " + alert.informativeText);
    return shown;
  }
  // The alerts without the skin parser's reports.
  std::vector<std::string> EditorAlerts() const {
    std::vector<std::string> shown;
    for (const std::string& alert : Alerts()) {
      // rfind from position 0 can match at the very start only, so an alert that mentions these
      // words further on is kept.
      if (alert.rfind("Skin Parsing", 0) != 0) shown.push_back(alert);
    }
    return shown;
  }
  static void ScriptPanels(const std::vector<std::string>& files) {
    std::vector<Platform::Native::CPanelResponse> responses;
    for (const std::string& file : files) {
      Platform::Native::CPanelResponse response;
      // An empty name scripts a Cancel. The list {file, ""} thus answers one dialog with the file
      // and cancels the next.
      response.result = file.empty() ? Platform::Native::kPanelCancelButton : Platform::Native::kPanelOKButton;
      response.filename = file;
      responses.push_back(response);
    }
    Platform::Native::ScriptPanelResponses(responses);
  }

  // Declared first and so destroyed last, after the members that use paths inside it.
  CTempFolder root;
  std::string data;
  std::string user;
  CEditorTestPaths paths;
  Nimbal::CoreUtilities::CMemMessageLog settingsLog;
  Nimbal::Audio::Plugin::CAudioPluginDefaultSettings settings;
  CEditorTestState state;
  Nimbal::Serialization::CIncrementalHistoryManager history;
  Nimbal::DataModel::Objects::CProductInfo product{"Tarnix", "1.1", "Copyright Vornhal Audio."};
  Nimbal::Audio::Plugin::CGUIConnections connections;
  std::unique_ptr<Nimbal::Audio::Plugin::CAudioPluginSkinGUI> editor;
  Platform::Native::CWindow* window = nullptr;
};

}  // namespace NimbalTest
