#include "Nimbal/Audio/Plugin/OutputCaptures.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/FunctionShape.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

constexpr int kSetCount = 3;
constexpr int kFresh = 4;  // on the newest set's index until a reader took it
constexpr int kSpareCount = kSetCount;  // one new clone per set when a shape changes
constexpr int kRetiredCount = kSetCount + kSpareCount;
// One record the audio thread writes while the readers' side reads the other.
constexpr int kRecordCount = 2;
// Room of a record at first: the products' largest curve, the last of seven
// bands at the steepest slopes, takes 36 nodes and 5 kB of values (a total
// 10 nodes and 4.3 kB). A record that outgrows it is made larger on the
// readers' side.
constexpr int kRecordNodes = 256;
constexpr int kRecordValueBytes = 16384;

Math::IFunction* Build(const Math::CFunctionShape& shape, const Math::IFunction*) { return shape.BuildFunction(); }
Math::IBinaryFunction* Build(const Math::CFunctionShape& shape, const Math::IBinaryFunction*) {
  return shape.BuildBinaryFunction();
}

}  // namespace

// One clone per set and output, plus what travels between the audio thread
// and the readers' side when a shape changes.
template <class F>
class COutputCaptures::TFunctionOutputs {
public:
  // A source's shape and values as they were at one refresh.
  struct SRecord {
    Math::CFunctionShape shape{kRecordNodes, kRecordValueBytes};
    Refresh version = 0;
  };
  struct SOutput {
    F* values[kSetCount] = {};                // owned; the audio thread swaps its set's only
    Refresh versions[kSetCount] = {};        // the refresh each set's value is from; the set's holder's
    Refresh changed = 0;                     // [audio] the refresh of the last change
    bool late = false;                        // [audio] a copy failed since the last success
    bool caughtUp = false;                    // [audio] a copy succeeded after failing
    bool callReader = false;                  // [audio] a record waits for the readers' side
    std::atomic<F*> spares[kSpareCount] = {};     // clones of a recorded shape, made by the readers' side
    std::atomic<F*> retired[kRetiredCount] = {};  // clones the audio thread let go, freed by the readers' side
    // The records go round: the audio thread writes one (writing), hands it
    // over (asked), the readers' side takes it and gives it back (returned).
    SRecord records[kRecordCount];
    SRecord* writing = nullptr;  // [audio]
    std::atomic<SRecord*> asked{nullptr};
    std::atomic<SRecord*> returned[kRecordCount] = {};
    F* latest = nullptr;         // [readers] owned: built from the newest record taken
    Refresh latestVersion = 0;   // [readers]
    int roomNodes = 0, roomBytes = 0;  // [readers] the room records are to have
  };

