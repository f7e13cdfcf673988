/*
 * Checks that a CThread runs its body on a separate thread, and which results Start, Join and
 * Cancel return in each state: not started, running, ended and already joined. The body reports
 * back through a shared CReport, whose release event can hold it in place. CCommandThread is
 * tested with owned, borrowed and null commands, using a static count of destroyed ones.
 */
#include "Nimbal/System/Thread.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <atomic>

#include "Nimbal/System/WaitableEvent.h"
#include "support/WaitUntil.h"

using namespace Nimbal::System;
using Nimbal::Core::ICommand;
using NimbalTest::WaitUntil;

namespace {

struct CReport {
  CThread* thread = nullptr;
  std::atomic<int> runs{0};
  std::atomic<bool> sawItself{false};
  ThreadHandle handle{};
  CEvent release{false};
  bool block = false;
};

void ReportBody(void* userData) {
  CReport* report = static_cast<CReport*>(userData);
  report->handle = CThread::GetCurrentThreadId();
  report->sawItself = report->thread->IsCurrentThread();
  if (report->block) report->release.Wait(-1);
  // Raised last, so a test that sees the count go up knows the fields above are already written.
  ++report->runs;
}

TEST(Thread, RunsItsBodyWithTheUserDataAndJoins) {
  CReport report;
  CThread thread(&ReportBody, &report, false);
  // Set before Start, because the body calls IsCurrentThread through this pointer.
  report.thread = &thread;
  EXPECT_EQ(ESRCH, thread.Join(-1));  // not started: nothing to join
  EXPECT_EQ(0, report.runs);

  ASSERT_EQ(0, thread.Start());
  EXPECT_EQ(0, thread.Join(-1));
  EXPECT_EQ(1, report.runs);
  EXPECT_TRUE(report.sawItself);
  EXPECT_FALSE(thread.IsCurrentThread());
  EXPECT_FALSE(CThread::IsSameThread(report.handle, CThread::GetCurrentThreadId()));
  EXPECT_TRUE(CThread::IsSameThread(CThread::GetCurrentThreadId(), CThread::GetCurrentThreadId()));
  EXPECT_NE(0, thread.Join(-1));  // already joined

  // Started again once ended: a new thread runs the body again.
  ASSERT_EQ(0, thread.Start());
  EXPECT_EQ(0, thread.Join(-1));
  EXPECT_EQ(2, report.runs);
}

TEST(Thread, JoinWithATimeOutNeverWaits) {
  CReport report;
  report.block = true;
  CThread thread(&ReportBody, &report, false);
  report.thread = &thread;
  ASSERT_EQ(0, thread.Start());

  // A time-out is not waited out: the call returns an error at once, since the body is held by the
  // event.
  EXPECT_NE(0, thread.Join(1000));  // still blocked in its body: not joined
  EXPECT_EQ(0, report.runs);

  report.release.Set();
  // The count goes up inside the body, shortly before the thread has ended, so the Join below is
  // retried until it succeeds.
  ASSERT_TRUE(WaitUntil([&] { return report.runs == 1; }));
  // Ended: a joining call with a time-out now succeeds without waiting.
  EXPECT_TRUE(WaitUntil([&] { return thread.Join(0) == 0; }));
  EXPECT_EQ(ESRCH, thread.Join(-1));
}

TEST(Thread, StartsAtConstructionAndToleratesANullBody) {
  CThread empty(nullptr, nullptr, true);
  EXPECT_EQ(0, empty.Join(-1));

  CReport report;
  report.thread = nullptr;
  report.block = false;
  // The thread starts inside the constructor, before report.thread could be set, so ReportBody
  // would follow a null pointer; this body touches just the count. The plus sign turns the lambda
  // into a plain function pointer.
  CThread thread(+[](void* data) { ++static_cast<CReport*>(data)->runs; }, &report, true);
  EXPECT_EQ(0, thread.Join(-1));
  EXPECT_EQ(1, report.runs);
}

TEST(Thread, CancelIsNotSupported) {
  CThread thread(nullptr, nullptr, true);
  EXPECT_EQ(ENOTSUP, thread.Cancel());
  EXPECT_EQ(0, thread.Join(-1));
}

class CCountedCommand : public ICommand {
public:
  // Static, so that the count can be read after the command itself is gone.
  static std::atomic<int> s_destroyed;
  void Execute() override { ++m_runs; }
  ~CCountedCommand() override { ++s_destroyed; }
  std::atomic<int> m_runs{0};
};
std::atomic<int> CCountedCommand::s_destroyed{0};

TEST(CommandThread, RunsItsCommandOnceAfterStartAndDeletesItWhenOwned) {
  CCountedCommand::s_destroyed = 0;
  CCountedCommand* command = new CCountedCommand;
  {
    CCommandThread thread(command, true, false);
    EXPECT_EQ(ESRCH, thread.Join(-1));  // nothing started
    EXPECT_EQ(0, command->m_runs);

    ASSERT_EQ(0, thread.Start());
    EXPECT_EQ(0, thread.Join(-1));
    EXPECT_EQ(1, command->m_runs);
    // The owned command goes with the CCommandThread object, not at the end of its run, which is
    // why its run count can still be read after the join.
    EXPECT_EQ(0, CCountedCommand::s_destroyed);
  }
  EXPECT_EQ(1, CCountedCommand::s_destroyed);

  CCountedCommand borrowed;
  {
    CCommandThread thread(&borrowed, false, true);
    EXPECT_EQ(0, thread.Join(-1));
  }
  EXPECT_EQ(1, borrowed.m_runs);
  EXPECT_EQ(1, CCountedCommand::s_destroyed);  // the borrowed one is left alone

  CCommandThread none(nullptr, true, true);  // no command: the thread just ends
  EXPECT_EQ(0, none.Join(-1));
}

}  // namespace
