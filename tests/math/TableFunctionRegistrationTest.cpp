// Table functions and swept recorders carry the identifiers of the
// stored-identifier table and are registered under them, alone and with the
// interface they are read as.

#include <gtest/gtest.h>

#include <string>

#include "Nimbal/Math/LUTFunction.h"
#include "Nimbal/Math/SweptCurvesFunction.h"
#include "Nimbal/Math/SweptValues.h"
#include "support/FunctionRegistration.h"

namespace {

using namespace Nimbal::Math;

TEST(TableFunctionRegistration, ClassesCarryAndAreRegisteredUnderTheTableIdentifiers) {
  // These strings serve as lookup names in the table of identifiers, so the spelling counts down
  // to the spaces between the closing brackets.
  const std::string table = "<Nimbal::Core::TLookupTable<float, Nimbal::Core::";
  // The three closing brackets end the interpolator, the lookup table and the function template
  // around it. Putting a template name such as TLUTFunction in front therefore completes the class
  // name.
  const std::string nearest = table + "TNearestInterpolator<float, float> > >";
  const std::string linear = table + "TLinearInterpolator<float, float> > >";
  const std::string spline = table + "TConstrainedSplineInterpolator<float, float> > >";
  // The spline table appears under three function templates, the nearest and linear ones under
  // TLUTFunction alone. Pairing a name with another class's id would make the check compare the
  // wrong two.
  NimbalTest::ExpectFunctionsRegisteredUnderTableIdentifiers({
      {"Nimbal::Math::TLUTFunction" + nearest, TLUTFunction<CNearestLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TLUTFunction" + linear, TLUTFunction<CLinearLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TLUTFunction" + spline, TLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TCircularLUTFunction" + spline, TCircularLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TDeprecatedCircularLUTFunction" + spline,
       TDeprecatedCircularLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::CSweptValues", CSweptValues::GetStaticClassId()},
      {"Nimbal::Math::CSweptCurvesFunction", CSweptCurvesFunction::GetStaticClassId()},
  });
}

}  // namespace
