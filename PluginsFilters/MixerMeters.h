#pragma once
// The meters every mixer channel keeps on each of its outputs: a peak follower
// (instant rise, 20 dB fall in 0.6 s) with the maximum it reached, and a held
// peak that follows the peak's envelope (1.5 s hold, then 20 dB in 0.8 s).
// They are published three per output, in dB through shared lookup tables:
// "Peak" and "Peak Hold" within −60 … 0 dB, the maximum within −60 … +10 dB.
// Every change of the reset parameter's state (> 0.5) clears the maxima once;
// a reset of the filter keeps them.
//
// Plain data owned by one channel: set up in Init [main], stepped and
// published on the audio thread [audio] without allocation.

#include <memory>

#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"
#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"

namespace PluginsFilters {

class CMixerMeterBank;

class CMixerMeters {
public:
  using CPeakFollower = Nimbal::Audio::DSP::Algorithm::TMemPeakEnvelopeFollower<float>;
  using CHoldFollower = Nimbal::Audio::DSP::Algorithm::TPeakEnvelopeFollower<float>;
  using CChannelState = CHoldFollower::CChannelState;
  enum EOutput { kPeak, kPeakHold, kMaxPeak, kOutputsPerChannel };

  // Followers at zero with no timing until SetSampleRate; the reset state given.
  explicit CMixerMeters(int channels, bool resetState = false);
  // Followers with their settings, levels and maxima, and the reset state;
  // not the bank.
  CMixerMeters(const CMixerMeters& other);
  CMixerMeters& operator=(const CMixerMeters&) = delete;

  // Hold and release lengths from the rate (not finite or negative: 0).  [main]
  void SetSampleRate(double rate);
  // Levels and hold counters to 0; maxima and reset state stay.  [main] [audio]
  void Reset();
  // Samples until the slower meter has fallen 70 dB after its hold.  [any]
  int GetTailSize() const;
  // The reset rule: a change of (value > 0.5) clears every maximum.  [audio]
  void ApplyResetMax(float value);
  bool GetResetState() const { return m_resetState; }

  // Steps the meters of outputs 0 … channels - 1 (at most two) over one block
  // of their samples, output c's sample i at out[c][i * strides[c]]: with a
  // bank, once the bank flushes; else at once, both followers of every output
  // in one loop with their state in locals. Followers left non-finite restart
  // (the maxima only ever take finite levels).  [audio]
  void Run(const float* const* out, const int* strides, int channels, int samples);
  // For meters of one output in a bank: the row that takes that output's
  // next block of `samples`, which the caller fills in place of a Run (the
  // bank steps it at its next flush); null otherwise: the caller runs them.  [audio]
  float* ClaimRow(int samples);
  // The bank that steps these meters beside others' (null: each Run steps
  // them at once).  [main]
  void SetBank(CMixerMeterBank* bank);
  int GetChannelCount() const { return m_peak.GetChannelCount(); }  // [any]

  // Output c's followers and maximum as plain values, for loops that keep
  // them in locals.  [audio]
  struct CLane {
    CChannelState peak;
    CChannelState hold;
    float maximum;
    void Step(float out) {
      const float envelope = peak.Step(out);
      if (envelope > maximum) maximum = envelope;
      hold.Step(envelope);
    }
  };
  CLane LoadLane(int c) const;
  // False when a follower was left non-finite (the caller then calls Reset).
  bool StoreLane(int c, const CLane& lane);

  // Output kOutputsPerChannel·c + EOutput of channel c, in dB.  [audio]
  void Publish(Nimbal::Audio::DSP::CParamsValues& outputs) const;
  // Three descriptions per channel under the given names (−60 dB floor, the
  // maximum up to +10 dB).  [main]
  static void Describe(Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection& outputs,
                       const char* const* names, int channels);

  // Writable followers: what the bank keeps of them is read again.
  CPeakFollower& GetPeakFollower() {
    Touch();
    return m_peak;
  }
  CHoldFollower& GetHoldFollower() {
    Touch();
    return m_hold;
  }
  const CPeakFollower& GetPeakFollower() const {
    Sync();
    return m_peak;
  }
  const CHoldFollower& GetHoldFollower() const {
    Sync();
    return m_hold;
  }

private:
  friend class CMixerMeterBank;

