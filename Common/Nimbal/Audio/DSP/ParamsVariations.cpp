/*
 * Stores and fills the per-block lists that describe how parameters move, and offers a view that
 * reads a slice of such a list in place. SetRamp builds a start entry and an increment entry and
 * moves the caller's current values on to the targets, so successive blocks join up. Storage is
 * sized ahead by the Reserve methods; later changes of count without shrinking reuse it. Trimming
 * shortens a list from its end only, because an entry's position gives its meaning.
 */
#include "Nimbal/Audio/DSP/ParamsVariations.h"

#include <cstring>

namespace Nimbal {
namespace Audio {
namespace DSP {

CDynamicParamsValues::CDynamicParamsValues(int count, const float* source) : m_values(count) {
  if (source != nullptr && count > 0) std::memcpy(m_values.GetBuffer(), source, sizeof(float) * count);
}

CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
    : Containers::IConstCount(),
      Containers::IConstValueVector<float>(),
      Containers::IValueVector<float>(),
      m_values(other.m_values) {}

CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other) {
  if (this == &other) return *this;
  const int count = other.GetCount();
  m_values.Resize(count, true);
  if (count > 0) std::memcpy(m_values.GetBuffer(), other.m_values.GetBuffer(), sizeof(float) * count);
  return *this;
}

void CDynamicParamsValues::Reserve(int count) {
  if (count <= m_values.GetCapacity()) return;
  const int kept = m_values.GetCount();
  // Growing and then going back without shrinking leaves the larger capacity behind, with the
  // count as it was.
  m_values.Resize(count, false);
  m_values.Resize(kept, false);
}

CDynamicParamsVariations::CDynamicParamsVariations(int entries, int paramsCount) : m_entries(entries) {
  SetParamsCount(paramsCount);
}

CDynamicParamsVariations::CDynamicParamsVariations(const CDynamicParamsVariations& other)
    : IParamsVariations(), m_entries(other.m_entries) {}

CDynamicParamsVariations& CDynamicParamsVariations::operator=(const CDynamicParamsVariations& other) {
  if (this == &other) return *this;
  const int count = other.GetCount();
  Resize(count, false);
  // Entry assignment resizes with shrink on, so this can reallocate even when the list itself has
  // room.
  for (int i = 0; i < count; ++i) m_entries[i] = other.m_entries[i];
  return *this;
}

void CDynamicParamsVariations::Resize(int count, bool shrink) {
  if (count < 0) count = 0;
  const int before = m_entries.GetCount();
  const int capacityBefore = m_entries.GetCapacity();
  m_entries.Resize(count, shrink);
  // Entries beyond the old count that were kept in the storage still hold their
  // last values: empty them, keeping their room.
  if (m_entries.GetCapacity() == capacityBefore) {
    // For example, 3 entries cut to 1 and regrown to 2: entry 1 comes back with count 0, not its
    // old values.
    for (int i = before; i < count; ++i) m_entries[i].SetCount(0, false);
  }
}

void CDynamicParamsVariations::SetParamsCount(int count, bool shrink) {
  if (count < 0) count = 0;
  const int entries = m_entries.GetCount();
  for (int i = 0; i < entries; ++i) m_entries[i].SetCount(count, shrink);
}

void CDynamicParamsVariations::Reserve(int entries, int paramsCount) {
  const int count = m_entries.GetCount();
  if (entries > m_entries.GetCapacity()) {
    m_entries.Resize(entries, false);
    m_entries.Resize(count, false);
  }
  const int capacity = m_entries.GetCapacity();
  // Runs to the capacity, not the count, so that entries Resize brings into use later already have
  // their room.
  for (int i = 0; i < capacity; ++i) m_entries[i].Reserve(paramsCount);
}

void CDynamicParamsVariations::TrimTrailingZeroVariations() {
  int n = m_entries.GetCount();
  while (n >= 2) {
    const CDynamicParamsValues& entry = m_entries[n - 1];
    const int values = entry.GetCount();
    bool zero = true;
    for (int i = 0; i < values && zero; ++i) {
      const float v = entry.GetValue(i);
      // Ordered comparisons: a NaN is neither below nor above 0.
      if (v < 0.0f || v > 0.0f) zero = false;
    }
    // Stops at the first non-zero entry from the end; a zero increment below a non-zero entry 2
    // must stay, or entry 2 would move into its place.
    if (!zero) break;
    --n;
  }
  m_entries.Resize(n, false);
}

bool CDynamicParamsVariations::SetRamp(Containers::IValueVector<float>& current,
                                       const Containers::IConstValueVector<float>& targets, int samples) {
  const int count = targets.GetCount();
  Resize(2, false);
  // Must follow Resize, which can bring entries back empty; the unchecked writes below need count
  // values in both.
  SetParamsCount(count, false);
  CDynamicParamsValues& start = m_entries[0];
  CDynamicParamsValues& step = m_entries[1];
  bool ramps = false;
  for (int i = 0; i < count; ++i) {
    const float target = targets.GetValue(i);
    const float now = current.GetValue(i);
    // Written first as the held case; it stands when the values match, a NaN is involved or the
    // block is empty.
    start.SetValue(i, target);
    step.SetValue(i, 0.0f);
    if ((target < now || target > now) && samples > 0) {
      start.SetValue(i, now);
      // Current takes the exact target, so rounding in the increments does not carry into the next
      // block. From 0 to 1 over 4 samples: start 0, step 0.25, current 1.
      current.SetValue(i, target);
      step.SetValue(i, static_cast<float>((static_cast<double>(target) - static_cast<double>(now)) / samples));
      ramps = true;
    }
  }
  return ramps;
}

bool CParamsVariationsWindow::Set(const IParamsVariations* source, int first, int count) {
  // Cleared before the checks, so a refused or null source cannot leave entries of an earlier one
  // showing.
  m_entries = 0;
  if (source == nullptr) return true;
  const int entries = source->GetCount();
  if (entries > kMaxEntries) return false;
  if (count < 0) count = 0;
  for (int j = 0; j < entries; ++j) {
    CEntry& window = m_windows[j];
    window.m_source = &source->GetAt(j);
    window.m_first = first;
    window.m_count = count;
    const int readable = window.m_source->GetCount() - first;
    // A source entry of 5 values with first 3 and count 4 has 2 readable; indexes 2 and 3 read 0.
    // With first 6 the difference is -1, held to 0.
    window.m_readable = readable < 0 ? 0 : readable < count ? readable : count;
  }
  // As TrimTrailingZeroVariations: ordered comparisons, so a NaN counts as 0.
  int kept = entries;
  for (; kept >= 2; --kept) {
    const CEntry& window = m_windows[kept - 1];
    bool zero = true;
    // Values past the readable part read 0, so they cannot keep an entry.
    for (int i = 0; i < window.m_readable && zero; ++i) {
      const float v = window.m_source->GetValue(first + i);
      if (v < 0.0f || v > 0.0f) zero = false;
    }
    if (!zero) break;
  }
  m_entries = kept;
  return true;
}

// Checks the entries left after trimming; a short entry that was trimmed away does not count, and
// a window without entries is whole.
bool CParamsVariationsWindow::IsWhole() const {
  for (int j = 0; j < m_entries; ++j) {
    if (m_windows[j].m_readable < m_windows[j].m_count) return false;
  }
  return true;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
