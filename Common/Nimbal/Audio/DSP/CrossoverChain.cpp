/*
 * Splits each channel's signal into bands and sums them back, with a loop chosen to suit the
 * cascades' shape, the kernels and whether the frequency moves. UpdateCrossovers sets orders and
 * coefficients; the splits then take bands off a remainder in place, lowest first, and the merges
 * add them back through the compensation all-passes. Coefficients are designed on channel 0 and
 * copied to the other channels. A frequency moving within a block is followed by designs at every
 * second sample, after which the remembered design counts as outdated. Calls share the object's
 * views, cursors, tracks and buffers, so they must not overlap.
 */
#include "Nimbal/Audio/DSP/CrossoverChain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Audio/DSP/CrossoverKernels.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

using Algorithm::kTwoPi;

using namespace CrossoverKernels;

namespace {
// Whether every sample is +0 (not −0, which a cascade would keep in its state).
bool IsPositiveZero(const float* v, int stride, int n) {
  // OR-ing the bits catches -0 by its sign bit as well as nonzero values; a count of 0 gives true.
  uint32_t any = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t bits;
    std::memcpy(&bits, v + i * stride, sizeof bits);
    any |= bits;
  }
  return any == 0;
}
}  // namespace

// Chunk buffers and coefficient sets; stage arrays hold a whole cascade.
struct CCrossoverChain::CBlockWork {
  // kUnpackable records that PackPairs refused an all-pass, so that merges don't try again until
  // the coefficients change. The split entries use just the first two values.
  enum EPacked : uint8_t { kStale, kPacked, kUnpackable };

  // The crossover count arrives as bands - 1 and can be -1, so arrays indexed by crossover hold at
  // least one entry. The set arrays hold kSetsPerChunk whole cascades, set m starting at m ·
  // stages.
  CBlockWork(int maxStages, int crossovers, int channels)
      : stages(maxStages),
        pairCoefficients(new TCoefficients<CLanes>[maxStages]),
        pairStates(new TState<CLanes>[maxStages]),
        coefficients(new TCoefficients<double>[maxStages]),
        states(new TState<double>[maxStages]),
        pairSets(new TCoefficients<CLanes>[kSetsPerChunk * maxStages]),
        sets(new TCoefficients<double>[kSetsPerChunk * maxStages]),
        packedSplits(new CPackedSplit[crossovers > 0 ? crossovers : 1]),
        packedAllPasses(new CPackedPairs[crossovers > 0 ? crossovers : 1]),
        splitPacked(crossovers > 0 ? crossovers : 1, kStale),
        allPassPacked(crossovers > 0 ? crossovers : 1, kStale),
        movingRows(new CMovingRow[kMovingRows]()),
        movingWaves(new CMovingWave[channels > 0 ? channels : 1]) {}

  int stages;
  std::unique_ptr<TCoefficients<CLanes>[]> pairCoefficients;
  std::unique_ptr<TState<CLanes>[]> pairStates;
  std::unique_ptr<TCoefficients<double>[]> coefficients;
  std::unique_ptr<TState<double>[]> states;
  // Moving crossover: set m of A and C (lanes) and of B for samples 2m, 2m + 1 of the chunk.
  std::unique_ptr<TCoefficients<CLanes>[]> pairSets;
  std::unique_ptr<TCoefficients<double>[]> sets;
  // Channel 0's coefficients (every channel's) of constant splits and of the
  // compensation all-passes as the wavefronts read them, packed when first
  // needed after each change of coefficients.
  std::unique_ptr<CPackedSplit[]> packedSplits;
  std::unique_ptr<CPackedPairs[]> packedAllPasses;
  std::vector<uint8_t> splitPacked;
  std::vector<uint8_t> allPassPacked;
  // The eight-lane moving split: channel 0's coefficient sets along their
  // diagonals, and every channel's wavefront between chunks.
  std::unique_ptr<CMovingRow[]> movingRows;
  std::unique_ptr<CMovingWave[]> movingWaves;
  // While a chunk is filtered, the low lane carries A and the high lane C; samples carries a
  // single cascade, and all keeps C's output until the low band is subtracted from it.
  CLanes pairs[kChunk];
  double samples[kChunk];
  float all[kChunk];
  float ring[kSplitRing];
};

CCrossoverChain::CCrossoverChain(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                                 float maxFrequency)
    : CCrossoverChain(channels, bandCount, maxSlope, defaultSlope, minFrequency, maxFrequency,
                      ChooseCrossoverKernels()) {}

