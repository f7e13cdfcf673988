// The split of CrossoverKernels.h eight lanes to a vector, for processors with
// AVX-512 and crossovers of up to four sections a cascade (slopes up to 8): A
// and C of every section share one 512-bit vector, B's sections one 256-bit
// vector, so that a pass runs two vectors of sections where the four-lane
// split runs three, and A's and C's float outputs are rounded and flushed
// together; each stage works two samples behind the one before it, so that
// no pass waits on the one before. Each lane rounds exactly as the scalar double cascade (no fused
// operations), so the results are those of the other loops bit for bit.

#include <utility>

#include "Nimbal/Audio/DSP/CrossoverKernels.h"
#include "Nimbal/Audio/DSP/CrossoverPasses.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define NIMBAL_EIGHT_LANE_KERNELS 1
#else
#define NIMBAL_EIGHT_LANE_KERNELS 0
#endif

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace CrossoverKernels {

void PackEightLaneSplit(const CCrossoverFilter& a, const CCrossoverFilter& c, CEightLaneCoefficients& out) {
  const int sections = a.usedSections;
  if (sections < 1 || sections > kEightLaneSections) return;
  for (int l = 0; l < 8; ++l) {
    const int t = l / 2;
    const CSection* s = t < sections ? ((l & 1) != 0 ? &c.sections[t] : &a.sections[t]) : nullptr;
    out.b0[l] = s != nullptr ? s->b0 : 0.0;
    out.b1[l] = s != nullptr ? s->b1 : 0.0;
    out.b2[l] = s != nullptr ? s->b2 : 0.0;
    out.a1[l] = s != nullptr ? s->a1 : 0.0;
    out.a2[l] = s != nullptr ? s->a2 : 0.0;
  }
}

int MovingSplitDelay(int sections) { return 2 * (2 * sections - 1); }

void PackMovingSet(const CCrossoverFilter& a, const CCrossoverFilter& c, int m, CMovingRow* ring) {
  const int sections = a.usedSections;
  for (int t = 0; t < sections; ++t) {
    CMovingRow& row = ring[(m + t) & (kMovingRows - 1)];
    const CSection& sa = a.sections[t];
    const CSection& sc = c.sections[t];
    const double fromA[5] = {sa.b0, sa.b1, sa.b2, sa.a1, sa.a2};
    const double fromC[5] = {sc.b0, sc.b1, sc.b2, sc.a1, sc.a2};
    for (int q = 0; q < 5; ++q) {
      row.ac[q][2 * t] = fromA[q];
      row.ac[q][2 * t + 1] = fromC[q];
    }
    // B has A's coefficients, its section t a wavefront of S stages further on.
    CMovingRow& bRow = ring[(m + sections + t) & (kMovingRows - 1)];
    for (int q = 0; q < 5; ++q) bRow.b[q][t] = fromA[q];
  }
}

#if NIMBAL_EIGHT_LANE_KERNELS

namespace {

#define NIMBAL_EIGHT __attribute__((target("avx512f,avx512vl")))
#define NIMBAL_EIGHT_INLINE inline __attribute__((always_inline, target("avx512f,avx512vl")))

struct CEightState {
  __m512d x1, x2, y1, y2;
};
struct CFourState {
  __m256d x1, x2, y1, y2;
};

// One section in each lane, before flushing; Rotate 2 reads the history the
// other way round (see RunQuadSection in CrossoverQuadKernels.cpp).
template <int Rotate>
NIMBAL_EIGHT_INLINE __m512d SumEight(const CEightLaneCoefficients& c, const CEightState& z, __m512d in) {
  const __m512d h1 = Rotate == 2 ? z.x2 : z.x1;
  const __m512d h2 = Rotate == 2 ? z.x1 : z.x2;
  const __m512d g1 = Rotate == 2 ? z.y2 : z.y1;
  const __m512d g2 = Rotate == 2 ? z.y1 : z.y2;
  __m512d sum = _mm512_mul_pd(_mm512_load_pd(c.b0), in);
  sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c.b1), h1));
  sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c.b2), h2));
  sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c.a1), g1));
  return _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c.a2), g2));
}
template <int Rotate>
NIMBAL_EIGHT_INLINE __m256d SumFour(const CQuadCoefficients& c, const CFourState& z, __m256d in) {
  const __m256d h1 = Rotate == 2 ? z.x2 : z.x1;
  const __m256d h2 = Rotate == 2 ? z.x1 : z.x2;
  const __m256d g1 = Rotate == 2 ? z.y2 : z.y1;
  const __m256d g2 = Rotate == 2 ? z.y1 : z.y2;
  __m256d sum = _mm256_mul_pd(_mm256_load_pd(c.b0), in);
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.b1), h1));
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.b2), h2));
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.a1), g1));
  return _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.a2), g2));
}

