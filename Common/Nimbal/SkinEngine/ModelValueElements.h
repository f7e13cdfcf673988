#pragma once
// The MODEL elements that define value objects: PARAM, STRING, CURVE, the
// formula objects FORMULA_PARAM, FORMULA_CURVE and FORMULA_SURFACE, the
// values at a point CURVE_VALUE_PARAM and SURFACE_VALUE_PARAM, and the
// recorders CURVE_FROM_PARAM_OVER_TIME and SURFACE_FROM_CURVE_OVER_TIME.
// An object is created only when its identifier (or a sub-name) is referred
// to; its sources start as the model's not-found objects and are connected by
// deferred commands at the MODEL close. Main thread.

namespace Nimbal {
namespace SkinEngine {

class CSkinModelFactory;

// Adds the elements' pre-parse and parse handlers to the factory.
void RegisterModelValueElements(CSkinModelFactory& factory);

}  // namespace SkinEngine
}  // namespace Nimbal
