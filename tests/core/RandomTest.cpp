/*
 * Tests random floats at two levels: the pure scaling of a generator value onto a range, and the
 * draws made after seeding. The generator state is shared by the static calls, so a test seeds it
 * before drawing.
 */
#include "Nimbal/Core/Random.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

using Nimbal::Core::CRandom;

TEST(Random, ScalesGeneratorValuesOntoTheRange) {
  struct Case {
    float min, max;
    int value;
    float expected;
  };
  // Scaling by 2^-31 is exact, so these results are exact too.
  const Case cases[] = {
      {0.0f, 1.0f, 0, 0.0f},
      {0.0f, 1.0f, 1 << 30, 0.5f},
      {10.0f, 20.0f, 1 << 30, 15.0f},
      {-1.0f, 1.0f, 1 << 29, -0.5f},
      {5.0f, 5.0f, 12345, 5.0f},
      {2.0f, -2.0f, 1 << 30, 0.0f},
      // The largest generator value rounds up to 2^31 as a float: max comes out.
      {0.0f, 1.0f, RAND_MAX, 1.0f},
      {-3.0f, 7.0f, RAND_MAX, 7.0f},
  };
  for (const Case& c : cases) {
    // The result is min + (max - min) * value / 2^31. For -1, 1 and 2^29 that is -1 + 2 * 0.25 =
    // -0.5, and a reversed range such as 2 to -2 works the same way.
    EXPECT_EQ(c.expected, CRandom::Scale(c.min, c.max, c.value)) << c.min << " " << c.max << " " << c.value;
  }
}

TEST(Random, SeededDrawsRepeatAndStayInRange) {
  std::vector<float> first;
  CRandom::Seed(1234);
  for (int i = 0; i < 1000; ++i) first.push_back(CRandom::GetFloat(0.0f, 1.0f));
  // Seeding again with the same number must replay the first thousand draws exactly.
  CRandom::Seed(1234);
  for (int i = 0; i < 1000; ++i) {
    float value = CRandom::GetFloat(0.0f, 1.0f);
    ASSERT_EQ(first[i], value) << i;
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
  // The draws are spread, not stuck.
  float low = 1.0f, high = 0.0f;
  for (float v : first) low = v < low ? v : low, high = v > high ? v : high;
  EXPECT_LT(low, 0.1f);
  EXPECT_GT(high, 0.9f);
}

TEST(Random, ClockSeedingFollowsTheCallersReading) {
  const auto drawAfter = [](std::uint64_t clock) {
    CRandom::Randomize(clock);
    return CRandom::GetFloat(0.0f, 1.0f);
  };
  EXPECT_EQ(drawAfter(123456789), drawAfter(123456789));
  EXPECT_NE(drawAfter(123456789), drawAfter(987654321));
}
