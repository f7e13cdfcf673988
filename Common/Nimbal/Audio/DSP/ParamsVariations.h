#pragma once
// Parameter variations: a block's parameter values and their course over the
// block, so that a filter can ramp a parameter sample by sample.
//
// Entry 0 holds each parameter's value at the first sample; entry 1 its
// increment, added to the value after every sample; entry 2 the change of the
// increment, added to the increment after every sample before the value
// advances. Readers use at most entries 0 to 2 and take missing ones as 0; a
// list without entries (or no list at all) brings no parameter data, and entry
// 0 alone means "hold these values for the block". A filter whose parameter
// works in another domain (dB turned into a gain) applies the entries there.
//
// A list belongs to the code that fills it and is valid only during the call
// that receives it. Storage only grows while blocks are refilled, so once the
// largest size has been reached a block allocates nothing.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

class IParamsVariations {
public:
  virtual int GetCount() const = 0;  // [audio]
  // Entry i, one float per parameter of the receiving filter; 0 <= i < GetCount().  [audio]
  virtual const Containers::IConstValueVector<float>& GetAt(int index) const = 0;
  virtual ~IParamsVariations() {}
};

// A resizable float list. Indexes are not checked.
class CDynamicParamsValues : public Containers::IValueVector<float> {
public:
  using Values = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

  // count values, copied from source when given, else 0.
  explicit CDynamicParamsValues(int count = 0, const float* source = nullptr);
  CDynamicParamsValues(const CDynamicParamsValues& other);
  // Takes the other's count and values; the storage grows when too small and
  // shrinks to the count when it is more than one value too large.
  CDynamicParamsValues& operator=(const CDynamicParamsValues& other);
  ~CDynamicParamsValues() override {}

  int GetCount() const override { return m_values.GetCount(); }                // [audio]
  float GetValue(int index) const override { return m_values[index]; }          // [audio]
  void SetValue(int index, float value) override { m_values[index] = value; }  // [audio]

  // Sets the count; the first values stay. Storage is reallocated when the
  // count exceeds the capacity (to max(count, capacity + 1)) or, with shrink,
  // when it falls below capacity - 1.  [audio]
  void SetCount(int count, bool shrink = false) { m_values.Resize(count, shrink); }
  // Makes room for count values without changing the count.  [main]
  void Reserve(int count);
  int GetCapacity() const { return m_values.GetCapacity(); }
  float* GetBuffer() { return m_values.GetBuffer(); }
  const float* GetBuffer() const { return m_values.GetBuffer(); }

private:
  Values m_values;
};

class CDynamicParamsVariations : public IParamsVariations {
public:
  using Entries = Core::TDynamicVector<CDynamicParamsValues, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  // `entries` entries of paramsCount values each (0 until written).
  explicit CDynamicParamsVariations(int entries = 0, int paramsCount = 0);
  CDynamicParamsVariations(const CDynamicParamsVariations& other);
  CDynamicParamsVariations& operator=(const CDynamicParamsVariations& other);
  ~CDynamicParamsVariations() override {}

  int GetCount() const override { return m_entries.GetCount(); }
  const Containers::IConstValueVector<float>& GetAt(int index) const override { return m_entries[index]; }
  // Entry i, writable.  [audio]
  CDynamicParamsValues& GetAt(int index) { return m_entries[index]; }

  // Sets the number of entries; the first ones stay. Entries that come back
  // into use are empty but keep the storage they had, so regrowing within the
  // capacity allocates nothing.  [audio]
  void Resize(int count, bool shrink = false);
  int GetCapacity() const { return m_entries.GetCapacity(); }

  // Gives every entry count values (see CDynamicParamsValues::SetCount).  [audio]
  void SetParamsCount(int count, bool shrink = false);

  // Makes room for `entries` entries of paramsCount values each without changing
  // any count, so that filling up to that size later allocates nothing.  [main]
  void Reserve(int entries, int paramsCount);

  // Drops trailing entries whose values are all 0 (an entry without values
  // counts as all 0; so does a NaN, the test being ordered), never entry 0.
  // The storage is kept.  [audio]
  void TrimTrailingZeroVariations();

  // Fills a ramp from current towards targets over a block of `samples`:
  // two entries, entry 0 the targets and entry 1 zeros; then for every
  // parameter whose target differs from its current value (a NaN on either side
  // counts as equal) and only when samples > 0: entry 0 takes the current value,
  // entry 1 the increment (target - current) / samples computed in double, and
  // current takes the target. An empty block ramps nothing and leaves current
  // as it was, so the next block ramps instead. The parameter count is that of
  // targets; current must hold as many values. Returns true when some
  // parameter ramps.  [audio]
  bool SetRamp(Containers::IValueVector<float>& current, const Containers::IConstValueVector<float>& targets,
               int samples);

private:
  Entries m_entries;
};

// Parameters [first, first + count) of another list's entries 0 to 2, read in
// place: the entries a copy of that slice would keep after
// TrimTrailingZeroVariations, each of `count` values, a value past the end of
// a shorter source entry reading 0. Saves copying a filter's slice every block;
// the source is borrowed for the call that receives the window.
class CParamsVariationsWindow : public IParamsVariations {
public:
  static const int kMaxEntries = 3;

  // Aims the window at source (none: no entries). Returns false, leaving no
  // entries, when source has more entries than the window shows.  [audio]
  bool Set(const IParamsVariations* source, int first, int count);
  // Whether every shown entry of the source holds the whole slice.  [audio]
  bool IsWhole() const;

  int GetCount() const override { return m_entries; }  // [audio]
  const Containers::IConstValueVector<float>& GetAt(int index) const override { return m_windows[index]; }

private:
  class CEntry : public Containers::IConstValueVector<float> {
  public:
    int GetCount() const override { return m_count; }
    float GetValue(int index) const override {
      return index >= 0 && index < m_readable ? m_source->GetValue(m_first + index) : 0.0f;
    }

    const Containers::IConstValueVector<float>* m_source = nullptr;
    int m_first = 0;
    int m_count = 0;
    int m_readable = 0;  // indexes below it lie in the source
  };

  CEntry m_windows[kMaxEntries];
  int m_entries = 0;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
