#pragma once
// A 200 x 100 titled window with its content view, for widget tests; undoes
// every adopted view before the window goes. Input helpers go through the
// window's event routing, as a user's would.

#include <gtest/gtest.h>

#include <vector>

#include "Nimbal/GUI/WidgetAdapter.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/Window.h"

class GUITestWindow : public ::testing::Test {
protected:
  void SetUp() override {
    window = Platform::Native::CreateWindow(nullptr, Platform::Native::MakeRect(0, 0, 200, 100),
                                            Platform::Native::kTitledWindowMask);
    content = Platform::Native::ContentView(window);
    Platform::Native::ClearShownMenus();
  }
  void TearDown() override {
    Platform::Native::ClearShownMenus();
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Platform::Native::Release(window);
  }
  // Each key pressed and released.
  void Type(const char* keys) {
    for (const char* k = keys; *k != 0; ++k) {
      const char key[2] = {*k, 0};
      Platform::Native::InjectKeyDown(window, key);
      Platform::Native::InjectKeyUp(window, key);
    }
  }
  // A left click at the widget's top-left corner.
  void Click(Nimbal::GUI::IWidget& widget) {
    const Platform::Native::NRect frame = Platform::Native::Frame(widget.GetNativeView());
    const Platform::Native::NPoint point = Platform::Native::MakePoint(frame.origin.x + 2, frame.origin.y + 2);
    Platform::Native::InjectMouseDown(window, 0, point);
    Platform::Native::InjectMouseUp(window, 0, point);
  }
  // The user opens a drop-down list and the script picks index (-1: dismissed).
  void Choose(Nimbal::GUI::IWidget& list, int index) {
    Platform::Native::ScriptMenuChoices(index < 0 ? std::vector<std::vector<int>>{{}}
                                                  : std::vector<std::vector<int>>{{index}});
    Click(list);
  }
  Platform::Native::CWindow* window = nullptr;
  Platform::Native::CView* content = nullptr;
};
