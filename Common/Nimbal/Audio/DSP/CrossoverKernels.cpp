#include "Nimbal/Audio/DSP/CrossoverKernels.h"
#include "Nimbal/Audio/DSP/CrossoverPasses.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace CrossoverKernels {

namespace {
// The wavefront steps must melt into their loops: their state lives in registers there.
#define NIMBAL_INLINE inline __attribute__((always_inline))
#define NIMBAL_LAMBDA_INLINE __attribute__((always_inline))
// The same loops built a second time for processors with AVX-512: twice the
// registers, so that a wavefront's states stay in them, and three-operand
// instructions. Still one IEEE double operation per scalar one (contraction
// stays off), so both builds give the same bits.
#if defined(__GNUC__) && defined(__x86_64__)
#define NIMBAL_WIDE_KERNELS 1
#define NIMBAL_WIDE __attribute__((target("avx512f,avx512vl")))
#else
#define NIMBAL_WIDE_KERNELS 0
#define NIMBAL_WIDE
#endif


#if defined(__SSE2__)
inline CLanes operator*(CLanes a, CLanes b) { return {_mm_mul_pd(a.v, b.v)}; }
inline CLanes operator+(CLanes a, CLanes b) { return {_mm_add_pd(a.v, b.v)}; }
// Lane by lane what FlushSection does: below kSectionFlush in magnitude
// becomes +0; NaN compares false and stays.
// (a's high lane, b's low lane).
inline CLanes Join(CLanes a, CLanes b) { return {_mm_shuffle_pd(a.v, b.v, 1)}; }
inline CLanes MakeMask(bool low, bool high) {
  return {_mm_castsi128_pd(_mm_set_epi64x(high ? -1LL : 0LL, low ? -1LL : 0LL))};
}
// Lane by lane: mask set, a; else b.
inline CLanes Select(CLanes mask, CLanes a, CLanes b) {
  return {_mm_or_pd(_mm_and_pd(mask.v, a.v), _mm_andnot_pd(mask.v, b.v))};
}
// Flushing is rare: a predicted branch keeps the test off the recurrence.
inline CLanes Flush(CLanes y) {
  const __m128d magnitude = _mm_and_pd(y.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL)));
  const __m128d tiny = _mm_cmplt_pd(magnitude, _mm_set1_pd(Crossovers::kSectionFlush));
  if (__builtin_expect(_mm_movemask_pd(tiny) != 0, 0)) return {_mm_andnot_pd(tiny, y.v)};
  return y;
}
#else
inline CLanes operator*(CLanes a, CLanes b) { return {a.low * b.low, a.high * b.high}; }
inline CLanes operator+(CLanes a, CLanes b) { return {a.low + b.low, a.high + b.high}; }
inline CLanes Flush(CLanes y) { return {Crossovers::FlushSection(y.low), Crossovers::FlushSection(y.high)}; }
inline CLanes Join(CLanes a, CLanes b) { return {a.high, b.low}; }
inline CLanes MakeMask(bool low, bool high) { return {low ? 1.0 : 0.0, high ? 1.0 : 0.0}; }
inline CLanes Select(CLanes mask, CLanes a, CLanes b) {
  return {mask.low != 0.0 ? a.low : b.low, mask.high != 0.0 ? a.high : b.high};
}
#endif

// FlushSection as a comparison (below kSectionFlush in magnitude, NaN false), with
// the rare flush behind a predicted branch.
inline double Flush(double y) {
  if (__builtin_expect(std::fabs(y) < Crossovers::kSectionFlush, 0)) return 0.0;
  return y;
}

// Calls f(integral_constant<int, K>) for K = 0 … sizeof...(K) − 1, unrolled.
template <class F, int... K>
NIMBAL_INLINE void ForEachPass(F&& f, std::integer_sequence<int, K...>) {
  (f(std::integral_constant<int, K>()), ...);
}

// Runs stages 0 … S − 1 (second order) and, with Odd, stage S (first order)
// over v[0 … n − 1] in place. Stage t works on sample it − t in pass it, so
// the stages of one pass do not depend on each other; t runs downwards so that
// each stage takes its predecessor's output from the pass before. Constant
// coefficients: coefficients[t]; moving: coefficients[(i / 2)·stride + t] for
// sample i.
template <class V, int S, bool Odd, bool Moving>
NIMBAL_INLINE void StagesBody(const TCoefficients<V>* coefficients, int stride, TState<V>* states, V* v, int n) {
  constexpr int T = S + (Odd ? 1 : 0);
  if (T == 0 || n <= 0) return;
  TState<V> state[T > 0 ? T : 1];
  TCoefficients<V> fixed[T > 0 ? T : 1];
  V carry[T > 0 ? T : 1] = {};
  for (int t = 0; t < T; ++t) {
    state[t] = states[t];
    if (!Moving) fixed[t] = coefficients[t];
  }
  for (int it = 0, end = n + T - 1; it < end; ++it) {
    const bool edge = it < T - 1 || it >= n;
#pragma GCC unroll 16
    for (int t = T - 1; t >= 0; --t) {
      const int i = it - t;
      if (edge && (i < 0 || i >= n)) continue;
      const TCoefficients<V>& c = Moving ? coefficients[(i >> 1) * stride + t] : fixed[t];
      TState<V>& z = state[t];
      const V in = t == 0 ? v[i] : carry[t - 1];
      V y;
      if (Odd && t == S) {
        y = Flush(c.b0 * in + c.b1 * z.x1 + c.a1 * z.y1);
        z.x1 = in;
        z.y1 = y;
      } else {
        y = Flush(c.b0 * in + c.b1 * z.x1 + c.b2 * z.x2 + c.a1 * z.y1 + c.a2 * z.y2);
        z.x2 = z.x1;
        z.x1 = in;
        z.y2 = z.y1;
        z.y1 = y;
      }
      carry[t] = y;
      if (t == T - 1) v[i] = y;
    }
  }
  for (int t = 0; t < T; ++t) states[t] = state[t];
}

