#pragma once
// A cascade of second-order sections and an optional first-order stage, in
// double precision; the crossovers hold their Butterworth filters in it.
//
//   x ──> section 0 ──> section 1 ──> ... ──> section used-1 ──> [first-order stage] ──> y
//
//   section:      y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2;  x2 = x1, x1 = x, y2 = y1, y1 = y
//   first order:  y = b0 x + b1 x1 + a1 y1;                  x1 = x, y1 = y
//
// The feedback terms are added. The sections are a plain array so that the
// audio loop runs without indirection; their owner designs the coefficients
// and may run the sections itself. The order changes only within the
// allocation made at construction, so nothing here allocates after it.

#include <memory>

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

template <class T>
class TFiltersCascade;

template <>
class TFiltersCascade<float> {
public:
  struct CSection {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;  // coefficients
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;            // previous inputs and outputs

    double Process(double x) {
      const double y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      return y;
    }
    void ClearState() { x1 = x2 = y1 = y2 = 0.0; }
  };

  struct COddStage {
    double b0 = 0.0, b1 = 0.0, a1 = 0.0;  // coefficients
    double x1 = 0.0, y1 = 0.0;            // previous input and output

    double Process(double x) {
      const double y = b0 * x + b1 * x1 + a1 * y1;
      x1 = x;
      y1 = y;
      return y;
    }
    void ClearState() { x1 = y1 = 0.0; }
  };

  TFiltersCascade(const TFiltersCascade& other);
  // Copies coefficients and states; reallocates only when the allocations differ.
  TFiltersCascade& operator=(const TFiltersCascade& other);
  virtual ~TFiltersCascade();

  // The used sections in order, then the first-order stage when in use.  [audio]
  double Process(double x) {
    for (int i = 0; i < usedSections; ++i) x = sections[i].Process(x);
    if (useOddStage) x = oddStage.Process(x);
    return x;
  }
  // Clears the state of every section and of the first-order stage.  [audio]
  void ClearState();

  bool useOddStage = false;           // the first-order stage is in use
  std::unique_ptr<CSection[]> sections;  // allocatedSections entries (none when 0)
  COddStage oddStage;
  int allocatedSections = 0;
  int usedSections = 0;               // at most allocatedSections

protected:
  // `count` sections allocated and used, coefficients and states 0.
  TFiltersCascade(int count, bool odd);
};

template <class T>
class TButterworthFilter;

template <>
class TButterworthFilter<float> : public TFiltersCascade<float> {
public:
  // order / 2 sections (no array below order 2), the first-order stage when the
  // order is odd, everything 0; pole spacing pi / order (0 for no order).
  explicit TButterworthFilter(int order);
  TButterworthFilter(const TButterworthFilter& other) = default;
  TButterworthFilter& operator=(const TButterworthFilter& other) = default;
  ~TButterworthFilter() override;

  // A new order within the allocation: min(order / 2, allocated) sections in
  // use, the first-order stage for odd orders, the state of sections (and of the
  // stage) newly taken into use cleared, and the new pole spacing. No
  // allocation.  [audio]
  void SetOrder(int order);

  static double PoleSpacing(int order);

  double poleSpacing = 0.0;  // pi / order, for the coefficient design
  double gain = 1.0;         // overall gain of the design; not applied by Process
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
