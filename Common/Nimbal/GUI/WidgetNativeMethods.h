#pragma once
// The methods of a widget's run-time view classes: each finds the widget through
// the view and hands the wrapped native message to the widget's handlers. Kept
// apart from Widget.cpp, which holds the widget's own behaviour. [main]

#include "Platform/Native/Object.h"

namespace Nimbal {
namespace GUI {

class CWidget;
class CWidgetBase;

struct CWidgetNativeMethods {
  // The tracker's instance variable that points back to its widget.
  static const char* const kTrackerIvar;
  // The selector the view's frame-changed notification is sent to.
  static const char* const kFrameChangedSelector;

  // The class of the objects that receive a widget's tracking-area messages.
  static Platform::Native::CClass* TrackerClass();
  // The class builder handed to the class registry; the context is the widget.
  static Platform::Native::CClass* BuildFor(Platform::Native::CClass* superclass, const char* name, void* context);

  using Trampoline = void(Platform::Native::CObject*, Platform::Native::Selector, Platform::Native::CMessage&);
  static Trampoline Input, HitTest, AcceptsFirstResponder, BecomeFirstResponder, ResignFirstResponder, CanBecomeKeyView,
      Dealloc, FrameChanged, VisibilityChanged, SetEnabled, SetShouldNotMove, ShouldNotMove, DrawRect, IsOpaque,
      MovedToWindow, AcceptsFirstMouse, Tracker;

 private:
  static CWidgetBase* Widget(Platform::Native::CObject* self);
  static CWidget* FullWidget(Platform::Native::CObject* self);
  static void CallSuperOfReceiver(Platform::Native::CObject* self, Platform::Native::Selector selector,
                                  Platform::Native::CMessage& message);
  static void FocusChange(Platform::Native::CObject* self, Platform::Native::Selector selector,
                          Platform::Native::CMessage& message, bool gaining);
  static Platform::Native::CClass* BuildTracker(Platform::Native::CClass* superclass, const char* name, void*);
};

}  // namespace GUI
}  // namespace Nimbal