// One second-order section on in. Rotate 0 shifts the history; in steady
// passes, which come in twos, Rotate 1 writes the newest input and output over
// the oldest (x2, y2) and Rotate 2 reads the slots that way round and writes
// x1, y1: after the two the history is where a shift leaves it, and nothing
// was moved.
template <int Rotate, class V>
NIMBAL_INLINE V RunSection(const TCoefficients<V>& c, TState<V>& z, V in) {
  if (Rotate == 2) {
    const V y = Flush(c.b0 * in + c.b1 * z.x2 + c.b2 * z.x1 + c.a1 * z.y2 + c.a2 * z.y1);
    z.x1 = in;
    z.y1 = y;
    return y;
  }
  const V y = Flush(c.b0 * in + c.b1 * z.x1 + c.b2 * z.x2 + c.a1 * z.y1 + c.a2 * z.y2);
  if (Rotate == 1) {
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

// The second-order sections 0 … S − 1 of one cascade, two to a register:
// sections 2p and 2p + 1 share pair p, section s working D·s samples behind
// section 0 (D is 1 or 2). Each lane takes its input from the lane before it
// D passes before: with D = 2 a section's input chain (a multiply and four
// adds) spans two passes and no longer holds up the next pass. Pass `it`
// writes its outputs over those of pass it − D, in carry[it % D]. With S odd
// the high lane of the last pair is spare and never stored.
template <int S, int D = 1>
struct TSectionPairs {
  static constexpr int P = (S + 1) / 2;

  // Coefficients two to a register, from stage arrays or from a cascade's
  // own sections.
  template <class C>
  static NIMBAL_INLINE void Pack(const C* coefficients, TCoefficients<CLanes>* out) {
    for (int p = 0; p < P; ++p) {
      const C& a = coefficients[2 * p];
      if (2 * p + 1 < S) {
        const C& b = coefficients[2 * p + 1];
        out[p] = {MakeLanes(a.b0, b.b0), MakeLanes(a.b1, b.b1), MakeLanes(a.b2, b.b2), MakeLanes(a.a1, b.a1),
                  MakeLanes(a.a2, b.a2)};
      } else {
        out[p] = {MakeLanes(a.b0, 0.0), MakeLanes(a.b1, 0.0), MakeLanes(a.b2, 0.0), MakeLanes(a.a1, 0.0),
                  MakeLanes(a.a2, 0.0)};
      }
    }
  }
  // From stage arrays, or from a cascade's own sections (C and Z both
  // CSection), which saves copying them through scratch every block.
  template <class C, class Z>
  NIMBAL_INLINE void Load(const C* coefficients, const Z* states) {
    Pack(coefficients, c);
    LoadStates(c, states);
  }
  // The states alone; the steps read the coefficients where they were packed.
  template <class Z>
  NIMBAL_INLINE void LoadStates(const TCoefficients<CLanes>* packed, const Z* states) {
    k = packed;
    for (int p = 0; p < P; ++p) {
      const Z& x = states[2 * p];
      if (2 * p + 1 < S) {
        const Z& y = states[2 * p + 1];
        z[p] = {MakeLanes(x.x1, y.x1), MakeLanes(x.x2, y.x2), MakeLanes(x.y1, y.y1), MakeLanes(x.y2, y.y2)};
      } else {
        z[p] = {MakeLanes(x.x1, 0.0), MakeLanes(x.x2, 0.0), MakeLanes(x.y1, 0.0), MakeLanes(x.y2, 0.0)};
      }
      for (int d = 0; d < D; ++d) carry[d][p] = MakeLanes(0.0, 0.0);
    }
  }
  // The states and carries of another wave with these coefficients.
  NIMBAL_INLINE void TakeStates(const TSectionPairs& other) {
    for (int p = 0; p < P; ++p) z[p] = other.z[p];
    for (int d = 0; d < D; ++d) {
      for (int p = 0; p < P; ++p) carry[d][p] = other.carry[d][p];
    }
  }
  // Goes on from where another wave is, reading that wave's coefficients:
  // only the states are copied.
  NIMBAL_INLINE void Follow(const TSectionPairs& other) {
    k = other.k;
    TakeStates(other);
  }
  template <class Z>
  NIMBAL_INLINE void Store(Z* states) const {
    for (int p = 0; p < P; ++p) {
      StoreLane<false>(z[p], states[2 * p]);
      if (2 * p + 1 < S) StoreLane<true>(z[p], states[2 * p + 1]);
    }
  }
  template <bool High, class Z>
  static NIMBAL_INLINE void StoreLane(const TState<CLanes>& from, Z& to) {
    to.x1 = High ? CrossoverKernels::High(from.x1) : Low(from.x1);
    to.x2 = High ? CrossoverKernels::High(from.x2) : Low(from.x2);
    to.y1 = High ? CrossoverKernels::High(from.y1) : Low(from.y1);
    to.y2 = High ? CrossoverKernels::High(from.y2) : Low(from.y2);
  }
  // One pass, `Slot` being its number modulo D: section 0 takes x and works
  // Base samples behind the pass; only the lanes on a sample in range (`pass`)
  // keep state, a pair with neither lane in range is skipped.
  template <int Base, int Rotate, int Slot, class Pass>
  NIMBAL_INLINE void Step(double x, const Pass& pass) {
    const CLanes first = MakeLanes(0.0, x);
    // Pairs run downwards: pair p − 1 still finds the older outputs after
    // pair p has written over its own.
    CLanes* slot = carry[Slot];
#pragma GCC unroll 8
    for (int p = P - 1; p >= 0; --p) {
      const CLanes in = Join(p == 0 ? first : slot[p - 1], slot[p]);
      TState<CLanes>& q = z[p];
      const bool low = pass.In(Base + 2 * D * p);
      const bool high = pass.In(Base + 2 * D * p + D);
      if (low && high) {
        slot[p] = RunSection<Rotate>(k[p], q, in);
        continue;
      }
      // An idle section's output is never read: the next one takes it a pass later.
      if (!low && !high) continue;
      const CLanes y = Flush(k[p].b0 * in + k[p].b1 * q.x1 + k[p].b2 * q.x2 + k[p].a1 * q.y1 + k[p].a2 * q.y2);
      const CLanes m = MakeMask(low, high);
      q.x2 = Select(m, q.x1, q.x2);
      q.x1 = Select(m, in, q.x1);
      q.y2 = Select(m, q.y1, q.y2);
      q.y1 = Select(m, y, q.y1);
      slot[p] = y;
    }
  }
  // Step with the slot of pass `it`, chosen at run time.
  template <int Base, class Pass>
  NIMBAL_INLINE void StepAny(double x, int it, const Pass& pass) {
    if (D == 2 && (it & 1) != 0) {
      Step<Base, 0, D - 1>(x, pass);
    } else {
      Step<Base, 0, 0>(x, pass);
    }
  }
  // The last section's output of pass `sample` (sample `sample` − D·(S − 1)).
  double Output(int sample = 0) const {
    const CLanes& last = carry[D == 2 ? (sample & 1) : 0][P - 1];
    return S % 2 == 0 ? High(last) : Low(last);
  }

  TCoefficients<CLanes> c[P];
  // What the steps read: c, or the coefficients of the wave followed.
  const TCoefficients<CLanes>* k = c;
  TState<CLanes> z[P];
  CLanes carry[D][P];
};

// One cascade's sections over v[0 … n − 1] in place (section s on sample
// it − D·s in pass it). Up to two pairs wait on their input chain, so they
// run two samples apart; more pairs fill a pass without it. The passes with
// every section on a sample in range run without the edge tests, two at a time.
// Which passes an edge function runs: those filling the wavefront, those
// draining it, or every pass of a block shorter than its delay.
enum EEdge { kFill, kDrain, kWhole };

template <int S>
struct TPairsEdges {
  static constexpr int D = S <= 4 ? 2 : 1;
  static constexpr int kDelay = D * (S - 1);
  using CPairs = TSectionPairs<S, D>;

  template <int Which>
  static NIMBAL_INLINE void Run(CPairs& pairs, double* v, int n) {
    if (Which == kWhole) {
      for (int it = 0; it < n + kDelay; ++it) {
        pairs.template StepAny<0>(it < n ? v[it] : 0.0, it, CEdgePass{it, n});
        const int i = it - kDelay;
        if (i >= 0 && i < n) v[i] = pairs.Output(it);
      }
    } else if (Which == kFill) {
      // Passes [0, kDelay); none has an output yet.
      ForEachPass(
          [&](auto k) NIMBAL_LAMBDA_INLINE {
            constexpr int it = decltype(k)::value;
            pairs.template Step<0, 0, it % D>(v[it], TStartPass<it>());
          },
          std::make_integer_sequence<int, kDelay>());
    } else if (D == 2 && (n & 1) != 0) {
      Drain<1>(pairs, v, n);
    } else {
      Drain<0>(pairs, v, n);
    }
  }
  // Passes n + K; their slot follows n's parity.
  template <int Parity>
  static NIMBAL_INLINE void Drain(CPairs& pairs, double* v, int n) {
    ForEachPass(
        [&](auto k) NIMBAL_LAMBDA_INLINE {
          constexpr int K = decltype(k)::value;
          constexpr int slot = (Parity + K) % D;
          pairs.template Step<0, 0, slot>(0.0, TEndPass<K>());
          v[n + K - kDelay] = pairs.Output(slot);
        },
        std::make_integer_sequence<int, kDelay>());
  }
};
// The edge passes run on a local copy of the pairs: the caller's copy sits in
// memory that every store into v may alias, a local one stays in registers.
template <int S, int Which>
NIMBAL_INLINE void RunPairsEdgeLocal(typename TPairsEdges<S>::CPairs& pairs, double* v, int n) {
  typename TPairsEdges<S>::CPairs local;
  local.Follow(pairs);
  TPairsEdges<S>::template Run<Which>(local, v, n);
  pairs.TakeStates(local);
}
// Out of line, so that the steady passes keep their registers to themselves.
template <int S, int Which>
__attribute__((noinline)) void RunPairsEdge(typename TPairsEdges<S>::CPairs& pairs, double* v, int n) {
  RunPairsEdgeLocal<S, Which>(pairs, v, n);
}
template <int S, int Which>
__attribute__((noinline)) NIMBAL_WIDE void RunPairsEdgeWide(typename TPairsEdges<S>::CPairs& pairs, double* v,
                                                             int n) {
  RunPairsEdgeLocal<S, Which>(pairs, v, n);
}

// One cascade's sections over v[0 … n − 1] in place (section s on sample
// it − D·s in pass it). Up to two pairs wait on their input chain, so they
// run two samples apart; more pairs fill a pass without it. The passes with
// every section on a sample in range run without the edge tests, two at a time.
// Packed: the coefficients as Pack leaves them; null: packed from `coefficients`.
template <int S, bool Wide, class C, class Z>
NIMBAL_INLINE void SectionPairsBody(const C* coefficients, const TCoefficients<CLanes>* packed, Z* states, double* v,
                                    int n) {
  if (n <= 0) return;
  using CEdges = TPairsEdges<S>;
  constexpr int D = CEdges::D;
  constexpr int kDelay = CEdges::kDelay;
  typename CEdges::CPairs edge;
  if (packed != nullptr) {
    edge.LoadStates(packed, states);
  } else {
    edge.Load(coefficients, states);
  }
  auto runEdge = [&](auto which) NIMBAL_LAMBDA_INLINE {
    if (Wide) {
      RunPairsEdgeWide<S, decltype(which)::value>(edge, v, n);
    } else {
      RunPairsEdge<S, decltype(which)::value>(edge, v, n);
    }
  };
  if (n < kDelay) {
    runEdge(std::integral_constant<int, kWhole>());
    edge.Store(states);
    return;
  }
  runEdge(std::integral_constant<int, kFill>());
  {
    typename CEdges::CPairs pairs;
    pairs.Follow(edge);
    // With D = 2 kDelay is even: the steady passes start on slot 0.
    int it = kDelay;
    for (; it + 1 < n; it += 2) {
      pairs.template Step<0, 1, 0>(v[it], CSteadyPass());
      v[it - kDelay] = pairs.Output(0);
      pairs.template Step<0, 2, D - 1>(v[it + 1], CSteadyPass());
      v[it + 1 - kDelay] = pairs.Output(D - 1);
    }
    for (; it < n; ++it) {
      pairs.template StepAny<0>(v[it], it, CSteadyPass());
      v[it - kDelay] = pairs.Output(it);
    }
    edge.TakeStates(pairs);
  }
  runEdge(std::integral_constant<int, kDrain>());
  edge.Store(states);
}

// A whole split of an even-order crossover in one wavefront: A and C side by
// side (stage t on sample it − t), then B two sections to a register (section
// s on sample it − S − s), fed by A's float output of the pass before; low and
// high of sample it − 2S + 1 come out of pass it. `all` keeps C's float output
// by sample until B has caught up with it, in a ring of kSplitRing.
template <int S>
struct TSplitWave {
  static constexpr int kDelay = 2 * S - 1;
  static_assert(S + 1 <= kSplitRing, "C's outputs in flight fit the ring");

  // A and C side by side, section by section, and B's pairs.
  static NIMBAL_INLINE void Pack(const CSection* a, const CSection* bSections, const CSection* c, CPackedSplit& out) {
    for (int t = 0; t < S; ++t) {
      const CSection& x = a[t];
      const CSection& y = c[t];
      out.ac[t] = {MakeLanes(x.b0, y.b0), MakeLanes(x.b1, y.b1), MakeLanes(x.b2, y.b2), MakeLanes(x.a1, y.a1),
                   MakeLanes(x.a2, y.a2)};
    }
    TSectionPairs<S>::Pack(bSections, out.b.pairs);
  }
  // The states straight from the sections of A, B and C, and back; the
  // coefficients are read where they were packed.
  NIMBAL_INLINE void Load(const CPackedSplit& packed, const CSection* a, const CSection* bSections,
                          const CSection* c) {
    acK = packed.ac;
    for (int t = 0; t < S; ++t) {
      const CSection& x = a[t];
      const CSection& y = c[t];
      acz[t] = {MakeLanes(x.x1, y.x1), MakeLanes(x.x2, y.x2), MakeLanes(x.y1, y.y1), MakeLanes(x.y2, y.y2)};
      acCarry[t] = MakeLanes(0.0, 0.0);
    }
    b.LoadStates(packed.b.pairs, bSections);
    low = 0.0;
  }
  // The states, carries and hand-over of another wave with these coefficients
  // (the coefficients never change within a block).
  NIMBAL_INLINE void TakeStates(const TSplitWave& other) {
    for (int t = 0; t < S; ++t) {
      acz[t] = other.acz[t];
      acCarry[t] = other.acCarry[t];
    }
    b.TakeStates(other.b);
    low = other.low;
  }
  // Goes on from where another wave is, reading that wave's coefficients.
  NIMBAL_INLINE void Follow(const TSplitWave& other) {
    acK = other.acK;
    for (int t = 0; t < S; ++t) {
      acz[t] = other.acz[t];
      acCarry[t] = other.acCarry[t];
    }
    b.Follow(other.b);
    low = other.low;
    all = other.all;
  }
  NIMBAL_INLINE void Store(CSection* a, CSection* bSections, CSection* c) const {
    for (int t = 0; t < S; ++t) {
      TSectionPairs<S>::template StoreLane<false>(acz[t], a[t]);
      TSectionPairs<S>::template StoreLane<true>(acz[t], c[t]);
    }
    b.Store(bSections);
  }
  // Pass `it` of a chunk, x being sample it (when in range); only the stages
  // on a sample in range (`pass`) run. Returns whether sample it − 2S + 1 came
  // out, into lowOut and highOut.
  template <int Rotate, class Pass>
  NIMBAL_INLINE bool Step(int it, float x, const Pass& pass, float& lowOut, float& highOut) {
    // B first: it takes what A left in the pass before.
    b.template Step<S, Rotate, 0>(low, pass);
    const int done = it - kDelay;
    const bool out = pass.In(kDelay);
    if (out) {
      lowOut = Crossovers::FlushFloat(static_cast<float>(b.Output()));
      highOut = Crossovers::FlushFloat(all[done & (kSplitRing - 1)] - lowOut);
    }
#pragma GCC unroll 8
    for (int t = S - 1; t >= 0; --t) {
      const int i = it - t;
      if (!pass.In(t)) continue;
      const CLanes y = RunSection<Rotate>(acK[t], acz[t], t == 0 ? MakeLanes(x, x) : acCarry[t - 1]);
      acCarry[t] = y;
      if (t == S - 1) {
        low = Crossovers::FlushFloat(static_cast<float>(Low(y)));
        all[i & (kSplitRing - 1)] = Crossovers::FlushFloat(static_cast<float>(High(y)));
      }
    }
    return out;
  }

  // A's and C's coefficients as packed.
  const TCoefficients<CLanes>* acK = nullptr;
  TState<CLanes> acz[S];
  CLanes acCarry[S];
  TSectionPairs<S> b;
  double low;  // A's float output of the pass before, B's next input
  float* all;
};

// Pass `it` of one split over n samples of the target, `where` telling which
// stages have their sample in range. in may be the remainder itself: a sample
// is read long before it is written.
template <int S, int Rotate, class Pass>
NIMBAL_INLINE void SplitPass(TSplitWave<S>& wave, const CSplitTarget& target, int it, const Pass& where) {
  float lowOut = 0.0f, highOut = 0.0f;
  const float x = where.In(0) ? target.remainder[it * target.remainderStride] : 0.0f;
  if (wave.template Step<Rotate>(it, x, where, lowOut, highOut)) {
    const int done = it - TSplitWave<S>::kDelay;
    target.band[done * target.bandStride] = lowOut;
    target.remainder[done * target.remainderStride] = highOut;
  }
}

template <int S>
struct TSplitEdges {
  static constexpr int kDelay = TSplitWave<S>::kDelay;

  template <int Which>
  static NIMBAL_INLINE void Run(TSplitWave<S>& wave, const CSplitTarget& target, int n) {
    if (Which == kWhole) {
      for (int it = 0; it < n + kDelay; ++it) SplitPass<S, 0>(wave, target, it, CEdgePass{it, n});
    } else if (Which == kFill) {
      ForEachPass(
          [&](auto k) NIMBAL_LAMBDA_INLINE {
            SplitPass<S, 0>(wave, target, decltype(k)::value, TStartPass<decltype(k)::value>());
          },
          std::make_integer_sequence<int, kDelay>());
    } else {
      ForEachPass(
          [&](auto k) NIMBAL_LAMBDA_INLINE {
            SplitPass<S, 0>(wave, target, n + decltype(k)::value, TEndPass<decltype(k)::value>());
          },
          std::make_integer_sequence<int, kDelay>());
    }
  }
};
template <int S, int Which>
__attribute__((noinline)) void RunSplitEdge(TSplitWave<S>& wave, const CSplitTarget& target, int n) {
  TSplitEdges<S>::template Run<Which>(wave, target, n);
}
template <int S, int Which>
__attribute__((noinline)) NIMBAL_WIDE void RunSplitEdgeWide(TSplitWave<S>& wave, const CSplitTarget& target, int n) {
  TSplitEdges<S>::template Run<Which>(wave, target, n);
}

// One split over n samples. Passes [2S − 1, n) have every stage on a sample
// in range and run without the edge tests, on a copy of the wave's states
// that never leaves registers; it reads the coefficients where they were packed.
template <int S, bool Wide>
NIMBAL_INLINE void SplitBody(const CPackedSplit& packed, CSection* a, CSection* b, CSection* c,
                             const CSplitTarget& target, float* all, int n) {
  if (n <= 0) return;
  constexpr int kDelay = TSplitWave<S>::kDelay;
  TSplitWave<S> edge;
  edge.Load(packed, a, b, c);
  edge.all = all;
  auto runEdge = [&](auto which) NIMBAL_LAMBDA_INLINE {
    if (Wide) {
      RunSplitEdgeWide<S, decltype(which)::value>(edge, target, n);
    } else {
      RunSplitEdge<S, decltype(which)::value>(edge, target, n);
    }
  };
  if (n < kDelay) {
    runEdge(std::integral_constant<int, kWhole>());
    edge.Store(a, b, c);
    return;
  }
  runEdge(std::integral_constant<int, kFill>());
  {
    TSplitWave<S> wave;
    wave.Follow(edge);
    int it = kDelay;
    for (; it + 1 < n; it += 2) {
      SplitPass<S, 1>(wave, target, it, CSteadyPass());
      SplitPass<S, 2>(wave, target, it + 1, CSteadyPass());
    }
    for (; it < n; ++it) SplitPass<S, 0>(wave, target, it, CSteadyPass());
    edge.TakeStates(wave);
  }
  runEdge(std::integral_constant<int, kDrain>());
  edge.Store(a, b, c);
}

template <int S>
void RunSplit(const CPackedSplit& packed, CSection* a, CSection* b, CSection* c, const CSplitTarget& target,
              float* all, int n) {
  SplitBody<S, false>(packed, a, b, c, target, all, n);
}
template <int S>
NIMBAL_WIDE void RunSplitWide(const CPackedSplit& packed, CSection* a, CSection* b, CSection* c,
                              const CSplitTarget& target, float* all, int n) {
  SplitBody<S, true>(packed, a, b, c, target, all, n);
}
template <int S>
void PackSplitAs(const CSection* a, const CSection* b, const CSection* c, CPackedSplit& out) {
  TSplitWave<S>::Pack(a, b, c, out);
}
template <int S>
void PackPairsAs(const CSection* sections, CPackedPairs& out) {
  TSectionPairs<S>::Pack(sections, out.pairs);
}
template <int S>
void RunSectionPairs(const TCoefficients<double>* coefficients, TState<double>* states, double* v, int n) {
  SectionPairsBody<S, false>(coefficients, nullptr, states, v, n);
}
template <int S>
void RunSectionPairsIn(const TCoefficients<CLanes>* packed, CSection* sections, double* v, int n) {
  SectionPairsBody<S, false>(sections, packed, sections, v, n);
}
template <int S>
NIMBAL_WIDE void RunSectionPairsInWide(const TCoefficients<CLanes>* packed, CSection* sections, double* v, int n) {
  SectionPairsBody<S, true>(sections, packed, sections, v, n);
}
template <int S>
NIMBAL_WIDE void RunSectionPairsWide(const TCoefficients<double>* coefficients, TState<double>* states, double* v,
                                     int n) {
  SectionPairsBody<S, true>(coefficients, nullptr, states, v, n);
}

// Kernel tables by section count, [0] for every processor, [1] for the wide build.
using CSplitKernel = void (*)(const CPackedSplit&, CSection*, CSection*, CSection*, const CSplitTarget&, float*, int);
using CPairsKernel = void (*)(const TCoefficients<double>*, TState<double>*, double*, int);
using CPairsInKernel = void (*)(const TCoefficients<CLanes>*, CSection*, double*, int);
using CPackSplitKernel = void (*)(const CSection*, const CSection*, const CSection*, CPackedSplit&);
using CPackPairsKernel = void (*)(const CSection*, CPackedPairs&);
template <class Sections>
struct TWavefrontKernels;
template <int... S>
struct TWavefrontKernels<std::integer_sequence<int, S...>> {
  static constexpr CSplitKernel split[2][sizeof...(S) + 1] = {{nullptr, &RunSplit<S + 1>...},
                                                              {nullptr, &RunSplitWide<S + 1>...}};
  static constexpr CPairsKernel sectionPairs[2][sizeof...(S) + 1] = {{nullptr, &RunSectionPairs<S + 1>...},
                                                                     {nullptr, &RunSectionPairsWide<S + 1>...}};
  static constexpr CPairsInKernel sectionPairsIn[2][sizeof...(S) + 1] = {
      {nullptr, &RunSectionPairsIn<S + 1>...}, {nullptr, &RunSectionPairsInWide<S + 1>...}};
  static constexpr CPackSplitKernel packSplit[sizeof...(S) + 1] = {nullptr, &PackSplitAs<S + 1>...};
  static constexpr CPackPairsKernel packPairs[sizeof...(S) + 1] = {nullptr, &PackPairsAs<S + 1>...};
};
using CWavefronts = TWavefrontKernels<std::make_integer_sequence<int, kWavefront>>;

template <class V, int S, bool Odd, bool Moving>
void RunStages(const TCoefficients<V>* coefficients, int stride, TState<V>* states, V* v, int n) {
  StagesBody<V, S, Odd, Moving>(coefficients, stride, states, v, n);
}
template <class V, int S, bool Odd, bool Moving>
NIMBAL_WIDE void RunStagesWide(const TCoefficients<V>* coefficients, int stride, TState<V>* states, V* v, int n) {
  StagesBody<V, S, Odd, Moving>(coefficients, stride, states, v, n);
}

template <class V>
using TStagesKernel = void (*)(const TCoefficients<V>*, int, TState<V>*, V*, int);

// Kernels for 0 … kWavefront second-order stages, without then with the
// first-order stage, [0] for every processor and [1] for the wide build;
// constant tables, so nothing is set up on the audio thread.
template <class V, bool Moving, class Sections>
struct TKernels;
template <class V, bool Moving, int... S>
struct TKernels<V, Moving, std::integer_sequence<int, S...>> {
  static constexpr TStagesKernel<V> table[2][2 * sizeof...(S)] = {
      {&RunStages<V, S, false, Moving>..., &RunStages<V, S, true, Moving>...},
      {&RunStagesWide<V, S, false, Moving>..., &RunStagesWide<V, S, true, Moving>...}};
};
using CSectionCounts = std::make_integer_sequence<int, kWavefront + 1>;

}  // namespace

// One cascade with constant coefficients: its sections two to a register,
// then the first-order stage on its own.
template <>
void RunCascadeStages(const TCoefficients<double>* coefficients, int stride, bool moving, TState<double>* states,
                      int count, bool odd, double* v, int n, bool wide) {
  const int sections = odd ? count - 1 : count;
  if (moving || sections < 2 || sections > kWavefront) {
    const TStagesKernel<double>* table = moving ? TKernels<double, true, CSectionCounts>::table[wide ? 1 : 0]
                                                : TKernels<double, false, CSectionCounts>::table[wide ? 1 : 0];
    for (int first = 0; first < count; first += kWavefront) {
      const int stages = std::min(kWavefront, count - first);
      const bool withOdd = odd && first + stages == count;
      table[(withOdd ? stages - 1 : stages) + (withOdd ? kWavefront + 1 : 0)](coefficients + first, stride,
                                                                              states + first, v, n);
    }
    return;
  }
  CWavefronts::sectionPairs[wide ? 1 : 0][sections](coefficients, states, v, n);
  if (odd) {
    TKernels<double, false, CSectionCounts>::table[wide ? 1 : 0][kWavefront + 1](coefficients + sections, stride,
                                                                                   states + sections, v, n);
  }
}

void RunCascadeInPlace(CCrossoverFilter& filter, const CPackedPairs* packed, double* v, int n,
                       ECrossoverKernels kernels, TCoefficients<double>* coefficients, TState<double>* states) {
  const int sections = filter.usedSections;
  const bool wide = UsesWideKernels(kernels);
  if (UsesQuadKernels(kernels) && packed != nullptr) {
    RunQuadSections(filter, packed->quad, UsesWideQuadKernels(kernels), v, n);
  } else if (sections < 2 || sections > kWavefront) {
    LoadCoefficients(filter, coefficients);
    LoadStates(filter, states);
    RunCascadeStages(coefficients, 0, false, states, StageCount(filter), filter.useOddStage, v, n, wide);
    StoreStates(states, filter);
    return;
  } else {
    CWavefronts::sectionPairsIn[wide ? 1 : 0][sections](packed != nullptr ? packed->pairs : nullptr,
                                                         filter.sections.get(), v, n);
  }
  if (filter.useOddStage) {
    CCrossoverFilter::COddStage& o = filter.oddStage;
    const TCoefficients<double> c = {o.b0, o.b1, 0.0, o.a1, 0.0};
    TState<double> z = {o.x1, 0.0, o.y1, 0.0};
    TKernels<double, false, CSectionCounts>::table[wide ? 1 : 0][kWavefront + 1](&c, 0, &z, v, n);
    o.x1 = z.x1;
    o.y1 = z.y1;
  }
}

template <class V>
void RunCascadeStages(const TCoefficients<V>* coefficients, int stride, bool moving, TState<V>* states, int count,
                      bool odd, V* v, int n, bool wide) {
  const TStagesKernel<V>* table = moving ? TKernels<V, true, CSectionCounts>::table[wide ? 1 : 0]
                                         : TKernels<V, false, CSectionCounts>::table[wide ? 1 : 0];
  for (int first = 0; first < count; first += kWavefront) {
    const int stages = std::min(kWavefront, count - first);
    const bool withOdd = odd && first + stages == count;
    const int sections = withOdd ? stages - 1 : stages;
    table[sections + (withOdd ? kWavefront + 1 : 0)](coefficients + first, stride, states + first, v, n);
  }
}

template void RunCascadeStages(const TCoefficients<CLanes>* coefficients, int stride, bool moving,
                               TState<CLanes>* states, int count, bool odd, CLanes* v, int n, bool wide);


bool HasWideKernels() {
#if NIMBAL_WIDE_KERNELS
  static const bool s_wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  }();
  return s_wide;
#else
  return false;
#endif
}

