// The plug-in editor: skin choice with its fallbacks and messages, the editor
// state, opening and closing, and serialization from another thread.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "editor/EditorFixture.h"
#include "support/EventRecorder.h"
#include "support/WaitUntil.h"

namespace {

namespace Native = Platform::Native;
using Nimbal::Audio::Plugin::CAudioPluginSkinGUI;
using Nimbal::Core::C2DPoint;
using Nimbal::Serialization::CMemDataObject;
using NimbalTest::CEventRecorder;
using NimbalTest::ModelSkin;

using EditorTest = NimbalTest::EditorFixture;

std::string ReadString(const CMemDataObject& object, const char* name) {
  char* text = nullptr;
  if (!object.ReadString(name, &text)) return "<none>";
  std::string result = text;
  delete[] text;
  return result;
}

TEST_F(EditorTest, AFreshEditorShowsTheGlobalSkinAndStoresOnlyThatChoice) {
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(IsLoaded());
  EXPECT_TRUE(editor->UsesGlobalSkin());
  EXPECT_EQ(editor->GetSkinFile(), Skin("global.xml"));
  EXPECT_TRUE(Alerts().empty());
  EXPECT_NE(editor->GetNativeView(), nullptr);
  EXPECT_EQ(editor->GetIsolationWidget().GetSize(), editor->GetSize());
  EXPECT_STREQ(editor->GetInfoText(), "");

  CMemDataObject saved;
  ASSERT_TRUE(editor->Serialize(saved));
  bool useDefault = false;
  EXPECT_TRUE(saved.ReadBool("useDefault", &useDefault));
  EXPECT_TRUE(useDefault);
  EXPECT_EQ(ReadString(saved, "skinFile"), "<none>");
  int version = 0;
  EXPECT_TRUE(saved.ReadInt("version", &version));
  // The history's first step was taken from the opened state.
  EXPECT_EQ(history.GetCount(), 1);
}

// The editor is connected but not opened here, so no skin is loaded and the paths need not name
// readable files. What counts is how a path is written to the state and read back.
TEST_F(EditorTest, APresetSkinIsStoredRelativeOnlyInsideTheDataFolder) {
  MakeFolder(root.Join("elsewhere"));
  const std::string outside = root.Join("elsewhere/outside.xml");
  NimbalTest::WriteTextFile(outside, ModelSkin());
  // Upper-casing the whole data path gives a path that differs from the data folder in letter case
  // alone. A comparison that ignored case would shorten it to "Skins/mine.xml" and fail the third
  // case.
  std::string upper = data;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  struct SCase {
    std::string path;
    std::string stored;
  } cases[] = {
      {Skin("mine.xml"), "Skins/mine.xml"},
      {outside, outside},
      // Letter case counts in file names here: another case is another folder.
      {upper + "/Skins/mine.xml", upper + "/Skins/mine.xml"},
  };
  Connect();
  // The same editor takes the cases one after another, so each DeSerialize also has to replace the
  // choice left by the one before. For the first case the full path goes in and "Skins/mine.xml",
  // the part after the data folder, comes out.
  for (const SCase& c : cases) {
    CMemDataObject written;
    written.WriteBool("useDefault", false);
    written.WriteString("skinFile", c.path.c_str());
    ASSERT_TRUE(editor->DeSerialize(written));
    EXPECT_FALSE(editor->UsesGlobalSkin());
    EXPECT_EQ(editor->GetSkinFile(), c.path);
    CMemDataObject saved;
    editor->Serialize(saved);
    EXPECT_EQ(ReadString(saved, "skinFile"), c.stored) << c.path;

    // A second editor with the same data folder reads the saved state, which closes the round
    // trip: the relative "Skins/mine.xml" has to become the full path again, while the other two
    // paths pass through unchanged.
    CAudioPluginSkinGUI other(data.c_str());
    other.DeSerialize(saved);
    EXPECT_EQ(other.GetSkinFile(), c.path);
  }
  // An empty object leaves a fresh editor's choice, and missing values keep the present ones.
  CAudioPluginSkinGUI fresh(data.c_str());
  // Holds neither useDefault nor skinFile. The fresh editor therefore stays on the global skin it
  // starts with, and the used one stays on the preset skin set by the last case.
  CMemDataObject empty;
  fresh.DeSerialize(empty);
  EXPECT_TRUE(fresh.UsesGlobalSkin());
  editor->DeSerialize(empty);
  EXPECT_FALSE(editor->UsesGlobalSkin());
}

// No panel answer is scripted, so the file dialog counts as cancelled and the chain moves on from
// the preset's skin to the global one.
TEST_F(EditorTest, AMissingPresetSkinFallsBackToTheGlobalSkinAfterTheUserCancels) {
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  CMemDataObject written;
  written.WriteBool("useDefault", false);
  written.WriteString("skinFile", "Skins/missing.xml");
  // The state arrives before the editor is open, so the failed load, the messages and the file
  // dialog all happen inside Open. With an editor that is already open they come later, from the
  // run loop.
  editor->DeSerialize(written);
  ASSERT_TRUE(Open());

  EXPECT_TRUE(IsLoaded());
  EXPECT_TRUE(editor->UsesGlobalSkin());
  EXPECT_EQ(editor->GetSkinFile(), Skin("global.xml"));
  // The parser's own report comes first, then the editor's messages.
  ASSERT_FALSE(Alerts().empty());
  // rfind with start position 0 can match at the very beginning alone, so a result of 0 means that
  // the alert starts with this text.
  EXPECT_EQ(Alerts()[0].rfind("Skin Parsing Error", 0), 0u);
  EXPECT_EQ(EditorAlerts(), (std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file.",
                                                      "Information: Loading global skin."}));
  ASSERT_EQ(Native::ShownPanels().size(), 1u);
  EXPECT_EQ(Native::ShownPanels()[0].title, "Choose skin for current preset");
  EXPECT_EQ(Native::ShownPanels()[0].types, std::vector<std::string>{"xml"});
  // Falling back changes which skin this editor uses, not the stored preference: the saved global
  // skin is still the same file.
  EXPECT_EQ(SavedGlobalSkin(), Skin("global.xml"));
}