// Kernels the processor can't run fall back to the two-lane ones. The default slope is clamped
// against m_maxSlope, which must therefore be initialised before it.
CCrossoverChain::CCrossoverChain(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                                 float maxFrequency, ECrossoverKernels kernels)
    : m_bandCount(bandCount > 0 ? bandCount : 0),
      m_maxSlope(maxSlope > 0 ? maxSlope : 1),
      m_defaultSlope(std::min(std::max(defaultSlope, 1), m_maxSlope)),
      m_minFrequency(minFrequency),
      m_maxFrequency(maxFrequency),
      m_kernels(CanRunCrossoverKernels(kernels) ? kernels : ECrossoverKernels::kTwoLanes) {
  const int count = channels > 0 ? channels : 0;
  for (int c = 0; c < count; ++c) m_banks.emplace_back(new CCrossoverBank(m_maxSlope, m_bandCount));
  for (std::vector<float>& track : m_tracks) track.assign(m_bandCount, 0.0f);
  m_cursors.resize(count);
  m_remainder.resize(count);
  m_mergeSum.resize(count);
  m_mergeBand.resize(count);
  m_mergeOut.resize(count);
  m_bandViews.resize(count);
  // One stage more than the sections leaves room for the first-order stage of an odd order: a
  // slope of 5 gives 2 + 1.
  m_work.reset(new CBlockWork(m_maxSlope / 2 + 1, m_bandCount - 1, count));
  m_designedValues.assign(2 * std::max(m_bandCount - 1, 0), 0);
  m_wide = UsesWideKernels(m_kernels);
}

CCrossoverChain::~CCrossoverChain() {}

// A refused choice leaves the old kernels in use. m_wide is derived from m_kernels and has to
// change with it.
bool CCrossoverChain::SetKernels(ECrossoverKernels kernels) {
  if (!CanRunCrossoverKernels(kernels)) return false;
  m_kernels = kernels;
  m_wide = UsesWideKernels(kernels);
  return true;
}

// m_angularFactor turns Hz into radians per sample: at 48 kHz it is about 0.000131, so 1000 Hz
// becomes 0.131. A rate of 0 gives a factor of 0 instead of a division by zero. Clearing
// m_designed makes the next UpdateCrossovers design again even for unchanged parameters, since the
// same Hz may now mean another angle.
void CCrossoverChain::SetSampleRate(double sampleRate) {
  m_angularFactor = sampleRate != 0.0 ? static_cast<float>(kTwoPi / sampleRate) : 0.0f;
  m_minOmega = m_minFrequency * m_angularFactor;
  m_maxOmega = std::min(m_maxFrequency * m_angularFactor, static_cast<float>(kTwoPi * kMaxDesignFraction));
  m_designed = false;
}

// Has to accompany a change of coefficients; otherwise the wavefront loops would go on filtering
// with the old packed copies.
void CCrossoverChain::ForgetPacked() {
  std::fill(m_work->splitPacked.begin(), m_work->splitPacked.end(), CBlockWork::kStale);
  std::fill(m_work->allPassPacked.begin(), m_work->allPassPacked.end(), CBlockWork::kStale);
}

// Walks the full counts, not the active ones, so that a band switched on later can't start with
// old sound left in its filters.
void CCrossoverChain::ClearState() {
  for (auto& bank : m_banks) {
    for (int j = 0; j < bank->GetCrossoverCount(); ++j) {
      CCrossover& crossover = bank->GetCrossover(j);
      crossover.GetLowPassA().ClearState();
      crossover.GetLowPassB().ClearState();
      crossover.GetAllPassC().ClearState();
    }
    for (int i = 0; i < bank->GetAllPassCount(); ++i) bank->GetAllPass(i).ClearState();
  }
}

// Halves round up: 3.4 gives 3 and 3.5 gives 4. The range is tested before the cast because
// converting a float beyond the range of int is undefined. Infinities and NaN take the default
// order, not one of the limits.
int CCrossoverChain::OrderFromSlope(float slope) const {
  if (!std::isfinite(slope)) return m_defaultSlope;
  const float rounded = slope + 0.5f;
  if (rounded < 1.0f) return 1;
  if (rounded >= static_cast<float>(m_maxSlope)) return m_maxSlope;
  return static_cast<int>(rounded);
}