// Coefficients of a cascade as stages, lane by lane from two cascades of the
// same shape (or one cascade in both lanes).
void LoadCoefficients(const CCrossoverFilter& low, const CCrossoverFilter& high, TCoefficients<CLanes>* out) {
  for (int k = 0; k < low.usedSections; ++k) {
    const CCrossoverFilter::CSection& a = low.sections[k];
    const CCrossoverFilter::CSection& c = high.sections[k];
    out[k] = {MakeLanes(a.b0, c.b0), MakeLanes(a.b1, c.b1), MakeLanes(a.b2, c.b2), MakeLanes(a.a1, c.a1),
              MakeLanes(a.a2, c.a2)};
  }
  if (low.useOddStage) {
    const CCrossoverFilter::COddStage& a = low.oddStage;
    const CCrossoverFilter::COddStage& c = high.oddStage;
    out[low.usedSections] = {MakeLanes(a.b0, c.b0), MakeLanes(a.b1, c.b1), MakeLanes(0.0, 0.0),
                             MakeLanes(a.a1, c.a1), MakeLanes(0.0, 0.0)};
  }
}

void LoadCoefficients(const CCrossoverFilter& filter, TCoefficients<double>* out) {
  for (int k = 0; k < filter.usedSections; ++k) {
    const CCrossoverFilter::CSection& s = filter.sections[k];
    out[k] = {s.b0, s.b1, s.b2, s.a1, s.a2};
  }
  if (filter.useOddStage) {
    const CCrossoverFilter::COddStage& o = filter.oddStage;
    out[filter.usedSections] = {o.b0, o.b1, 0.0, o.a1, 0.0};
  }
}

