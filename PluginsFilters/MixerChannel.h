#pragma once
// The per-band channel of the mono mixer: band gain and band meters.
//
//   in ──> × gain ──┬──────────────────────────────────────> out
//                   └──> peak follower ──> hold follower
//                        (0.6 s release,   (1.5 s hold,
//                         maximum memory)   0.8 s release)
//
// The gain ("Gain", −60 to +60 dB) ramps sample by sample in the decibel domain:
// entry 0 of the block's variations sets it, entries 1 and 2 become per-sample
// factors, so the gain follows a straight line (or parabola) in dB without a
// power function per sample. Steps are held to ±120 dB per sample and the ramp
// stops at the range's ends, so no step or block length can overflow it. After
// a block that left a meter envelope non-finite the followers start again. The meters ("Peak", "Peak Hold", "Max Peak") are
// published in dB through lookup tables, clamped to −60 … 0 dB (−60 … +10 dB for
// "Max Peak"). Every crossing of 0.5 by "Reset Max" clears the maximum once.
// The curve output is the flat response at the current linear gain.
//
// Threads as IFilter: Init on the host's set-up thread, the rest on the audio
// thread; no lock, no allocation and no virtual call in the sample loop.

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/GainRamp.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Math/Constant.h"
#include "PluginsFilters/MixerMeters.h"

namespace PluginsFilters {

class CMixerChannel : public Nimbal::Audio::DSP::CBaseCoreDSPFilter {
public:
  using IFilter = Nimbal::Audio::DSP::IFilter;

  enum EParam { kGain, kResetMax, kParamsCount };
  enum EOutput { kPeak, kPeakHold, kMaxPeak, kOutputsCount };

  CMixerChannel();
  // Descriptions, rate, reset-max state, curve flag and output values are
  // copied; the followers start from zero, the gain at unity and the curve at
  // 0 until the copy's Init.
  CMixerChannel(const CMixerChannel& other);
  CMixerChannel& operator=(const CMixerChannel&) = delete;
  ~CMixerChannel() override;

  IFilter* Clone() const override;                                                              // [main]
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override;         // [any]
  const Nimbal::Audio::DSP::IProcessInfo& GetProcessInfo() const override;                      // [any]
  // Once initialised: with exactly kParamsCount values the gain becomes
  // FromdB(values[kGain]) (held within −60 … +60 dB; not finite: 0 dB); with
  // at least that many, a change of (values[kResetMax] > 0.5) clears the
  // maximum.  [audio]
  void SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& values) override;
  // Samples until the slower meter has fallen 70 dB after its hold.  [any]
  int GetTailSize() const override;
  // Refreshes the curve (dirty when the gain changed) and the three meters.  [audio]
  void UpdateOutputs() override;
  const Nimbal::Containers::IConstValueVector<float>& GetOutputParamsValues() const override {  // [audio]
    return m_outputValues;
  }
  const Nimbal::Containers::IConstValueVector<const Nimbal::Math::IFunction&>& GetCurveOutputs() const override {
    return m_curves;  // [audio]
  }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curvesDirty; }  // [audio]

  // The current linear gain.  [audio]
  float GetGain() const { return m_ramp.GetGain(); }
  const CMixerMeters::CPeakFollower& GetPeakFollower() const { return m_meters.GetPeakFollower(); }
  const CMixerMeters::CHoldFollower& GetHoldFollower() const { return m_meters.GetHoldFollower(); }
  CMixerMeters& GetMeters() { return m_meters; }  // [main]

protected:
  // Follower lengths and coefficients from the sample rate.  [main]
  void OnInit(bool& ok) override;
  // Envelopes and hold counters to 0; the maximum stays.  [main] [audio]
  void OnReset() override;
  // Gain ramp and metering of stream 0.  [audio]
  void ProcessAudio(const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& inputs,
                    Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& outputs, int samples,
                    const Nimbal::Audio::DSP::IParamsVariations* variations) override;

private:
  void ApplyParams(const Nimbal::Containers::IConstValueVector<float>& values);
  void WireCurve();

  Nimbal::Audio::DSP::CGainRamp m_ramp;
  CMixerMeters m_meters;
  Nimbal::Math::CConstantFunction m_response;
  Nimbal::Containers::TPointersValueVector<Nimbal::Math::IFunction> m_curves;
  Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty> m_curvesDirty;
  Nimbal::Audio::DSP::CParamsValues m_outputValues;
};

}  // namespace PluginsFilters
