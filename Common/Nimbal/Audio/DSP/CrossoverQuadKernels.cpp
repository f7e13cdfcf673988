// The split of CrossoverKernels.h four lanes to a vector, for processors with
// AVX2: A and C of two sections share a vector, B's sections go four to one, so
// that a split of up to four sections keeps its whole state in sixteen
// registers. Each lane rounds exactly as the scalar double cascade (no fused
// operations), so the results are those of the two-lane loops bit for bit.

#include <utility>

#include "Nimbal/Audio/DSP/CrossoverKernels.h"
#include "Nimbal/Audio/DSP/CrossoverPasses.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define NIMBAL_QUAD_KERNELS 1
#else
#define NIMBAL_QUAD_KERNELS 0
#endif

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace CrossoverKernels {

namespace {

void PackLanes(const CSection* const lanes[4], CQuadCoefficients& out) {
  for (int l = 0; l < 4; ++l) {
    const CSection* s = lanes[l];
    out.b0[l] = s != nullptr ? s->b0 : 0.0;
    out.b1[l] = s != nullptr ? s->b1 : 0.0;
    out.b2[l] = s != nullptr ? s->b2 : 0.0;
    out.a1[l] = s != nullptr ? s->a1 : 0.0;
    out.a2[l] = s != nullptr ? s->a2 : 0.0;
  }
}

// Sections 0 … count − 1, four to a vector from out[0].
void PackRun(const CSection* sections, int count, CQuadCoefficients* out) {
  for (int r = 0; 4 * r < count; ++r) {
    const CSection* lanes[4];
    for (int l = 0; l < 4; ++l) lanes[l] = 4 * r + l < count ? &sections[4 * r + l] : nullptr;
    PackLanes(lanes, out[r]);
  }
}

}  // namespace

void PackQuadSections(const CCrossoverFilter& filter, CQuadCoefficients* out) {
  if (filter.usedSections < 1 || filter.usedSections > kWavefront) return;
  PackRun(filter.sections.get(), filter.usedSections, out);
}

void PackQuadSplit(const CCrossoverFilter& a, const CCrossoverFilter& b, const CCrossoverFilter& c, CQuadSplit& out) {
  const int sections = a.usedSections;
  if (sections < 1 || sections > kWavefront) return;
  for (int q = 0; 2 * q < sections; ++q) {
    const bool pair = 2 * q + 1 < sections;
    const CSection* lanes[4] = {&a.sections[2 * q], &c.sections[2 * q], pair ? &a.sections[2 * q + 1] : nullptr,
                                pair ? &c.sections[2 * q + 1] : nullptr};
    PackLanes(lanes, out.ac[q]);
  }
  PackRun(b.sections.get(), sections, out.b);
  PackEightLaneSplit(a, c, out.eight);
}

#if NIMBAL_QUAD_KERNELS

namespace {

#define NIMBAL_QUAD __attribute__((target("avx2")))
#define NIMBAL_QUAD_INLINE inline __attribute__((always_inline, target("avx2")))
// The same loops built for AVX-512: twice the registers, so that a split's
// states and constants stay in them (AVX2 has to spill some).
#define NIMBAL_QUAD_WIDE __attribute__((target("avx512f,avx512vl")))

using CQuad = __m256d;

struct CQuadState {
  CQuad x1, x2, y1, y2;
};

// Lane by lane what FlushSection does, for the lanes in `lanes` (bit l for
// lane l); the others' results are never read. Flushing is rare: a predicted
// branch keeps the test off the recurrence.
NIMBAL_QUAD_INLINE CQuad Flush(CQuad y, int lanes) {
  const CQuad magnitude = _mm256_and_pd(y, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL)));
  const CQuad tiny = _mm256_cmp_pd(magnitude, _mm256_set1_pd(Crossovers::kSectionFlush), _CMP_LT_OQ);
  if (__builtin_expect((_mm256_movemask_pd(tiny) & lanes) != 0, 0)) return _mm256_andnot_pd(tiny, y);
  return y;
}

