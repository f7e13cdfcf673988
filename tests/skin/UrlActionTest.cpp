/*
 * Checks how a skin action opens an address: parsing the argument, filtering the address, and
 * connecting and disconnecting the command. RecordOpen stands in for the real opener and appends
 * each target to g_opened, so a test sees exactly what would have been opened and in which order.
 * Refusals show up as entries in the fixture's log instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Nimbal/Core/CharString.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/SkinEngine/EventConnector.h"
#include "Nimbal/SkinEngine/OpenUrlFunctionWrapperCommand.h"
#include "support/EventRecorder.h"

using Nimbal::DataModel::Objects::CAction;
using Nimbal::DataModel::Objects::CCaptureString;

namespace {

// At namespace scope because the command takes RecordOpen as a plain function pointer, which
// cannot carry state of its own.
std::vector<std::string> g_opened;

bool RecordOpen(const char* target) {
  g_opened.push_back(target);
  return true;
}

class UrlAction : public ::testing::Test {
protected:
  // The list outlives each test, so it is emptied here to keep targets of an earlier test out of
  // the comparisons.
  void SetUp() override { g_opened.clear(); }
  // Counts entries of every type, so an unexpected warning would change it too.
  int Errors() const { return m_log.GetEntryCount(); }

  Nimbal::CoreUtilities::CMemMessageLog m_log;
  CCaptureString m_address;
};

// A literal needs two separate quotes: "''" is a valid empty literal, while a lone "'" is not,
// although it both starts and ends with a quote. On refusal the output string is still empty.
TEST(UrlActionArgument, QuotedTextIsALiteralElseAnIdentifier) {
  struct Case {
    const char* argUrl;
    bool literal;
    const char* text;
  };
  const Case cases[] = {
      {"'a'", true, "a"},         {"''", true, ""},          {"'http://x.org/'", true, "http://x.org/"},
      {"'", false, ""},           {"'abc", false, ""},       {"abc'", false, ""},
      {"site_url", false, ""},    {"", false, ""},           {nullptr, false, ""},
  };
  for (const Case& c : cases) {
    // The null row needs its own label, since a null pointer cannot be streamed as text.
    SCOPED_TRACE(c.argUrl ? c.argUrl : "(null)");
    Nimbal::Core::CCharString literal;
    EXPECT_EQ(c.literal, COpenUrlFunctionWrapperCommand::GetLiteral(c.argUrl, &literal));
    EXPECT_STREQ(c.text, literal.GetString());
  }
}

TEST_F(UrlAction, OpensOnlyWebAndMailAddressesAsOneArgument) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"http://example.org/a b;c", true},
      {"HTTPS://example.org/?q='x'", true},
      {"mailto:someone@example.org", true},
      {"", false},
      {"-", false},
      {"--help", false},
      {"-http://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"httpx://example.org", false},
      {"example.org", false},
  };
  COpenUrlFunctionWrapperCommand command(&RecordOpen, &m_log);
  command.Connect(m_address);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    g_opened.clear();
    // The count before Execute is also the index of the entry that a refusal adds, which is why
    // the count is asserted before that entry is read.
    const int errors = Errors();
    m_address.SetValue(c.address);
    command.Execute();
    if (c.opened) {
      // One element equal to the whole address shows that spaces, semicolons and quotes neither
      // split nor alter it, and that an upper-case scheme passes unchanged.
      EXPECT_EQ(std::vector<std::string>{c.address}, g_opened);
      EXPECT_EQ(errors, Errors());
    } else {
      EXPECT_TRUE(g_opened.empty());
      ASSERT_EQ(errors + 1, Errors());
      EXPECT_EQ(0, m_log.GetEntry(errors).type);
      EXPECT_EQ(std::string("'") + c.address +
                    "': address not opened (only http, https and mailto addresses are opened).",
                m_log.GetEntry(errors).text.GetString());
    }
  }
}

TEST_F(UrlAction, DisabledActionOpensNothingThenTheCurrentText) {
  COpenUrlFunctionWrapperCommand* command = new COpenUrlFunctionWrapperCommand(&RecordOpen, &m_log);
  CAction action(command, true);
  action.Execute();  // unconnected
  EXPECT_TRUE(g_opened.empty());

  command->Connect(m_address);
  m_address.SetValue("http://first.example.org");
  action.SetEnabled(false);
  // This call is dropped, not postponed: after enabling, only the second address is opened. The
  // text is read when the command runs, so the value set last counts.
  action.Execute();
  EXPECT_TRUE(g_opened.empty());

  action.SetEnabled(true);
  m_address.SetValue("http://second.example.org");
  action.Execute();
  EXPECT_EQ(std::vector<std::string>{"http://second.example.org"}, g_opened);

  CCaptureString other;
  other.SetValue("mailto:other@example.org");
  command->Connect(other);  // replaces the first string
  action.Execute();
  // After this the command has no string again, so the last Execute adds nothing and the list
  // stays at two entries.
  command->Disconnect();
  action.Execute();
  EXPECT_EQ((std::vector<std::string>{"http://second.example.org", "mailto:other@example.org"}), g_opened);
}

TEST(EventConnectorTest, DisconnectRemovesTheCommandAndOwnsNothing) {
  Nimbal::Core::CEventProvider event;
  NimbalTest::CEventRecorder recorder;
  Nimbal::Core::ICommand& script = recorder.Listener("script");
  // The test makes this connection itself; the connector is then built over the same event and
  // command.
  event.Connect(script);
  {
    CEventConnector connector(&event, &script);
    event.Notify();
    connector.Disconnect();
    event.Notify();
  }
  // One "script" for two notifications: the first reached the listener, the one after Disconnect
  // did not. Reading the recorder after the inner scope also shows that it outlives the connector.
  EXPECT_EQ("script", recorder.Log());
}

}  // namespace
