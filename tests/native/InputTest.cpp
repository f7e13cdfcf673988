/*
 * Feeds made-up mouse, key and wheel events into a window and checks which object each one
 * reaches. Recording views, the window and tracking owners append "tag:selector" to one shared
 * log, and the tests compare it whole, so order and absence count as much as presence. Injected
 * events are handled before the call returns, so the log can be read straight away. The fixture
 * makes the window key first, because a click in an inactive window is used up by activating it.
 */
#include <gtest/gtest.h>

#include "NativeTestSupport.h"

using namespace Platform::Native;
using namespace NativeTest;

namespace {

// One method serves all four tracking selectors, since the selector it was called by is part of
// the entry: tag "L" with "mouseEntered:" gives "L:mouseEntered:".
void RecordTracking(CObject* self, Selector selector, CMessage& message) {
  Log().push_back(std::string(static_cast<const char*>(GetIvar(self, "tag"))) + ":" + selector);
}

// Two views of 100 by 100 fill the window side by side, so x 10 or 50 hits the left one and x 120
// or 150 the right.
class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log outlives each test, so entries of an earlier one would spoil the exact comparisons.
    Log().clear();
    window = CreateWindow(RecordingWindowClass(), MakeRect(0, 0, 200, 100), kTitledWindowMask);
    SetIvar(window, "tag", const_cast<char*>("window"));
    MakeKeyAndOrderFront(window);
    left = MakeView("left", 0, 0, 100, 100);
    right = MakeView("right", 100, 0, 100, 100);
    AddSubview(ContentView(window), left);
    AddSubview(ContentView(window), right);
  }
  void TearDown() override {
    Release(left);
    Release(right);
    Release(window);
  }
  CWindow* window = nullptr;
  CView* left = nullptr;
  CView* right = nullptr;
};

TEST_F(InputTest, PressDragAndReleaseGoToTheViewThatWasPressed) {
  InjectMouseDown(window, 0, MakePoint(10, 10));
  // The point is over the right view, yet the left one, where button 0 went down, gets the drag
  // and the release.
  InjectMouseDragged(window, 0, MakePoint(150, 10));
  InjectMouseUp(window, 0, MakePoint(150, 10));
  InjectMouseUp(window, 0, MakePoint(150, 10));  // a release without a press: the view hit
  // Button 1 maps to the rightMouse selectors and follows the same rule with the views swapped.
  InjectMouseDown(window, 1, MakePoint(150, 10));
  InjectMouseUp(window, 1, MakePoint(10, 10));
  EXPECT_EQ(Log(), (std::vector<std::string>{"left:mouseDown:", "left:mouseDragged:", "left:mouseUp:", "right:mouseUp:",
                                             "right:rightMouseDown:", "right:rightMouseUp:"}));
}

TEST_F(InputTest, KeysGoToTheFirstResponderAndUnhandledOnesClimbToTheWindow) {
  SetIvar(left, "accepts", left);
  CView* plain = CreateView(nullptr, MakeRect(0, 0, 10, 10));  // handles no keys
  AddSubview(right, plain);
  InjectKeyDown(window, "a");  // no first responder: the window
  InjectMouseDown(window, 0, MakePoint(10, 10));  // left accepts: it becomes first responder
  InjectKeyDown(window, "b");
  EXPECT_TRUE(MakeFirstResponder(window, plain));
  InjectKeyUp(window, "c");  // plain passes it to right, which records it
  EXPECT_EQ(Log(), (std::vector<std::string>{"window:keyDown:", "left:mouseDown:", "left:keyDown:", "right:keyUp:"}));
  RemoveFromSuperview(plain);
  EXPECT_EQ(FirstResponder(window), nullptr);  // a removed view is no longer first responder
  Release(plain);
}

TEST_F(InputTest, ClickIntoAnInactiveWindowOnlyActivatesItUnlessTheViewTakesFirstMouse) {
  CWindow* other = CreateWindow(nullptr, MakeRect(0, 0, 10, 10), kTitledWindowMask);
  // Takes key status from the fixture's window, so that the click below meets an inactive one.
  MakeKeyWindow(other);
  InjectMouseDown(window, 0, MakePoint(10, 10));
  EXPECT_TRUE(IsKeyWindow(window));
  EXPECT_TRUE(Log().empty());
  Release(other);
}

