#pragma once
// Butterworth crossovers: the filters that split a signal into frequency bands.
//
// The bands come off a chain of crossovers working on a remainder signal:
//
//   in ──> [X0] ─high──> [X1] ─high──> ... ──> [X(a-2)] ─high──────────> band a-1
//           │low          │low                   │low
//           v             v                      v
//         band 0        band 1                 band a-2
//
// One crossover of order n at angular frequency w:
//
//          ┌──> A ──> B ────────────────┬─────────────> low   (Butterworth low-pass, twice)
//   in ────┤                            │ −
//          └──> C (all-pass) ─────────>(+)────────────> high  = C(in) − low
//
// A and B share their coefficients and keep their own state; C is the all-pass
// with A's poles, so low + high = C(in): nothing is lost and the magnitudes add
// up flat. Summing the bands back runs the running sum through the all-pass of
// the next crossover before each band is added, so that the total is the
// cascade of every crossover's all-pass:
//
//   sum = band 0;  sum = AP1(sum) + band 1;  ...;  sum = sum + band a-1
//
// All section arithmetic is double precision with the feedback terms added
// (y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2). Section results below 2^-960 and
// subnormal float outputs are flushed to 0 so that decaying filters never run
// into subnormal arithmetic: not the results alone but every product of a
// coefficient and a state. A low-pass's b coefficients are tiny at low
// frequencies (b0 near 2^-19 at 20 Hz and 44.1 kHz, 2^-25 at 384 kHz), so a
// flush at the subnormal boundary itself (2^-1021) left b·x subnormal while a
// state rang down through the range above it; above 2^-960 every such product
// is a normal number for coefficients down to 2^-61. What the flush changes:
// a state becomes 0 once it falls below 2^-960 instead of ringing on to
// 2^-1021; every value above that, and every float output (the smallest
// normal float is 2^-126), is bit for bit what the unflushed arithmetic gives.
//
// Set-up runs on the owner's thread; SetOrder, Design and the processing run on
// the audio thread [audio]: no allocation, no lock, no virtual call.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

using CCrossoverFilter = Algorithm::TButterworthFilter<float>;

namespace Crossovers {

// Section results below this magnitude become 0.
constexpr double kSectionFlush = 0x1p-960;

// 0 for section results whose biased exponent is below that of kSectionFlush
// (magnitude below 2^-960).
inline double FlushSection(double y) {
  uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  return ((bits >> 52) & 0x7ff) < 1023 - 960 ? 0.0 : y;
}

// Below this magnitude a cascade's whole state is let go between blocks (see
// Settle); nothing this small reaches a float output.
constexpr double kSettle = 0x1p-900;

// +0 for zero and subnormal floats.
inline float FlushFloat(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x7f800000u) == 0 ? 0.0f : x;
}

// One sample through the sections in use, then the first-order section when
// the order is odd; the float result, flushed.
inline float RunCascade(CCrossoverFilter& filter, float x) {
  double v = x;
  CCrossoverFilter::CSection* s = filter.sections.get();
  for (int k = 0, count = filter.usedSections; k < count; ++k, ++s) {
    const double y = FlushSection(s->b0 * v + s->b1 * s->x1 + s->b2 * s->x2 + s->a1 * s->y1 + s->a2 * s->y2);
    s->x2 = s->x1;
    s->x1 = v;
    s->y2 = s->y1;
    s->y1 = y;
    v = y;
  }
  if (filter.useOddStage) {
    CCrossoverFilter::COddStage& o = filter.oddStage;
    const double y = FlushSection(o.b0 * v + o.b1 * o.x1 + o.a1 * o.y1);
    o.x1 = v;
    o.y1 = y;
    v = y;
  }
  return FlushFloat(static_cast<float>(v));
}

// Settle's full check and clearing, out of line.
bool SettleStates(CCrossoverFilter& filter);

// Clears the states of the cascade's stages in use when every one is below
// kSettle in magnitude. Left alone, states near kSectionFlush ring on for many
// seconds after the signal has gone: each flush re-excites its section.
// Whether the states are all +0 then: on +0 input the cascade gives +0 and
// stays as it is.  [audio]
inline bool Settle(CCrossoverFilter& filter) {
  // A cascade in use rarely settles, and its first section's newest output tells at once.
  if (filter.usedSections > 0 && !(std::fabs(filter.sections[0].y1) < kSettle)) return false;
  return SettleStates(filter);
}

