/*
 * Allocates, copies and frees the per-channel arrays of the peak followers; the envelope
 * arithmetic is inline in the header. Each follower owns its arrays, and their length stays fixed
 * from construction on. The memory variant adds one more array, of maxima, with the same length.
 */
#include "Nimbal/Audio/DSP/Algorithm/PeakEnvelopeFollower.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

// The trailing () zero-initialises the elements; a count of 0 or less gives a null pointer.
template <class T>
std::unique_ptr<T[]> MakeZeros(int count) {
  return count > 0 ? std::unique_ptr<T[]>(new T[count]()) : std::unique_ptr<T[]>();
}

// With a count of 0 the source is never read, so it may be null.
template <class T>
std::unique_ptr<T[]> Copy(const T* source, int count) {
  std::unique_ptr<T[]> copy = MakeZeros<T>(count);
  for (int i = 0; i < count; ++i) copy[i] = source[i];
  return copy;
}

}  // namespace

// A negative count is stored as 0, which keeps the per-channel loops off the null arrays.
TPeakEnvelopeFollower<float>::TPeakEnvelopeFollower(int channels)
    : m_channelCount(channels > 0 ? channels : 0),
      m_holdCounters(MakeZeros<int>(channels)),
      m_envelopes(MakeZeros<float>(channels)),
      m_clipFlags(MakeZeros<unsigned char>(channels)) {}

// Running state is copied as well, so a copy made in the middle of a hold continues from the same
// counter.
TPeakEnvelopeFollower<float>::TPeakEnvelopeFollower(const TPeakEnvelopeFollower& other)
    : m_channelCount(other.m_channelCount),
      m_releaseCoefficient(other.m_releaseCoefficient),
      m_attackCoefficient(other.m_attackCoefficient),
      m_holdSamples(other.m_holdSamples),
      m_releaseSamples(other.m_releaseSamples),
      m_holdCounters(Copy(other.m_holdCounters.get(), other.m_channelCount)),
      m_envelopes(Copy(other.m_envelopes.get(), other.m_channelCount)),
      m_clipFlags(Copy(other.m_clipFlags.get(), other.m_channelCount)) {}

TPeakEnvelopeFollower<float>::~TPeakEnvelopeFollower() {
  m_clipFlags.reset();
  m_envelopes.reset();
  m_holdCounters.reset();
}

TMemPeakEnvelopeFollower<float>::TMemPeakEnvelopeFollower(int channels)
    : TPeakEnvelopeFollower<float>(channels), m_maxima(MakeZeros<float>(channels)) {}

TMemPeakEnvelopeFollower<float>::TMemPeakEnvelopeFollower(const TMemPeakEnvelopeFollower& other)
    : TPeakEnvelopeFollower<float>(other), m_maxima(Copy(other.m_maxima.get(), other.m_channelCount)) {}

TMemPeakEnvelopeFollower<float>::~TMemPeakEnvelopeFollower() { m_maxima.reset(); }

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