// One section in each lane. Rotate 0 shifts the history; steady passes come
// in twos, Rotate 1 writing the newest input and output over the oldest and
// Rotate 2 reading the slots that way round, so nothing is moved.
template <int Rotate>
NIMBAL_QUAD_INLINE CQuad RunQuadSection(const CQuadCoefficients& c, CQuadState& z, CQuad in, int lanes) {
  const CQuad h1 = Rotate == 2 ? z.x2 : z.x1;
  const CQuad h2 = Rotate == 2 ? z.x1 : z.x2;
  const CQuad g1 = Rotate == 2 ? z.y2 : z.y1;
  const CQuad g2 = Rotate == 2 ? z.y1 : z.y2;
  CQuad sum = _mm256_mul_pd(_mm256_load_pd(c.b0), in);
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.b1), h1));
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.b2), h2));
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.a1), g1));
  sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_load_pd(c.a2), g2));
  const CQuad y = Flush(sum, lanes);
  if (Rotate == 2) {
    z.x1 = in;
    z.y1 = y;
  } else if (Rotate == 1) {
    z.x2 = in;
    z.y2 = y;
  } else {
    z.x2 = z.x1;
    z.x1 = in;
    z.y2 = z.y1;
    z.y1 = y;
  }
  return y;
}

// Rotate 0 on the lanes whose bit `active` has; the others keep their state.
NIMBAL_QUAD_INLINE CQuad RunQuadSectionIn(const CQuadCoefficients& c, CQuadState& z, CQuad in, int active) {
  const CQuadState before = z;
  const CQuad y = RunQuadSection<0>(c, z, in, active);
  const CQuad mask = _mm256_castsi256_pd(
      _mm256_set_epi64x(active & 8 ? -1 : 0, active & 4 ? -1 : 0, active & 2 ? -1 : 0, active & 1 ? -1 : 0));
  z.x1 = _mm256_blendv_pd(before.x1, z.x1, mask);
  z.x2 = _mm256_blendv_pd(before.x2, z.x2, mask);
  z.y1 = _mm256_blendv_pd(before.y1, z.y1, mask);
  z.y2 = _mm256_blendv_pd(before.y2, z.y2, mask);
  return y;
}

// Lane l of v.
template <int L>
NIMBAL_QUAD_INLINE double Lane(CQuad v) {
  const __m128d half = L < 2 ? _mm256_castpd256_pd128(v) : _mm256_extractf128_pd(v, 1);
  return (L & 1) != 0 ? _mm_cvtsd_f64(_mm_unpackhi_pd(half, half)) : _mm_cvtsd_f64(half);
}

// p's lane 3, then c's lanes 0 to 2: each lane takes the one before it.
NIMBAL_QUAD_INLINE CQuad ShiftIn(CQuad p, CQuad c) {
  return _mm256_shuffle_pd(_mm256_permute2f128_pd(p, c, 0x21), c, 0x5);
}

NIMBAL_QUAD_INLINE CQuad Gather(double l0, double l1, double l2, double l3) { return _mm256_set_pd(l3, l2, l1, l0); }

// The states of sections 4r … 4r + 3 of `count` (spare lanes 0), and back,
// lane by lane: no store of a lane is waited on by a wider load.
NIMBAL_QUAD_INLINE CQuadState LoadRun(const CSection* sections, int count, int r) {
  const CSection zero = {};
  const CSection* s[4];
  for (int l = 0; l < 4; ++l) s[l] = 4 * r + l < count ? &sections[4 * r + l] : &zero;
  return {Gather(s[0]->x1, s[1]->x1, s[2]->x1, s[3]->x1), Gather(s[0]->x2, s[1]->x2, s[2]->x2, s[3]->x2),
          Gather(s[0]->y1, s[1]->y1, s[2]->y1, s[3]->y1), Gather(s[0]->y2, s[1]->y2, s[2]->y2, s[3]->y2)};
}
// Lane l of v into *to.
NIMBAL_QUAD_INLINE void StoreLane(CQuad v, int l, double* to) {
  const __m128d half = l < 2 ? _mm256_castpd256_pd128(v) : _mm256_extractf128_pd(v, 1);
  if ((l & 1) != 0) {
    _mm_storeh_pd(to, half);
  } else {
    _mm_store_sd(to, half);
  }
}
NIMBAL_QUAD_INLINE void StoreSection(const CQuadState& z, int l, CSection& to) {
  StoreLane(z.x1, l, &to.x1);
  StoreLane(z.x2, l, &to.x2);
  StoreLane(z.y1, l, &to.y1);
  StoreLane(z.y2, l, &to.y2);
}
NIMBAL_QUAD_INLINE void StoreRun(const CQuadState& z, CSection* sections, int count, int r) {
  for (int l = 0; l < 4 && 4 * r + l < count; ++l) StoreSection(z, l, sections[4 * r + l]);
}

