/*
 * Draws a mixer's frequency responses as chains of function objects: a band curve multiplies a
 * band filter's curve by the band's response, a total sums all bands through the crossovers, and
 * both end in a shared decibel converter. The constructors create every object with its final
 * member count but leave the members unset, so Connect has to run before a curve is evaluated, on
 * a copy as well. Connect wires the chains and publishes their addresses. Update then replaces
 * members when the switches or crossovers changed and passes the band filters' dirty flags on to
 * the published curves. Totals fill the first slots, and the band curves follow.
 */
#include "PluginsFilters/MixerResponseCurves.h"

#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace PluginsFilters {

using Nimbal::Audio::DSP::CBandResponses;
using Nimbal::Audio::DSP::CMultibandFilterBase;
using Nimbal::Audio::DSP::IFilter;
using Nimbal::Math::IFunction;

namespace {

// Band filter b's curve for a channel; a channel it has no curve for is flat.
const IFunction* BandCurve(const IFilter* filter, int channel) {
  // The constant 1 is neutral both as a factor in a band product and as a band's gain in a total,
  // so a missing filter leaves the rest of the chain unaltered.
  if (filter == nullptr) return &CBandResponses::GetOne();
  const auto& curves = filter->GetCurveOutputs();
  return channel >= 0 && channel < curves.GetCount() ? &curves.GetValue(channel) : &CBandResponses::GetOne();
}

// Band filter b's dirty flag for a channel, or null.
Nimbal::Core::IDirty* BandFlag(IFilter* filter, int channel) {
  if (filter == nullptr) return nullptr;
  IFilter::DirtyFlags& flags = filter->GetCurveOutputsDirty();
  return channel >= 0 && channel < flags.GetCount() ? &flags.GetAt(channel) : nullptr;
}

}  // namespace

// Negative band counts and slopes become 0. The curve count uses the clamped m_bandCount and sizes
// the flags, so the header must keep declaring m_bandCount, m_count and m_dirtyFlags in that
// order. With 4 bands, 2 band channels and 2 total channels, the count is 4 · 2 + 2 = 10.
CMixerResponseCurves::CMixerResponseCurves(const std::vector<int>& bandChannels, const std::vector<int>& totalChannels,
                                           int bandCount, int maxSlope)
    : m_bandChannels(bandChannels),
      m_totalChannels(totalChannels),
      m_bandCount(bandCount > 0 ? bandCount : 0),
      m_maxSlope(maxSlope > 0 ? maxSlope : 0),
      m_count(m_bandCount * static_cast<int>(bandChannels.size()) + static_cast<int>(totalChannels.size())),
      m_dirtyFlags(m_count) {
  Build();
}

// The operations are built anew because the other object's chains hold pointers to its own
// products, totals and converter; sharing them would tie this copy to the other's lifetime.
CMixerResponseCurves::CMixerResponseCurves(const CMixerResponseCurves& other)
    : m_bandChannels(other.m_bandChannels),
      m_totalChannels(other.m_totalChannels),
      m_bandCount(other.m_bandCount),
      m_maxSlope(other.m_maxSlope),
      m_count(other.m_count),
      m_dirtyFlags(other.m_dirtyFlags) {
  Build();
}

CMixerResponseCurves::~CMixerResponseCurves() {
  // Compositions before what they point at.
  m_compositions.reset();
  m_totals.clear();
  m_bandProducts.reset();
}

