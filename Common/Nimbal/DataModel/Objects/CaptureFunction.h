#pragma once
// The common body of curves and surfaces: a data object holding a private
// clone of a function (F is Math::IFunction or Math::IBinaryFunction) with an
// embedded record of type Info, seen through IInfo.
//
// A write clones its argument before letting the old function go, so writing
// the object's own current function back is safe. Functions cannot be
// compared: every write notifies value-changed. The value is never null.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/CaptureValue.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// The read-only form: the capture state is there (it can be seen) but only the
// read-write form offers BeginCapture and EndCapture.
template <class F, class IInfo, class Info>
class TConstCaptureFunction : public virtual TIConstCaptureObject<const F&, IInfo>, protected Core::CCapture {
public:
  TConstCaptureFunction(const TConstCaptureFunction&) = delete;
  TConstCaptureFunction& operator=(const TConstCaptureFunction&) = delete;
  // Notifies nothing; deletes an owned function.
  ~TConstCaptureFunction() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  const F& GetValue() const override { return *m_value.Get(); }                            // [main]
  const IInfo& GetInfo() const override { return m_info; }                                 // [main]
  IInfo& GetInfo() override { return m_info; }                                             // [main]
  using Core::CCapture::GetBeginCaptureEventProvider;
  using Core::CCapture::GetEndCaptureEventProvider;
  using Core::CCapture::IsCaptured;

protected:
  // Holds function (a null one replaced by an owned clone of fallback).
  TConstCaptureFunction(const F* function, bool owned, const F& fallback) {
    if (function != nullptr) {
      m_value.Set(function, owned);
    } else {
      m_value.Set(fallback.Clone(), true);
    }
  }

  Info& GetRecord() { return m_info; }

  void Store(const F& function) {
    F* copy = function.Clone();
    m_value.Set(copy, true);
    m_valueChanged.Notify();
  }

private:
  Info m_info;
  Core::TOwnership<const F> m_value;
  Core::CEventProvider m_valueChanged;
};

// The read-write form over one of the read-only classes.
template <class Base, class F, class IInfo>
class TCaptureFunction : public Base, public virtual TICaptureObject<const F&, IInfo> {
public:
  TCaptureFunction() : Base(nullptr, true) {}

  void SetValue(const F& function) override { this->Store(function); }  // [main]
  using Core::CCapture::BeginCapture;
  using Core::CCapture::EndCapture;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
