/*
 * Checks a growable vector whose strategy chooses the capacity and whose copier, where it has one,
 * carries elements into a new buffer. The strategies are tested through Resize and also directly
 * with numbers near the limit of int. Counting elements show when objects are built, assigned and
 * destroyed, and a throwing element shows what is left after a failed copy. Much here turns on
 * count against capacity: lowering the count alone leaves the elements beyond it alive in the
 * buffer.
 */
#include "Nimbal/Core/DynamicVector.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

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
    // Growing from nothing gives exactly the requested count. If that failed, the row would not
    // test the case it describes, so the test stops here.
    ASSERT_EQ(c.startCapacity, v.GetCapacity());
    v.Resize(c.count, c.shrink);
    EXPECT_EQ(c.expectedCapacity, v.GetCapacity()) << c.startCapacity << " -> " << c.count;
    EXPECT_EQ(c.count, v.GetCount());
  }
}

TEST(DynamicVector, ExponentialStrategyGivesCapacitySequence) {
  ExpChars v;
  const int counts[] = {1, 2, 3, 4, 5, 9, 8, 7, 0};
  // Each capacity follows from the one before. Count 5 does not fit in 4, so half as much again,
  // 6, is rounded up to a multiple of four, 8; count 9 then turns 8 into 12. On the way down count
  // 8 still keeps 12, count 7 gives 8, and 0 releases the buffer.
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
  // A fifth element does not fit in the capacity of 4, so the letters have to be copied into a new
  // buffer.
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
  // Pointers have no constructor to set them, so the vector itself must see to it that new entries
  // are null.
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
    // Shrinking builds three new elements beside the old five, assigns three values across and
    // then destroys all five old ones. Eight built less five destroyed leaves three alive.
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
  // A smaller count does not clear anything, so raising it again brings back the old value. Code
  // that reuses a vector this way must reset the elements itself.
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
  // The source still has room for 5, but its copy gets room just for the 2 elements in use.
  EXPECT_EQ(2, copy.GetCapacity());
  EXPECT_EQ(2, copy[1]);
}

TEST(DynamicVector, GrowthArithmeticStaysWithinIntNearTheLimit) {
  struct Case {
    int count;
    int capacity;
    int expectedExp;
    int expectedStep5;
  };
  // In the first row 3 * 1500000000 / 2 is 2250000000, above INT_MAX, so the exponential result is
  // held at INT_MAX. The step strategy compares 1500000005 with the count and takes the larger,
  // 2000000000. In the third row the capacity plus 5 passes the limit and is held there too.
  const Case cases[] = {
      {2000000000, 1500000000, INT_MAX, 2000000000},  // 3c/2 and the rounding overflow int
      {INT_MAX, 0, INT_MAX, INT_MAX},                  // rounding up to a multiple of 4
      {INT_MAX - 1, INT_MAX - 2, INT_MAX, INT_MAX},    // capacity + step overflows int
      {0, INT_MAX, 0, 0},
  };
  const CExpGrowthStrategy exp;
  const CStepGrowthStrategy step(5);
  for (const Case& c : cases) {
    EXPECT_EQ(c.expectedExp, exp.GetTargetCapacity(c.count, c.capacity)) << c.count << ", " << c.capacity;
    EXPECT_EQ(c.expectedStep5, step.GetTargetCapacity(c.count, c.capacity)) << c.count << ", " << c.capacity;
  }
}

TEST(DynamicVector, NonKeepingVectorReplacesEveryObjectWhenReallocating) {
  CLiveObject::ResetCounts();
  {
    TNCDynamicVector<CLiveObject, CStepGrowthStrategy> v(2);
    v[0].m_value = 5;
    v.Resize(3);
    // Two elements are built at the start and three by the reallocation. The old two are destroyed
    // without being assigned from, so the 5 is gone.
    EXPECT_EQ(5, CLiveObject::s_constructed);
    EXPECT_EQ(2, CLiveObject::s_destroyed);
    EXPECT_EQ(0, CLiveObject::s_assigned);
    EXPECT_EQ(0, v[0].m_value);
  }
  EXPECT_EQ(0, CLiveObject::Alive());
}

// An element whose assignment fails once armed, as an allocating copy may.
struct CFailingCopy {
  static int s_alive;
  static int s_assignmentsBeforeFailure;
  CFailingCopy() { ++s_alive; }
  ~CFailingCopy() { --s_alive; }
  CFailingCopy& operator=(const CFailingCopy& other) {
    // A negative counter means that nothing fails. Otherwise that many assignments succeed and the
    // next one throws: with 1, the first passes and lowers it to 0, and the second throws and
    // leaves it at -1. The first test keeps a disarmed counter from being lowered further.
    if (s_assignmentsBeforeFailure >= 0 && s_assignmentsBeforeFailure-- == 0) throw std::runtime_error("copy");
    m_value = other.m_value;
    return *this;
  }
  int m_value = 0;
};
int CFailingCopy::s_alive = 0;
int CFailingCopy::s_assignmentsBeforeFailure = -1;

TEST(DynamicVector, FailedCopyDuringReallocationLeavesVectorAsItWas) {
  {
    TDynamicVector<CFailingCopy, CStepGrowthStrategy, TEqualOperatorCopier> v(3);
    for (int i = 0; i < 3; ++i) v[i].m_value = i + 1;
    CFailingCopy::s_assignmentsBeforeFailure = 1;
    // The second of three copies throws. The five new elements must then be destroyed and the old
    // buffer kept, so that 3 elements are alive and not 8.
    EXPECT_THROW(v.Resize(5), std::runtime_error);
    CFailingCopy::s_assignmentsBeforeFailure = -1;
    EXPECT_EQ(3, v.GetCount());
    EXPECT_EQ(3, v.GetCapacity());
    EXPECT_EQ(3, CFailingCopy::s_alive);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, v[i].m_value);
  }
  EXPECT_EQ(0, CFailingCopy::s_alive);
}

TEST(DynamicVector, AssignmentCopiesCountAndElements) {
  StepInts source(3);
  for (int i = 0; i < 3; ++i) source[i] = i + 10;
  StepInts sameCount(3);
  sameCount.Resize(5);
  sameCount.Resize(3);  // capacity stays 5: copied in place
  sameCount = source;
  EXPECT_EQ(3, sameCount.GetCount());
  EXPECT_EQ(5, sameCount.GetCapacity());
  StepInts otherCount(7);
  // Here the counts differ, 7 against 3, so the capacity becomes exactly 3 instead of being kept
  // as above.
  otherCount = source;
  EXPECT_EQ(3, otherCount.GetCount());
  EXPECT_EQ(3, otherCount.GetCapacity());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 10, sameCount[i]);
    EXPECT_EQ(i + 10, otherCount[i]);
  }
}

}  // namespace
