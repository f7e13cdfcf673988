/*
 * Splits the input into frequency bands, runs one band filter on each and sums the results, with
 * bypass, mute and solo per band. In a block, Process copies the input to m_remainder, SplitBands
 * moves all but the last active band out of it, and RunBand takes the bands in rising order, band
 * 0 starting the sum and later ones merging into it. SetParamsValues hands each band its slice of
 * the values and sets switches and crossovers; block variations are sliced per band too. Init has
 * to run before audio, as it reserves the buffers for the block size set earlier.
 */
#include "Nimbal/Audio/DSP/MultibandFromFilterBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/CoreUtilities/Collection.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::eParamTypeBoolean;
using DataModel::Objects::eParamTypeFloat;
using DataModel::Objects::eParamTypeInteger;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstParamInfo;

namespace {

// Text beyond 63 characters is cut off. A format with one placeholder leaves b unread, which
// printf formatting permits.
Core::CCharString Format(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return Core::CCharString(text);
}

// Bands count from 0 in code and from 1 in names: band 0 with "Mute" gives "B1 Mute".
Core::CCharString Prefixed(int band, const char* name) {
  Core::CCharString text = Format("B%d ", band + 1);
  text.Append(name);
  return text;
}

}  // namespace

// Places the crossovers on a logarithmic scale: the lower half starts at 80 Hz and aims at 22000
// Hz whatever maxFrequency is, the upper half aims at maxFrequency. Four bands with a maximum of
// 22000 Hz and two digits give 80, 1300 and 5400 Hz.
float DefaultCrossoverFrequency(int crossover, int bandCount, float maxFrequency, int digits) {
  const int half = bandCount / 2;
  double f;
  if (crossover < half) {
    const float p = static_cast<float>(2 * crossover) / static_cast<float>(bandCount);
    f = std::pow(80.0, 1.0 - p) * std::pow(22000.0, static_cast<double>(p));
  } else {
    const float p0 = static_cast<float>(2 * (half - 1)) / static_cast<float>(bandCount);
    const float k = static_cast<float>(2 * (crossover + 1 - half)) / static_cast<float>(bandCount);
    const double top = maxFrequency;
    // The last lower crossover, worked out with maxFrequency in place of 22000. Four bands and
    // 22000 Hz give m = 1326.6; k = 0.5 then leads to about 5402 Hz before rounding.
    const float m = static_cast<float>(std::pow(80.0, 1.0 - p0) * std::pow(top, static_cast<double>(p0)));
    f = std::pow(static_cast<double>(m), 1.0 - k) * std::pow(top, static_cast<double>(k));
  }
  const float rounded = static_cast<float>(f);
  // The digit count below needs the logarithm of a positive, finite number; other results, and
  // digits of 0 or less, go back unrounded.
  if (!(rounded > 0.0f) || !std::isfinite(rounded) || digits <= 0) return rounded;
  // From 1 Hz up, t is the number of digits before the decimal point: 1326.6 has t = 4, so two
  // digits give d = 0.01 and floor(13.27 + 0.5) / 0.01 = 1300.
  const int t = static_cast<int>(std::log10(rounded) + 1.0);
  const double d = std::pow(10.0, digits - t);
  return static_cast<float>(std::floor(rounded * d + 0.5) / d);
}

// Cuts fractions off, so 2.9 means two bands, and keeps the result within 1 ... bandCount. The
// range tests come before the cast because converting a float that int can't hold is undefined.
// NaN and infinity give the middle count.
int ActiveBandCountFrom(float value, int bandCount) {
  if (!std::isfinite(value)) return (bandCount + 1) / 2;
  if (value < 1.0f) return 1;
  if (value >= static_cast<float>(bandCount)) return bandCount;
  return static_cast<int>(value);
}

