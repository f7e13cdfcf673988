/*
 * Runs a table of logs and display flags through MakeSkinParsingReport and checks the kind of box,
 * its exact text and what the call adds to the log. Each row gets a new log seeded by Fill, so
 * entry counts and indexes never carry over from one row to the next.
 */
#include <gtest/gtest.h>

#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/SkinEngine/SkinParsingReport.h"

using Nimbal::CoreUtilities::CMemMessageLog;
using Nimbal::Core::IMessageLog;
using Nimbal::SkinEngine::CSkinParsingReport;
using Nimbal::SkinEngine::MakeSkinParsingReport;

namespace {

// The two information entries enclose the optional ones, so a text grouped by kind instead of kept
// in logging order would not match.
void Fill(CMemMessageLog& log, bool withError, bool withWarning) {
  log.Log(IMessageLog::kInformation, "i1", 0);
  if (withWarning) log.Log(IMessageLog::kWarning, "w1", 0);
  if (withError) log.Log(IMessageLog::kError, "e1", 0);
  log.Log(IMessageLog::kInformation, "i2", 0);
}

TEST(SkinParsingReport, ChoosesTheBoxAndListsTheShownKindsInLoggingOrder) {
  struct Case {
    bool error, warning, showWarnings, showInfos;
    CSkinParsingReport::EKind kind;
    const char* title;
    const char* text;
    // Expected also when a warning was logged but showWarnings is false: that row shows no box,
    // yet the success entry is appended.
    bool successLogged;
  };
  const Case cases[] = {
      {true, true, false, false, CSkinParsingReport::kError, "Skin Parsing Error",
       "There were errors while parsing the skin:\n- error: e1", false},
      {true, true, true, true, CSkinParsingReport::kError, "Skin Parsing Error",
       "There were errors while parsing the skin:\n- info: i1\n- warning: w1\n- error: e1\n- info: i2", false},
      {false, true, true, false, CSkinParsingReport::kWarning, "Skin Parsing Warning",
       "There were warnings while parsing the skin:\n- warning: w1", false},
      {false, true, false, false, CSkinParsingReport::kNone, "", "", true},
      {false, false, false, true, CSkinParsingReport::kInformation, "Skin Parsing Info",
       "Information logged during skin parsing:\n- i1\n- i2\n- Skin parsing successful", true},
  };
  for (const Case& c : cases) {
    CMemMessageLog log;
    Fill(log, c.error, c.warning);
    // Taken before the call, which may append to the log. It doubles as the index of the appended
    // entry: in the last row i1 and i2 give 2, so the success message is entry 2.
    const int before = log.GetEntryCount();
    const CSkinParsingReport report = MakeSkinParsingReport(log, c.showWarnings, c.showInfos);
    EXPECT_EQ(c.kind, report.kind);
    EXPECT_STREQ(c.title, report.title.GetString());
    EXPECT_STREQ(c.text, report.text.GetString());
    ASSERT_EQ(before + (c.successLogged ? 1 : 0), log.GetEntryCount());
    if (c.successLogged) {
      EXPECT_STREQ("Skin parsing successful", log.GetEntry(before).text.GetString());
    }
  }
}

}  // namespace
