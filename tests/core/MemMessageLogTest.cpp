/*
 * Checks a message log that keeps its entries in memory: counting and removal by type, the level
 * limit and the lifetime of the texts. Entries go in through Log and are read back by index; Texts
 * collects them in order, so one comparison covers both their number and their sequence.
 */
#include "Nimbal/CoreUtilities/MemMessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Nimbal::Core::IMessageLog;
using Nimbal::CoreUtilities::CMemMessageLog;

namespace {

std::vector<std::string> Texts(const CMemMessageLog& log) {
  std::vector<std::string> texts;
  for (int i = 0; i < log.GetEntryCount(); ++i) texts.push_back(log.GetEntry(i).text.GetString());
  return texts;
}

}  // namespace

TEST(MemMessageLog, CountsEntriesByType) {
  CMemMessageLog log;
  IMessageLog& sink = log;
  sink.Log(IMessageLog::kError, "bad", 0);
  EXPECT_EQ(1, sink.GetCount(IMessageLog::kError));
  EXPECT_EQ(0, sink.GetCount(IMessageLog::kWarning));
  EXPECT_EQ(1, sink.GetCount());

  sink.Log(IMessageLog::kInformation, "note 1", 0);
  // A null text is kept as an empty one, so the entry still counts and holds its place between the
  // notes.
  sink.Log(IMessageLog::kWarning, nullptr, 7);
  sink.Log(IMessageLog::kInformation, "note 2", 0xFFFFFFFFu);
  EXPECT_EQ(1, sink.GetCount(IMessageLog::kWarning));
  EXPECT_EQ(2, sink.GetCount(IMessageLog::kInformation));
  EXPECT_EQ(4, sink.GetCount());
  EXPECT_EQ((std::vector<std::string>{"bad", "note 1", "", "note 2"}), Texts(log));
  EXPECT_EQ(7u, log.GetEntry(2).level);

  sink.Remove(IMessageLog::kError);
  EXPECT_EQ(0, sink.GetCount(IMessageLog::kError));
  EXPECT_EQ(3, sink.GetCount());
  sink.Clear();
  EXPECT_EQ(0, sink.GetCount());
  EXPECT_EQ(0, log.GetEntryCount());
}

TEST(MemMessageLog, RemoveKeepsTheOrderOfTheOthers) {
  CMemMessageLog log;
  const char* texts[] = {"e1", "w1", "e2", "i1", "w2", "e3"};
  // Plain type numbers that follow the letters above: 0 for e, 1 for w, 2 for i.
  const int types[] = {0, 1, 0, 2, 1, 0};
  for (int i = 0; i < 6; ++i) log.Log(types[i], texts[i], 0);
  log.Remove(IMessageLog::kWarning);
  EXPECT_EQ((std::vector<std::string>{"e1", "e2", "i1", "e3"}), Texts(log));
  log.Remove(IMessageLog::kError);
  EXPECT_EQ((std::vector<std::string>{"i1"}), Texts(log));
  // Logging after removals appends in order again.
  log.Log(IMessageLog::kWarning, "w3", 0);
  EXPECT_EQ((std::vector<std::string>{"i1", "w3"}), Texts(log));
  EXPECT_EQ(IMessageLog::kWarning, log.GetEntry(1).type);
}

TEST(MemMessageLog, DropsEntriesAboveTheLevelLimit) {
  // The limit is inclusive: level 1 stays and level 2 is dropped without being counted.
  CMemMessageLog log(1);
  log.Log(IMessageLog::kError, "kept", 1);
  log.Log(IMessageLog::kError, "dropped", 2);
  EXPECT_EQ((std::vector<std::string>{"kept"}), Texts(log));
  EXPECT_EQ(1, log.GetCount(IMessageLog::kError));

  CMemMessageLog everything;
  EXPECT_EQ(0xFFFFFFFFu, everything.GetLevelLimit());
}

TEST(MemMessageLog, ManyEntriesKeepTheirTexts) {
  CMemMessageLog log;
  // Each text lives in a temporary that is gone after the statement, so the checks below hold only
  // if the log made its own copy. Of the numbers 0 to 199, 67 leave remainder 0, 67 leave 1 and 66
  // leave 2.
  for (int i = 0; i < 200; ++i) log.Log(i % 3, std::to_string(i).c_str(), 0);
  ASSERT_EQ(200, log.GetEntryCount());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(std::to_string(i), log.GetEntry(i).text.GetString());
  EXPECT_EQ(67, log.GetCount(0));
  EXPECT_EQ(67, log.GetCount(1));
  EXPECT_EQ(66, log.GetCount(2));
}