void CMixerResponseCurves::Build() {
  // Every operation gets its final member count here: rewiring only replaces members.
  const int bandCurves = m_bandCount * static_cast<int>(m_bandChannels.size());
  const int totals = static_cast<int>(m_totalChannels.size());
  // An array has at least one element even when there is nothing to draw, so the pointer is never
  // null; the loops still run over the real count.
  m_bandProducts.reset(new CProduct[bandCurves > 0 ? bandCurves : 1]);
  for (int c = 0; c < bandCurves; ++c) m_bandProducts[c].SetCount(2);
  // Room for every crossover at the steepest slope: a cascade holds up to
  // half its order in second-order sections.
  for (int i = 0; i < totals; ++i) {
    // N bands meet at N - 1 crossovers, and no band or a single one needs none. With 4 bands and a
    // maximum slope of 8 this reserves 3 crossovers of 4 sections each.
    m_totals.emplace_back(new Nimbal::Audio::DSP::Algorithm::CCrossoverSumResponse(
        m_bandCount > 1 ? m_bandCount - 1 : 0, m_maxSlope / 2));
    m_totals.back()->SetCount(m_bandCount);
  }
  m_compositions.reset(new Nimbal::Math::CFunctionsComposition[m_count > 0 ? m_count : 1]);
  for (int c = 0; c < m_count; ++c) m_compositions[c].SetCount(2);
  // The trailing parentheses set every element to false; without them the array would start with
  // indeterminate values.
  m_totalChanged.reset(new bool[totals > 0 ? totals : 1]());
  m_decibels.SetMindB(-200.0f);
  m_decibels.SetMaxdB(200.0f);
}

// With followState false the band counts as processed and heard whatever its switches say, which
// is how Connect wires it; Update passes true to follow the bypass, the cross-fader and the active
// band count.
void CMixerResponseCurves::WireProduct(CProduct& product, CMultibandFilterBase& bands,
                                       const CBandResponses& responses, int band, int channel, bool followState) {
  const bool processed = !followState || bands.GetBypassManager(band).IsActive();
  // The range tests come first, so the cross-fader is asked only for a band that is in use. Its
  // second side selected means the band is silent.
  const bool heard = !followState || (band < bands.GetActiveBandCount() && band < m_bandCount &&
                                      !bands.GetCrossFader(band).IsSecondSelected());
  product.SetFunction(0, processed ? BandCurve(&bands.GetBandFilter(band), channel) : &CBandResponses::GetOne());
  const IFunction* response = responses.GetBandResponse(band);
  // A missing response counts as silence too: the zero factor makes the whole product 0 whatever
  // the band filter's curve gives.
  product.SetFunction(1, heard && response != nullptr ? response : &CBandResponses::GetZero());
}

void CMixerResponseCurves::WireTotal(int total, CMultibandFilterBase& bands, bool followState) {
  Nimbal::Audio::DSP::Algorithm::CCrossoverSumResponse& sum = *m_totals[size_t(total)];
  // Every total reads bank 0, whatever channel it stands for. A splitter with no crossover
  // channels has no such bank, so the sum then runs with no active crossover.
  if (bands.GetCrossovers().GetChannelCount() > 0) {
    sum.TakeCrossovers(bands.GetCrossovers().GetBank(0), bands.GetSampleRate());
  } else {
    sum.SetActiveCrossovers(0);
  }
  const int channel = m_totalChannels[size_t(total)];
  for (int b = 0; b < m_bandCount; ++b) {
    const bool processed = !followState || bands.GetBypassManager(b).IsActive();
    const bool heard =
        !followState || (b < bands.GetActiveBandCount() && !bands.GetCrossFader(b).IsSecondSelected());
    const IFunction* gain = processed ? BandCurve(&bands.GetBandFilter(b), channel) : &CBandResponses::GetOne();
    // A silent band keeps its place with gain 0 instead of being removed, so the member count set
    // in Build stays valid and nothing is reallocated.
    sum.SetFunction(b, heard ? gain : &CBandResponses::GetZero());
  }
}

void CMixerResponseCurves::Connect(CMultibandFilterBase& bands, const CBandResponses& responses,
                                   CurveOutputs& outputs) {
  const int totals = static_cast<int>(m_totalChannels.size());
  outputs.Resize(m_count);
  for (int k = 0; k < static_cast<int>(m_bandChannels.size()); ++k) {
    for (int b = 0; b < m_bandCount; ++b) {
      // Band curves are grouped by channel, then by band, after the totals. With 2 totals and 3
      // bands, band 2 of the second channel has c = 1 · 3 + 2 = 5 and is published in slot 7.
      const int c = k * m_bandCount + b;
      WireProduct(m_bandProducts[c], bands, responses, b, m_bandChannels[k], false);
      Nimbal::Math::CFunctionsComposition& composition = m_compositions[totals + c];
      // Member 0 is the inner function and member 1 is applied to its result, so the linear gain
      // is formed first and converted to decibels after.
      composition.SetFunction(0, &m_bandProducts[c]);
      composition.SetFunction(1, &m_decibels);
      outputs.GetVector()[totals + c] = &composition;
    }
  }
  for (int i = 0; i < totals; ++i) {
    WireTotal(i, bands, false);
    m_compositions[i].SetFunction(0, m_totals[size_t(i)].get());
    m_compositions[i].SetFunction(1, &m_decibels);
    outputs.GetVector()[i] = &m_compositions[i];
  }
  for (int c = 0; c < m_count; ++c) m_dirtyFlags.GetVector()[c].SetDirty();
}

