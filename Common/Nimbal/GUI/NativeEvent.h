#pragma once
// Native messages as the view methods wrap them, and the plain toolkit events
// built on them.

#include "Nimbal/GUI/Event.h"
#include "Platform/Native/Event.h"

namespace Nimbal {
namespace GUI {
namespace Private {

// A message without argument; the base of the others, which differ only in the
// arguments and results their message record holds.
class COSXNativeEvent : public virtual IEvent, public virtual INativeEvent {
public:
  COSXNativeEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector);
  void CallDefault(Platform::Native::CClass* superclass) override;
  Platform::Native::CObject* GetReceiver() const override { return m_receiver; }
  Platform::Native::Selector GetSelector() const override { return m_selector; }
  Platform::Native::CEvent* GetNSEvent() const override { return nullptr; }
  const Platform::Native::CMessage* GetArguments() const override { return nullptr; }
  INativeEvent& GetNativeEvent() override { return *this; }

protected:
  Platform::Native::CObject* m_receiver;
  Platform::Native::Selector m_selector;
  Platform::Native::CMessage m_message;
};

class COSXNativeBoolEvent : public COSXNativeEvent {
public:
  COSXNativeBoolEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector, bool argument);
  bool GetArgument() const { return m_message.flag; }
};

class COSXNativeBoolReturnEvent : public COSXNativeEvent {
public:
  COSXNativeBoolReturnEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector);
  bool GetResult() const { return m_message.boolResult; }
  void SetResult(bool result) { m_message.boolResult = result; }
};

class COSXNativeNSEvent : public COSXNativeEvent {
public:
  COSXNativeNSEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector,
                    Platform::Native::CObject* argument);
  Platform::Native::CEvent* GetNSEvent() const override { return Platform::Native::AsEvent(m_message.object); }
};

class COSXNativeDrawEvent : public COSXNativeEvent {
public:
  COSXNativeDrawEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector,
                      const Platform::Native::NRect& rect);
  const Platform::Native::CMessage* GetArguments() const override { return &m_message; }
};

class COSXNativeHitTestEvent : public COSXNativeEvent {
public:
  COSXNativeHitTestEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector,
                         const Platform::Native::NPoint& point);
  const Platform::Native::CMessage* GetArguments() const override { return &m_message; }
  Platform::Native::CObject* GetResult() const { return m_message.result; }
  void SetResult(Platform::Native::CObject* result) { m_message.result = result; }
};

class COSXNativeNotificationEvent : public COSXNativeEvent {
public:
  COSXNativeNotificationEvent(Platform::Native::CObject* receiver, Platform::Native::Selector selector,
                              Platform::Native::CObject* notification);
};

// An empty native message: no receiver, no selector; CallDefault does nothing.
class CDummyEvent : public COSXNativeEvent {
public:
  CDummyEvent() : COSXNativeEvent(nullptr, nullptr) {}
};

// A plain toolkit event on a native message.
class CEvent : public virtual IEvent {
public:
  explicit CEvent(INativeEvent& message) : m_message(message) {}
  INativeEvent& GetNativeEvent() override { return m_message; }

private:
  INativeEvent& m_message;
};

class COSXSizeEvent : public virtual ISizeEvent {
public:
  explicit COSXSizeEvent(const Nimbal::Core::C2DPoint& size) : m_size(size) {}
  Nimbal::Core::C2DPoint GetSize() const override { return m_size; }
  INativeEvent& GetNativeEvent() override { return m_empty; }

private:
  Nimbal::Core::C2DPoint m_size;
  CDummyEvent m_empty;
};

// Carries the frame origin it was made from; answers (0, 0), as nothing reads it.
class COSXPositionEvent : public virtual IPositionEvent {
public:
  explicit COSXPositionEvent(const Nimbal::Core::C2DPoint& position) : m_position(position) {}
  Nimbal::Core::C2DPoint GetPosition() const override { return Nimbal::Core::C2DPoint(); }
  INativeEvent& GetNativeEvent() override { return m_empty; }

private:
  Nimbal::Core::C2DPoint m_position;
  CDummyEvent m_empty;
};

// Mouse events: the position in the receiver view (top-left coordinates) and
// the button flags the widget held when the event was built.
class COSXMouseEvent : public virtual IMouseEvent {
public:
  COSXMouseEvent(INativeEvent& message, bool left, bool other, bool right)
      : m_message(message), m_left(left), m_other(other), m_right(right) {}
  Nimbal::Core::C2DPoint GetPosition() const override;
  bool IsModifierDown(int32_t key) const override;
  bool IsButtonDown(int32_t button) const override;
  bool IsAnyButtonDown() const override;
  INativeEvent& GetNativeEvent() override { return m_message; }

private:
  INativeEvent& m_message;
  bool m_left;
  bool m_other;
  bool m_right;
};

class COSXKeyEvent : public virtual IKeyEvent {
public:
  explicit COSXKeyEvent(INativeEvent& message) : m_message(message) {}
  int32_t GetKeyCode() const override;
  int32_t GetCharacter() const override;
  bool IsModifierDown(int32_t key) const override;
  bool IsValid() const override { return true; }
  INativeEvent& GetNativeEvent() override { return m_message; }

private:
  INativeEvent& m_message;
};

// A change of the option or shift key, reported as a key of its own; its
// native event is empty, so passing it on replays nothing.
class COSXModifierKeyEvent : public virtual IKeyEvent {
public:
  COSXModifierKeyEvent(INativeEvent& message, int32_t keyCode) : m_message(message), m_keyCode(keyCode) {}
  int32_t GetKeyCode() const override { return m_keyCode; }
  int32_t GetCharacter() const override { return -1; }
  bool IsModifierDown(int32_t key) const override;
  bool IsValid() const override { return true; }
  INativeEvent& GetNativeEvent() override { return m_empty; }

private:
  INativeEvent& m_message;
  int32_t m_keyCode;
  CDummyEvent m_empty;
};

class COSXMouseWheelEvent : public virtual IMouseWheelEvent {
public:
  explicit COSXMouseWheelEvent(INativeEvent& message) : m_message(message) {}
  int32_t GetDelta() const override;  // deltaY truncated toward zero
  bool IsModifierDown(int32_t key) const override;
  INativeEvent& GetNativeEvent() override { return m_message; }

private:
  INativeEvent& m_message;
};

class COSXEnableEvent : public virtual IEnableEvent {
public:
  explicit COSXEnableEvent(COSXNativeBoolEvent& message) : m_message(message) {}
  bool IsEnabled() const override { return m_message.GetArgument(); }
  INativeEvent& GetNativeEvent() override { return m_message; }

private:
  COSXNativeBoolEvent& m_message;
};

class COSXOpenEvent : public virtual IWindowCreateEvent {
public:
  explicit COSXOpenEvent(const Nimbal::Core::C2DRectangle& rect) : m_rect(rect) {}
  Nimbal::Core::C2DRectangle GetRect() const override { return m_rect; }
  INativeEvent& GetNativeEvent() override { return m_empty; }

private:
  Nimbal::Core::C2DRectangle m_rect;
  CDummyEvent m_empty;
};

}  // namespace Private
}  // namespace GUI
}  // namespace Nimbal
