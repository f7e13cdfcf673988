/*
 * Wraps native messages so that a handler can read them as toolkit events and still pass them on
 * to the superclass. The native event classes store receiver, selector and one argument in a
 * message record, which CallDefault sends on. The toolkit events hold a reference to such a
 * message and work out positions, keys and wheel steps from its native event when asked, so the
 * message must outlive them. Messages without a native event give neutral answers.
 */
#include "Nimbal/GUI/NativeEvent.h"

#include <cmath>
#include <limits>

#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace GUI {
namespace Private {

namespace Native = Platform::Native;

COSXNativeEvent::COSXNativeEvent(Native::CObject* receiver, Native::Selector selector)
    : m_receiver(receiver), m_selector(selector) {}

void COSXNativeEvent::CallDefault(Native::CClass* superclass) {
  if (superclass == nullptr || m_selector == nullptr || m_receiver == nullptr) return;
  // Sending a selector the superclass does not implement would raise an Objective-C exception, so
  // such a message is dropped.
  if (!Native::ClassRespondsTo(superclass, m_selector)) return;
  Native::SendSuper(m_receiver, superclass, m_selector, m_message);
}

COSXNativeBoolEvent::COSXNativeBoolEvent(Native::CObject* receiver, Native::Selector selector, bool argument)
    : COSXNativeEvent(receiver, selector) {
  m_message.flag = argument;
}

COSXNativeBoolReturnEvent::COSXNativeBoolReturnEvent(Native::CObject* receiver, Native::Selector selector)
    : COSXNativeEvent(receiver, selector) {}

COSXNativeNSEvent::COSXNativeNSEvent(Native::CObject* receiver, Native::Selector selector, Native::CObject* argument)
    : COSXNativeEvent(receiver, selector) {
  m_message.object = argument;
}

COSXNativeDrawEvent::COSXNativeDrawEvent(Native::CObject* receiver, Native::Selector selector, const Native::NRect& rect)
    : COSXNativeEvent(receiver, selector) {
  m_message.rect = rect;
}

COSXNativeHitTestEvent::COSXNativeHitTestEvent(Native::CObject* receiver, Native::Selector selector,
                                               const Native::NPoint& point)
    : COSXNativeEvent(receiver, selector) {
  m_message.point = point;
}

COSXNativeNotificationEvent::COSXNativeNotificationEvent(Native::CObject* receiver, Native::Selector selector,
                                                         Native::CObject* notification)
    : COSXNativeEvent(receiver, selector) {
  m_message.object = notification;
}

Nimbal::Core::C2DPoint COSXMouseEvent::GetPosition() const {
  Native::CEvent* event = m_message.GetNSEvent();
  Native::CView* view = OSXGUIUtils::AsNSView(m_message.GetReceiver());
  if (event == nullptr || view == nullptr) return Nimbal::Core::C2DPoint();
  // A null source view stands for window coordinates, which is how AppKit reports an event's
  // location.
  const Native::NPoint p = Native::ConvertPoint(nullptr, Native::LocationInWindow(event), view);
  return OSXGUIUtils::PointFromNative(p, view);
}

// The modifiers are those stored in the event, not the keyboard's state at the time of the call;
// without an event the answer is false.
bool COSXMouseEvent::IsModifierDown(int32_t key) const {
  return OSXGUIUtils::IsNativeModifierDown(key, m_message.GetNSEvent());
}

bool COSXMouseEvent::IsButtonDown(int32_t button) const {
  // Codes run left, right, other, while the constructor takes its flags as left, other, right.
  switch (button) {
    case 0: return m_left;
    case 1: return m_right;
    case 2: return m_other;
    default: return false;
  }
}

bool COSXMouseEvent::IsAnyButtonDown() const {
  // Code 3 has no flag and answers false, so the result rests on the three stored flags.
  for (int32_t button = 0; button <= 3; ++button)
    if (IsButtonDown(button)) return true;
  return false;
}

int32_t COSXKeyEvent::GetKeyCode() const {
  Native::CEvent* event = m_message.GetNSEvent();
  return event != nullptr ? OSXGUIUtils::TranslateKeyCode(event) : kKeyNone;
}

int32_t COSXKeyEvent::GetCharacter() const {
  Native::CEvent* event = m_message.GetNSEvent();
  if (event == nullptr) return -1;
  const std::u32string chars = Native::Characters(event);
  if (chars.size() != 1) return -1;
  // Keeps the low byte and reads it as signed: 'A' gives 65, while U+00E9 gives 0xE9, which is
  // -23.
  return static_cast<int8_t>(static_cast<uint8_t>(chars[0] & 0xFF));
}

bool COSXKeyEvent::IsModifierDown(int32_t key) const {
  return OSXGUIUtils::IsNativeModifierDown(key, m_message.GetNSEvent());
}

bool COSXModifierKeyEvent::IsModifierDown(int32_t key) const {
  // Asks the wrapped message, because the event's own GetNativeEvent is the empty one and carries
  // no flags.
  return OSXGUIUtils::IsNativeModifierDown(key, m_message.GetNSEvent());
}

int32_t COSXMouseWheelEvent::GetDelta() const {
  Native::CEvent* event = m_message.GetNSEvent();
  if (event == nullptr) return 0;
  // Fractions are dropped for each event and not carried over: 0.4 gives 0 and -1.7 gives -1.
  const double delta = std::trunc(Native::DeltaY(event));
  // Out-of-range or NaN deltas from outside give no movement rather than undefined conversion.
  if (!(std::fabs(delta) <= static_cast<double>(std::numeric_limits<int32_t>::max()))) return 0;
  return static_cast<int32_t>(delta);
}

bool COSXMouseWheelEvent::IsModifierDown(int32_t key) const {
  return OSXGUIUtils::IsNativeModifierDown(key, m_message.GetNSEvent());
}

}  // namespace Private
}  // namespace GUI
}  // namespace Nimbal
