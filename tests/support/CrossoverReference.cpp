/*
 * Splits a signal into bands with a chain of crossovers and sums the bands again, using recursive
 * filters in double precision. Each channel has its own filter states, while the channels share
 * one set of frequency tracks and take their coefficients from the design made on channel 0.
 * SetSampleRate and SetBandParamsCount come first, because UpdateCrossovers needs them to scale
 * and find the frequencies. ProcessBlock then goes band by band: it splits off the low part,
 * leaves the high part as the next input, and merges the band into the output.
 */
#include "support/CrossoverReference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace NimbalTest {

using Nimbal::Audio::DSP::CAudioStream;
using Nimbal::Audio::DSP::CAudioStreams;
using Nimbal::Audio::DSP::IAudioStream;
using Nimbal::Audio::DSP::IParamsVariations;
using Nimbal::Containers::IConstValueVector;
using Nimbal::Containers::IVector;

namespace {

const double kPi = 3.141592653589793;
const double kTwoPi = 6.28318530717958647692;
const double kMaxDesignFraction = 0.499;

using CSection = CCrossoverReference::CSection;
using CCascade = CCrossoverReference::CCascade;
using CCrossover = CCrossoverReference::CCrossover;

// Section results below 2^-960 become 0, so that no product of a coefficient
// and a state is subnormal.
double FlushSection(double y) {
  uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  // The shifted bits are the biased exponent: a field below 63 means a magnitude under 2^-960,
  // zero and subnormals included. Infinity and NaN have the field 2047 and pass through.
  return ((bits >> 52) & 0x7ff) < 1023 - 960 ? 0.0 : y;
}

// At the start of each block, a cascade whose states are all below 2^-900 in
// magnitude lets them go.
void Settle(CCascade& cascade) {
  const double bound = std::ldexp(1.0, -900);
  bool small = !cascade.odd || (std::fabs(cascade.ox1) < bound && std::fabs(cascade.oy1) < bound);
  // One larger state keeps the history of the whole cascade, so it is never cleared in part. A NaN
  // compares false and counts as large.
  for (int k = 0; k < cascade.used && small; ++k) {
    const CSection& s = cascade.sections[k];
    small = std::fabs(s.x1) < bound && std::fabs(s.x2) < bound && std::fabs(s.y1) < bound && std::fabs(s.y2) < bound;
  }
  if (!small) return;
  for (int k = 0; k < cascade.used; ++k) {
    CSection& s = cascade.sections[k];
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
  }
  if (cascade.odd) cascade.ox1 = cascade.oy1 = 0.0;
}

float FlushFloat(float x) {
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // A zero exponent field marks zeros and subnormals of either sign; they all become +0.
  return (bits & 0x7f800000u) == 0 ? 0.0f : x;
}

// Allocates one section per pole pair, plus a first-order stage for an odd order. Order 5 gives 2
// sections, the odd stage and a spacing of pi / 5.
CCascade MakeCascade(int order) {
  CCascade cascade;
  const int count = order > 1 ? order / 2 : 0;
  cascade.sections.resize(count);
  cascade.used = count;
  cascade.odd = order > 0 && (order & 1) != 0;
  cascade.phi = order > 0 ? kPi / order : 0.0;
  return cascade;
}

// Changes the order without reallocating, so it can use no more sections than MakeCascade made.
// Running sections keep their states and joining ones start from silence: going from order 2 to 5
// clears section 1 and the odd stage but leaves section 0 alone.
void SetOrder(CCascade& cascade, int order) {
  if (order < 1) order = 1;
  int used = order > 1 ? order / 2 : 0;
  const int capacity = static_cast<int>(cascade.sections.size());
  if (used > capacity) used = capacity;
  for (int i = cascade.used; i < used; ++i) {
    CSection& s = cascade.sections[i];
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
  }
  cascade.used = used;
  const bool odd = (order & 1) != 0;
  if (odd && !cascade.odd) cascade.ox1 = cascade.oy1 = 0.0;
  cascade.odd = odd;
  cascade.phi = kPi / order;
}

// Leaves states, order and spacing of the target alone, so each cascade goes on with its own
// signal history. Both orders are set before this is called.
void CopyCoefficients(const CCascade& from, CCascade& to) {
  const int count = std::min(from.used, static_cast<int>(to.sections.size()));
  for (int k = 0; k < count; ++k) {
    to.sections[k].b0 = from.sections[k].b0;
    to.sections[k].b1 = from.sections[k].b1;
    to.sections[k].b2 = from.sections[k].b2;
    to.sections[k].a1 = from.sections[k].a1;
    to.sections[k].a2 = from.sections[k].a2;
  }
  if (from.odd) {
    to.ob0 = from.ob0;
    to.ob1 = from.ob1;
    to.oa1 = from.oa1;
  }
}

// RunCascade adds the feedback terms, so this numerator is the denominator reversed: b0 = -a2, b1
// = -a1 and b2 = 1 up to rounding. The gain is therefore 1 at every frequency and only the phase
// changes. At omega = pi / 2 with a pole sine of 0.7071, b0 is about 0.1716, a2 about -0.1716, and
// b1 and a1 about 0.
void DesignAllPassSections(CCascade& allPass, double omega, const double* poleSines) {
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  for (int k = 0; k < allPass.used; ++k) {
    const double alpha = poleSines[k] * s;
    const double g = 1.0 / (1.0 + alpha);
    CSection& section = allPass.sections[k];
    section.b0 = (1.0 - alpha) * g;
    section.b1 = -2.0 * c * g;
    // The product can differ from 1.0 in the last bit, so writing 1.0 instead could change results
    // that are compared bit for bit.
    section.b2 = g * (1.0 + alpha);
    section.a1 = 2.0 * c * g;
    section.a2 = (alpha - 1.0) * g;
  }
  if (allPass.odd) {
    const double g1 = 1.0 / (s + c + 1.0);
    allPass.ob0 = (s - 1.0 - c) * g1;
    allPass.ob1 = 1.0;
    allPass.oa1 = -allPass.ob0;
  }
}

// Each sine sets the damping of one Butterworth pole pair; order 4 has a spacing of pi / 4 and
// gives about 0.3827 and 0.9239.
void UpdatePoleSines(CCrossover& x) {
  for (int k = 0; k < x.a.used; ++k) x.poleSines[k] = std::sin((k + 0.5) * x.a.phi);
}

void SetCrossoverOrder(CCrossover& x, int order) {
  const int previousSections = x.a.used;
  const double previousSpacing = x.a.phi;
  SetOrder(x.a, order);
  SetOrder(x.b, order);
  SetOrder(x.c, order);
  // The spacing is compared as well, because orders 2 and 3 both use one section but need
  // different sines.
  if (x.a.used != previousSections || x.a.phi != previousSpacing) UpdatePoleSines(x);
}

// Makes a and b the same low pass with gain 1 at frequency zero, and c the all-pass with the same
// poles. Split depends on these three matching. The order and the pole sines must be up to date
// first.
void Design(CCrossover& x, double omega) {
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  for (int k = 0; k < x.a.used; ++k) {
    const double alpha = x.poleSines[k] * s;
    const double g = 1.0 / (1.0 + alpha);
    CSection& a = x.a.sections[k];
    a.b1 = (1.0 - c) * g;
    a.b0 = a.b2 = a.b1 / 2.0;
    a.a1 = 2.0 * c * g;
    a.a2 = (alpha - 1.0) * g;
  }
  if (x.a.odd) {
    const double g1 = 1.0 / (s + c + 1.0);
    x.a.ob0 = x.a.ob1 = s * g1;
    x.a.oa1 = (c + 1.0 - s) * g1;
  }
  DesignAllPassSections(x.c, omega, x.poleSines.data());
  CopyCoefficients(x.a, x.b);
}

void CopyCrossover(const CCrossover& from, CCrossover& to) {
  CopyCoefficients(from.a, to.a);
  CopyCoefficients(from.b, to.b);
  CopyCoefficients(from.c, to.c);
}

// States and arithmetic are double and only the final result is rounded to float, so Split hands a
// float from a to b.
float RunCascade(CCascade& cascade, float x) {
  double v = x;
  for (int k = 0; k < cascade.used; ++k) {
    CSection& s = cascade.sections[k];
    const double y = FlushSection(s.b0 * v + s.b1 * s.x1 + s.b2 * s.x2 + s.a1 * s.y1 + s.a2 * s.y2);
    s.x2 = s.x1;
    s.x1 = v;
    s.y2 = s.y1;
    s.y1 = y;
    v = y;
  }
  if (cascade.odd) {
    const double y = FlushSection(cascade.ob0 * v + cascade.ob1 * cascade.ox1 + cascade.oa1 * cascade.oy1);
    cascade.ox1 = v;
    cascade.oy1 = y;
    v = y;
  }
  return FlushFloat(static_cast<float>(v));
}

void Split(CCrossover& x, float in, float& low, float& high) {
  // Taking the high part as a difference makes low + high equal the all-pass output up to
  // rounding. MergeBand gives the lower bands the matching phase shift.
  low = RunCascade(x.b, RunCascade(x.a, in));
  const float all = RunCascade(x.c, in);
  high = FlushFloat(all - low);
}

// The limits are tested before the cast, since converting an out-of-range float to int is
// undefined. With 5 bands, 4.7 gives 4, 0.2 gives 1, 9 gives 5 and NaN gives 3.
int ActiveBandCountFrom(float value, int bandCount) {
  if (!std::isfinite(value)) return (bandCount + 1) / 2;
  if (value < 1.0f) return 1;
  if (value >= static_cast<float>(bandCount)) return bandCount;
  return static_cast<int>(value);
}

// Plain vectors of samples seen as streams.
class CVectorStreams {
public:
  // Takes pointers into the channel vectors, which must outlive this object and must not be
  // resized while it is in use.
  explicit CVectorStreams(std::vector<std::vector<float>>& channels)
      : m_streams(new CAudioStream[channels.size()]),
        m_vector(static_cast<int>(channels.size()), m_streams.get(), false) {
    for (size_t c = 0; c < channels.size(); ++c) {
      m_streams[c].Set(channels[c].data(), static_cast<int>(channels[c].size()));
    }
  }
  IVector<IAudioStream>& Get() { return m_vector; }

private:
  // Must stay declared before m_vector, whose initializer uses this pointer: members are built in
  // declaration order.
  std::unique_ptr<CAudioStream[]> m_streams;
  CAudioStreams m_vector;
};

}  // namespace

