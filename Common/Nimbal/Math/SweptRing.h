#pragma once
// The ring arithmetic shared by the swept recorders (SweptValues.h,
// SweptCurvesFunction.h). Kept points are the pointsCount slots ending at
// currentIndex, slot k being k & mask; their times strictly increase.

namespace Nimbal {
namespace Math {

// No ring grows beyond this, whatever size a skin or a stored record asks for.
constexpr int kMaxSweptRingSize = 1 << 20;

// n itself when n is a power of two of at least 2; 1 for n <= 0; else the next
// power of two above n (1 gives 2, 5 gives 8); at most kMaxSweptRingSize.
int GetSweptRingSize(int count);

// Whether a stored ring can be used: values, times and mask + 1 agree on a power
// of two no larger than kMaxSweptRingSize; currentIndex lies in -1 ... mask and
// pointsCount in 0 ... size, with no kept point while currentIndex is -1; the
// kept times are numbers and strictly increase.
bool IsValidSweptRing(int valuesCount, const float* times, int timesCount, int mask, int currentIndex,
                      int pointsCount);

// Where a target x seconds before the newest point (x < 0, at least two kept
// points) falls: between kept slots e and e + 1 (before masking), f of the way
// from e. False when it lies at or before the oldest kept time. The search starts
// at the estimate from pointsPerSecond, clamped to the kept points.
bool FindSweptPosition(const float* times, int mask, int currentIndex, int pointsCount, float pointsPerSecond,
                       float x, int& e, float& f);

// The recording rate over the kept points, in single precision.
float GetSweptPointsPerSecond(const float* times, int mask, int currentIndex, int pointsCount);

// Whether a point recorded at `time` may enter a ring of `size` slots: the ring
// is sized, time is a number and later than the newest kept time.
bool CanAddSweptPoint(const float* times, int size, int currentIndex, float time);
// Moves to the slot of a new point (see CanAddSweptPoint), dropping the oldest
// kept point once the ring is full, and stores its time; from the second point on
// the recording rate follows. The caller stores the value at the new currentIndex.
void AdvanceSweptRing(float* times, int size, int mask, int& currentIndex, int& pointsCount,
                      float& pointsPerSecond, float time);

}  // namespace Math
}  // namespace Nimbal
