#pragma once
// Which stages of a wavefront pass have their sample in range, by how many
// samples a stage works behind the pass's own: every one in the steady passes;
// in the first and last passes of a block of at least the wavefront's delay,
// known when compiling, so those passes carry no tests and skip the idle
// stages; tested at run time in any other pass. Shared by the crossover
// kernels' builds (CrossoverKernels.h).

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace CrossoverKernels {

struct CSteadyPass {
  static constexpr bool In(int) { return true; }
};
// Pass It (< n).
template <int It>
struct TStartPass {
  static constexpr bool In(int behind) { return It - behind >= 0; }
};
// Pass n + K, for stages at most n behind.
template <int K>
struct TEndPass {
  static constexpr bool In(int behind) { return behind > K; }
};
// Any pass of any block.
struct CEdgePass {
  int it, n;
  bool In(int behind) const { return it - behind >= 0 && it - behind < n; }
};

}  // namespace CrossoverKernels
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
