/*
 * Checks the open and save dialogs against native panels that answer from a script. Run queues one
 * answer, shows the dialog and turns the outcome into a string, while the panel layer records what
 * it was asked to show. Tests about the panel's setup ignore the returned path and read that
 * record instead. The record is kept outside the dialogs, so it is cleared before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/GUI/Dialogs/FileDialog.h"

using namespace Nimbal::GUI::Dialogs;
namespace Native = Platform::Native;

namespace {

class FileDialogTest : public ::testing::Test {
protected:
  void SetUp() override { Native::ClearShownPanels(); }
  void TearDown() override { Native::ClearShownPanels(); }
  // Shows the dialog answering OK with `chosen` (null: cancel); the path or "<null>".
  std::string Run(CFileDialog& dialog, const char* chosen) {
    Native::CPanelResponse response;
    if (chosen != nullptr) response = Native::CPanelResponse{Native::kPanelOKButton, chosen};
    Native::ScriptPanelResponses({response});
    // Starts as a non-null dummy, so a cancelled Show that left the pointer untouched would be
    // noticed; Show has to write null itself.
    char* path = reinterpret_cast<char*>(1);
    const bool confirmed = dialog.Show(nullptr, &path);
    // The caller owns the returned path, which is freed with delete[]; a null path is fine here.
    std::unique_ptr<char[]> owned(path);
    // True and a path belong together, as do false and null.
    EXPECT_EQ(confirmed, path != nullptr);
    return path != nullptr ? std::string(path) : "<null>";
  }
};

TEST_F(FileDialogTest, TheDefaultExtensionIsAddedOnlyWhenTheFileNameHasNoDot) {
  // Only the part after the last slash is searched for a dot: My.Folder and Sub.d do not count, so
  // MyPreset gets the extension. My.Preset has a dot and stays as it is, although its ending is
  // written differently from the default.
  const struct {
    const char* chosen;
    const char* expected;
  } cases[] = {
      {"/Users/u/Presets/MyPreset", "/Users/u/Presets/MyPreset.preset"},
      {"/Users/u/Presets/My.Preset", "/Users/u/Presets/My.Preset"},
      {"/Users/u/My.Folder/Sub.d/MyPreset", "/Users/u/My.Folder/Sub.d/MyPreset.preset"},
      {"MyPreset", "MyPreset.preset"},
  };
  for (const auto& c : cases) {
    CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset As");
    dialog.AddFileType("Presets Files (*.preset)", "preset");
    dialog.SetDefaultExtension("preset");
    EXPECT_EQ(Run(dialog, c.chosen), c.expected);
  }
  CFileSaveDialog plain;  // no default extension: nothing added
  EXPECT_EQ(Run(plain, "/tmp/name"), "/tmp/name");
}

TEST_F(FileDialogTest, CancelGivesFalseAndANullPath) {
  CFileOpenDialog open;
  CFileSaveDialog save;
  // Even with a default extension, a cancelled save has to give null and not a path made from the
  // extension alone.
  save.SetDefaultExtension("preset");
  EXPECT_EQ(Run(open, nullptr), "<null>");
  EXPECT_EQ(Run(save, nullptr), "<null>");
}

TEST_F(FileDialogTest, TheInitialPathIsSplitIntoFolderAndProposedName) {
  const struct {
    const char* initial;
    const char* directory;
    const char* file;
  } cases[] = {
      {"/Skins/Dark/skin.xml", "/Skins/Dark/", "skin.xml"},
      {"skin.xml", "", "skin.xml"},
      {"C:\\Skins\\\\Dark\\skin.xml", "C:/Skins/Dark/", "skin.xml"},
      {"/Skins/Dark/", "/Skins/Dark/", ""},
  };
  for (const auto& c : cases) {
    CFileOpenDialog dialog;
    dialog.SetInitialPath(c.initial);
    Run(dialog, nullptr);
    // Each Run shows one panel, so the last record belongs to this case.
    const Native::CPanelRecord shown = Native::ShownPanels().back();
    EXPECT_EQ(shown.directory, c.directory) << c.initial;
    EXPECT_EQ(shown.file, c.file) << c.initial;
  }
  CFileOpenDialog cleared;
  cleared.SetInitialPath("/Skins/Dark/skin.xml");
  // Null takes back the path set before, both folder and name.
  cleared.SetInitialPath(nullptr);
  Run(cleared, nullptr);
  EXPECT_EQ(Native::ShownPanels().back().directory, "");
  EXPECT_EQ(Native::ShownPanels().back().file, "");
}

TEST_F(FileDialogTest, PanelsAcceptTheAddedTypesOrAnyWithoutThem) {
  CFileOpenDialog anyOpen;
  CFileSaveDialog anySave;
  CFileOpenDialog skins;
  skins.SetTitle("Choose global skin");
  skins.AddFileType("Skin Files (*.xml)", "xml");
  // A type without an extension is left out, so xml remains the only accepted type.
  skins.AddFileType("ignored", nullptr);
  Run(anyOpen, nullptr);
  Run(anySave, nullptr);
  Run(skins, nullptr);
  // Records follow the order of the Run calls: 0 is anyOpen, 1 is anySave and 2 is skins.
  const std::vector<Native::CPanelRecord> shown = Native::ShownPanels();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].open && shown[0].anyType);
  EXPECT_TRUE(!shown[1].open && shown[1].anyType);
  EXPECT_FALSE(shown[2].anyType);
  EXPECT_EQ(shown[2].types, (std::vector<std::string>{"xml"}));
  EXPECT_EQ(shown[2].title, "Choose global skin");
  EXPECT_TRUE(shown[2].treatsFilePackagesAsDirectories);
}

}  // namespace
