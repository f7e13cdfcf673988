#pragma once
// The three subscriptions a viewer keeps on the object it shows: the object's
// value changes and its begin- and end-capture events, moved together when the
// viewer is rebound. The commands are borrowed from the viewer.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

class CCaptureSubscriptions {
public:
  CCaptureSubscriptions(Core::ICommand& valueChanged, Core::ICommand& beginCapture, Core::ICommand& endCapture)
      : m_valueChanged(valueChanged), m_beginCapture(beginCapture), m_endCapture(endCapture) {}

  // object is a captured value or object of the data model.  [main]
  template <class Object>
  void Connect(Object& object) {
    object.GetValueChangedEventProvider().Connect(m_valueChanged);
    object.GetBeginCaptureEventProvider().Connect(m_beginCapture);
    object.GetEndCaptureEventProvider().Connect(m_endCapture);
  }
  template <class Object>
  void Disconnect(Object& object) {  // [main]
    object.GetValueChangedEventProvider().Disconnect(&m_valueChanged);
    object.GetBeginCaptureEventProvider().Disconnect(&m_beginCapture);
    object.GetEndCaptureEventProvider().Disconnect(&m_endCapture);
  }

private:
  Core::ICommand& m_valueChanged;
  Core::ICommand& m_beginCapture;
  Core::ICommand& m_endCapture;
};

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
