/*
 * Checks three small holders of state: a switch that raises an event when its value changes, a
 * flag that can be set, reset and copied, and a pointer that raises one event before each change
 * and one after it. A recorder supplies the listeners and logs their names, so the tests can
 * compare how many events came and in which order.
 */
#include "Nimbal/Core/ConnectablePointer.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/Core/Enable.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EventRecorder.h"

using namespace Nimbal::Core;
using NimbalTest::CEventRecorder;

namespace {

TEST(Enable, StartsEnabledAndNotifiesOnlyOnAChange) {
  CEnable enable;
  CEventRecorder recorder;
  enable.GetEnableChangedEventProvider().Connect(recorder.Listener("changed"));
  EXPECT_TRUE(enable.IsEnabled());
  // The switch is on already, so no event follows. The repeated false below is silent too, which
  // leaves two events for four calls.
  enable.SetEnabled(true);
  EXPECT_EQ(0, recorder.Size());
  enable.SetEnabled(false);
  enable.SetEnabled(false);
  EXPECT_FALSE(enable.IsEnabled());
  EXPECT_EQ(1, recorder.Size());
  enable.SetEnabled(true);
  EXPECT_EQ(2, recorder.Size());
}

TEST(Dirty, StartsCleanAndCopiesKeepTheFlag) {
  CDirty dirty;
  EXPECT_FALSE(dirty.IsDirty());
  dirty.SetDirty();
  CDirty copy(dirty);
  EXPECT_TRUE(copy.IsDirty());
  dirty.ResetDirty();
  EXPECT_FALSE(dirty.IsDirty());
  // Assignment also carries a reset flag over a set one, so it replaces the value instead of
  // merging the two.
  copy = dirty;
  EXPECT_FALSE(copy.IsDirty());

  CDirty several[3];  // elements of an array start clean too
  for (const CDirty& element : several) EXPECT_FALSE(element.IsDirty());
}

TEST(ConnectablePointer, AnnouncesTheChangeBeforeAndAfter) {
  TConnectablePointer<std::string> pointer;
  EXPECT_EQ(nullptr, pointer.Get());
  std::string first = "first", second = "second";
  CEventRecorder recorder;
  // Reads the pointer at the moment of the event, which shows that the first event still sees the
  // old target and the second sees the new one.
  auto target = [&] { return pointer.Get() != nullptr ? *pointer.Get() : std::string("none"); };
  pointer.GetChangingEventProvider().Connect(recorder.Listener("changing", [&] { recorder.Record(target()); }));
  pointer.GetChangedEventProvider().Connect(recorder.Listener("changed", [&] { recorder.Record(target()); }));

  TIConnect<std::string>& connect = pointer;
  connect.Connect(first);
  // The second Connect replaces the target directly, with no disconnect in between, and raises
  // both events again.
  connect.Connect(second);
  EXPECT_EQ("changing none changed first changing first changed second", recorder.Log());
  EXPECT_EQ(&second, pointer.Get());
}

}  // namespace