  explicit TFunctionOutputs(const Containers::IConstValueVector<const F&>& sources)
      : m_count(sources.GetCount()), m_outputs(new SOutput[m_count > 0 ? m_count : 1]) {
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      for (F*& value : output.values) value = sources.GetValue(i).Clone();
      output.writing = &output.records[0];
      output.returned[0].store(&output.records[1]);
    }
  }
  ~TFunctionOutputs() {
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      for (F* value : output.values) delete value;
      for (auto& spare : output.spares) delete spare.load();
      for (auto& retired : output.retired) delete retired.load();
      delete output.latest;
    }
  }

  int GetCount() const { return m_count; }
  void Mark(int index, Refresh refresh) {
    if (index < 0 || index >= m_count) return;
    m_outputs[index].changed = refresh;
  }

  // Brings set's values of every output changed since it was last written up
  // to date; true when something was written. failed tells whether a value
  // could not be copied (its shape changed) and so the set is not whole.
  bool Store(int set, const Containers::IConstValueVector<const F&>& sources, bool& failed) {
    bool wrote = false;
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      if (output.versions[set] == output.changed) continue;
      wrote = true;
      if (CopyInto(output, set, sources.GetValue(i))) {
        output.versions[set] = output.changed;
        output.caughtUp = output.caughtUp || output.late;
        output.late = false;
      } else {
        output.late = true;
        failed = true;
      }
    }
    return wrote;
  }

  bool TakeCallForReaders(int index) {
    if (index < 0 || index >= m_count) return false;
    SOutput& output = m_outputs[index];
    const bool call = output.caughtUp || output.callReader;
    output.caughtUp = false;
    output.callReader = false;
    return call;
  }

  // A copy of the output's newest value the readers hold: set's, or the one
  // built from a newer record while set lags.
  F* Create(int set, int index) {
    if (index < 0 || index >= m_count) return nullptr;
    SOutput& output = m_outputs[index];
    if (output.latest != nullptr && output.latestVersion <= output.versions[set]) {
      // The sets caught up.
      delete output.latest;
      output.latest = nullptr;
    }
    return (output.latest != nullptr ? output.latest : output.values[set])->Clone();
  }

  // Frees what the audio thread let go; builds what its newest record holds,
  // as the readers' value and as spares for the sets.
  void Maintain() {
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      for (auto& retired : output.retired) delete retired.exchange(nullptr, std::memory_order_acquire);
      SRecord* record = output.asked.exchange(nullptr, std::memory_order_acq_rel);
      if (record == nullptr) continue;
      const Math::CFunctionShape& shape = record->shape;
      if (shape.IsComplete()) {
        F* whole = Build(shape, static_cast<const F*>(nullptr));
        if (whole != nullptr && (output.latest == nullptr || record->version > output.latestVersion)) {
          delete output.latest;
          output.latest = whole;
          output.latestVersion = record->version;
        } else {
          delete whole;
        }
        for (auto& spare : output.spares) {
          if (spare.load(std::memory_order_acquire) != nullptr) continue;
          F* made = Build(shape, static_cast<const F*>(nullptr));
          if (made == nullptr) break;
          spare.store(made, std::memory_order_release);
        }
      }
      // Room for the next records, with some to spare, before it is needed:
      // in this one and in the one given back before, which the audio thread
      // takes next. The readers' side holds one record at a time.
      const bool grow = shape.IsSupported() && (2LL * shape.GetNeededCount() > shape.GetCapacity() ||
                                                2LL * shape.GetNeededValueBytes() > shape.GetValueCapacity());
      if (grow) {
        const long long nodes = 2LL * shape.GetNeededCount(), bytes = 2LL * shape.GetNeededValueBytes();
        output.roomNodes = int(std::min<long long>(std::max<long long>(output.roomNodes, nodes), INT_MAX));
        output.roomBytes = int(std::min<long long>(std::max<long long>(output.roomBytes, bytes), INT_MAX));
      }
      GiveBack(output, record);
      for (int k = 0; grow && k < kRecordCount; ++k) {
        SRecord* other = output.returned[k].exchange(nullptr, std::memory_order_acq_rel);
        if (other != nullptr) GiveBack(output, other);
      }
    }
  }