// The new input and output into the history: Rotate 0 shifts it, Rotate 1
// writes over the oldest slots, Rotate 2 over the others; an edge pass (Rotate
// 0) keeps the lanes outside `active` as they were.
NIMBAL_EIGHT_INLINE __m512d MaskMove(__m512d from, __mmask8 m, __m512d to) { return _mm512_mask_mov_pd(from, m, to); }
NIMBAL_EIGHT_INLINE __m256d MaskMove(__m256d from, __mmask8 m, __m256d to) { return _mm256_mask_mov_pd(from, m, to); }

template <int Rotate, class State, class V>
NIMBAL_EIGHT_INLINE void Keep(State& z, V in, V y, __mmask8 active, __mmask8 all) {
  if (Rotate == 2) {
    z.x1 = in;
    z.y1 = y;
  } else if (Rotate == 1) {
    z.x2 = in;
    z.y2 = y;
  } else if (active == all) {
    z.x2 = z.x1;
    z.x1 = in;
    z.y2 = z.y1;
    z.y1 = y;
  } else {
    z.x2 = MaskMove(z.x2, active, z.x1);
    z.x1 = MaskMove(z.x1, active, in);
    z.y2 = MaskMove(z.y2, active, z.y1);
    z.y1 = MaskMove(z.y1, active, y);
  }
}

// Lanes whose float (bits in an integer lane) is subnormal or zero become +0,
// as FlushFloat does.
NIMBAL_EIGHT_INLINE __m128 FlushFloats(__m128 x) {
  const __m128i bits = _mm_castps_si128(x);
  const __m128i tiny = _mm_cmpeq_epi32(_mm_and_si128(bits, _mm_set1_epi32(0x7f800000)), _mm_setzero_si128());
  return _mm_castsi128_ps(_mm_andnot_si128(tiny, bits));
}

// A whole split in one wavefront, two passes a stage: A and C of stage t on
// sample it − 2t, B's section s on sample it − 2(S + s). Each stage takes the
// output of the one before it from two passes back, so that the chain through
// a vector (its lanes moved up a stage, a multiply and four adds) spans two
// passes and holds up none; carries[p] keep the outputs of the passes of
// parity p. Twice the passes fill and drain the wavefront as with one pass a
// stage: short blocks run the four-lane split instead.
template <int S>
struct TEightLaneSplitWave {
  static constexpr int D = 2;
  static_assert(S >= 1 && S <= kEightLaneSections, "A and C fit one vector, B another");
  static constexpr int kLastAc = D * (S - 1);
  static constexpr int kDelay = D * (2 * S - 1);
  static constexpr __mmask8 kAcLanes = static_cast<__mmask8>((1 << (2 * S)) - 1);
  static constexpr __mmask8 kBLanes = static_cast<__mmask8>((1 << S) - 1);
  static_assert(D * S + 1 <= kSplitRing, "C's outputs in flight fit the ring");

  template <class Pass>
  static NIMBAL_EIGHT_INLINE __mmask8 AcActive(const Pass& pass) {
    int m = 0;
    for (int t = 0; t < S; ++t) m |= pass.In(D * t) ? 3 << (2 * t) : 0;
    return static_cast<__mmask8>(m);
  }
  template <class Pass>
  static NIMBAL_EIGHT_INLINE __mmask8 BActive(const Pass& pass) {
    int m = 0;
    for (int s = 0; s < S; ++s) m |= pass.In(D * (S + s)) ? 1 << s : 0;
    return static_cast<__mmask8>(m);
  }

