/*
 * Checks the path class mostly through a table: each row names an operation, a start path and the
 * expected text, and RunCase builds a fresh path, applies the operation and returns the text to
 * compare. Separate tests cover what a table cannot show: arguments that point into the path
 * itself, the handover of text buffers, and directories made on disk inside a temporary folder.
 */
#include "Nimbal/System/FilePath.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "support/TempFolder.h"

using Nimbal::System::CFilePath;

namespace {

// The order matters: the four getters from kFileName to kFileTitle must stay next to each other,
// because RunCase and the table test recognise them by that range.
enum EOperation {
  kNormalize,
  kAppend,
  kInsertBeforeExtension,
  kFileName,
  kDirectory,
  kExtension,
  kFileTitle,
  kMakeRelative,
  kMakeAbsolute,
  kRemoveDotSegments,
  kIsInside
};

// One row of the table. The argument is null where the operation takes none, and in one append row
// where null itself is the input.
struct PathCase {
  EOperation operation;
  const char* path;
  const char* argument;
  // The path afterwards, or for the getters the text they return.
  const char* expected;
  // For MakeRelative and MakeAbsolute.
  bool result;
};

// Takes ownership of a text allocated with new[], copies it and frees it. A null becomes "<null>",
// so it cannot pass for an empty text in a comparison.
std::string Take(char* text) {
  std::string result = text ? text : "<null>";
  delete[] text;
  return result;
}

// Runs one case; returns the text to compare and sets `result` for the boolean operations.
std::string RunCase(const PathCase& c, bool& result, std::string& pathAfter) {
  CFilePath path(c.path);
  std::string text;
  // Operations without a boolean outcome leave this false, which is why their rows expect false.
  result = false;
  switch (c.operation) {
    case kNormalize: path.Normalize(); break;
    case kAppend: path.Append(c.argument); break;
    case kInsertBeforeExtension: path.InsertBeforeExtension(c.argument); break;
    case kFileName: text = Take(path.GetFileName()); break;
    case kDirectory: text = Take(path.GetDirectory()); break;
    case kExtension: text = Take(path.GetExtension()); break;
    case kFileTitle: text = Take(path.GetFileTitle()); break;
    case kMakeRelative: result = path.MakeRelative(c.argument); break;
    case kMakeAbsolute: result = path.MakeAbsolute(c.argument); break;
    case kRemoveDotSegments: path.RemoveDotSegments(); break;
    case kIsInside: result = path.IsInside(c.argument); break;
  }
  // Read after every operation, getters included, so the caller can check that a getter left the
  // path as it was.
  pathAfter = path.GetString();
  bool getter = c.operation >= kFileName && c.operation <= kFileTitle;
  return getter ? text : pathAfter;
}

// Some rows mark boundaries. "/s/skin2/x" is not inside "/s/skin", since a match must end at a
// whole segment; "database" fails against "Data" for the same reason. In "a\..\..\b/" the first
// ".." cancels a and the second has nothing left to cancel, so "../b/" remains, while a rooted
// path cannot climb above "/". A failed MakeRelative still normalises: "/other//x" becomes
// "/other/x". MakeAbsolute cleans the join with "/base//" but leaves the backslashes of the
// relative part alone.
const PathCase kPathCases[] = {
    // Normalising: backslashes become slashes, runs of slashes become one.
    {kNormalize, "a\\b//c/", nullptr, "a/b/c/", false},
    {kNormalize, "//x", nullptr, "/x", false},
    {kNormalize, "\\\\server\\\\share", nullptr, "/server/share", false},
    {kNormalize, "name.png", nullptr, "name.png", false},
    {kNormalize, "", nullptr, "", false},
    {kNormalize, "Case/./..//Kept", nullptr, "Case/./../Kept", false},
    // Joining.
    {kAppend, "", "b", "b", false},
    {kAppend, "a/", "b", "a/b", false},
    {kAppend, "a", "b", "a/b", false},
    {kAppend, "a", "", "a/", false},
    {kAppend, "a", nullptr, "a", false},
    // Inserting before the extension; without one, at the end.
    {kInsertBeforeExtension, "img/knob.png", "_hover", "img/knob_hover.png", false},
    {kInsertBeforeExtension, "skin.tar.xml", "_x", "skin.tar_x.xml", false},
    {kInsertBeforeExtension, "dir.old/file", "_x", "dir.old/file_x", false},
    {kInsertBeforeExtension, "name", "_x", "name_x", false},
    {kInsertBeforeExtension, "", "_x", "_x", false},
    // Parents and names.
    {kFileName, "/x/skin.tar.xml", nullptr, "skin.tar.xml", false},
    {kFileName, "name", nullptr, "name", false},
    {kFileName, "dir/", nullptr, "", false},
    {kDirectory, "/x/skin.xml", nullptr, "/x/", false},
    {kDirectory, "/skin.xml", nullptr, "/", false},
    {kDirectory, "name", nullptr, "", false},
    {kDirectory, "", nullptr, "", false},
    // Extensions belong to the file name only.
    {kExtension, "/x/skin.tar.xml", nullptr, ".xml", false},
    {kExtension, "dir.old/file", nullptr, "", false},
    {kExtension, "name", nullptr, "", false},
    {kExtension, "name.", nullptr, ".", false},
    {kFileTitle, "/x/skin.tar.xml", nullptr, "skin.tar", false},
    {kFileTitle, "dir.old/file", nullptr, "file", false},
    {kFileTitle, "name", nullptr, "name", false},
    // Relative paths: letter case is ignored, the rest keeps its own case.
    {kMakeRelative, "/users/a/data/Skins/x.xml", "/Users/A/Data", "Skins/x.xml", true},
    {kMakeRelative, "/Users/A/Data//Skins\\x.xml", "/Users/A/Data/", "Skins/x.xml", true},
    {kMakeRelative, "/users/a/data/", "/Users/A/Data", "", true},
    {kMakeRelative, "/users/a/database/x", "/Users/A/Data", "/users/a/database/x", false},
    {kMakeRelative, "/users/a/data", "/Users/A/Data", "/users/a/data", false},
    {kMakeRelative, "/other//x", "/Users/A/Data", "/other/x", false},
    {kMakeAbsolute, "rel/x", "/base", "/base/rel/x", true},
    {kMakeAbsolute, "rel", "/base//", "/base/rel", true},
    {kMakeAbsolute, "rel\\\\x", "/base", "/base/rel\\\\x", true},
    {kMakeAbsolute, "/abs", "/base", "/abs", false},
    // Dot segments folded as text.
    {kRemoveDotSegments, "/a/./b/../c", nullptr, "/a/c", false},
    {kRemoveDotSegments, "/a/b/../../../../x", nullptr, "/x", false},
    {kRemoveDotSegments, "a\\..\\..\\b/", nullptr, "../b/", false},
    {kRemoveDotSegments, "a/..", nullptr, ".", false},
    {kRemoveDotSegments, "/./", nullptr, "/", false},
    {kRemoveDotSegments, "a/b../.c", nullptr, "a/b../.c", false},
    // Inside a folder, after folding, letter case kept.
    {kIsInside, "/s/skin/img/../a.png", "/s/skin/", "/s/skin/img/../a.png", true},
    {kIsInside, "/s/skin/../x", "/s/skin", "/s/skin/../x", false},
    {kIsInside, "/s/skin2/x", "/s/skin", "/s/skin2/x", false},
    {kIsInside, "/s/Skin/x", "/s/skin", "/s/Skin/x", false},
    {kIsInside, "/s/skin", "/s/skin/", "/s/skin", true},
    {kIsInside, "x/y", ".", "x/y", true},
    {kIsInside, "../y", ".", "../y", false},
    {kIsInside, "/x", "", "/x", false},
};

}  // namespace

