#pragma once
// Audio streams: one channel of one block, a run of 32-bit float samples with a
// stride (sample k is at k * stride from the first; stride 0 repeats one float).
// Filters receive their channels as vectors of streams and never keep a stream
// beyond the call that handed it over.
//
// The free functions at the end copy, clear, cross-fade and test whole stream
// vectors. All of them run on the audio thread: no allocation, no lock.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"

namespace Nimbal {
namespace Audio {
namespace DSP {

// What a block loop reads of a stream, in one call: the first sample (null
// as GetSamples gives it), the count and the stride.
struct CStreamView {
  float* samples;
  int count;
  int stride;
};
struct CConstStreamView {
  const float* samples;
  int count;
  int stride;
};

class IAudioStream {
public:
  // The first sample; null when there is none.  [audio]
  virtual const float* GetSamples() const = 0;
  // The first sample, writable; null when the stream cannot be written.  [audio]
  virtual float* GetSamples() = 0;
  virtual int GetSamplesCount() const = 0;  // [audio]
  // Distance between consecutive samples, in floats.  [audio]
  virtual int GetStride() const = 0;
  // The three getters in one virtual call, for the per-block paths.  [audio]
  virtual CConstStreamView GetView() const { return {GetSamples(), GetSamplesCount(), GetStride()}; }
  virtual CStreamView GetView() { return {GetSamples(), GetSamplesCount(), GetStride()}; }

protected:
  // Streams are never deleted through this interface.
  ~IAudioStream() {}
};

// A window on a float buffer that it may own. The host adapter points one at
// each host channel for every block.
class CAudioStream : public IAudioStream {
public:
  CAudioStream() {}
  CAudioStream(float* buffer, int span, int stride = 1, bool owned = false)
      : m_buffer(buffer), m_span(span), m_stride(stride), m_owned(owned) {}
  CAudioStream(const CAudioStream&) = delete;
  CAudioStream& operator=(const CAudioStream&) = delete;
  virtual ~CAudioStream() { ReleaseBuffer(); }

  const float* GetSamples() const override { return m_buffer ? m_buffer + m_offset : nullptr; }
  float* GetSamples() override { return m_buffer ? m_buffer + m_offset : nullptr; }
  // span / stride, or span when the stride is 0.
  int GetSamplesCount() const override { return m_stride != 0 ? m_span / m_stride : m_span; }
  int GetStride() const override { return m_stride; }
  CConstStreamView GetView() const override { return {GetSamples(), GetSamplesCount(), m_stride}; }
  CStreamView GetView() override { return {GetSamples(), GetSamplesCount(), m_stride}; }

  // Points the stream at a buffer (offset 0). An owned buffer held before is
  // deleted first, unless it is the new one.  [audio]
  void Set(float* buffer, int span, int stride = 1, bool owned = false) {
    if (buffer != m_buffer) ReleaseBuffer();
    m_buffer = buffer;
    m_offset = 0;
    m_span = span;
    m_stride = stride;
    m_owned = owned;
  }
  void SetOffset(int offset) { m_offset = offset; }  // [audio]
  void SetSpan(int span) { m_span = span; }          // [audio]
  void SetStride(int stride) { m_stride = stride; }  // [audio]

  float* GetBuffer() const { return m_buffer; }
  int GetOffset() const { return m_offset; }
  int GetSpan() const { return m_span; }
  bool IsOwned() const { return m_owned; }

private:
  void ReleaseBuffer() {
    if (m_owned) delete[] m_buffer;
    m_buffer = nullptr;
    m_owned = false;
  }

  float* m_buffer = nullptr;
  int m_offset = 0;
  int m_span = 0;
  int m_stride = 1;
  bool m_owned = false;
};

// An array of CAudioStream seen as a stream vector.
class CAudioStreams : public Containers::IVector<IAudioStream> {
public:
  // The count is 0 when the array is null. With owned, the array is deleted
  // (delete[]) with this object.
  CAudioStreams(int count, CAudioStream* streams, bool owned)
      : m_streams(streams), m_owned(owned), m_count(streams != nullptr && count > 0 ? count : 0) {}
  CAudioStreams(const CAudioStreams&) = delete;
  CAudioStreams& operator=(const CAudioStreams&) = delete;
  ~CAudioStreams() override {
    if (m_owned) delete[] m_streams;
  }

  int GetCount() const override { return m_count; }
  const IAudioStream& GetAt(int index) const override { return m_streams[index]; }
  IAudioStream& GetAt(int index) override { return m_streams[index]; }

private:
  CAudioStream* m_streams;
  bool m_owned;
  int m_count;
};

// A stream that owns a growable buffer (stride 1). Its storage only grows:
// setting a smaller count keeps the capacity, so a stream sized once for the
// largest block never allocates again.
class CDynamicAudioStream : public IAudioStream {
public:
  using Samples = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