// Appends "Bands", then for each band its switches, its own parameters and, except after the last,
// the frequency and slope of the crossover to the next band. SetParamsValues and UpdateCrossovers
// find values by index through CMultibandParamLayout, so this order and that layout have to change
// together.
void BuildMultibandParamsInfo(CMultibandParamInfos& infos, bool bypass, bool mute, bool solo, float minFrequency,
                              float maxFrequency, int digits, int maxSlope, int defaultSlope,
                              const IFilter::ConstParamsInfo& bandParams, int bandCount) {
  const int p = bandParams.GetCount();
  const int switches = (bypass ? 1 : 0) + (mute ? 1 : 0) + (solo ? 1 : 0);
  const int first = infos.GetCount();
  // One "Bands" entry, p + switches per band and two per crossover: p = 5, three switches and
  // three bands give 1 + 24 + 4 = 29, which is 10 * 3 - 1.
  const int added = (p + switches + 2) * bandCount - 1;
  infos.GetVector().Resize(first + added, false);

  // A slope n is the Butterworth order; each band side applies it twice, so
  // the band edges fall by 12·n dB per octave.
  Core::CCharString slopeTexts;
  for (int k = 1; k <= maxSlope; ++k) {
    if (k > 1) slopeTexts.Append(";");
    slopeTexts.Append(Format("%d dB/oct", 12 * k).GetString());
  }

  int index = first;
  // Starts each entry as a blank float description. The references it hands out stay valid because
  // the vector already has its full size.
  auto next = [&]() -> CParamInfo& {
    CParamInfo& info = infos.GetVector()[index++];
    info.CopyFrom(CParamInfo(eParamTypeFloat, 0.0f, 0.0f, 0.0f, "", "", ""));
    return info;
  };

  CParamInfo& bands = next();
  bands.SetName("Bands");
  bands.SetType(eParamTypeInteger);
  bands.SetMin(1.0f);
  bands.SetMax(static_cast<float>(bandCount));
  // The same count that ActiveBandCountFrom falls back to; the two have to stay equal.
  bands.SetDefault(static_cast<float>((bandCount + 1) / 2));
  bands.SetValueToText(new CParamValueToText("%.0f", false, "{value}"), true);

  const char* const switchNames[] = {"Bypass", "Mute", "Solo"};
  const bool switchOn[] = {bypass, mute, solo};
  for (int j = 0; j < bandCount; ++j) {
    for (int s = 0; s < 3; ++s) {
      if (!switchOn[s]) continue;
      CParamInfo& info = next();
      info.SetName(Prefixed(j, switchNames[s]).GetString());
      info.SetType(eParamTypeBoolean);
      info.SetMin(0.0f);
      info.SetMax(1.0f);
      info.SetDefault(0.0f);
      info.SetValueToText(new CEnumToText("Off;On", 0), true);
    }
    for (int i = 0; i < p; ++i) {
      // Doesn't go through next(): the band filter's whole description is taken over, range and
      // default included, and only the name changes.
      CParamInfo& info = infos.GetVector()[index++];
      info.CopyFrom(bandParams.GetAt(i));
      info.SetName(Prefixed(j, bandParams.GetAt(i).GetName()).GetString());
    }
    // A crossover lies between two bands, so the last band adds none.
    if (j == bandCount - 1) break;

    CParamInfo& frequency = next();
    frequency.SetName(Format("Freq %d-%d", j + 1, j + 2).GetString());
    frequency.SetType(eParamTypeFloat);
    frequency.SetUnit("Hz");
    frequency.SetMin(minFrequency);
    frequency.SetMax(maxFrequency);
    frequency.SetDefault(DefaultCrossoverFrequency(j, bandCount, maxFrequency, digits));
    frequency.SetValueToText(new CParamValueToText("%.0f", false, "{value}"), true);

    CParamInfo& slope = next();
    slope.SetName(Format("Slope %d-%d", j + 1, j + 2).GetString());
    slope.SetType(eParamTypeInteger);
    slope.SetMin(1.0f);
    slope.SetMax(static_cast<float>(maxSlope));
    slope.SetDefault(static_cast<float>(defaultSlope));
    // Slopes start at 1, so the texts are numbered from 1; the switches above start at 0.
    slope.SetValueToText(new CEnumToText(slopeTexts.GetString(), 1), true);
  }
}

// Lists the outputs band after band, the order in which CollectBandOutputs writes the values. With
// infos empty at the start, description i therefore belongs to value i.
void BuildMultibandOutputParamsInfo(CMultibandParamInfos& infos, const IFilter::ConstParamsInfo& bandOutputs,
                                    int bandCount) {
  const int q = bandOutputs.GetCount();
  int index = infos.GetCount();
  infos.GetVector().Resize(index + q * bandCount, false);
  for (int b = 0; b < bandCount; ++b) {
    for (int i = 0; i < q; ++i) {
      CParamInfo& info = infos.GetVector()[index++];
      info.CopyFrom(bandOutputs.GetAt(i));
      info.SetName(Prefixed(b, bandOutputs.GetAt(i).GetName()).GetString());
    }
  }
}

