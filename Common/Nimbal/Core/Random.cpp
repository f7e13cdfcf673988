/*
 * Scales draws of the C library's generator to a float range; seeding here restarts the sequence
 * for every user of rand in the process.
 */
#include "Nimbal/Core/Random.h"

#include <stdlib.h>

namespace Nimbal {
namespace Core {

float CRandom::Scale(float min, float max, int value) {
  const float kInverse2To31 = 4.656612873077392578125e-10f;  // 2^-31, exact
  float range = max - min;
  float scaled = range * kInverse2To31;
  // From 0 to 10, the value 1073741824 (2^30) gives half the range, 5.
  float offset = scaled * static_cast<float>(value);
  return min + offset;
}

float CRandom::GetFloat(float min, float max) { return Scale(min, max, rand()); }

void CRandom::SeedFromClock(std::uint64_t clock) {
  srand(static_cast<unsigned>(clock));
  srand(static_cast<unsigned>(rand()));
  int skip = rand() % 10;
  for (int i = 0; i < skip; ++i) rand();
}

void CRandom::Seed(unsigned seed) { srand(seed); }

}  // namespace Core
}  // namespace Nimbal
