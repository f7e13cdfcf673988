/*
 * Runs sub-filters in series over one block, using the output channels as the only store between
 * them. The first sub-filters read the block's inputs; once one has written output, the rest work
 * in place on the outputs. Tail and latency are the sums over the members, as each one's delay
 * adds to the next.
 */
#include "Nimbal/Audio/DSP/FilterChain.h"

#include <climits>

namespace Nimbal {
namespace Audio {
namespace DSP {

CFilterChain::CFilterChain(int capacity) : CAggregateFilter(capacity) {}

CFilterChain::CFilterChain(const CFilterChain& other) : IFilter(), CAggregateFilter(other) {}

IFilter* CFilterChain::Clone() const { return new CFilterChain(*this); }

namespace {

// Adding in 64 bits and clamping keeps the total from wrapping: two tails of 2000000000 samples
// give INT_MAX.
int SaturatedSum(long long sum) {
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

}  // namespace

int CFilterChain::GetTailSize() const {
  long long sum = 0;
  for (int i = 0; i < GetFiltersCount(); ++i) {
    const IFilter* filter = GetItem(i).GetFilter();
    if (filter != nullptr) sum += filter->GetTailSize();
  }
  return SaturatedSum(sum);
}

int CFilterChain::GetLatency() const {
  long long sum = 0;
  for (int i = 0; i < GetFiltersCount(); ++i) {
    const IFilter* filter = GetItem(i).GetFilter();
    if (filter != nullptr) sum += filter->GetLatency();
  }
  return SaturatedSum(sum);
}

void CFilterChain::Process(const CProcessContext& context) {
  const bool route = context.variations != nullptr && context.variations->GetCount() > 0;
  const int chainOutputs = m_processInfo.GetOutputs().GetCount();
  bool inPlace = false;
  for (int i = 0; i < GetFiltersCount(); ++i) {
    CFilterItem& item = GetItem(i);
    const IParamsVariations* variations = route ? RouteVariations(item, context.variations) : nullptr;
    IFilter* filter = item.GetFilter();
    if (filter == nullptr) continue;

    Containers::IVector<IAudioStream>* input = context.inputs;
    if (inPlace) {
      input = context.outputs;
    } else {
      const int outputs = filter->GetProcessInfo().GetOutputs().GetCount();
      // In a chain with 2 outputs, a sub-filter with 1 would leave the second channel unwritten,
      // so the input is copied across first. A sub-filter with no outputs leaves inPlace false,
      // and the next one still reads the original inputs.
      if (outputs > 0 && outputs < chainOutputs) {
        // The channels this sub-filter does not write keep carrying the input.
        if (context.inputs != nullptr && context.outputs != nullptr) {
          CopyStreams(*context.inputs, *context.outputs, context.samplesCount);
        }
        input = context.outputs;
        inPlace = true;
      } else if (outputs > 0) {
        inPlace = true;
      }
    }
    CProcessContext inner;
    inner.inputs = input;
    inner.outputs = context.outputs;
    inner.samplesCount = context.samplesCount;
    inner.variations = variations;
    inner.extra = context.extra;
    item.Process(inner);
  }
}

bool CFilterChain::ProcessTail(const CProcessContext& context) {
  bool result = false;
  int i = 0;
  const int count = GetFiltersCount();
  for (; i < count; ++i) {
    CFilterItem& item = GetItem(i);
    CProcessContext inner = context;
    inner.variations = RouteVariations(item, context.variations);
    const bool ringing = item.ProcessTail(inner);
    result = result || ringing;
    // The first ringing member produces signal again, so those after it need Process on the
    // outputs rather than a tail call. If the second of three rings, the first two get ProcessTail
    // and the third Process; the increment before the break keeps the second from running twice.
    if (ringing) {
      ++i;
      break;
    }
  }
  for (; i < count; ++i) {
    CFilterItem& item = GetItem(i);
    CProcessContext inner = context;
    inner.inputs = context.outputs;
    inner.variations = RouteVariations(item, context.variations);
    item.Process(inner);
  }
  return result;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
