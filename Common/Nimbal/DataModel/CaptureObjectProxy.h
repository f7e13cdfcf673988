#pragma once
// Interfaces of proxies: objects that stand in front of another object with
// the same interface and publish its notifications later (on a timer) instead
// of when they happen. I is the read-only interface, J the read-write one.

#include "Nimbal/Core/RefreshTime.h"

namespace Nimbal {
namespace DataModel {

class IProxyValueUpdate {
public:
  // Publishes a value change collected since the last publication.  [timer thread]
  virtual void Update() = 0;
  virtual ~IProxyValueUpdate() {}
};

template <class I>
class TIConstCaptureObjectProxy : public virtual I, public virtual IProxyValueUpdate {};

template <class I, class J>
class TICaptureObjectProxy : public virtual TIConstCaptureObjectProxy<I>, public virtual J {};

template <class I>
class TIConstCaptureObjectTimerProxy : public virtual TIConstCaptureObjectProxy<I>, public virtual Core::IRefreshTime {};

template <class I, class J>
class TICaptureObjectTimerProxy : public virtual TIConstCaptureObjectTimerProxy<I>,
                                  public virtual TICaptureObjectProxy<I, J> {};

}  // namespace DataModel
}  // namespace Nimbal
