#include <gtest/gtest.h>

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/DynamicObject.h"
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
  EXPECT_EQ(&object.GetTypeInfo(), &CDynamicObject().GetTypeInfo());
}

TEST(DynamicObject, OwnedMembersDieWithTheObjectAndDuplicatesAreReleased) {
  int alive = ITestShape::s_alive;
  CTestCircle borrowed;
  {
    CDynamicObject object;
    EXPECT_TRUE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(1.0f), true), "owned"));
    EXPECT_TRUE(object.AddMember(new TOwnership<ITestShape>(&borrowed, false), "borrowed"));
    EXPECT_EQ(alive + 2, ITestShape::s_alive);
    // A duplicate name: the passed holder goes, with the member it owns.
    EXPECT_FALSE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(5.0f), true), "owned"));
    EXPECT_FALSE(object.AddMember(new TOwnership<ITestShape>(new CTestCircle(5.0f), true), nullptr));
    EXPECT_EQ(alive + 2, ITestShape::s_alive);
    EXPECT_FLOAT_EQ(1.0f, static_cast<ITestShape*>(object.GetMember("owned"))->GetSize());
    EXPECT_EQ(nullptr, object.GetMember("absent"));
  }
  EXPECT_EQ(alive + 1, ITestShape::s_alive);
}

}  // namespace