TEST_F(InputTest, TrackingAreasReportEntriesExitsAndMovesAlsoDuringDrags) {
  // The owners are plain objects, not views: a tracking area reports to its owner, while the view
  // only supplies the place.
  CClass* trackerClass = AllocateClass("TestTracker", ObjectClass());
  for (const char* s : {"mouseEntered:", "mouseExited:", "mouseMoved:", "cursorUpdate:"})
    AddMethod(trackerClass, s, &RecordTracking);
  AddIvar(trackerClass, "tag");
  RegisterClass(trackerClass);
  CObject* leftTracker = CreateInstance(trackerClass);
  CObject* rightTracker = CreateInstance(trackerClass);
  SetIvar(leftTracker, "tag", const_cast<char*>("L"));
  SetIvar(rightTracker, "tag", const_cast<char*>("R"));
  const unsigned options = kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveInActiveApp |
                           kTrackingInVisibleRect | kTrackingEnabledDuringMouseDrag;
  // The rectangle can stay empty because kTrackingInVisibleRect makes the area cover what shows of
  // its view.
  CTrackingArea* leftArea = CreateTrackingArea(NRect{}, options, leftTracker);
  CTrackingArea* rightArea = CreateTrackingArea(NRect{}, options & ~kTrackingEnabledDuringMouseDrag, rightTracker);
  AddTrackingArea(left, leftArea);
  AddTrackingArea(right, rightArea);

  InjectMouseMoved(window, MakePoint(10, 10));
  InjectMouseMoved(window, MakePoint(20, 10));
  // One move across the border yields three entries: the left exit, then the right entry and move.
  // The left area gets no move from it.
  InjectMouseMoved(window, MakePoint(120, 10));
  EXPECT_EQ(Log(), (std::vector<std::string>{"L:mouseEntered:", "L:mouseMoved:", "L:mouseMoved:", "L:mouseExited:",
                                             "R:mouseEntered:", "R:mouseMoved:"}));
  Log().clear();
  // The pointer was left at x 120, inside the right area, so the press at 150 crosses no border
  // and logs no entry.
  InjectMouseDown(window, 0, MakePoint(150, 10));
  InjectMouseDragged(window, 0, MakePoint(50, 10));  // the right area sits out drags
  InjectMouseUp(window, 0, MakePoint(50, 10));  // no longer a drag: the right area learns it was left
  EXPECT_EQ(Log(), (std::vector<std::string>{"right:mouseDown:", "L:mouseEntered:", "L:mouseMoved:", "right:mouseDragged:",
                                             "R:mouseExited:", "right:mouseUp:"}));
  RemoveTrackingArea(left, leftArea);
  RemoveTrackingArea(right, rightArea);
  Release(leftArea);
  Release(rightArea);
  Release(leftTracker);
  Release(rightTracker);
  // The class goes last, after both of its instances are released.
  DisposeClass(trackerClass);
}

TEST_F(InputTest, WheelGoesToTheViewHitAndKeyEventsCarryTheirCharacters) {
  // The wheel goes by the pointer's position; no view has been made first responder here.
  InjectScrollWheel(window, MakePoint(150, 50), -1.5);
  EXPECT_EQ(Log(), std::vector<std::string>{"right:scrollWheel:"});
  CEventDesc desc;
  desc.type = kKeyDown;
  desc.characters = "\xEF\x9C\x80";  // the up-arrow function key, U+F700
  desc.modifiers = kShiftKeyMask;
  CEvent* event = CreateEvent(window, desc);
  // The three UTF-8 bytes must come out as a single character.
  EXPECT_EQ(Characters(event), std::u32string(1, U'\xF700'));
  EXPECT_EQ(CharactersIgnoringModifiers(event), Characters(event));
  EXPECT_EQ(ModifierFlags(event), kShiftKeyMask);
  Release(event);
}

}  // namespace
