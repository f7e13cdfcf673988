#pragma once
// What View.cpp lends the layer's other sources (windows and events); not part
// of the layer's interface.

#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

// The input selectors that climb the responder chain.
extern const char* const kInputSelectors[13];
NRect BaseVisibleRect(CView* view);  // in base coordinates
void SetWindowOfTree(CView* view, CWindow* window);
// "canBecomeKeyView" of views the keyboard works: YES while shown.
void AnswerShown(CObject* self, Selector selector, CMessage& message);

}  // namespace Native
}  // namespace Platform
