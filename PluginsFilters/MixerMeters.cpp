/*
 * Follows the peak level of each output, holds it, remembers its maximum and converts all three to
 * dB. A meter either steps its followers at once in RunNow or hands its samples to a bank, which
 * gathers rows from several meters and steps them eight at a time in Flush. After a flush the
 * newest levels may exist only in the bank's vectors. Sync therefore brings them back before the
 * followers are read, and Touch tells the bank before they are changed. A bank must be flushed
 * before Publish if the levels are to include the rows still waiting.
 */
#include "PluginsFilters/MixerMeters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ParamValueToText.h"
#include "Nimbal/Math/FunctionsLibrary.h"
#include "Nimbal/Math/LookupTable.h"

namespace PluginsFilters {

using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::CParamValueToText;
using Nimbal::DataModel::Objects::eParamTypeFloat;
using Nimbal::Math::FunctionsLibrary::FromdB;
using Nimbal::Math::FunctionsLibrary::TodB;

namespace {

// Meter levels in dB from linear amplitudes: 2048 points of 20·log10(x)
// between the meter's floor and ceiling, clamped outside them.
using CdBTable = Nimbal::Core::TLookupTable<float, Nimbal::Core::TLinearInterpolator<float, float>>;

const CdBTable& MeterTable() {
  static const CdBTable table(2048, &TodB, FromdB(-60.0f), FromdB(0.0f));
  return table;
}

// Covers amplitudes from 1 to about 3.16, which the first table would clamp to 0 dB; only the
// maximum is looked up here.
const CdBTable& HighMeterTable() {
  static const CdBTable table(2048, &TodB, FromdB(0.0f), FromdB(10.0f));
  return table;
}

// The integer part of a non-negative length, 0 for anything else.
int WholeSamples(double length) {
  // The negated comparison also sends a NaN to 0.
  if (!(length > 0.0)) return 0;
  return length < 2147483647.0 ? static_cast<int>(length) : 2147483647;
}

// The hold plus 3.5 release lengths, summed in 64 bits and capped at the largest int. At 48000 Hz
// the hold follower gives 72000 + 134400 = 206400 samples and the peak follower 0 + 100800, so
// GetTailSize returns 206400.
int TailOf(const CMixerMeters::CHoldFollower& follower) {
  const long long tail =
      static_cast<long long>(follower.GetHoldSamples()) + WholeSamples(3.5 * follower.GetReleaseSamples());
  return tail < 2147483647LL ? static_cast<int>(tail) : 2147483647;
}

}  // namespace

CMixerMeters::CMixerMeters(int channels, bool resetState)
    : m_peak(channels), m_hold(channels), m_resetState(resetState) {
  // The meter tables are built here, never on the audio thread.
  MeterTable();
  HighMeterTable();
}

// The comma expression brings the source's levels back from its bank before m_peak is copied. The
// copy does not take over the source's bank.
CMixerMeters::CMixerMeters(const CMixerMeters& other)
    : m_peak((other.Sync(), other.m_peak)), m_hold(other.m_hold), m_resetState(other.m_resetState) {}

// Writes back levels that were already stepped; it does not step rows that are still waiting in
// the bank.
void CMixerMeters::Sync() const {
  if (m_bank != nullptr) m_bank->WriteBack();
}

// Has to come before a change to the followers: Flush goes on from the levels in its vectors while
// it believes them current, and would otherwise carry on as if the change had not happened.
void CMixerMeters::Touch() {
  if (m_bank != nullptr) m_bank->Forget();
}

void CMixerMeters::SetSampleRate(double sampleRate) {
  Touch();
  // A rate that is negative, infinite or NaN counts as 0, which makes every length below 0 as
  // well.
  const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  // Adding 0.5 before the cut rounds to the nearest sample: at 11025 Hz, 16537.5 becomes 16538.
  m_hold.SetHold(WholeSamples(1.5 * rate + 0.5));
  m_hold.SetRelease(static_cast<float>(0.8 * rate));
  m_hold.SetAttack(0.0f);
  m_peak.SetHold(0);
  m_peak.SetRelease(static_cast<float>(0.6 * rate));
  m_peak.SetAttack(0.0f);
}

void CMixerMeters::Reset() {
  Touch();
  m_peak.Reset();
  m_hold.Reset();
}

int CMixerMeters::GetTailSize() const {
  const int hold = TailOf(m_hold);
  const int peak = TailOf(m_peak);
  return hold > peak ? hold : peak;
}

// Both directions count as a crossing: going from 0 to 1 clears the maximum, staying at 1 does
// nothing, and going back to 0 clears it again. The bank's vectors hold the maximum too, hence the
// Touch.
void CMixerMeters::ApplyResetMax(float value) {
  const bool reset = value > 0.5f;
  if (reset != m_resetState) {
    Touch();
    m_resetState = reset;
    m_peak.ResetMax();
  }
}

namespace {

// Outputs the bank steps in one vector.
constexpr int kVectorLanes = 8;

}  // namespace

CMixerMeters::CLane CMixerMeters::LoadLane(int c) const {
  Sync();
  return {m_peak.LoadChannel(c), m_hold.LoadChannel(c), m_peak.GetMax(c)};
}

bool CMixerMeters::StoreLane(int c, const CLane& lane) {
  Touch();
  return WriteLane(c, lane);
}

// Stores without Touch, because the bank itself writes its vectors back through here and must be
// able to go on using them. Returns false when an envelope is not finite; the reset is left to the
// caller.
bool CMixerMeters::WriteLane(int c, const CLane& lane) {
  m_peak.StoreChannel(c, lane.peak);
  m_peak.SetMax(c, lane.maximum);
  m_hold.StoreChannel(c, lane.hold);
  return std::isfinite(lane.peak.envelope) && std::isfinite(lane.hold.envelope);
}

// Both banks forget before the pointer moves. A bank recognises its kept lanes by meter address
// and channel, so stale ones could pass for current after the switch.
void CMixerMeters::SetBank(CMixerMeterBank* bank) {
  if (m_bank != nullptr) m_bank->Forget();
  if (bank != nullptr) bank->Forget();
  m_bank = bank;
}

// A block the bank cannot hold, because it is too long or has too many channels, is metered at
// once instead.
void CMixerMeters::Run(const float* const* out, const int* strides, int channels, int samples) {
  if (m_bank != nullptr && m_bank->Defer(*this, out, strides, channels, samples)) return;
  RunNow(out, strides, channels, samples);
}

// Lets a single-channel meter's caller write its output directly into the bank, which saves the
// copy in Defer. On null the caller has to meter the block through Run.
float* CMixerMeters::ClaimRow(int samples) {
  return m_bank != nullptr && m_peak.GetChannelCount() == 1 ? m_bank->Claim(*this, 1, samples) : nullptr;
}

void CMixerMeters::RunNow(const float* const* out, const int* strides, int channels, int samples) {
  if (channels > m_peak.GetChannelCount()) channels = m_peak.GetChannelCount();
  bool finite = true;
  if (channels >= 2) {
    // Two outputs side by side: their recurrences overlap.
    CLane a = LoadLane(0);
    CLane b = LoadLane(1);
    const float* x = out[0];
    const float* y = out[1];
    const int sx = strides[0], sy = strides[1];
    for (int i = 0; i < samples; ++i) {
      a.Step(x[i * sx]);
      b.Step(y[i * sy]);
    }
    finite = StoreLane(0, a);
    // StoreLane stands first so that the short circuit cannot skip it when channel 0 was not
    // finite.
    finite = StoreLane(1, b) && finite;
  } else if (channels == 1) {
    CLane a = LoadLane(0);
    const float* x = out[0];
    const int sx = strides[0];
    for (int i = 0; i < samples; ++i) a.Step(x[i * sx]);
    finite = StoreLane(0, a);
  }
  // A non-finite sample would leave the envelopes NaN for good.
  if (!finite) Reset();
}

void CMixerMeterBank::Reserve(int samples, int lanes) {
  lanes = lanes < 0 ? 0 : lanes > kMaxLanes ? kMaxLanes : lanes;
  samples = samples > 0 ? samples : 0;
  // Rows still waiting are stepped while their buffer exists, since the reset below replaces it.
  Flush();
  Forget();
  // Rounded up to whole vectors: 14 lanes give a width of 16.
  m_width = (lanes + kVectorLanes - 1) / kVectorLanes * kVectorLanes;
  m_capacity = samples;
  m_samples.reset(new float[static_cast<size_t>(m_capacity) * (m_width > 0 ? m_width : 1)]());
}

float* CMixerMeterBank::Claim(CMixerMeters& meters, int channels, int samples) {
  if (channels > meters.GetChannelCount()) channels = meters.GetChannelCount();
  if (channels < 0) channels = 0;
  if (samples < 0) samples = 0;
  if (samples > m_capacity || channels > m_width) return nullptr;
  // Flushes first if these meters already have a row waiting, if the lanes left are too few, or if
  // the block length differs. Blocks of one meter must be stepped in order, and one flush steps
  // all its rows over the same number of samples. The waiting mark is set afterwards because Flush
  // clears it.
  if (meters.m_waiting || m_lanes + channels > m_width || (m_lanes > 0 && samples != m_samplesCount)) Flush();
  meters.m_waiting = true;
  float* const first = m_samples.get() + m_lanes * m_capacity;
  for (int c = 0; c < channels; ++c) {
    const int lane = m_lanes++;
    m_owners[lane] = &meters;
    m_channels[lane] = c;
  }
  m_samplesCount = samples;
  return first;
}

// Copies the outputs into claimed rows, so the caller may overwrite its buffers before the flush.
// False means nothing was taken and the block still has to be metered.
bool CMixerMeterBank::Defer(CMixerMeters& meters, const float* const* out, const int* strides, int channels,
                            int samples) {
  float* const rows = Claim(meters, channels, samples);
  if (rows == nullptr) return false;
  // Claim limited only its own copies of the counts, so the limits are repeated before the rows
  // are written.
  if (channels > meters.GetChannelCount()) channels = meters.GetChannelCount();
  if (samples < 0) samples = 0;
  for (int c = 0; c < channels; ++c) {
    const float* x = out[c];
    const int stride = strides[c];
    float* row = rows + c * m_capacity;
    if (stride == 1 && samples > 0) {
      std::memcpy(row, x, sizeof(float) * samples);
    } else {
      for (int i = 0; i < samples; ++i) row[i] = x[i * stride];
    }
  }
  return true;
}

namespace {

// Eight lanes in GCC's generic vectors: one AVX register in the wide build,
// two SSE registers (or scalars) elsewhere; every lane rounds as a scalar float.
typedef float CFloats __attribute__((vector_size(32)));
typedef int CInts __attribute__((vector_size(32)));

#define NIMBAL_METER_INLINE inline __attribute__((always_inline))

// Whether any lane of a mask is set (through SSE's sign-bit mask of both halves).
NIMBAL_METER_INLINE bool AnyLane(const CInts& mask) {
#if defined(__SSE__)
  __m128 low, high;
  __builtin_memcpy(&low, &mask, sizeof low);
  __builtin_memcpy(&high, reinterpret_cast<const char*>(&mask) + sizeof low, sizeof high);
  return _mm_movemask_ps(_mm_or_ps(low, high)) != 0;
#else
  int any = 0;
  for (int j = 0; j < 8; ++j) any |= mask[j];
  return any != 0;
#endif
}

// Whether any lane of either vector holds an infinity or a NaN (x − x is then a NaN).
NIMBAL_METER_INLINE bool AnyNonFinite(const CFloats& a, const CFloats& b) {
#if defined(__SSE__)
  __m128 halves[4];
  __builtin_memcpy(halves, &a, sizeof a);
  __builtin_memcpy(halves + 2, &b, sizeof b);
  __m128 any = _mm_setzero_ps();
  for (const __m128& x : halves) any = _mm_or_ps(any, _mm_cmpunord_ps(_mm_sub_ps(x, x), x));
  return _mm_movemask_ps(any) != 0;
#else
  bool any = false;
  for (int j = 0; j < 8; ++j) any = any || !std::isfinite(a[j]) || !std::isfinite(b[j]);
  return any;
#endif
}

// One kind of follower for eight outputs: the scalar Step lane by lane, the
// same operations on the same values, its branches as masks.
struct CFollowerVector {
  CFloats envelope;
  CInts hold;
  CInts clipped;
  CFloats attack;
  CFloats release;
  CInts holdSamples;
};

// The new envelopes are f.envelope (vectors go by reference: no vector ABI).
NIMBAL_METER_INLINE void StepFollower(CFollowerVector& f, const CFloats& in) {
  // Clearing the sign bit gives the absolute value.
  const CFloats x = (CFloats)((CInts)in & 0x7fffffff);
  const CInts rise = x > f.envelope;
  // The envelope stays put only while the input does not exceed it and the counter has not reached
  // the hold length; a hold length of 0 releases at once.
  const CInts holding = ~rise & (f.hold < f.holdSamples);
  const CFloats difference = f.envelope - x;
  // The coefficient is the share of the distance to x that remains after one sample. With an
  // envelope of 1, x at 0.5 and a release of 0.9 the next value is 0.5 · 0.9 + 0.5 = 0.95; a
  // coefficient of 0 lands on x immediately.
  const CFloats attacked = difference * f.attack + x;
  const CFloats released = difference * f.release + x;
  CFloats next = rise ? attacked : holding ? f.envelope : released;
  // Rising: 0; holding: one more (the mask is −1); else as it was.
  f.hold = (f.hold - holding) & ~rise;
  f.clipped |= x > 1.0f;
  // Flushing is rare: a predicted branch keeps the test off the recurrence.
  const CInts tiny = (CFloats)((CInts)next & 0x7fffffff) < std::numeric_limits<float>::min();
  // Subnormal envelopes become 0. A NaN compares false and is kept, so that the check after the
  // block can find it.
  if (__builtin_expect(AnyLane(tiny), 0)) next = (CFloats)((CInts)next & ~tiny);
  f.envelope = next;
}

struct CMeterVector {
  CFollowerVector peak;
  CFollowerVector hold;
  CFloats maximum;
  CInts used;  // lanes that belong to an output; the others read silence
};

// Eight outputs over `count` samples, output j's at lanes[j][0 … count − 1],
// their state in locals.
NIMBAL_METER_INLINE void StepMeterVectorBody(CMeterVector& meters, const float* const* lanes, int count) {
  CMeterVector m = meters;
  const float* const l0 = lanes[0];
  const float* const l1 = lanes[1];
  const float* const l2 = lanes[2];
  const float* const l3 = lanes[3];
  const float* const l4 = lanes[4];
  const float* const l5 = lanes[5];
  const float* const l6 = lanes[6];
  const float* const l7 = lanes[7];
  for (int i = 0; i < count; ++i) {
    const CFloats in = {l0[i], l1[i], l2[i], l3[i], l4[i], l5[i], l6[i], l7[i]};
    // The peak follower steps first, because the maximum and the hold follower both take its new
    // envelope, not the input.
    StepFollower(m.peak, (CFloats)((CInts)in & m.used));
    const CFloats envelope = m.peak.envelope;
    // A NaN envelope compares false and leaves the maximum as it was.
    m.maximum = envelope > m.maximum ? envelope : m.maximum;
    StepFollower(m.hold, envelope);
  }
  meters = m;
}

void StepMeterVector(CMeterVector& meters, const float* const* lanes, int count) {
  StepMeterVectorBody(meters, lanes, count);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same body inlined under another target. AVX2 does not bring fused multiply-add with it, so
// choosing this version does not by itself change the rounding.
__attribute__((target("avx2"))) void StepMeterVectorWide(CMeterVector& meters, const float* const* lanes,
                                                          int count) {
  StepMeterVectorBody(meters, lanes, count);
}

bool HasWideMeterRegisters() {
  // The processor is asked once; later flushes read the stored answer.
  static const bool s_wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return s_wide;
}
#else
void StepMeterVectorWide(CMeterVector& meters, const float* const* lanes, int count) {
  StepMeterVectorBody(meters, lanes, count);
}
bool HasWideMeterRegisters() { return false; }
#endif

void LoadFollower(const CMixerMeters::CChannelState& state, int j, CFollowerVector& f) {
  f.envelope[j] = state.envelope;
  f.hold[j] = state.hold;
  // Starts clear because the vector gathers only new clips; earlier ones stay latched in the
  // meter.
  f.clipped[j] = 0;
  f.attack[j] = state.attack;
  f.release[j] = state.release;
  f.holdSamples[j] = state.holdSamples;
}

// Returns only what stepping changes; the coefficients and the hold length in the state are left
// untouched.
void StoreFollower(const CFollowerVector& f, int j, CMixerMeters::CChannelState& state) {
  state.envelope = f.envelope[j];
  state.hold = f.hold[j];
  state.clipped = f.clipped[j] != 0;
}

}  // namespace

struct CMixerMeterBank::CVectors {
  CMeterVector vectors[kMaxLanes / kVectorLanes];
};

CMixerMeterBank::CMixerMeterBank() : m_vectors(new CVectors()) {}

// Defined after CVectors, so that the type is complete where the members are destroyed.
CMixerMeterBank::~CMixerMeterBank() {}

// Hands the first count lanes of vector v to their meters and reports for each whether its
// envelopes are finite. It uses WriteLane because StoreLane would make this bank forget its lanes
// in the middle of the pass.
void CMixerMeterBank::WriteVector(int v, CMixerMeters* const* owners, const int* channels, int count, bool* finite) {
  CMeterVector& vector = m_vectors->vectors[v];
  for (int j = 0; j < count; ++j) {
    CMixerMeters::CLane lane = {};
    StoreFollower(vector.peak, j, lane.peak);
    StoreFollower(vector.hold, j, lane.hold);
    lane.maximum = vector.maximum[j];
    finite[j] = owners[j]->WriteLane(channels[j], lane);
  }
  // Clip flags are latched in the meters; the vectors gather them afresh.
  vector.peak.clipped = CInts{};
  vector.hold.clipped = CInts{};
}

void CMixerMeterBank::WriteBack() {
  if (!m_pending) return;
  // Only the pending mark goes; m_kept stays, so the next flush can still step on from the vectors
  // without loading them again.
  m_pending = false;
  bool finite[kVectorLanes];
  for (int first = 0; first < m_kept; first += kVectorLanes) {
    const int count = m_kept - first < kVectorLanes ? m_kept - first : kVectorLanes;
    WriteVector(first / kVectorLanes, m_keptOwners + first, m_keptChannels + first, count, finite);
  }
}

void CMixerMeterBank::Flush() {
  if (m_lanes == 0) return;
  const bool wide = HasWideMeterRegisters();
  // The lanes step on from the vectors when the same outputs fill them as at
  // the last flush and none of their meters changed since.
  bool kept = m_kept == m_lanes;
  // Set once a meter had to be reset in this pass; from then on each vector is written back as
  // soon as it is stepped.
  bool restarted = false;
  for (int k = 0; k < m_lanes && kept; ++k) {
    kept = m_keptOwners[k] == m_owners[k] && m_keptChannels[k] == m_channels[k];
  }
  // Else the levels held for other lanes reach their meters before any is read.
  if (!kept) WriteBack();
  // Cleared before the meters are used below: LoadLane syncs with this bank, and that call must
  // find nothing to write back.
  m_pending = false;
  // Vectors [0, stepped) were stepped in this pass and not yet written back.
  int stepped = 0;
  for (int first = 0; first < m_lanes; first += kVectorLanes) {
    CMeterVector& vector = m_vectors->vectors[first / kVectorLanes];
    const int count = m_lanes - first < kVectorLanes ? m_lanes - first : kVectorLanes;
    if (!kept) {
      // Clearing the whole vector also clears the used masks, so lanes without an output stay
      // silent.
      vector = CMeterVector();
      for (int j = 0; j < count; ++j) {
        const CMixerMeters::CLane lane = m_owners[first + j]->LoadLane(m_channels[first + j]);
        LoadFollower(lane.peak, j, vector.peak);
        LoadFollower(lane.hold, j, vector.hold);
        vector.maximum[j] = lane.maximum;
        vector.used[j] = -1;
      }
    }
    // Lanes without an output read lane 0's samples, masked to silence.
    const float* rows[kVectorLanes];
    for (int j = 0; j < kVectorLanes; ++j) rows[j] = m_samples.get() + (j < count ? first + j : first) * m_capacity;
    if (wide) {
      StepMeterVectorWide(vector, rows, m_samplesCount);
    } else {
      StepMeterVector(vector, rows, m_samplesCount);
    }
    // The usual case: the levels stay in the vector, and a meter gets them only when something
    // reads it.
    if (!restarted && !AnyNonFinite(vector.peak.envelope, vector.hold.envelope)) {
      stepped = first / kVectorLanes + 1;
      continue;
    }
    bool finite[kVectorLanes];
    // Vectors from this pass are written back before any reset, since their lanes will not be
    // kept. They are all full, as only the last can be partial. With 20 lanes and a NaN in lane 9,
    // vector 0 is written here, vector 1 just below, and vector 2 directly after its own step.
    for (int v = 0; v < stepped; ++v) {
      WriteVector(v, m_owners + v * kVectorLanes, m_channels + v * kVectorLanes, kVectorLanes, finite);
    }
    stepped = 0;
    WriteVector(first / kVectorLanes, m_owners + first, m_channels + first, count, finite);
    // A non-finite sample would leave the envelopes NaN for good.
    for (int j = 0; j < count; ++j) {
      if (finite[j]) continue;
      m_owners[first + j]->Reset();
      restarted = true;
    }
  }
  if (!kept) {
    for (int k = 0; k < m_lanes; ++k) {
      m_keptOwners[k] = m_owners[k];
      m_keptChannels[k] = m_channels[k];
    }
  }
  for (int k = 0; k < m_lanes; ++k) m_owners[k]->m_waiting = false;
  // After a reset nothing is kept, so the next flush loads every lane from its meter and sees the
  // restarted followers. Otherwise the vectors now hold the newest levels and wait for WriteBack.
  m_kept = restarted ? 0 : m_lanes;
  m_pending = !restarted;
  m_lanes = 0;
  m_samplesCount = 0;
}

void CMixerMeters::Publish(Nimbal::Audio::DSP::CParamsValues& outputs) const {
  Sync();
  const CdBTable& meter = MeterTable();
  for (int c = 0; c < m_peak.GetChannelCount(); ++c) {
    const int base = kOutputsPerChannel * c;
    outputs.SetValue(base + kPeak, meter.Interpolate(m_peak.GetEnvelope(c)));
    outputs.SetValue(base + kPeakHold, meter.Interpolate(m_hold.GetEnvelope(c)));
    // Above 1 the second table takes over: a maximum of 2 reads about +6 dB, where the first would
    // stop at 0 dB. Silence reads −60 dB.
    const float maximum = m_peak.GetMax(c);
    outputs.SetValue(base + kMaxPeak,
                     maximum > 1.0f ? HighMeterTable().Interpolate(maximum) : meter.Interpolate(maximum));
  }
}

// Both names and outputs must hold kOutputsPerChannel entries for each channel, ordered channel by
// channel as Publish writes them.
void CMixerMeters::Describe(Nimbal::Audio::DSP::CBaseCoreDSPFilter::ParamInfoCollection& outputs,
                            const char* const* names, int channels) {
  // Indexed by the position within a channel, so only the maximum's range reaches +10 dB.
  const float maxima[kOutputsPerChannel] = {0.0f, 0.0f, 10.0f};
  for (int i = 0; i < kOutputsPerChannel * channels; ++i) {
    outputs.GetVector()[i].CopyFrom(CParamInfo(eParamTypeFloat, -60.0f, maxima[i % kOutputsPerChannel], 0.0f,
                                               names[i], "dB", "", new CParamValueToText("%+.1f", false, "{value}"),
                                               true));
  }
}

void DescribeResponseCurves(Nimbal::Audio::DSP::CBaseCoreDSPFilter::CurveInfoCollection& curves, int count) {
  const CParamInfo frequency(eParamTypeFloat, 20.0f, 22000.0f, 20.0f, "Frequency", "Hz", "");
  // The gain axis is linear although its unit is dB: it runs from 0.001 to 1000 with 1 as default,
  // matching curves that return linear gain.
  const CParamInfo gain(eParamTypeFloat, FromdB(-60.0f), FromdB(60.0f), FromdB(0.0f), "Gain", "dB", "");
  for (int i = 0; i < count; ++i) {
    // Room for the 26 characters before the number, the ten digits of the largest int and the
    // terminator.
    char name[40];
    if (i == 0) {
      std::snprintf(name, sizeof(name), "Frequency Response (Gain)");
    } else {
      std::snprintf(name, sizeof(name), "Frequency Response (Gain) %d", i);
    }
    curves.GetVector()[i].CopyFrom(CCurveInfo(name, "", frequency, gain, nullptr));
  }
}

}  // namespace PluginsFilters
