#pragma once
// A peak meter for any number of channels. It only reads its inputs and
// declares no audio outputs, so in a chain that works in place the signal
// passes on unchanged.
//
//   in[k] ──> |x| ──> peak follower (attack, hold, release) ──> "Peak", max ──> "Peak Max"
//                          │ envelope                   x > 1 ──> "Clipped" (latched)
//                          └──> held follower (meter hold, then a fall in dB/s) ──> "Peak Hold"
//
// The held peak follows the peak envelope, not the raw signal, so it never
// reads below "Peak". Levels are published in dB, clamped to the floor and to
// the ceiling (the maximum to its own ceiling). "Clip Reset" and "Max Peak
// Reset" clear the clip flags and the maxima on every crossing of 0.5.
//
// Parameters take effect per block (variation 0); a length of L samples gives
// the follower coefficient 10^(-1/L), a 20 dB fall per L samples. Values from
// outside are held to their ranges (not finite: the default). A block that
// leaves an envelope non-finite restarts the followers; maxima and clip flags
// only ever take finite values.
//
// Threads as IFilter; processing allocates nothing, takes no lock, and takes
// logarithms only in UpdateOutputs.

#include <memory>

#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

class CPeakMeter : public CBaseCoreDSPFilter {
public:
  // Input parameters, in list order.
  enum EParam { kAttack, kHold, kRelease, kMeterHold, kHoldResetSpeed, kClipReset, kMaxPeakReset, kParamsCount };
  // Outputs of channel i are 4·i + these.
  enum EOutput { kPeak, kPeakHold, kPeakMax, kClipped, kOutputsPerChannel };

  struct CSettings {
    // One channel metered from -60 to 0 dB, maxima up to +10 dB.
    CSettings(int channelCount = 1, float floordB = -60.0f, float ceilingdB = 0.0f, float maxCeilingdB = 10.0f)
        : channels(channelCount), floor(floordB), ceiling(ceilingdB), maxCeiling(maxCeilingdB) {}

    int channels;      // a negative count counts as 0
    float floor;       // dB: lowest level reported
    float ceiling;     // dB: highest "Peak" and "Peak Hold"
    float maxCeiling;  // dB: highest "Peak Max"
  };

  explicit CPeakMeter(const CSettings& settings = CSettings());
  // Everything, follower state and reset states included.
  CPeakMeter(const CPeakMeter& other);
  CPeakMeter& operator=(const CPeakMeter&) = delete;
  ~CPeakMeter() override;

  IFilter* Clone() const override;                                               // [main]
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;  // [any]
  // Needs all seven values and a sample rate; values outside a parameter's
  // range are held to it, a value that is not finite counts as its default.  [audio]
  void SetParamsValues(const Containers::IConstValueVector<float>& values) override;
  // N inputs named "In", no outputs.  [any]
  const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
  // The time both envelopes need to fall through the displayed range, at most 10 s.  [any]
  int GetTailSize() const override;
  // Levels in dB and the clip flags from the followers.  [audio]
  void UpdateOutputs() override;
  // Per channel: peak, peak hold, peak max (dB) and clipped (0 or 1).  [audio]
  const Containers::IConstValueVector<float>& GetOutputParamsValues() const override { return m_outputValues; }

  const CSettings& GetSettings() const { return m_settings; }
  const Algorithm::TMemPeakEnvelopeFollower<float>& GetPeakFollower() const { return m_peak; }
  const Algorithm::TPeakEnvelopeFollower<float>& GetHoldFollower() const { return m_hold; }

protected:
  // Envelopes and hold counters to 0; maxima, clip flags and reset states stay.  [main] [audio]
  void OnReset() override;
  // Needs at least N input streams; writes no output.  [audio]
  void ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                    int samples, const IParamsVariations* variations) override;

private:
  void BuildOutputsInfo();

  CSettings m_settings;
  CProcessInfo m_processInfo;
  Algorithm::TMemPeakEnvelopeFollower<float> m_peak;
  Algorithm::TPeakEnvelopeFollower<float> m_hold;
  bool m_clipReset = false;
  bool m_maxReset = false;
  CParamsValues m_outputValues;
};

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