// The negated test also sends NaN to the lower limit. The upper limit is applied last and wins if
// the two cross, as they can at a very low sample rate.
double CCrossoverChain::DesignFrequency(float omega) const {
  float w = omega;
  if (!(w >= m_minOmega)) w = m_minOmega;
  if (w > m_maxOmega) w = m_maxOmega;
  return w;
}

void CCrossoverChain::SetFrequencies(const Containers::IConstValueVector<float>& values) {
  const int count = values.GetCount();
  for (int j = 0; j < m_bandCount - 1; ++j) {
    const int index = GetFrequencyIndex(j);
    if (index < count) m_tracks[0][j] = values.GetValue(index) * m_angularFactor;
  }
}

void CCrossoverChain::DesignCrossover(int crossover) {
  if (m_banks.empty()) return;
  CCrossover& first = m_banks[0]->GetCrossover(crossover);
  first.Design(DesignFrequency(m_tracks[0][crossover]));
  for (size_t c = 1; c < m_banks.size(); ++c) m_banks[c]->GetCrossover(crossover).CopyCoefficientsFrom(first);
}

void CCrossoverChain::CopyCrossoverToOtherChannels(int crossover) {
  for (size_t c = 1; c < m_banks.size(); ++c) {
    m_banks[c]->GetCrossover(crossover).CopyCoefficientsFrom(m_banks[0]->GetCrossover(crossover));
  }
}

// All-pass i compensates for crossover i + 1, hence the shifted index for both the frequency and
// the pole sines. The two need the same order, and UpdateCrossovers sets them together.
void CCrossoverChain::DesignAllPass(int allPass) {
  if (m_banks.empty()) return;
  CCrossoverBank& bank = *m_banks[0];
  CCrossoverFilter& first = bank.GetAllPass(allPass);
  Crossovers::DesignAllPass(first, DesignFrequency(m_tracks[0][allPass + 1]),
                            bank.GetCrossover(allPass + 1).GetPoleSines());
  for (size_t c = 1; c < m_banks.size(); ++c) Crossovers::CopyCoefficients(first, m_banks[c]->GetAllPass(allPass));
}

// Compares and remembers in one go: the new keys are stored and the design is marked as current
// before it is made, so a caller that gets false has to carry out the update.
bool CCrossoverChain::IsSameUpdate(const Containers::IConstValueVector<float>& values, int activeBands) {
  bool same = m_designed && activeBands == m_designedBands;
  const int count = values.GetCount();
  for (int j = 0; j < m_bandCount - 1; ++j) {
    for (int k = 0; k < 2; ++k) {
      const int index = GetFrequencyIndex(j) + k;
      uint64_t key = 0;
      if (index < count) {
        const float value = values.GetValue(index);
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Bit 32 marks a value as present, so 0.0 gives 0x100000000 while an absent value gives 0.
        // Comparing bits lets a NaN equal itself, where a float comparison would force a new
        // design at each call.
        key = (uint64_t{1} << 32) | bits;
      }
      uint64_t& last = m_designedValues[2 * j + k];
      same = same && last == key;
      last = key;
    }
  }
  m_designedBands = activeBands;
  m_designed = true;
  return same;
}

// Returns true when the inputs differ from those of the last design, or when a moving block or a
// new sample rate has outdated it. Crossovers beyond the active ones keep their old orders and
// coefficients; activating them changes activeBands, which forces a new pass.
bool CCrossoverChain::UpdateCrossovers(const Containers::IConstValueVector<float>& values, int activeBands) {
  // Equal inputs give equal orders and coefficients: nothing to redo.
  if (IsSameUpdate(values, activeBands)) return false;
  ForgetPacked();
  SetFrequencies(values);
  if (m_banks.empty()) return true;
  for (auto& bank : m_banks) bank->SetActiveBandCount(activeBands);
  const int active = m_banks[0]->GetActiveCrossoverCount();
  const int count = values.GetCount();
  for (int j = 0; j < active; ++j) {
    const int slopeIndex = GetSlopeIndex(j);
    const int order = OrderFromSlope(slopeIndex < count ? values.GetValue(slopeIndex) : NAN);
    for (auto& bank : m_banks) {
      // The order comes before the design, which fills just the sections in use, and is set on all
      // channels before coefficients are copied between them.
      bank->GetCrossover(j).SetOrder(order);
      if (j > 0) Crossovers::SetOrder(bank->GetAllPass(j - 1), order);
    }
    DesignCrossover(j);
    if (j > 0) {
      for (auto& bank : m_banks) {
        // C of crossover j has just been designed for the same order and frequency, so copying it
        // spares a second design and gives identical coefficients.
        Crossovers::CopyCoefficients(bank->GetCrossover(j).GetAllPassC(), bank->GetAllPass(j - 1));
      }
    }
  }
  return true;
}

