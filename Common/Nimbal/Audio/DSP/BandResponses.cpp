#include "Nimbal/Audio/DSP/BandResponses.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

const Math::CConstantFunction& CBandResponses::GetOne() {
  static const Math::CConstantFunction s_one(1.0f);
  return s_one;
}

const Math::CConstantFunction& CBandResponses::GetZero() {
  static const Math::CConstantFunction s_zero(0.0f);
  return s_zero;
}

CBandResponses::CBandResponses(int bandCount, int maxSlope)
    : m_bandCount(bandCount > 0 ? bandCount : 0),
      m_crossoverCount(bandCount > 1 ? bandCount - 1 : 0),
      m_maxSections(maxSlope > 1 ? maxSlope / 2 : 0) {
  Build();
}

CBandResponses::CBandResponses(const CBandResponses& other)
    : m_bandCount(other.m_bandCount), m_crossoverCount(other.m_crossoverCount), m_maxSections(other.m_maxSections) {
  Build();
}

CBandResponses::~CBandResponses() {
  // Operations first: they point at the crossover responses.
  m_bands.reset();
  m_highs.reset();
  m_lows.reset();
  m_crossovers.reset();
}

void CBandResponses::Build() {
  // Every operation keeps its members for good (two for the crossovers' parts,
  // one per band for the bands; members out of use are null, which evaluation
  // skips) and every section list is made as
  // large as it will ever be, so that refreshing on the audio thread never
  // allocates.
  // GetOne and GetZero are built here, on the owner's thread, at the latest.
  GetOne();
  GetZero();
  if (m_crossoverCount > 0) {
    m_crossovers.reset(new Algorithm::CFilterCascadeGainResponse[m_crossoverCount]);
    m_lows.reset(new CProduct[m_crossoverCount]);
    m_highs.reset(new CDifference[m_crossoverCount]);
    for (int j = 0; j < m_crossoverCount; ++j) {
      m_crossovers[j].biquads.Resize(m_maxSections);
      m_crossovers[j].biquads.Resize(0);
      m_lows[j].SetCount(2);
      m_highs[j].SetCount(2);
    }
  }
  if (m_bandCount > 0) {
    // A band multiplies at most the high parts of every crossover below it and its own low part.
    m_bands.reset(new CProduct[m_bandCount]);
    for (int b = 0; b < m_bandCount; ++b) m_bands[b].SetCount(m_bandCount);
  }
}

void CBandResponses::SetCrossover(int crossover, const Algorithm::TFiltersCascade<float>& lowPass, double sampleRate) {
  if (crossover < 0 || crossover >= m_crossoverCount) return;
  m_crossovers[crossover].SetFrom(lowPass, sampleRate);
  CProduct& low = m_lows[crossover];
  low.SetFunction(0, &m_crossovers[crossover]);
  low.SetFunction(1, &m_crossovers[crossover]);
  CDifference& high = m_highs[crossover];
  high.SetFunction(0, &GetOne());
  high.SetFunction(1, &low);
}

void CBandResponses::ClearCrossover(int crossover, double sampleRate) {
  if (crossover < 0 || crossover >= m_crossoverCount) return;
  // A first-order stage with zero coefficients: magnitude 0 everywhere.
  Algorithm::CFilterCascadeGainResponse& response = m_crossovers[crossover];
  response.useOddStage = true;
  response.biquads.Resize(0);
  response.oddFilter.a0 = 0.0;
  response.oddFilter.a1 = 0.0;
  response.oddFilter.b1 = 0.0;
  if (sampleRate != 0.0) response.oddFilter.invSampleRate = 1.0 / sampleRate;
  CDifference& high = m_highs[crossover];
  high.SetFunction(0, &response);
  high.SetFunction(1, nullptr);
}

void CBandResponses::WireBands(int activeCrossovers) {
  if (m_bandCount == 0) return;
  int active = activeCrossovers < 0 ? 0 : activeCrossovers;
  if (active > m_crossoverCount) active = m_crossoverCount;

  // Band b (b <= active): high parts 0 … b − 1, then low part b unless b is the last.
  for (int b = 0; b <= active; ++b) {
    CProduct& band = m_bands[b];
    int member = 0;
    for (int j = 0; j < b; ++j) band.SetFunction(member++, &m_highs[j]);
    if (b < active) band.SetFunction(member++, &m_lows[b]);
    if (member == 0) band.SetFunction(member++, &GetOne());
    while (member < band.GetCount()) band.SetFunction(member++, nullptr);
  }
}

const Math::IFunction* CBandResponses::GetBandResponse(int band) const {
  return band >= 0 && band < m_bandCount ? &m_bands[band] : nullptr;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
