// The file chooser's listing and answers, on a small folder tree of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/Native/FileChooserModel.h"
#include "support/TempFolder.h"

using namespace Platform::Native;

namespace {

// root/
//   Banks/  Presets/  .hidden/
//   b.preset  A.PRESET  notes.txt  .secret.preset  preset (no extension)
class FileChooserModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* folder : {"Banks", "Presets", ".hidden"}) mkdir(root.Join(folder).c_str(), 0755);
    for (const char* file : {"b.preset", "A.PRESET", "notes.txt", ".secret.preset", "preset", "Presets/inner.preset"})
      NimbalTest::WriteTextFile(root.Join(file), "x");
  }
  static std::vector<std::string> Names(const std::vector<SFileEntry>& entries) {
    std::vector<std::string> names;
    for (const SFileEntry& entry : entries) names.push_back(entry.folder ? entry.name + "/" : entry.name);
    return names;
  }
  NimbalTest::CTempFolder root;
};

TEST_F(FileChooserModelTest, ListsUpFoldersThenFilesOfTheAcceptedTypesByNameWithoutHiddenOnes) {
  struct SCase {
    bool anyType;
    std::vector<std::string> types;
    std::vector<std::string> names;
  };
  const SCase cases[] = {
      {false, {"preset"}, {"../", "Banks/", "Presets/", "A.PRESET", "b.preset"}},
      {false, {"txt", "PRESET"}, {"../", "Banks/", "Presets/", "A.PRESET", "b.preset", "notes.txt"}},
      {false, {}, {"../", "Banks/", "Presets/"}},
      {true, {}, {"../", "Banks/", "Presets/", "A.PRESET", "b.preset", "notes.txt", "preset"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.names.size());
    EXPECT_EQ(Names(ListFolder(root.GetPath(), c.anyType, c.types)), c.names);
  }
  // The root has nothing above it; a folder that cannot be read lists nothing.
  EXPECT_EQ(ListFolder("/", true, {}).front().name == "..", false);
  EXPECT_TRUE(ListFolder(root.Join("missing"), true, {}).empty());
  EXPECT_EQ(ParentFolder("/a/b/"), "/a");
  EXPECT_EQ(ParentFolder("/a"), "/");
  EXPECT_EQ(ParentFolder("/"), "/");
}

TEST_F(FileChooserModelTest, OpeningWalksTheFoldersByKeysAndChoosesAnExistingFileOfTheTypes) {
  CFileChooserModel model(false, root.GetPath(), "", false, {"preset"});
  // The first row under ".." is selected.
  ASSERT_EQ(model.Selected(), 1);
  EXPECT_EQ(model.Entries()[1].name, "Banks");
  model.MoveSelection(1);
  model.Activate();  // into Presets
  EXPECT_EQ(model.Folder(), root.Join("Presets"));
  model.Erase();  // Backspace with no name: up, Presets still selected
  EXPECT_EQ(model.Folder(), root.GetPath());
  EXPECT_EQ(model.Entries()[size_t(model.Selected())].name, "Presets");
  model.MoveSelection(100);  // clamped to the last row
  EXPECT_EQ(model.Entries()[size_t(model.Selected())].name, "b.preset");
  // A typed name of another type, or of no file, is not taken.
  for (const char* name : {"notes.txt", "missing.preset"}) {
    CFileChooserModel typed(false, root.GetPath(), "", false, {"preset"});
    typed.Type(name);
    typed.Confirm();
    EXPECT_EQ(typed.Chosen(), "") << name;
  }
  model.Confirm();
  EXPECT_EQ(model.Chosen(), root.Join("b.preset"));
}

TEST_F(FileChooserModelTest, SavingChoosesTheTypedNameInTheFolderShownAndEntersTypedFolders) {
  CFileChooserModel model(true, root.GetPath(), "Untitled.preset", false, {"preset"});
  EXPECT_EQ(model.Name(), "Untitled.preset");
  for (int i = 0; i < 15; ++i) model.Erase();
  EXPECT_EQ(model.Name(), "");
  model.Confirm();  // nothing to save under
  EXPECT_EQ(model.Chosen(), "");
  model.Type("Presets");
  model.Confirm();  // a folder's name enters it
  EXPECT_EQ(model.Folder(), root.Join("Presets"));
  EXPECT_EQ(model.Name(), "");
  // A file activated gives its name only: writing over it takes an Ok.
  model.Select(1);
  model.Activate();
  EXPECT_EQ(model.Name(), "inner.preset");
  EXPECT_EQ(model.Chosen(), "");
  model.Erase();
  model.Type("t");
  model.Confirm();
  EXPECT_EQ(model.Chosen(), root.Join("Presets/inner.preset"));
  // An absolute path is taken as it is, in whatever folder is shown.
  CFileChooserModel absolute(true, "", "", true, {});
  absolute.Type(root.Join("new.preset"));
  absolute.Confirm();
  EXPECT_EQ(absolute.Chosen(), root.Join("new.preset"));
}

TEST_F(FileChooserModelTest, AStartFolderThatIsNoFolderStartsInTheCurrentOne) {
  char* here = getcwd(nullptr, 0);
  const std::string current = here;
  free(here);
  for (const std::string& start : {std::string(), root.Join("missing"), root.Join("b.preset")}) {
    CFileChooserModel model(false, start, "", true, {});
    EXPECT_EQ(model.Folder(), current) << start;
  }
  // A proposed file is selected when opening.
  CFileChooserModel model(false, root.GetPath(), "notes.txt", true, {});
  EXPECT_EQ(model.Entries()[size_t(model.Selected())].name, "notes.txt");
}

}  // namespace
