/*
 * Runs a block through a chain of frequency bands: the input is copied into a remainder, and each
 * active band in rising order is split off it, filtered behind its bypass manager, faded against
 * silence and merged into the outputs. One band's input and output buffers serve all bands in
 * turn, so a band must be summed before the next is split. Filters and the parameter count have to
 * be set before Prepare, which reserves room from both. ProcessTail drives the same path with
 * zeros until no band sounds, and a flag set by Process tells it when to stop.
 */
#include "Nimbal/Audio/DSP/MultibandProcessor.h"

#include <cmath>

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

int NonNegative(int count) { return count > 0 ? count : 0; }

// Readers use variation entries 0 to 2 only.
const int kMaxVariations = 3;

}  // namespace

CMultibandProcessor::CMultibandProcessor(int inputs, int outputs, int bandCount, CCrossoverChain* chain)
    : m_inputs(NonNegative(inputs)),
      m_outputs(NonNegative(outputs)),
      m_bandCount(NonNegative(bandCount)),
      m_chain(chain),
      m_bandFilters(new IFilter*[m_bandCount > 0 ? m_bandCount : 1]()),
      m_bypassManagers(m_bandCount),
      m_crossFaders(new CCrossFader[m_bandCount > 0 ? m_bandCount : 1]),
      m_activeBands(m_bandCount) {
  SizeStreams(0);
}

// The band filter pointers start as null instead of being copied, so a copy never runs the other
// object's filters; SetBandFilter has to supply its own. The chain is likewise the caller's
// choice.
CMultibandProcessor::CMultibandProcessor(const CMultibandProcessor& other, CCrossoverChain* chain)
    : m_inputs(other.m_inputs),
      m_outputs(other.m_outputs),
      m_bandCount(other.m_bandCount),
      m_bandParams(other.m_bandParams),
      m_chain(chain),
      m_bandFilters(new IFilter*[m_bandCount > 0 ? m_bandCount : 1]()),
      m_bypassManagers(other.m_bypassManagers),
      m_crossFaders(new CCrossFader[m_bandCount > 0 ? m_bandCount : 1]),
      m_activeBands(other.m_activeBands),
      m_tailActive(other.m_tailActive) {
  for (int b = 0; b < m_bandCount; ++b) m_crossFaders[b] = other.m_crossFaders[b];
  SizeStreams(0);
}

CMultibandProcessor::~CMultibandProcessor() {}

// Keeps only the pointer, so the filter must outlive its use here. An index out of range is
// ignored.
void CMultibandProcessor::SetBandFilter(int band, IFilter* filter) {
  if (band >= 0 && band < m_bandCount) m_bandFilters[band] = filter;
}

void CMultibandProcessor::SetBandParamsCount(int count) { m_bandParams = NonNegative(count); }

void CMultibandProcessor::SetSampleRate(double sampleRate) {
  m_tailActive = false;
  for (int b = 0; b < m_bandCount; ++b) {
    m_bypassManagers[b].SetSampleRate(sampleRate);
    m_bypassManagers[b].SetFadeTime(kFadeTimeMs);
    m_crossFaders[b].SetSampleRate(sampleRate);
    m_crossFaders[b].SetFadeTime(kFadeTimeMs);
  }
}

void CMultibandProcessor::SizeStreams(int samples) {
  m_remainder.GetVector().Resize(m_inputs, false);
  m_bandInput.GetVector().Resize(m_inputs, false);
  m_bandOutput.GetVector().Resize(m_outputs, false);
  for (int c = 0; c < m_inputs; ++c) {
    m_remainder.GetVector()[c].SetSamplesCount(samples);
    m_bandInput.GetVector()[c].SetSamplesCount(samples);
  }
  for (int c = 0; c < m_outputs; ++c) m_bandOutput.GetVector()[c].SetSamplesCount(samples);
}

void CMultibandProcessor::Prepare(int maxSamples) {
  const int samples = NonNegative(maxSamples);
  for (int c = 0; c < m_inputs; ++c) {
    m_remainder.GetVector()[c].Reserve(samples);
    m_bandInput.GetVector()[c].Reserve(samples);
  }
  for (int c = 0; c < m_outputs; ++c) m_bandOutput.GetVector()[c].Reserve(samples);
  for (int b = 0; b < m_bandCount; ++b) {
    if (m_bandFilters[b] != nullptr) m_bypassManagers[b].Prepare(*m_bandFilters[b], samples);
  }
  m_bandVariations.Reserve(kMaxVariations, m_bandParams);
}

