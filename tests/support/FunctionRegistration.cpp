/*
 * Checks function classes against the table of creatable classes. For each class it finds the
 * table entry by name, compares identifiers, asks the object factory about both registrations,
 * then creates an object and compares the identifier that it reports.
 */
#include "support/FunctionRegistration.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Nimbal/Math/Function.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "support/ClassIdTable.h"

namespace NimbalTest {

namespace {

const SClassIdEntry* FindEntry(const std::string& className) {
  int count = 0;
  const SClassIdEntry* table = GetCreatableClassTable(&count);
  for (int i = 0; i < count; ++i) {
    // Compares text, as className is a std::string; the result points into the table itself.
    if (className == table[i].className) return &table[i];
  }
  return nullptr;
}

}  // namespace

void ExpectFunctionsRegisteredUnderTableIdentifiers(const std::vector<SFunctionClass>& classes) {
  Nimbal::Runtime::CObjectsFactory& registry = Nimbal::Runtime::CObjectsFactory::GetInstance();
  for (const auto& c : classes) {
    SCOPED_TRACE(c.name);
    const SClassIdEntry* entry = FindEntry(c.name);
    // An ASSERT failure leaves the whole function, so the classes after this one go unchecked; an
    // EXPECT failure lets the loop continue.
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ(entry->text, c.id);
    ASSERT_NE(nullptr, entry->interfaceId);
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->text));
    EXPECT_TRUE(registry.IsRegistered(entry->text, entry->interfaceId));
    Nimbal::Serialization::ITypeSerializable* created = nullptr;
    // The object is requested through the interface named in its entry. Any identifier other than
    // the binary one is taken as IFunction.
    if (std::strcmp(entry->interfaceId, Nimbal::Runtime::ClassIds::IBinaryFunction) == 0) {
      created = Nimbal::Runtime::CreateObject<Nimbal::Math::IBinaryFunction>(entry->text);
    } else {
      created = Nimbal::Runtime::CreateObject<Nimbal::Math::IFunction>(entry->text);
    }
    ASSERT_NE(nullptr, created);
    EXPECT_STREQ(entry->text, created->GetTypeId());
    delete created;
  }
}

}  // namespace NimbalTest
