#pragma once
// The crossover chain of a band splitter: one crossover bank per channel, the
// crossover frequency tracks of the block, and the two per-block operations
// that split a band off the remainder and merge a band into the running sum
// (the signal flow is drawn in Crossover.h).
//
// The chain reads its crossover parameters from the band splitter's combined
// parameter list: "Freq" (Hz) and "Slope" (Butterworth order, 12 dB/oct per
// step: the low-pass runs twice) of crossover j (between bands j and j + 1)
// where CMultibandParamLayout places them.
//
// Frequencies move within a block through the parameter variations: the track
// of crossover j holds its angular frequency at the current sample and its
// first and second per-sample differences. While a track moves, the crossover
// is redesigned after every odd sample, once on channel 0 and copied to the
// other channels; with constant parameters nothing is redesigned in a block.
//
// The sections run block-wise: each section goes over a chunk of samples one
// sample behind the section before it, so that their recurrences overlap
// instead of waiting on each other; A and C of a crossover share the two lanes
// of one SSE2 register. Every sample meets the same operations in the same
// order as in a sample-by-sample cascade, so the results are bit for bit the
// same. A moving crossover has its coefficient sets for the chunk designed
// first, after samples 1, 3, 5, … as before, and the sections read them.
// Constant splits and the compensation all-passes read their coefficients
// packed for the wavefronts, kept between blocks until a design changes them. On
// processors with AVX-512 the same loops run from a second build that keeps a
// whole split's states in registers; on processors with AVX2 the splits and
// the compensation all-passes run four lanes to a vector instead, again in an
// AVX2 and an AVX-512 build, with the same results (SetKernels chooses; the
// default is the processor's fastest, CrossoverKernelChoice.h).
//
// Values that may come from stored states or controllers are held in range:
// a slope rounds to an order within 1 ... max slope (not a number: the default
// slope), and the design frequency stays within the frequency range and below
// 0.499 times the sample rate (not a number: the lowest frequency).
//
// Construction and SetSampleRate run on the owner's thread [main]; the rest on
// the audio thread [audio] without allocation, lock or virtual call inside the
// sample loops.

#include <cstdint>
#include <memory>
#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/Crossover.h"
#include "Nimbal/Audio/DSP/CrossoverKernelChoice.h"
#include "Nimbal/Audio/DSP/MultibandParamLayout.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class CCrossoverChain {
public:
  // Highest design frequency as a fraction of the sample rate: keeps every
  // section stable at any rate, and lets 22 kHz through at 44.1 kHz.
  static constexpr double kMaxDesignFraction = 0.499;

  // Tracks are zero and the angular frequency factor is 0 until SetSampleRate.
  CCrossoverChain(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                  float maxFrequency);
  // The same, running the given build from the start (two lanes when the
  // processor does not run it), without asking ChooseCrossoverKernels.
  CCrossoverChain(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                  float maxFrequency, ECrossoverKernels kernels);
  CCrossoverChain(const CCrossoverChain&) = delete;
  CCrossoverChain& operator=(const CCrossoverChain&) = delete;
  ~CCrossoverChain();

  // The build of the sample loops this chain runs (same results, another
  // speed): ChooseCrossoverKernels' until set; false, keeping it, for one the
  // processor does not run.  [main]
  bool SetKernels(ECrossoverKernels kernels);
  ECrossoverKernels GetKernels() const { return m_kernels; }  // [any]

  // Angular frequency factor = (float)(2π / rate), 0 when the rate is 0.  [main]
  void SetSampleRate(double sampleRate);
  float GetAngularFrequencyFactor() const { return m_angularFactor; }

  // The band filter's parameter count P, which places the crossover entries.  [main]
  void SetBandParamsCount(int count) {
    m_layout = CMultibandParamLayout(count);
    m_designed = false;
  }
  int GetBandParamsCount() const { return m_layout.GetBandParamsCount(); }
  int GetFrequencyIndex(int crossover) const { return m_layout.GetFrequencyIndex(crossover); }
  int GetSlopeIndex(int crossover) const { return m_layout.GetSlopeIndex(crossover); }

  // Clears the state of every crossover and compensation all-pass of every
  // channel (coefficients, orders and tracks stay): what Init starts from, and
  // what an owner falls back to once a non-finite value has reached the state.  [audio]
  void ClearState();
  // False once a moving frequency has changed coefficients since the last
  // update (and before the first).  [audio]
  bool IsDesignCurrent() const { return m_designed; }

  // Sets the angular frequency of every crossover from its "Freq" value.  [audio]
  void SetFrequencies(const Containers::IConstValueVector<float>& values);
  // Sets every bank's active counts for activeBands bands, then takes each
  // active crossover to the order of its "Slope" value and designs it at its
  // angular frequency (channel 0 designed, the others copied), its
  // compensation all-pass with it. Returns false, having done nothing, when
  // the band count and every "Freq" and "Slope" value are those of the last
  // update and no coefficient moved since (a moving block, a new rate).  [audio]
  bool UpdateCrossovers(const Containers::IConstValueVector<float>& values, int activeBands);

  // Crossover j on every channel: band gets the low part of the remainder,
  // the remainder (in place) its high part.  [audio]
  void SplitBand(int crossover, Containers::IVector<IAudioStream>& remainder, Containers::IVector<IAudioStream>& band,
                 int samples, const IParamsVariations* variations);
  // Crossovers 0 … count − 1 in turn on every channel, as SplitBand on each:
  // bands[j] gets the low part of what reaches crossover j, the remainder (in
  // place) the high part of the last.  [audio]
  void SplitBands(int count, Containers::IVector<IAudioStream>& remainder,
                  Containers::IVector<IAudioStream>* const* bands, int samples, const IParamsVariations* variations);
  // SplitBands onto bands given as views kept by the caller: band j's channel
  // c at bandViews[j·channels + c].  [audio]
  void SplitBandViews(int count, Containers::IVector<IAudioStream>& remainder, const CStreamView* bandViews,
                      int channels, int samples, const IParamsVariations* variations);
  // Adds band k + 1 to the running sum: out = AP_k(sum) + band while k is below
  // the active all-pass count, else sum + band. sum and out may be the same
  // streams. Moves compensation all-pass k − 1 with crossover k's track.  [audio]
  void MergeBand(int crossover, const Containers::IVector<IAudioStream>& sum,
                 const Containers::IVector<IAudioStream>& band, Containers::IVector<IAudioStream>& out, int samples,
                 const IParamsVariations* variations);

  // MergeBand on views of the streams, read by the caller once a block: the
  // first `channels` of each; a null sum is out itself.  [audio]
  void MergeViews(int crossover, const CConstStreamView* sum, const CConstStreamView* band, const CStreamView* out,
                  int channels, int samples, const IParamsVariations* variations);

  // The order a "Slope" value asks for, within 1 ... max slope.
  int OrderFromSlope(float slope) const;
  // The angular frequency a crossover is designed at for a track value.
  double DesignFrequency(float omega) const;

  int GetChannelCount() const { return static_cast<int>(m_banks.size()); }
  int GetBandCount() const { return m_bandCount; }
  int GetMaxSlope() const { return m_maxSlope; }
  CCrossoverBank& GetBank(int channel) { return *m_banks[channel]; }
  const CCrossoverBank& GetBank(int channel) const { return *m_banks[channel]; }
  // Entry k (0: angular frequency, 1 and 2: its differences) of crossover j's track.
  float GetTrack(int k, int crossover) const { return m_tracks[k][crossover]; }

