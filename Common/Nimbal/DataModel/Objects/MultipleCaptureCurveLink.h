#pragma once
// A curve multi-link: the sources' functions combined by an N-ary operation
// (sum by default; difference, division, product) are written to every target
// other than the source that changed.

#include <memory>

#include "Nimbal/DataModel/MultipleCaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/Math/FunctionsAggregate.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Runs on the thread that notifies its sources; no locks.
class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve> {
public:
  CMultipleCaptureCurveLink();
  ~CMultipleCaptureCurveLink() override;

  // The combination becomes a new empty aggregate of the prototype's kind; the
  // caller keeps the prototype.  [main]
  void SetCombineFunction(const Math::TNFunctionsAggregate<Math::IFunction>& prototype);

protected:
  void Update(IConstCaptureCurve* changed) override;

private:
  std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> m_combination;  // owns its operands
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