private:
  // Makes the room asked for in record and hands it back to the audio thread;
  // with the readers' side holding no other record, a place is free.
  static void GiveBack(SOutput& output, SRecord* record) {
    Math::CFunctionShape& shape = record->shape;
    if (shape.GetCapacity() < output.roomNodes || shape.GetValueCapacity() < output.roomBytes) {
      shape.Reserve(std::max(shape.GetCapacity(), output.roomNodes), std::max(shape.GetValueCapacity(), output.roomBytes));
    }
    for (auto& slot : output.returned) {
      SRecord* empty = nullptr;
      if (slot.compare_exchange_strong(empty, record, std::memory_order_acq_rel)) return;
    }
  }

  // Hands a clone over for freeing; false when every place is still taken.
  static bool Retire(SOutput& output, F* value) {
    for (auto& retired : output.retired) {
      if (retired.load(std::memory_order_acquire) == nullptr) {
        retired.store(value, std::memory_order_release);
        return true;
      }
    }
    return false;
  }

  // A record to write: the one kept, else one the readers' side gave back,
  // else an ask it has not taken yet. The readers' side holds at most one
  // record at a time and gives it back before taking another, so a second
  // look finds one a first look missed while it moved.
  static SRecord* AcquireRecord(SOutput& output) {
    for (int look = 0; look < 2 && output.writing == nullptr; ++look) {
      for (auto& slot : output.returned) {
        output.writing = slot.exchange(nullptr, std::memory_order_acq_rel);
        if (output.writing != nullptr) break;
      }
      if (output.writing == nullptr) output.writing = output.asked.exchange(nullptr, std::memory_order_acq_rel);
    }
    return output.writing;
  }

  static bool CopyInto(SOutput& output, int set, const F& source) {
    F*& target = output.values[set];
    if (target->CopyFrom(source)) return true;
    for (auto& place : output.spares) {
      F* spare = place.load(std::memory_order_acquire);
      if (spare == nullptr) continue;
      if (!spare->HasShapeOf(source)) {
        // Built for a shape the source has left again.
        if (Retire(output, spare)) place.store(nullptr, std::memory_order_release);
        continue;
      }
      if (!Retire(output, target)) return false;
      place.store(nullptr, std::memory_order_release);
      target = spare;
      target->CopyValuesFrom(source);
      return true;
    }
    // Nothing fits: the source is recorded as it is now, and the readers'
    // side builds from the record both the value it reads until the sets
    // catch up and clones of the new shape for them. A record the readers'
    // side has not taken yet comes back to be written next time.
    SRecord* record = AcquireRecord(output);
    if (record == nullptr) return false;
    record->shape.Clear();
    record->shape.Add(&source);
    if (!record->shape.IsSupported()) return false;  // nothing could be built from it
    record->version = output.changed;
    output.writing = output.asked.exchange(record, std::memory_order_acq_rel);
    // Readers build when they read, and read when notified.
    output.callReader = true;
    return false;
  }

  int m_count;
  std::unique_ptr<SOutput[]> m_outputs;
};

class COutputCaptures::CTextOutputs {
public:
  struct SText {
    char bytes[kTextCapacity];
    bool isNull;
  };
  struct SOutput {
    SText values[kSetCount];
    Refresh versions[kSetCount] = {};
    Refresh changed = 0;
    SText last;  // [audio] the last text seen, as stored
  };

  explicit CTextOutputs(const Texts& sources)
      : m_count(sources.GetCount()), m_outputs(new SOutput[m_count > 0 ? m_count : 1]) {
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      Assign(output.last, sources.GetValue(i));
      for (SText& value : output.values) value = output.last;
    }
  }

  int GetCount() const { return m_count; }

  bool Check(int index, const char* text, Refresh refresh) {
    if (index < 0 || index >= m_count) return false;
    SOutput& output = m_outputs[index];
    if (Equals(output.last, text)) return false;
    Assign(output.last, text);
    output.changed = refresh;
    return true;
  }

  bool Store(int set) {
    bool wrote = false;
    for (int i = 0; i < m_count; ++i) {
      SOutput& output = m_outputs[i];
      if (output.versions[set] == output.changed) continue;
      output.values[set] = output.last;
      output.versions[set] = output.changed;
      wrote = true;
    }
    return wrote;
  }

  char* Create(int set, int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    const SText& value = m_outputs[index].values[set];
    if (value.isNull) return nullptr;
    const size_t length = std::strlen(value.bytes);
    char* copy = new char[length + 1];
    std::memcpy(copy, value.bytes, length + 1);
    return copy;
  }

private:
  static void Assign(SText& target, const char* text) {
    target.isNull = text == nullptr;
    const int length = text != nullptr ? GetStoredLength(text, kTextCapacity) : 0;
    if (length > 0) std::memcpy(target.bytes, text, size_t(length));
    target.bytes[length] = '\0';
  }
  static bool Equals(const SText& stored, const char* text) {
    if (text == nullptr || stored.isNull) return (text == nullptr) == stored.isNull;
    const int length = GetStoredLength(text, kTextCapacity);
    return std::strncmp(stored.bytes, text, size_t(length)) == 0 && stored.bytes[length] == '\0';
  }

  int m_count;
  std::unique_ptr<SOutput[]> m_outputs;
};