// Runs in two passes because a band filter has one flag per channel, which may concern both a band
// curve and a total. The first pass clears the flags of the band channels and notes the affected
// totals in m_totalChanged; the second handles the flags of channels that only a total uses.
void CMixerResponseCurves::Update(bool switched, CMultibandFilterBase& bands, const CBandResponses& responses) {
  const int totals = static_cast<int>(m_totalChannels.size());
  for (int i = 0; i < totals; ++i) m_totalChanged[i] = false;

  for (int b = 0; b < m_bandCount; ++b) {
    IFilter* filter = &bands.GetBandFilter(b);
    for (int k = 0; k < static_cast<int>(m_bandChannels.size()); ++k) {
      const int channel = m_bandChannels[k];
      const int c = k * m_bandCount + b;
      if (switched) WireProduct(m_bandProducts[c], bands, responses, b, channel, true);
      Nimbal::Core::IDirty* flag = BandFlag(filter, channel);
      // The flag is read before it is reset, since the totals below still need to know that it was
      // set.
      const bool changed = flag != nullptr && flag->IsDirty();
      if (switched || changed) {
        // It is cleared on a switch as well, so a change already covered by the rewiring is not
        // reported again at the next refresh.
        if (flag != nullptr) flag->ResetDirty();
        m_dirtyFlags.GetVector()[totals + c].SetDirty();
      }
      // A total that sums this channel changed with it.
      if (changed) {
        for (int i = 0; i < totals; ++i) {
          if (m_totalChannels[i] == channel) m_totalChanged[i] = true;
        }
      }
    }
  }
  if (switched) {
    for (int i = 0; i < totals; ++i) WireTotal(i, bands, true);
  }

  for (int i = 0; i < totals; ++i) {
    bool changed = m_totalChanged[i] || switched;
    for (int b = 0; b < m_bandCount; ++b) {
      // For a channel that is also a band channel the first pass has already cleared this flag,
      // and the total learns of the change through m_totalChanged. The loop goes on after the
      // first hit so that every band's flag is cleared; one left set would mark the total again
      // next time.
      Nimbal::Core::IDirty* flag = BandFlag(&bands.GetBandFilter(b), m_totalChannels[i]);
      if (flag != nullptr && flag->IsDirty()) {
        flag->ResetDirty();
        changed = true;
      }
    }
    if (changed) m_dirtyFlags.GetVector()[i].SetDirty();
  }
}

void CMixerResponseCurves::InitCurveOutputsInfo(
    Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& infos) const {
  using Nimbal::DataModel::Objects::CParamInfo;
  using Nimbal::DataModel::Objects::eParamTypeFloat;
  const int totals = static_cast<int>(m_totalChannels.size());
  infos.GetVector().Resize(m_count, true);
  const CParamInfo frequency(eParamTypeFloat, 20.0f, 22000.0f, 20.0f, "Frequency", "Hz", "");
  for (int c = 0; c < m_count; ++c) {
    // These limits describe the axis only. The curves themselves may reach ±200 dB, so a silent
    // band at -200 dB lies below the visible range.
    const CParamInfo gain(eParamTypeFloat, -60.0f, 60.0f, c < totals ? 0.0f : -60.0f, "Gain", "dB", "");
    Nimbal::DataModel::Objects::CCurveInfo& info = infos.GetVector()[c];
    info.SetXInfo(frequency);
    info.SetYInfo(gain);
    info.SetName(nullptr);
    info.SetComment(nullptr);
  }
}

}  // namespace PluginsFilters
