// The editor's menu and its commands: the entries and their conditions, the
// factory presets, preset files, the skin choices, the about text and the
// documents it opens.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Nimbal/GUI/OpenDocument.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Platform/Native/Event.h"
#include "editor/EditorFixture.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Audio::Plugin::CAudioPluginSkinGUI;
using Nimbal::Core::CCharString;
using NimbalTest::ModelSkin;

class EditorMenuTest : public NimbalTest::EditorFixture {
protected:
  void SetUp() override {
    // The base comes first: it makes the Skins folder that the next line writes into.
    EditorFixture::SetUp();
    SetGlobalSkin(Skin("global.xml"));
  }
  void OpenEditor() {
    Connect();
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on, with
    // the failure recorded.
    ASSERT_TRUE(Open());
    ASSERT_TRUE(IsLoaded());
    // Drops what was reported while opening, so that a test sees just the alerts its own steps
    // cause.
    Native::ClearShownAlerts();
  }
  // Has to run before OpenEditor, which hands the connections over. The presets refer to the
  // fixture's state, so loading one shows up in state.value.
  void AddFactoryPresets() {
    bank.presets.emplace_back(new NimbalTest::CEditorTestPreset("Warm", 0.25f, state));
    bank.presets.emplace_back(new NimbalTest::CEditorTestPreset("Bright", 0.75f, state));
    connections.presets = &bank;
  }
  // Runs the menu with one scripted choice (an empty path dismisses it).
  void ChooseFromMenu(const std::vector<int>& path) {
    Native::ClearShownMenus();
    // A path names one index per menu level: {0, 1} opens entry 0 and picks its second item.
    if (!path.empty()) Native::ScriptMenuChoices({path});
    editor->OpenMenu();
  }

  NimbalTest::CEditorTestBank bank;
};

TEST_F(EditorMenuTest, TheMenuShowsItsEntriesUnderTheirConditions) {
  // `checked` is the index of "Use Global Skin". It moves from 3 to 1 in the bare case because the
  // factory presets and their separator are gone.
  struct SCase {
    bool full;
    std::vector<std::string> titles;
    int checked;
  } cases[] = {
      {true,
       {"Factory Presets", "-", "Set Preset Skin...", "Use Global Skin", "-", "Undo", "Redo", "-", "Load Preset...",
        "Save Preset...", "Preset Settings...", "Global Settings...", "-", "User Manual", "Check for Updates",
        "Get More Skins", "-", "Legal Information", "About"},
       3},
      {false,
       {"Set Preset Skin...", "Use Global Skin", "-", "-", "Preset Settings...", "Global Settings...", "-",
        "Check for Updates", "Get More Skins", "-", "About"},
       1},
  };
  for (const SCase& c : cases) {
    if (c.full) {
      AddFactoryPresets();
      NimbalTest::WriteTextFile(data + "/manual.pdf", "%PDF");
      MakeFolder(data + "/Legal");
    } else {
      // The bare case runs second and has to undo the full one. Without presets, history and
      // state, the factory, undo, load and save entries drop out, but the separators around the
      // undo group stay, hence two in a row.
      connections.presets = nullptr;
      connections.history = nullptr;
      connections.state = nullptr;
      std::remove((data + "/manual.pdf").c_str());
      // rmdir removes empty folders only, which is enough since nothing was put into this one.
      rmdir((data + "/Legal").c_str());
    }
    OpenEditor();
    ChooseFromMenu({});
    ASSERT_EQ(Native::ShownMenus().size(), 1u);
    const Native::CShownMenu menu = Native::ShownMenus()[0];
    EXPECT_EQ(menu.titles, c.titles);
    // The preset uses the global skin: its entry is checked and greyed.
    EXPECT_EQ(menu.states[c.checked], 1);
    EXPECT_FALSE(menu.enabled[c.checked]);
    // The entry before is "Set Preset Skin...", which stays available while the global skin is in
    // use.
    EXPECT_TRUE(menu.enabled[c.checked - 1]);
    if (c.full) {
      EXPECT_FALSE(menu.enabled[5]);  // nothing to undo yet
    }
  }
}

TEST_F(EditorMenuTest, ARightClickOnTheSkinOpensTheMenuAfterTheClick) {
  OpenEditor();
  Native::ClearShownMenus();
  // Mouse events are injected into the window, so the point is converted from the content view
  // first. (5, 195) lies near a corner of the 300 by 200 view.
  const Native::NPoint inside = Native::ConvertPoint(Native::ContentView(window), Native::MakePoint(5, 195), nullptr);
  Native::InjectMouseDown(window, 1, inside);
  Native::InjectMouseUp(window, 1, inside);
  EXPECT_TRUE(Native::ShownMenus().empty());  // posted, not run inside the click
  // Runs what the click posted; the menu opens here.
  Native::RunPending();
  EXPECT_EQ(Native::ShownMenus().size(), 1u);
}

