#pragma once
// Where a band splitter's combined parameter list keeps what, for a band
// filter of P parameters (band stride S = P + 5):
//
//   0                     "Bands"
//   1 + j·S               "Bj Bypass"
//   2 + j·S               "Bj Mute"
//   3 + j·S               "Bj Solo"
//   4 + j·S + i           band j's parameter i (0 ≤ i < P)
//   4 + j·S + P           "Freq j-j+1"   crossover j, above band j (Hz)
//   5 + j·S + P           "Slope j-j+1"  (Butterworth order)
//
// The last band has no crossover above it, so n bands make n·S − 1 entries.
// Plain arithmetic, usable on any thread.

namespace Nimbal {
namespace Audio {
namespace DSP {

class CMultibandParamLayout {
public:
  static constexpr int kBandsIndex = 0;

  // A negative count counts as 0.
  explicit CMultibandParamLayout(int bandParamsCount = 0) : m_p(bandParamsCount > 0 ? bandParamsCount : 0) {}

  int GetBandParamsCount() const { return m_p; }
  int GetBandStride() const { return m_p + 5; }
  int GetBypassIndex(int band) const { return 1 + band * GetBandStride(); }
  int GetMuteIndex(int band) const { return 2 + band * GetBandStride(); }
  int GetSoloIndex(int band) const { return 3 + band * GetBandStride(); }
  // Band j's parameter i; i = 0 is the first of the band filter's slice.
  int GetBandParamIndex(int band, int param = 0) const { return 4 + band * GetBandStride() + param; }
  int GetFrequencyIndex(int crossover) const { return GetBandParamIndex(crossover, m_p); }
  int GetSlopeIndex(int crossover) const { return GetFrequencyIndex(crossover) + 1; }
  // Entries of the whole list for bandCount bands (at least one).
  int GetCount(int bandCount) const { return (bandCount > 1 ? bandCount : 1) * GetBandStride() - 1; }

private:
  int m_p;
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