// N bands need N - 1 crossovers, and N - 2 all-passes for the phase of the lower bands. All
// cascades get storage for the steepest slope here, so later order changes do not allocate.
CCrossoverReference::CCrossoverReference(int channels, int bandCount, int maxSlope, int defaultSlope,
                                         float minFrequency, float maxFrequency)
    : m_bandCount(bandCount > 0 ? bandCount : 0),
      m_maxSlope(maxSlope > 0 ? maxSlope : 1),
      m_defaultSlope(std::min(std::max(defaultSlope, 1), m_maxSlope)),
      m_minFrequency(minFrequency),
      m_maxFrequency(maxFrequency),
      m_activeBands(m_bandCount) {
  const int crossovers = std::max(m_bandCount - 1, 0);
  const int allPasses = std::max(m_bandCount - 2, 0);
  m_banks.resize(channels > 0 ? channels : 0);
  for (CBank& bank : m_banks) {
    for (int j = 0; j < crossovers; ++j) {
      CCrossover x;
      x.a = x.b = x.c = MakeCascade(m_maxSlope);
      x.poleSines.assign(m_maxSlope / 2 + 1, 0.0);
      UpdatePoleSines(x);
      bank.crossovers.push_back(x);
    }
    for (int i = 0; i < allPasses; ++i) bank.allPasses.push_back(MakeCascade(m_maxSlope));
    bank.activeCrossovers = crossovers;
    bank.activeAllPasses = allPasses;
  }
  for (std::vector<float>& track : m_tracks) track.assign(m_bandCount, 0.0f);
  m_remainder.resize(m_banks.size());
  m_band.resize(m_banks.size());
}