  NIMBAL_EIGHT_INLINE void Load(const CSection* a, const CSection* bs, const CSection* c) {
    alignas(64) double lanes[4][8] = {};
    for (int t = 0; t < S; ++t) {
      for (int side = 0; side < 2; ++side) {
        const CSection& s = side != 0 ? c[t] : a[t];
        lanes[0][2 * t + side] = s.x1;
        lanes[1][2 * t + side] = s.x2;
        lanes[2][2 * t + side] = s.y1;
        lanes[3][2 * t + side] = s.y2;
      }
    }
    ac = {_mm512_load_pd(lanes[0]), _mm512_load_pd(lanes[1]), _mm512_load_pd(lanes[2]), _mm512_load_pd(lanes[3])};
    alignas(32) double bLanes[4][4] = {};
    for (int s = 0; s < S; ++s) {
      bLanes[0][s] = bs[s].x1;
      bLanes[1][s] = bs[s].x2;
      bLanes[2][s] = bs[s].y1;
      bLanes[3][s] = bs[s].y2;
    }
    b = {_mm256_load_pd(bLanes[0]), _mm256_load_pd(bLanes[1]), _mm256_load_pd(bLanes[2]), _mm256_load_pd(bLanes[3])};
    for (int p = 0; p < D; ++p) {
      acCarry[p] = _mm512_setzero_pd();
      bCarry[p] = _mm256_setzero_pd();
      low[p] = 0.0;
    }
  }

  NIMBAL_EIGHT_INLINE void Store(CSection* a, CSection* bs, CSection* c) const {
    alignas(64) double lanes[4][8];
    _mm512_store_pd(lanes[0], ac.x1);
    _mm512_store_pd(lanes[1], ac.x2);
    _mm512_store_pd(lanes[2], ac.y1);
    _mm512_store_pd(lanes[3], ac.y2);
    for (int t = 0; t < S; ++t) {
      for (int side = 0; side < 2; ++side) {
        CSection& s = side != 0 ? c[t] : a[t];
        s.x1 = lanes[0][2 * t + side];
        s.x2 = lanes[1][2 * t + side];
        s.y1 = lanes[2][2 * t + side];
        s.y2 = lanes[3][2 * t + side];
      }
    }
    alignas(32) double bLanes[4][4];
    _mm256_store_pd(bLanes[0], b.x1);
    _mm256_store_pd(bLanes[1], b.x2);
    _mm256_store_pd(bLanes[2], b.y1);
    _mm256_store_pd(bLanes[3], b.y2);
    for (int s = 0; s < S; ++s) {
      bs[s].x1 = bLanes[0][s];
      bs[s].x2 = bLanes[1][s];
      bs[s].y1 = bLanes[2][s];
      bs[s].y2 = bLanes[3][s];
    }
  }