// The array needs at least one filter even if bandCount is 0 or less, as the count is raised to 1.
// Band 0 stands for all: its channel counts and its parameter and output lists are taken for every
// band, so the bands have to be alike.
CMultibandFilterBase::CMultibandFilterBase(const CSettings& settings, IFilter* const* bands)
    : m_settings(settings),
      m_bands(bands, bands + std::max(settings.bandCount, 1)),
      m_inputChannels(bands[0]->GetProcessInfo().GetInputs().GetCount()),
      m_outputChannels(bands[0]->GetProcessInfo().GetOutputs().GetCount()),
      m_crossFaders(std::max(settings.bandCount, 1)),
      m_crossovers(m_inputChannels, std::max(settings.bandCount, 1), settings.maxSlope, settings.defaultSlope,
                   settings.minFrequency, settings.maxFrequency),
      m_outputValues(bands[0]->GetOutputParamsInfo().GetCount() * std::max(settings.bandCount, 1), nullptr),
      m_activeBands(std::max(settings.bandCount, 1)) {
  m_settings.bandCount = std::max(settings.bandCount, 1);
  const int n = m_settings.bandCount;
  for (int j = 0; j < n; ++j) m_bypassManagers.emplace_back(new CFilterBypassManager());
  m_stringOutputs.GetVector().Resize(bands[0]->GetStringOutputsInfo().GetCount() * n, false);
  // The slices are placed before Init, so that values handed over early reach
  // the right parameters.
  m_bandParamsCount = bands[0]->GetParamsInfo().GetCount();
  m_crossovers.SetBandParamsCount(m_bandParamsCount);

  // All three switches are asked for, since UpdateCrossovers looks them up for every band.
  BuildMultibandParamsInfo(m_paramsInfo, true, true, true, m_settings.minFrequency, m_settings.maxFrequency, 2,
                           m_settings.maxSlope, m_settings.defaultSlope, bands[0]->GetParamsInfo(), n);
  BuildMultibandOutputParamsInfo(m_outputParamsInfo, bands[0]->GetOutputParamsInfo(), n);
  InitCommon();
}

// The array has to hold as many filters as the other object has bands. Settings, descriptions,
// faders and switch states are copied, while buffers and views are built anew, because views point
// into their owner's memory.
CMultibandFilterBase::CMultibandFilterBase(const CMultibandFilterBase& other, IFilter* const* bands)
    : IFilter(),
      m_settings(other.m_settings),
      m_bands(bands, bands + other.m_settings.bandCount),
      m_inputChannels(other.m_inputChannels),
      m_outputChannels(other.m_outputChannels),
      m_crossFaders(other.m_crossFaders),
      m_crossovers(other.m_inputChannels, other.m_settings.bandCount, other.m_settings.maxSlope,
                   other.m_settings.defaultSlope, other.m_settings.minFrequency, other.m_settings.maxFrequency),
      m_paramsInfo(other.m_paramsInfo),
      m_outputParamsInfo(other.m_outputParamsInfo),
      m_stringOutputsInfo(other.m_stringOutputsInfo),
      m_curveOutputsInfo(other.m_curveOutputsInfo),
      m_surfaceOutputsInfo(other.m_surfaceOutputsInfo),
      m_outputValues(other.m_outputValues),
      m_responsesDirty(other.m_responsesDirty),
      m_activeBands(other.m_activeBands),
      m_tailActive(other.m_tailActive),
      m_settleSwitches(other.m_settleSwitches),
      m_sampleRate(other.m_sampleRate),
      m_bandParamsCount(other.m_bandParamsCount),
      m_maxBlockSize(other.m_maxBlockSize) {
  for (const auto& manager : other.m_bypassManagers) m_bypassManagers.emplace_back(new CFilterBypassManager(*manager));
  // Only the size is taken over; InitCommon fills in the texts from this object's own bands.
  m_stringOutputs.GetVector().Resize(other.m_stringOutputs.GetCount(), false);
  m_crossovers.SetKernels(other.m_crossovers.GetKernels());
  m_crossovers.SetSampleRate(m_sampleRate);
  m_crossovers.SetBandParamsCount(m_bandParamsCount);
  InitCommon();
  // A sample rate of 0 means Init has not run yet and will reserve the buffers itself.
  if (m_sampleRate != 0.0) PrepareBuffers();
}

