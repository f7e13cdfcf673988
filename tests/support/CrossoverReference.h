#pragma once
// The crossover chain as it ran sample by sample before the block-wise loops:
// every sample goes through every section of a cascade before the next sample
// starts, and a moving frequency is redesigned after samples 1, 3, 5, … of the
// split and of the merge. A frozen copy with its own sections and design, so
// that faster paths can be checked against it bit for bit.
//
// Same interface and parameter layout as the product's chain: crossover j
// reads "Freq" at 4 + j·(P + 5) + P and "Slope" one further.

#include <vector>

#include "Nimbal/Audio/DSP/AudioStream.h"
#include "Nimbal/Audio/DSP/ParamsVariations.h"
#include "Nimbal/Containers/Vector.h"

namespace NimbalTest {

class CCrossoverReference {
public:
  CCrossoverReference(int channels, int bandCount, int maxSlope, int defaultSlope, float minFrequency,
                      float maxFrequency);

  void SetSampleRate(double sampleRate);
  void SetBandParamsCount(int count) { m_bandParamsCount = count > 0 ? count : 0; }

  void UpdateCrossovers(const Nimbal::Containers::IConstValueVector<float>& values, int activeBands);
  void SplitBand(int crossover, Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& remainder,
                 Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& band, int samples,
                 const Nimbal::Audio::DSP::IParamsVariations* variations);
  void MergeBand(int crossover, const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& sum,
                 const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& band,
                 Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& out, int samples,
                 const Nimbal::Audio::DSP::IParamsVariations* variations);

  // One block of a band splitter whose band filters pass their signal
  // unchanged: "Bands" and the crossovers from variation 0 (when there is
  // one), then split, pass and merge band by band into `out`.
  void ProcessBlock(const Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& in,
                    Nimbal::Containers::IVector<Nimbal::Audio::DSP::IAudioStream>& out, int samples,
                    const Nimbal::Audio::DSP::IParamsVariations* variations);

  // Truncated "Bands" value held within 1 … N; not finite: (N + 1) / 2.
  int GetActiveBandCount() const { return m_activeBands; }

  struct CSection {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  struct CCascade {
    std::vector<CSection> sections;  // capacity = size
    int used = 0;
    bool odd = false;
    double ob0 = 0, ob1 = 0, oa1 = 0, ox1 = 0, oy1 = 0;
    double phi = 0;
  };
  struct CCrossover {
    CCascade a, b, c;
    std::vector<double> poleSines;
  };
  struct CBank {
    std::vector<CCrossover> crossovers;
    std::vector<CCascade> allPasses;
    int activeCrossovers = 0;
    int activeAllPasses = 0;
  };
  const CBank& GetBank(int channel) const { return m_banks[channel]; }

private:
  int FrequencyIndex(int j) const { return 4 + j * (m_bandParamsCount + 5) + m_bandParamsCount; }
  int OrderFromSlope(float slope) const;
  double DesignFrequency(float omega) const;
  int SetUpTrack(int crossover, const Nimbal::Audio::DSP::IParamsVariations* variations);
  void AdvanceTrack(int crossover, int entries);
  void DesignCrossover(int crossover);
  void DesignAllPass(int allPass);

  std::vector<CBank> m_banks;
  std::vector<float> m_tracks[3];
  int m_bandCount;
  int m_maxSlope;
  int m_defaultSlope;
  float m_minFrequency;
  float m_maxFrequency;
  int m_bandParamsCount = 0;
  float m_angularFactor = 0.0f;
  float m_minOmega = 0.0f;
  float m_maxOmega = 0.0f;
  int m_activeBands;
  std::vector<std::vector<float>> m_remainder;
  std::vector<std::vector<float>> m_band;
};

}  // namespace NimbalTest