  // Pass `it` over the target, Slot being it % D. Rotate 0 passes test `pass`
  // for the lanes on a sample in range. in may be the remainder itself: a
  // sample is read long before it is written.
  template <int Rotate, int Slot, class Pass>
  NIMBAL_EIGHT_INLINE void Step(int it, const CSplitTarget& target, const Pass& pass) {
    const __m512d x = _mm512_set1_pd(pass.In(0) ? target.remainder[it * target.remainderStride] : 0.0f);
    // Lanes move up by a stage (two lanes for A and C, one for B); the input
    // enters the lowest.
    const __m512d acIn = _mm512_castsi512_pd(
        _mm512_maskz_alignr_epi64(0xff, _mm512_castpd_si512(acCarry[Slot]), _mm512_castpd_si512(x), 6));
    const __m256d bIn = _mm256_castsi256_pd(_mm256_maskz_alignr_epi64(
        0xf, _mm256_castpd_si256(bCarry[Slot]), _mm256_castpd_si256(_mm256_set1_pd(low[Slot])), 3));
    const __mmask8 acActive = AcActive(pass) & kAcLanes;
    const __mmask8 bActive = BActive(pass) & kBLanes;

    __m512d acOut = acCarry[Slot];
    __m256d bOut = bCarry[Slot];
    if (acActive != 0) acOut = SumEight<Rotate>(*k, ac, acIn);
    if (bActive != 0) bOut = SumFour<Rotate>(*kb, b, bIn);
    // Flushing is rare: one predicted branch for both vectors keeps the test
    // off the recurrences.
    const __mmask8 acTiny =
        _mm512_cmp_pd_mask(_mm512_abs_pd(acOut), _mm512_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ);
    const __m256d bMagnitude =
        _mm256_and_pd(bOut, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL)));
    const __mmask8 bTiny = _mm256_cmp_pd_mask(bMagnitude, _mm256_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ);
    if (__builtin_expect(((acTiny & kAcLanes) | (bTiny & kBLanes)) != 0, 0)) {
      acOut = _mm512_maskz_mov_pd(static_cast<__mmask8>(~acTiny), acOut);
      bOut = _mm256_maskz_mov_pd(static_cast<__mmask8>(~bTiny), bOut);
    }
    if (acActive != 0) Keep<Rotate>(ac, acIn, acOut, acActive, kAcLanes);
    if (bActive != 0) Keep<Rotate>(b, bIn, bOut, bActive, kBLanes);
    acCarry[Slot] = acOut;
    bCarry[Slot] = bOut;

    if (pass.In(kLastAc)) {
      // A's and C's last sections side by side, rounded and flushed together.
      const __m128d last = _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0xf, _mm512_castpd_ps(acOut), S - 1));
      const __m128 floats = FlushFloats(_mm_cvtpd_ps(last));
      low[Slot] = _mm_cvtss_f32(floats);
      all[(it - kLastAc) & (kSplitRing - 1)] = _mm_cvtss_f32(_mm_movehdup_ps(floats));
    }
    if (pass.In(kDelay)) {
      const int done = it - kDelay;
      const __m128d half = S <= 2 ? _mm256_castpd256_pd128(bOut) : _mm256_extractf128_pd(bOut, 1);
      const double lastB = ((S - 1) & 1) != 0 ? _mm_cvtsd_f64(_mm_unpackhi_pd(half, half)) : _mm_cvtsd_f64(half);
      const float lowOut = Crossovers::FlushFloat(static_cast<float>(lastB));
      const float highOut = Crossovers::FlushFloat(all[done & (kSplitRing - 1)] - lowOut);
      target.band[done * target.bandStride] = lowOut;
      target.remainder[done * target.remainderStride] = highOut;
    }
  }

  // Passes It … kDelay − 1, the first of the block.
  template <int It>
  NIMBAL_EIGHT_INLINE void Fill(const CSplitTarget& target) {
    if constexpr (It < kDelay) {
      Step<0, It % D>(It, target, TStartPass<It>());
      Fill<It + 1>(target);
    }
  }
  // Passes n + K … n + kDelay − 1; their slot follows n's parity.
  template <int K, int Parity>
  NIMBAL_EIGHT_INLINE void Drain(const CSplitTarget& target, int n) {
    if constexpr (K < kDelay) {
      Step<0, (Parity + K) % D>(n + K, target, TEndPass<K>());
      Drain<K + 1, Parity>(target, n);
    }
  }

  const CEightLaneCoefficients* k;
  const CQuadCoefficients* kb;
  CEightState ac;
  CFourState b;
  __m512d acCarry[D];
  __m256d bCarry[D];
  double low[D];  // A's float outputs, B's inputs D passes on
  float* all;     // C's float outputs by sample, until B has caught up
};