// Frequencies are held in radians per sample: at 48000 Hz, 1000 Hz becomes about 0.1309. The upper
// limit stays just below pi, half the sample rate. Tracks already stored keep the old scale until
// new values arrive.
void CCrossoverReference::SetSampleRate(double sampleRate) {
  m_angularFactor = sampleRate != 0.0 ? static_cast<float>(kTwoPi / sampleRate) : 0.0f;
  m_minOmega = m_minFrequency * m_angularFactor;
  m_maxOmega = std::min(m_maxFrequency * m_angularFactor, static_cast<float>(kTwoPi * kMaxDesignFraction));
}

int CCrossoverReference::OrderFromSlope(float slope) const {
  if (!std::isfinite(slope)) return m_defaultSlope;
  // Rounds to the nearest order, so 3.4 gives 3 and 3.5 gives 4; the limits are again tested
  // before the cast.
  const float rounded = slope + 0.5f;
  if (rounded < 1.0f) return 1;
  if (rounded >= static_cast<float>(m_maxSlope)) return m_maxSlope;
  return static_cast<int>(rounded);
}

double CCrossoverReference::DesignFrequency(float omega) const {
  float w = omega;
  // Written as a negated comparison so that NaN also ends up at the minimum. The maximum is
  // applied last and wins if the limits cross.
  if (!(w >= m_minOmega)) w = m_minOmega;
  if (w > m_maxOmega) w = m_maxOmega;
  return w;
}