// Reads up to three entries per crossover and drops trailing zeros: 1000, 0, 0 returns 1, a
// constant frequency; 1000, 0.5, 0 returns 2; 1000, 0, 0.01 returns 3. A missing first entry keeps
// the last frequency, while a missing later one counts as 0.
int CCrossoverChain::ReadTrack(int crossover, const IParamsVariations& variations) {
  int entries = std::min(variations.GetCount(), 3);
  const int index = GetFrequencyIndex(crossover);
  for (int k = 0; k < entries; ++k) {
    const Containers::IConstValueVector<float>& entry = variations.GetAt(k);
    if (index < entry.GetCount()) {
      m_tracks[k][crossover] = entry.GetValue(index) * m_angularFactor;
    } else if (k > 0) {
      m_tracks[k][crossover] = 0.0f;
    }
  }
  while (entries > 0 && m_tracks[entries - 1][crossover] == 0.0f) --entries;
  return entries;
}

// Each split leaves its high part in the remainder, which is the input of the next, so the order
// of the loop is fixed. Afterwards the remainder holds the band above the last split.
void CCrossoverChain::SplitBands(int count, Containers::IVector<IAudioStream>& remainder,
                                 Containers::IVector<IAudioStream>* const* bands, int samples,
                                 const IParamsVariations* variations) {
  const int crossovers = std::min(count, m_bandCount - 1);
  // Every split of the block works on the same remainder streams: read once.
  const int channels = ReadRemainder(remainder);
  for (int j = 0; j < crossovers; ++j) {
    const int bandChannels = ReadBand(*bands[j]);
    SplitRead(j, channels, m_bandViews.data(), bandChannels, samples, variations);
  }
}

// bandViews holds one row of channel views per band: with 2 channels, band 3 starts at view 6.
void CCrossoverChain::SplitBandViews(int count, Containers::IVector<IAudioStream>& remainder,
                                     const CStreamView* bandViews, int channels, int samples,
                                     const IParamsVariations* variations) {
  const int crossovers = std::min(count, m_bandCount - 1);
  const int remainderChannels = ReadRemainder(remainder);
  for (int j = 0; j < crossovers; ++j) {
    SplitRead(j, remainderChannels, bandViews + static_cast<size_t>(j) * channels, channels, samples, variations);
  }
}

int CCrossoverChain::ReadBand(Containers::IVector<IAudioStream>& band) {
  const int channels = std::min(GetChannelCount(), band.GetCount());
  for (int c = 0; c < channels; ++c) m_bandViews[c] = band.GetAt(c).GetView();
  return channels;
}

void CCrossoverChain::SplitBand(int crossover, Containers::IVector<IAudioStream>& remainder,
                                Containers::IVector<IAudioStream>& band, int samples,
                                const IParamsVariations* variations) {
  const int channels = ReadRemainder(remainder);
  SplitRead(crossover, channels, m_bandViews.data(), ReadBand(band), samples, variations);
}

int CCrossoverChain::ReadRemainder(Containers::IVector<IAudioStream>& remainder) {
  const int channels = std::min(GetChannelCount(), remainder.GetCount());
  for (int c = 0; c < channels; ++c) m_remainder[c] = remainder.GetAt(c).GetView();
  return channels;
}

