#pragma once
// Which build of the crossover loops a chain runs (CrossoverKernels.h). Every
// build gives the same samples bit for bit; they differ only in speed, which
// depends on the processor:
//
//   two lanes            A and C of a crossover in one SSE2 register: every processor
//   two lanes, AVX-512   the same loops with thirty-two registers
//   four lanes           splits and compensation all-passes four lanes to a
//                        vector (AVX2), the other loops two lanes
//   four lanes, AVX-512  the four-lane loops with thirty-two registers, so that
//                        a split's states never leave them
//   eight lanes          splits of slopes up to 8 over blocks of 64 samples or
//                        more, and moving splits, with A and C of every section
//                        side by side in 512-bit vectors (AVX-512); the rest as
//                        four lanes, AVX-512
//
// The processor's choice is measured once per process, on the first call of
// ChooseCrossoverKernels: every build it runs splits and merges a few blocks of
// seven bands at slope 8, round by round, best of each (2 ms at most), and the
// fastest wins. The rule below is the fallback where the clock tells nothing,
// and it keeps the choice when its build is within 3 % of the fastest, so that
// noise does not flip it:
//   - AVX2 and AVX-512 from AMD: eight lanes (a split's passes are bound by
//     how many instructions they issue there, and it issues half);
//   - AVX2 otherwise, Intel's processors with AVX-512 among them: four lanes;
//   - AVX-512 without AVX2 (none known): two lanes, AVX-512;
//   - else two lanes.
//
// All functions: [any], but the first call of ChooseCrossoverKernels measures
// and allocates: it is made on the main thread (a chain's construction makes
// it), never on the audio thread. The first call of GetProcessorName asks the
// processor (no allocation after it).

namespace Nimbal {
namespace Audio {
namespace DSP {

enum class ECrossoverKernels { kTwoLanes, kTwoLanesWide, kFourLanes, kFourLanesWide, kEightLanes };
constexpr int kCrossoverKernelsCount = 5;

// Whether this processor runs that build.
bool CanRunCrossoverKernels(ECrossoverKernels kernels);
// The build this processor runs fastest: measured on the first call, the same
// on every later one.
ECrossoverKernels ChooseCrossoverKernels();
// The build the rule above picks for this processor.
ECrossoverKernels ChooseCrossoverKernelsByRule();
// Times every build this processor runs and returns the fastest, the rule's
// within 3 % of it; the rule's when the clock cannot tell. Each call measures
// anew (benchmarks time it).  [main]
ECrossoverKernels MeasureCrossoverKernels();
// "two lanes", "two lanes AVX-512", "four lanes AVX2", "four lanes AVX-512",
// "eight lanes AVX-512".
const char* GetCrossoverKernelsName(ECrossoverKernels kernels);
// The processor as it names itself, with its family and model
// ("AMD EPYC, family 26 model 2"), else "".
const char* GetProcessorName();

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
