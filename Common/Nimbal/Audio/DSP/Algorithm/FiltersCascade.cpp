/*
 * Builds, copies, clears and re-orders a filter cascade; the per-sample work is inline in the
 * header. The constructor fixes how many sections exist, and SetOrder afterwards only moves the
 * number in use within that array. The owner designs the coefficients from poleSpacing, so a new
 * filter that has any stage outputs 0 until they are set.
 */
#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

TFiltersCascade<float>::TFiltersCascade(int count, bool odd)
    : useOddStage(odd),
      sections(count > 0 ? new CSection[count]() : nullptr),
      allocatedSections(count > 0 ? count : 0),
      usedSections(count > 0 ? count : 0) {}

TFiltersCascade<float>::TFiltersCascade(const TFiltersCascade& other)
    : useOddStage(other.useOddStage),
      sections(other.allocatedSections > 0 ? new CSection[other.allocatedSections] : nullptr),
      oddStage(other.oddStage),
      allocatedSections(other.allocatedSections),
      usedSections(other.usedSections) {
  for (int i = 0; i < allocatedSections; ++i) sections[i] = other.sections[i];
}

TFiltersCascade<float>& TFiltersCascade<float>::operator=(const TFiltersCascade& other) {
  if (this == &other) return *this;
  if (allocatedSections != other.allocatedSections) {
    // The new array is allocated before the old one is released, so a throwing allocation leaves
    // this cascade unchanged.
    sections.reset(other.allocatedSections > 0 ? new CSection[other.allocatedSections] : nullptr);
    allocatedSections = other.allocatedSections;
  }
  for (int i = 0; i < allocatedSections; ++i) sections[i] = other.sections[i];
  useOddStage = other.useOddStage;
  oddStage = other.oddStage;
  usedSections = other.usedSections;
  return *this;
}

TFiltersCascade<float>::~TFiltersCascade() {}

void TFiltersCascade<float>::ClearState() {
  // Covers the unused sections too, not just those Process runs.
  for (int i = 0; i < allocatedSections; ++i) sections[i].ClearState();
  oddStage.ClearState();
}

// Order 5 gives 2 sections plus the first-order stage; order 1 gives that stage alone.
TButterworthFilter<float>::TButterworthFilter(int order)
    : TFiltersCascade<float>(order > 1 ? order / 2 : 0, order > 0 && (order & 1) != 0),
      poleSpacing(PoleSpacing(order)) {}

TButterworthFilter<float>::~TButterworthFilter() {}

double TButterworthFilter<float>::PoleSpacing(int order) { return order > 0 ? kPi / order : 0.0; }

void TButterworthFilter<float>::SetOrder(int order) {
  int used = order > 1 ? order / 2 : 0;
  if (used > allocatedSections) used = allocatedSections;
  // Must run before usedSections is overwritten: going from 1 to 3 sections clears sections 1 and
  // 2, while section 0 keeps its running history.
  for (int i = usedSections; i < used; ++i) sections[i].ClearState();
  usedSections = used;
  const bool odd = order > 0 && (order & 1) != 0;
  if (odd && !useOddStage) oddStage.ClearState();
  useOddStage = odd;
  poleSpacing = PoleSpacing(order);
}

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
