#pragma once
// The sample loops of the crossover chain (CrossoverChain.h): cascades of
// sections run as wavefronts over a chunk of samples, and a whole split of an
// even-order crossover in one wavefront. Each stage works one sample behind the
// stage before it, so that their recurrences overlap; every sample meets the
// same double operations in the same order as in a sample-by-sample cascade.
// A and C of a crossover share the two lanes of one SSE2 register (CLanes).
// Each loop is built twice, the second time for processors with AVX-512; the
// splits and packed cascades also run four lanes to a vector on processors
// with AVX2, again in two builds (CrossoverQuadKernels.cpp). Which build runs
// is the chain's choice (CrossoverKernelChoice.h).
//
// All of it runs on the audio thread [audio]: no allocation, lock or virtual call.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Nimbal/Audio/DSP/Crossover.h"
#include "Nimbal/Audio/DSP/CrossoverKernelChoice.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace CrossoverKernels {

// Samples per pass of the sections: long enough that the start and end of a
// wavefront cost little, short enough that the chunk stays in the first-level
// cache. A moving crossover's chunk is shorter, for its coefficient sets;
// even, so that a chunk starts on a sample pair.
const int kChunk = 256;
const int kMovingChunk = 64;
const int kSetsPerChunk = kMovingChunk / 2;
// Stages one wavefront carries; longer cascades run in several passes.
constexpr int kWavefront = 8;

#if defined(__SSE2__)
// Two doubles in one SSE2 register; each lane rounds exactly as a scalar double.
struct CLanes {
  __m128d v;
};
inline CLanes MakeLanes(double low, double high) { return {_mm_set_pd(high, low)}; }
inline double Low(CLanes x) { return _mm_cvtsd_f64(x.v); }
inline double High(CLanes x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x.v, x.v)); }
#else
struct CLanes {
  double low, high;
};
inline CLanes MakeLanes(double low, double high) { return {low, high}; }
inline double Low(CLanes x) { return x.low; }
inline double High(CLanes x) { return x.high; }
#endif

// One stage of a cascade: a second-order section, or the first-order stage
// (which ignores b2, a2, x2 and y2).
using CSection = CCrossoverFilter::CSection;

template <class V>
struct TCoefficients {
  V b0, b1, b2, a1, a2;
};
template <class V>
struct TState {
  V x1, x2, y1, y2;
};

// Where one split of a chunk reads and writes: the remainder (in place) and the band.
struct CSplitTarget {
  float* remainder;
  int remainderStride;
  float* band;
  int bandStride;
};

// Coefficients of four lanes, one vector each, as the four-lane loops read
// them (spare lanes 0).
struct alignas(32) CQuadCoefficients {
  double b0[4], b1[4], b2[4], a1[4], a2[4];
};
// A cascade's second-order sections as the wavefronts read them, two to a
// register (sections 2p and 2p + 1 in the lanes of pair p; a spare high lane 0),
// and four to a vector (sections 4r … 4r + 3 in quad[r]).
struct CPackedPairs {
  TCoefficients<CLanes> pairs[(kWavefront + 1) / 2];
  CQuadCoefficients quad[(kWavefront + 3) / 4];
};
// Splits of at most this many sections a cascade, over blocks of at least
// kEightLaneBlock samples, run eight lanes to a vector.
constexpr int kEightLaneSections = 4;
constexpr int kEightLaneBlock = 64;
// A and C of sections 0 … 3 side by side (A0, C0, A1, C1, …; spare lanes 0).
struct alignas(64) CEightLaneCoefficients {
  double b0[8], b1[8], b2[8], a1[8], a2[8];
};
// A split's coefficients four lanes to a vector: A and C of sections 2q and
// 2q + 1 in ac[q] (A, C, A, C), B's sections 4r … 4r + 3 in b[r]; and A and C
// eight lanes to a vector, for splits of up to kEightLaneSections.
struct CQuadSplit {
  CQuadCoefficients ac[(kWavefront + 1) / 2];
  CQuadCoefficients b[(kWavefront + 3) / 4];
  CEightLaneCoefficients eight;
};
// A split's coefficients as its wavefronts read them: A and C side by side
// per section, then B's pairs; and the same four lanes to a vector.
struct CPackedSplit {
  TCoefficients<CLanes> ac[kWavefront];
  CPackedPairs b;
  CQuadSplit quad;
};

