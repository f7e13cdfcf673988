/*
 * Tests how values, polymorphic objects, vectors and lists are written to a data stream and read
 * back. A test usually writes into a CMemDataObject, reads it through a reader and checks both the
 * result and what the target holds afterwards; Record gives the written form as text where the
 * layout matters. A polymorphic member is stored as isNull, type and content, and its reader
 * creates an object that the test must delete. Collections store a count, then items named by
 * prefix and index. The PolymorphicMember fixture compares the number of living shapes before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <memory>
#include <string>

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/SerializableNamedValue.h"
#include "Nimbal/Serialization/StdContainerSerializer.h"
#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"
#include "TestShapes.h"
#include "support/RecordingStream.h"

using namespace Nimbal::Serialization;
using Nimbal::Core::CStepGrowthStrategy;
using Nimbal::Core::TDynamicVector;
using Nimbal::Core::TEqualOperatorCopier;
using NimbalTest::CTestAnonymous;
using NimbalTest::CTestBroken;
using NimbalTest::CTestCircle;
using NimbalTest::CTestSquare;
using NimbalTest::ITestShape;
using NimbalTest::Record;

namespace {

template <class T>
using TVector = TDynamicVector<T, CStepGrowthStrategy, TEqualOperatorCopier>;
using CShapeReader = TRuntimeDeSerializer<ITestShape>;

// Writes a nested member under "member" and reads it back.
struct SMemberRoundTrip {
  // Writing happens in the constructor body, when store has already been built. The result is kept
  // rather than checked, so a test can state what it expects.
  explicit SMemberRoundTrip(const ITypeSerializable* member) { writeResult = store.WriteObject("member", CTypeSerializer(member)); }
  bool Read(CShapeReader& reader) const { return store.ReadObject("member", reader); }
  CMemDataObject store;
  bool writeResult;
};

// Writes values into a nested object "member" by hand.
struct SMemberForm : ISerialize {
  // A plain function pointer, so only lambdas without captures fit. That is why the tests build
  // their shapes inside the lambda instead of using the one outside.
  bool (*write)(IWriteDataStream&);
  explicit SMemberForm(bool (*w)(IWriteDataStream&)) : write(w) {}
  bool Serialize(IWriteDataStream& s) const override { return write(s); }
};

class PolymorphicMember : public ::testing::Test {
protected:
  // The count is taken relative to the start, so shapes left by an earlier test do not disturb
  // this one.
  void SetUp() override { m_alive = ITestShape::s_alive; }
  // Runs after the test body's locals are gone, so shapes on the stack or in a unique_ptr no
  // longer count.
  void TearDown() override { EXPECT_EQ(m_alive, ITestShape::s_alive) << "shapes leaked or deleted twice"; }
  int m_alive = 0;
};

TEST_F(PolymorphicMember, PresentMemberIsCreatedAgainWithItsContent) {
  CTestCircle circle(2.5f);
  SMemberRoundTrip trip(&circle);
  EXPECT_TRUE(trip.writeResult);
  EXPECT_EQ(
      "member={\n"
      "isNull=bool:false\n"
      "type=string:\"{0A1B2C3D-0000-4aaa-8000-0000000000c1}\"\n"
      "content={\nradius=float:0x1.4p+1\n}\n"
      "}\n",
      Record(SMemberForm([](IWriteDataStream& s) {
        // The content line holds 2.5 as a hexadecimal float: 0x1.4p+1 is 1.25 * 2.
        CTestCircle c(2.5f);
        return s.WriteObject("member", CTypeSerializer(&c));
      })));
  CShapeReader reader;
  ASSERT_TRUE(trip.Read(reader));
  // The reader gives out a raw pointer and does not delete the object when it goes away, so the
  // test takes ownership here.
  std::unique_ptr<ITestShape> shape(reader.GetObject());
  ASSERT_NE(nullptr, shape);
  EXPECT_EQ(std::string(CTestCircle::GetStaticClassId()), shape->GetTypeId());
  EXPECT_FLOAT_EQ(2.5f, shape->GetSize());
}

TEST_F(PolymorphicMember, NullMemberIsOnlyIsNull) {
  EXPECT_EQ("member={\nisNull=bool:true\n}\n", Record(SMemberForm([](IWriteDataStream& s) {
              return s.WriteObject("member", CTypeSerializer(nullptr));
            })));
  SMemberRoundTrip trip(nullptr);
  EXPECT_TRUE(trip.writeResult);
  CShapeReader reader;
  // A stored null is a successful read with no object, so callers must check GetObject as well as
  // the result.
  EXPECT_TRUE(trip.Read(reader));
  EXPECT_EQ(nullptr, reader.GetObject());
}

TEST_F(PolymorphicMember, MemberWithoutIdentifierIsStoredEmptyAndFailsToRead) {
  CTestAnonymous anonymous;
  EXPECT_EQ("member={\nisNull=bool:false\n}\n", Record(SMemberForm([](IWriteDataStream& s) {
              CTestAnonymous a;
              return s.WriteObject("member", CTypeSerializer(&a));
            })));
  SMemberRoundTrip trip(&anonymous);
  // Writing reports success even though the type and content are left out. The loss shows only on
  // reading, where isNull says false but no type follows.
  EXPECT_TRUE(trip.writeResult);
  CShapeReader reader;
  EXPECT_FALSE(trip.Read(reader));
  EXPECT_EQ(nullptr, reader.GetObject());
}

TEST_F(PolymorphicMember, UnknownTypeWrongInterfaceOrFailedContentCreateNothing) {
  // The cases break the stored form at one step after another: the isNull flag, the type text, the
  // class it names, and the content. The type must match in letter case and name a class of the
  // interface that was asked for.
  const struct {
    const char* what;
    bool (*write)(IWriteDataStream&);
  } cases[] = {
      {"unknown type",
       [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteString("type", "{00000000-0000-0000-0000-000000000000}") && s.WriteObject("content", CTestSquare()); }},
      {"other letter case",
       [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteString("type", "{0A1B2C3D-0000-4AAA-8000-0000000000C1}") && s.WriteObject("content", CTestCircle()); }},
      {"class of another interface",
       [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteString("type", CTestSquare::GetStaticClassId()) && s.WriteObject("content", CTestSquare()); }},
      {"content that fails",
       [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteString("type", CTestBroken::GetStaticClassId()) && s.WriteObject("content", CTestBroken()); }},
      {"missing content",
       [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteString("type", CTestCircle::GetStaticClassId()); }},
      {"missing type", [](IWriteDataStream& s) { return s.WriteBool("isNull", false); }},
      {"missing isNull", [](IWriteDataStream& s) { return s.WriteString("type", CTestCircle::GetStaticClassId()); }},
      {"type of another kind", [](IWriteDataStream& s) { return s.WriteBool("isNull", false) && s.WriteInt("type", 1); }},
  };
  for (const auto& c : cases) {
    CMemDataObject store;
    store.WriteObject("member", SMemberForm(c.write));
    CShapeReader reader;
    EXPECT_FALSE(store.ReadObject("member", reader)) << c.what;
    // A null here is half the check. An object created before its content failed must also have
    // been deleted, which the fixture's count shows.
    EXPECT_EQ(nullptr, reader.GetObject()) << c.what;
  }
}

TEST(VectorSerializer, FloatsAreACountAndIndexedValues) {
  TVector<float> times;
  times.Resize(3);
  times[0] = 0.5f;
  times[1] = 1.0f;
  times[2] = -2.0f;
  // The prefix "time" gives the names timeCount, time0, time1 and so on, with indexes from zero.
  EXPECT_EQ("timeCount=int:3\ntime0=float:0x1p-1\ntime1=float:0x1p+0\ntime2=float:-0x1p+1\n",
            Record(TVectorSerializer<TVector<float>>(times, "time")));
  CMemDataObject store;
  EXPECT_TRUE(TVectorSerializer<TVector<float>>(times, "time").Serialize(store));

  TVector<float> resized;
  // This reader sets the vector's size from the stored count, so the vector may start empty.
  EXPECT_TRUE(TDynamicVectorDeSerializer<TVector<float>>(resized, "time").DeSerialize(store));
  ASSERT_EQ(3, resized.GetCount());
  EXPECT_EQ(0.5f, resized[0]);
  EXPECT_EQ(1.0f, resized[1]);
  EXPECT_EQ(-2.0f, resized[2]);

  // The in-place reader reads only the items the vector has.
  TVector<float> empty;
  // With no slots there is nothing to ask for, so the read succeeds although three items are
  // stored.
  EXPECT_TRUE(TVectorDeSerializer<TVector<float>>(empty, "time").DeSerialize(store));
  EXPECT_EQ(0, empty.GetCount());
  TVector<float> two;
  two.Resize(2);
  EXPECT_TRUE(TVectorDeSerializer<TVector<float>>(two, "time").DeSerialize(store));
  EXPECT_EQ(1.0f, two[1]);
  TVector<float> four;
  four.Resize(4);
  four[3] = 9.0f;
  // Slot 3 asks for time3, which is not stored, so the read fails. Slots 0 to 2 have been filled
  // by then and slot 3 keeps its 9, so a failed in-place read can leave a vector partly changed.
  EXPECT_FALSE(TVectorDeSerializer<TVector<float>>(four, "time").DeSerialize(store));
  EXPECT_EQ(-2.0f, four[2]);
  EXPECT_EQ(9.0f, four[3]);
}

TEST(VectorSerializer, ResizingReaderRefusesMissingOrImplausibleCounts) {
  // INT_MIN stands for a count that is not written at all. The 3 is just one more than the two
  // items stored below.
  for (int count : {INT_MIN, -1, 3, INT_MAX}) {
    CMemDataObject store;
    if (count != INT_MIN) store.WriteInt("itemCount", count);
    store.WriteFloat("item0", 1.0f);
    store.WriteFloat("item1", 2.0f);
    TVector<float> vector;
    vector.Resize(1);
    vector[0] = 7.0f;
    EXPECT_FALSE(TDynamicVectorDeSerializer<TVector<float>>(vector, "item").DeSerialize(store)) << count;
    // Unlike the in-place reader, this one leaves the vector as it was on these failures: still
    // one item, still 7. Even with count 3, where two items could be read, nothing is taken over.
    ASSERT_EQ(1, vector.GetCount()) << count;
    EXPECT_EQ(7.0f, vector[0]);
  }
}

TEST_F(PolymorphicMember, VectorsOfMembersRoundTripWithEmptySlots) {
  CTestCircle circle(3.0f);
  TVector<CTypeSerializer> writers;
  writers.Resize(3);
  // Slot 1 gets no member and is stored as a null, so the later slot keeps its index.
  writers[0].SetMember(&circle);
  writers[2].SetMember(&circle);
  CMemDataObject store;
  EXPECT_TRUE(store.WriteObject("functions", TVectorSerializer<TVector<CTypeSerializer>>(writers, "item")));

  TVector<CShapeReader> readers;
  TDynamicVectorDeSerializer<TVector<CShapeReader>> reader(readers, "item");
  EXPECT_TRUE(store.ReadObject("functions", reader));
  ASSERT_EQ(3, readers.GetCount());
  EXPECT_EQ(nullptr, readers[1].GetObject());
  for (int i : {0, 2}) {
    ASSERT_NE(nullptr, readers[i].GetObject());
    EXPECT_FLOAT_EQ(3.0f, readers[i].GetObject()->GetSize());
    // The same circle was written twice but reads back as two separate objects, and each needs its
    // own delete.
    readers[i].DeleteObject();
  }
}

// A container item: an int "value"; reading fails when it is missing.
struct SItem : ISerializable {
  // The value -1 marks an item that no read has filled; the tests below write other values.
  int value = -1;
  bool Serialize(IWriteDataStream& s) const override { return s.WriteInt("value", value); }
  bool DeSerialize(const IReadDataStream& s) override { return s.ReadInt("value", &value); }
};

// An item whose read creates a shape it does not own.
struct SShapeItem : ISerializable {
  ITestShape* shape = nullptr;
  bool Serialize(IWriteDataStream& s) const override { return s.WriteObject("value", CTypeSerializer(shape)); }
  bool DeSerialize(const IReadDataStream& s) override {
    CShapeReader reader;
    bool result = s.ReadObject("value", reader);
    // Taken over even when the read failed, since the local reader will not delete the object.
    shape = reader.GetObject();
    // A stored null reads successfully but leaves no shape, and counts as a failure for this item.
    return result && shape;
  }
};
// Releases what a read left in an item that is not kept. Clearing the pointer makes a second call
// harmless.
void DiscardReadItem(SShapeItem& item) {
  delete item.shape;
  item.shape = nullptr;
}

TEST(StdContainerSerializer, ReaderAppendsItemsUpToTheFirstFailure) {
  CMemDataObject store;
  store.WriteInt("itemCount", 3);
  SItem item;
  item.value = 10;
  store.WriteObject("item0", item);
  store.WriteInt("item1", 11);  // not an object
  item.value = 12;
  store.WriteObject("item2", item);

  // Begins with one unread item, to tell appending from replacing.
  std::list<SItem> items(1);
  EXPECT_FALSE((TStdContainerDeSerializer<SItem, std::list<SItem>>(items, "item").DeSerialize(store)));
  // One item was there and item0 was appended. item1 is an int, so reading ends there and the
  // valid item2 is not added.
  ASSERT_EQ(2u, items.size());  // not emptied first
  EXPECT_EQ(-1, items.front().value);
  EXPECT_EQ(10, items.back().value);
}

TEST(StdContainerSerializer, ListsRoundTripAndImplausibleCountsAddNothing) {
  std::list<SItem> written(3);
  int v = 0;
  for (SItem& item : written) item.value = v++;
  CMemDataObject store;
  EXPECT_TRUE((TStdContainerSerializer<std::list<SItem>>(written, "entry").Serialize(store)));
  std::list<SItem> read;
  EXPECT_TRUE((TStdContainerDeSerializer<SItem, std::list<SItem>>(read, "entry").DeSerialize(store)));
  ASSERT_EQ(3u, read.size());
  EXPECT_EQ(2, read.back().value);

  // The store still holds the three entries from the round trip, and only the count changes.
  // INT_MIN again stands for a missing count.
  for (int count : {INT_MIN, -5, 5, INT_MAX}) {
    if (count == INT_MIN) {
      store.Remove("entryCount");
    } else {
      store.WriteInt("entryCount", count);
    }
    std::list<SItem> none;
    EXPECT_FALSE((TStdContainerDeSerializer<SItem, std::list<SItem>>(none, "entry").DeSerialize(store))) << count;
    // A count of 5 with three good entries adds none of them, where a bad item in the middle keeps
    // those before it. So an implausible count is refused as a whole.
    EXPECT_TRUE(none.empty()) << count;
  }
}

TEST_F(PolymorphicMember, ItemsNotAppendedReleaseWhatTheirReadCreated) {
  CTestCircle circle(1.0f);
  SShapeItem good;
  // Only borrowed for writing: circle lives on the stack, so good must never be discarded or
  // deleted.
  good.shape = &circle;
  CMemDataObject store;
  store.WriteInt("itemCount", 4);
  store.WriteObject("item0", good);
  store.WriteInt("item1", 0);  // fails
  store.WriteObject("item2", good);
  store.WriteObject("item3", good);

  std::list<SShapeItem> items;
  EXPECT_FALSE((TStdContainerDeSerializer<SShapeItem, std::list<SShapeItem>>(items, "item").DeSerialize(store)));
  // Only item0 comes before the failure. Shapes made for any other item must be gone by now, or
  // the fixture's count will be off.
  ASSERT_EQ(1u, items.size());
  ASSERT_NE(nullptr, items.front().shape);
  delete items.front().shape;
}

TEST(NamedValue, NamesAndValuesOfEachKindRoundTrip) {
  CMemDataObject store;
  store.WriteObject("i", TSerializableNamedValue<int>("count", -3));
  store.WriteObject("f", TSerializableNamedValue<float>("gain", 0.25f));
  store.WriteObject("t", TSerializableNamedValue<const char*>("title", "Mixer"));
  EXPECT_EQ("name=string:\"title\"\nvalue=string:\"Mixer\"\n", Record(TSerializableNamedValue<const char*>("title", "Mixer")));

  // Default-constructed targets, so both the name and the value have to come from the store.
  TSerializableNamedValue<int> i;
  TSerializableNamedValue<float> f;
  TSerializableNamedValue<const char*> t;
  EXPECT_TRUE(store.ReadObject("i", i));
  EXPECT_TRUE(store.ReadObject("f", f));
  EXPECT_TRUE(store.ReadObject("t", t));
  EXPECT_STREQ("count", i.GetName());
  EXPECT_EQ(-3, i.GetValue());
  EXPECT_STREQ("gain", f.GetName());
  EXPECT_EQ(0.25f, f.GetValue());
  EXPECT_STREQ("title", t.GetName());
  EXPECT_STREQ("Mixer", t.GetValue());
}

TEST(NamedValue, MissingValueKeepsTheOldValueButTakesTheName) {
  CMemDataObject store;
  store.WriteString("name", "new");
  TSerializableNamedValue<int> i("old", 5);
  // The name and the value are read independently: the missing value makes the read fail, but the
  // name has already been replaced.
  EXPECT_FALSE(i.DeSerialize(store));
  EXPECT_STREQ("new", i.GetName());
  EXPECT_EQ(5, i.GetValue());
  TSerializableNamedValue<const char*> t("old", "kept");
  // Now a value exists but is a float, so the string read fails just as if it were missing and
  // "kept" stays.
  store.WriteFloat("value", 1.0f);  // another kind
  EXPECT_FALSE(t.DeSerialize(store));
  EXPECT_STREQ("kept", t.GetValue());
}

TEST(NamedValue, NamedPointerReadsIntoItsObjectInPlace) {
  CTestCircle circle(4.0f);
  CMemDataObject store;
  EXPECT_TRUE(store.WriteObject("p", TSerializableNamedPointer<CTestCircle>("shape", &circle)));
  CTestCircle target(0.0f);
  // The pointed-to object must exist beforehand, because this form fills it and creates nothing.
  // Being on the stack, target stays owned by the test.
  TSerializableNamedPointer<CTestCircle> reader(nullptr, &target);
  EXPECT_TRUE(store.ReadObject("p", reader));
  EXPECT_STREQ("shape", reader.GetName());
  EXPECT_EQ(4.0f, target.m_radius);
  TSerializableNamedPointer<CTestCircle> empty;
  // Without an object there is nowhere to read to and nothing to write, so both directions fail.
  EXPECT_FALSE(store.ReadObject("p", empty));
  EXPECT_FALSE(store.WriteObject("q", empty));
}

using CNamedShape = TSerializableNamedTypedPointer<ITestShape>;

TEST_F(PolymorphicMember, ListsOfNamedTypedPointersDropWhatTheyDoNotAppend) {
  CTestCircle circle(2.0f);
  std::list<CNamedShape> written;
  written.emplace_back("a", &circle);
  written.emplace_back("b", nullptr);  // stored empty: reads back as a failure
  written.emplace_back("c", &circle);
  CMemDataObject store;
  EXPECT_TRUE((TStdContainerSerializer<std::list<CNamedShape>>(written, "curve").Serialize(store)));

  std::list<CNamedShape> read;
  EXPECT_FALSE((TStdContainerDeSerializer<CNamedShape, std::list<CNamedShape>>(read, "curve").DeSerialize(store)));
  // Reading stops at "b", whose null counts as a failure, so "c" is not reached although it is
  // stored correctly.
  ASSERT_EQ(1u, read.size());
  EXPECT_STREQ("a", read.front().GetName());
  ASSERT_NE(nullptr, read.front().GetObject());
  EXPECT_EQ(2.0f, read.front().GetObject()->GetSize());
  // Clearing the list does not delete the shapes, so they are deleted by hand first.
  read.front().DeleteObject();
  read.clear();

  // A whole list reads back; reading over an item deletes what it held.
  written.pop_back();
  // With "c" popped, the last entry is "b". Giving it an object leaves two entries that can both
  // be read.
  written.back().SetObject(&circle);
  CMemDataObject full;
  TStdContainerSerializer<std::list<CNamedShape>>(written, "curve").Serialize(full);
  EXPECT_TRUE((TStdContainerDeSerializer<CNamedShape, std::list<CNamedShape>>(read, "curve").DeSerialize(full)));
  ASSERT_EQ(2u, read.size());
  CNamedShape& again = read.back();
  // The last item holds the shape read for "b". Reading the first entry over it must delete that
  // shape before taking the new one, or the fixture reports a leak.
  EXPECT_TRUE(full.ReadObject("curve0", again));
  EXPECT_STREQ("a", again.GetName());
  for (CNamedShape& item : read) item.DeleteObject();
}

}  // namespace

namespace {

// Counts how often an item's content is read. It is global because the container reader makes the
// items itself, so a test must zero it first.
int g_itemReads = 0;

struct SCountedItem : ISerializable {
  int value = -1;
  bool Serialize(IWriteDataStream& s) const override { return s.WriteInt("v", value); }
  bool DeSerialize(const IReadDataStream& s) override {
    ++g_itemReads;
    return s.ReadInt("v", &value);
  }
};

TEST(StdContainerSerializer, ReaderStopsAtTheFirstFailingItem) {
  CMemDataObject store;
  store.WriteInt("itemCount", 4);
  SCountedItem item;
  item.value = 1;
  store.WriteObject("item0", item);
  // An int where an object is expected fails in the store, before SCountedItem::DeSerialize is
  // called.
  store.WriteInt("item1", 2);  // not an object
  store.WriteObject("item2", item);
  store.WriteObject("item3", item);
  g_itemReads = 0;
  std::list<SCountedItem> items;
  EXPECT_FALSE((TStdContainerDeSerializer<SCountedItem, std::list<SCountedItem>>(items, "item").DeSerialize(store)));
  EXPECT_EQ(1u, items.size());
  EXPECT_EQ(1, g_itemReads);  // item1 fails before its content is read; nothing after it is touched
}

TEST_F(PolymorphicMember, ListWritersLeaveOutObjectsThatNameNoClass) {
  CTestCircle circle(2.0f);
  CTestAnonymous anonymous;
  std::list<CNamedShape> written;
  written.emplace_back("a", &circle);
  written.emplace_back("b", &anonymous);
  written.emplace_back("c", &circle);
  CMemDataObject store;
  EXPECT_TRUE((TStdContainerSerializer<std::list<CNamedShape>>(written, "curve").Serialize(store)));
  int count = 0;
  EXPECT_TRUE(store.ReadInt("curveCount", &count));
  // The object without a class identifier is neither written nor counted, unlike a null entry,
  // which is stored and later stops the reader. The remaining entries are numbered without a gap,
  // so "c" is read as the second item.
  EXPECT_EQ(2, count);

  std::list<CNamedShape> read;
  EXPECT_TRUE((TStdContainerDeSerializer<CNamedShape, std::list<CNamedShape>>(read, "curve").DeSerialize(store)));
  ASSERT_EQ(2u, read.size());
  EXPECT_STREQ("a", read.front().GetName());
  EXPECT_STREQ("c", read.back().GetName());
  for (CNamedShape& item : read) item.DeleteObject();
}

}  // namespace