CMultibandFilterBase::~CMultibandFilterBase() {}

// Gives the buffers their channels but no sample memory, which PrepareBuffers reserves. Both
// constructors end here, after the output lists have their sizes, because CollectBandOutputs
// writes into them.
void CMultibandFilterBase::InitCommon() {
  m_remainder.GetVector().Resize(m_inputChannels, false);
  // The last active band plays from m_remainder, so n bands need n - 1 split buffers. A single
  // band still gets one, which keeps the array from being empty.
  const int splits = std::max(m_settings.bandCount - 1, 1);
  m_bandInputs.reset(new CDynamicAudioStreams[splits]);
  m_splitStreams = splits;
  for (int j = 0; j < splits; ++j) m_bandInputs[j].GetVector().Resize(m_inputChannels, false);
  m_bandInputViews.assign(static_cast<size_t>(splits) * std::max(m_inputChannels, 0), CStreamView{nullptr, 0, 1});
  m_bandOutput.GetVector().Resize(m_outputChannels, false);
  const size_t views = std::max(m_outputChannels, 0);
  m_outputViews.resize(views);
  m_bandOutputViews.resize(views);
  // No block has a negative length, so -1 makes the next SizeStreams set the counts.
  m_sizedSamples = -1;
  m_responsesDirty = true;
  CollectBandOutputs();
}

// Reserves memory for blocks of up to m_maxBlockSize samples. It runs from Init and the copy
// constructor, so a size set later takes effect here only at the next Init.
void CMultibandFilterBase::PrepareBuffers() {
  for (CDynamicAudioStreams* streams : {&m_remainder, &m_bandOutput}) {
    for (int c = 0; c < streams->GetCount(); ++c) streams->GetVector()[c].Reserve(m_maxBlockSize);
  }
  for (int j = 0; j < m_splitStreams; ++j) {
    CDynamicAudioStreams& streams = m_bandInputs[j];
    for (int c = 0; c < streams.GetCount(); ++c) streams.GetVector()[c].Reserve(m_maxBlockSize);
  }
  for (int j = 0; j < m_settings.bandCount; ++j) m_bypassManagers[j]->Prepare(*m_bands[j], m_maxBlockSize);
  // Room for three entries, the values and their first and second changes, for the case in which
  // DemuxBandVariations has to copy.
  m_bandVariations.Reserve(3, m_bandParamsCount);
  // Reserving can move the samples, so the cached views are read again last.
  ReadBandInputViews();
}

void CMultibandFilterBase::SizeStreams(int samples) {
  // Hosts keep one block size: the counts are set once, not every block.
  if (samples == m_sizedSamples) return;
  m_sizedSamples = samples;
  for (CDynamicAudioStreams* streams : {&m_remainder, &m_bandOutput}) {
    for (int c = 0; c < streams->GetCount(); ++c) streams->GetVector()[c].SetSamplesCount(samples);
  }
  for (int j = 0; j < m_splitStreams; ++j) {
    CDynamicAudioStreams& streams = m_bandInputs[j];
    for (int c = 0; c < streams.GetCount(); ++c) streams.GetVector()[c].SetSamplesCount(samples);
  }
  // The views carry each buffer's sample count and would otherwise keep the previous block's.
  ReadBandInputViews();
}

// Fills a flat table with all channels of split 0, then of split 1 and so on: in stereo, split 2,
// channel 1 is entry 2 * 2 + 1 = 5. It has to run after each change to the split buffers' memory
// or length.
void CMultibandFilterBase::ReadBandInputViews() {
  const int channels = std::max(m_inputChannels, 0);
  for (int j = 0; j < m_splitStreams; ++j) {
    CDynamicAudioStreams& streams = m_bandInputs[j];
    for (int c = 0; c < channels; ++c) {
      m_bandInputViews[j * channels + c] =
          c < streams.GetCount() ? streams.GetVector()[c].GetView() : CStreamView{nullptr, 0, 1};
    }
  }
}

const DataModel::Objects::IConstProductInfo& CMultibandFilterBase::GetProductInfo() const {
  return m_bands[0]->GetProductInfo();
}

