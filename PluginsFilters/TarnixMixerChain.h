#pragma once
// What the three product filters share around their chain of members:
//
// Non-finite audio: one bit-test pass over the input before the chain runs and
// one over the output after it (a few integer operations per sample against
// hundreds of floating-point ones in the chain; nothing else on finite audio).
// A block whose input or output holds an infinity or a NaN comes out as
// silence, and every member's processing state is cleared as Init leaves it,
// parameters kept: the next finite block sounds as after a fresh start.
//
// Tail: the longest of the members' tails, not their sum; the members run in
// series over the same signal, so the longest decides.
//
// Threads as IFilter: processing on the audio thread, no lock, no allocation.

#include "Nimbal/Audio/DSP/FilterChain.h"

namespace PluginsFilters {

class CTarnixMixerChain : public Nimbal::Audio::DSP::CFilterChain {
public:
  explicit CTarnixMixerChain(int capacity) : CFilterChain(capacity) {}

  // The longest tail of the members, 0 without members.  [any]
  int GetTailSize() const override;
  // The chain, behind the non-finite check.  [audio]
  void Process(const Nimbal::Audio::DSP::CProcessContext& context) override;
  bool ProcessTail(const Nimbal::Audio::DSP::CProcessContext& context) override;
  // Every member's processing state back to what Init leaves; parameters and
  // maxima stay.  [audio]
  virtual void ClearState() = 0;

private:
  // Silence in place of a block that brought a non-finite value, from clean state.
  void Recover(const Nimbal::Audio::DSP::CProcessContext& context);
};

}  // namespace PluginsFilters
