/*
 * Wraps the base chain's processing in a check for non-finite samples and reports one tail for all
 * members. When a check fails, Recover clears the members and silences the block.
 */
#include "PluginsFilters/TarnixMixerChain.h"

#include "Nimbal/Audio/DSP/AudioStream.h"

namespace PluginsFilters {

int CTarnixMixerChain::GetTailSize() const {
  int tail = 0;
  for (int i = 0; i < GetFiltersCount(); ++i) {
    const IFilter* filter = GetItem(i).GetFilter();
    // Tails of 0, 480 and 120 give 480.
    if (filter != nullptr && filter->GetTailSize() > tail) tail = filter->GetTailSize();
  }
  return tail;
}

void CTarnixMixerChain::Process(const Nimbal::Audio::DSP::CProcessContext& context) {
  using Nimbal::Audio::DSP::AreFinite;
  // The input is tested first: the chain may work in place.
  const bool finiteInput = context.inputs == nullptr || AreFinite(*context.inputs);
  CFilterChain::Process(context);
  // A bad input counts even when the output is finite, because it may already sit in a member's
  // state and surface later.
  if (!finiteInput || (context.outputs != nullptr && !AreFinite(*context.outputs))) Recover(context);
}

bool CTarnixMixerChain::ProcessTail(const Nimbal::Audio::DSP::CProcessContext& context) {
  const bool ringing = CFilterChain::ProcessTail(context);
  if (context.outputs != nullptr && !Nimbal::Audio::DSP::AreFinite(*context.outputs)) {
    Recover(context);
    // The cleared members have nothing left to ring, so the tail ends here.
    return false;
  }
  return ringing;
}

void CTarnixMixerChain::Recover(const Nimbal::Audio::DSP::CProcessContext& context) {
  ClearState();
  if (context.outputs != nullptr) Nimbal::Audio::DSP::ClearStreams(*context.outputs);
}

}  // namespace PluginsFilters
