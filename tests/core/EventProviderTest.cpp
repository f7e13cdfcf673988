/*
 * Runs the event providers against listeners that log their name when they execute, so one string
 * comparison checks which listeners ran, how often and in what order. The fixture tests share one
 * provider and one recorder, connect listeners, notify and then read the log. Several listeners
 * carry an action that changes the provider from inside its own notification: it disconnects,
 * connects, notifies again or destroys the provider. The last two tests repeat the central cases
 * for providers that pass an argument.
 */
#include "Nimbal/Core/EventProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Nimbal/CoreUtilities/CallbackHelper.h"
#include "support/EventRecorder.h"

using namespace Nimbal::Core;
using Nimbal::CoreUtilities::CCallbackHelper;
using NimbalTest::CEventRecorder;

namespace {

class EventProviderTest : public ::testing::Test {
protected:
  CEventProvider provider;
  CEventRecorder recorder;
};

// Connect takes a pointer or a reference, and both forms end up in one list. A stands in it twice,
// so it logs at its first and at its fourth place.
TEST_F(EventProviderTest, RunsListenersInSubscriptionOrderAndDuplicatesTwice) {
  ICommand& a = recorder.Listener("A");
  provider.Connect(&a);
  provider.Connect(recorder.Listener("B"));
  provider.Connect(&recorder.Listener("C"));
  provider.Connect(a);
  provider.Notify();
  EXPECT_EQ("A B C A", recorder.Log());
}

TEST_F(EventProviderTest, DisconnectRemovesEveryEntryOfACommandAndKeepsItAlive) {
  ICommand& a = recorder.Listener("A");
  ICommand& b = recorder.Listener("B");
  provider.Connect(a);
  provider.Connect(b);
  provider.Connect(a);
  // The list is A, B, A here, and one Disconnect has to take out both entries of A.
  provider.Disconnect(&a);
  provider.Disconnect(&recorder.Listener("never connected"));
  provider.Notify();
  EXPECT_EQ("B", recorder.Log());

  a.Execute();  // still alive
  EXPECT_EQ("B A", recorder.Log());
}

// Reports its destruction through an outside counter, because the object itself cannot be asked
// once it is deleted.
class CCountedCommand : public ICommand {
public:
  explicit CCountedCommand(int* destroyed) : m_destroyed(destroyed) {}
  ~CCountedCommand() override { ++*m_destroyed; }
  void Execute() override { ++m_runs; }
  int m_runs = 0;
  // Not owned. The counter must outlive the command, whose destructor still writes through it.
  int* m_destroyed;
};

TEST_F(EventProviderTest, DisconnectWithDestroyDeletesTheCommandAndNullsThePointer) {
  int destroyed = 0;
  ICommand* kept = new CCountedCommand(&destroyed);
  ICommand* dropped = new CCountedCommand(&destroyed);
  provider.Connect(kept);
  provider.Connect(dropped);
  // Connected twice on purpose: the destroying Disconnect must drop both entries but delete the
  // object once, so the counter ends at 1 and not 2.
  provider.Connect(dropped);

  provider.Disconnect(dropped, true);
  EXPECT_EQ(nullptr, dropped);
  EXPECT_EQ(1, destroyed);

  // With false the entry goes while object and pointer stay, so the test still owns the command
  // and deletes it at the end.
  provider.Disconnect(kept, false);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(1, destroyed);

  ICommand* none = nullptr;
  provider.Disconnect(none, true);  // nothing to do
  provider.Connect(nullptr);        // ignored: a null listener could not run
  provider.Notify();
  // The cast is valid because kept was created as a CCountedCommand. Zero runs shows that its
  // entry was gone before Notify.
  EXPECT_EQ(0, static_cast<CCountedCommand*>(kept)->m_runs);
  delete kept;
}

TEST_F(EventProviderTest, ListenerDisconnectingItselfRunsOnceAndTheRestStillRun) {
  // Declared before the listener exists because the action captures the variable by reference and
  // reads it when it runs, after the assignment below.
  ICommand* self = nullptr;
  self = &recorder.Listener("B", [&] { provider.Disconnect(self); });
  provider.Connect(recorder.Listener("A"));
  provider.Connect(self);
  provider.Connect(recorder.Listener("C"));
  provider.Notify();
  provider.Notify();
  EXPECT_EQ("A B C A C", recorder.Log());
}

TEST_F(EventProviderTest, DisconnectedListenersThatHaveNotRunDoNotRun) {
  ICommand& a = recorder.Listener("A");
  ICommand& c = recorder.Listener("C");
  ICommand& d = recorder.Listener("D");
  provider.Connect(a);
  // The list is A, B, C, D, C. B removes A and both entries of C while the pass stands on B, so
  // the walk must go on at D without losing its place. The second pass finds B and D, and B's
  // repeated Disconnect calls change nothing.
  provider.Connect(recorder.Listener("B", [&] {
    provider.Disconnect(&a);  // already ran: next pass only
    provider.Disconnect(&c);  // not yet run: skipped now
  }));
  provider.Connect(c);
  provider.Connect(d);
  provider.Connect(c);
  provider.Notify();
  EXPECT_EQ("A B D", recorder.Log());
  recorder.Clear();
  provider.Notify();
  EXPECT_EQ("B D", recorder.Log());
}

TEST_F(EventProviderTest, ListenerConnectedDuringNotifyRunsInTheSamePass) {
  ICommand& late = recorder.Listener("late");
  bool connected = false;
  provider.Connect(recorder.Listener("A", [&] {
    // Late is appended behind B, where the running walk still reaches it. The flag limits A to one
    // connection however often it runs.
    if (!connected) provider.Connect(late);
    connected = true;
  }));
  provider.Connect(recorder.Listener("B"));
  provider.Notify();
  EXPECT_EQ("A B late", recorder.Log());
}

TEST_F(EventProviderTest, NestedNotifySkipsOnlyTheRunningListener) {
  int depth = 0;
  provider.Connect(recorder.Listener("A"));
  provider.Connect(recorder.Listener("B", [&] {
    // The post-increment gives 0 on B's first run only, so there is a single nested pass. If a
    // provider did run B again, the log would show a second B rather than an endless recursion.
    if (depth++ == 0) provider.Notify();
  }));
  provider.Connect(recorder.Listener("C"));
  provider.Notify();
  // The nested pass runs A and C (B is running), then the outer pass goes on with C.
  EXPECT_EQ("A B A C C", recorder.Log());
}

TEST_F(EventProviderTest, RemovalInsideANestedNotifyHoldsForTheOuterPass) {
  ICommand& c = recorder.Listener("C");
  int aRuns = 0;
  bool nested = false;
  provider.Connect(recorder.Listener("A", [&] {
    // A's first run comes from the outer pass and does nothing. B then starts the nested pass,
    // where A's second run removes C. Neither the nested pass nor the outer one, which still has C
    // ahead of it, may run C afterwards.
    if (++aRuns == 2) provider.Disconnect(&c);
  }));
  provider.Connect(recorder.Listener("B", [&] {
    if (!nested) {
      nested = true;
      provider.Notify();
    }
  }));
  provider.Connect(c);
  provider.Notify();
  EXPECT_EQ("A B A", recorder.Log());
  recorder.Clear();
  provider.Notify();
  EXPECT_EQ("A B", recorder.Log());
}

TEST_F(EventProviderTest, ListenerMayDestroyTheProviderItRunsFrom) {
  std::unique_ptr<CEventProvider> owned(new CEventProvider);
  owned->Connect(recorder.Listener("A"));
  // The reset deletes the provider while its Notify is still on the stack, so Notify must not
  // touch its own members once B returns.
  owned->Connect(recorder.Listener("B", [&] { owned.reset(); }));
  owned->Connect(recorder.Listener("C"));
  owned->Notify();
  EXPECT_EQ("A B", recorder.Log());  // the walk stops with its list
}

TEST_F(EventProviderTest, CopiesStartWithoutListeners) {
  provider.Connect(recorder.Listener("A"));
  // Copy construction and assignment are both checked by notifying the copy; a listener carried
  // over from the original would log A.
  CEventProvider copy(provider);
  copy.Notify();
  copy = provider;
  copy.Notify();
  EXPECT_EQ("", recorder.Log());
}

TEST_F(EventProviderTest, ForwardsIntoAnotherProvider) {
  CEventProvider second;
  second.Connect(recorder.Listener("second"));
  // Binds an object and one of its methods into a command, so a notification of provider ends in
  // second.Notify(). The object second must therefore still exist when provider notifies.
  TConstCommand<INotify> forward(&second, &INotify::Notify);
  provider.Connect(forward);
  provider.Notify();
  EXPECT_EQ("second", recorder.Log());
}

TEST_F(EventProviderTest, CallbackHelperKeepsItsCommandConnectedForItsLifetime) {
  ICommand& a = recorder.Listener("A");
  provider.Connect(recorder.Listener("B"));
  {
    // The constructor connects A behind B, and the destructor at the end of the block disconnects
    // it. That removal also takes the entry the test adds itself, since Disconnect drops all
    // entries of a command.
    CCallbackHelper helper(&provider, &a);
    provider.Connect(a);  // connected twice over
    provider.Notify();
    EXPECT_EQ("B A A", recorder.Log());
  }
  recorder.Clear();
  provider.Notify();
  EXPECT_EQ("B", recorder.Log());  // every connection of A is gone
  a.Execute();                     // and A is still alive
  EXPECT_EQ("B A", recorder.Log());
}

TEST(ArgEventProvider, PassesTheArgumentToEveryListenerInOrder) {
  TArgEventProvider<int> provider;
  CEventRecorder recorder;
  TIArgCommand<int>* self = nullptr;
  // Disconnects itself during the pass with 3: B still gets 3, and the pass with 4 reaches A and B
  // alone.
  self = &recorder.ArgListener<int>("self", [&](int) { provider.Disconnect(self); });
  provider.Connect(recorder.ArgListener<int>("A"));
  provider.Connect(self);
  provider.Connect(&recorder.ArgListener<int>("B"));
  provider.Notify(3);
  provider.Notify(4);
  EXPECT_EQ("A(3) self(3) B(3) A(4) B(4)", recorder.Log());

  TArgEventProvider<const std::string&> texts;
  texts.Connect(recorder.ArgListener<const std::string&>("T"));
  recorder.Clear();
  texts.Notify("hello");
  EXPECT_EQ("T(hello)", recorder.Log());
}

TEST(ArgEventProvider, NestedNotifyAndDestroyingDisconnect) {
  TArgEventProvider<int> provider;
  CEventRecorder recorder;
  provider.Connect(recorder.ArgListener<int>("A"));
  provider.Connect(recorder.ArgListener<int>("B", [&](int value) {
    // The value ends the recursion: the pass with 1 starts one with 2, which runs A and skips B
    // because B is still running.
    if (value == 1) provider.Notify(2);
  }));
  provider.Notify(1);
  EXPECT_EQ("A(1) B(1) A(2)", recorder.Log());

  struct CSum : TIArgCommand<int> {
    explicit CSum(int* destroyed) : m_destroyed(destroyed) {}
    ~CSum() override { ++*m_destroyed; }
    void Execute(int value) override { m_sum += value; }
    int m_sum = 0;
    int* m_destroyed;
  };
  int destroyed = 0;
  TIArgCommand<int>* sum = new CSum(&destroyed);
  provider.Connect(sum);
  // A second entry by reference for the same object; the destroying Disconnect below must still
  // delete it exactly once.
  provider.Connect(*sum);
  provider.Disconnect(sum, true);
  EXPECT_EQ(nullptr, sum);
  EXPECT_EQ(1, destroyed);
  recorder.Clear();
  provider.Notify(5);
  EXPECT_EQ("A(5) B(5)", recorder.Log());
}

}  // namespace
