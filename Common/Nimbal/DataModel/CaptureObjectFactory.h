#pragma once
// Value factories with a capture state and an information record: the reading
// side subscribes to the value-changed event and, when it wants the value, asks
// for a fresh copy that it then owns (CreateValue). Nothing it holds points
// into the writer's memory, which is how values cross threads.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Value.h"

namespace Nimbal {
namespace DataModel {

template <class T>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>, public virtual Core::IConstCapture {};

template <class T>
class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                              public virtual TIConstCaptureValueFactory<T>,
                              public virtual Core::ICapture {};

template <class T, class Info>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T> {
public:
  // Both return the same borrowed record. [any]
  virtual const Info* GetObjectInfo() const = 0;
  virtual const Info* GetInfo() const = 0;
};

template <class T, class Info>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, Info>,
                               public virtual TICaptureValueFactory<T> {};

}  // namespace DataModel
}  // namespace Nimbal