// A whole split in one wavefront, as TSplitWave of the two-lane loops: A and
// C of stage t on sample it − t (ac[t / 2], lanes A, C, A, C), B's section s
// on sample it − S − s (b[s / 4], lane s % 4); each stage takes its input from
// the one before it in the pass before. Spare lanes (past S) compute nothing
// that is read.
template <int S>
struct TQuadSplitWave {
  static constexpr int Q = (S + 1) / 2;
  static constexpr int R = (S + 3) / 4;
  static constexpr int kDelay = 2 * S - 1;
  static constexpr int kLastAc = (S - 1) / 2;
  static constexpr int kLastAcLane = ((S - 1) & 1) * 2;
  static constexpr int kLastB = (S - 1) / 4;
  static constexpr int kLastBLane = (S - 1) % 4;
  static_assert(S + 1 <= kSplitRing, "C's outputs in flight fit the ring");

  static constexpr int AcLanes(int q) { return 2 * q + 1 < S ? 0xf : 0x3; }
  static constexpr int BLanes(int r) { return S - 4 * r >= 4 ? 0xf : (1 << (S - 4 * r)) - 1; }
  template <class Pass>
  static NIMBAL_QUAD_INLINE int AcActive(const Pass& pass, int q) {
    return ((pass.In(2 * q) ? 3 : 0) | (pass.In(2 * q + 1) ? 0xc : 0)) & AcLanes(q);
  }
  template <class Pass>
  static NIMBAL_QUAD_INLINE int BActive(const Pass& pass, int r) {
    int m = 0;
    for (int l = 0; l < 4; ++l) m |= pass.In(S + 4 * r + l) ? 1 << l : 0;
    return m & BLanes(r);
  }

  NIMBAL_QUAD_INLINE void Load(const CSection* a, const CSection* bs, const CSection* c) {
    for (int q = 0; q < Q; ++q) {
      const CSection& a0 = a[2 * q];
      const CSection& c0 = c[2 * q];
      const bool pair = 2 * q + 1 < S;
      const CSection zero = {};
      const CSection& a1 = pair ? a[2 * q + 1] : zero;
      const CSection& c1 = pair ? c[2 * q + 1] : zero;
      ac[q] = {Gather(a0.x1, c0.x1, a1.x1, c1.x1), Gather(a0.x2, c0.x2, a1.x2, c1.x2),
               Gather(a0.y1, c0.y1, a1.y1, c1.y1), Gather(a0.y2, c0.y2, a1.y2, c1.y2)};
    }
    for (int r = 0; r < R; ++r) b[r] = LoadRun(bs, S, r);
    low = 0.0;
  }

  NIMBAL_QUAD_INLINE void Store(CSection* a, CSection* bs, CSection* c) const {
    for (int q = 0; q < Q; ++q) {
      for (int l = 0; l < 4 && 2 * q + (l >> 1) < S; ++l) {
        StoreSection(ac[q], l, (l & 1) != 0 ? c[2 * q + (l >> 1)] : a[2 * q + (l >> 1)]);
      }
    }
    for (int r = 0; r < R; ++r) StoreRun(b[r], bs, S, r);
  }

  template <int Rotate>
  static NIMBAL_QUAD_INLINE CQuad Newest(const CQuadState& z) {
    return Rotate == 2 ? z.y2 : z.y1;
  }

