// Table functions, first-order responses and swept recorders carry the identifiers
// of the stored-identifier table and are registered under them, alone and with
// the interface they are read as.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Nimbal/Math/LUTFunction.h"
#include "Nimbal/Math/MonoQuadFrequencyResponse.h"
#include "Nimbal/Math/SweptCurvesFunction.h"
#include "Nimbal/Math/SweptValues.h"
#include "Nimbal/Math/TodBFunction.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "support/ClassIdTable.h"

namespace {

using namespace Nimbal::Math;
using namespace Nimbal::Audio::DSP::Algorithm;

const NimbalTest::SClassIdEntry* FindEntry(const std::string& className) {
  int count = 0;
  const NimbalTest::SClassIdEntry* table = NimbalTest::GetCreatableClassTable(&count);
  for (int i = 0; i < count; ++i) {
    if (className == table[i].className) return &table[i];
  }
  return nullptr;
}

TEST(TableFunctionRegistration, ClassesCarryAndAreRegisteredUnderTheTableIdentifiers) {
  const std::string table = "<Nimbal::Core::TLookupTable<float, Nimbal::Core::";
  const std::string nearest = table + "TNearestInterpolator<float, float> > >";
  const std::string linear = table + "TLinearInterpolator<float, float> > >";
  const std::string spline = table + "TConstrainedSplineInterpolator<float, float> > >";
  const struct {
    std::string name;
    const char* id;
  } classes[] = {
      {"Nimbal::Math::TLUTFunction" + nearest, TLUTFunction<CNearestLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TLUTFunction" + linear, TLUTFunction<CLinearLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TLUTFunction" + spline, TLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TCircularLUTFunction" + spline, TCircularLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Math::TDeprecatedCircularLUTFunction" + spline,
       TDeprecatedCircularLUTFunction<CSplineLookupTable>::GetStaticClassId()},
      {"Nimbal::Audio::DSP::Algorithm::CMonoQuadGain", CMonoQuadGain::GetStaticClassId()},
      {"Nimbal::Audio::DSP::Algorithm::CMonoQuadPhaseShift", CMonoQuadPhaseShift::GetStaticClassId()},
      {"Nimbal::Audio::DSP::Algorithm::CTodBFunction", CTodBFunction::GetStaticClassId()},
      {"Nimbal::Math::CSweptValues", CSweptValues::GetStaticClassId()},
      {"Nimbal::Math::CSweptCurvesFunction", CSweptCurvesFunction::GetStaticClassId()},
  };
  Nimbal::Runtime::CObjectsFactory& registry = Nimbal::Runtime::CObjectsFactory::GetInstance();
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    const NimbalTest::SClassIdEntry* entry = FindEntry(c.name);
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ(entry->text, c.id);
    ASSERT_NE(nullptr, entry->interfaceId);
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->text));
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->interfaceId));
    Nimbal::Serialization::ITypeSerializable* created = nullptr;
    if (std::strcmp(entry->interfaceId, Nimbal::Runtime::ClassIds::IBinaryFunction) == 0) {
      created = Nimbal::Runtime::CreateObject<IBinaryFunction>(entry->text);
    } else {
      created = Nimbal::Runtime::CreateObject<IFunction>(entry->text);
    }
    ASSERT_NE(nullptr, created);
    EXPECT_STREQ(entry->text, created->GetTypeId());
    delete created;
  }
}

}  // namespace
