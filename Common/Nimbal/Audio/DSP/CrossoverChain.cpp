#include "Nimbal/Audio/DSP/CrossoverChain.h"

#include <algorithm>
#include <cmath>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

using Algorithm::kTwoPi;

CCrossoverChain::CCrossoverChain(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                                 float maxFrequency)
    : m_bandCount(bandCount > 0 ? bandCount : 0),
      m_maxSlope(maxSlope > 0 ? maxSlope : 1),
      m_defaultSlope(std::min(std::max(defaultSlope, 1), m_maxSlope)),
      m_minFrequency(minFrequency),
      m_maxFrequency(maxFrequency) {
  const int count = channels > 0 ? channels : 0;
  for (int c = 0; c < count; ++c) m_banks.emplace_back(new CCrossoverBank(m_maxSlope, m_bandCount));
  for (std::vector<float>& track : m_tracks) track.assign(m_bandCount, 0.0f);
  m_cursors.resize(count);
}

void CCrossoverChain::SetSampleRate(double sampleRate) {
  m_angularFactor = sampleRate != 0.0 ? static_cast<float>(kTwoPi / sampleRate) : 0.0f;
  m_minOmega = m_minFrequency * m_angularFactor;
  m_maxOmega = std::min(m_maxFrequency * m_angularFactor, static_cast<float>(kTwoPi * kMaxDesignFraction));
}

int CCrossoverChain::OrderFromSlope(float slope) const {
  if (!std::isfinite(slope)) return m_defaultSlope;
  const float rounded = slope + 0.5f;
  if (rounded < 1.0f) return 1;
  if (rounded >= static_cast<float>(m_maxSlope)) return m_maxSlope;
  return static_cast<int>(rounded);
}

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

void CCrossoverChain::DesignAllPass(int allPass) {
  if (m_banks.empty()) return;
  CCrossoverBank& bank = *m_banks[0];
  CCrossoverFilter& first = bank.GetAllPass(allPass);
  Crossovers::DesignAllPass(first, DesignFrequency(m_tracks[0][allPass + 1]),
                            bank.GetCrossover(allPass + 1).GetPoleSines());
  for (size_t c = 1; c < m_banks.size(); ++c) Crossovers::CopyCoefficients(first, m_banks[c]->GetAllPass(allPass));
}

void CCrossoverChain::UpdateCrossovers(const Containers::IConstValueVector<float>& values, int activeBands) {
  SetFrequencies(values);
  if (m_banks.empty()) return;
  for (auto& bank : m_banks) bank->SetActiveBandCount(activeBands);
  const int active = m_banks[0]->GetActiveCrossoverCount();
  const int count = values.GetCount();
  for (int j = 0; j < active; ++j) {
    const int slopeIndex = GetSlopeIndex(j);
    const int order = OrderFromSlope(slopeIndex < count ? values.GetValue(slopeIndex) : NAN);
    for (auto& bank : m_banks) {
      bank->GetCrossover(j).SetOrder(order);
      if (j > 0) Crossovers::SetOrder(bank->GetAllPass(j - 1), order);
    }
    DesignCrossover(j);
    if (j > 0) {
      for (auto& bank : m_banks) {
        Crossovers::CopyCoefficients(bank->GetCrossover(j).GetAllPassC(), bank->GetAllPass(j - 1));
      }
    }
  }
}

int CCrossoverChain::SetUpTrack(int crossover, const IParamsVariations* variations) {
  if (variations == nullptr) return 0;
  int entries = std::min(variations->GetCount(), 3);
  const int index = GetFrequencyIndex(crossover);
  for (int k = 0; k < entries; ++k) {
    const Containers::IConstValueVector<float>& entry = variations->GetAt(k);
    if (index < entry.GetCount()) {
      m_tracks[k][crossover] = entry.GetValue(index) * m_angularFactor;
    } else if (k > 0) {
      m_tracks[k][crossover] = 0.0f;
    }
  }
  while (entries > 0 && m_tracks[entries - 1][crossover] == 0.0f) --entries;
  return entries;
}