template <int S>
NIMBAL_EIGHT void RunEightLaneSplitAs(const CQuadSplit& packed, CSection* a, CSection* b, CSection* c,
                                      const CSplitTarget& target, float* all, int n) {
  if (n <= 0) return;
  using CWave = TEightLaneSplitWave<S>;
  CWave wave;
  wave.k = &packed.eight;
  wave.kb = &packed.b[0];
  wave.all = all;
  wave.Load(a, b, c);
  if (n < CWave::kDelay) {
    for (int it = 0; it < n + CWave::kDelay; ++it) {
      if ((it & 1) != 0) {
        wave.template Step<0, 1>(it, target, CEdgePass{it, n});
      } else {
        wave.template Step<0, 0>(it, target, CEdgePass{it, n});
      }
    }
    wave.Store(a, b, c);
    return;
  }
  wave.template Fill<0>(target);
  // kDelay is even: the steady passes start on slot 0.
  int it = CWave::kDelay;
  for (; it + 1 < n; it += 2) {
    wave.template Step<1, 0>(it, target, CSteadyPass());
    wave.template Step<2, 1>(it + 1, target, CSteadyPass());
  }
  if (it < n) wave.template Step<0, 0>(it, target, CSteadyPass());
  if ((n & 1) != 0) {
    wave.template Drain<0, 1>(target, n);
  } else {
    wave.template Drain<0, 0>(target, n);
  }
  wave.Store(a, b, c);
}

// The moving split (CrossoverKernels.h): A and C of every stage in NA 512-bit
// vectors (lane 2t + side, vector by vector), B's sections in one; the
// coefficients of a pass come from one ring row.
template <int S>
struct TMovingSplitWave {
  static constexpr int NA = (2 * S + 7) / 8;
  static constexpr int kLastAc = 2 * (S - 1);
  static constexpr int kDelay = 2 * (2 * S - 1);
  static constexpr __mmask8 kBLanes = static_cast<__mmask8>((1 << S) - 1);
  static_assert(2 * S + 1 <= kMovingSplitRing, "C's outputs in flight fit the ring");

  static constexpr __mmask8 AcLanes(int v) {
    return static_cast<__mmask8>(2 * S - 8 * v >= 8 ? 0xff : (1 << (2 * S - 8 * v)) - 1);
  }
  template <class Pass>
  static NIMBAL_EIGHT_INLINE __mmask8 AcActive(const Pass& pass, int v) {
    int m = 0;
    for (int l = 0; l < 8; ++l) {
      const int t = (8 * v + l) / 2;
      m |= t < S && pass.In(2 * t) ? 1 << l : 0;
    }
    return static_cast<__mmask8>(m);
  }
  template <class Pass>
  static NIMBAL_EIGHT_INLINE __mmask8 BActive(const Pass& pass) {
    int m = 0;
    for (int s = 0; s < S; ++s) m |= pass.In(2 * (S + s)) ? 1 << s : 0;
    return static_cast<__mmask8>(m);
  }

  NIMBAL_EIGHT_INLINE void Load(const CMovingWave& w) {
    for (int v = 0; v < NA; ++v) {
      ac[v] = {_mm512_load_pd(&w.ac[0][8 * v]), _mm512_load_pd(&w.ac[1][8 * v]), _mm512_load_pd(&w.ac[2][8 * v]),
               _mm512_load_pd(&w.ac[3][8 * v])};
      for (int p = 0; p < 2; ++p) acCarry[p][v] = _mm512_load_pd(&w.acCarry[p][8 * v]);
    }
    b = {_mm512_load_pd(w.b[0]), _mm512_load_pd(w.b[1]), _mm512_load_pd(w.b[2]), _mm512_load_pd(w.b[3])};
    for (int p = 0; p < 2; ++p) {
      bCarry[p] = _mm512_load_pd(w.bCarry[p]);
      low[p] = w.low[p];
    }
  }
  NIMBAL_EIGHT_INLINE void Save(CMovingWave& w) const {
    for (int v = 0; v < NA; ++v) {
      _mm512_store_pd(&w.ac[0][8 * v], ac[v].x1);
      _mm512_store_pd(&w.ac[1][8 * v], ac[v].x2);
      _mm512_store_pd(&w.ac[2][8 * v], ac[v].y1);
      _mm512_store_pd(&w.ac[3][8 * v], ac[v].y2);
      for (int p = 0; p < 2; ++p) _mm512_store_pd(&w.acCarry[p][8 * v], acCarry[p][v]);
    }
    _mm512_store_pd(w.b[0], b.x1);
    _mm512_store_pd(w.b[1], b.x2);
    _mm512_store_pd(w.b[2], b.y1);
    _mm512_store_pd(w.b[3], b.y2);
    for (int p = 0; p < 2; ++p) {
      _mm512_store_pd(w.bCarry[p], bCarry[p]);
      w.low[p] = low[p];
    }
  }