TEST_F(EditorTest, ABrokenGlobalSkinIsReplacedByTheFactoryDefaultForEveryone) {
  // Called for its side effect: the factory default has to exist in the Skins folder for the chain
  // to reach it. The global skin set next names a file that is not created.
  Skin("default.xml");
  SetGlobalSkin(data + "/Skins/gone.xml");
  Connect();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(editor->GetSkinFile(), data + "/Skins/default.xml");
  EXPECT_TRUE(editor->UsesGlobalSkin());
  // A single message: the step to the factory default is silent when it succeeds, unlike the step
  // from a preset skin to the global one, which adds an "Information" alert.
  EXPECT_EQ(EditorAlerts(), std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file."});
  ASSERT_EQ(Native::ShownPanels().size(), 1u);
  EXPECT_EQ(Native::ShownPanels()[0].title, "Choose global skin");
  // Here the preference itself is rewritten, so the path that failed is no longer the saved global
  // skin.
  EXPECT_EQ(SavedGlobalSkin(), data + "/Skins/default.xml");
}

TEST_F(EditorTest, TheSkinDialogRepeatsUntilAChosenSkinLoadsWhichBecomesTheGlobalSkin) {
  SetGlobalSkin(data + "/Skins/gone.xml");
  // This file can be read, but its link joins two parameters that the model does not define, so it
  // fails at a later stage than a file that does not exist.
  const std::string broken = Skin("broken.xml", "<SKIN><MODEL><PARAM_LINK from='ghost' to='nothing'/></MODEL></SKIN>");
  const std::string chosen = Skin("chosen.xml");
  ScriptPanels({broken, chosen});
  Connect();
  ASSERT_TRUE(Open());
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(editor->GetSkinFile(), chosen);
  // One error for gone.xml, which leads to the first panel, and one for broken.xml, which leads to
  // the second. The skin chosen there loads, so two errors go with two panels.
  EXPECT_EQ(EditorAlerts(), (std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file.",
                                                      "Error: Could not load skin. Please choose a valid skin file."}));
  EXPECT_EQ(Native::ShownPanels().size(), 2u);
  EXPECT_EQ(SavedGlobalSkin(), chosen);
}