TEST(FilePath, PathOperationsFollowTheTableOfCases) {
  for (const PathCase& c : kPathCases) {
    bool result;
    std::string pathAfter;
    std::string text = RunCase(c, result, pathAfter);
    // Names the row in a failure message, since all rows share the same checks. The operation
    // appears as its position in the enum, so 3 is kFileName. A null argument is replaced because
    // appending a null character pointer to a std::string is undefined.
    SCOPED_TRACE(std::string("operation ") + std::to_string(c.operation) + " on '" + c.path + "' with '" +
                 (c.argument ? c.argument : "(null)") + "'");
    EXPECT_EQ(c.expected, text);
    EXPECT_EQ(c.result, result);
    // For a getter, text holds the returned part, so the path itself needs this check of its own.
    if (c.operation >= kFileName && c.operation <= kFileTitle) {
      EXPECT_EQ(c.path, pathAfter);
    }
  }
}

TEST(FilePath, PartsMayComeFromThePathItself) {
  CFilePath path("dir/name.ext");
  // The argument points at the path's own text, so Append must not free or overwrite that text
  // before it has copied it.
  path.Append(path.GetString());
  EXPECT_STREQ("dir/name.ext/dir/name.ext", path.GetString());
  CFilePath other("a.b");
  // The text "a.b" goes in front of the extension ".b" of the same path: "a" + "a.b" + ".b" gives
  // "aa.b.b".
  other.InsertBeforeExtension(other.GetString());
  EXPECT_STREQ("aa.b.b", other.GetString());
}

