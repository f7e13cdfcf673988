/*
 * Checks how the skin parser turns file attributes into paths, which paths it refuses and in what
 * order it searches for image variants. Attribute lookups run inside a start handler, because
 * relative paths resolve against a root folder that is set while a skin is being parsed. Paths
 * come back as arrays the caller owns, so they go through Take, which frees them and turns null
 * into a comparable text. Files a test relies on are written into the fixture's folder before the
 * parse.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "skin/SkinTestSupport.h"

using Nimbal::Containers::CNamedAttributes;
using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CSkinParser;
using NimbalTest::CSkinFixture;
using NimbalTest::MakeParts;
using Strings = std::vector<std::string>;

namespace {

// Runs `probe` inside the start handler of the root element <A .../> of `text`,
// where the root folder is set as while a skin's handlers run.
void WithinParse(CSkinFixture& skin, const std::string& text, std::function<void(const IConstNamedAttributes&)> probe) {
  // The handler holds probe by reference, and probe lives only until WithinParse returns. Do not
  // parse another A element with the same fixture after that.
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&probe](const IConstNamedAttributes& a) {
                                        probe(a);
                                        return true;
                                      }));
  skin.Parse(text);
}

// Takes ownership of a new[] array and releases it once the text is copied. Null becomes "(null)",
// so a failed lookup shows up as an ordinary string mismatch.
std::string Take(char* path) {
  std::unique_ptr<char[]> owned(path);
  return path ? std::string(path) : std::string("(null)");
}

TEST(FileAttributes, ResolveAgainstTheRootFolderWithSuffixes) {
  CSkinFixture skin;
  const std::string root = skin.folder.GetPath();
  WithinParse(skin, R"(<A image="img/knob.png" back="img\k.png" plain="knob" abs="/img/x.png" other="img/k2.png"/>)",
              [&](const IConstNamedAttributes& a) {
                // There is no image_hover attribute, so the lookup falls back to image and puts
                // the file suffix before the extension: img/knob.png becomes img/knob_hover.png.
                EXPECT_EQ(root + "/img/knob_hover.png", Take(skin.parser.GetFileAttribute(a, "image", "_hover", "_hover")));
                // Backslashes in the attribute are turned into forward slashes.
                EXPECT_EQ(root + "/img/k_hover.png", Take(skin.parser.GetFileAttribute(a, "back", "_hover", "_hover")));
                EXPECT_EQ(root + "/knob", Take(skin.parser.GetFileAttribute(a, "plain", "", "_hover")));
                // A state's suffix goes before the extension; a name without one takes none.
                EXPECT_EQ(root + "/knob", Take(skin.parser.GetFileAttribute(a, "plain", "_hover", "_hover")));
                // A leading slash does not make the path absolute; it still lands under the root
                // folder.
                EXPECT_EQ(root + "/img/x.png", Take(skin.parser.GetFileAttribute(a, "abs", "", "")));
                // Here the full name "oth" + "er" exists as an attribute. Its value is used as
                // written, and the file suffix _x is not added.
                EXPECT_EQ(root + "/img/k2.png", Take(skin.parser.GetFileAttribute(a, "oth", "er", "_x")));
                EXPECT_EQ("(null)", Take(skin.parser.GetFileAttribute(a, "none", "", "")));
                EXPECT_EQ(root + "/img/knob.png", Take(skin.parser.GetJoinedFileAttribute(a, MakeParts({"ima", "ge"}))));
              });
  // A missing attribute, like "none" above, gives null without logging an error.
  EXPECT_EQ(0, skin.log.GetCount(IMessageLog::kError));
}

TEST(FileAttributes, PathsStayInsideTheSkinFolderOrTheDataFolder) {
  CSkinFixture skin;
  skin.Write("data/shared/knob.png", "x");
  // The skin lies in data/skins/one, two levels below the data folder, so a path may climb two
  // levels and still be accepted.
  const std::string dataFolder = skin.folder.Join("data");
  skin.parser.SetDataFolder(dataFolder.c_str());
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&](const IConstNamedAttributes& a) {
                                        const std::string skinFolder = skin.folder.Join("data/skins/one");
                                        // Dot segments are resolved in the text: x/../img/./b.png
                                        // becomes img/b.png, although neither x nor the file has
                                        // been created.
                                        EXPECT_EQ(skinFolder + "/img/b.png", Take(skin.parser.GetFileAttribute(a, "inner", "", "")));
                                        EXPECT_EQ(dataFolder + "/shared/knob.png",
                                                  Take(skin.parser.GetFileAttribute(a, "shared", "", "")));
                                        // Three levels up from data/skins/one is already outside
                                        // data, with slashes or backslashes. The sibling path ends
                                        // in data2/x, whose folder merely begins with the same
                                        // letters as data, so a plain prefix comparison would
                                        // wrongly accept it.
                                        for (const char* name : {"up", "deep", "sneaky", "sibling"}) {
                                          EXPECT_EQ("(null)", Take(skin.parser.GetFileAttribute(a, name, "", ""))) << name;
                                        }
                                        return true;
                                      }));
  const std::string main = skin.Write("data/skins/one/main.xml",
                                      R"(<A inner="x/../img/./b.png" shared="../../shared/knob.png" up="../../../secret"
                                            deep="img/../../../../../../etc/passwd" sneaky="..\..\..\x" sibling="../../../data2/x"/>)");
  // ParseFile is used instead of a text parse, so that the root folder is the one holding
  // main.xml.
  skin.parser.ParseFile(main.c_str());
  const auto errors = skin.Messages(IMessageLog::kError);
  // One error is logged for each of the four refused names, in lookup order. The size has to be
  // asserted before errors[0] is read.
  ASSERT_EQ(4u, errors.size());
  EXPECT_EQ("../../../secret: this path leads outside the skin's folder and is refused", errors[0]);
}

// Links are followed before the containment test: a link inside the skin that
// points out of it reaches nothing, for included files and file attributes
// alike, while a link that stays inside works.
TEST(FileAttributes, LinksLeadingOutOfTheSkinFolderAreRefused) {
  CSkinFixture skin;
  skin.Record({"SKIN", "S"});
  skin.Write("secret.xml", "<S/>");
  skin.Write("secret.png", "x");
  skin.Write("skin/img/knob.png", "x");
  skin.Write("skin/img/part.xml", "<S/>");
  // A relative link target counts from the link's own folder. skin/up therefore leads to the
  // fixture's folder with the secret files, and pictures stays inside the skin as another name for
  // img. The knob_hover.png link climbs from skin/img to secret.png.
  ASSERT_EQ(0, symlink("..", skin.folder.Join("skin/up").c_str()));
  ASSERT_EQ(0, symlink("img", skin.folder.Join("skin/pictures").c_str()));
  ASSERT_EQ(0, symlink("../../secret.png", skin.folder.Join("skin/img/knob_hover.png").c_str()));
  const std::string skinFolder = skin.folder.Join("skin");
  std::vector<std::string> found;
  skin.parser.SetStartElementHandler("A", new NimbalTest::CFunctionStartHandler([&](const IConstNamedAttributes& a) {
                                        found.push_back(Take(skin.parser.GetFileAttribute(a, "image", "", "")));
                                        found.push_back(Take(skin.parser.GetFileAttribute(a, "inside", "", "")));
                                        found.push_back(Take(skin.parser.GetFileAttribute(a, "inside", "_hover", "_hover")));
                                        found.push_back(Take(skin.parser.GetFirstFileAttribute(a, MakeParts({"inside", "_hover"}))));
                                        return true;
                                      }));
  const std::string main = skin.Write("skin/main.xml", R"(<SKIN><INCLUDE file="up/secret.xml"/><INCLUDE file="pictures/part.xml"/>
      <A image="up/secret.png" inside="pictures/knob.png"/></SKIN>)");
  // The refused include makes the whole parse return false, but parsing goes on: the second
  // include still delivers its S element.
  EXPECT_FALSE(skin.parser.ParseFile(main.c_str()));
  EXPECT_EQ((Strings{"SKIN()", "S()", "/S", "/SKIN"}), skin.events);
  // An accepted path is returned as written, through pictures, and not as the img path behind the
  // link. Asking for the hover file directly gives null, while the search in the last entry passes
  // over it and settles on the plain image.
  EXPECT_EQ((Strings{"(null)", skinFolder + "/pictures/knob.png", "(null)", skinFolder + "/pictures/knob.png"}), found);
  EXPECT_EQ((Strings{"up/secret.xml: this path leads outside the skin's folder and is refused",
                     "up/secret.png: this path leads outside the skin's folder and is refused",
                     skinFolder + "/pictures/knob_hover.png: this path leads outside the skin's folder and is refused"}),
            skin.Messages(IMessageLog::kError));
}

TEST(FileAttributes, ExistenceIsCachedPerPathUntilCleared) {
  CSkinFixture skin;
  const std::string path = skin.Write("a.png", "x");
  EXPECT_FALSE(skin.parser.FileExists(""));
  EXPECT_FALSE(skin.parser.FileExists(nullptr));
  EXPECT_TRUE(skin.parser.FileExists(path.c_str()));
  std::remove(path.c_str());
  // The first answer is cached, so the deleted file still counts as existing until the cache is
  // cleared.
  EXPECT_TRUE(skin.parser.FileExists(path.c_str()));
  skin.parser.ClearFileExistsCache();
  EXPECT_FALSE(skin.parser.FileExists(path.c_str()));
  skin.Write("a.png", "x");
  // Negative answers are cached as well: the file is back, but the check just above has already
  // recorded it as missing.
  EXPECT_FALSE(skin.parser.FileExists(path.c_str()));
}

// An attribute carrying the full name image_hover wins and is returned even if its file does not
// exist. Otherwise the value of image is tried with the suffix in its file name and then as it
// stands, and here the file must exist. With k.png and no files on disk the result is null.
TEST(FileAttributes, FirstFileSearchOrder) {
  struct Case {
    const char* attributes;
    std::vector<const char*> files;
    const char* expected;  // relative to the skin folder, or null
  };
  // Names ("image", "_hover").
  const Case cases[] = {
      {R"(image_hover="missing.png" image="k.png")", {"k.png"}, "missing.png"},
      {R"(image="k.png")", {"k.png", "k_hover.png"}, "k_hover.png"},
      {R"(image="k.png")", {"k.png"}, "k.png"},
      {R"(image="k.png")", {}, nullptr},
      // Without an extension a name has no state variants: the file itself.
      {R"(image="k")", {"k", "k_hover"}, "k"},
      {R"(image="img.d/k")", {"img.d/k", "img.d/k_hover"}, "img.d/k"},
  };
  for (const Case& c : cases) {
    // Written files and cached existence answers belong to the fixture, so each row needs its own.
    CSkinFixture skin;
    for (const char* file : c.files) skin.Write(file, "x");
    WithinParse(skin, std::string("<A ") + c.attributes + "/>", [&](const IConstNamedAttributes& a) {
      const std::string expected = c.expected ? skin.folder.Join(c.expected) : "(null)";
      EXPECT_EQ(expected, Take(skin.parser.GetFirstFileAttribute(a, MakeParts({"image", "_hover"})))) << c.attributes;
    });
  }
}

// The full name image_hover_mask wins without a check of its file. Next, an image_hover value with
// _mask added to its file name beats image with both suffixes, which in turn beats image with
// _mask alone. An image_mask attribute also comes before k_mask.png. The plain image is never
// returned: with only k.png present the result is null, so a caller cannot mistake an image for
// its mask.
TEST(FileAttributes, FirstFileWithSuffixesSearchOrder) {
  struct Case {
    const char* attributes;
    std::vector<const char*> files;
    const char* expected;
  };
  // Names ("image"), suffixes ("_hover", "_mask").
  const Case cases[] = {
      {R"(image_hover_mask="m.png" image="k.png")", {}, "m.png"},
      {R"(image_hover="h.png" image="k.png")", {"h_mask.png", "k_hover_mask.png"}, "h_mask.png"},
      {R"(image="k.png")", {"k_hover_mask.png", "k_mask.png"}, "k_hover_mask.png"},
      {R"(image_mask="m.png" image="k.png")", {"m.png", "k_mask.png"}, "m.png"},
      {R"(image="k.png")", {"k_mask.png", "k.png"}, "k_mask.png"},
      {R"(image="k.png")", {"k.png"}, nullptr},
      // An image without an extension is never its own mask, nor is a file
      // named by appending the suffix taken for one.
      {R"(image="k")", {"k", "k_mask", "k_hover_mask"}, nullptr},
      {R"(image="k" image_mask="m")", {"k", "m"}, "m"},
  };
  for (const Case& c : cases) {
    CSkinFixture skin;
    for (const char* file : c.files) skin.Write(file, "x");
    WithinParse(skin, std::string("<A ") + c.attributes + "/>", [&](const IConstNamedAttributes& a) {
      const std::string expected = c.expected ? skin.folder.Join(c.expected) : "(null)";
      EXPECT_EQ(expected,
                Take(skin.parser.GetFirstFileAttributeWithSuffixes(a, MakeParts({"image"}), MakeParts({"_hover", "_mask"}))))
          << c.attributes;
    });
  }
}

}  // namespace