  CDynamicAudioStream() {}
  CDynamicAudioStream(const CDynamicAudioStream& other) { *this = other; }
  // Takes the other's count and samples; allocates only when the storage is too small.
  CDynamicAudioStream& operator=(const CDynamicAudioStream& other);
  virtual ~CDynamicAudioStream() {}

  const float* GetSamples() const override { return m_samples.GetBuffer(); }
  float* GetSamples() override { return m_samples.GetBuffer(); }
  int GetSamplesCount() const override { return m_samples.GetCount(); }
  int GetStride() const override { return 1; }
  CConstStreamView GetView() const override { return {m_samples.GetBuffer(), m_samples.GetCount(), 1}; }
  CStreamView GetView() override { return {m_samples.GetBuffer(), m_samples.GetCount(), 1}; }

  // Sets the number of samples; new room is added only when the count exceeds
  // the capacity, and the samples held stay.  [audio]
  void SetSamplesCount(int count) { m_samples.Resize(count, false); }
  // Makes room for count samples without changing the count.  [main]
  void Reserve(int count);
  int GetCapacity() const { return m_samples.GetCapacity(); }

private:
  Samples m_samples;
};

// A vector of dynamic streams that owns them; resizing keeps the first ones.
using CDynamicAudioStreams = CoreUtilities::TDynamicCollection<CDynamicAudioStream, IAudioStream>;

// A channel that reads silence and cannot be written: every sample is the
// one 0 it holds (stride 0).
class CEmptyStream : public IAudioStream {
public:
  explicit CEmptyStream(int samples = 0) : m_count(samples) {}
  const float* GetSamples() const override { return &m_zero; }
  float* GetSamples() override { return nullptr; }
  int GetSamplesCount() const override { return m_count; }
  int GetStride() const override { return 0; }
  CConstStreamView GetView() const override { return {&m_zero, m_count, 0}; }
  CStreamView GetView() override { return {nullptr, m_count, 0}; }

private:
  float m_zero = 0.0f;
  int m_count;
};

// A silent input of any width; every channel is the same embedded stream.
// Lives on the stack of the tail code: it allocates nothing.
class CEmptyStreams : public Containers::IVector<IAudioStream> {
public:
  CEmptyStreams(int channels, int samples) : m_stream(samples), m_count(channels > 0 ? channels : 0) {}
  int GetCount() const override { return m_count; }
  const IAudioStream& GetAt(int) const override { return m_stream; }
  IAudioStream& GetAt(int) override { return m_stream; }

private:
  CEmptyStream m_stream;
  int m_count;
};

// Copies `samples` samples (the caller's count, not the streams' own) along
// both strides. Nothing happens when the destination cannot be written or is
// the very same channel (same samples, same stride); a source without samples
// copies silence.  [audio]
void CopyStream(const IAudioStream& source, IAudioStream& destination, int samples);

// CopyStream for each channel below the smaller of the two counts; further
// destination channels are left alone.  [audio]
void CopyStreams(const Containers::IVector<IAudioStream>& source, Containers::IVector<IAudioStream>& destination,
                 int samples);

// Linear cross-fade: out = (second - first) * c + first, where the ramp value c
// starts at `position` for every channel and after each sample moves by
// `increment`, held within [0, 1]. Covers the smallest of the three channel
// counts. `position` receives the final ramp value (unchanged when there is no
// channel or no sample); the result is true while that value is neither 0 nor
// 1, i.e. the fade goes on. The destination may be either input vector: each
// sample is read before it is written. Single precision throughout.  [audio]
bool CrossFadeStreams(const Containers::IVector<IAudioStream>& first, const Containers::IVector<IAudioStream>& second,
                      Containers::IVector<IAudioStream>& destination, int samples, float& position, float increment);

// Writes 0 into every sample of every stream, each along its own count and
// stride. Streams that cannot be written are skipped.  [audio]
void ClearStreams(Containers::IVector<IAudioStream>& streams);

// The magnitude at and below which a sample is silence (−200 dBFS): the
// host's silent-input test and the band splitter's tail both stop there, so a
// decaying filter is heard until it has really died away.
constexpr float kSilenceLevel = 1e-10f;

// True when no sample of any stream (each over its own count) has a magnitude
// strictly above the threshold.  [audio]
bool IsSilent(const Containers::IVector<IAudioStream>& streams, float threshold);

// True when every sample of every stream (each over its own count) is a finite
// number: no infinity, no NaN. Bit tests only, so that a block costs one cheap
// pass.  [audio]
bool AreFinite(const Containers::IVector<IAudioStream>& streams);

// The first two input and output streams of a block as plain pointers and
// strides, for loops over two-channel frames.  [audio]
struct CStreamPairs {
  const float* in[2] = {nullptr, nullptr};
  float* out[2] = {nullptr, nullptr};
  int inStride[2] = {0, 0};
  int outStride[2] = {0, 0};
  // False, and nothing to process, unless both sides are given with at least
  // two streams that all have samples.
  bool Load(const Containers::IVector<IAudioStream>* inputs, Containers::IVector<IAudioStream>* outputs);
};

}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