  // Pass `it` over the target, Slot being it % 2 (as TEightLaneSplitWave::Step).
  template <int Rotate, int Slot, class Pass>
  NIMBAL_EIGHT_INLINE void Step(int it, const CSplitTarget& target, const Pass& pass) {
    const CMovingRow& row = ring[(it >> 1) & (kMovingRows - 1)];
    const __m512d x = _mm512_set1_pd(pass.In(0) ? target.remainder[it * target.remainderStride] : 0.0f);
    __m512d acIn[NA];
    acIn[0] = _mm512_castsi512_pd(
        _mm512_maskz_alignr_epi64(0xff, _mm512_castpd_si512(acCarry[Slot][0]), _mm512_castpd_si512(x), 6));
    for (int v = 1; v < NA; ++v) {
      acIn[v] = _mm512_castsi512_pd(_mm512_maskz_alignr_epi64(0xff, _mm512_castpd_si512(acCarry[Slot][v]),
                                                              _mm512_castpd_si512(acCarry[Slot][v - 1]), 6));
    }
    const __m512d bIn = _mm512_castsi512_pd(_mm512_maskz_alignr_epi64(
        0xff, _mm512_castpd_si512(bCarry[Slot]), _mm512_castpd_si512(_mm512_set1_pd(low[Slot])), 7));

    __m512d acOut[NA];
    int tiny = 0;
    for (int v = 0; v < NA; ++v) {
      acOut[v] = acCarry[Slot][v];
      if (AcActive(pass, v) != 0) acOut[v] = SumRow<Rotate>(row.ac, v, ac[v], acIn[v]);
      tiny |= _mm512_cmp_pd_mask(_mm512_abs_pd(acOut[v]), _mm512_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ) &
              AcLanes(v);
    }
    const __mmask8 bActive = BActive(pass) & kBLanes;
    __m512d bOut = bCarry[Slot];
    if (bActive != 0) bOut = SumB<Rotate>(row.b, b, bIn);
    tiny |= _mm512_cmp_pd_mask(_mm512_abs_pd(bOut), _mm512_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ) & kBLanes;
    // Flushing is rare: one predicted branch for every vector.
    if (__builtin_expect(tiny != 0, 0)) {
      for (int v = 0; v < NA; ++v) {
        acOut[v] = _mm512_maskz_mov_pd(static_cast<__mmask8>(~_mm512_cmp_pd_mask(
                                           _mm512_abs_pd(acOut[v]), _mm512_set1_pd(Crossovers::kSectionFlush),
                                           _CMP_LT_OQ)),
                                       acOut[v]);
      }
      bOut = _mm512_maskz_mov_pd(
          static_cast<__mmask8>(
              ~_mm512_cmp_pd_mask(_mm512_abs_pd(bOut), _mm512_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ)),
          bOut);
    }
    for (int v = 0; v < NA; ++v) {
      const __mmask8 active = AcActive(pass, v) & AcLanes(v);
      if (active != 0) Keep<Rotate>(ac[v], acIn[v], acOut[v], active, AcLanes(v));
      acCarry[Slot][v] = acOut[v];
    }
    if (bActive != 0) Keep<Rotate>(b, bIn, bOut, bActive, kBLanes);
    bCarry[Slot] = bOut;

    if (pass.In(kLastAc)) {
      // A's and C's last sections side by side, rounded and flushed together.
      const __m128d last = _mm_castps_pd(
          _mm512_maskz_extractf32x4_ps(0xf, _mm512_castpd_ps(acOut[kLastAc / 8]), (kLastAc % 8) / 2));
      const __m128 floats = FlushFloats(_mm_cvtpd_ps(last));
      low[Slot] = _mm_cvtss_f32(floats);
      all[(it - kLastAc) & (kMovingSplitRing - 1)] = _mm_cvtss_f32(_mm_movehdup_ps(floats));
    }
    if (pass.In(kDelay)) {
      const int done = it - kDelay;
      const __m128d half = _mm_castps_pd(_mm512_maskz_extractf32x4_ps(0xf, _mm512_castpd_ps(bOut), (S - 1) / 2));
      const double lastB = ((S - 1) & 1) != 0 ? _mm_cvtsd_f64(_mm_unpackhi_pd(half, half)) : _mm_cvtsd_f64(half);
      const float lowOut = Crossovers::FlushFloat(static_cast<float>(lastB));
      const float highOut = Crossovers::FlushFloat(all[done & (kMovingSplitRing - 1)] - lowOut);
      target.band[done * target.bandStride] = lowOut;
      target.remainder[done * target.remainderStride] = highOut;
    }
  }