TEST_F(EditorMenuTest, AnActionButtonNamingTheMenuActionOpensTheMenu) {
  // The button is the skin's only mention of the action.
  const char* const buttons[] = {
      "<INVISIBLE_ACTION_BUTTON action_id='OpenMenu' width='40' height='40'/>",
      "<INVISIBLE_ACTION_BUTTON action='OpenMenu' width='40' height='40'/>",
      "<DEFINE><MENU_BUTTON base_type='INVISIBLE_ACTION_BUTTON' action_id='OpenMenu'/></DEFINE>"
      "<MENU_BUTTON width='40' height='40'/>",
      "<VARIABLE id='MENU' value='OpenMenu'/><ROW><INVISIBLE_ACTION_BUTTON action_id='$MENU$' width='40' height='40'/></ROW>",
      "<REPEAT count='1'><INVISIBLE_ACTION_BUTTON action_id='OpenMenu' width='40' height='40'/></REPEAT>",
      "<TEMPLATE id='MENU' action='OpenMenu'><INVISIBLE_ACTION_BUTTON action_id='$action$' width='40' "
      "height='40'/></TEMPLATE><MENU/>",
  };
  for (const char* button : buttons) {
    SCOPED_TRACE(button);
    // The model is left empty, so an object called OpenMenu can only come from the button's
    // mention of it. The same file is rewritten for each case and loaded again by OpenEditor.
    SetGlobalSkin(Skin("button.xml", std::string("<SKIN><MODEL/>") + button + "</SKIN>"));
    OpenEditor();
    EXPECT_NE(editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects().Find("OpenMenu"), nullptr);
    Native::ClearShownMenus();
    // The button is 40 by 40 and the view 200 high, so y = 190 is 10 units below the top edge and
    // falls inside it.
    const Native::NPoint inside = Native::ConvertPoint(Native::ContentView(window), Native::MakePoint(10, 190), nullptr);
    Native::InjectMouseDown(window, 0, inside);
    Native::InjectMouseUp(window, 0, inside);
    Native::RunPending();
    EXPECT_EQ(Native::ShownMenus().size(), 1u);
  }
}

TEST_F(EditorMenuTest, AFactoryPresetLoadsWithAnUndoStepThatTakesItBack) {
  AddFactoryPresets();
  OpenEditor();
  // Counted after opening, so steps recorded by the opening itself do not disturb the comparison.
  const int steps = history.GetCount();
  ChooseFromMenu({0, 1});
  EXPECT_FLOAT_EQ(state.value, 0.75f);
  EXPECT_EQ(history.GetCount(), steps + 1);
  ASSERT_TRUE(history.CanUndo());
  history.Undo();
  // The state starts at 0, so undoing the load of 0.75 has to bring back 0.
  EXPECT_FLOAT_EQ(state.value, 0.0f);
  // The bank holds two presets and does not check its index, so the editor has to reject 7 before
  // asking for it.
  editor->LoadFactoryPreset(7);  // no such preset
  EXPECT_FLOAT_EQ(state.value, 0.0f);
}

TEST_F(EditorMenuTest, SavingAddsTheExtensionOnlyToANameWithoutADot) {
  OpenEditor();
  // The folder has a dot in its name while the file "Lead" has none, which shows that only the
  // last part of the path decides about the extension.
  MakeFolder(root.Join("my.presets"));
  state.value = 0.5f;
  struct SCase {
    std::string chosen;
    std::string written;
  } cases[] = {
      {root.Join("my.presets/Lead"), root.Join("my.presets/Lead.preset")},
      {root.Join("Pad.v2"), root.Join("Pad.v2")},
  };
  for (const SCase& c : cases) {
    ScriptPanels({c.chosen});
    editor->SavePreset();
    // The file is read back through the XML reader, so the test depends on the stored value and
    // not on the layout of the text.
    Nimbal::Serialization::CXmlDataObject saved("Preset");
    ASSERT_TRUE(saved.LoadFile(c.written.c_str())) << c.written;
    float value = 0;
    EXPECT_TRUE(saved.ReadFloat("value", &value));
    EXPECT_FLOAT_EQ(value, 0.5f);
  }
  EXPECT_EQ(Native::ShownPanels().back().title, "Save Preset As");
  EXPECT_TRUE(Alerts().empty());

  // A state that cannot be written leaves the old file as it was.
  const std::string before = NimbalTest::ReadTextFile(root.Join("Pad.v2"));
  // The state reports failure after it has written its fields, so the editor must wait for the
  // result before it replaces the file.
  state.failWrite = true;
  ScriptPanels({root.Join("Pad.v2")});
  editor->SavePreset();
  EXPECT_EQ(NimbalTest::ReadTextFile(root.Join("Pad.v2")), before);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Save Preset Error: Could not save preset file."});
}

