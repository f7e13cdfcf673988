/*
 * Tests a holder that shares one instance of a class among all holders of the same type. The
 * instance is created by the first Get, counted once for a holder that asked, and deleted with the
 * last such holder. CShared counts its constructions and destructions to make this visible, and a
 * second case shares a running message loop thread.
 */
#include "Nimbal/Core/SingletonInstance.h"

#include <gtest/gtest.h>

#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/MessageLoopThread.h"

using Nimbal::Core::ICommand;
using Nimbal::Core::TSingletonInstance;
using Nimbal::System::CCriticalSection;
using Nimbal::System::CMessageLoopThread;

namespace {

struct CShared {
  static int s_created;
  static int s_destroyed;
  CShared() { ++s_created; }
  ~CShared() { ++s_destroyed; }
};
int CShared::s_created = 0;
int CShared::s_destroyed = 0;

typedef TSingletonInstance<CShared, CCriticalSection> CSharedHolder;

class SingletonInstance : public ::testing::Test {
protected:
  // The counters are static and outlive a test, so they are zeroed before each one.
  void SetUp() override { CShared::s_created = CShared::s_destroyed = 0; }
};

TEST_F(SingletonInstance, HoldersShareOneInstanceThatTheLastOneDeletes) {
  CSharedHolder* first = new CSharedHolder;
  CSharedHolder* second = new CSharedHolder;
  EXPECT_EQ(0, CShared::s_created);  // nothing until the first Get

  CShared* shared = first->Get();
  ASSERT_NE(nullptr, shared);
  // Asking twice must not count the holder twice, or deleting both holders below would leave the
  // instance alive.
  EXPECT_EQ(shared, first->Get());
  EXPECT_EQ(shared, second->Get());
  EXPECT_EQ(1, CShared::s_created);

  delete first;
  EXPECT_EQ(0, CShared::s_destroyed);
  EXPECT_EQ(shared, second->Get());

  delete second;
  EXPECT_EQ(1, CShared::s_destroyed);

  // Created again by the next holder that asks.
  CSharedHolder third;
  ASSERT_NE(nullptr, third.Get());
  EXPECT_EQ(2, CShared::s_created);
}

TEST_F(SingletonInstance, AHolderThatNeverAskedTakesNoPart) {
  {
    CSharedHolder user;
    user.Get();
    { CSharedHolder bystander; }  // never acquired: must not release the user's count
    EXPECT_EQ(0, CShared::s_destroyed);
  }
  EXPECT_EQ(1, CShared::s_destroyed);
}

class CRecordThread : public ICommand {
public:
  explicit CRecordThread(CMessageLoopThread* loop) : m_loop(loop) {}
  void Execute() override { m_onLoop = m_loop->IsLoopThread(); }
  CMessageLoopThread* m_loop;
  bool m_onLoop = false;
};

TEST_F(SingletonInstance, SharesOneRunningMessageLoopThatTheLastHolderStops) {
  typedef TSingletonInstance<CMessageLoopThread, CCriticalSection> CLoopHolder;
  // On the heap, so that the holder that created the loop can go first while the other still uses
  // it.
  CLoopHolder* first = new CLoopHolder;
  CLoopHolder second;
  CMessageLoopThread* loop = first->Get();
  ASSERT_NE(nullptr, loop);
  EXPECT_TRUE(loop->IsStarted());
  EXPECT_EQ(loop, second.Get());

  delete first;
  CRecordThread probe(loop);
  // The probe lives on the stack and its flag is read on the next line, so this relies on Invoke
  // returning after the command has run.
  EXPECT_TRUE(second.Get()->Invoke(&probe, false));
  EXPECT_TRUE(probe.m_onLoop);
}

}  // namespace
