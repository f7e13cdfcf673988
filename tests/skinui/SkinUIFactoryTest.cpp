// The two passes of the skin UI factory.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "support/TempFolder.h"

namespace {

using Nimbal::SkinEngine::CGUISkinWindow;

// Each test gets its own window, which supplies the factory, the message log and the skin data
// used together here. The folder is declared before the window, so the skin file outlasts it.
class SkinUIFactoryTest : public ::testing::Test {
protected:
  std::string Write(const std::string& text) {
    const std::string path = folder.Join("skin.xml");
    NimbalTest::WriteTextFile(path, text);
    return path;
  }
  // Counts entries whose whole text equals the argument; each comparison adds 0 or 1. A message
  // that merely contains the text is not counted.
  int Count(const std::string& text) {
    int count = 0;
    auto& log = window.GetMessageLog();
    for (int i = 0; i < log.GetEntryCount(); ++i) count += text == log.GetEntry(i).text.GetString();
    return count;
  }
  // Entries of type 0 are the errors. They keep the order of the log, so back() is the last error
  // reported.
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    auto& log = window.GetMessageLog();
    for (int i = 0; i < log.GetEntryCount(); ++i) {
      if (log.GetEntry(i).type == 0) errors.push_back(log.GetEntry(i).text.GetString());
    }
    return errors;
  }

  NimbalTest::CTempFolder folder;
  CGUISkinWindow window;
};

TEST_F(SkinUIFactoryTest, AParseReusesOnlyTheSuccessfulPrePassJustBeforeIt) {
  const std::string path = Write("<SKIN><MODEL><PARAM id='p' persistent='true'/></MODEL><UNKNOWN_ELEMENT/></SKIN>");
  auto& factory = window.GetFactory();
  // No pre-pass came before, so Parse runs one itself.
  EXPECT_TRUE(factory.Parse(path.c_str()));
  factory.Reset();
  window.GetSkinData().TearDown();
  EXPECT_TRUE(factory.Parse(path.c_str()));
  // The log was not cleared between the two parses, so 2 means that each ran its own first pass:
  // the one made for the first parse was not used again.
  EXPECT_EQ(Count("Pre-Parsing the model..."), 2);
  EXPECT_EQ(Count("Parsing the skin..."), 2);

  window.GetMessageLog().Clear();
  factory.Reset();
  window.GetSkinData().TearDown();
  EXPECT_TRUE(factory.PreParse(path.c_str()));
  EXPECT_TRUE(factory.IsPreParsed());
  // Registering again replaces: nothing runs twice.
  factory.RegisterElementHandlers();
  // This parse takes over the explicit pre-pass and uses it up, so IsPreParsed turns false and a
  // further parse would need a new one.
  EXPECT_TRUE(factory.Parse(path.c_str()));
  EXPECT_FALSE(factory.IsPreParsed());
  // The log was cleared before PreParse, so the single entry is that call's own; a second would
  // mean Parse had repeated the pass.
  EXPECT_EQ(Count("Pre-Parsing the model..."), 1);
  EXPECT_EQ(Count("Building widgets..."), 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinUIFactoryTest, AFailingParseReadsToTheEndLogsTheFatalErrorAndResetEmptiesTheStacks) {
  // The collection without an id sits between two bad links. The error about c can only appear if
  // reading goes on after the collection has failed.
  const std::string path = Write(
      "<SKIN><MODEL><PARAM_LINK from='a' to='b'/><COLLECTION count='2'/><PARAM_LINK from='c' to='d'/></MODEL></SKIN>");
  auto& factory = window.GetFactory();
  EXPECT_FALSE(factory.Parse(path.c_str()));
  const std::vector<std::string> errors = Errors();
  // Stops the test here if errors are missing, since back() on an empty vector is undefined.
  ASSERT_GE(errors.size(), 3u);
  EXPECT_EQ(errors.back(), "Fatal error: skin parsing failed");
  EXPECT_EQ(Count("Cannot create collection, id field is empty."), 1);
  EXPECT_EQ(Count("c: Unknown identifier (object does not exist)."), 1);
  factory.Reset();
  EXPECT_EQ(factory.GetHandler().GetStackDepth(), 0);
  EXPECT_EQ(factory.GetHandler().GetOpenCommandCount(), 0);

  // A malformed file fails in the first pass: the second never runs.
  window.GetMessageLog().Clear();
  // MODEL is never closed, so the text is not well-formed XML.
  EXPECT_FALSE(factory.Parse(Write("<SKIN><MODEL></SKIN>").c_str()));
  EXPECT_EQ(Count("Parsing the skin..."), 0);
  EXPECT_EQ(Errors().back(), "Fatal error: skin parsing failed");
}

}  // namespace
