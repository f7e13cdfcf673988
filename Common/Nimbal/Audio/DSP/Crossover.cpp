/*
 * Computes the coefficients of a channel's crossovers and keeps the three cascades of each,
 * low-passes A and B and all-pass C, at one order. An order has to be set before a design, because
 * a design fills just the sections in use and reads pole sines that depend on the order. A bank
 * owns the crossovers and compensation all-passes of a channel, and a change of band count there
 * moves two counters and leaves the filters as they are.
 */
#include "Nimbal/Audio/DSP/Crossover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

int SectionsFor(int maxSlope) { return maxSlope > 1 ? maxSlope / 2 : 0; }

}  // namespace

namespace Crossovers {

void SetOrder(CCrossoverFilter& filter, int order) {
  filter.SetOrder(order > 0 ? order : 1);
  filter.gain = 1.0;
}

// Works in two passes, so that a cascade with even one large or NaN value is left exactly as it
// was; clearing part of a ringing state would disturb its output.
bool SettleStates(CCrossoverFilter& filter) {
  bool zero = true;
  // False for a state of kSettle or more, or NaN.
  auto small = [&zero](double x) {
    if (!(std::fabs(x) < kSettle)) return false;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Compares bits, not values: -0 counts as nonzero here and is rewritten as +0 below, so a true
    // result means that the states in use are all +0.
    zero = zero && bits == 0;
    return true;
  };
  const int count = filter.usedSections;
  for (int k = 0; k < count; ++k) {
    const CCrossoverFilter::CSection& s = filter.sections[k];
    if (!small(s.y1) || !small(s.y2) || !small(s.x1) || !small(s.x2)) return false;
  }
  CCrossoverFilter::COddStage& o = filter.oddStage;
  if (filter.useOddStage && (!small(o.y1) || !small(o.x1))) return false;
  if (zero) return true;
  for (int k = 0; k < count; ++k) {
    CCrossoverFilter::CSection& s = filter.sections[k];
    s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
  }
  if (filter.useOddStage) o.x1 = o.y1 = 0.0;
  return true;
}

void CopyCoefficients(const CCrossoverFilter& source, CCrossoverFilter& destination) {
  const int count = std::min(source.usedSections, destination.allocatedSections);
  for (int k = 0; k < count; ++k) {
    const CCrossoverFilter::CSection& from = source.sections[k];
    CCrossoverFilter::CSection& to = destination.sections[k];
    to.b0 = from.b0;
    to.b1 = from.b1;
    to.b2 = from.b2;
    to.a1 = from.a1;
    to.a2 = from.a2;
  }
  if (source.useOddStage) {
    destination.oddStage.b0 = source.oddStage.b0;
    destination.oddStage.b1 = source.oddStage.b1;
    destination.oddStage.a1 = source.oddStage.a1;
  }
}

namespace {

// Section k of an all-pass from its pole's alpha = sin(pole) · sin(ω) and
// g = 1 / (1 + alpha), c = cos(ω): shared by the crossover's own all-pass and
// the compensation all-passes, so that both come out bit for bit the same.
inline void DesignAllPassSection(CCrossoverFilter::CSection& section, double alpha, double g, double c) {
  // The numerator is the denominator reversed: b0 = -a2, b1 = -a1 and b2 = 1, which keeps the gain
  // at 1 whatever the frequency. At ω = π/2 with a pole sine of 0.7071, g is 0.5858, b0 is 0.1716,
  // b1 is about 0 and a2 is -0.1716.
  section.b0 = (1.0 - alpha) * g;
  section.b1 = -2.0 * c * g;
  section.b2 = g * (1.0 + alpha);
  section.a1 = 2.0 * c * g;
  section.a2 = (alpha - 1.0) * g;
}
inline void DesignAllPassOddStage(CCrossoverFilter::COddStage& stage, double g1, double s, double c) {
  stage.b0 = (s - 1.0 - c) * g1;
  stage.b1 = 1.0;
  stage.a1 = -stage.b0;
}

}  // namespace

void DesignAllPass(CCrossoverFilter& allPass, double omega, const double* poleSines) {
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  for (int k = 0; k < allPass.usedSections; ++k) {
    const double alpha = poleSines[k] * s;
    DesignAllPassSection(allPass.sections[k], alpha, 1.0 / (1.0 + alpha), c);
  }
  if (allPass.useOddStage) DesignAllPassOddStage(allPass.oddStage, 1.0 / (s + c + 1.0), s, c);
}

}  // namespace Crossovers

CCrossover::CCrossover(int maxSlope)
    : m_lowPassA(maxSlope > 0 ? maxSlope : 1),
      m_lowPassB(maxSlope > 0 ? maxSlope : 1),
      m_allPassC(maxSlope > 0 ? maxSlope : 1),
      m_poleSines(new double[SectionsFor(maxSlope) + 1]) {
  UpdatePoleSines();
}

