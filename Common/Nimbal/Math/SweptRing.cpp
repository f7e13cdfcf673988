/*
 * Does the index arithmetic for a ring of increasing times whose size is a power of two, so that a
 * mask wraps the slots. CanAddSweptPoint has to pass before AdvanceSweptRing is called, and
 * IsValidSweptRing before a ring read from a record is used. The search and the rate rely on that,
 * as they index the times without checks of their own.
 */
#include "Nimbal/Math/SweptRing.h"

#include <cmath>

namespace Nimbal {
namespace Math {

int GetSweptRingSize(int count) {
  if (count <= 0) return 1;
  if (count >= kMaxSweptRingSize) return kMaxSweptRingSize;
  if (count >= 2 && (count & (count - 1)) == 0) return count;
  int size = 2;
  while (size <= count) size *= 2;
  return size;
}

bool IsValidSweptRing(int valuesCount, const float* times, int timesCount, int mask, int currentIndex,
                      int pointsCount) {
  // Widened first, since mask + 1 would overflow an int for the largest mask.
  const long long size = static_cast<long long>(mask) + 1;
  if (valuesCount != timesCount || valuesCount != size) return false;
  if (size < 1 || size > kMaxSweptRingSize || (size & (size - 1)) != 0) return false;
  if (currentIndex < -1 || currentIndex > mask) return false;
  if (pointsCount < 0 || pointsCount > size) return false;
  if (pointsCount == 0) return true;
  if (currentIndex < 0) return false;
  // May be negative, which the mask wraps: currentIndex 1 with 4 points in 8 slots gives -2, hence
  // slots 6, 7, 0, 1.
  const int oldest = currentIndex - pointsCount + 1;
  if (std::isnan(times[oldest & mask])) return false;
  for (int k = oldest + 1; k <= currentIndex; ++k) {
    // Negated so that a NaN is refused like an equal or earlier time.
    if (!(times[k & mask] > times[(k - 1) & mask])) return false;
  }
  return true;
}

bool FindSweptPosition(const float* times, int mask, int currentIndex, int pointsCount, float pointsPerSecond,
                       float x, int& e, float& f) {
  const int i = currentIndex;
  const int oldest = i - pointsCount;  // one before the oldest kept point
  // The estimate, clamped to the kept points before it becomes an index, so that
  // no argument or stored rate can make it overflow.
  const float product = x * pointsPerSecond;
  const double step = std::trunc(static_cast<double>(product) + 0.5);
  int p;
  // Negated so that a NaN estimate starts at the oldest point instead of reaching the int cast.
  if (!(step > static_cast<double>(oldest + 1 - i))) {
    p = oldest + 1;
  } else if (step > 0.0) {
    p = i;
  } else {
    p = i + static_cast<int>(step);
  }
  const float target = x + times[i & mask];
  while (p < i - 1 && target > times[p & mask]) ++p;
  // With times 0, 1, 2, 3 in slots 0 to 3, rate 1 and x = -1.5, the target is 1.5, the estimate
  // slot 2, and one step down gives e = 1, f = 0.5. A target equal to a kept time takes the
  // segment below it with f = 1, so e + 1 does not pass the newest point.
  for (e = p; e > oldest; --e) {
    if (target > times[e & mask]) break;
  }
  if (e <= oldest) return false;
  const float t0 = times[e & mask];
  f = (target - t0) / (times[(e + 1) & mask] - t0);
  return true;
}

float GetSweptPointsPerSecond(const float* times, int mask, int currentIndex, int pointsCount) {
  return static_cast<float>(pointsCount - 1) /
         (times[currentIndex & mask] - times[(currentIndex - pointsCount + 1) & mask]);
}

bool CanAddSweptPoint(const float* times, int size, int currentIndex, float time) {
  // A NaN stored as the first time would make each later comparison fail and block recording.
  if (size == 0 || std::isnan(time)) return false;
  return currentIndex == -1 || time > times[currentIndex];
}

void AdvanceSweptRing(float* times, int size, int mask, int& currentIndex, int& pointsCount,
                      float& pointsPerSecond, float time) {
  currentIndex = (currentIndex + 1) & mask;
  pointsCount = pointsCount + 1 < size ? pointsCount + 1 : size;
  times[currentIndex] = time;
  if (pointsCount > 1) pointsPerSecond = GetSweptPointsPerSecond(times, mask, currentIndex, pointsCount);
}

}  // namespace Math
}  // namespace Nimbal
