#pragma once
// What Window.cpp lends the layer's views; not part of the layer's interface.

#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

void ForgetViewInWindow(CWindow* window, CView* view);  // first responder, pressed views

}  // namespace Native
}  // namespace Platform
