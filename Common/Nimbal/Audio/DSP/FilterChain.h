#pragma once
// An aggregate whose sub-filters process each block one after the other.
//
//   inputs ──> [sub-filter 0] ──> outputs ──> [sub-filter 1] ──> outputs ──> ... ──> outputs
//                                  (in place from the first sub-filter with outputs on)
//
//   - a sub-filter without outputs (an analyser) reads the chain's inputs and
//     leaves the chain where it was: the next one reads the inputs again;
//   - a first writer with fewer outputs than the chain: the inputs are copied to
//     the outputs first, so the channels it does not write carry the input;
//   - a sub-filter with a bypass section runs through its bypass manager.
//
// Tail: sub-filters run their own tails until the first that still rings;
// those after it process that tail in place like ordinary signal.
//
// The chain has no buffers of its own and adds no parameters: all it shows
// comes from the aggregate's builders. Threads as IFilter; no locks.

#include "Nimbal/Audio/DSP/AggregateFilter.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CFilterChain : public CAggregateFilter {
public:
  // Room for `capacity` sub-filters.
  explicit CFilterChain(int capacity);
  CFilterChain(const CFilterChain& other);
  ~CFilterChain() override {}

  // A new chain copied from this one, owned by the caller.  [main]
  IFilter* Clone() const override;
  // Sums over the sub-filters, held at the largest int.  [any]
  int GetTailSize() const override;
  int GetLatency() const override;
  void Process(const CProcessContext& context) override;
  // True while some sub-filter still produces output.
  bool ProcessTail(const CProcessContext& context) override;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
