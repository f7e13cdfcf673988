/*
 * Checks an object that gathers members under string names, and the typed helpers that look up an
 * interface on it or on an object filed in a dictionary. AddInterface files a member under its
 * interface's identifier, so GetInterface needs no name from the caller. Each member comes with a
 * flag that says whether the object owns it, and the count of living shapes shows what was deleted
 * and when. FindInterface joins two steps: find the object by its name, then ask it for the
 * interface.
 */
#include <gtest/gtest.h>

#include "Nimbal/Runtime/ClassIds.h"
#include <map>
#include <string>

#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/Runtime/DynamicObjectsDictionary.h"
#include "TestShapes.h"

using namespace Nimbal::Runtime;
using Nimbal::Core::TOwnership;
using NimbalTest::CTestCircle;
using NimbalTest::ITestOther;
using NimbalTest::ITestShape;

namespace {

TEST(DynamicObject, MembersAreFoundByTheIdentifierOfTheirInterface) {
  CTestCircle circle(2.0f);
  CDynamicObject object;
  // The flag is false because the circle lives on the stack and must not be deleted by the object.
  EXPECT_TRUE(object.AddInterface<ITestShape>(&circle, false));
  ITestShape* shape = GetInterface<ITestShape>(object);
  ASSERT_NE(nullptr, shape);
  EXPECT_EQ(&circle, shape);
  EXPECT_EQ(&circle, GetInterface<ITestShape>(static_cast<const IDynamicObject&>(object)));
  EXPECT_EQ(nullptr, GetInterface<ITestOther>(object));
  EXPECT_EQ(nullptr, object.GetMember(nullptr));
  EXPECT_EQ(nullptr, object.GetMember("{0A1B2C3D-0000-4AAA-8000-00000000000A}"));  // other case

  EXPECT_STREQ("CDynamicObject", object.GetTypeInfo().GetClassName());
  EXPECT_STREQ("{333790A5-1B99-4191-9302-B44A3503D4E4}", object.GetTypeInfo().GetClassId());
  // The type information belongs to the class and not to the object, so a second, temporary object
  // gives the same address.
  EXPECT_EQ(&object.GetTypeInfo(), &CDynamicObject().GetTypeInfo());
}

TEST(DynamicObject, OwnedMembersDieWithTheObjectAndDuplicatesAreReleased) {
  // The starting count is noted instead of assumed to be zero. The borrowed circle comes after it,
  // so it accounts for one of the two extra shapes below and for the one left at the end.
  int alive = ITestShape::s_alive;
  CTestCircle borrowed;
  {
    CDynamicObject object;
    EXPECT_TRUE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(1.0f), true), "owned"));
    EXPECT_TRUE(object.AddMember(new TOwnership<ITestShape>(&borrowed, false), "borrowed"));
    EXPECT_EQ(alive + 2, ITestShape::s_alive);
    // A duplicate name: the passed holder goes, with the member it owns.
    EXPECT_FALSE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(5.0f), true), "owned"));
    // A null name is refused in the same way as a duplicate, and the holder is released with its
    // circle. A leak would raise the count to alive + 3.
    EXPECT_FALSE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(5.0f), true), nullptr));
    EXPECT_EQ(alive + 2, ITestShape::s_alive);
    // The size is still 1 and not 5, so the first member keeps its place when a duplicate is
    // refused.
    EXPECT_FLOAT_EQ(1.0f, static_cast<ITestShape*>(object.GetMember("owned"))->GetSize());
    EXPECT_EQ(nullptr, object.GetMember("absent"));
  }
  EXPECT_EQ(alive + 1, ITestShape::s_alive);
}

// The least a dictionary needs for lookups: Find by identifier.
class CFindOnlyDictionary : public IDynamicObjectsDictionary {
public:
  void Clear() override { m_objects.clear(); }
  // The ownership flag is ignored and objects are never deleted here, so they must outlive their
  // entries. A name already in use keeps its first object, and the result is then false.
  bool Add(const char* identifier, IDynamicObject* object, bool) override { return m_objects.emplace(identifier, object).second; }
  IDynamicObject* Detach(const char*, bool&) override { return nullptr; }
  void Remove(const char* identifier) override { m_objects.erase(identifier); }
  IDynamicObject* Find(const char* identifier) override {
    // Null is sorted out first, because a std::string key cannot be built from a null pointer.
    auto found = identifier ? m_objects.find(identifier) : m_objects.end();
    return found == m_objects.end() ? nullptr : found->second;
  }
  Nimbal::Containers::IIterator<IDynamicObject>* CreateObjectIterator() override { return nullptr; }
  Nimbal::Containers::IConstIterator<IDynamicObject>* CreateConstObjectIterator() const override { return nullptr; }
  Nimbal::Containers::IConstValueIterator<const char*>* CreateIdIterator() const override { return nullptr; }

private:
  std::map<std::string, IDynamicObject*> m_objects;
};

TEST(DynamicObjectsDictionary, InterfacesAreFoundThroughTheObjectFiledUnderAnIdentifier) {
  CTestCircle circle(3.0f);
  CDynamicObject published;
  published.AddInterface<ITestShape>(&circle, false);
  CFindOnlyDictionary dictionary;
  dictionary.Add("meter", &published, false);
  EXPECT_EQ(&circle, FindInterface<ITestShape>(dictionary, "meter"));
  // The three lookups fail for different reasons: the object lacks the interface, the name differs
  // in case, and the name is null.
  EXPECT_EQ(nullptr, FindInterface<ITestOther>(dictionary, "meter"));
  EXPECT_EQ(nullptr, FindInterface<ITestShape>(dictionary, "Meter"));
  EXPECT_EQ(nullptr, FindInterface<ITestShape>(dictionary, nullptr));
}

}  // namespace