// Takes one low band off the views stored by ReadRemainder and leaves the high part in place of
// the input. Constant crossovers of an even order within kWavefront stages run in one pass over
// the block, moving ones likewise with the eight-lane kernels, and other shapes go to
// SplitInChunks.
void CCrossoverChain::SplitRead(int crossover, int remainderChannels, const CStreamView* band, int bandChannels,
                                int samples, const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  const int moving = SetUpTrack(crossover, variations);

  int n = samples;
  int used = 0;
  const int channels = std::min(remainderChannels, bandChannels);
  for (int c = 0; c < channels; ++c) {
    const CStreamView r = m_remainder[c];
    const CStreamView l = band[c];
    if (r.samples == nullptr || l.samples == nullptr) continue;
    // The shortest stream limits all channels: 512 samples asked for and one view of 256 give n =
    // 256.
    n = std::min({n, r.count, l.count});
    m_cursors[used++] = CCursor{c, r.samples, r.stride, nullptr, 0, r.samples, r.stride, l.samples, l.stride, false};
  }

  CBlockWork& w = *m_work;
  CCrossover& first = m_banks[0]->GetCrossover(crossover);
  const int stages = StageCount(first.GetLowPassA());
  const bool tracking = moving >= 2;
  // Constant crossovers whose cascades all have one even order within a
  // wavefront split each channel's whole block in one wavefront.
  auto evenOrder = [stages](const CCrossoverFilter& f) { return StageCount(f) == stages && !f.useOddStage; };
  bool whole = !tracking && stages >= 1 && stages <= kWavefront;
  // Each block starts with the cascades settled; a crossover at rest passes silence by.
  for (int u = 0; u < used; ++u) {
    CCursor& cur = m_cursors[u];
    CCrossover& x = m_banks[cur.channel]->GetCrossover(crossover);
    // Each cascade is settled in a statement of its own; a joined && would skip the later ones as
    // soon as one is still ringing.
    const bool a = Crossovers::Settle(x.GetLowPassA());
    const bool b = Crossovers::Settle(x.GetLowPassB());
    const bool c = Crossovers::Settle(x.GetAllPassC());
    // With zero states and +0 input the three cascades would give nothing but +0, so filtering can
    // be skipped without changing the output.
    cur.resting = a && b && c && IsPositiveZero(cur.out1, cur.out1Stride, n);
    whole = whole && evenOrder(x.GetLowPassA()) && evenOrder(x.GetAllPassC()) && evenOrder(x.GetLowPassB());
  }
  if (!whole) {
    // A moving crossover of one even order runs as one wavefront too where
    // the eight-lane loops run.
    if (tracking && m_kernels == ECrossoverKernels::kEightLanes && n == samples && stages >= 1 &&
        stages <= kWavefront && evenOrder(first.GetLowPassA()) && evenOrder(first.GetAllPassC()) &&
        evenOrder(first.GetLowPassB()) && AllEvenOrder(crossover, used, stages)) {
      SplitMovingInEightLanes(crossover, used, samples, moving);
      return;
    }
    SplitInChunks(crossover, used, n, samples, moving);
    return;
  }
  const int count = std::min(samples, n);
  if (count <= 0) return;
  // Channel 0's packed copy serves all channels, since their coefficients are equal. It stays
  // valid until an update or a moving split marks it stale.
  if (w.splitPacked[crossover] != CBlockWork::kPacked) {
    PackSplit(first.GetLowPassA(), first.GetLowPassB(), first.GetAllPassC(), w.packedSplits[crossover]);
    w.splitPacked[crossover] = CBlockWork::kPacked;
  }
  for (int u = 0; u < used; ++u) {
    const CCursor& cur = m_cursors[u];
    if (cur.resting) {
      // The remainder stays +0.
      for (int i = 0; i < count; ++i) cur.out2[i * cur.out2Stride] = 0.0f;
      continue;
    }
    CCrossover& x = m_banks[cur.channel]->GetCrossover(crossover);
    RunSplit(x.GetLowPassA(), x.GetLowPassB(), x.GetAllPassC(), w.packedSplits[crossover], m_kernels,
             CSplitTarget{cur.out1, cur.out1Stride, cur.out2, cur.out2Stride}, w.ring, count);
  }
}

// Needed for moving crossovers because whole starts as false there, so the loop in SplitRead never
// looks at the orders of the other channels.
bool CCrossoverChain::AllEvenOrder(int crossover, int used, int stages) const {
  for (int u = 0; u < used; ++u) {
    const CCrossover& x = m_banks[m_cursors[u].channel]->GetCrossover(crossover);
    for (const CCrossoverFilter* f : {&x.GetLowPassA(), &x.GetLowPassB(), &x.GetAllPassC()}) {
      if (StageCount(*f) != stages || f->useOddStage) return false;
    }
  }
  return true;
}

