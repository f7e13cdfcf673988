#pragma once
// What the two-in, two-out mixer channels share: two streams in, two out, one
// frame at a time; three value sets (set 0 the current values, sets 1 and 2
// per-sample increments of a ramp: gains as factors, everything else as
// amounts added); the meters of both outputs; three flat response curves.
//
//   in1, in2 ──> Mix(frame) ──> out1, out2
//                                └──> meters per output ("Reset Max" clears the maxima)
//
// A subclass mixes the frame, loads its parameters into the value sets and
// computes its curves; its descriptions are copied in by its constructor.
//
// Threads as IFilter: construction, Clone and Init on the host's set-up
// thread, the rest on the audio thread; no lock and no allocation per block.

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/Filters/Gain.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/PointersValueVector.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/Constant.h"
#include "PluginsFilters/MixerMeters.h"

namespace PluginsFilters {

// Gains (linear, increments as per-sample factors) and other values (increments
// added per sample) of a mixer channel, in three sets.
template <int Gains, int Others>
struct TMixerValueSets {
  static constexpr int kSets = 3;
  float gain[kSets][Gains] = {};
  float other[kSets][Others] = {};

  // One sample of the ramp over the block's `sets` sets, from the top down.
  void Step(int sets) {
    for (int k = sets - 1; k >= 1; --k) {
      for (int i = 0; i < Gains; ++i) gain[k - 1][i] *= gain[k][i];
      for (int i = 0; i < Others; ++i) other[k - 1][i] += other[k][i];
    }
    // The ramped gains stay within the gain range, however long the block.
    for (int i = 0; i < Gains; ++i) gain[0][i] = Nimbal::Audio::DSP::Filters::CGain::HoldRampedGain(gain[0][i]);
  }
};

// The records a kind of pair channel shares, built once on first use: its
// product, parameters, six meters under the given names and three curves.
struct CPairDescriptions {
  CPairDescriptions(const char* product, int paramsCount, const char* const* meterNames);
  // A float parameter with its value text "%+.1f".
  static Nimbal::DataModel::Objects::CParamInfo Level(const char* name, float min, float max, float defaultValue,
                                                      const char* unit);
  // The gain: −60 … +60 dB, default 0 dB.
  static Nimbal::DataModel::Objects::CParamInfo Gain(const char* name);

  Nimbal::DataModel::Objects::CProductInfo product;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection params;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection outputs;
  Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection curves;
};

class CPairMixerChannel : public Nimbal::Audio::DSP::CBaseCoreDSPFilter {
public:
  using IFilter = Nimbal::Audio::DSP::IFilter;
  static constexpr int kChannels = 2;
  static constexpr int kCurvesCount = 3;
  static constexpr int kOutputsCount = CMixerMeters::kOutputsPerChannel * kChannels;

  // Copies everything: meters with their state, reset state, curves and their
  // flags, output values. (The value sets belong to the subclass.)
  CPairMixerChannel(const CPairMixerChannel& other);
  CPairMixerChannel& operator=(const CPairMixerChannel&) = delete;
  ~CPairMixerChannel() override;

  const Nimbal::Audio::DSP::IProcessInfo& GetProcessInfo() const override;  // [any]
  // Samples until the slower meter has fallen 70 dB after its hold.  [any]
  int GetTailSize() const override;
  // Curves (dirty when changed) and the six meters.  [audio]
  void UpdateOutputs() override;
  const Nimbal::Containers::IConstValueVector<float>& GetOutputParamsValues() const override {  // [audio]
    return m_outputValues;
  }
  const Nimbal::Containers::IConstValueVector<const Nimbal::Math::IFunction&>& GetCurveOutputs() const override {
    return m_curves;  // [audio]
  }
  DirtyFlags& GetCurveOutputsDirty() override { return m_curvesDirty; }  // [audio]
  const CMixerMeters& GetMeters() const { return m_meters; }              // [any]
  CMixerMeters& GetMeters() { return m_meters; }                          // [main]

  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override {  // [any]
    return m_descriptions.product;
  }
  // Stores a vector of this channel's parameters as value set k (0 … 2);
  // other counts change nothing.  [audio]
  virtual void LoadValueSet(const Nimbal::Containers::IConstValueVector<float>& values, int k) = 0;

protected:
  explicit CPairMixerChannel(const CPairDescriptions& descriptions);

  // Sets 1 … of the block's variations (at most 3 in all) into the value sets,
  // then set 0 through SetParamsValues; the number of sets used.  [audio]
  int LoadVariations(const Nimbal::Audio::DSP::IParamsVariations* variations);

  // Follower lengths from the sample rate.  [main]
  void OnInit(bool& ok) override;
  // Envelopes and hold counters to 0; maxima stay.  [main] [audio]
  void OnReset() override;
  // The curve values from the current value set 0.  [audio]
  virtual void ComputeCurves(float curves[kCurvesCount]) const = 0;

  // Over the block's two stream pairs: mix(frame) turns every frame into the
  // output pair in place, then step() moves the ramp; the meters take the
  // block's outputs after.  [audio]
  template <class Mix, class StepRamp>
  void RunFrames(const Nimbal::Audio::DSP::CStreamPairs& streams, int samples, Mix mix, StepRamp step) {
    const float* a = streams.in[0];
    const float* b = streams.in[1];
    float* x = streams.out[0];
    float* y = streams.out[1];
    const int sa = streams.inStride[0], sb = streams.inStride[1], sx = streams.outStride[0], sy = streams.outStride[1];
    for (int i = 0; i < samples; ++i) {
      float frame[kChannels] = {a[i * sa], b[i * sb]};
      mix(frame);
      x[i * sx] = frame[0];
      y[i * sy] = frame[1];
      step();
    }
    m_meters.Run(streams.out, streams.outStride, kChannels, samples);
  }

  CMixerMeters m_meters;

private:
  void WireCurves();

  const CPairDescriptions& m_descriptions;
  Nimbal::Math::CConstantFunction m_response[kCurvesCount];
  Nimbal::Containers::TPointersValueVector<Nimbal::Math::IFunction> m_curves;
  Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty> m_curvesDirty;
  Nimbal::Audio::DSP::CParamsValues m_outputValues;
};

}  // namespace PluginsFilters