TEST_F(EditorMenuTest, LoadingAPresetAppliesItAndCanSwitchTheSkin) {
  Skin("preset.xml");
  OpenEditor();
  const std::string file = root.Join("a.preset");
  // The skin path is relative and has to be resolved against the data folder, as the check on
  // GetSkinFile shows.
  NimbalTest::WriteTextFile(file, "<Preset><value>0.25</value><GUI><useDefault>0</useDefault>"
                                  "<skinFile>Skins/preset.xml</skinFile></GUI></Preset>");
  const int steps = history.GetCount();
  ScriptPanels({file});
  editor->LoadPreset();
  EXPECT_FLOAT_EQ(state.value, 0.25f);
  EXPECT_EQ(editor->GetSkinFile(), data + "/Skins/preset.xml");
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(history.GetCount(), steps + 1);
  // One undo takes back the value and the skin together, since the editor is part of the recorded
  // state.
  history.Undo();
  EXPECT_EQ(editor->GetSkinFile(), Skin("global.xml"));
  EXPECT_TRUE(editor->UsesGlobalSkin());

  // A broken file says so and still records a step; a cancelled dialog does nothing.
  NimbalTest::WriteTextFile(file, "<Preset><value>");
  // Two answers for two dialogs: the first LoadPreset gets the broken file, the second is
  // cancelled.
  ScriptPanels({file, ""});
  editor->LoadPreset();
  EXPECT_EQ(Alerts(), std::vector<std::string>{"Load Preset Error: Could not load preset file. Invalid preset file."});
  const int afterBroken = history.GetCount();
  editor->LoadPreset();
  EXPECT_EQ(history.GetCount(), afterBroken);
  EXPECT_EQ(Native::ShownPanels().back().title, "Load Preset");
}