void CCrossoverChain::SplitBand(int crossover, Containers::IVector<IAudioStream>& remainder,
                                Containers::IVector<IAudioStream>& band, int samples,
                                const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  const int moving = SetUpTrack(crossover, variations);

  int n = samples;
  int used = 0;
  const int channels = std::min({GetChannelCount(), remainder.GetCount(), band.GetCount()});
  for (int c = 0; c < channels; ++c) {
    IAudioStream& r = remainder.GetAt(c);
    IAudioStream& l = band.GetAt(c);
    float* rs = r.GetSamples();
    float* ls = l.GetSamples();
    if (rs == nullptr || ls == nullptr) continue;
    n = std::min({n, r.GetSamplesCount(), l.GetSamplesCount()});
    m_cursors[used++] = CCursor{c, rs, r.GetStride(), nullptr, 0, rs, r.GetStride(), ls, l.GetStride()};
  }

  if (moving < 2) {
    for (int u = 0; u < used; ++u) {
      const CCursor& cur = m_cursors[u];
      CCrossover& x = m_banks[cur.channel]->GetCrossover(crossover);
      float* r = cur.out1;
      float* l = cur.out2;
      const int rStride = cur.out1Stride;
      const int lStride = cur.out2Stride;
      for (int i = 0; i < n; ++i) {
        float low;
        float high;
        x.Split(r[i * rStride], low, high);
        l[i * lStride] = low;
        r[i * rStride] = high;
      }
    }
    return;
  }

  for (int i = 0; i < samples; ++i) {
    if (i < n) {
      for (int u = 0; u < used; ++u) {
        const CCursor& cur = m_cursors[u];
        float low;
        float high;
        m_banks[cur.channel]->GetCrossover(crossover).Split(cur.out1[i * cur.out1Stride], low, high);
        cur.out2[i * cur.out2Stride] = low;
        cur.out1[i * cur.out1Stride] = high;
      }
    }
    AdvanceTrack(crossover, moving);
    if (i & 1) DesignCrossover(crossover);
  }
}

void CCrossoverChain::MergeBand(int crossover, const Containers::IVector<IAudioStream>& sum,
                                const Containers::IVector<IAudioStream>& band, Containers::IVector<IAudioStream>& out,
                                int samples, const IParamsVariations* variations) {
  if (crossover < 0 || crossover >= m_bandCount - 1) return;
  const int moving = SetUpTrack(crossover, variations);

  int n = samples;
  int used = 0;
  const int channels = std::min({GetChannelCount(), sum.GetCount(), band.GetCount(), out.GetCount()});
  for (int c = 0; c < channels; ++c) {
    const IAudioStream& s = sum.GetAt(c);
    const IAudioStream& b = band.GetAt(c);
    IAudioStream& o = out.GetAt(c);
    const float* ss = s.GetSamples();
    const float* bs = b.GetSamples();
    float* os = o.GetSamples();
    if (ss == nullptr || bs == nullptr || os == nullptr) continue;
    n = std::min({n, s.GetSamplesCount(), b.GetSamplesCount(), o.GetSamplesCount()});
    m_cursors[used++] = CCursor{c, ss, s.GetStride(), bs, b.GetStride(), os, o.GetStride(), nullptr, 0};
  }

  if (moving < 2) {
    for (int u = 0; u < used; ++u) {
      const CCursor& cur = m_cursors[u];
      CCrossoverBank& bank = *m_banks[cur.channel];
      const float* s = cur.in1;
      const float* b = cur.in2;
      float* o = cur.out1;
      if (crossover < bank.GetActiveAllPassCount()) {
        CCrossoverFilter& allPass = bank.GetAllPass(crossover);
        for (int i = 0; i < n; ++i) {
          const float y = Crossovers::RunCascade(allPass, s[i * cur.in1Stride]) + b[i * cur.in2Stride];
          o[i * cur.out1Stride] = Crossovers::FlushFloat(y);
        }
      } else {
        for (int i = 0; i < n; ++i) {
          o[i * cur.out1Stride] = Crossovers::FlushFloat(s[i * cur.in1Stride] + b[i * cur.in2Stride]);
        }
      }
    }
    return;
  }

  for (int i = 0; i < samples; ++i) {
    if (i < n) {
      for (int u = 0; u < used; ++u) {
        const CCursor& cur = m_cursors[u];
        CCrossoverBank& bank = *m_banks[cur.channel];
        float x = cur.in1[i * cur.in1Stride];
        if (crossover < bank.GetActiveAllPassCount()) x = Crossovers::RunCascade(bank.GetAllPass(crossover), x);
        cur.out1[i * cur.out1Stride] = Crossovers::FlushFloat(x + cur.in2[i * cur.in2Stride]);
      }
    }
    AdvanceTrack(crossover, moving);
    if ((i & 1) && crossover > 0) DesignAllPass(crossover - 1);
  }
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
