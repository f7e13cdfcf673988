// Every constant, proxy, combination, composition and operation carries the
// identifier that the table of stored identifiers gives it and is registered
// under it, alone and with the interface it is read as.

#include <gtest/gtest.h>

#include <cstring>

#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/FunctionProxy.h"
#include "Nimbal/Math/FunctionsCombination.h"
#include "Nimbal/Math/FunctionsComposition.h"
#include "Nimbal/Math/FunctionsOperation.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "support/ClassIdTable.h"

using namespace Nimbal::Math;
namespace FL = Nimbal::Math::FunctionsLibrary;

namespace {

// Each class is found in the table by name. Its static identifier is then compared with the row's,
// and the factory is asked twice whether it knows the class, so a row, an identifier and a
// registration must all agree for a class to pass.
TEST(CompositeFunctions, CarryAndAreRegisteredUnderTheTableIdentifiers) {
  // The name is the key of the table search and is compared character for character, so template
  // classes must be spelled as the table spells them, with the full address-of argument.
  struct Class {
    const char* name;
    const char* id;
  };
  const Class classes[] = {
      {"Nimbal::Math::CConstant", CConstant::GetStaticClassId()},
      {"Nimbal::Math::CConstantFunction", CConstantFunction::GetStaticClassId()},
      {"Nimbal::Math::CConstantBinaryFunction", CConstantBinaryFunction::GetStaticClassId()},
      {"Nimbal::Math::CConstantComposition", CConstantComposition::GetStaticClassId()},
      {"Nimbal::Math::CConstantsCombination", CConstantsCombination::GetStaticClassId()},
      {"Nimbal::Math::CFunctionProxy", CFunctionProxy::GetStaticClassId()},
      {"Nimbal::Math::CBinaryFunctionProxy", CBinaryFunctionProxy::GetStaticClassId()},
      {"Nimbal::Math::CFunctionsCombination", CFunctionsCombination::GetStaticClassId()},
      {"Nimbal::Math::CBinaryFunctionsCombination", CBinaryFunctionsCombination::GetStaticClassId()},
      {"Nimbal::Math::CFunctionsComposition", CFunctionsComposition::GetStaticClassId()},
      {"Nimbal::Math::CBinaryFunctionComposition", CBinaryFunctionComposition::GetStaticClassId()},
      {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Sum>",
       TFunctionsOperation<&FL::Sum>::GetStaticClassId()},
      {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Difference>",
       TFunctionsOperation<&FL::Difference>::GetStaticClassId()},
      {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Product>",
       TFunctionsOperation<&FL::Product>::GetStaticClassId()},
      {"Nimbal::Math::TFunctionsOperation<&Nimbal::Math::FunctionsLibrary::Division>",
       TFunctionsOperation<&FL::Division>::GetStaticClassId()},
  };
  int count = 0;
  // The call also fills in count, which bounds the search below.
  const NimbalTest::SClassIdEntry* table = NimbalTest::GetCreatableClassTable(&count);
  Nimbal::Runtime::CObjectsFactory& registry = Nimbal::Runtime::CObjectsFactory::GetInstance();
  for (const Class& c : classes) {
    SCOPED_TRACE(c.name);
    const NimbalTest::SClassIdEntry* entry = nullptr;
    // The search stops at the first row with the name; a name the table lacks leaves entry null.
    for (int i = 0; i < count && !entry; ++i) {
      if (std::strcmp(table[i].className, c.name) == 0) entry = &table[i];
    }
    // The lines below read through entry, so a missing row ends the whole test here and the
    // classes after it go unchecked.
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ(entry->text, c.id);
    ASSERT_NE(nullptr, entry->interfaceId);
    // Registered under its own identifier, a class can be made as its concrete type; the next
    // check covers making it as its interface.
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->text));
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->interfaceId));
  }
}

}  // namespace