  void RunNow(const float* const* out, const int* strides, int channels, int samples);
  // Every change to the followers that the bank did not make comes here
  // first: the bank writes its newer levels back and reads the meters again
  // at the next flush instead of stepping on from its copy.
  void Touch();
  // The levels the bank stepped and still holds go to their meters.
  void Sync() const;
  // StoreLane without counting a change: the bank's own write.
  bool WriteLane(int c, const CLane& lane);

  CPeakFollower m_peak;
  CHoldFollower m_hold;
  bool m_resetState;
  CMixerMeterBank* m_bank = nullptr;
  bool m_waiting = false;  // a block of these meters waits in the bank
};

// The meters of several channels (the bands of one mixer) stepped together:
// each Run leaves its block here, and Flush steps every output's followers in
// one loop, eight outputs to a vector. Each lane does the scalar step's
// operations in its order, so the levels come out bit for bit the same; only
// the recurrences of different outputs now overlap.
//
// While the same outputs flush in the same lanes block after block and nothing
// else changed their meters, the lanes step on from the bank's own vectors,
// and the levels reach the meters only when something reads or changes them
// (or a lane leaves non-finite levels, which restarts its meters at once).
//
// Owned by the mixer core with its channels: Reserve [main]; Defer and Flush
// [audio], without allocation. Nothing may read the meters between a Run and
// the next Flush, nor after the bank is gone (the levels it held go with it).
class CMixerMeterBank {
public:
  // Outputs one bank takes at most.
  static constexpr int kMaxLanes = 16;

  CMixerMeterBank();
  ~CMixerMeterBank();
  CMixerMeterBank(const CMixerMeterBank&) = delete;
  CMixerMeterBank& operator=(const CMixerMeterBank&) = delete;

  // Room for blocks of up to `samples` for `lanes` outputs (at most kMaxLanes).  [main]
  void Reserve(int samples, int lanes);
  // Takes a meters' block for the next Flush (first flushing what could not
  // share the pass with it); false when it does not fit: the caller steps it.  [audio]
  bool Defer(CMixerMeters& meters, const float* const* out, const int* strides, int channels, int samples);
  // Defer without the copy: the rows of the meters' outputs (output c's at
  // c · the reserved samples from the first), for the caller to fill before
  // the next Flush; null when they do not fit.  [audio]
  float* Claim(CMixerMeters& meters, int channels, int samples);
  // Steps every waiting block's meters.  [audio]
  void Flush();
  // The lanes' levels go back to their meters, and the vectors are read from
  // the meters again at the next flush.  [audio]
  void Forget() {
    WriteBack();
    m_kept = 0;
  }
  // The levels the vectors hold and their meters do not yet, written to them.  [audio]
  void WriteBack();

private:
  struct CVectors;
  // Vector v's first `count` lanes to the given outputs' meters; false for
  // each lane left non-finite.
  void WriteVector(int v, CMixerMeters* const* owners, const int* channels, int count, bool* finite);
  std::unique_ptr<float[]> m_samples;  // sample i of lane k at [k * m_capacity + i]
  int m_capacity = 0;
  int m_width = 0;
  int m_lanes = 0;
  int m_samplesCount = 0;
  CMixerMeters* m_owners[kMaxLanes] = {};
  int m_channels[kMaxLanes] = {};
  // Lanes [0, m_kept) of m_vectors hold the levels of the outputs named here;
  // any other change to their meters forgets them.
  std::unique_ptr<CVectors> m_vectors;
  int m_kept = 0;
  // The kept lanes' levels are newer than their meters'.
  bool m_pending = false;
  CMixerMeters* m_keptOwners[kMaxLanes] = {};
  int m_keptChannels[kMaxLanes] = {};
};

// A mixer channel's flat response curves ("Frequency Response (Gain)", then
// " 1", " 2" … for further ones): linear gain over 20 Hz … 22 kHz.  [main]
void DescribeResponseCurves(Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& curves, int count);

}  // namespace PluginsFilters