  // Pass `it` over the target. Rotate 0 passes test `pass` for the lanes on a
  // sample in range; the newest outputs are in y1 before Rotate 0 and 1, in
  // y2 before Rotate 2. in may be the remainder itself: a sample is read long
  // before it is written.
  template <int Rotate, class Pass>
  NIMBAL_QUAD_INLINE void Step(int it, const CSplitTarget& target, const Pass& pass) {
    const CQuad x = _mm256_set1_pd(pass.In(0) ? target.remainder[it * target.remainderStride] : 0.0f);
    CQuad acIn[Q], bIn[R];
    acIn[0] = _mm256_permute2f128_pd(x, Newest<Rotate>(ac[0]), 0x20);
    for (int q = 1; q < Q; ++q) {
      acIn[q] = _mm256_permute2f128_pd(Newest<Rotate>(ac[q - 1]), Newest<Rotate>(ac[q]), 0x21);
    }
    bIn[0] = ShiftIn(_mm256_set1_pd(low), Newest<Rotate>(b[0]));
    for (int r = 1; r < R; ++r) bIn[r] = ShiftIn(Newest<Rotate>(b[r - 1]), Newest<Rotate>(b[r]));

    // A and C first: B's work waits on A's output of the pass before.
    CQuad lastAc = acIn[0];
    for (int q = 0; q < Q; ++q) {
      const int active = AcActive(pass, q);
      if (active == 0) continue;
      const CQuad y = Rotate != 0 || active == AcLanes(q)
                          ? RunQuadSection<Rotate>(k->ac[q], ac[q], acIn[q], AcLanes(q))
                          : RunQuadSectionIn(k->ac[q], ac[q], acIn[q], active);
      if (q == kLastAc) lastAc = y;
    }
    if (pass.In(S - 1)) {
      low = Crossovers::FlushFloat(static_cast<float>(Lane<kLastAcLane>(lastAc)));
      const float c = Crossovers::FlushFloat(static_cast<float>(Lane<kLastAcLane + 1>(lastAc)));
      all[(it - (S - 1)) & (kSplitRing - 1)] = c;
    }
    CQuad lastB = bIn[0];
    for (int r = 0; r < R; ++r) {
      const int active = BActive(pass, r);
      if (active == 0) continue;
      const CQuad y = Rotate != 0 || active == BLanes(r) ? RunQuadSection<Rotate>(k->b[r], b[r], bIn[r], BLanes(r))
                                                          : RunQuadSectionIn(k->b[r], b[r], bIn[r], active);
      if (r == kLastB) lastB = y;
    }
    if (pass.In(kDelay)) {
      const int done = it - kDelay;
      const float lowOut = Crossovers::FlushFloat(static_cast<float>(Lane<kLastBLane>(lastB)));
      const float highOut = Crossovers::FlushFloat(all[done & (kSplitRing - 1)] - lowOut);
      target.band[done * target.bandStride] = lowOut;
      target.remainder[done * target.remainderStride] = highOut;
    }
  }

  // Passes It … kDelay − 1, the first of the block.
  template <int It>
  NIMBAL_QUAD_INLINE void Fill(const CSplitTarget& target) {
    if constexpr (It < kDelay) {
      Step<0>(It, target, TStartPass<It>());
      Fill<It + 1>(target);
    }
  }
  // Passes n + K … n + kDelay − 1.
  template <int K>
  NIMBAL_QUAD_INLINE void Drain(const CSplitTarget& target, int n) {
    if constexpr (K < kDelay) {
      Step<0>(n + K, target, TEndPass<K>());
      Drain<K + 1>(target, n);
    }
  }

  const CQuadSplit* k;
  CQuadState ac[Q];
  CQuadState b[R];
  double low;  // A's float output of the pass before, B's next input
  float* all;  // C's float outputs by sample, until B has caught up
};

template <int S>
NIMBAL_QUAD_INLINE void QuadSplitBody(const CQuadSplit& packed, CSection* a, CSection* b, CSection* c,
                                      const CSplitTarget& target, float* all, int n) {
  if (n <= 0) return;
  using CWave = TQuadSplitWave<S>;
  CWave wave;
  wave.k = &packed;
  wave.all = all;
  wave.Load(a, b, c);
  if (n < CWave::kDelay) {
    for (int it = 0; it < n + CWave::kDelay; ++it) wave.template Step<0>(it, target, CEdgePass{it, n});
    wave.Store(a, b, c);
    return;
  }
  wave.template Fill<0>(target);
  int it = CWave::kDelay;
  for (; it + 1 < n; it += 2) {
    wave.template Step<1>(it, target, CSteadyPass());
    wave.template Step<2>(it + 1, target, CSteadyPass());
  }
  if (it < n) wave.template Step<0>(it, target, CSteadyPass());
  wave.template Drain<0>(target, n);
  wave.Store(a, b, c);
}
template <int S>
NIMBAL_QUAD void RunQuadSplitAs(const CQuadSplit& packed, CSection* a, CSection* b, CSection* c,
                                const CSplitTarget& target, float* all, int n) {
  QuadSplitBody<S>(packed, a, b, c, target, all, n);
}
template <int S>
NIMBAL_QUAD_WIDE void RunQuadSplitWideAs(const CQuadSplit& packed, CSection* a, CSection* b, CSection* c,
                                         const CSplitTarget& target, float* all, int n) {
  QuadSplitBody<S>(packed, a, b, c, target, all, n);
}