void CMultibandProcessor::ReleaseResources() {
  // New, empty streams give their storage back.
  m_remainder.GetVector().Resize(0, true);
  m_bandInput.GetVector().Resize(0, true);
  m_bandOutput.GetVector().Resize(0, true);
  // The channels must exist again, with no samples, because the other methods index them by
  // channel count without checking.
  SizeStreams(0);
}

void CMultibandProcessor::UpdateCrossovers(const Containers::IConstValueVector<float>& values) {
  const int stride = m_bandParams + 5;
  bool anySolo = false;
  // Solo is looked up over all bands first, since one solo changes the state of every other band,
  // including those before it.
  for (int j = 0; j < m_bandCount && !anySolo; ++j) anySolo = ValueAt(values, 3 + j * stride) > 0.5f;
  for (int j = 0; j < m_bandCount; ++j) {
    const bool bypass = ValueAt(values, 1 + j * stride) > 0.5f;
    const bool mute = ValueAt(values, 2 + j * stride) > 0.5f;
    const bool solo = ValueAt(values, 3 + j * stride) > 0.5f;
    const bool outsoloed = anySolo && !solo;
    // Mute and another band's solo also bypass the filter, while the fader moves to silence.
    // Bypass alone leaves the fader on the band, so its unfiltered signal stays in the sum.
    m_bypassManagers[j].SetBypass(bypass || mute || outsoloed);
    m_crossFaders[j].Select(mute || outsoloed);
  }

  // A stored or automated "Bands" may be anything: it is held to the bands there are.
  const float bands = values.GetCount() > 0 ? values.GetValue(0) : NAN;
  // An empty list arrives here as NaN too and gives the middle count, 3 of 5 bands. This test has
  // to come first: NaN fails both comparisons below and would reach the integer cast, which is
  // undefined for it.
  if (std::isnan(bands)) {
    m_activeBands = (m_bandCount + 1) / 2;
  } else if (bands < 1.0f) {
    m_activeBands = 1;
  } else if (bands >= static_cast<float>(m_bandCount)) {
    m_activeBands = m_bandCount;
  } else {
    // Only values from 1 to below the band count get here, so the cast cannot overflow; 3.7 gives
    // 3.
    m_activeBands = static_cast<int>(bands);
  }
  // Matters with no bands at all, where a value below 1 has just set the count to 1; it returns to
  // 0 and no loop touches a band.
  if (m_activeBands > m_bandCount) m_activeBands = m_bandCount;
  if (m_chain != nullptr) m_chain->UpdateCrossovers(values, m_activeBands);
}

void CMultibandProcessor::DemuxBandVariations(int band, const IParamsVariations* variations) {
  m_bandVariations.Resize(0, false);
  if (variations == nullptr || variations->GetCount() == 0) return;
  const int entries = variations->GetCount() < kMaxVariations ? variations->GetCount() : kMaxVariations;
  m_bandVariations.Resize(entries, false);
  m_bandVariations.SetParamsCount(m_bandParams, false);
  // Skips "Bands", the strides of the lower bands and this band's three switches. With 3
  // parameters the stride is 8, so band 2 reads entries 20 to 22.
  const int first = 4 + band * (m_bandParams + 5);
  for (int v = 0; v < entries; ++v) {
    const Containers::IConstValueVector<float>& source = variations->GetAt(v);
    CDynamicParamsValues& target = m_bandVariations.GetAt(v);
    for (int i = 0; i < m_bandParams; ++i) target.SetValue(i, ValueAt(source, first + i));
  }
  m_bandVariations.TrimTrailingZeroVariations();
}

void CMultibandProcessor::SplitOrCopy(int band, int samples, const IParamsVariations* variations) {
  // With three active bands, 0 and 1 are split off and band 2 takes what is left. Bands must come
  // in rising order, as each split works on the remainder the previous one left.
  if (band < m_activeBands - 1 && m_chain != nullptr) {
    m_chain->SplitBand(band, m_remainder, m_bandInput, samples, variations);
  } else {
    CopyStreams(m_remainder, m_bandInput, samples);
  }
}