// Whether this processor runs the loops built for AVX-512.  [any]
bool HasWideKernels();
// Whether it runs the split built four lanes to a vector, for AVX2.  [any]
bool HasQuadKernels();
// Whether a chain running `kernels` runs the four-lane loops (the eight-lane
// split runs beside them), whether its two-lane loops run from the AVX-512
// build (as they do beside the four-lane ones wherever the processor has it).
// Whether those four-lane loops are the AVX-512 build.
inline bool UsesQuadKernels(ECrossoverKernels kernels) {
  return kernels == ECrossoverKernels::kFourLanes || kernels == ECrossoverKernels::kFourLanesWide ||
         kernels == ECrossoverKernels::kEightLanes;
}
inline bool UsesWideQuadKernels(ECrossoverKernels kernels) {
  return kernels == ECrossoverKernels::kFourLanesWide || kernels == ECrossoverKernels::kEightLanes;
}
inline bool UsesWideKernels(ECrossoverKernels kernels) {
  return kernels != ECrossoverKernels::kTwoLanes && HasWideKernels();
}

// Stages [0, count) of a cascade whose stage count − 1 is the first-order
// stage when odd, in passes of at most kWavefront stages, over v[0 … n − 1] in
// place. Moving: coefficients[(i / 2)·stride + t] for stage t on sample i.
// Built for V = double and V = CLanes; wide chooses the AVX-512 build.
template <class V>
void RunCascadeStages(const TCoefficients<V>* coefficients, int stride, bool moving, TState<V>* states, int count,
                      bool odd, V* v, int n, bool wide);
template <>
void RunCascadeStages(const TCoefficients<double>* coefficients, int stride, bool moving, TState<double>* states,
                      int count, bool odd, double* v, int n, bool wide);

// A cascade's stages over v[0 … n − 1] in place with its own coefficients
// (packed by PackPairs when given, else read from its sections), its states
// read from its sections and stored back there; coefficients and states are
// scratch of a whole cascade for the shapes the section pairs do not take.
// Packed sections run four lanes to a vector where `kernels` says so.
void RunCascadeInPlace(CCrossoverFilter& filter, const CPackedPairs* packed, double* v, int n,
                       ECrossoverKernels kernels, TCoefficients<double>* coefficients, TState<double>* states);
// The section pairs of a cascade of 2 … kWavefront sections, as
// RunCascadeInPlace reads them; false, leaving out alone, for other shapes.
bool PackPairs(const CCrossoverFilter& filter, CPackedPairs& out);

// C's outputs of a split wait for B in a ring of this many floats.
constexpr int kSplitRing = 16;

// The coefficients of a split of the shape RunSplit takes, packed for it.
void PackSplit(const CCrossoverFilter& a, const CCrossoverFilter& b, const CCrossoverFilter& c, CPackedSplit& out);
// One split of a crossover whose cascades A, B and C have the same 1 …
// kWavefront sections and no first-order stage, over n samples of the target:
// reads the states of A and C into the lanes of the wavefront and B's beside
// them straight from their sections, the coefficients from `packed` (PackSplit
// of these cascades), runs it and stores the states back there; `all` holds
// kSplitRing floats of scratch. One wavefront over the whole block: its start
// and end are its dearest passes.
// `kernels` chooses the build (one the processor runs).
void RunSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CPackedSplit& packed,
              ECrossoverKernels kernels, const CSplitTarget& target, float* all, int n);