// Where a cascade reads its samples and puts its outputs: doubles in place.
struct CInPlace {
  double* v;
  NIMBAL_QUAD_INLINE double In(int i) const { return v[i]; }
  NIMBAL_QUAD_INLINE void Out(int i, double y) const { v[i] = y; }
};
// A merge: the sum through the cascade, rounded to float, plus the band, into
// out (which may be the sum: each sample is read before its output is written).
struct CMergeInto {
  CMergeTarget t;
  NIMBAL_QUAD_INLINE double In(int i) const { return t.sum[i * t.sumStride]; }
  NIMBAL_QUAD_INLINE void Out(int i, double y) const {
    const float passed = Crossovers::FlushFloat(static_cast<float>(y));
    t.out[i * t.outStride] = Crossovers::FlushFloat(passed + t.band[i * t.bandStride]);
  }
};

// One cascade's sections four to a vector over n samples of `io`: section s
// on sample it − 2s, its input the output of section s − 1 two passes before,
// so that a section's input chain spans two passes and holds up no pass. Pass
// it writes its outputs over those of pass it − 2, in carry[it % 2].
template <int S, class IO>
struct TQuadCascadeWave {
  static constexpr int R = (S + 3) / 4;
  static constexpr int kDelay = 2 * (S - 1);
  static constexpr int kLast = (S - 1) / 4;
  static constexpr int kLastLane = (S - 1) % 4;

  static constexpr int Lanes(int r) { return S - 4 * r >= 4 ? 0xf : (1 << (S - 4 * r)) - 1; }
  template <class Pass>
  static NIMBAL_QUAD_INLINE int Active(const Pass& pass, int r) {
    int m = 0;
    for (int l = 0; l < 4; ++l) m |= pass.In(2 * (4 * r + l)) ? 1 << l : 0;
    return m & Lanes(r);
  }

  // Pass `it`, Slot being it % 2; writes sample it − kDelay once it is out.
  template <int Rotate, int Slot, class Pass>
  NIMBAL_QUAD_INLINE void Step(int it, const IO& v, const Pass& pass) {
    CQuad in[R];
    in[0] = ShiftIn(_mm256_set1_pd(pass.In(0) ? v.In(it) : 0.0), carry[Slot][0]);
    for (int r = 1; r < R; ++r) in[r] = ShiftIn(carry[Slot][r - 1], carry[Slot][r]);
    for (int r = 0; r < R; ++r) {
      const int active = Active(pass, r);
      if (active == 0) continue;
      carry[Slot][r] = Rotate != 0 || active == Lanes(r) ? RunQuadSection<Rotate>(k[r], z[r], in[r], Lanes(r))
                                                         : RunQuadSectionIn(k[r], z[r], in[r], active);
    }
    if (pass.In(kDelay)) v.Out(it - kDelay, Lane<kLastLane>(carry[Slot][kLast]));
  }
  template <int It>
  NIMBAL_QUAD_INLINE void Fill(const IO& v) {
    if constexpr (It < kDelay) {
      Step<0, It % 2>(It, v, TStartPass<It>());
      Fill<It + 1>(v);
    }
  }
  template <int K, int Parity>
  NIMBAL_QUAD_INLINE void Drain(const IO& v, int n) {
    if constexpr (K < kDelay) {
      Step<0, (Parity + K) % 2>(n + K, v, TEndPass<K>());
      Drain<K + 1, Parity>(v, n);
    }
  }

  const CQuadCoefficients* k;
  CQuadState z[R];
  CQuad carry[2][R];
};

template <int S, class IO>
NIMBAL_QUAD_INLINE void QuadCascadeBody(const CQuadCoefficients* packed, CSection* sections, const IO& v, int n) {
  if (n <= 0) return;
  using CWave = TQuadCascadeWave<S, IO>;
  CWave wave;
  wave.k = packed;
  for (int r = 0; r < CWave::R; ++r) {
    wave.z[r] = LoadRun(sections, S, r);
    wave.carry[0][r] = wave.carry[1][r] = _mm256_setzero_pd();
  }
  if (n < CWave::kDelay) {
    for (int it = 0; it < n + CWave::kDelay; ++it) {
      if ((it & 1) != 0) {
        wave.template Step<0, 1>(it, v, CEdgePass{it, n});
      } else {
        wave.template Step<0, 0>(it, v, CEdgePass{it, n});
      }
    }
  } else {
    wave.template Fill<0>(v);
    // kDelay is even: the steady passes start on slot 0.
    int it = CWave::kDelay;
    for (; it + 1 < n; it += 2) {
      wave.template Step<1, 0>(it, v, CSteadyPass());
      wave.template Step<2, 1>(it + 1, v, CSteadyPass());
    }
    if (it < n) wave.template Step<0, 0>(it, v, CSteadyPass());
    if ((n & 1) != 0) {
      wave.template Drain<0, 1>(v, n);
    } else {
      wave.template Drain<0, 0>(v, n);
    }
  }
  for (int r = 0; r < CWave::R; ++r) StoreRun(wave.z[r], sections, S, r);
}

