#pragma once
// The values of a filter's curve, surface and string outputs as the audio
// thread last published them, for readers on other threads.
//
// Three sets each hold a clone of every curve and surface and a copy of every
// text. The audio thread copies what changed into the set nobody reads, then
// makes it the newest with one atomic exchange; a reader takes the newest set
// with another and copies from it. So the audio thread never waits nor
// allocates, and a reader finds every output of one refresh together.
//
// Curves are copied into their clones (Math::IFunction::CopyFrom). When a
// curve's shape changed (rewired, more sections), the audio thread records the
// new shape with its values instead (Math::CFunctionShape, in room made
// beforehand), and the readers' side builds from that record both the value
// readers get until the sets catch up and clones of the new shape, which the
// audio thread takes on a later refresh. So a reader that comes after the
// refresh reads the new value even when no further refresh follows (a host
// that stopped rendering). Texts are kept in buffers of kTextCapacity bytes,
// cut at a character boundary.
//
// Threads: construction and destruction [main] while the audio thread is
// stopped; Mark*, CheckText, Publish and TakeCall* [audio]; the readers
// [any] but not [audio], serialised among themselves by a lock the audio
// thread never takes. Each reader first builds what the records of shape
// changes hold and frees the clones the audio thread let go.

#include <atomic>
#include <memory>
#include <mutex>

#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/Containers/Vector.h"

namespace Nimbal {
namespace Math {
class IFunction;
class IBinaryFunction;
}  // namespace Math
namespace Audio {
namespace Plugin {

class COutputCaptures {
public:
  static constexpr int kTextCapacity = 256;  // bytes, with the terminating zero

  typedef Containers::IConstValueVector<const Math::IFunction&> Curves;
  typedef Containers::IConstValueVector<const Math::IBinaryFunction&> Surfaces;
  typedef Containers::IConstValueVector<const char*> Texts;

  // Every set starts with the outputs' current values. [main]
  COutputCaptures(const Curves& curves, const Surfaces& surfaces, const Texts& texts);
  COutputCaptures(const COutputCaptures&) = delete;
  COutputCaptures& operator=(const COutputCaptures&) = delete;
  ~COutputCaptures();

  // The output changed since the last Publish. [audio]
  void MarkCurveChanged(int index);
  void MarkSurfaceChanged(int index);
  // Marks the text changed, and says so, when it differs from the last one
  // seen (as stored: cut to the capacity). [audio]
  bool CheckText(int index, const char* text);
  // Copies every output changed since the free set was last written into it,
  // from the sources, and makes that set the newest. [audio]
  void Publish(const Curves& curves, const Surfaces& surfaces);
  // Whether the output needs a notification of its own, once: its value
  // reached the sets late, once its new shape could be copied, or a record of
  // its new shape waits for a reader to build it. [audio]
  bool TakeCallForCurveReaders(int index);
  bool TakeCallForSurfaceReaders(int index);

  // The readers, one per kind of output.
  const TIPublishedValues<const Math::IFunction&>& GetCurves() const { return m_curveReader; }
  const TIPublishedValues<const Math::IBinaryFunction&>& GetSurfaces() const { return m_surfaceReader; }
  const TIPublishedValues<const char*>& GetTexts() const { return m_textReader; }

  // The bytes of text a buffer of capacity bytes keeps: all of it when it
  // fits, else as much as ends on a UTF-8 character boundary. [any]
  static int GetStoredLength(const char* text, int capacity);

private:
  typedef unsigned long long Refresh;  // never wraps in practice

  template <class F>
  class TFunctionOutputs;
  class CTextOutputs;
  template <class T>
  class TReader : public TIPublishedValues<T> {
  public:
    explicit TReader(const COutputCaptures& owner) : m_owner(owner) {}
    typename Core::TCreatedValue<T>::Type CreatePublishedValue(int index) const override;

  private:
    const COutputCaptures& m_owner;
  };

  // The newest set for the readers; under m_readers.
  int AcquireNewest() const;
  void MaintainLocked() const;

  std::unique_ptr<TFunctionOutputs<Math::IFunction>> m_curves;
  std::unique_ptr<TFunctionOutputs<Math::IBinaryFunction>> m_surfaces;
  std::unique_ptr<CTextOutputs> m_texts;
  Refresh m_refresh = 0;    // [audio] counts the refreshes that changed something
  bool m_changed = false;   // [audio] something was marked since the last Publish
  bool m_newestLags = false;  // [audio] the newest set misses a value that could not be copied
  int m_back = 1;           // [audio] the set being written
  mutable std::atomic<int> m_newest;  // the newest whole set, with kFresh until a reader took it
  mutable int m_front = 0;            // the readers' set; under m_readers
  mutable std::mutex m_readers;
  TReader<const Math::IFunction&> m_curveReader;
  TReader<const Math::IBinaryFunction&> m_surfaceReader;
  TReader<const char*> m_textReader;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