void CCrossoverReference::DesignCrossover(int crossover) {
  if (m_banks.empty()) return;
  CCrossover& first = m_banks[0].crossovers[crossover];
  Design(first, DesignFrequency(m_tracks[0][crossover]));
  // Only coefficients are copied, so the sines and cosines are computed once and each channel
  // keeps its states.
  for (size_t c = 1; c < m_banks.size(); ++c) CopyCrossover(first, m_banks[c].crossovers[crossover]);
}

void CCrossoverReference::DesignAllPass(int allPass) {
  if (m_banks.empty()) return;
  CCascade& first = m_banks[0].allPasses[allPass];
  // All-pass i stands for crossover i + 1, hence that crossover's track and pole sines.
  DesignAllPassSections(first, DesignFrequency(m_tracks[0][allPass + 1]),
                        m_banks[0].crossovers[allPass + 1].poleSines.data());
  for (size_t c = 1; c < m_banks.size(); ++c) CopyCoefficients(first, m_banks[c].allPasses[allPass]);
}

void CCrossoverReference::UpdateCrossovers(const IConstValueVector<float>& values, int activeBands) {
  const int count = values.GetCount();
  for (int j = 0; j < m_bandCount - 1; ++j) {
    // With 3 band parameters, crossover 0 reads index 7 and crossover 1 index 15. An index past
    // the end keeps the earlier frequency.
    const int index = FrequencyIndex(j);
    if (index < count) m_tracks[0][j] = values.GetValue(index) * m_angularFactor;
  }
  if (m_banks.empty()) return;
  for (CBank& bank : m_banks) {
    bank.activeCrossovers = std::min(std::max(activeBands - 1, 0), static_cast<int>(bank.crossovers.size()));
    bank.activeAllPasses = std::min(std::max(activeBands - 2, 0), static_cast<int>(bank.allPasses.size()));
  }
  for (int j = 0; j < m_banks[0].activeCrossovers; ++j) {
    const int slopeIndex = FrequencyIndex(j) + 1;
    // A missing slope is passed as NAN, which selects the default order.
    const int order = OrderFromSlope(slopeIndex < count ? values.GetValue(slopeIndex) : NAN);
    for (CBank& bank : m_banks) {
      // Orders go first, because the design and the copies below depend on the section counts and
      // pole sines.
      SetCrossoverOrder(bank.crossovers[j], order);
      if (j > 0) SetOrder(bank.allPasses[j - 1], order);
    }
    DesignCrossover(j);
    if (j > 0) {
      // The all-pass has the same order and frequency as this crossover's c, so its coefficients
      // are copied rather than designed again.
      for (CBank& bank : m_banks) CopyCoefficients(bank.crossovers[j].c, bank.allPasses[j - 1]);
    }
  }
}

