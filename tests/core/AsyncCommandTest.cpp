/*
 * Checks that executing a command only queues its bound method on the invoker, once per call, and
 * that the target changes when the queue is run.
 */
#include "Nimbal/System/AsyncCommand.h"

#include <gtest/gtest.h>

#include "support/FakeThreadInvoker.h"

using Nimbal::System::TAsyncCommand;
using NimbalTest::CFakeThreadInvoker;

namespace {

class CTarget {
public:
  void Refresh() { ++m_refreshes; }
  int m_refreshes = 0;
};

TEST(AsyncCommand, PostsTheBoundCallInsteadOfRunningItAndKeepsOwnership) {
  CFakeThreadInvoker invoker;
  CTarget target;
  TAsyncCommand<CTarget> command(&target, &CTarget::Refresh, &invoker);

  command.Execute();
  command.Execute();
  // Two executions stay two entries; they are not merged.
  EXPECT_EQ(0, target.m_refreshes);
  EXPECT_EQ(2, invoker.GetPendingCount());

  EXPECT_EQ(2, invoker.RunPending());  // borrowed: the invoker deletes nothing
  EXPECT_EQ(2, target.m_refreshes);
}

}  // namespace