const IProcessInfo& CMultibandFilterBase::GetProcessInfo() const { return m_bands[0]->GetProcessInfo(); }

IOutputDataSync* CMultibandFilterBase::GetOutputDataSync() { return m_bands[0]->GetOutputDataSync(); }

void CMultibandFilterBase::SetMaxBlockSize(int samples) {
  // A negative size counts as 0 for the own buffers; the bands get the number as it came.
  m_maxBlockSize = samples > 0 ? samples : 0;
  for (IFilter* band : m_bands) band->SetMaxBlockSize(samples);
}

// SetMaxBlockSize belongs before this call, because the buffers are reserved here. Each band can
// report failure through the shared ok, and then no defaults are applied.
void CMultibandFilterBase::Init(double sampleRate, bool& ok) {
  m_sampleRate = sampleRate;
  m_tailActive = false;
  // Until the first Process call, switch changes jump to their end instead of fading, so playback
  // starts in the state the parameters ask for.
  m_settleSwitches = true;
  m_crossovers.SetSampleRate(sampleRate);
  m_crossovers.ClearState();
  for (IFilter* band : m_bands) band->Init(sampleRate, ok);
  // Read again after the bands' own Init, as every parameter index depends on this count.
  m_bandParamsCount = m_bands[0]->GetParamsInfo().GetCount();
  m_crossovers.SetBandParamsCount(m_bandParamsCount);
  for (int j = 0; j < m_settings.bandCount; ++j) {
    m_bypassManagers[j]->SetSampleRate(sampleRate);
    m_bypassManagers[j]->SetFadeTime(kFadeMilliseconds);
    m_crossFaders[j].SetSampleRate(sampleRate);
    m_crossFaders[j].SetFadeTime(kFadeMilliseconds);
  }
  PrepareBuffers();
  if (ok) {
    SetParamsValues(CParamsValues::FromDefaults(GetParamsInfo()));
  }
}

// Gives the sample memory back but keeps the channel counts, so that a later Init only has to
// reserve again.
void CMultibandFilterBase::ReleaseResources() {
  for (int j = 0; j < m_splitStreams + 2; ++j) {
    // Index 0 is the remainder, 1 the band output and 2 onwards the split buffers.
    CDynamicAudioStreams& streams = j == 0 ? m_remainder : j == 1 ? m_bandOutput : m_bandInputs[j - 2];
    const int count = streams.GetCount();
    streams.GetVector().Resize(0, true);
    streams.GetVector().Resize(count, false);
  }
  m_sizedSamples = -1;
  // The old views point at memory that was just given up.
  ReadBandInputViews();
  for (IFilter* band : m_bands) band->ReleaseResources();
}

// One slice object is moved from band to band without copying the values. It lives only in this
// call, so a band has to take what it needs before returning.
void CMultibandFilterBase::SetParamsValues(const Containers::IConstValueVector<float>& values) {
  const int count = values.GetCount();
  const int p = m_bandParamsCount;
  const CMultibandParamLayout layout(p);
  CConstParamsValuesDeMux slice(values);
  for (int j = 0; j < m_settings.bandCount; ++j) {
    const int first = layout.GetBandParamIndex(j);
    // A short list gives a band fewer values or none: with 20 values, p = 5 and first = 18 the
    // range holds 2, with first = 22 it holds 0.
    slice.SetRange(first, std::max(0, std::min(p, count - first)));
    m_bands[j]->SetParamsValues(slice);
  }
  UpdateCrossovers(values);
}