// Loads the start value, the step per sample and the change of that step from variations 0 to 2.
// The result is the number of entries left after trailing zeros are dropped; below 2 the frequency
// stands still.
int CCrossoverReference::SetUpTrack(int crossover, const IParamsVariations* variations) {
  if (variations == nullptr) return 0;
  int entries = std::min(variations->GetCount(), 3);
  const int index = FrequencyIndex(crossover);
  for (int k = 0; k < entries; ++k) {
    const IConstValueVector<float>& entry = variations->GetAt(k);
    if (index < entry.GetCount()) {
      m_tracks[k][crossover] = entry.GetValue(index) * m_angularFactor;
    } else if (k > 0) {
      m_tracks[k][crossover] = 0.0f;
    }
  }
  while (entries > 0 && m_tracks[entries - 1][crossover] == 0.0f) --entries;
  return entries;
}

void CCrossoverReference::AdvanceTrack(int crossover, int entries) {
  // Runs downwards, so each entry adds the one above it after that has moved: 1, 2, 3 becomes 6,
  // 5, 3.
  for (int k = entries - 2; k >= 0; --k) m_tracks[k][crossover] += m_tracks[k + 1][crossover];
}

// Writes the low part to the band and the high part back over the remainder, which is then the
// input of the next crossover.
void CCrossoverReference::SplitBand(int crossover, IVector<IAudioStream>& remainder, IVector<IAudioStream>& band,
                                   int samples, const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  const int moving = SetUpTrack(crossover, variations);
  const int channels = std::min({static_cast<int>(m_banks.size()), remainder.GetCount(), band.GetCount()});
  int n = samples;
  for (int c = 0; c < channels; ++c) {
    n = std::min({n, remainder.GetAt(c).GetSamplesCount(), band.GetAt(c).GetSamplesCount()});
    CCrossover& x = m_banks[c].crossovers[crossover];
    for (CCascade* cascade : {&x.a, &x.b, &x.c}) Settle(*cascade);
  }
  // Runs over all samples even when a stream is shorter, so the track still reaches its value for
  // the end of the block.
  for (int i = 0; i < samples; ++i) {
    if (i < n) {
      for (int c = 0; c < channels; ++c) {
        IAudioStream& r = remainder.GetAt(c);
        IAudioStream& l = band.GetAt(c);
        float low;
        float high;
        Split(m_banks[c].crossovers[crossover], r.GetSamples()[i * r.GetStride()], low, high);
        l.GetSamples()[i * l.GetStride()] = low;
        r.GetSamples()[i * r.GetStride()] = high;
      }
    }
    if (moving >= 2) {
      AdvanceTrack(crossover, moving);
      if (i & 1) DesignCrossover(crossover);
    }
  }
}

