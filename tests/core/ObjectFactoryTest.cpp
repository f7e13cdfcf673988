/*
 * Checks how objects are created from a pair of identifier texts, one for the class and one for
 * the interface. Requests go through the free functions, the shared registry, a typed factory
 * called directly and a registry local to one test. The shared registry lives across tests, so
 * attempts to add to it here are ones it must refuse. The last tests compare the identifier
 * constants with stored tables and check the registry's contents.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataBuffer.h"
#include "TestShapes.h"
#include "support/ClassIdTable.h"

using namespace Nimbal::Runtime;
using Nimbal::Serialization::CDataBuffer;
using NimbalTest::CTestCircle;
using NimbalTest::CTestSquare;
using NimbalTest::ITestOther;
using NimbalTest::ITestShape;

namespace {

std::string Lower(const char* text) {
  std::string lower(text);
  // std::tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

TEST(ObjectFactory, CreatesRegisteredClassAsItselfAndAsItsInterface) {
  // The caller owns the created object, so each result goes straight into a unique_ptr.
  std::unique_ptr<ITestShape> shape(CreateObject<ITestShape>(CTestCircle::GetStaticClassId()));
  ASSERT_NE(nullptr, shape);
  // Wrapping one side in std::string compares the characters; two plain pointers would compare
  // addresses.
  EXPECT_EQ(CTestCircle::GetStaticClassId(), std::string(shape->GetTypeId()));
  EXPECT_FLOAT_EQ(1.0f, shape->GetSize());

  std::unique_ptr<CTestCircle> circle(CreateObject<CTestCircle>(CTestCircle::GetStaticClassId()));
  ASSERT_NE(nullptr, circle);
  // The registry's one-identifier form asks for the class joined with itself.
  std::unique_ptr<CTestCircle> same(static_cast<CTestCircle*>(CObjectsFactory::GetInstance().Create(CTestCircle::GetStaticClassId())));
  EXPECT_NE(nullptr, same);
}

TEST(ObjectFactory, FindsOnlyTheExactKeys) {
  const char* circle = CTestCircle::GetStaticClassId();
  const char* shape = ITestShape::GetStaticClassId();
  // Both halves of the key must match exactly, including letter case. A null or empty half finds
  // nothing, even beside a valid one.
  const struct {
    const char* classId;
    const char* interfaceId;
  } misses[] = {
      {circle, ITestOther::GetStaticClassId()},       // not registered for that interface
      {CTestSquare::GetStaticClassId(), shape},       // registered only as itself
      {nullptr, shape},
      {circle, nullptr},
      {"", shape},
      {circle, ""},
      {nullptr, nullptr},
      {"", ""},
      {"{0A1B2C3D-0000-4AAA-8000-0000000000C1}", shape},  // other letter case
  };
  for (const auto& miss : misses) {
    EXPECT_EQ(nullptr, CreateObject(miss.classId, miss.interfaceId))
        << (miss.classId ? miss.classId : "null") << " / " << (miss.interfaceId ? miss.interfaceId : "null");
  }
  // The interface half is as sensitive to letter case as the class half.
  std::string lowerShape = Lower(shape);
  EXPECT_EQ(nullptr, CreateObject(circle, lowerShape.c_str()));
}

TEST(ObjectFactory, FactoryRefusesIdentifiersOtherThanItsPair) {
  TObjectFactory<CTestCircle, ITestShape>& factory = TObjectFactory<CTestCircle, ITestShape>::GetInstance();
  const char* circle = CTestCircle::GetStaticClassId();
  EXPECT_EQ(nullptr, factory.Create(circle, circle));
  // The short form asks for the class as its own interface, which is not the pair this factory
  // serves.
  EXPECT_EQ(nullptr, factory.Create(circle));
  EXPECT_EQ(nullptr, factory.Create(nullptr, ITestShape::GetStaticClassId()));
  EXPECT_EQ(nullptr, factory.Create(Lower(circle).c_str(), ITestShape::GetStaticClassId()));
  // The factory returns a void pointer, so the cast must name the interface that was asked for;
  // another type would misread the address.
  std::unique_ptr<ITestShape> made(static_cast<ITestShape*>(factory.Create(circle, ITestShape::GetStaticClassId())));
  EXPECT_NE(nullptr, made);
}

TEST(ObjectFactory, FirstRegistrationOfAKeyWins) {
  CObjectsFactory& registry = CObjectsFactory::GetInstance();
  // Other registrations share this registry, so the test compares with the count at the start
  // rather than a fixed number.
  int count = registry.GetCount();
  const char* circle = CTestCircle::GetStaticClassId();
  const char* shape = ITestShape::GetStaticClassId();
  // This factory would make squares under the circle's key. The type of the object made at the end
  // shows that the first factory still answers.
  EXPECT_FALSE(RegisterFactory(circle, shape, &TObjectFactory<CTestSquare, ITestShape>::GetInstance()));
  EXPECT_FALSE(registry.Register(circle, shape, nullptr));
  EXPECT_FALSE(registry.Register("", "", &TObjectFactory<CTestSquare, CTestSquare>::GetInstance()));
  EXPECT_EQ(count, registry.GetCount());
  std::unique_ptr<ITestShape> made(CreateObject<ITestShape>(circle));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(std::string(circle), made->GetTypeId());
}

// A factory that answers every request with a fixed result and counts them.
class CFixedFactory : public IObjectFactory {
public:
  // The result is borrowed and handed out again on each call. Callers may compare it but must not
  // delete it.
  explicit CFixedFactory(void* result) : m_result(result) {}
  void* Create(const char*, const char*) override {
    ++m_calls;
    return m_result;
  }
  // Forwarding means that a request in either form raises m_calls exactly once.
  void* Create(const char* classId) override { return Create(classId, classId); }
  int m_calls = 0;

private:
  void* m_result;
};

TEST(ObjectFactory, RegistryPassesOnTheFactorysResultAndLeavesFactoriesToTheirOwners) {
  int made = 0;
  CFixedFactory refusing(nullptr);
  CFixedFactory giving(&made);
  const char* classId = "{11111111-2222-4333-8444-555555555555}";
  const char* interfaceId = "{66666666-7777-4888-9999-AAAAAAAAAAAA}";
  {
    // The inner scope destroys the registry while both factories, which live on the stack, still
    // exist. A registry that deleted its factories would fail here.
    CObjectsFactory registry;
    EXPECT_TRUE(registry.Register(classId, interfaceId, &refusing));
    EXPECT_TRUE(registry.Register(classId, classId, &giving));
    // A null from the factory reaches the caller unchanged.
    EXPECT_EQ(nullptr, registry.Create(classId, interfaceId));
    EXPECT_EQ(&made, registry.Create(classId));
  }
  // Both factories outlive the registry and still answer.
  EXPECT_EQ(1, refusing.m_calls);
  EXPECT_EQ(&made, giving.Create(classId));
  // One call came through the registry and one was made directly.
  EXPECT_EQ(2, giving.m_calls);
}

TEST(ObjectFactory, CreatesDataBufferOnlyAsItself) {
  // Lookup is sensitive to letter case, so the lower-case letters in this text must stay as they
  // are.
  const char* id = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
  std::unique_ptr<CDataBuffer> buffer(CreateObject<CDataBuffer>(id));
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ(0, buffer->GetSize());
  EXPECT_EQ(CDataBuffer::eNone, buffer->GetType());
  EXPECT_EQ(nullptr, CreateObject(id, ClassIds::IFunction));
  EXPECT_EQ(nullptr, CreateObject(id, ITestShape::GetStaticClassId()));
}

TEST(ClassIds, ConstantsAreTheStoredTextsAndUnique) {
  // The set is shared by both tables, so an identifier that appears in each of them is caught as
  // well: 78 + 19 gives the 97 expected at the end.
  std::set<std::string> seen;
  for (bool creatable : {true, false}) {
    int count = 0;
    const NimbalTest::SClassIdEntry* table =
        creatable ? NimbalTest::GetCreatableClassTable(&count) : NimbalTest::GetOtherIdentifierTable(&count);
    EXPECT_EQ(creatable ? 78 : 19, count);
    for (int i = 0; i < count; ++i) {
      EXPECT_STREQ(table[i].text, table[i].constant) << table[i].className;
      // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
      EXPECT_EQ(38u, std::string(table[i].constant).size()) << table[i].className;
      EXPECT_TRUE(seen.insert(table[i].constant).second) << table[i].className;
    }
  }
  EXPECT_EQ(97u, seen.size());
}

TEST(ClassIds, RegistryHoldsEveryClassBuiltSoFar) {
  NimbalTest::ExpectRegistryHolds({"Nimbal::Serialization::CDataBuffer"}, NimbalTest::kTestRegistryKeys);
}

}  // namespace