// Turns the switches into two states per band: bypassed, where the band filter is passed by, and
// silenced, where the output fades to nothing. Bypass sets only the first; mute, or a solo
// elsewhere, sets both. With solo on band 1 of three, bands 0 and 2 are bypassed and silenced.
void CMultibandFilterBase::UpdateCrossovers(const Containers::IConstValueVector<float>& values) {
  const int count = values.GetCount();
  const CMultibandParamLayout layout(m_bandParamsCount);
  const int n = m_settings.bandCount;
  // A switch missing from a short list counts as off.
  auto on = [&](int index) { return index < count && values.GetValue(index) > 0.5f; };

  bool anySolo = false;
  for (int j = 0; j < n && !anySolo; ++j) anySolo = on(layout.GetSoloIndex(j));
  bool switched = false;
  for (int j = 0; j < n; ++j) {
    const bool bypass = on(layout.GetBypassIndex(j));
    const bool mute = on(layout.GetMuteIndex(j));
    const bool outsoloed = anySolo && !on(layout.GetSoloIndex(j));
    const bool bypassed = bypass || mute || outsoloed;
    const bool silenced = mute || outsoloed;
    // Compared before the setters below overwrite the old states; afterwards no change could be
    // seen.
    switched = switched || m_bypassManagers[j]->IsBypassed() != bypassed ||
               m_crossFaders[j].IsSecondSelected() != silenced;
    m_bypassManagers[j]->SetBypass(bypassed);
    m_crossFaders[j].Select(silenced);
    if (m_settleSwitches) {
      m_bypassManagers[j]->Settle();
      m_crossFaders[j].Settle();
    }
  }

  const int bands = CMultibandParamLayout::kBandsIndex;
  // A missing value is passed as NaN, which selects the default band count.
  m_activeBands = ActiveBandCountFrom(count > bands ? values.GetValue(bands) : NAN, n);
  // The responses (and the curves drawn from them) are refreshed only when
  // the crossovers or a band's switching changed.
  if (m_crossovers.UpdateCrossovers(values, m_activeBands) || switched) m_responsesDirty = true;
}

// Points m_bandSlice at the band's part of the block's variations, or at an empty list when there
// are none. The slice is shared by all bands and holds only until the next call, so it has to be
// used up before the next band's turn.
void CMultibandFilterBase::DemuxBandVariations(int band, const IParamsVariations* variations) {
  if (m_bandVariations.GetCount() != 0) m_bandVariations.Resize(0);
  m_bandSlice = &m_bandVariations;
  if (variations == nullptr || variations->GetCount() == 0) return;
  const int entries = variations->GetCount();
  const int p = m_bandParamsCount;
  const int first = CMultibandParamLayout(p).GetBandParamIndex(band);
  // The window shows the band's range in place; values are copied only when it can't be set.
  if (m_bandWindow.Set(variations, first, p)) {
    m_bandSlice = &m_bandWindow;
    return;
  }
  m_bandVariations.Resize(entries);
  m_bandVariations.SetParamsCount(p);
  for (int v = 0; v < entries; ++v) {
    const Containers::IConstValueVector<float>& source = variations->GetAt(v);
    const int available = source.GetCount();
    CDynamicParamsValues& entry = m_bandVariations.GetAt(v);
    // Parameters past the end of a short entry read as 0.
    for (int i = 0; i < p; ++i) entry.SetValue(i, first + i < available ? source.GetValue(first + i) : 0.0f);
  }
  // When only another band's parameters move, this band's later entries are all zero; without them
  // it sees fewer entries and can treat its values as constant.
  m_bandVariations.TrimTrailingZeroVariations();
}

// The bands run side by side, so the longest tail counts and not the sum. Inactive bands are
// included.
int CMultibandFilterBase::GetTailSize() const {
  int tail = 0;
  for (const IFilter* band : m_bands) tail = std::max(tail, band->GetTailSize());
  return tail;
}

// The largest latency of all bands, active or not, so that changing "Bands" alone doesn't alter
// it.
int CMultibandFilterBase::GetLatency() const {
  int latency = m_bands[0]->GetLatency();
  for (const IFilter* band : m_bands) latency = std::max(latency, band->GetLatency());
  return latency;
}

// Needs the block's input in m_remainder, which afterwards holds the last active band. With one
// active band nothing is split and band 0 gets the full signal.
void CMultibandFilterBase::SplitBands(const CProcessContext& context) {
  if (m_activeBands > 1) {
    m_crossovers.SplitBandViews(m_activeBands - 1, m_remainder, m_bandInputViews.data(), m_inputChannels,
                                context.samplesCount, context.variations);
  }
}

// Looks up the sample pointers once per block for all merges. It has to follow SizeStreams, and
// the outputs are read anew each time because a caller may pass other buffers.
void CMultibandFilterBase::ReadMergeViews(Containers::IVector<IAudioStream>& outputs) {
  m_mergeChannels = std::min({outputs.GetCount(), m_bandOutput.GetCount(), static_cast<int>(m_outputViews.size())});
  for (int c = 0; c < m_mergeChannels; ++c) {
    const CStreamView o = outputs.GetAt(c).GetView();
    const CStreamView b = m_bandOutput.GetAt(c).GetView();
    m_outputViews[c] = o;
    m_bandOutputViews[c] = CConstStreamView{b.samples, b.count, b.stride};
  }
}