// Packs a chunk's coefficient sets on channel 0 first, then runs the channels' wavefronts over
// them. By then channel 0's filters hold later coefficients than the chunk began with, so the sets
// have to come from the ring.
__attribute__((noinline)) void CCrossoverChain::SplitMovingInEightLanes(int crossover, int used, int samples,
                                                                        int moving) {
  CBlockWork& w = *m_work;
  CCrossover& first = m_banks[0]->GetCrossover(crossover);
  CMovingRow* ring = w.movingRows.get();
  const int delay = MovingSplitDelay(first.GetLowPassA().usedSections);
  // Set 0 is what the crossover holds now; set m follows the design after
  // sample 2m − 1, made on channel 0 as the chunks go.
  PackMovingSet(first.GetLowPassA(), first.GetAllPassC(), 0, ring);
  for (int start = 0; start < samples; start += kMovingChunk) {
    const int chunkEnd = std::min(start + kMovingChunk, samples);
    for (int i = start; i < chunkEnd; ++i) {
      AdvanceTrack(crossover, moving);
      if ((i & 1) == 0) continue;
      first.Design(DesignFrequency(m_tracks[0][crossover]));
      // The design after sample i serves samples i + 1 and i + 2: the one after sample 1 is set 1,
      // for samples 2 and 3. A design after the block's last sample isn't packed but stays in the
      // filter, where the next block picks it up.
      if (i + 1 < samples) PackMovingSet(first.GetLowPassA(), first.GetAllPassC(), (i + 1) / 2, ring);
    }
    // The wavefront's output lags behind its input by delay samples, so the last chunk runs that
    // much longer to bring out the rest.
    const int to = chunkEnd == samples ? samples + delay : chunkEnd;
    for (int u = 0; u < used; ++u) {
      const CCursor& cur = m_cursors[u];
      if (cur.resting) {
        // The remainder stays +0.
        for (int i = start; i < chunkEnd; ++i) cur.out2[i * cur.out2Stride] = 0.0f;
        continue;
      }
      CCrossover& x = m_banks[cur.channel]->GetCrossover(crossover);
      RunMovingSplit(x.GetLowPassA(), x.GetLowPassB(), x.GetAllPassC(), ring, w.movingWaves[cur.channel],
                     CSplitTarget{cur.out1, cur.out1Stride, cur.out2, cur.out2Stride}, start, to, samples);
    }
  }
  CopyCrossoverToOtherChannels(crossover);
  // The coefficients have moved away from the remembered parameters, so the next UpdateCrossovers
  // must not skip its work even when the values are equal.
  m_designed = false;
  w.splitPacked[crossover] = CBlockWork::kStale;
}