// Adds the next band to the sum. That band has been through crossover + 1, so the sum first takes
// the all-pass of that crossover; the last merge has none, since its band is the unsplit
// remainder.
void CCrossoverReference::MergeBand(int crossover, const IVector<IAudioStream>& sum, const IVector<IAudioStream>& band,
                                   IVector<IAudioStream>& out, int samples, const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  // SplitBand has already moved this track through the block, so it is loaded again from its
  // start.
  const int moving = SetUpTrack(crossover, variations);
  const int channels =
      std::min({static_cast<int>(m_banks.size()), sum.GetCount(), band.GetCount(), out.GetCount()});
  int n = samples;
  for (int c = 0; c < channels; ++c) {
    n = std::min({n, sum.GetAt(c).GetSamplesCount(), band.GetAt(c).GetSamplesCount(), out.GetAt(c).GetSamplesCount()});
    if (crossover < m_banks[c].activeAllPasses) Settle(m_banks[c].allPasses[crossover]);
  }
  for (int i = 0; i < samples; ++i) {
    if (i < n) {
      for (int c = 0; c < channels; ++c) {
        CBank& bank = m_banks[c];
        const IAudioStream& s = sum.GetAt(c);
        const IAudioStream& b = band.GetAt(c);
        IAudioStream& o = out.GetAt(c);
        // Read before the output is written, because ProcessBlock passes the same streams as sum
        // and out.
        float x = s.GetSamples()[i * s.GetStride()];
        if (crossover < bank.activeAllPasses) x = RunCascade(bank.allPasses[crossover], x);
        o.GetSamples()[i * o.GetStride()] = FlushFloat(x + b.GetSamples()[i * b.GetStride()]);
      }
    }
    if (moving >= 2) {
      AdvanceTrack(crossover, moving);
      // Crossover 0 has no all-pass; crossover j owns all-pass j - 1.
      if ((i & 1) && crossover > 0) DesignAllPass(crossover - 1);
    }
  }
}

// With 3 active bands the order is split 0, split 1, merge 0, merge 1. Both `in` and `out` need at
// least as many channels as there are banks, with `samples` samples each. Without variations the
// band count and coefficients stay as they were.
void CCrossoverReference::ProcessBlock(const IVector<IAudioStream>& in, IVector<IAudioStream>& out, int samples,
                                       const IParamsVariations* variations) {
  const int channels = static_cast<int>(m_banks.size());
  for (int c = 0; c < channels; ++c) {
    // Sized before the stream views below take their pointers. Copying the input also leaves `in`
    // itself unmodified by the splits.
    m_remainder[c].resize(samples);
    m_band[c].resize(samples);
    const IAudioStream& stream = in.GetAt(c);
    for (int i = 0; i < samples; ++i) m_remainder[c][i] = stream.GetSamples()[i * stream.GetStride()];
  }
  if (variations != nullptr && variations->GetCount() > 0) {
    const IConstValueVector<float>& values = variations->GetAt(0);
    m_activeBands = ActiveBandCountFrom(values.GetCount() > 0 ? values.GetValue(0) : NAN, m_bandCount);
    UpdateCrossovers(values, m_activeBands);
  }
  CVectorStreams remainder(m_remainder);
  CVectorStreams band(m_band);
  for (int b = 0; b < m_activeBands; ++b) {
    if (b < m_activeBands - 1) {
      SplitBand(b, remainder.Get(), band.Get(), samples, variations);
    } else {
      // The last active band has no crossover above it and takes all that remains.
      for (int c = 0; c < channels; ++c) std::copy(m_remainder[c].begin(), m_remainder[c].end(), m_band[c].begin());
    }
    if (b == 0) {
      for (int c = 0; c < channels; ++c) {
        IAudioStream& stream = out.GetAt(c);
        for (int i = 0; i < samples; ++i) stream.GetSamples()[i * stream.GetStride()] = m_band[c][i];
      }
    } else {
      MergeBand(b - 1, out, band.Get(), out, samples, variations);
    }
  }
}

}  // namespace NimbalTest