void CMultibandProcessor::FadeAndSum(int band, Containers::IVector<IAudioStream>& outputs, int samples,
                                     const IParamsVariations* variations) {
  CEmptyStreams silence(m_outputs, samples);
  m_crossFaders[band].Process(m_bandOutput, silence, m_bandOutput, samples);
  // Band 0 overwrites the outputs and so starts the sum; they need no clearing beforehand.
  if (band == 0) {
    CopyStreams(m_bandOutput, outputs, samples);
  } else if (m_chain != nullptr) {
    // Crossover band - 1 lies between the sum so far and this band. The sum is read from and
    // written back to the outputs.
    m_chain->MergeBand(band - 1, outputs, m_bandOutput, outputs, samples, variations);
  }
}

void CMultibandProcessor::Process(const CProcessContext& context) {
  if (context.inputs == nullptr || context.outputs == nullptr) return;
  if (context.inputs->GetCount() < m_inputs || context.outputs->GetCount() < m_outputs) return;
  const int samples = NonNegative(context.samplesCount);
  const IParamsVariations* variations = context.variations;
  m_tailActive = true;
  SizeStreams(samples);
  // The inputs are not read after this copy, so writing the outputs band by band cannot disturb a
  // later band's input.
  CopyStreams(*context.inputs, m_remainder, samples);
  // Must precede the loop, because it can change the number of active bands and the switches this
  // block uses.
  if (variations != nullptr && variations->GetCount() > 0) UpdateCrossovers(variations->GetAt(0));

  for (int b = 0; b < m_activeBands; ++b) {
    SplitOrCopy(b, samples, variations);
    DemuxBandVariations(b, variations);
    if (m_bandFilters[b] != nullptr) {
      CProcessContext band;
      band.inputs = &m_bandInput;
      band.outputs = &m_bandOutput;
      band.samplesCount = samples;
      band.variations = &m_bandVariations;
      band.extra = context.extra;
      m_bypassManagers[b].Process(*m_bandFilters[b], band);
    }
    FadeAndSum(b, *context.outputs, samples, variations);
  }
}

bool CMultibandProcessor::ProcessTail(const CProcessContext& context) {
  const IParamsVariations* variations = context.variations;
  if (variations != nullptr && variations->GetCount() > 0) UpdateCrossovers(variations->GetAt(0));
  if (context.outputs == nullptr) return false;
  const int samples = NonNegative(context.samplesCount);

  CProcessContext band;
  band.samplesCount = samples;
  band.variations = &m_bandVariations;
  band.extra = context.extra;
  if (!m_tailActive) {
    // The band filters keep decaying (their meters fall) into the band buffer;
    // the output stays silent.
    SizeStreams(samples);
    band.outputs = &m_bandOutput;
    for (int b = 0; b < m_activeBands; ++b) {
      DemuxBandVariations(b, variations);
      // The result is dropped: a filter still decaying here does not reactivate the tail, which
      // only Process does.
      if (m_bandFilters[b] != nullptr) m_bypassManagers[b].ProcessTail(*m_bandFilters[b], band);
    }
    ClearStreams(*context.outputs);
    return false;
  }
  if (context.outputs->GetCount() < m_outputs) return false;

  SizeStreams(samples);
  // Zeros stand in for the input, so what the crossovers still hold rings out through the bands.
  ClearStreams(m_remainder);
  bool any = false;
  band.inputs = &m_bandInput;
  band.outputs = &m_bandOutput;
  for (int b = 0; b < m_activeBands; ++b) {
    SplitOrCopy(b, samples, variations);
    // Tested after the split, since a crossover may still deliver signal from a zero input. Such a
    // band needs full processing and counts as sounding.
    const bool silent = IsSilent(m_bandInput, kSilenceThreshold);
    DemuxBandVariations(b, variations);
    if (m_bandFilters[b] != nullptr) {
      if (!silent) {
        m_bypassManagers[b].Process(*m_bandFilters[b], band);
        any = true;
      } else {
        // The call stands left of the "or" so that it runs for every silent band, even once
        // another band has been found sounding.
        any = m_bypassManagers[b].ProcessTail(*m_bandFilters[b], band) || any;
      }
    }
    FadeAndSum(b, *context.outputs, samples, variations);
  }
  m_tailActive = any;
  return any;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