  template <int Rotate>
  static NIMBAL_EIGHT_INLINE __m512d SumRow(const double (&c)[5][2 * kWavefront], int v, const CEightState& z,
                                            __m512d in) {
    const __m512d h1 = Rotate == 2 ? z.x2 : z.x1;
    const __m512d h2 = Rotate == 2 ? z.x1 : z.x2;
    const __m512d g1 = Rotate == 2 ? z.y2 : z.y1;
    const __m512d g2 = Rotate == 2 ? z.y1 : z.y2;
    __m512d sum = _mm512_mul_pd(_mm512_load_pd(&c[0][8 * v]), in);
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(&c[1][8 * v]), h1));
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(&c[2][8 * v]), h2));
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(&c[3][8 * v]), g1));
    return _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(&c[4][8 * v]), g2));
  }
  template <int Rotate>
  static NIMBAL_EIGHT_INLINE __m512d SumB(const double (&c)[5][kWavefront], const CEightState& z, __m512d in) {
    const __m512d h1 = Rotate == 2 ? z.x2 : z.x1;
    const __m512d h2 = Rotate == 2 ? z.x1 : z.x2;
    const __m512d g1 = Rotate == 2 ? z.y2 : z.y1;
    const __m512d g2 = Rotate == 2 ? z.y1 : z.y2;
    __m512d sum = _mm512_mul_pd(_mm512_load_pd(c[0]), in);
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c[1]), h1));
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c[2]), h2));
    sum = _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c[3]), g1));
    return _mm512_add_pd(sum, _mm512_mul_pd(_mm512_load_pd(c[4]), g2));
  }

  template <int It>
  NIMBAL_EIGHT_INLINE void Fill(const CSplitTarget& target) {
    if constexpr (It < kDelay) {
      Step<0, It % 2>(It, target, TStartPass<It>());
      Fill<It + 1>(target);
    }
  }
  template <int K, int Parity>
  NIMBAL_EIGHT_INLINE void Drain(const CSplitTarget& target, int n) {
    if constexpr (K < kDelay) {
      Step<0, (Parity + K) % 2>(n + K, target, TEndPass<K>());
      Drain<K + 1, Parity>(target, n);
    }
  }

  const CMovingRow* ring;
  CEightState ac[NA];
  CEightState b;
  __m512d acCarry[2][NA];
  __m512d bCarry[2];
  double low[2];
  float* all;
};

template <int S>
NIMBAL_EIGHT void RunMovingSplitAs(const CMovingRow* ring, CMovingWave& state, const CSplitTarget& target, int from,
                                   int to, int n) {
  using CWave = TMovingSplitWave<S>;
  CWave wave;
  wave.ring = ring;
  wave.all = state.all;
  wave.Load(state);
  if (n < CWave::kDelay) {
    for (int it = from; it < to; ++it) {
      if ((it & 1) != 0) {
        wave.template Step<0, 1>(it, target, CEdgePass{it, n});
      } else {
        wave.template Step<0, 0>(it, target, CEdgePass{it, n});
      }
    }
    wave.Save(state);
    return;
  }
  int it = from;
  if (it == 0) {
    wave.template Fill<0>(target);
    it = CWave::kDelay;
  }
  // Steady passes in twos from an even pass; only the block's last may be alone.
  const int steadyEnd = to < n ? to : n;
  for (; it + 1 < steadyEnd; it += 2) {
    wave.template Step<1, 0>(it, target, CSteadyPass());
    wave.template Step<2, 1>(it + 1, target, CSteadyPass());
  }
  if (it < steadyEnd) wave.template Step<0, 0>(it, target, CSteadyPass());
  if (to == n + CWave::kDelay) {
    if ((n & 1) != 0) {
      wave.template Drain<0, 1>(target, n);
    } else {
      wave.template Drain<0, 0>(target, n);
    }
  }
  wave.Save(state);
}

