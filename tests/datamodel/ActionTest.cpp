/*
 * Checks when an action runs its command, when it announces a change of its enabled state, and who
 * deletes the command and the enable object. The recorder's log joins recorded names in call order
 * with spaces, so one string comparison proves both order and count. Ownership is proved by
 * counters that destructors raise, read after the owning scope has closed.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Nimbal/DataModel/Objects/Action.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"

using Nimbal::Core::CEnable;
using Nimbal::DataModel::Objects::CAction;
using Nimbal::DataModel::Objects::CActionInfo;
using NimbalTest::CEventRecorder;
using NimbalTest::CFunctionCommand;

namespace {

// An enable object that reports its own destruction.
class CCountedEnable : public CEnable {
public:
  explicit CCountedEnable(int* deletions) : m_deletions(deletions) {}
  ~CCountedEnable() override { ++*m_deletions; }

private:
  int* m_deletions;
};

TEST(Action, RunsItsCommandOnlyWhileEnabledAndNotifiesOnlyRealChanges) {
  CEventRecorder recorder;
  CAction action(new CFunctionCommand([&] { recorder.Record("run"); }), true);
  action.GetEnableChangedEventProvider().Connect(recorder.Listener("enable"));

  EXPECT_TRUE(action.IsEnabled());
  // The action is already enabled, so this write logs nothing. Of the two false writes below, the
  // first gives one "enable", and the Execute after them adds no "run".
  action.SetEnabled(true);
  action.Execute();
  action.SetEnabled(false);
  action.SetEnabled(false);
  action.Execute();
  action.SetEnabled(true);
  action.Execute();
  EXPECT_EQ("run enable enable run", recorder.Log());
}

TEST(Action, WithoutCommandIgnoresExecute) {
  CAction action(nullptr, true);
  action.Execute();
  action.SetEnabled(false);
  action.Execute();
  EXPECT_FALSE(action.IsEnabled());
}

TEST(Action, DeletesTheCommandOnlyWhenOwned) {
  std::atomic<int> deletions{0};
  CFunctionCommand* borrowed = new CFunctionCommand(nullptr, &deletions);
  { CAction action(new CFunctionCommand(nullptr, &deletions), true); }
  EXPECT_EQ(1, deletions);
  {
    CAction action(borrowed, false);
    action.Execute();
  }
  EXPECT_EQ(1, deletions);
  // Reading the command here relies on the action having left it alive. The run is counted
  // although the command wraps a null function.
  EXPECT_EQ(1, borrowed->GetRuns());
  delete borrowed;
}

TEST(Action, RecordNamesTheActionWithoutTouchingItsEnabledState) {
  CEventRecorder recorder;
  CAction action;
  action.GetEnableChangedEventProvider().Connect(recorder.Listener("enable"));
  action.GetInfo().GetChangedEvent().Connect(recorder.Listener("record"));
  action.GetActionInfo().SetName("Open Manual");
  EXPECT_STREQ("Open Manual", action.GetInfo().GetName());
  EXPECT_EQ("record", recorder.Log());
  EXPECT_EQ(nullptr, action.GetInfo().GetEnable());
}

TEST(Action, RecordReplacesItsEnableObjectSilentlyDeletingOnlyOwnedOnes) {
  int deletions = 0;
  CEventRecorder recorder;
  CCountedEnable borrowed(&deletions);
  {
    CActionInfo info(nullptr, nullptr, new CCountedEnable(&deletions), true);
    info.GetChangedEvent().Connect(recorder.Listener("record"));
    // The first object was handed over with true, so replacing it deletes it and the count becomes
    // 1. The next SetEnable drops the borrowed object without deleting it, and the record's
    // destructor deletes the third, giving 2.
    info.SetEnable(&borrowed, false);
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(&borrowed, info.GetEnable());
    info.SetEnable(new CCountedEnable(&deletions), true);
  }
  EXPECT_EQ(2, deletions);
  EXPECT_EQ("", recorder.Log());
}

}  // namespace