// No default.xml is written in this test, so the factory default fails as well. Open still
// succeeds: the editor's own view exists, with no skin window in it.
TEST_F(EditorTest, WhenEverySkinFailsTheEditorOpensEmptyAndSaysSo) {
  SetGlobalSkin(data + "/Skins/gone.xml");
  Connect();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(editor->GetSkinWindow().IsCreated());
  EXPECT_TRUE(editor->GetIsolationWidget().IsCreated());
  EXPECT_EQ(EditorAlerts(),
            (std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file.",
                                      "Error: Could not load factory default skin. Please reinstall the software."}));

  // Without any connection the same chain ends the same way.
  Native::ClearShownAlerts();
  CAudioPluginSkinGUI bare(data.c_str());
  // Without a parent view Open refuses. The next call passes a real one and succeeds although no
  // skin loads, so the return value does not tell whether a skin is shown.
  EXPECT_FALSE(bare.Open(nullptr));
  ASSERT_TRUE(bare.Open(Native::ContentView(window)));
  EXPECT_FALSE(bare.GetSkinWindow().IsCreated());
  EXPECT_EQ(EditorAlerts().back(), "Error: Could not load factory default skin. Please reinstall the software.");
}

// The factory default is the global skin and it fails: the chain reads it
// once, and the parser's report is shown once.
TEST_F(EditorTest, ASkinThatFailedIsNotReadAgainFurtherDownTheFallbacks) {
  // The XML breaks off after its opening tags, so parsing fails. As the same file is both the
  // global skin and the factory default, two steps of the chain lead to it.
  SetGlobalSkin(Skin("default.xml", "<SKIN><MODEL>"));
  Connect();
  ASSERT_TRUE(Open());
  EXPECT_FALSE(editor->GetSkinWindow().IsCreated());
  int parserReports = 0;
  // Counts the alerts that start with the parser's prefix. The editor's own two messages are still
  // expected, so the number of messages says nothing about how often the file was read.
  for (const std::string& alert : Alerts()) parserReports += alert.rfind("Skin Parsing", 0) == 0 ? 1 : 0;
  EXPECT_EQ(parserReports, 1);
  EXPECT_EQ(EditorAlerts(),
            (std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file.",
                                      "Error: Could not load factory default skin. Please reinstall the software."}));
}

TEST_F(EditorTest, RestoringTheStateReloadsTheSkinOnlyWhenTheChoiceChanged) {
  SetGlobalSkin(Skin("global.xml"));
  Skin("other.xml");
  Connect();
  ASSERT_TRUE(Open());
  CEventRecorder recorder;
  Nimbal::Core::ICommand& loaded = recorder.Listener("loaded");
  // Connected after Open, so the first load is not in the log and an empty log means that
  // restoring the same state left the skin alone.
  editor->GetSkinWindow().GetLoadedChangedEvent().Connect(loaded);
  CMemDataObject same;
  editor->Serialize(same);
  editor->DeSerialize(same);
  EXPECT_EQ(recorder.Log(), "");

  CMemDataObject other;
  other.WriteBool("useDefault", false);
  other.WriteString("skinFile", "Skins/other.xml");
  editor->DeSerialize(other);
  EXPECT_EQ(editor->GetSkinFile(), data + "/Skins/other.xml");
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(recorder.Log(), "loaded loaded");  // closed, then the new skin
  // The recorder is local to the test while the editor belongs to the fixture and lives longer, so
  // the listener has to be taken off before the recorder goes.
  editor->GetSkinWindow().GetLoadedChangedEvent().Disconnect(&loaded);
}

TEST_F(EditorTest, AStateNamingABrokenSkinLeadsThroughTheFallbacksLater) {
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  ASSERT_TRUE(Open());
  CMemDataObject broken;
  broken.WriteBool("useDefault", false);
  broken.WriteString("skinFile", "Skins/missing.xml");
  // On an open editor a changed choice closes the old skin at once, but messages and the file
  // dialog wait for the run loop. That keeps DeSerialize from stopping in a dialog, and RunPending
  // then walks the fallbacks.
  editor->DeSerialize(broken);
  EXPECT_FALSE(editor->GetSkinWindow().IsCreated());
  EXPECT_TRUE(EditorAlerts().empty());

  Native::RunPending();
  EXPECT_TRUE(IsLoaded());
  EXPECT_TRUE(editor->UsesGlobalSkin());
  EXPECT_EQ(EditorAlerts(), (std::vector<std::string>{"Error: Could not load skin. Please choose a valid skin file.",
                                                      "Information: Loading global skin."}));
}

