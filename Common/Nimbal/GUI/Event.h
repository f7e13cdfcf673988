#pragma once
// Toolkit events: each carries the native message it came from (or an empty
// one). Events are stack objects valid for one call; targets do not keep them.

#include <cstdint>

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/Core/2DRectangle.h"
#include "Platform/Native/Event.h"

namespace Nimbal {
namespace GUI {

// A native message: the receiver, the selector and the arguments of one method
// call on a view, replayable on a native superclass.
class INativeEvent {
public:
  // Replays the call with the superclass's method and keeps its result; nothing
  // when the superclass or the selector is missing or the superclass has no such method.
  virtual void CallDefault(Platform::Native::CClass* superclass) = 0;
  virtual Platform::Native::CObject* GetReceiver() const = 0;
  virtual Platform::Native::Selector GetSelector() const = 0;
  virtual Platform::Native::CEvent* GetNSEvent() const = 0;    // null unless an input message
  virtual const Platform::Native::CMessage* GetArguments() const = 0;  // null without arguments
  virtual ~INativeEvent() {}
};

class IEvent {
public:
  virtual INativeEvent& GetNativeEvent() = 0;
  virtual ~IEvent() {}
};

class IPositionEvent : public virtual IEvent {
public:
  virtual Nimbal::Core::C2DPoint GetPosition() const = 0;
};

// Modifier keys: 0 option, 1 shift, 2 control. Buttons: 0 left, 1 right, 2 other.
class IMouseEvent : public virtual IPositionEvent {
public:
  virtual bool IsModifierDown(int32_t key) const = 0;
  virtual bool IsButtonDown(int32_t button) const = 0;
  virtual bool IsAnyButtonDown() const = 0;
};

// Key codes: 0 an ordinary character (GetCharacter), 1 return, 2 space, 4 escape,
// 5 shift, 6 option, 7 to 10 up, down, left, right, 11 page up, 12 page down, 15 none.
class IKeyEvent : public virtual IEvent {
public:
  virtual int32_t GetKeyCode() const = 0;
  virtual int32_t GetCharacter() const = 0;  // -1 unless exactly one character
  virtual bool IsModifierDown(int32_t key) const = 0;
  virtual bool IsValid() const = 0;
};

class IMouseWheelEvent : public virtual IEvent {
public:
  virtual int32_t GetDelta() const = 0;
  virtual bool IsModifierDown(int32_t key) const = 0;
};

class ISizeEvent : public virtual IEvent {
public:
  virtual Nimbal::Core::C2DPoint GetSize() const = 0;
};

class IEnableEvent : public virtual IEvent {
public:
  virtual bool IsEnabled() const = 0;
};

class IWindowCreateEvent : public virtual IEvent {
public:
  virtual Nimbal::Core::C2DRectangle GetRect() const = 0;
};

}  // namespace GUI
}  // namespace Nimbal
