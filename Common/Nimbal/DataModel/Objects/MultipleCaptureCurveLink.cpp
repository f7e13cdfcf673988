/*
 * Combines clones of the sources' functions in one aggregate, which holds operands only while
 * Update runs. A new combine function can therefore replace it without carrying anything over.
 */
#include "Nimbal/DataModel/Objects/MultipleCaptureCurveLink.h"

#include "Nimbal/Math/FunctionsOperation.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_combination(new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(0, true)) {}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink() {}

void CMultipleCaptureCurveLink::SetCombineFunction(const Math::TNFunctionsAggregate<Math::IFunction>& prototype) {
  m_combination.reset(prototype.CreateEmptyAggregate(true));
  PushSetting();
}

void CMultipleCaptureCurveLink::Update(IConstCaptureCurve* changed) {
  const int count = GetSourceCount();
  m_combination->SetCount(count);
  // The aggregate owns its operands, hence the clones; writing a target that is also a source
  // cannot alter them.
  for (int i = 0; i < count; ++i) m_combination->SetFunction(i, GetSource(i)->GetValue().Clone());
  for (int i = 0; i < GetTargetCount(); ++i) {
    if (!IsSame(GetTarget(i), changed)) GetTarget(i)->SetValue(*m_combination);
  }
  // Releases the clones.
  m_combination->SetCount(0);
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
