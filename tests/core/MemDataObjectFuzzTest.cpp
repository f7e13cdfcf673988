// Random and damaged stored data fed to the in-memory data object and the
// serializers that read through it: nothing may crash, leak or hang. The seed is
// fixed, so every run sees the same inputs.

#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "Nimbal/Containers/NamedAttributes.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Serialization/DataBuffer.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/NamedAttributesSerializer.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"
#include "Nimbal/Serialization/StdContainerSerializer.h"
#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"
#include "TestShapes.h"
#include "support/RecordingStream.h"

using namespace Nimbal::Serialization;

namespace {

// Everything read is added up here, so that no read can be optimised away.
volatile size_t s_sink = 0;

// Names the readers look for, so that random data meets them often.
const char* const kNames[] = {"ItemsCount", "Item0", "ItemName0", "Item1", "ItemName1", "type", "value",
                              "isNull", "content", "itemCount", "item0", "item1", "name", "radius", "x"};
const int kNameCount = sizeof(kNames) / sizeof(kNames[0]);

// One engine feeds a whole test by reference: the content writers, the damage and the valid state
// all draw from it in turn. An added, removed or reordered draw therefore changes the inputs that
// follow it, though a run still repeats exactly.
class CRandom {
public:
  explicit CRandom(unsigned seed) : m_engine(seed) {}
  int Below(int n) { return static_cast<int>(m_engine() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  // Leans towards values that are hard on counts and sizes: of six draws one gives INT_MAX, one
  // INT_MIN, one -1 to -3, and the other three a plausible 0 to 7.
  int AnyInt() {
    switch (Below(6)) {
      case 0: return INT_MAX;
      case 1: return INT_MIN;
      case 2: return -1 - Below(3);
      default: return Below(8);
    }
  }
  std::vector<char> Bytes(int max) {
    std::vector<char> bytes(Below(max + 1));
    for (char& c : bytes) c = static_cast<char>(Below(256));
    return bytes;
  }
  const char* Name() { return kNames[Below(kNameCount)]; }

private:
  std::mt19937 m_engine;
};

// Writes random values of random kinds, nesting objects up to a depth.
struct SRandomContent : ISerialize {
  SRandomContent(CRandom& random, int depth) : m_random(random), m_depth(depth) {}
  // Const, yet it draws from the shared engine, so two calls on the same object write different
  // content.
  bool Serialize(IWriteDataStream& s) const override {
    int count = m_random.Below(6);
    for (int i = 0; i < count; ++i) {
      const char* name = m_random.Name();
      // Draws 6 and 7 both land in the default branch, so a quarter of the draws ask for a nested
      // object. At depth 0 they write nothing, which ends the recursion.
      switch (m_random.Below(8)) {
        case 0: s.WriteBool(name, m_random.Chance(50)); break;
        case 1: s.WriteInt(name, m_random.AnyInt()); break;
        case 2: s.WriteFloat(name, static_cast<float>(m_random.AnyInt())); break;
        case 3: s.WriteDouble(name, m_random.AnyInt()); break;
        case 4: s.WriteString(name, m_random.Chance(20) ? nullptr : "text"); break;
        case 5: {
          std::vector<char> bytes = m_random.Bytes(9);
          s.WriteData(name, bytes.data(), static_cast<int>(bytes.size()));
          break;
        }
        default:
          if (m_depth > 0) s.WriteObject(name, SRandomContent(m_random, m_depth - 1));
      }
    }
    return true;
  }
  CRandom& m_random;
  int m_depth;
};

// Passes what an object writes on to another stream, damaging some of it: values
// dropped, counts and kinds changed, blocks cut short or filled with noise.
class CDamagingStream : public IWriteDataStream {
public:
  CDamagingStream(IWriteDataStream& target, CRandom& random) : m_target(target), m_random(random) {}

  bool WriteBool(const char* name, const bool& value) override {
    // A dropped value still reports true, so the writing object carries on as if it had been
    // stored and the gap shows up only when reading.
    return Drop() || m_target.WriteBool(name, m_random.Chance(10) ? !value : value);
  }
  bool WriteInt(const char* name, const int& value) override {
    if (Drop()) return true;
    if (m_random.Chance(5)) return m_target.WriteFloat(name, static_cast<float>(value));
    // An ItemsCount of 3 may leave here as INT_MAX, -2 or 0, while the number of items written
    // does not change with it.
    return m_target.WriteInt(name, m_random.Chance(15) ? m_random.AnyInt() : value);
  }
  bool WriteFloat(const char* name, const float& value) override { return Drop() || m_target.WriteFloat(name, value); }
  bool WriteDouble(const char* name, const double& value) override { return Drop() || m_target.WriteDouble(name, value); }
  bool WriteString(const char* name, const char* value) override {
    if (Drop()) return true;
    // The length leaves out the closing zero, so "text" goes on as four raw bytes under a kind the
    // reader does not expect. A null text becomes an empty block.
    if (m_random.Chance(5)) return m_target.WriteData(name, value, value ? static_cast<int>(std::char_traits<char>::length(value)) : 0);
    return m_target.WriteString(name, value);
  }
  bool WriteData(const char* name, const void* data, int size) override {
    if (Drop()) return true;
    std::vector<char> bytes(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    // The new size is below the old one, so a block that is cut loses at least one byte: four
    // bytes become 0 to 3. The test for empty also keeps Below from being called with 0.
    if (m_random.Chance(15) && !bytes.empty()) bytes.resize(m_random.Below(static_cast<int>(bytes.size())));
    if (m_random.Chance(10)) bytes = m_random.Bytes(9);
    return m_target.WriteData(name, bytes.data(), static_cast<int>(bytes.size()));
  }
  bool WriteObject(const char* name, const ISerialize& object) override;

private:
  bool Drop() { return m_random.Chance(5); }
  IWriteDataStream& m_target;
  CRandom& m_random;
};

// Carries the damage down the nesting: Serialize puts a damaging stream in front of the real one,
// and that stream's WriteObject wraps each child it passes on in another SDamaged. It keeps only
// references, so the object and the engine must outlive it.
struct SDamaged : ISerialize {
  SDamaged(const ISerialize& object, CRandom& random) : m_object(object), m_random(random) {}
  bool Serialize(IWriteDataStream& s) const override {
    CDamagingStream damaging(s, m_random);
    return m_object.Serialize(damaging);
  }
  const ISerialize& m_object;
  CRandom& m_random;
};

bool CDamagingStream::WriteObject(const char* name, const ISerialize& object) {
  if (Drop()) return true;
  if (m_random.Chance(3)) return m_target.WriteInt(name, 1);
  return m_target.WriteObject(name, SDamaged(object, m_random));
}

// A valid nested state of every kind of stored structure the readers know.
struct SValidState : ISerialize {
  explicit SValidState(CRandom& random) : m_random(random) {}
  bool Serialize(IWriteDataStream& s) const override {
    CMemDataObject store;
    SRandomContent(m_random, 2).Serialize(store);
    s.WriteObject("store", store);
    NimbalTest::CTestCircle circle(1.5f);
    s.WriteObject("member", CTypeSerializer(m_random.Chance(80) ? &circle : nullptr));
    std::list<TSerializableNamedTypedPointer<NimbalTest::ITestShape>> shapes(2);
    // Both entries point to the one circle on the stack, so DeleteObject must not be called on
    // this list, unlike on the one ReadAsEveryReader fills.
    for (auto& shape : shapes) shape.SetObject(&circle);
    s.WriteObject("shapes", TStdContainerSerializer<decltype(shapes)>(shapes, "item"));
    Nimbal::Core::TDynamicVector<float, Nimbal::Core::CStepGrowthStrategy, Nimbal::Core::TEqualOperatorCopier> times(3);
    s.WriteObject("times", TVectorSerializer<decltype(times)>(times, "time"));
    Nimbal::Containers::CNamedAttributes attributes;
    for (int i = m_random.Below(4); i > 0; --i) attributes.SetAttribute(m_random.Name(), m_random.Name());
    s.WriteObject("attributes", CNamedAttributesSerializer(attributes));
    return true;
  }
  CRandom& m_random;
};

// Reads everything every reader can read from a stream, then writes it again.
void ReadEverything(const IReadDataStream& stream, int depth) {
  for (const char* name : kNames) {
    // These four are only targets and are not looked at afterwards, so a failed read may leave
    // them unset. The pointers below start at null because they are deleted whether or not the
    // read succeeds.
    bool b;
    int i;
    float f;
    double d;
    char* text = nullptr;
    char* data = nullptr;
    int size = 0;
    stream.ReadBool(name, &b);
    stream.ReadInt(name, &i);
    stream.ReadFloat(name, &f);
    stream.ReadDouble(name, &d);
    if (stream.ReadString(name, &text) && text) s_sink = s_sink + std::char_traits<char>::length(text);
    delete[] text;
    if (stream.ReadData(name, &data, &size)) {
      // A null block is fine only with size 0. The loop then touches each reported byte, so a size
      // larger than the block becomes an out-of-bounds read that a memory checker can catch.
      EXPECT_TRUE(size >= 0 && (data || size == 0));
      for (int k = 0; k < size; ++k) s_sink = s_sink + static_cast<unsigned char>(data[k]);
    }
    delete[] data;
    if (depth > 0) {
      // Goes one level down through the stream a nested object hands out. A start at depth 3 tries
      // the names on four levels, 3 down to 0, and the last opens no further objects.
      struct SNestedReader : IDeSerialize {
        explicit SNestedReader(int d) : depth(d) {}
        bool DeSerialize(const IReadDataStream& s) override {
          ReadEverything(s, depth - 1);
          return true;
        }
        int depth;
      } nested(depth);
      stream.ReadObject(name, nested);
    }
  }
}

// The results of ReadObject are ignored, since damaged data may be refused. What matters is that
// each reader leaves something that can be used and freed. The names and the "item" and "time"
// prefixes have to match those SValidState writes.
void ReadAsEveryReader(const IReadDataStream& stream) {
  CMemDataObject store;
  stream.ReadObject("store", store);
  ReadEverything(store, 3);
  s_sink = s_sink + NimbalTest::Record(store).size();
  CMemDataObject again;
  store.Serialize(again);

  TRuntimeDeSerializer<NimbalTest::ITestShape> member;
  stream.ReadObject("member", member);
  // The reader leaves the object it created to the caller. Without this delete and the
  // DeleteObject calls below, shapes would pile up and the zero check on s_alive at the end of the
  // tests would fail.
  delete member.GetObject();

  std::list<TSerializableNamedTypedPointer<NimbalTest::ITestShape>> shapes;
  TStdContainerDeSerializer<TSerializableNamedTypedPointer<NimbalTest::ITestShape>, decltype(shapes)> shapesReader(shapes, "item");
  stream.ReadObject("shapes", shapesReader);
  for (auto& shape : shapes) shape.DeleteObject();

  Nimbal::Core::TDynamicVector<float, Nimbal::Core::CStepGrowthStrategy, Nimbal::Core::TEqualOperatorCopier> times;
  TDynamicVectorDeSerializer<decltype(times)> timesReader(times, "time");
  stream.ReadObject("times", timesReader);
  EXPECT_LE(times.GetCount(), 3);

  Nimbal::Containers::CNamedAttributes attributes;
  CNamedAttributesDeSerializer attributesReader(attributes);
  stream.ReadObject("attributes", attributesReader);
  CMemDataObject attributesAgain;
  CNamedAttributesSerializer(attributes).Serialize(attributesAgain);
}

TEST(MemDataObjectFuzz, DamagedStoredStatesNeverCrash) {
  CRandom random(20240611u);
  for (int round = 0; round < 400; ++round) {
    SValidState state(random);
    CMemDataObject stored;
    SDamaged(state, random).Serialize(stored);
    ReadAsEveryReader(stored);
    // The same data after a trip through a store's own stored form.
    CMemDataObject storedForm;
    stored.Serialize(storedForm);
    CMemDataObject back;
    back.DeSerialize(storedForm);
    ReadAsEveryReader(back);
  }
  EXPECT_EQ(0, NimbalTest::ITestShape::s_alive);
}

TEST(MemDataObjectFuzz, RandomValuesNeverCrashTheReaders) {
  CRandom random(7u);
  for (int round = 0; round < 400; ++round) {
    CMemDataObject stored;
    SRandomContent(random, 4).Serialize(stored);
    // Also wrapped as the stored form of a store, with damage.
    CMemDataObject wrapped;
    SDamaged(stored, random).Serialize(wrapped);
    CMemDataObject store;
    store.DeSerialize(stored);
    // Reads into a store that the line above may already have filled, so refilling a used store is
    // covered as well as filling a fresh one.
    store.DeSerialize(wrapped);
    ReadEverything(store, 3);
    ReadEverything(stored, 3);
    ReadAsEveryReader(stored);
    CDataBuffer buffer;
    buffer.DeSerialize(stored);
    char* text = nullptr;
    if (buffer.GetString(&text) && text) s_sink = s_sink + std::char_traits<char>::length(text);
    delete[] text;
  }
  EXPECT_EQ(0, NimbalTest::ITestShape::s_alive);
}

}  // namespace
