#pragma once
// The interfaces every value object of the data model is seen through: an
// observable value (Core/Value.h), a capture state (Core/Capture.h) and, for
// objects, an information record.
//
// Instances in use:
//   float                     + IConstParamInfo    parameters
//   const Math::IFunction&    + IConstCurveInfo    curves
//   const Math::IBinaryFunction& + IConstSurfaceInfo surfaces
//   const char*               + IConstStringInfo   strings
//   const char*  (no record)                        texts
//
// Contract of every implementation: listeners run synchronously on the writer's
// thread, in connection order; whether an equal write notifies is a property of
// each class (parameters and strings: only on a change; curves, surfaces and
// texts: on every write). A function value is a reference to the object's own
// clone and a text a pointer into its own buffer (never null), both valid until
// the next write. Both GetInfo forms return the same embedded record.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/Disconnect.h"
#include "Nimbal/Core/Value.h"

namespace Nimbal {
namespace DataModel {

template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture {};

template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture {};

template <class T, class IInfo>
class TIConstCaptureObject : public virtual TIConstCaptureValue<T> {
public:
  virtual const IInfo& GetInfo() const = 0;  // [main]
  virtual IInfo& GetInfo() = 0;              // [main]
};

template <class T, class IInfo>
class TICaptureObject : public virtual TIConstCaptureObject<T, IInfo>, public virtual TICaptureValue<T> {};

// An object that publishes another object's value and can be cut loose from it.
template <class T, class IInfo>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect, public virtual TIConstCaptureObject<T, IInfo> {};

template <class T, class IInfo>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<T, IInfo>,
                               public virtual TICaptureObject<T, IInfo> {};

}  // namespace DataModel
}  // namespace Nimbal