// The sections of a cascade of 1 … kWavefront sections four lanes to a vector
// over v[0 … n − 1] in place, from PackQuadSections' coefficients (the
// first-order stage is left to the caller); and that packing. Wide chooses
// the AVX-512 build, here and below.
void RunQuadSections(CCrossoverFilter& filter, const CQuadCoefficients* packed, bool wide, double* v, int n);
void PackQuadSections(const CCrossoverFilter& filter, CQuadCoefficients* out);
// Where a merge reads the running sum and the band and writes their sum.
struct CMergeTarget {
  const float* sum;
  int sumStride;
  const float* band;
  int bandStride;
  float* out;
  int outStride;
};
// A merge through an all-pass of 1 … kWavefront sections and no first-order
// stage, four lanes to a vector: out = FlushFloat(FlushFloat(AP(sum)) + band)
// over n samples, out possibly the sum itself.
void RunQuadMerge(CCrossoverFilter& allPass, const CQuadCoefficients* packed, bool wide, const CMergeTarget& target,
                  int n);
// The four-lane split of the same shapes, and its packing.
void PackQuadSplit(const CCrossoverFilter& a, const CCrossoverFilter& b, const CCrossoverFilter& c, CQuadSplit& out);
void RunQuadSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CQuadSplit& packed,
                  bool wide, const CSplitTarget& target, float* all, int n);
// The eight-lane split of the same shapes up to kEightLaneSections (AVX-512, any n),
// from PackQuadSplit's coefficients; PackEightLaneSplit packs A's and C's.
void PackEightLaneSplit(const CCrossoverFilter& a, const CCrossoverFilter& c, CEightLaneCoefficients& out);
void RunEightLaneSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CQuadSplit& packed,
                       const CSplitTarget& target, float* all, int n);

// A moving split eight lanes to a vector (AVX-512), for crossovers whose
// cascades A, B and C have the same 1 … kWavefront sections and no
// first-order stage: A and C of stage t on sample it − 2t, B's section s on
// sample it − 2(S + s), in one wavefront over the whole block, the sample
// pair m read with coefficient set m. A pass reads its stages' sets from one
// row of a ring: row m holds set m − t in the lanes of stage t (and set
// m − S − s in B's section s), so that PackMovingSet writes each set along a
// diagonal once it is designed.
constexpr int kMovingRows = 64;  // ring rows: a chunk's sets and the wavefront's depth
constexpr int kMovingSplitRing = 32;  // C's outputs waiting for B
struct alignas(64) CMovingRow {
  double ac[5][2 * kWavefront];  // b0, b1, b2, a1, a2 of A and C side by side
  double b[5][kWavefront];
};
// A channel's wavefront between the chunks of a block.
struct alignas(64) CMovingWave {
  double ac[4][2 * kWavefront];  // x1, x2, y1, y2
  double b[4][kWavefront];
  double acCarry[2][2 * kWavefront];
  double bCarry[2][kWavefront];
  double low[2];
  float all[kMovingSplitRing];
};
// Set m of the crossover's cascades (as they are designed now) into the ring.
void PackMovingSet(const CCrossoverFilter& a, const CCrossoverFilter& c, int m, CMovingRow* ring);
// The passes of a block of n samples that the sets packed so far allow: the
// first call of a block (first) reads the states from the cascades, passes
// [from, to) run (to ≤ n + the wavefront's delay, the sets up to to / 2
// packed), and the call that ends the block stores them back.
int MovingSplitDelay(int sections);
void RunMovingSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CMovingRow* ring,
                    CMovingWave& wave, const CSplitTarget& target, int from, int to, int n);

// Stages of a cascade: second-order sections, then the first-order one when odd.
inline int StageCount(const CCrossoverFilter& filter) { return filter.usedSections + (filter.useOddStage ? 1 : 0); }
// Coefficients and states of a cascade as stages, lane by lane from two
// cascades of the same shape (or one cascade in both lanes), and back.
void LoadCoefficients(const CCrossoverFilter& low, const CCrossoverFilter& high, TCoefficients<CLanes>* out);
void LoadCoefficients(const CCrossoverFilter& filter, TCoefficients<double>* out);
void LoadStates(const CCrossoverFilter& low, const CCrossoverFilter& high, TState<CLanes>* out);
void StoreStates(const TState<CLanes>* in, CCrossoverFilter& low, CCrossoverFilter& high);
void LoadStates(const CCrossoverFilter& filter, TState<double>* out);
void StoreStates(const TState<double>* in, CCrossoverFilter& filter);

}  // namespace CrossoverKernels
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
