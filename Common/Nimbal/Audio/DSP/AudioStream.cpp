/*
 * Runs per-block sample loops over channels addressed by pointer and stride, and manages the
 * storage of the growable stream. The vector functions walk channel by channel and fetch pointer
 * and stride before the inner loop, which then makes no virtual calls. In copying and
 * cross-fading, a source without samples reads as silence and a destination without samples is not
 * written. Those two use the caller's sample count, while clearing and testing use each stream's
 * own.
 */
#include "Nimbal/Audio/DSP/AudioStream.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Nimbal {
namespace Audio {
namespace DSP {

namespace {

// What a stream without samples reads: one 0 repeated (stride 0).
const float kSilence = 0.0f;

}  // namespace

CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other) {
  // memcpy needs separate ranges, so self-assignment must leave before it.
  if (this == &other) return *this;
  const int count = other.m_samples.GetCount();
  m_samples.Resize(count, false);
  // An empty stream can hold a null buffer, which memcpy must not be given even for zero bytes.
  if (count > 0) std::memcpy(m_samples.GetBuffer(), other.m_samples.GetBuffer(), sizeof(float) * count);
  return *this;
}

void CDynamicAudioStream::Reserve(int count) {
  if (count <= m_samples.GetCapacity()) return;
  const int kept = m_samples.GetCount();
  // Growing and shrinking back leaves the larger storage behind. With 64 samples held in room for
  // 64, Reserve(512) resizes to 512 and returns to 64.
  m_samples.Resize(count, false);
  m_samples.Resize(kept, false);
}

void CopyStream(const IAudioStream& source, IAudioStream& destination, int samples) {
  const CStreamView to = destination.GetView();
  float* d = to.samples;
  if (d == nullptr) return;
  const int ds = to.stride;
  const CConstStreamView from = source.GetView();
  const float* s = from.samples;
  int ss = from.stride;
  // The same pointer with another stride is a different channel and still has to be copied.
  if (s == d && ss == ds) return;
  if (s == nullptr) {
    s = &kSilence;
    ss = 0;
  }
  // Plain buffers copy whole; a strided loop does not vectorise.
  if (ss == 1 && ds == 1) {
    // memmove allows the two buffers to overlap. The guard matters because a negative count would
    // turn into a huge size_t.
    if (samples > 0) std::memmove(d, s, sizeof(float) * static_cast<size_t>(samples));
    return;
  }
  for (int k = 0; k < samples; ++k) d[k * ds] = s[k * ss];
}

void CopyStreams(const Containers::IVector<IAudioStream>& source, Containers::IVector<IAudioStream>& destination,
                 int samples) {
  const int a = source.GetCount();
  const int b = destination.GetCount();
  const int count = a < b ? a : b;
  // Const access yields the read-only samples: a CEmptyStream gives its zero there, but null
  // through the writable getter.
  const Containers::IConstVector<IAudioStream>& from = source;
  for (int i = 0; i < count; ++i) CopyStream(from.GetAt(i), destination.GetAt(i), samples);
}

bool CrossFadeStreams(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
                      Containers::IVector<IAudioStream>& destination, int samples, float& position, float increment) {
  int channels = first.GetCount();
  if (second.GetCount() < channels) channels = second.GetCount();
  if (destination.GetCount() < channels) channels = destination.GetCount();
  const Containers::IConstVector<IAudioStream>& a = first;
  const Containers::IConstVector<IAudioStream>& b = second;

  float final = position;
  if (channels > 0 && samples > 0) {
    for (int i = 0; i < channels; ++i) {
      const IAudioStream& sa = a.GetAt(i);
      const IAudioStream& sb = b.GetAt(i);
      IAudioStream& sd = destination.GetAt(i);
      const float* pa = sa.GetSamples();
      int strideA = sa.GetStride();
      if (pa == nullptr) {
        pa = &kSilence;
        strideA = 0;
      }
      const float* pb = sb.GetSamples();
      int strideB = sb.GetStride();
      if (pb == nullptr) {
        pb = &kSilence;
        strideB = 0;
      }
      float* pd = sd.GetSamples();
      const int strideD = sd.GetStride();

      // Each channel restarts from the caller's position, so all of them get the same ramp. The
      // first sample uses it unclamped, so it must already lie within [0, 1].
      float c = position;
      for (int k = 0; k < samples; ++k) {
        const float x = pa[k * strideA];
        const float y = pb[k * strideB];
        // Only the write depends on the destination; the ramp advances regardless, so a channel
        // that cannot be written still yields the right final value.
        if (pd != nullptr) pd[k * strideD] = (y - x) * c + x;
        c = c + increment;
        // From position 0.5 with increment 0.25, four samples use 0.5, 0.75, 1 and 1, and the fade
        // ends at 1.
        if (c > 1.0f) c = 1.0f;
        if (c < 0.0f) c = 0.0f;
      }
      final = c;
    }
    // Stored only after the last channel, because every channel reads position as its start.
    position = final;
  }
  // Exact comparison works because the clamps store exactly 0 or 1 once the ramp passes an end.
  return final != 0.0f && final != 1.0f;
}

void ClearStreams(Containers::IVector<IAudioStream>& streams) {
  const int count = streams.GetCount();
  for (int i = 0; i < count; ++i) {
    IAudioStream& stream = streams.GetAt(i);
    float* d = stream.GetSamples();
    if (d == nullptr) continue;
    const int stride = stream.GetStride();
    const int n = stream.GetSamplesCount();
    // Stride 2 and count 3 write floats 0, 2 and 4, leaving interleaved neighbours untouched.
    for (int k = 0; k < n; ++k) d[k * stride] = 0.0f;
  }
}

bool IsSilent(const Containers::IVector<IAudioStream>& streams, float threshold) {
  const Containers::IConstVector<IAudioStream>& list = streams;
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    const IAudioStream& stream = list.GetAt(i);
    const float* s = stream.GetSamples();
    if (s == nullptr) continue;
    const int stride = stream.GetStride();
    const int n = stream.GetSamplesCount();
    for (int k = 0; k < n; ++k) {
      // A NaN fails this comparison and so does not count as sound; AreFinite detects it.
      if (std::fabs(s[k * stride]) > threshold) return false;
    }
  }
  return true;
}

