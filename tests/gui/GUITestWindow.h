#pragma once
// A 200 x 100 titled window with its content view, for widget tests; undoes
// every adopted view before the window goes.

#include <gtest/gtest.h>

#include "Nimbal/GUI/WidgetAdapter.h"

class GUITestWindow : public ::testing::Test {
protected:
  void SetUp() override {
    window = Platform::Native::CreateWindow(nullptr, Platform::Native::MakeRect(0, 0, 200, 100),
                                            Platform::Native::kTitledWindowMask);
    content = Platform::Native::ContentView(window);
  }
  void TearDown() override {
    Nimbal::GUI::GetPendingObjectsList().DestroyAll();
    Platform::Native::Release(window);
  }
  Platform::Native::CWindow* window = nullptr;
  Platform::Native::CView* content = nullptr;
};