// Order 4 has a spacing of π/4 and gives sin(π/8) = 0.383 and sin(3π/8) = 0.924, one per section;
// the first-order stage of an odd order needs no entry.
void CCrossover::UpdatePoleSines() {
  const double phi = m_lowPassA.poleSpacing;
  for (int k = 0; k < m_lowPassA.usedSections; ++k) m_poleSines[k] = std::sin((k + 0.5) * phi);
}

void CCrossover::SetOrder(int order) {
  const int previousSections = m_lowPassA.usedSections;
  const double previousSpacing = m_lowPassA.poleSpacing;
  Crossovers::SetOrder(m_lowPassA, order);
  Crossovers::SetOrder(m_lowPassB, order);
  Crossovers::SetOrder(m_allPassC, order);
  // The section count alone can't tell orders apart: 4 and 5 both use two sections but space their
  // poles by π/4 and π/5.
  if (m_lowPassA.usedSections != previousSections || m_lowPassA.poleSpacing != previousSpacing) UpdatePoleSines();
}

// A moving crossover is designed after every other sample: A, B and C share
// one sine, cosine and g per section (C has A's poles and the same order).
void CCrossover::Design(double omega) {
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  const int sections = m_lowPassA.usedSections;
  // When C has another section count or B lacks room, the loop fills A alone, and the separate
  // all-pass design and copy further down take over.
  const bool shared = m_allPassC.usedSections == sections && m_lowPassB.allocatedSections >= sections;
  for (int k = 0; k < sections; ++k) {
    const double alpha = m_poleSines[k] * s;
    const double g = 1.0 / (1.0 + alpha);
    CCrossoverFilter::CSection& a = m_lowPassA.sections[k];
    // The b terms add up to 2·(1 - c)·g, which equals 1 - a1 - a2, so a constant signal passes at
    // gain 1.
    a.b1 = (1.0 - c) * g;
    a.b0 = a.b2 = a.b1 / 2.0;
    a.a1 = 2.0 * c * g;
    a.a2 = (alpha - 1.0) * g;
    if (!shared) continue;
    CCrossoverFilter::CSection& b = m_lowPassB.sections[k];
    b.b0 = a.b0;
    b.b1 = a.b1;
    b.b2 = a.b2;
    b.a1 = a.a1;
    b.a2 = a.a2;
    Crossovers::DesignAllPassSection(m_allPassC.sections[k], alpha, g, c);
  }
  const double g1 = 1.0 / (s + c + 1.0);
  if (m_lowPassA.useOddStage) {
    m_lowPassA.oddStage.b0 = m_lowPassA.oddStage.b1 = s * g1;
    m_lowPassA.oddStage.a1 = (c + 1.0 - s) * g1;
  }
  if (!shared) {
    Crossovers::DesignAllPass(m_allPassC, omega, m_poleSines.get());
    Crossovers::CopyCoefficients(m_lowPassA, m_lowPassB);
    return;
  }
  if (m_allPassC.useOddStage) Crossovers::DesignAllPassOddStage(m_allPassC.oddStage, g1, s, c);
  if (m_lowPassA.useOddStage) {
    m_lowPassB.oddStage.b0 = m_lowPassA.oddStage.b0;
    m_lowPassB.oddStage.b1 = m_lowPassA.oddStage.b1;
    m_lowPassB.oddStage.a1 = m_lowPassA.oddStage.a1;
  }
}

void CCrossover::CopyCoefficientsFrom(const CCrossover& other) {
  Crossovers::CopyCoefficients(other.m_lowPassA, m_lowPassA);
  Crossovers::CopyCoefficients(other.m_lowPassB, m_lowPassB);
  Crossovers::CopyCoefficients(other.m_allPassC, m_allPassC);
}

CCrossoverBank::CCrossoverBank(int maxSlope, int bandCount) {
  const int crossovers = std::max(bandCount - 1, 0);
  const int allPasses = std::max(bandCount - 2, 0);
  for (int j = 0; j < crossovers; ++j) m_crossovers.emplace_back(new CCrossover(maxSlope));
  for (int i = 0; i < allPasses; ++i) m_allPasses.emplace_back(new CCrossoverFilter(maxSlope > 0 ? maxSlope : 1));
  m_activeCrossovers = crossovers;
  m_activeAllPasses = allPasses;
}

// Filters beyond the active counts keep their states and coefficients. With 5 bands built, 3
// active ones give 2 crossovers and 1 all-pass, and 9 are held to 4 and 3.
void CCrossoverBank::SetActiveBandCount(int activeBands) {
  m_activeCrossovers = std::min(std::max(activeBands - 1, 0), GetCrossoverCount());
  m_activeAllPasses = std::min(std::max(activeBands - 2, 0), GetAllPassCount());
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