TEST_F(EditorTest, OpeningAgainMovesTheEditorWithoutReloadingAndConnectingClosesIt) {
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  ASSERT_TRUE(Open());
  CEventRecorder recorder;
  Nimbal::Core::ICommand& loaded = recorder.Listener("loaded");
  editor->GetSkinWindow().GetLoadedChangedEvent().Connect(loaded);
  // The test owns this view and releases it at the end, after the editor has been closed and no
  // longer sits inside it.
  Native::CView* other = Native::CreateView(Native::ViewClass(), Native::MakeRect(0, 0, 50, 50));
  Native::AddSubview(Native::ContentView(window), other);
  ASSERT_TRUE(editor->Open(other));
  // A reload would have logged "loaded" twice, once for closing and once for the new skin. The
  // empty log shows that the native view merely changed its parent.
  EXPECT_EQ(recorder.Log(), "");
  EXPECT_EQ(Native::Superview(static_cast<Native::CView*>(editor->GetNativeView())), other);

  editor->Close();
  EXPECT_EQ(editor->GetNativeView(), nullptr);
  EXPECT_EQ(recorder.Log(), "loaded");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(IsLoaded());
  // Connecting again closes an open editor, so callers have to open it anew afterwards.
  Connect();
  EXPECT_FALSE(editor->GetSkinWindow().IsCreated());
  EXPECT_EQ(editor->GetNativeView(), nullptr);
  editor->GetSkinWindow().GetLoadedChangedEvent().Disconnect(&loaded);
  Native::Release(other);
}

TEST_F(EditorTest, DisconnectingAndDestroyingAreHarmlessInAnyOrder) {
  {
    CAudioPluginSkinGUI untouched(data.c_str());
  }
  editor->SetConnections(nullptr);
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  ASSERT_TRUE(Open());
  // The first call disconnects an open editor and so closes it; the second finds nothing connected
  // and has to change nothing.
  editor->SetConnections(nullptr);
  editor->SetConnections(nullptr);
  EXPECT_EQ(editor->GetNativeView(), nullptr);
  editor.reset();
  // The editor is gone after the reset, so the plug-in state must not go on pointing to it while
  // the fixture is torn down.
  state.gui = nullptr;
}

TEST_F(EditorTest, TheSkinGetsOnlyTheActionsItRefersToAndThatExist) {
  // A list of ids is one way a skin refers to objects it does not make.
  SetGlobalSkin(Skin("global.xml", ModelSkin("<PERSISTENT_OBJECTS param_ids='Undo;LoadPreset;DisplayAbout'/>")));
  // The skin lists Undo, for which no object will exist in this run, so warnings are turned off
  // before the skin loads.
  editor->GetSkinWindow().SetShowWarnings(false);
  connections.history = nullptr;
  Connect();
  ASSERT_TRUE(Open());
  ASSERT_TRUE(IsLoaded());
  auto& objects = editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects();
  EXPECT_EQ(objects.Find("Undo"), nullptr);  // no history connected
  EXPECT_NE(objects.Find("LoadPreset"), nullptr);
  EXPECT_NE(objects.Find("DisplayAbout"), nullptr);
  EXPECT_EQ(objects.Find("OpenMenu"), nullptr);  // not referred to

  connections.history = &history;
  connections.state = nullptr;
  Connect();
  ASSERT_TRUE(Open());
  // Fetched anew, because connecting closed the skin window whose model the earlier reference
  // belongs to, and opening built the objects again from the changed connections.
  auto& again = editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects();
  EXPECT_NE(again.Find("Undo"), nullptr);
  EXPECT_EQ(again.Find("LoadPreset"), nullptr);  // no plug-in state
}

TEST_F(EditorTest, SerializingFromAnotherThreadWhileTheGUIThreadTakesTheLockDoesNotDeadlock) {
  SetGlobalSkin(Skin("global.xml"));
  Connect();
  ASSERT_TRUE(Open());
  // Both flags are written by one thread and read by the other, so they have to be atomic. The
  // saved object itself is not guarded; it is read after the join.
  std::atomic<bool> started{false}, done{false};
  CMemDataObject saved;
  std::thread host([&] {
    started = true;
    editor->Serialize(saved);
    done = true;
  });
  ASSERT_TRUE(NimbalTest::WaitUntil([&] { return started.load(); }));
  NimbalTest::GracePeriod();  // lets the other thread reach its wait for the GUI thread
  // The GUI thread takes the editor's lock while the other thread waits for it.
  EXPECT_TRUE(Open());
  // The run loop has to turn here, because Serialize on the other thread waits for the GUI thread.
  // Joining first would block both threads for good.
  Native::RunWhile([&] { return !done.load(); });
  host.join();
  bool useDefault = false;
  EXPECT_TRUE(saved.ReadBool("useDefault", &useDefault));
}

}  // namespace