// Saved presets name the product; a preset of another product, from a file or
// the factory menu, is refused with the load error and changes nothing, not
// even the undo history. One that names no product loads.
TEST_F(EditorMenuTest, APresetOfAnotherProductIsRefusedAndChangesNothing) {
  const Nimbal::Audio::Plugin::CPresetProduct mono("vrnh", "13tk");
  // The product is needed in two places: the state refuses foreign presets by it, while the name
  // in the saved file comes through the connections, as the test state writes none itself.
  connections.presetProduct = &mono;
  state.product = &mono;
  AddFactoryPresets();
  bank.presets[1]->refused = true;
  OpenEditor();
  const std::string saved = root.Join("saved.preset");
  ScriptPanels({saved});
  editor->SavePreset();
  const std::string text = NimbalTest::ReadTextFile(saved);
  const size_t named = text.find("<product>vrnh/13tk</product>");
  ASSERT_NE(named, std::string::npos) << text;
  EXPECT_LT(named, text.find("<value>")) << text;  // seen first

  const std::string refused = "Load Preset Error: Could not load preset file. Invalid preset file.";
  struct SCase {
    const char* what;
    const char* file;  // null: the factory menu's second preset
    float value;       // after the load; 0.5 when refused
  } cases[] = {
      {"dual preset", "<Preset><product>vrnh/k692</product><value>0.25</value></Preset>", 0.5f},
      {"factory preset of another product", nullptr, 0.5f},
      {"own preset", "<Preset><product>vrnh/13tk</product><value>0.25</value></Preset>", 0.25f},
      {"preset naming no product", "<Preset><value>0.125</value></Preset>", 0.125f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // No preset in the table loads 0.5, so a value still at 0.5 afterwards means that the load was
    // refused.
    state.value = 0.5f;
    // Records the reset as a step of its own, so that the count below covers the load alone.
    history.RecordState();
    const int steps = history.GetCount();
    Native::ClearShownAlerts();
    if (c.file != nullptr) {
      NimbalTest::WriteTextFile(root.Join("chosen.preset"), c.file);
      ScriptPanels({root.Join("chosen.preset")});
      editor->LoadPreset();
    } else {
      ChooseFromMenu({0, 1});
    }
    EXPECT_FLOAT_EQ(state.value, c.value);
    const bool taken = c.value != 0.5f;
    EXPECT_EQ(Alerts(), taken ? std::vector<std::string>{} : std::vector<std::string>{refused});
    EXPECT_EQ(history.GetCount(), steps + (taken ? 1 : 0));
  }
}

TEST_F(EditorMenuTest, SkinChoicesOfThePresetAndTheGlobalSkin) {
  const std::string own = Skin("own.xml");
  OpenEditor();
  // "Use Global Skin" while it is in use changes nothing.
  const int steps = history.GetCount();
  editor->UseGlobalSkin();
  EXPECT_EQ(history.GetCount(), steps);

  // A cancelled choice keeps the preset on the global skin.
  ScriptPanels({""});
  editor->SetPresetSkin();
  EXPECT_TRUE(editor->UsesGlobalSkin());
  EXPECT_EQ(history.GetCount(), steps);

  ScriptPanels({own});
  editor->SetPresetSkin();
  EXPECT_FALSE(editor->UsesGlobalSkin());
  EXPECT_EQ(editor->GetSkinFile(), own);
  EXPECT_EQ(Native::ShownPanels().back().title, "Choose skin for current preset");
  EXPECT_EQ(history.GetCount(), steps + 1);

  // A failed choice, then cancelling, goes back to the skin shown before.
  ScriptPanels({data + "/Skins/none.xml", ""});
  editor->SetPresetSkin();
  EXPECT_EQ(editor->GetSkinFile(), own);
  EXPECT_FALSE(editor->UsesGlobalSkin());
  EXPECT_TRUE(IsLoaded());

  editor->UseGlobalSkin();
  EXPECT_TRUE(editor->UsesGlobalSkin());
  EXPECT_EQ(editor->GetSkinFile(), Skin("global.xml"));
  EXPECT_TRUE(IsLoaded());
  // The failed choice's step equalled the one before and was not kept.
  EXPECT_EQ(history.GetCount(), steps + 2);
}

TEST_F(EditorMenuTest, TheAboutTextNamesProductAndSkin) {
  OpenEditor();
  CCharString title, text;
  editor->GetAboutText(&title, &text);
  EXPECT_STREQ(title.GetString(), "About Tarnix");
  EXPECT_STREQ(text.GetString(),
               "Tarnix (v1.1)\nby Vornhal Audio\n\nSkinning engine version: 1.8\nNotice: Copyright Vornhal Audio.");
  editor->DisplayAbout();
  ASSERT_EQ(Native::ShownAlerts().size(), 1u);
  EXPECT_EQ(Native::ShownAlerts()[0].messageText, "About Tarnix");

  // The test skin names neither itself nor a comment, so these are set by hand to make their lines
  // appear in the text checked last.
  editor->GetSkinWindow().SetName("Night");
  editor->GetSkinWindow().SetComment("dark");
  editor->GetSkinWindow().SetEngineVersion("1.8");
  connections.productInfo = nullptr;
  // This editor has neither connections nor a loaded skin, so the text falls back to general words
  // and the engine version stays empty.
  CAudioPluginSkinGUI bare(data.c_str());
  bare.GetAboutText(&title, &text);
  EXPECT_STREQ(title.GetString(), "About This Plug-in");
  EXPECT_STREQ(text.GetString(), "This Plug-in\nby Vornhal Audio\n\nSkinning engine version: ");
  editor->GetAboutText(&title, &text);
  EXPECT_NE(std::string(text.GetString()).find("\nSkin: Night\nSkin comment: dark\nSkinning engine version: 1.8"),
            std::string::npos);
}

TEST_F(EditorMenuTest, DocumentsAndPagesGoToTheOpenerAsOneArgument) {
  const std::string opener = root.Join("opener.sh");
  {
    std::ofstream out(opener);
    // Writes one bracketed line per argument to a file beside the script. A path split at the
    // space in the data folder's name would show up as two lines.
    out << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$0.args\"; done\n";
  }
  // The stream is closed by the end of its block, so the script is complete on disk before it is
  // made executable and run.
  chmod(opener.c_str(), 0700);
  Nimbal::GUI::SetDocumentOpener(opener.c_str());
  OpenEditor();
  editor->OpenManual();
  editor->OpenLegalInformation();
  editor->OpenWebsite();
  editor->GetMoreSkins();
  // The opener is set outside the fixture, so it is put back for the tests that follow.
  Nimbal::GUI::SetDocumentOpener(nullptr);
  // The log is read straight after the calls, so the script must have finished before each call
  // returns; the lines then follow the order of the calls. The manual and the Legal folder are not
  // created here, so their paths are passed on without a check that they exist.
  EXPECT_EQ(NimbalTest::ReadTextFile(opener + ".args"),
            "[" + data + "/manual.pdf]\n[" + data + "/Legal]\n[" + std::string(Nimbal::Audio::Plugin::kPluginsWebAddress) +
                "]\n[" + Nimbal::Audio::Plugin::kSkinsWebAddress + "]\n");
}

}  // namespace