void LoadStates(const CCrossoverFilter& low, const CCrossoverFilter& high, TState<CLanes>* out) {
  for (int k = 0; k < low.usedSections; ++k) {
    const CCrossoverFilter::CSection& a = low.sections[k];
    const CCrossoverFilter::CSection& c = high.sections[k];
    out[k] = {MakeLanes(a.x1, c.x1), MakeLanes(a.x2, c.x2), MakeLanes(a.y1, c.y1), MakeLanes(a.y2, c.y2)};
  }
  if (low.useOddStage) {
    const CCrossoverFilter::COddStage& a = low.oddStage;
    const CCrossoverFilter::COddStage& c = high.oddStage;
    out[low.usedSections] = {MakeLanes(a.x1, c.x1), MakeLanes(0.0, 0.0), MakeLanes(a.y1, c.y1), MakeLanes(0.0, 0.0)};
  }
}

void StoreStates(const TState<CLanes>* in, CCrossoverFilter& low, CCrossoverFilter& high) {
  for (int k = 0; k < low.usedSections; ++k) {
    CCrossoverFilter::CSection& a = low.sections[k];
    CCrossoverFilter::CSection& c = high.sections[k];
    a.x1 = Low(in[k].x1);
    a.x2 = Low(in[k].x2);
    a.y1 = Low(in[k].y1);
    a.y2 = Low(in[k].y2);
    c.x1 = High(in[k].x1);
    c.x2 = High(in[k].x2);
    c.y1 = High(in[k].y1);
    c.y2 = High(in[k].y2);
  }
  if (low.useOddStage) {
    const TState<CLanes>& o = in[low.usedSections];
    low.oddStage.x1 = Low(o.x1);
    low.oddStage.y1 = Low(o.y1);
    high.oddStage.x1 = High(o.x1);
    high.oddStage.y1 = High(o.y1);
  }
}

