/*
 * Runs OpenDocument and OpenWebAddress with a generated shell script as the opener. The script
 * notes what it was given in a file beside it, which Received reads back; while that file does not
 * exist, Received gives an empty string, which shows that nothing was started. SetUp installs a
 * script that succeeds, and TearDown passes null so that it does not stay set for later tests.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/GUI/OpenDocument.h"
#include "support/TempFolder.h"

using namespace Nimbal::GUI;

namespace {

// A fake opener that writes its argument count and each argument in brackets
// to a file beside it, then exits with the given status.
class OpenDocumentTest : public ::testing::Test {
protected:
  void SetUp() override { UseOpener(0); }
  void TearDown() override { SetDocumentOpener(nullptr); }
  void UseOpener(int status) {
    // The status is part of the name, so changing the opener also changes the arguments file that
    // Received reads.
    script = folder.Join("opener" + std::to_string(status) + ".sh");
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "printf '%s\\n' \"$#\" > \"$0.args\"\n"
        << "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$0.args\"; done\n"
        << "exit " << status << "\n";
    // Closed first, so that the whole script is written out before anything runs it.
    out.close();
    chmod(script.c_str(), 0700);
    SetDocumentOpener(script.c_str());
  }
  std::string Received() {
    std::ifstream in(script + ".args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  NimbalTest::CTempFolder folder;
  std::string script;
};

TEST_F(OpenDocumentTest, TheTargetReachesTheOpenerAsOneUnchangedArgument) {
  const char* targets[] = {
      "/Users/u/My Manual.pdf",
      "a \"quoted\" 'path'; rm -rf $HOME `id` | cat > x",
      "https://example.com/skins?a=1&b=2",
  };
  for (const char* target : targets) {
    EXPECT_TRUE(OpenDocument(target));
    // The count must be 1 despite spaces, quotes and shell characters. The script's first write
    // truncates its file, so each pass sees only its own target.
    EXPECT_EQ(Received(), std::string("1\n[") + target + "]\n");
  }
}

TEST_F(OpenDocumentTest, FailuresGiveFalse) {
  EXPECT_FALSE(OpenDocument(nullptr));
  EXPECT_FALSE(OpenDocument(""));
  EXPECT_FALSE(OpenDocument("--help"));  // would be read as an option
  EXPECT_EQ(Received(), "");              // nothing was started
  UseOpener(1);
  EXPECT_FALSE(OpenDocument("/tmp/doc.pdf"));
  EXPECT_EQ(Received(), "1\n[/tmp/doc.pdf]\n");
  // Nothing creates this file, so here the start itself fails, unlike the exit status of 1 above.
  SetDocumentOpener(folder.Join("missing").c_str());
  EXPECT_FALSE(OpenDocument("/tmp/doc.pdf"));
}

TEST_F(OpenDocumentTest, WebAddressesOpenOnlyForHttpHttpsAndMailto) {
  Nimbal::CoreUtilities::CMemMessageLog log;
  const struct {
    const char* address;
    bool opened;
  } cases[] = {
      {"http://example.com", true},     {"HTTPS://example.com/a b", true}, {"mailto:info@example.com", true},
      {"file:///etc/passwd", false},    {"/Applications/Calculator", false}, {"javascript:alert(1)", false},
      {"", false},                      {nullptr, false},
  };
  // Five of the eight rows are refused. The log is not cleared between rows, so its errors must
  // add up to one per refusal.
  int refused = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(OpenWebAddress(c.address, &log), c.opened) << (c.address ? c.address : "(null)");
    if (!c.opened) ++refused;
  }
  EXPECT_EQ(log.GetCount(Nimbal::Core::IMessageLog::kError), refused);
}

}  // namespace