template <int S>
NIMBAL_QUAD void RunQuadSectionsAs(const CQuadCoefficients* packed, CSection* sections, double* v, int n) {
  QuadCascadeBody<S>(packed, sections, CInPlace{v}, n);
}
template <int S>
NIMBAL_QUAD_WIDE void RunQuadSectionsWideAs(const CQuadCoefficients* packed, CSection* sections, double* v, int n) {
  QuadCascadeBody<S>(packed, sections, CInPlace{v}, n);
}
template <int S>
NIMBAL_QUAD void RunQuadMergeAs(const CQuadCoefficients* packed, CSection* sections, const CMergeTarget& target,
                                int n) {
  QuadCascadeBody<S>(packed, sections, CMergeInto{target}, n);
}
template <int S>
NIMBAL_QUAD_WIDE void RunQuadMergeWideAs(const CQuadCoefficients* packed, CSection* sections,
                                         const CMergeTarget& target, int n) {
  QuadCascadeBody<S>(packed, sections, CMergeInto{target}, n);
}

using CQuadSectionsKernel = void (*)(const CQuadCoefficients*, CSection*, double*, int);
using CQuadMergeKernel = void (*)(const CQuadCoefficients*, CSection*, const CMergeTarget&, int);

using CQuadSplitKernel = void (*)(const CQuadSplit&, CSection*, CSection*, CSection*, const CSplitTarget&, float*,
                                  int);
template <class Sections>
struct TQuadKernels;
template <int... S>
struct TQuadKernels<std::integer_sequence<int, S...>> {
  static constexpr CQuadSplitKernel split[2][sizeof...(S) + 1] = {{nullptr, &RunQuadSplitAs<S + 1>...},
                                                                   {nullptr, &RunQuadSplitWideAs<S + 1>...}};
  static constexpr CQuadSectionsKernel sections[2][sizeof...(S) + 1] = {
      {nullptr, &RunQuadSectionsAs<S + 1>...}, {nullptr, &RunQuadSectionsWideAs<S + 1>...}};
  static constexpr CQuadMergeKernel merge[2][sizeof...(S) + 1] = {{nullptr, &RunQuadMergeAs<S + 1>...},
                                                                   {nullptr, &RunQuadMergeWideAs<S + 1>...}};
};

}  // namespace

bool HasQuadKernels() {
  static const bool s_quad = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return s_quad;
}

void RunQuadSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CQuadSplit& packed,
                  bool wide, const CSplitTarget& target, float* all, int n) {
  TQuadKernels<std::make_integer_sequence<int, kWavefront>>::split[wide ? 1 : 0][a.usedSections](
      packed, a.sections.get(), b.sections.get(), c.sections.get(), target, all, n);
}

void RunQuadSections(CCrossoverFilter& filter, const CQuadCoefficients* packed, bool wide, double* v, int n) {
  TQuadKernels<std::make_integer_sequence<int, kWavefront>>::sections[wide ? 1 : 0][filter.usedSections](
      packed, filter.sections.get(), v, n);
}

void RunQuadMerge(CCrossoverFilter& allPass, const CQuadCoefficients* packed, bool wide, const CMergeTarget& target,
                  int n) {
  TQuadKernels<std::make_integer_sequence<int, kWavefront>>::merge[wide ? 1 : 0][allPass.usedSections](
      packed, allPass.sections.get(), target, n);
}

#else

bool HasQuadKernels() { return false; }

void RunQuadSections(CCrossoverFilter&, const CQuadCoefficients*, bool, double*, int) {}

void RunQuadMerge(CCrossoverFilter&, const CQuadCoefficients*, bool, const CMergeTarget&, int) {}

void RunQuadSplit(CCrossoverFilter&, CCrossoverFilter&, CCrossoverFilter&, const CQuadSplit&, bool,
                  const CSplitTarget&, float*, int) {}

#endif

}  // namespace CrossoverKernels
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
