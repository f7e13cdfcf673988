#pragma once
// A read-only parameter, curve or surface whose value is a compiled formula over
// other data objects. Each name the formula uses is bound, by name, to a source
// object of its kind; from then on a change of a source is handed to the formula
// and announced once, and the gestures on the sources are announced as one: the
// first begin-capture and the last end-capture (the object counts them).
//
// Nothing is computed ahead: the parameter evaluates the formula's constant at
// each read, the curve and surface hand out the formula's function itself.
//
// Instances (I, Base, Wrapper):
//   CParametrizedCaptureParam    IConstant        CConstantToCaptureParamAdapter
//   CParametrizedCaptureCurve    IFunction        CConstCaptureCurve
//   CParametrizedCaptureSurface  IBinaryFunction  CConstCaptureSurface
// Sources are borrowed: they must outlive the object or be dropped with
// Disconnect first. Owner's thread; no locks.

#include <map>
#include <memory>
#include <string>

#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Nimbal/Math/ParametrizedFunction.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

template <class I, class Base, class Wrapper>
class TParametrizedCaptureObject : public Base, public virtual Wrapper {
public:
  // Takes the formula over (may be null: the base's own default value).
  explicit TParametrizedCaptureObject(Math::TIParametrizedFunction<I>* formula);
  TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
  TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;
  // Drops every binding, then deletes the formula.
  ~TParametrizedCaptureObject() override;

  // Binds the variable name to source (replacing an earlier binding of the
  // name), hands its current value to the formula and announces a change when
  // the formula's value changed. A name the formula does not use binds but
  // never changes anything.  [main]
  void ConnectValueParameter(const char* name, IConstCaptureParam& source);
  void ConnectCurveParameter(const char* name, IConstCaptureCurve& source);
  void ConnectSurfaceParameter(const char* name, IConstCaptureSurface& source);

  // Drops every binding and forgets the gestures in progress; fires nothing.
  // The formula keeps the last values it was given.  [main]
  void Disconnect() override;

  // True while a gesture on one of the bound sources is in progress.  [main]
  bool IsCaptured() const override { return m_captureCount > 0; }

  const Math::TIParametrizedFunction<I>* GetFormula() const { return m_formula.get(); }  // [main]
  int GetBindingsCount() const;                                                          // [main]

private:
  template <class S>
  class THandler;
  template <class S>
  using TBindings = std::map<std::string, std::unique_ptr<THandler<S>>>;

  template <class S>
  void Bind(TBindings<S>& bindings, const char* name, S& source);
  bool Apply(const std::string& name, const IConstCaptureParam& source);
  bool Apply(const std::string& name, const IConstCaptureCurve& source);
  bool Apply(const std::string& name, const IConstCaptureSurface& source);
  void OnSourceValueChanged(bool changed);
  void OnSourceBeginCapture();
  void OnSourceEndCapture();

  std::unique_ptr<Math::TIParametrizedFunction<I>> m_formula;
  TBindings<IConstCaptureParam> m_valueBindings;
  TBindings<IConstCaptureCurve> m_curveBindings;
  TBindings<IConstCaptureSurface> m_surfaceBindings;
  int m_captureCount;
};

typedef TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                   TIConstCaptureObjectWrapper<float, IConstParamInfo>>
    CParametrizedCaptureParam;
typedef TParametrizedCaptureObject<Math::IFunction, CConstCaptureCurve,
                                   TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>
    CParametrizedCaptureCurve;
typedef TParametrizedCaptureObject<Math::IBinaryFunction, CConstCaptureSurface,
                                   TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>
    CParametrizedCaptureSurface;

extern template class TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                 TIConstCaptureObjectWrapper<float, IConstParamInfo>>;
extern template class TParametrizedCaptureObject<Math::IFunction, CConstCaptureCurve,
                                                 TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
extern template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
