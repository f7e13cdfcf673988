// Sanitizer builds stop a process that uses a view or window from a thread
// other than the one that made it; other objects stay free to travel.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Native/Object.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

#ifdef NIMBAL_NATIVE_CHECK_THREADS

namespace Native = Platform::Native;

namespace {

// Joins before returning, so a lambda may capture the caller's locals by reference and the calls
// never overlap.
template <class F>
void OnOtherThread(F f) {
  std::thread thread(f);
  thread.join();
}

TEST(NativeThreadCheck, ViewAndWindowUsedFromAnotherThreadStopTheProcess) {
  // Each death statement starts a thread, so the child process runs the test binary afresh up to
  // that statement instead of going on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Native::CView* view = Native::CreateView(nullptr, Native::MakeRect(0, 0, 10, 10));
  Native::CWindow* window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 10, 10), 0);
  EXPECT_DEATH(OnOtherThread([&] { Native::SetFrame(view, Native::MakeRect(1, 1, 5, 5)); }), "SetFrame on a view");
  EXPECT_DEATH(OnOtherThread([&] { Native::SetNeedsDisplay(view, true); }), "SetNeedsDisplay on a view");
  // A plain message send is checked as well, and the report names its selector.
  EXPECT_DEATH(OnOtherThread([&] { Native::SendBool(view, "isFlipped"); }), "isFlipped on a view");
  EXPECT_DEATH(OnOtherThread([&] { Native::OrderFront(window); }), "OrderFront on a window");
  // The deaths happened in child processes: here both objects are still alive and owned, and are
  // released on the thread that made them.
  Native::Release(window);
  Native::Release(view);
}

TEST(NativeThreadCheck, OwningThreadAndOtherObjectsPassUnchecked) {
  Native::CView* view = Native::CreateView(nullptr, Native::MakeRect(0, 0, 10, 10));
  Native::SetFrame(view, Native::MakeRect(1, 1, 5, 5));
  EXPECT_EQ(Native::Frame(view).size.width, 5);
  Native::CObject* object = Native::CreateInstance(Native::ObjectClass());
  // No expectation is needed: a check that fired would end the whole test process.
  OnOtherThread([&] { Native::Send(object, "anything"); });
  Native::Release(object);
  Native::Release(view);
}

}  // namespace

#endif