// Tests the views that ReadMergeViews stored for this block, so it can't be asked earlier. Outputs
// with more channels than the bands have take the way through m_bandOutput.
bool CMultibandFilterBase::AreDirectOutputs(Containers::IVector<IAudioStream>& outputs) const {
  if (outputs.GetCount() != m_outputChannels || m_mergeChannels != m_outputChannels) return false;
  // Only plain writable samples read back as a band buffer would.
  for (int c = 0; c < m_outputChannels; ++c) {
    const CStreamView& view = m_outputViews[c];
    if (view.samples == nullptr || view.stride == 0) return false;
  }
  return true;
}

// Runs one band and adds it to the outputs. Bands have to come in rising order, since band 0
// overwrites the outputs and the others add to what is there. It sets sounding but never clears
// it, so the caller collects one answer over all bands.
void CMultibandFilterBase::RunBand(int band, const CProcessContext& context, bool tail, bool& sounding) {
  const int n = context.samplesCount;
  // With three active bands, bands 0 and 1 read split buffers 0 and 1, and band 2 reads the
  // remainder.
  CDynamicAudioStreams& input = band < m_activeBands - 1 ? m_bandInputs[band] : m_remainder;
  // In the tail a band keeps running while its crossover still rings above
  // silence, so that the band sum decays as the filters do.
  const bool silent = tail && IsSilent(input, kSilenceLevel);
  DemuxBandVariations(band, context.variations);

  // Band 0 starts the sum: outside the tail it is written straight into
  // outputs of its own width (the inputs were copied into the remainder already).
  const bool direct = band == 0 && !tail && AreDirectOutputs(*context.outputs);
  Containers::IVector<IAudioStream>& output = direct ? *context.outputs : m_bandOutput;
  CProcessContext bandContext;
  bandContext.inputs = &input;
  bandContext.outputs = &output;
  bandContext.samplesCount = n;
  bandContext.variations = m_bandSlice;
  bandContext.extra = context.extra;
  CFilterBypassManager& manager = *m_bypassManagers[band];
  if (!silent) {
    // A band that runs unbypassed needs nothing of its manager.
    if (manager.IsActive() && !manager.IsFading()) {
      m_bands[band]->Process(bandContext);
    } else {
      manager.Process(*m_bands[band], bandContext);
    }
    // Counts as sounding even if the output is quiet; the tail can end only once the input has
    // fallen below kSilenceLevel.
    sounding = true;
  } else if (manager.ProcessTail(*m_bands[band], bandContext)) {
    sounding = true;
  }

  // A fader that holds the band as it is leaves it alone.
  CCrossFader& fader = m_crossFaders[band];
  if (fader.IsFading() || fader.IsSecondSelected()) {
    // The fade's second signal. The result is written over the band's own output, so the merge
    // below needs no case for muted bands.
    CEmptyStreams silence(m_outputChannels, n);
    fader.Process(output, silence, output, n);
  }
  if (band == 0) {
    if (!direct) CopyStreams(m_bandOutput, *context.outputs, n);
  } else {
    // Silenced bands are merged as well, so the crossover at band - 1 sees every block without a
    // gap.
    m_crossovers.MergeViews(band - 1, nullptr, m_bandOutputViews.data(), m_outputViews.data(), m_mergeChannels, n,
                            context.variations);
  }
}

// Outputs stay untouched when a stream list is missing or has too few channels. Otherwise it
// splits, runs and merges all active bands and arms the tail for later ProcessTail calls.
void CMultibandFilterBase::Process(const CProcessContext& context) {
  if (context.inputs == nullptr || context.outputs == nullptr) return;
  if (context.inputs->GetCount() < m_inputChannels || context.outputs->GetCount() < m_outputChannels) return;
  const int n = std::max(context.samplesCount, 0);
  m_tailActive = true;
  SizeStreams(n);
  // The input is saved before anything is written, so inputs and outputs may share memory.
  CopyStreams(*context.inputs, m_remainder, n);
  const bool varied = context.variations != nullptr && context.variations->GetCount() > 0;
  // Entry 0 holds the parameter values themselves; the later entries hold their changes within the
  // block.
  if (varied) UpdateCrossovers(context.variations->GetAt(0));
  // Cleared only after the update above, so values arriving with the first block still apply
  // without a fade.
  m_settleSwitches = false;
  CProcessContext block = context;
  block.samplesCount = n;
  // Most blocks bring no variation: the crossovers and band slices see none
  // without asking the empty list again.
  if (!varied) block.variations = nullptr;
  bool sounding = false;
  SplitBands(block);
  ReadMergeViews(*context.outputs);
  for (int b = 0; b < m_activeBands; ++b) RunBand(b, block, false, sounding);
  // Moving frequencies left new coefficients behind.
  if (!m_crossovers.IsDesignCurrent()) m_responsesDirty = true;
}

