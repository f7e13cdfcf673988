#pragma once
// A fixture for tests that show the layer's windows on an X display: a
// virtual X server of the test's own and a presenter on it, the layer's
// presenter while the test runs. Skipped where Xvfb is not installed.

#include <gtest/gtest.h>

#include <memory>

#include "Platform/Native/X11Presenter.h"
#include "support/Xvfb.h"

struct _XDisplay;

namespace Platform {
namespace Native {
class CWindow;
}
}  // namespace Platform

namespace NativeTest {

class CX11TestDisplay : public ::testing::Test {
protected:
  // Starts the server with a screen of the size given and sets the presenter;
  // the caller returns when IsSkipped() or HasFatalFailure() says so.
  void OpenDisplay(int width = 320, int height = 240);
  // Orders the window front and draws it; its X window once the display
  // shows it, 0 when it does not come.
  unsigned long ShowWindow(Platform::Native::CWindow* window);
  void TearDown() override { presenter.reset(); }  // before its server goes

  std::unique_ptr<NimbalTest::CXvfb> server;
  std::unique_ptr<Platform::Native::CX11Presenter> presenter;
  _XDisplay* dpy = nullptr;
};

}  // namespace NativeTest