// Out of line: the whole-block split above keeps its registers to itself.
__attribute__((noinline)) void CCrossoverChain::SplitInChunks(int crossover, int used, int n, int samples,
                                                              int moving) {
  CBlockWork& w = *m_work;
  CCrossover& first = m_banks[0]->GetCrossover(crossover);
  const int stages = StageCount(first.GetLowPassA());
  // Two lanes can run A and C together when both have the same number of stages and both or
  // neither end in a first-order stage.
  const bool paired = StageCount(first.GetAllPassC()) == stages &&
                      first.GetAllPassC().useOddStage == first.GetLowPassA().useOddStage;
  const bool tracking = moving >= 2;
  const int chunk = tracking ? kMovingChunk : kChunk;
  for (int start = 0; start < samples; start += chunk) {
    const int chunkEnd = std::min(start + chunk, samples);
    if (tracking) {
      // The chunk's coefficient sets, designed after samples 1, 3, 5, … on
      // channel 0: set 0 is what the crossover holds now.
      LoadCoefficients(first.GetLowPassA(), first.GetAllPassC(), &w.pairSets[0]);
      LoadCoefficients(first.GetLowPassB(), &w.sets[0]);
      for (int i = start; i < chunkEnd; ++i) {
        AdvanceTrack(crossover, moving);
        if ((i & 1) == 0) continue;
        first.Design(DesignFrequency(m_tracks[0][crossover]));
        // Sets count from the chunk's start: with start = 0, the design after sample 1 is set 1,
        // for samples 2 and 3. The chunk's last design isn't stored; it stays in the filter and
        // becomes set 0 of the next chunk.
        const int set = (i + 1 - start) / 2;
        if (set < kSetsPerChunk && i + 1 < chunkEnd) {
          LoadCoefficients(first.GetLowPassA(), first.GetAllPassC(), &w.pairSets[set * w.stages]);
          LoadCoefficients(first.GetLowPassB(), &w.sets[set * w.stages]);
        }
      }
    }
    // Samples past n are not filtered, but the loop goes on so that the track and the designs
    // still cover the whole block.
    const int count = std::min(chunkEnd, n) - start;
    if (count <= 0) continue;
    for (int u = 0; u < used; ++u) {
      const CCursor& cur = m_cursors[u];
      CCrossover& x = m_banks[cur.channel]->GetCrossover(crossover);
      float* r = cur.out1 + start * cur.out1Stride;
      float* l = cur.out2 + start * cur.out2Stride;
      const int rStride = cur.out1Stride;
      const int lStride = cur.out2Stride;
      CCrossoverFilter& a = x.GetLowPassA();
      CCrossoverFilter& b = x.GetLowPassB();
      CCrossoverFilter& c = x.GetAllPassC();
      if (cur.resting) {
        // The remainder stays +0.
        for (int i = 0; i < count; ++i) l[i * lStride] = 0.0f;
        continue;
      }
      if (paired) {
        // A and C side by side on the same input, then B on A's float output.
        for (int i = 0; i < count; ++i) {
          const double v = r[i * rStride];
          w.pairs[i] = MakeLanes(v, v);
        }
        if (!tracking) LoadCoefficients(a, c, w.pairCoefficients.get());
        LoadStates(a, c, w.pairStates.get());
        RunCascadeStages(tracking ? w.pairSets.get() : w.pairCoefficients.get(), w.stages, tracking,
                         w.pairStates.get(), stages, a.useOddStage, w.pairs, count, m_wide);
        StoreStates(w.pairStates.get(), a, c);
        for (int i = 0; i < count; ++i) {
          // A's result is rounded to float and flushed before B reads it, the same route that a
          // sample takes through CCrossover::Split.
          w.samples[i] = Crossovers::FlushFloat(static_cast<float>(Low(w.pairs[i])));
          w.all[i] = Crossovers::FlushFloat(static_cast<float>(High(w.pairs[i])));
        }
      } else {
        for (int i = 0; i < count; ++i) {
          const float v = r[i * rStride];
          w.samples[i] = Crossovers::RunCascade(a, v);
          w.all[i] = Crossovers::RunCascade(c, v);
        }
      }
      if (!tracking) LoadCoefficients(b, w.coefficients.get());
      LoadStates(b, w.states.get());
      RunCascadeStages(tracking ? w.sets.get() : w.coefficients.get(), w.stages, tracking, w.states.get(),
                       StageCount(b), b.useOddStage, w.samples, count, m_wide);
      StoreStates(w.states.get(), b);
      for (int i = 0; i < count; ++i) {
        const float low = Crossovers::FlushFloat(static_cast<float>(w.samples[i]));
        l[i * lStride] = low;
        // The chunk's input has been read in full by now, so the high part can overwrite it.
        r[i * rStride] = Crossovers::FlushFloat(w.all[i] - low);
      }
    }
  }
  if (tracking) {
    CopyCrossoverToOtherChannels(crossover);
    m_designed = false;
    w.splitPacked[crossover] = CBlockWork::kStale;
  }
}

void CCrossoverChain::MergeBand(int crossover, const Containers::IVector<IAudioStream>& sum,
                                const Containers::IVector<IAudioStream>& band, Containers::IVector<IAudioStream>& out,
                                int samples, const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  // The band splitter sums in place: sum and out are then one vector, read once.
  const bool inPlace = &sum == &out;
  const int outCount = out.GetCount();
  const int channels = std::min({GetChannelCount(), inPlace ? outCount : sum.GetCount(), band.GetCount(), outCount});
  for (int c = 0; c < channels; ++c) {
    m_mergeOut[c] = out.GetAt(c).GetView();
    if (!inPlace) m_mergeSum[c] = sum.GetAt(c).GetView();
    m_mergeBand[c] = band.GetAt(c).GetView();
  }
  MergeViews(crossover, inPlace ? nullptr : m_mergeSum.data(), m_mergeBand.data(), m_mergeOut.data(), channels,
             samples, variations);
}

