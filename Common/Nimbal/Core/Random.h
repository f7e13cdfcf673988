#pragma once
// Random numbers from the C library's generator (rand/srand), so that seeding it
// once makes every draw of the process repeatable.

#include <cstdint>

namespace Nimbal {
namespace Core {

class CRandom {
public:
  // A value from min to max: min + (max - min) * 2^-31 * rand(), in single
  // precision. max itself comes out when rand() rounds up to 2^31 as a float.  [any]
  static float GetFloat(float min, float max);
  // The scaling of GetFloat for one generator value.
  static float Scale(float min, float max, int value);

  // Seeds from a clock reading the caller takes (System::GetAbsoluteTime), reseeds
  // with the first draw, then skips 0 to 9 draws. Core reads no clock itself.  [any]
  static void SeedFromClock(std::uint64_t clock);
  static void Randomize(std::uint64_t clock) { SeedFromClock(clock); }
  // Fixed seed, for repeatable sequences.  [any]
  static void Seed(unsigned seed);
};

}  // namespace Core
}  // namespace Nimbal
