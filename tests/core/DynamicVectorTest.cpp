#include "Nimbal/Core/DynamicVector.h"

#include <gtest/gtest.h>

#include "support/LiveObjectCounter.h"

using namespace Nimbal::Core;
using NimbalTest::CLiveObject;

namespace {

using StepInts = TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier>;
using ExpChars = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

struct ResizeCase {
  int startCapacity;
  int count;
  bool shrink;
  int expectedCapacity;
};

TEST(DynamicVector, StepStrategyFollowsCountWithinOneStep) {
  const ResizeCase cases[] = {
      {5, 4, true, 5},   // 4 >= 5 - 1: kept
      {5, 3, true, 3},   // more than a step below: shrinks
      {5, 3, false, 5},  // shrinking not allowed
      {5, 6, false, 6},  // grows exactly to the count
      {0, 1, false, 1},
      {5, 0, true, 0},
  };
  for (const ResizeCase& c : cases) {
    StepInts v;
    v.Resize(c.startCapacity);
    ASSERT_EQ(c.startCapacity, v.GetCapacity());
    v.Resize(c.count, c.shrink);
    EXPECT_EQ(c.expectedCapacity, v.GetCapacity()) << c.startCapacity << " -> " << c.count;
    EXPECT_EQ(c.count, v.GetCount());
  }
}

TEST(DynamicVector, ExponentialStrategyGivesCapacitySequence) {
  ExpChars v;
  const int counts[] = {1, 2, 3, 4, 5, 9, 8, 7, 0};
  const int capacities[] = {4, 4, 4, 4, 8, 12, 12, 8, 0};
  for (int i = 0; i < 9; ++i) {
    v.Resize(counts[i], true);
    EXPECT_EQ(capacities[i], v.GetCapacity()) << "count " << counts[i];
  }
  EXPECT_EQ(nullptr, v.GetBuffer());
}

TEST(DynamicVector, KeepingVectorKeepsLeadingElementsOnGrowth) {
  ExpChars v;
  v.Resize(4);
  for (int i = 0; i < 4; ++i) v[i] = char('a' + i);
  v.Resize(5);
  EXPECT_EQ(8, v.GetCapacity());
  EXPECT_EQ(0, std::memcmp(v.GetBuffer(), "abcd", 4));
}

TEST(DynamicVector, NonKeepingVectorLosesElementsOnlyWhenReallocating) {
  TNCDynamicVector<int, CStepGrowthStrategy> v;
  v.Resize(3);
  v[0] = 7;
  v.Resize(1);  // within capacity: nothing moves
  v.Resize(3);
  EXPECT_EQ(7, v[0]);
  v.Resize(4);  // reallocates: fresh elements
  EXPECT_EQ(0, v[0]);
}

TEST(DynamicVector, NewPlainEntriesAreValueInitialised) {
  TDynamicVector<int*, CStepGrowthStrategy, TEqualOperatorCopier> v;
  v.Resize(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(nullptr, v[i]);
}

TEST(DynamicVector, ObjectElementsLiveExactlyAsLongAsTheirBuffer) {
  CLiveObject::ResetCounts();
  {
    TDynamicVector<CLiveObject, CStepGrowthStrategy, TEqualOperatorCopier> v;
    v.Resize(5);
    EXPECT_EQ(5, CLiveObject::s_constructed);
    for (int i = 0; i < 5; ++i) v[i].m_value = i + 1;
    v.Resize(3, true);  // reallocates to 3, copying elements 0..2
    EXPECT_EQ(3, v.GetCapacity());
    EXPECT_EQ(5, CLiveObject::s_destroyed);
    EXPECT_EQ(3, CLiveObject::s_assigned);
    EXPECT_EQ(3, CLiveObject::Alive());
    EXPECT_EQ(3, v[2].m_value);
  }
  EXPECT_EQ(0, CLiveObject::Alive());
}

TEST(DynamicVector, ElementsBeyondCountKeepTheirValues) {
  StepInts v;
  v.Resize(3);
  v[2] = 42;
  v.Resize(1);
  v.Resize(3);
  EXPECT_EQ(42, v[2]);
}

TEST(DynamicVector, CopyHoldsExactlyTheSourceCount) {
  StepInts v;
  v.Resize(5);
  v.Resize(2);
  v[0] = 1;
  v[1] = 2;
  StepInts copy(v);
  EXPECT_EQ(2, copy.GetCount());
  EXPECT_EQ(2, copy.GetCapacity());
  EXPECT_EQ(2, copy[1]);
}

}  // namespace