TEST(FilePath, DetachHandsOverTheTextAndEmptiesThePath) {
  CFilePath path("a/b");
  // The buffer now belongs to the caller, who frees it with delete[]; the path goes on as an empty
  // one.
  char* text = path.Detach();
  EXPECT_STREQ("a/b", text);
  delete[] text;
  EXPECT_STREQ("", path.GetString());

  // An empty path still hands over a text, never a null.
  text = path.Detach();
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  delete[] text;

  // Three characters and the terminator. Attach takes the array over, so the test does not delete
  // it, and it must come from new[].
  char* adopted = new char[4];
  snprintf(adopted, 4, "x/y");
  path.Attach(adopted);
  EXPECT_STREQ("x/y", path.GetString());
  // A null start text counts as an empty path, so GetString still returns a readable text.
  CFilePath unset(nullptr);
  EXPECT_STREQ("", unset.GetString());
}

TEST(FilePath, CreateDirectoryMakesOneLevelOnlyAndAcceptsAnExistingFolder) {
  NimbalTest::CTempFolder temp;
  std::string folder = temp.Join("prefs");
  EXPECT_FALSE(CFilePath::Exists(folder.c_str()));
  EXPECT_TRUE(CFilePath::CreateDirectory(folder.c_str()));
  EXPECT_TRUE(CFilePath::Exists(folder.c_str()));
  // The second call finds the folder already there and still reports success, so callers need not
  // test for it first.
  EXPECT_TRUE(CFilePath::CreateDirectory(folder.c_str()));

  // Owner-only access.
  struct stat info;
  ASSERT_EQ(0, stat(folder.c_str(), &info));
  // The mask drops the file type bits that st_mode also holds. A common umask such as 022 does not
  // disturb the result, because it clears group and other bits that 0700 does not contain.
  EXPECT_EQ(0700u, info.st_mode & 0777u);

  // The parent does not exist, so the call fails, and the next check shows that it did not create
  // the parent on the way.
  EXPECT_FALSE(CFilePath::CreateDirectory(temp.Join("missing/child").c_str()));
  EXPECT_FALSE(CFilePath::Exists(temp.Join("missing").c_str()));

  // A file of that name is no folder.
  std::string file = temp.Join("file");
  FILE* handle = fopen(file.c_str(), "w");
  // Stops the test here on failure, because fclose must not be given a null handle.
  ASSERT_NE(nullptr, handle);
  fclose(handle);
  EXPECT_TRUE(CFilePath::Exists(file.c_str()));
  // Something of that name exists, yet the call must fail: an existing entry counts as success
  // only if it is a folder.
  EXPECT_FALSE(CFilePath::CreateDirectory(file.c_str()));

  EXPECT_FALSE(CFilePath::Exists(nullptr));
  EXPECT_FALSE(CFilePath::CreateDirectory(nullptr));
}
