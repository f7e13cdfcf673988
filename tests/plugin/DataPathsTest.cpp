/*
 * Checks the paths built from a plug-in image's path and a preferences folder, and the copying of
 * editor connections. Paths from the free functions come back as new arrays, which Take turns into
 * strings and releases; ModeOf reads a folder's permissions. The user folders are really made,
 * inside a temporary folder, while the data paths are compared as text only.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "support/TempFolder.h"

using namespace Nimbal::Audio::Plugin;

namespace {
// The copy is made before owned releases the array on return; null gives a text of its own,
// distinct from an empty path.
std::string Take(char* text) {
  std::unique_ptr<char[]> owned(text);
  return text != nullptr ? std::string(text) : std::string("<null>");
}

int ModeOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return -1;
  return static_cast<int>(info.st_mode & 0777);
}
}  // namespace

TEST(PluginDataPaths, DataFolderIsBesideTheImageAndNamedAfterIt) {
  // Only the last dot of the image's own file name starts an extension: "a.b.c" becomes "a.b", and
  // the dot in "/x.d/" does not count.
  const struct {
    const char* image;
    const char* folder;
  } cases[] = {
      {"/x/y/TarnixMono", "/x/y/TarnixMono data"},
      {"/x/a.b.c", "/x/a.b data"},
      {"/x.d/plain", "/x.d/plain data"},
  };
  for (const auto& c : cases) {
    char* out = nullptr;
    GetPluginDataFolderPathOf(c.image, &out);
    EXPECT_EQ(c.folder, Take(out));
  }
  char* own = nullptr;
  GetPluginDataFolderPath(&own);
  // The location depends on where the test runs, so only the ending is compared.
  const std::string ownFolder = Take(own);
  EXPECT_EQ(" data", ownFolder.substr(ownFolder.size() - 5));
}

TEST(PluginDataPaths, UserFolderLevelsAreCreatedPrivateAndReused) {
  NimbalTest::CTempFolder temp;
  const std::string base = temp.GetPath() + "/";  // a trailing "/" gets no second one
  char* out = nullptr;
  MakeUserFolderPath(base.c_str(), "Vornhal Audio", "a.b", &out);
  const std::string user = Take(out);
  EXPECT_EQ(temp.GetPath() + "/Vornhal Audio/a.b", user);
  EXPECT_EQ(0700, ModeOf(temp.GetPath() + "/Vornhal Audio"));
  EXPECT_EQ(0700, ModeOf(user));
  // The folders exist by now, which must not make the call fail.
  MakeUserFolderPath(base.c_str(), "Vornhal Audio", "a.b", &out);
  EXPECT_EQ(user, Take(out));
}

TEST(PluginDataPaths, FilePathsFollowTheDataAndUserFolders) {
  NimbalTest::CTempFolder temp;
  // Building the object already creates the user folder, as the last check shows.
  CAudioPluginDllFilePaths paths("/opt/p/a.b.c", temp.GetPath().c_str());
  EXPECT_STREQ("/opt/p/a.b data/Model/model.model", paths.GetModelFilePath());
  EXPECT_STREQ("/opt/p/a.b data/Model/shared.model", paths.GetSharedModelFilePath());
  EXPECT_STREQ("/opt/p/a.b data/manual.pdf", paths.GetManualFilePath());
  EXPECT_STREQ("/opt/p/a.b data/Skins/default.xml", paths.GetDefaultSkinFilePath());
  EXPECT_STREQ("/opt/p/a.b data/Presets/factory.presets", paths.GetFactoryPresetsFilePath());
  EXPECT_STREQ("/opt/p/a.b data/Legal", paths.GetLegalFolderPath());
  EXPECT_EQ(temp.GetPath() + "/Vornhal Audio/a.b/global.pref", paths.GetGlobalSettingsFilePath());
  EXPECT_EQ(0700, ModeOf(temp.GetPath() + "/Vornhal Audio/a.b"));
}

// Without a preferences folder nothing may be written into the host's
// current folder: the preferences path stays empty.
TEST(PluginDataPaths, NoPreferencesFolderGivesNoUserPaths) {
  // Null and empty are treated alike, and both give an empty string rather than null, which Take
  // would show as "<null>".
  for (const char* preferences : {static_cast<const char*>(nullptr), ""}) {
    CAudioPluginDllFilePaths paths("/opt/p/Tarnix", preferences);
    EXPECT_STREQ("", paths.GetGlobalSettingsFilePath());
    EXPECT_STREQ("/opt/p/Tarnix data/manual.pdf", paths.GetManualFilePath());
    char* out = nullptr;
    MakeUserFolderPath(preferences, "Vornhal Audio", "Tarnix", &out);
    EXPECT_EQ("", Take(out));
  }
}

TEST(GUIConnections, CopiesAndClearsTheBorrowedPointers) {
  CGUIConnections record;
  EXPECT_EQ(nullptr, record.GetProductInfo());
  EXPECT_EQ(nullptr, record.GetPresets());
  EXPECT_EQ(nullptr, record.GetDataPaths());
  CMIDIController controller;
  CAudioPluginDllFilePaths paths("/opt/p/Tarnix", nullptr);
  record.midiController = &controller;
  record.dataPaths = &paths;
  CGUIConnections copy;
  copy.CopyFrom(record);
  EXPECT_EQ(&controller, copy.GetMIDIController());
  EXPECT_EQ(&paths, copy.GetDataPaths());
  EXPECT_EQ(nullptr, copy.GetStrings());
  // The record and its copy hold plain pointers, so clearing one leaves the other and the objects
  // themselves untouched.
  copy.Clear();
  EXPECT_EQ(nullptr, copy.GetMIDIController());
  EXPECT_EQ(&controller, record.GetMIDIController());
}