void LoadStates(const CCrossoverFilter& filter, TState<double>* out) {
  for (int k = 0; k < filter.usedSections; ++k) {
    const CCrossoverFilter::CSection& s = filter.sections[k];
    out[k] = {s.x1, s.x2, s.y1, s.y2};
  }
  if (filter.useOddStage) out[filter.usedSections] = {filter.oddStage.x1, 0.0, filter.oddStage.y1, 0.0};
}

void StoreStates(const TState<double>* in, CCrossoverFilter& filter) {
  for (int k = 0; k < filter.usedSections; ++k) {
    CCrossoverFilter::CSection& s = filter.sections[k];
    s.x1 = in[k].x1;
    s.x2 = in[k].x2;
    s.y1 = in[k].y1;
    s.y2 = in[k].y2;
  }
  if (filter.useOddStage) {
    filter.oddStage.x1 = in[filter.usedSections].x1;
    filter.oddStage.y1 = in[filter.usedSections].y1;
  }
}

void PackSplit(const CCrossoverFilter& a, const CCrossoverFilter& b, const CCrossoverFilter& c, CPackedSplit& out) {
  if (a.usedSections < 1 || a.usedSections > kWavefront) return;
  CWavefronts::packSplit[a.usedSections](a.sections.get(), b.sections.get(), c.sections.get(), out);
  PackQuadSplit(a, b, c, out.quad);
}

bool PackPairs(const CCrossoverFilter& filter, CPackedPairs& out) {
  const int sections = filter.usedSections;
  if (sections < 2 || sections > kWavefront) return false;
  CWavefronts::packPairs[sections](filter.sections.get(), out);
  PackQuadSections(filter, out.quad);
  return true;
}

void RunSplit(CCrossoverFilter& a, CCrossoverFilter& b, CCrossoverFilter& c, const CPackedSplit& packed,
              ECrossoverKernels kernels, const CSplitTarget& target, float* all, int n) {
  if (kernels == ECrossoverKernels::kEightLanes && a.usedSections <= kEightLaneSections && n >= kEightLaneBlock) {
    RunEightLaneSplit(a, b, c, packed.quad, target, all, n);
    return;
  }
  if (UsesQuadKernels(kernels)) {
    RunQuadSplit(a, b, c, packed.quad, UsesWideQuadKernels(kernels), target, all, n);
    return;
  }
  CWavefronts::split[UsesWideKernels(kernels) ? 1 : 0][a.usedSections](packed, a.sections.get(), b.sections.get(),
                                                                      c.sections.get(), target, all, n);
}

}  // namespace CrossoverKernels
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