// Takes the cascade to order n (at least 1) within its allocation: sections
// newly taken into use and a first-order section switched on start from zero
// state; the others keep theirs.
void SetOrder(CCrossoverFilter& filter, int order);

// Copies the coefficients of the source's sections in use (and its first-order
// section when it is odd) into the destination; states, counts and the order
// of the destination stay.
void CopyCoefficients(const CCrossoverFilter& source, CCrossoverFilter& destination);

// The all-pass half of the design: C's sections and first-order section at
// omega, for poleSines[k] = sin((k + 0.5)·π / order).
void DesignAllPass(CCrossoverFilter& allPass, double omega, const double* poleSines);

}  // namespace Crossovers

// One crossover of one channel: low-passes A and B and all-pass C.
class CCrossover {
public:
  // Room for maxSlope / 2 sections, all zero: silence until the first design.
  explicit CCrossover(int maxSlope);
  CCrossover(const CCrossover&) = delete;
  CCrossover& operator=(const CCrossover&) = delete;

  // Order update of A, B and C.  [audio]
  void SetOrder(int order);
  // Designs A and C at omega (rad/sample) and copies A into B.  [audio]
  void Design(double omega);
  // Takes the coefficients of another crossover of the same order.  [audio]
  void CopyCoefficientsFrom(const CCrossover& other);

  // One sample: low = B(A(x)), high = C(x) − low.  [audio]
  void Split(float x, float& low, float& high) {
    low = Crossovers::RunCascade(m_lowPassB, Crossovers::RunCascade(m_lowPassA, x));
    const float all = Crossovers::RunCascade(m_allPassC, x);
    high = Crossovers::FlushFloat(all - low);
  }

  // sin((k + 0.5)·π / order) for the sections of the current order.
  const double* GetPoleSines() const { return m_poleSines.get(); }

  CCrossoverFilter& GetLowPassA() { return m_lowPassA; }
  const CCrossoverFilter& GetLowPassA() const { return m_lowPassA; }
  CCrossoverFilter& GetLowPassB() { return m_lowPassB; }
  const CCrossoverFilter& GetLowPassB() const { return m_lowPassB; }
  CCrossoverFilter& GetAllPassC() { return m_allPassC; }
  const CCrossoverFilter& GetAllPassC() const { return m_allPassC; }

private:
  void UpdatePoleSines();

  CCrossoverFilter m_lowPassA;
  CCrossoverFilter m_lowPassB;
  CCrossoverFilter m_allPassC;
  // Cached per order so that a moving frequency costs two sines per design.
  std::unique_ptr<double[]> m_poleSines;
};

// The crossovers of one channel: N − 1 crossovers and N − 2 compensation
// all-passes (entry i a copy of crossover i + 1's all-pass) used when summing.
class CCrossoverBank {
public:
  // Both active counts are the full counts.
  CCrossoverBank(int maxSlope, int bandCount);
  CCrossoverBank(const CCrossoverBank&) = delete;
  CCrossoverBank& operator=(const CCrossoverBank&) = delete;

  int GetCrossoverCount() const { return static_cast<int>(m_crossovers.size()); }
  int GetActiveCrossoverCount() const { return m_activeCrossovers; }
  int GetAllPassCount() const { return static_cast<int>(m_allPasses.size()); }
  int GetActiveAllPassCount() const { return m_activeAllPasses; }

  // a active bands: max(a − 1, 0) crossovers and max(a − 2, 0) all-passes,
  // each at most its full count.  [audio]
  void SetActiveBandCount(int activeBands);

  // 0 <= index < count.
  CCrossover& GetCrossover(int index) { return *m_crossovers[index]; }
  const CCrossover& GetCrossover(int index) const { return *m_crossovers[index]; }
  CCrossoverFilter& GetAllPass(int index) { return *m_allPasses[index]; }
  const CCrossoverFilter& GetAllPass(int index) const { return *m_allPasses[index]; }

private:
  std::vector<std::unique_ptr<CCrossover>> m_crossovers;
  std::vector<std::unique_ptr<CCrossoverFilter>> m_allPasses;
  int m_activeCrossovers;
  int m_activeAllPasses;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