template <>
Math::IFunction* COutputCaptures::TReader<const Math::IFunction&>::CreatePublishedValue(int index) const {
  std::lock_guard<std::mutex> guard(m_owner.m_readers);
  const int set = m_owner.AcquireNewest();
  m_owner.MaintainLocked();
  return m_owner.m_curves->Create(set, index);
}

template <>
Math::IBinaryFunction* COutputCaptures::TReader<const Math::IBinaryFunction&>::CreatePublishedValue(
    int index) const {
  std::lock_guard<std::mutex> guard(m_owner.m_readers);
  const int set = m_owner.AcquireNewest();
  m_owner.MaintainLocked();
  return m_owner.m_surfaces->Create(set, index);
}

template <>
char* COutputCaptures::TReader<const char*>::CreatePublishedValue(int index) const {
  std::lock_guard<std::mutex> guard(m_owner.m_readers);
  return m_owner.m_texts->Create(m_owner.AcquireNewest(), index);
}

COutputCaptures::COutputCaptures(const Curves& curves, const Surfaces& surfaces, const Texts& texts)
    : m_curves(new TFunctionOutputs<Math::IFunction>(curves)),
      m_surfaces(new TFunctionOutputs<Math::IBinaryFunction>(surfaces)),
      m_texts(new CTextOutputs(texts)),
      m_newest(2),
      m_curveReader(*this),
      m_surfaceReader(*this),
      m_textReader(*this) {}

COutputCaptures::~COutputCaptures() {}

void COutputCaptures::MarkCurveChanged(int index) {
  m_curves->Mark(index, m_refresh + 1);
  m_changed = true;
}

void COutputCaptures::MarkSurfaceChanged(int index) {
  m_surfaces->Mark(index, m_refresh + 1);
  m_changed = true;
}

bool COutputCaptures::CheckText(int index, const char* text) {
  const bool changed = m_texts->Check(index, text, m_refresh + 1);
  m_changed = m_changed || changed;
  return changed;
}

void COutputCaptures::Publish(const Curves& curves, const Surfaces& surfaces) {
  if (m_changed) ++m_refresh;
  m_changed = false;
  bool failed = false;
  bool wrote = m_curves->Store(m_back, curves, failed);
  wrote = m_surfaces->Store(m_back, surfaces, failed) || wrote;
  wrote = m_texts->Store(m_back) || wrote;
  // A newest set that missed a value is replaced as soon as another set is
  // whole, even when nothing new was written into it: the readers may hold
  // the lagging set, which the audio thread cannot bring up to date.
  if (!wrote && !m_newestLags) return;
  m_newestLags = failed;
  m_back = m_newest.exchange(m_back | kFresh, std::memory_order_acq_rel) & ~kFresh;
}

bool COutputCaptures::TakeCallForCurveReaders(int index) { return m_curves->TakeCallForReaders(index); }

bool COutputCaptures::TakeCallForSurfaceReaders(int index) { return m_surfaces->TakeCallForReaders(index); }

void COutputCaptures::MaintainLocked() const {
  m_curves->Maintain();
  m_surfaces->Maintain();
}

int COutputCaptures::AcquireNewest() const {
  if (m_newest.load(std::memory_order_acquire) & kFresh) {
    m_front = m_newest.exchange(m_front, std::memory_order_acq_rel) & ~kFresh;
  }
  return m_front;
}

int COutputCaptures::GetStoredLength(const char* text, int capacity) {
  if (text == nullptr || capacity <= 0) return 0;
  const int limit = capacity - 1;
  int length = 0;
  while (length < limit && text[length] != '\0') ++length;
  if (length < limit || text[length] == '\0') return length;
  // Cut before the character the limit falls into.
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
