#include "Nimbal/GUI/NativeEvent.h"

namespace Nimbal {
namespace GUI {
namespace Private {

namespace Native = Platform::Native;

COSXNativeEvent::COSXNativeEvent(Native::CObject* receiver, Native::Selector selector)
    : m_receiver(receiver), m_selector(selector) {}

void COSXNativeEvent::CallDefault(Native::CClass* superclass) {
  if (superclass == nullptr || m_selector == nullptr || m_receiver == nullptr) return;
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

}  // namespace Private
}  // namespace GUI
}  // namespace Nimbal