bool AreFinite(const Containers::IVector<IAudioStream>& streams) {
  const Containers::IConstVector<IAudioStream>& list = streams;
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    const CConstStreamView stream = list.GetAt(i).GetView();
    const float* s = stream.samples;
    if (s == nullptr) continue;
    const int stride = stream.stride;
    const int n = stream.count;
    // An all-ones exponent (infinity or NaN) carries into the sign bit.
    uint32_t carry = 0;
    if (stride == 1) {
      for (int k = 0; k < n; ++k) {
        uint32_t bits;
        std::memcpy(&bits, s + k, sizeof bits);
        // The mask drops the sign, so only the addition can reach bit 31: infinity gives
        // 0x7f800000 + 0x00800000 = 0x80000000, while 1.0 gives 0x3f800000 + 0x00800000 =
        // 0x40000000. OR-ing keeps the loop free of branches, with one test per channel
        // afterwards.
        carry |= (bits & 0x7f800000u) + 0x00800000u;
      }
    } else {
      for (int k = 0; k < n; ++k) {
        uint32_t bits;
        std::memcpy(&bits, s + static_cast<ptrdiff_t>(k) * stride, sizeof bits);
        carry |= (bits & 0x7f800000u) + 0x00800000u;
      }
    }
    if (carry & 0x80000000u) return false;
  }
  return true;
}

bool CStreamPairs::Load(const Containers::IVector<IAudioStream>* inputs, Containers::IVector<IAudioStream>* outputs) {
  if (inputs == nullptr || outputs == nullptr || inputs->GetCount() < 2 || outputs->GetCount() < 2) return false;
  for (int c = 0; c < 2; ++c) {
    // Inputs are read through const access, so a CEmptyStream passes as an input with stride 0 but
    // fails as an output.
    in[c] = inputs->GetAt(c).GetSamples();
    inStride[c] = inputs->GetAt(c).GetStride();
    out[c] = outputs->GetAt(c).GetSamples();
    outStride[c] = outputs->GetAt(c).GetStride();
    // Fields set before a failure stay set, so they mean nothing unless the result is true.
    if (in[c] == nullptr || out[c] == nullptr) return false;
  }
  return true;
}

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
