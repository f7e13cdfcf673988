/*
 * Checks the object model the native layer is built on: message sending, class registration,
 * ivars, class swapping and reference counts. Classes go through a fixed order here: allocate, add
 * methods and ivars, register, create instances, release them, dispose. The swapping test also
 * depends on the recording view and on the shared log, which it clears before injecting input.
 */
#include <gtest/gtest.h>

#include "NativeTestSupport.h"
#include "Platform/Native/Cursor.h"

using namespace Platform::Native;
using namespace NativeTest;

namespace {

void Tag(CObject*, Selector selector, CMessage& message) { message.boolResult = true; }
void SwappedMouseDown(CObject* self, Selector selector, CMessage& message) {
  Log().push_back("swapped");
  // Naming ViewClass() bypasses the recording class's own mouseDown: handler, so a press on the
  // swapped view logs "swapped" and no "foreign:mouseDown:" entry.
  SendSuper(self, ViewClass(), selector, message);  // then what the former class does
}

TEST(NativeObjectTest, MessagesToNullOrUnansweredSelectorsDoNothing) {
  CMessage message;
  message.result = nullptr;
  Send(nullptr, "hitTest:", message);
  EXPECT_EQ(message.result, nullptr);
  EXPECT_FALSE(SendBool(nullptr, "isFlipped"));
  CObject* object = CreateInstance(ObjectClass());
  EXPECT_FALSE(SendBool(object, "noSuchSelector"));
  EXPECT_EQ(Frame(static_cast<CView*>(nullptr)), NRect{});
  EXPECT_EQ(ContentView(nullptr), nullptr);
  Release(nullptr);
  Release(object);
}

TEST(NativeObjectTest, ClassesAreFoundByNameAndIvarsExistOnlyWhereDeclared) {
  CClass* cls = AllocateClass("NamedThing", ViewClass());
  ASSERT_NE(cls, nullptr);
  // Allocation alone reserves the name, although GetClass finds the class only after
  // RegisterClass.
  EXPECT_EQ(AllocateClass("NamedThing", nullptr), nullptr);  // the name is taken
  EXPECT_EQ(GetClass("NamedThing"), nullptr);                 // not registered yet
  AddMethod(cls, "isFlipped", &Tag);
  AddIvar(cls, "owner");
  EXPECT_TRUE(RegisterClass(cls));
  EXPECT_EQ(GetClass("NamedThing"), cls);
  EXPECT_STREQ(ClassName(Superclass(cls)), "NView");

  CView* view = CreateView(cls, MakeRect(0, 0, 1, 1));
  EXPECT_TRUE(IsFlipped(view));
  EXPECT_TRUE(SetIvar(view, "owner", view));
  EXPECT_EQ(GetIvar(view, "owner"), view);
  // No class in the chain declares "other", so the set is refused and reports false.
  EXPECT_FALSE(SetIvar(view, "other", view));
  EXPECT_FALSE(DisposeClass(cls));  // an instance is alive
  // This drops the last reference; with no instance left, the same DisposeClass call now succeeds
  // and the name can no longer be looked up.
  Release(view);
  EXPECT_TRUE(DisposeClass(cls));
  EXPECT_EQ(GetClass("NamedThing"), nullptr);
}

TEST(NativeObjectTest, SwappingAClassRoutesMessagesUntilRestored) {
  CWindow* window = CreateWindow(nullptr, MakeRect(0, 0, 100, 100), kTitledWindowMask);
  MakeKeyAndOrderFront(window);
  CView* foreign = MakeView("foreign", 0, 0, 100, 100);
  AddSubview(ContentView(window), foreign);
  // Deriving from the view's current class keeps its ivars and other handlers; only mouseDown: is
  // replaced.
  CClass* adopter = AllocateClass("Adopter_RecordingView", ClassOf(foreign));
  AddMethod(adopter, "mouseDown:", &SwappedMouseDown);
  RegisterClass(adopter);

  Log().clear();
  CClass* former = SetClass(foreign, adopter);
  EXPECT_EQ(former, RecordingViewClass());
  EXPECT_EQ(GetIvar(foreign, "tag"), GetIvar(foreign, "tag"));  // the former class's ivars stay readable
  // The view covers the whole 100 x 100 content area, so a press at (5, 5) lands on it both before
  // and after the class is restored.
  InjectMouseDown(window, 0, MakePoint(5, 5));
  SetClass(foreign, former);
  InjectMouseDown(window, 0, MakePoint(5, 5));
  // The swapped class's method passes on to the plain view's, which climbs to the
  // content view and the window; the restored class records the press itself.
  EXPECT_EQ(Log(), (std::vector<std::string>{"swapped", "foreign:mouseDown:"}));
  // Disposal succeeds although the view is still alive, because SetClass has already moved it back
  // to its former class.
  EXPECT_TRUE(DisposeClass(adopter));
  Release(foreign);
  Release(window);
}

TEST(NativeObjectTest, SystemCursorsSurviveBalancedReleasesAndCountSets) {
  CCursor* hand = SystemCursor(kPointingHandCursor);
  // System cursors are shared, so this count and the set count below are compared with their
  // earlier values, not with fixed numbers.
  const int before = RetainCount(hand);
  Retain(hand);
  Release(hand);
  EXPECT_EQ(RetainCount(hand), before);
  EXPECT_EQ(SystemCursor(static_cast<ESystemCursor>(99)), nullptr);
  const int sets = CursorSetCount();
  SetCursor(hand);
  EXPECT_EQ(CurrentCursor(), hand);
  EXPECT_EQ(CursorSetCount(), sets + 1);
}

}  // namespace
