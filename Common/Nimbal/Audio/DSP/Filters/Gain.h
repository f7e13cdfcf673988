#pragma once
// A one-channel gain stage with its gain in decibels ("Gain", -60 to +60 dB).
//
//   in ──> × g ──> out        g = 10^(dB / 20), ramped per sample
//
// Automation arrives as the block's variations, applied as a geometric ramp of
// the linear gain (linear in dB): entry 0 sets the gain, entry 1 the factor
// applied after every sample, entry 2 the factor applied to that factor. The
// reached gain carries over into the next block. Values from outside are held
// to the range (not finite: 0 dB), ramp steps to the range's width per sample,
// and a ramp stops at the range's ends instead of running off to infinity. Two flat response curves
// (magnitude as a linear gain, phase 0) show the stage's contribution to the
// overall response.
//
// Threads as IFilter; no locks, no allocation and no dB conversion per sample.

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/GainRamp.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/Math/Constant.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Filters {

class CGain : public CBaseCoreDSPFilter {
public:
  enum EParam { kGain, kParamsCount };
  enum ECurve { kMagnitude, kPhase, kCurvesCount };

  CGain();
  // Copies the descriptions and the rate; the curves and their flags are the
  // copy's own (clean), and its gain starts at unity until its own parameters.
  CGain(const CGain& other);
  CGain& operator=(const CGain&) = delete;
  ~CGain() override;

  IFilter* Clone() const override;
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
  // With a sample rate and exactly kParamsCount values: the gain becomes
  // FromdB(values[kGain]), the value held within -60 ... +60 dB (not finite:
  // 0 dB).  [audio]
  void SetParamsValues(const Containers::IConstValueVector<float>& values) override;
  const IProcessInfo& GetProcessInfo() const override;
  const Containers::IConstValueVector<const Math::IFunction&>& GetCurveOutputs() const override { return m_curves; }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curvesDirty; }

  // The current linear gain.
  float GetGain() const { return m_ramp.GetGain(); }

  // The dB gain range shared by every gain stage with a ramp (the band
  // channels' gains too), and the rules that keep its ramps finite.  [any]
  static constexpr float kMinGaindB = -60.0f;
  static constexpr float kMaxGaindB = 60.0f;
  static constexpr float kDefaultGaindB = 0.0f;
  // The linear gain for a dB value from outside: held within the range, the
  // default for a value that is not finite.
  static float GainFromdB(float dB);
  // The per-sample factor of a ramp step in dB, held to the range's width per
  // sample (its factors stay finite); no step for a value that is not finite.
  static float StepFactorFromdB(float dB);
  // The range as linear gains, FromdB of its ends.
  static const float kMinGain;
  static const float kMaxGain;
  // A ramped linear gain held within the range (NaN cannot arise: the factors
  // are finite and positive, and a ramp starts within the range).
  static float HoldRampedGain(float gain) { return gain < kMinGain ? kMinGain : (gain > kMaxGain ? kMaxGain : gain); }

protected:
  // Sets the magnitude curve to the gain and marks it dirty when it changed.
  void UpdateCurveOutputs() override;
  // Channel 0 only.
  void ProcessAudio(const Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>& outputs,
                    int samples, const IParamsVariations* variations) override;

private:
  void BuildCurves();

  CGainRamp m_ramp;
  Math::CConstantFunction m_magnitude;
  Math::CConstantFunction m_phase;
  Containers::TPointersValueVector<Math::IFunction> m_curves;
  CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> m_curvesDirty;
};

}  // namespace Filters
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
