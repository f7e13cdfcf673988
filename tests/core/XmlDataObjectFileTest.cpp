/*
 * Checks saving and loading of data objects through real files in a temporary folder. Documents
 * are saved, loaded and saved again, and the text on disk must stay the same byte for byte. The
 * failure tests share a fixture that puts an old file in place, make SaveFile fail in different
 * ways, and check that the old content survives with nothing left beside it.
 */
#include "Nimbal/Serialization/XmlDataObject.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/FileSizeLimit.h"
#include "support/SerializeFunctions.h"
#include "support/TempFolder.h"

using namespace Nimbal::Serialization;
using NimbalTest::CSerializeWith;
using NimbalTest::CTempFolder;

namespace {

using NimbalTest::ReadTextFile;
using NimbalTest::WriteTextFile;

// Lists everything in the folder, hidden names included, so that a leftover temporary file shows
// up. A folder that cannot be opened gives an empty set, which fails the comparisons with an
// expected name.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

// The order of these calls is the order of the elements in kIndentedPreset, so the two must be
// changed together.
void WritePreset(CXmlDataObject& data) {
  CSerializeWith nested([](IWriteDataStream& s) { return s.WriteInt("inner", 7); });
  // Writes nothing yet reports success, which must give an empty element and not an error.
  CSerializeWith none([](IWriteDataStream&) { return true; });
  EXPECT_TRUE(data.WriteInt("version", 2));
  EXPECT_TRUE(data.WriteString("name", "a  b & c"));
  EXPECT_TRUE(data.WriteObject("nested", nested));
  EXPECT_TRUE(data.WriteObject("none", none));
}

const char kIndentedPreset[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<Preset>\n"
    "    <version>2</version>\n"
    "    <name>a  b &amp; c</name>\n"
    "    <nested>\n"
    "        <inner>7</inner>\n"
    "    </nested>\n"
    "    <none />\n"
    "</Preset>\n";

TEST(XmlDataObjectFile, SavesTheIndentedDocumentAndLoadsItBack) {
  CTempFolder folder;
  const std::string path = folder.Join("x.preset");
  CXmlDataObject data("Preset");
  WritePreset(data);
  ASSERT_TRUE(data.SaveFile(path.c_str())) << data.GetErrorText();
  EXPECT_EQ(kIndentedPreset, ReadTextFile(path));
  EXPECT_EQ(std::set<std::string>{"x.preset"}, Entries(folder.GetPath()));

  // The name given here does not survive loading: the root name comes from the file, or the second
  // save would print Root instead of Preset.
  CXmlDataObject loaded("Root");
  ASSERT_TRUE(loaded.LoadFile(path.c_str())) << loaded.GetErrorText();
  int version = 0;
  EXPECT_TRUE(loaded.ReadInt("version", &version));
  EXPECT_EQ(2, version);
  char* name = nullptr;
  EXPECT_TRUE(loaded.ReadString("name", &name));
  EXPECT_STREQ("a  b & c", name);
  // ReadString hands over a new[] buffer, which the caller has to free with delete[].
  delete[] name;
  // Saved again, the file is the same byte for byte.
  ASSERT_TRUE(loaded.SaveFile(path.c_str()));
  EXPECT_EQ(kIndentedPreset, ReadTextFile(path));
}

TEST(XmlDataObjectFile, LoadingTurnsLineEndsIntoLineFeeds) {
  CTempFolder folder;
  const std::string path = folder.Join("dos.preset");
  WriteTextFile(path, "<?xml version=\"1.0\"?>\r\n<GlobalSettings>\r\n<text>one\r\ntwo\rthree</text>\r\n</GlobalSettings>\r\n");
  CXmlDataObject data("Root");
  ASSERT_TRUE(data.LoadFile(path.c_str())) << data.GetErrorText();
  char* text = nullptr;
  EXPECT_TRUE(data.ReadString("text", &text));
  // Both the pair \r\n and the lone \r become one \n each.
  EXPECT_STREQ("one\ntwo\nthree", text);
  delete[] text;
}

// Hand-edited files may put text beside child elements; each generation of
// load and save must give the same file, and the texts their first values.
TEST(XmlDataObjectFile, TextBesideElementsIsStableAcrossSaves) {
  CTempFolder folder;
  const std::string path = folder.Join("edited.preset");
  const char kEdited[] =
      "<?xml version=\"1.0\"?>\n"
      "<Preset>\n"
      "    <note>first line\n"
      "        <version>2</version> after\n"
      "    </note>\n"
      "    <mixed>a<b>1</b>c<![CDATA[d]]>e</mixed>\n"
      "    <name>plain</name>\n"
      "</Preset>\n";
  WriteTextFile(path, kEdited);
  std::string note, mixed, previous;
  // Generation 0 reads the hand-edited text, whose layout may change on the first save. Its values
  // and its output then serve as the reference: generations 1 and 2 must read the same texts and
  // write the same file.
  for (int generation = 0; generation < 3; ++generation) {
    CXmlDataObject data("Root");
    ASSERT_TRUE(data.LoadFile(path.c_str())) << generation << ": " << data.GetErrorText();
    char* text = nullptr;
    ASSERT_TRUE(data.ReadString("note", &text));
    if (generation == 0) note = text;
    EXPECT_EQ(note, text) << generation;
    delete[] text;
    ASSERT_TRUE(data.ReadString("mixed", &text));
    if (generation == 0) mixed = text;
    EXPECT_EQ(mixed, text) << generation;
    delete[] text;
    ASSERT_TRUE(data.SaveFile(path.c_str()));
    if (generation > 0) {
      EXPECT_EQ(previous, ReadTextFile(path)) << generation;
    }
    previous = ReadTextFile(path);
  }
  // Only the text before the first child element is read: " after" is not part of note, and c, d
  // and e are not part of mixed.
  EXPECT_EQ("first line\n        ", note);
  EXPECT_EQ("a", mixed);
  // An element with text beside its children stays on one line, because added indentation would
  // become part of that text on the next load.
  EXPECT_NE(std::string::npos, previous.find("    <mixed>a<b>1</b>c<![CDATA[d]]>e</mixed>\n")) << previous;
  EXPECT_NE(std::string::npos, previous.find("    <name>plain</name>\n")) << previous;
}

TEST(XmlDataObjectFile, LoadingFailsClearlyOnMissingOrBadFiles) {
  CTempFolder folder;
  CXmlDataObject data("Root");
  EXPECT_FALSE(data.LoadFile(folder.Join("missing.preset").c_str()));
  EXPECT_STRNE("", data.GetErrorText());
  EXPECT_FALSE(data.LoadFile(folder.GetPath().c_str()));  // a folder
  EXPECT_FALSE(data.LoadFile(nullptr));
  const std::string bad = folder.Join("bad.preset");
  WriteTextFile(bad, "<Preset><a>1</a>");
  EXPECT_FALSE(data.LoadFile(bad.c_str()));
  int a = 0;
  // The element a is complete in the bad file, yet nothing of it may be readable: a failed load
  // leaves no half-read document.
  EXPECT_FALSE(data.ReadInt("a", &a));
}

// Starts each test with an old file on disk and a filled data object, so the save has something to
// write and something to lose.
class XmlSaveFailure : public ::testing::Test {
protected:
  void SetUp() override {
    path = folder.Join("keep.preset");
    WriteTextFile(path, "old content");
    WritePreset(data);
  }
  void ExpectOldFileKept() {
    EXPECT_EQ("old content", ReadTextFile(path));
    EXPECT_EQ(std::set<std::string>{"keep.preset"}, Entries(folder.GetPath()));
    EXPECT_STRNE("", data.GetErrorText());
  }

  CTempFolder folder;
  std::string path;
  CXmlDataObject data{"Preset"};
};

TEST_F(XmlSaveFailure, AFailedWriteKeepsTheOldFile) {
  bool saved = true;
  {
    // Files may grow to 16 bytes only: writing the new content fails half way.
    NimbalTest::CFileSizeLimit limit(16);
    ASSERT_TRUE(limit.IsActive());
    saved = data.SaveFile(path.c_str());
  }
  EXPECT_FALSE(saved);
  ExpectOldFileKept();
}

TEST_F(XmlSaveFailure, AnUnwritableFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  // Mode 0555 forbids creating or renaming entries in the folder, while the old file can still be
  // opened for writing. The save must fail here and not fall back to overwriting that file in
  // place.
  ASSERT_EQ(0, chmod(folder.GetPath().c_str(), 0555));
  const bool saved = data.SaveFile(path.c_str());
  // Restored before the checks, so that the folder can be emptied again afterwards.
  chmod(folder.GetPath().c_str(), 0755);
  EXPECT_FALSE(saved);
  ExpectOldFileKept();
}

TEST_F(XmlSaveFailure, AnEmptyDocumentNeverReplacesAFile) {
  // The failed load also discards the preset written in SetUp, which leaves the object without a
  // document; 7 is the length of the text without its null.
  EXPECT_FALSE(data.LoadFromMemory("<broken", 7));
  EXPECT_FALSE(data.SaveFile(path.c_str()));
  ExpectOldFileKept();
}

// The targets are an existing folder, a path below a folder that does not exist, and an empty
// path.
TEST_F(XmlSaveFailure, ATargetThatIsNoFileIsRefused) {
  EXPECT_FALSE(data.SaveFile(folder.GetPath().c_str()));
  EXPECT_FALSE(data.SaveFile(folder.Join("missing/x.preset").c_str()));
  EXPECT_FALSE(data.SaveFile(""));
  ExpectOldFileKept();
}

TEST(XmlDataObjectFile, ReplacingAFileKeepsItsPermissionsAndLinks) {
  CTempFolder folder;
  const std::string target = folder.Join("global.pref");
  const std::string link = folder.Join("link.pref");
  WriteTextFile(target, "old");
  ASSERT_EQ(0, chmod(target.c_str(), 0600));
  // The link text is relative and resolves against the folder holding the link.
  ASSERT_EQ(0, symlink("global.pref", link.c_str()));
  CXmlDataObject data("GlobalSettings");
  ASSERT_TRUE(data.SaveFile(link.c_str())) << data.GetErrorText();
  struct stat info;
  ASSERT_EQ(0, lstat(link.c_str(), &info));
  // lstat looks at the link itself. Renaming a new file onto the link's path would have put a
  // regular file there and left the target with its old content.
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(0, stat(target.c_str(), &info));
  // The mask drops the file type bits and keeps the permission bits.
  EXPECT_EQ(0600u, info.st_mode & 07777);
  // An object nothing was written to still has its root element and can be saved, unlike one whose
  // load failed.
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<GlobalSettings />\n", ReadTextFile(target));
}

}  // namespace