private:
  // Where a split or merge walks the streams of one channel.
  struct CCursor {
    int channel;
    const float* in1;
    int in1Stride;
    const float* in2;
    int in2Stride;
    float* out1;
    int out1Stride;
    float* out2;
    int out2Stride;
    bool resting;  // at rest on a block of +0: passed by
  };

  // Reads crossover j's track from the variations; returns how many of its
  // entries move it (0 without variations).
  int SetUpTrack(int crossover, const IParamsVariations* variations) {
    // Most blocks bring no variation at all.
    if (variations == nullptr || variations->GetCount() == 0) return 0;
    return ReadTrack(crossover, *variations);
  }
  int ReadTrack(int crossover, const IParamsVariations& variations);
  void AdvanceTrack(int crossover, int entries) {
    for (int k = entries - 2; k >= 0; --k) m_tracks[k][crossover] += m_tracks[k + 1][crossover];
  }
  // Whether values and activeBands are those the crossovers were last updated
  // with; records them.
  bool IsSameUpdate(const Containers::IConstValueVector<float>& values, int activeBands);
  // Designs crossover j on channel 0 and copies it to the other channels.
  void DesignCrossover(int crossover);
  // Copies crossover j of channel 0 to the other channels.
  void CopyCrossoverToOtherChannels(int crossover);
  // Designs compensation all-pass i (crossover i + 1's all-pass) on channel 0
  // and copies it to the other channels.
  void DesignAllPass(int allPass);
  // A band's streams into m_bandViews; returns how many channels it has here.
  int ReadBand(Containers::IVector<IAudioStream>& band);
  // The remainder's streams into m_remainder; returns how many channels split.
  int ReadRemainder(Containers::IVector<IAudioStream>& remainder);
  // SplitBand over the remainder ReadRemainder read.
  void SplitRead(int crossover, int remainderChannels, const CStreamView* band, int bandChannels, int samples,
                 const IParamsVariations* variations);
  // SplitBand's chunks for all but a constant split of one even order: the
  // streams are in the first `used` cursors, n samples of them in range.
  void SplitInChunks(int crossover, int used, int n, int samples, int moving);
  // A moving split of one even order on every used channel, eight lanes to a
  // vector, over the whole block; and whether every used channel's cascades
  // of that crossover have `stages` sections and no first-order stage.
  void SplitMovingInEightLanes(int crossover, int used, int samples, int moving);
  bool AllEvenOrder(int crossover, int used, int stages) const;
  // Marks every packed coefficient set stale, for an update that designs anew.
  void ForgetPacked();

  // Chunk buffers and coefficient sets of the block-wise loops, made at
  // construction so that no block allocates.
  struct CBlockWork;

  std::vector<std::unique_ptr<CCrossoverBank>> m_banks;
  std::unique_ptr<CBlockWork> m_work;
  std::vector<float> m_tracks[3];
  std::vector<CCursor> m_cursors;
  std::vector<CStreamView> m_remainder;  // per channel, as ReadRemainder left it
  // Per channel, MergeBand's streams.
  std::vector<CConstStreamView> m_mergeSum;
  std::vector<CConstStreamView> m_mergeBand;
  std::vector<CStreamView> m_mergeOut;
  std::vector<CStreamView> m_bandViews;  // per channel, SplitBand's band
  int m_bandCount;
  int m_maxSlope;
  int m_defaultSlope;
  float m_minFrequency;
  float m_maxFrequency;
  CMultibandParamLayout m_layout;
  ECrossoverKernels m_kernels;
  bool m_wide;  // the two-lane loops from their AVX-512 build
  float m_angularFactor = 0.0f;
  float m_minOmega = 0.0f;
  float m_maxOmega = 0.0f;
  // The last update: its band count and, per crossover, its "Freq" and
  // "Slope" values as bits with a flag for values that were missing; valid
  // while no coefficient has changed since.
  bool m_designed = false;
  int m_designedBands = 0;
  std::vector<uint64_t> m_designedValues;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