// Goes on without input and returns true while a band still sounds. After the first false, later
// calls take the short way that writes silence, until Process arms the tail again.
bool CMultibandFilterBase::ProcessTail(const CProcessContext& context) {
  // Done before the outputs are checked, so switches and crossovers follow the parameters even in
  // a call that produces no audio.
  if (context.variations != nullptr && context.variations->GetCount() > 0) {
    UpdateCrossovers(context.variations->GetAt(0));
  }
  if (context.outputs == nullptr) return false;
  const int n = std::max(context.samplesCount, 0);
  if (!m_tailActive) {
    // The band filters go on decaying (their meters fall) behind a silent output.
    for (int b = 0; b < m_activeBands; ++b) {
      DemuxBandVariations(b, context.variations);
      CProcessContext bandContext;
      // The outputs serve as scratch space here: each band may write over the one before, and all
      // of it is cleared after the loop.
      bandContext.outputs = context.outputs;
      bandContext.samplesCount = n;
      bandContext.variations = m_bandSlice;
      bandContext.extra = context.extra;
      m_bypassManagers[b]->ProcessTail(*m_bands[b], bandContext);
    }
    ClearStreams(*context.outputs);
    return false;
  }
  if (context.outputs->GetCount() < m_outputChannels) return false;
  SizeStreams(n);
  // Silence goes through the same split as a normal block, so the crossovers ring out instead of
  // breaking off. The buffers need this block's length first.
  ClearStreams(m_remainder);
  CProcessContext block = context;
  block.samplesCount = n;
  bool any = false;
  SplitBands(block);
  ReadMergeViews(*context.outputs);
  for (int b = 0; b < m_activeBands; ++b) RunBand(b, block, true, any);
  if (!m_crossovers.IsDesignCurrent()) m_responsesDirty = true;
  m_tailActive = any;
  return any;
}

// Writes the bands' outputs one after another: with two values per band, band 2 starts at index 4.
// The index runs on from band to band, so each band has to report as many as band 0 did, or later
// values would slip to the wrong descriptions.
void CMultibandFilterBase::CollectBandOutputs() {
  const int values = m_outputValues.GetCount();
  const int strings = m_stringOutputs.GetCount();
  int v = 0;
  int s = 0;
  for (IFilter* band : m_bands) {
    const Containers::IConstValueVector<float>& outputs = band->GetOutputParamsValues();
    for (int q = 0; q < outputs.GetCount() && v < values; ++q) m_outputValues.SetValue(v++, outputs.GetValue(q));
    const Containers::IConstValueVector<const char*>& texts = band->GetStringOutputs();
    for (int i = 0; i < texts.GetCount() && s < strings; ++i) m_stringOutputs.SetValue(s++, texts.GetValue(i));
  }
}

// The bands refresh their values first; collecting before that would publish the previous ones.
void CMultibandFilterBase::UpdateOutputs() {
  for (IFilter* band : m_bands) band->UpdateOutputs();
  CollectBandOutputs();
}

// Hands out the base filter's shared flags for filters without curves; changed responses are noted
// in m_responsesDirty instead.
IFilter::DirtyFlags& CMultibandFilterBase::GetCurveOutputsDirty() {
  return CBaseCoreDSPFilter::GetNoCurveFlags();
}

IFilter::DirtyFlags& CMultibandFilterBase::GetSurfaceOutputsDirty() {
  return CBaseCoreDSPFilter::GetNoSurfaceFlags();
}

const ILegacyPresets& CMultibandFilterBase::GetLegacyPresets() const { return CLegacyPresets::GetEmpty(); }

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