using CMovingSplitKernel = void (*)(const CMovingRow*, CMovingWave&, const CSplitTarget&, int, int, int);
constexpr CMovingSplitKernel kMovingSplits[kWavefront + 1] = {
    nullptr, &RunMovingSplitAs<1>, &RunMovingSplitAs<2>, &RunMovingSplitAs<3>, &RunMovingSplitAs<4>,
    &RunMovingSplitAs<5>, &RunMovingSplitAs<6>, &RunMovingSplitAs<7>, &RunMovingSplitAs<8>};

using CEightLaneSplitKernel = void (*)(const CQuadSplit&, CSection*, CSection*, CSection*, const CSplitTarget&,
                                       float*, int);
constexpr CEightLaneSplitKernel kEightLaneSplits[kEightLaneSections + 1] = {
    nullptr, &RunEightLaneSplitAs<1>, &RunEightLaneSplitAs<2>, &RunEightLaneSplitAs<3>, &RunEightLaneSplitAs<4>};

}  // namespace

void RunEightLaneSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CQuadSplit& packed,
                       const CSplitTarget& target, float* all, int n) {
  kEightLaneSplits[a.usedSections](packed, a.sections.get(), b.sections.get(), c.sections.get(), target, all, n);
}

void RunMovingSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CMovingRow* ring,
                    CMovingWave& wave, const CSplitTarget& target, int from, int to, int n) {
  const int sections = a.usedSections;
  if (from == 0) {
    // The block starts from the cascades' own states; nothing is in flight.
    for (int t = 0; t < kWavefront; ++t) {
      const CSection zero = {};
      const CSection& sa = t < sections ? a.sections[t] : zero;
      const CSection& sc = t < sections ? c.sections[t] : zero;
      const CSection& sb = t < sections ? b.sections[t] : zero;
      const double* fromA[4] = {&sa.x1, &sa.x2, &sa.y1, &sa.y2};
      const double* fromC[4] = {&sc.x1, &sc.x2, &sc.y1, &sc.y2};
      const double* fromB[4] = {&sb.x1, &sb.x2, &sb.y1, &sb.y2};
      for (int q = 0; q < 4; ++q) {
        wave.ac[q][2 * t] = *fromA[q];
        wave.ac[q][2 * t + 1] = *fromC[q];
        wave.b[q][t] = *fromB[q];
      }
      for (int p = 0; p < 2; ++p) {
        wave.acCarry[p][2 * t] = wave.acCarry[p][2 * t + 1] = 0.0;
        wave.bCarry[p][t] = 0.0;
      }
    }
    wave.low[0] = wave.low[1] = 0.0;
  }
  kMovingSplits[sections](ring, wave, target, from, to, n);
  if (to != n + MovingSplitDelay(sections)) return;
  for (int t = 0; t < sections; ++t) {
    CSection& sa = a.sections[t];
    CSection& sc = c.sections[t];
    CSection& sb = b.sections[t];
    double* toA[4] = {&sa.x1, &sa.x2, &sa.y1, &sa.y2};
    double* toC[4] = {&sc.x1, &sc.x2, &sc.y1, &sc.y2};
    double* toB[4] = {&sb.x1, &sb.x2, &sb.y1, &sb.y2};
    for (int q = 0; q < 4; ++q) {
      *toA[q] = wave.ac[q][2 * t];
      *toC[q] = wave.ac[q][2 * t + 1];
      *toB[q] = wave.b[q][t];
    }
  }
}

#else

void RunMovingSplit(CCrossoverFilter&, CCrossoverFilter&, CCrossoverFilter&, const CMovingRow*, CMovingWave&,
                    const CSplitTarget&, int, int, int) {}

void RunEightLaneSplit(CCrossoverFilter&, CCrossoverFilter&, CCrossoverFilter&, const CQuadSplit&,
                       const CSplitTarget&, float*, int) {}

#endif

}  // namespace CrossoverKernels
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