// Filters the sum through the all-pass of this index while that one is active, then adds the band.
// With 3 active bands, merge 0 uses all-pass 0 before adding band 1, and merge 1 just adds band 2.
// A null sum means that the sum is read from the output views.
void CCrossoverChain::MergeViews(int crossover, const CConstStreamView* sum, const CConstStreamView* band,
                                 const CStreamView* out, int channels, int samples,
                                 const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  const int moving = SetUpTrack(crossover, variations);

  int n = samples;
  int used = 0;
  for (int c = 0, count = std::min(channels, GetChannelCount()); c < count; ++c) {
    const CStreamView& o = out[c];
    const CConstStreamView s = sum != nullptr ? sum[c] : CConstStreamView{o.samples, o.count, o.stride};
    const CConstStreamView& b = band[c];
    if (s.samples == nullptr || b.samples == nullptr || o.samples == nullptr) continue;
    n = std::min({n, s.count, b.count, o.count});
    m_cursors[used++] = CCursor{c, s.samples, s.stride, b.samples, b.stride, o.samples, o.stride, nullptr, 0, false};
  }

  // The all-pass the sum goes through keeps its coefficients for the whole
  // block: only the one behind it (crossover k's own) follows the track.
  CBlockWork& w = *m_work;
  const CPackedPairs* packed = nullptr;
  if (used > 0 && crossover < m_banks[0]->GetActiveAllPassCount()) {
    uint8_t& state = w.allPassPacked[crossover];
    if (state == CBlockWork::kStale) {
      state = PackPairs(m_banks[0]->GetAllPass(crossover), w.packedAllPasses[crossover]) ? CBlockWork::kPacked
                                                                                          : CBlockWork::kUnpackable;
    }
    if (state == CBlockWork::kPacked) packed = &w.packedAllPasses[crossover];
  }
  for (int u = 0; u < used; ++u) {
    const CCursor& cur = m_cursors[u];
    CCrossoverBank& bank = *m_banks[cur.channel];
    const bool filtered = crossover < bank.GetActiveAllPassCount();
    CCrossoverFilter* allPass = filtered ? &bank.GetAllPass(crossover) : nullptr;
    // Each sample is read before its output is written: out may be sum.
    const int sStride = cur.in1Stride;
    const int bStride = cur.in2Stride;
    const int oStride = cur.out1Stride;
    // The all-pass settled; at rest, it passes silence as it is.
    const bool resting = filtered && Crossovers::Settle(*allPass) && IsPositiveZero(cur.in1, sStride, n);
    // The quad loop takes the whole block in one call and is used for cascades without a
    // first-order stage; odd orders go through the chunks below.
    if (filtered && !resting && packed != nullptr && UsesQuadKernels(m_kernels) && !allPass->useOddStage) {
      RunQuadMerge(*allPass, packed->quad, UsesWideQuadKernels(m_kernels),
                   CMergeTarget{cur.in1, sStride, cur.in2, bStride, cur.out1, oStride}, n);
      continue;
    }
    for (int start = 0; start < n; start += kChunk) {
      const int count = std::min(kChunk, n - start);
      const float* s = cur.in1 + start * sStride;
      const float* b = cur.in2 + start * bStride;
      float* o = cur.out1 + start * oStride;
      if (!filtered || resting) {
        for (int i = 0; i < count; ++i) o[i * oStride] = Crossovers::FlushFloat(s[i * sStride] + b[i * bStride]);
        continue;
      }
      for (int i = 0; i < count; ++i) w.samples[i] = s[i * sStride];
      RunCascadeInPlace(*allPass, packed, w.samples, count, m_kernels, w.coefficients.get(), w.states.get());
      for (int i = 0; i < count; ++i) {
        const float passed = Crossovers::FlushFloat(static_cast<float>(w.samples[i]));
        o[i * oStride] = Crossovers::FlushFloat(passed + b[i * bStride]);
      }
    }
  }

  if (moving < 2) return;
  // The designs after samples 1, 3, 5, … of the all-pass behind the sum are
  // not read within the block: only the last one is made.
  bool designed = false;
  float last = 0.0f;
  // With 5 samples, designs fall after samples 1 and 3: last keeps the value after sample 3 while
  // the track goes on past sample 4. A block of one sample makes no design.
  for (int i = 0; i < samples; ++i) {
    AdvanceTrack(crossover, moving);
    if (i & 1) {
      designed = true;
      last = m_tracks[0][crossover];
    }
  }
  m_designed = false;
  if (designed && crossover > 0) {
    const float reached = m_tracks[0][crossover];
    // DesignAllPass reads its frequency from the track, so the value at the last design point is
    // put there for the call and the reached one restored afterwards. Without the restore, an odd
    // block length would leave the track one sample behind.
    m_tracks[0][crossover] = last;
    DesignAllPass(crossover - 1);
    m_work->allPassPacked[crossover - 1] = CBlockWork::kStale;
    m_tracks[0][crossover] = reached;
  }
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
