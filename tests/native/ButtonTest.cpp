/*
 * Drives a button in a window through code, mouse and key events and watches the action it sends
 * to a target object. The target is built with the native layer's own runtime class, and its
 * method logs the button's state at the moment of the action, which reveals whether the state
 * changed before or after. A last test follows a window's reference count through closing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Native/Button.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Notification.h"
#include "Platform/Native/Window.h"

using namespace Platform::Native;

namespace {

// Counts the actions it receives and records the button's state at each.
struct CActionLog {
  std::vector<int> states;
};

void CountAction(CObject* self, Selector, CMessage& message) {
  static_cast<CActionLog*>(GetIvar(self, "log"))->states.push_back(State(AsButton(message.object)));
}

CObject* MakeTarget(CActionLog& log) {
  // A function-local static registers the class once, however many tests ask for a target.
  static CClass* cls = [] {
    CClass* c = AllocateClass("ButtonTestTarget", nullptr);
    AddIvar(c, "log");
    AddMethod(c, "act:", &CountAction);
    RegisterClass(c);
    return c;
  }();
  CObject* target = CreateInstance(cls);
  // The target holds a plain pointer to the log, so the log must outlive it; the fixture releases
  // the target in TearDown, before its members are destroyed.
  SetIvar(target, "log", &log);
  return target;
}

class NativeButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = CreateWindow(nullptr, MakeRect(0, 0, 200, 100), kTitledWindowMask);
    button = AsButton(CreateView(ButtonClass(), MakeRect(10, 10, 80, 25)));
    AddSubview(ContentView(window), button);
    target = MakeTarget(log);
    SetTarget(button, target);
    SetAction(button, "act:");
  }
  void TearDown() override {
    Release(button);
    Release(target);
    Release(window);
  }
  CWindow* window = nullptr;
  CButton* button = nullptr;
  CObject* target = nullptr;
  CActionLog log;
};

// Two clicks per kind, one from code and one by mouse, give two log entries. On-off kinds start at
// off and log on, then off; the momentary kind logs off twice.
TEST_F(NativeButtonTest, ClickSendsTheActionAfterTogglingOnOffKinds) {
  struct Case {
    int type;
    std::vector<int> statesSeen;
  } cases[] = {
      {kMomentaryLightButton, {kOffState, kOffState}},
      {kPushOnPushOffButton, {kOnState, kOffState}},
      {kSwitchButton, {kOnState, kOffState}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    log.states.clear();
    SetState(button, kOffState);
    SetButtonType(button, c.type);
    PerformClick(button);
    InjectMouseDown(window, 0, MakePoint(20, 20));
    InjectMouseUp(window, 0, MakePoint(20, 20));
    EXPECT_EQ(log.states, c.statesSeen);
  }
}

TEST_F(NativeButtonTest, NoActionForAReleaseOutsideADisabledButtonOrAStateSetInCode) {
  SetButtonType(button, kSwitchButton);
  InjectMouseDown(window, 0, MakePoint(20, 20));
  InjectMouseUp(window, 0, MakePoint(150, 20));  // dragged off before the release
  SetState(button, kOnState);
  SetEnabled(button, false);
  PerformClick(button);
  InjectMouseDown(window, 0, MakePoint(20, 20));
  InjectMouseUp(window, 0, MakePoint(20, 20));
  EXPECT_TRUE(log.states.empty());
  EXPECT_EQ(State(button), kOnState);
}

// Return does nothing until a default button is set, and "x" does nothing even then, so one action
// is logged in all.
TEST_F(NativeButtonTest, ReturnClicksTheWindowsDefaultButtonOnly) {
  InjectKeyDown(window, "\r");
  EXPECT_TRUE(log.states.empty());
  SetDefaultButton(window, button);
  InjectKeyDown(window, "x");
  InjectKeyDown(window, "\r");
  EXPECT_EQ(log.states.size(), 1u);
}

// Creation gives one reference and Retain a second. The first Close gives up the one from
// creation, which leaves a count of 1.
TEST(NativeWindowCloseTest, AWindowReleasedWhenClosedGoesAtItsFirstCloseOnly) {
  CWindow* window = CreateWindow(nullptr, MakeRect(0, 0, 50, 50), kTitledWindowMask);
  Retain(window);  // the test's own reference, to look at it after the close
  SetReleasedWhenClosed(window, true);
  Close(window);
  EXPECT_EQ(RetainCount(window), 1);
  Close(window);  // a second close must not take the test's reference too
  EXPECT_EQ(RetainCount(window), 1);
  Release(window);
}

}  // namespace
