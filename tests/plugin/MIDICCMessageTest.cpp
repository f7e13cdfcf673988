/*
 * Follows the latest MIDI controller message from the thread that publishes it to a listener that
 * needs it less often. Set copies a block's message into a CMIDICCMessage and raises its changed
 * event, and the timer proxy merges such changes into at most one event per tick. Time moves
 * through Advance on a fake provider, so ticks fall at known moments; the last test adds a real
 * publishing thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Nimbal/Audio/Plugin/MIDICCMessage.h"
#include "support/AllocationCounter.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"

using Nimbal::Audio::Plugin::CConstMIDICCMessageTimerProxy;
using Nimbal::Audio::Plugin::CMIDICCMessage;

namespace {
void Fill(CMIDICCMessage& message, int channel, int number, int value) {
  message.SetChannel(channel);
  message.SetNumber(number);
  message.SetValue(value);
}
}  // namespace

TEST(MIDICCMessage, SettersAndSetNotifyOnlyOnChangeUnlessForced) {
  CMIDICCMessage last;
  NimbalTest::CEventRecorder recorder;
  last.GetChangedEvent().Connect(recorder.Listener("n"));
  // A fresh message already has the value 0, so this changes nothing and stays silent.
  last.SetValue(0);
  EXPECT_EQ(0, recorder.Size());

  // One block: channel 3, controller 7, value 100 then 101.
  CMIDICCMessage block;
  Fill(block, 3, 7, 100);
  Fill(block, 3, 7, 101);
  // The second Fill overwrote the first, so the block holds 101. Channel, number and value all
  // change here, yet one event is raised.
  last.Set(block, true);
  EXPECT_EQ(3, last.GetChannel());
  EXPECT_EQ(7, last.GetNumber());
  EXPECT_EQ(101, last.GetValue());
  EXPECT_EQ(1, recorder.Size());
  // With false, an equal message is silent. With true it raises an event anyway, so a controller
  // that repeats its value is still noticed.
  last.Set(block, false);
  EXPECT_EQ(1, recorder.Size());
  last.Set(block, true);  // the same message in the next block
  EXPECT_EQ(2, recorder.Size());
}

TEST(MIDICCMessage, SetOnTheAudioThreadAllocatesNothing) {
  CMIDICCMessage last;
  NimbalTest::CFakeTimerProvider timers;
  CConstMIDICCMessageTimerProxy proxy(last, timers);
  CMIDICCMessage block;
  Fill(block, 1, 2, 3);
  // Counting starts after the proxy is attached, so setup costs stay out while the proxy's own
  // listener still runs inside the measured call.
  NimbalTest::CAllocationScope scope;
  last.Set(block, true);
  EXPECT_EQ(0, scope.GetCount());
}

TEST(MIDICCMessageTimerProxy, CoalescesChangesIntoOneNotificationPerTick) {
  CMIDICCMessage last;
  NimbalTest::CFakeTimerProvider timers;
  CConstMIDICCMessageTimerProxy proxy(last, timers);
  NimbalTest::CEventRecorder recorder;
  int seenValue = -1;
  proxy.GetChangedEvent().Connect(recorder.Listener("n", [&] { seenValue = proxy.GetValue(); }));

  EXPECT_FALSE(proxy.IsReceived());  // channel 0 and controller 0 are no message yet
  CMIDICCMessage block;
  // Five messages 9 ms apart bring the clock to 45 ms, just short of the first tick. The values
  // run from 21 to 25, and the single event at 50 ms shows the last one.
  for (int i = 1; i <= 5; ++i) {
    Fill(block, 1, 10, 20 + i);
    last.Set(block, true);
    timers.Advance(9);
  }
  EXPECT_EQ(0, recorder.Size());
  EXPECT_TRUE(proxy.IsReceived());
  timers.Advance(5);  // 50 ms tick
  EXPECT_EQ(1, recorder.Size());
  EXPECT_EQ(25, seenValue);
  timers.Advance(50);  // nothing arrived
  EXPECT_EQ(1, recorder.Size());
}

TEST(MIDICCMessageTimerProxy, RefreshTimeChangeRestartsTheTimer) {
  CMIDICCMessage last;
  NimbalTest::CFakeTimerProvider timers;
  CConstMIDICCMessageTimerProxy proxy(last, timers);
  NimbalTest::CEventRecorder recorder;
  proxy.GetChangedEvent().Connect(recorder.Listener("n"));
  proxy.SetRefreshTime(100);
  EXPECT_EQ(100, proxy.GetRefreshTime());
  last.SetValue(9);
  timers.Advance(99);
  EXPECT_EQ(0, recorder.Size());
  timers.Advance(1);
  EXPECT_EQ(1, recorder.Size());
  proxy.SetRefreshTime(0);  // never a zero-period timer
  EXPECT_EQ(1, proxy.GetRefreshTime());
  // Two changes of the refresh time leave one timer, so a restart replaces the old timer and does
  // not add another.
  EXPECT_EQ(1, timers.GetTimerCount());
}

TEST(MIDICCMessageTimerProxy, DestructionLeavesNoTimerAndNoListener) {
  CMIDICCMessage last;
  NimbalTest::CFakeTimerProvider timers;
  {
    CConstMIDICCMessageTimerProxy proxy(last, timers);
    EXPECT_EQ(1, timers.GetTimerCount());
  }
  EXPECT_EQ(0, timers.GetTimerCount());
  last.SetValue(5);  // a dangling listener would touch the destroyed proxy
  timers.Advance(100);
}

// Editors open and close proxies while the render publishes every block.
TEST(MIDICCMessageTimerProxy, ProxiesComeAndGoWhileTheAudioThreadPublishes) {
  CMIDICCMessage last;
  NimbalTest::CFakeTimerProvider timers;
  std::atomic<bool> stop(false);
  std::thread audio([&] {
    CMIDICCMessage block;
    for (int i = 0; !stop.load(); ++i) {
      // The mask keeps the value within 0 to 127 however long the loop runs.
      block.SetValue(i & 0x7F);
      last.Set(block, true);
    }
  });
  // Each round creates a proxy, lets one tick pass and destroys it at the end of the body, while
  // the other thread keeps calling Set on the same message.
  for (int i = 0; i < 200; ++i) {
    std::unique_ptr<CConstMIDICCMessageTimerProxy> proxy(new CConstMIDICCMessageTimerProxy(last, timers));
    timers.Advance(50);
  }
  // The flag must be set before join, or the thread would never finish. The message outlives the
  // thread because join comes before the end of the scope.
  stop = true;
  audio.join();
  EXPECT_EQ(0, timers.GetTimerCount());
}
