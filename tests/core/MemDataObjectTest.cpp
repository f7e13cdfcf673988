/*
 * Checks that the in-memory store gives values back under the same name and kind, and that its
 * stored form survives round trips and copes with damage. Most tests of that form fill a
 * CMemDataObject, call Serialize into a second store, then either look at the raw form or
 * DeSerialize it into a third. The raw form is an ItemsCount plus, for each index, an ItemName
 * string and an Item object holding type and value; WriteStoredForm builds the same layout by hand
 * to get broken variants. The last two tests exercise CDataBuffer, which reads such a type and
 * value pair.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Nimbal/Serialization/DataBuffer.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/RecordingStream.h"

using namespace Nimbal::Serialization;
using NimbalTest::Record;

namespace {

// The bytes of a data value, or "missing".
std::vector<unsigned char> ReadBytes(const IReadDataStream& stream, const char* name) {
  char* data = nullptr;
  int size = -1;
  // A failed read gives two 0xEE bytes. No row of the table below expects those, so a missing
  // value cannot pass for an empty block, which the null string row expects.
  if (!stream.ReadData(name, &data, &size)) return {0xEE, 0xEE};
  std::vector<unsigned char> bytes(data, data + size);
  delete[] data;
  return bytes;
}

// A persistent object with a default for every kind.
struct SSettings : ISerializable {
  bool flag = true;
  int count = 7;
  float gain = 0.5f;
  double rate = 44100.0;
  std::string title = "default";
  std::vector<char> blob = {1, 2};

  bool Serialize(IWriteDataStream& s) const override {
    bool r = s.WriteBool("flag", flag);
    // The call stands before && r, so the remaining values are still written after a failure while
    // r remembers it. The reads below use the same order.
    r = s.WriteInt("count", count) && r;
    r = s.WriteFloat("gain", gain) && r;
    r = s.WriteDouble("rate", rate) && r;
    r = s.WriteString("title", title.c_str()) && r;
    return s.WriteData("blob", blob.data(), static_cast<int>(blob.size())) && r;
  }
  // Fields whose value is missing or of another kind keep what they held, and the result is then
  // false. Strings and blocks arrive as arrays that the caller must delete[].
  bool DeSerialize(const IReadDataStream& s) override {
    bool r = s.ReadBool("flag", &flag);
    r = s.ReadInt("count", &count) && r;
    r = s.ReadFloat("gain", &gain) && r;
    r = s.ReadDouble("rate", &rate) && r;
    char* text = nullptr;
    if (s.ReadString("title", &text)) {
      title = text ? text : "";
      delete[] text;
    } else {
      r = false;
    }
    char* data = nullptr;
    int size = 0;
    if (s.ReadData("blob", &data, &size)) {
      blob.assign(data, data + size);
      delete[] data;
    } else {
      r = false;
    }
    return r;
  }
};

// Writes a store as a nested object.
struct SNested : ISerialize {
  explicit SNested(const CMemDataObject& store) : m_store(store) {}
  bool Serialize(IWriteDataStream& s) const override { return m_store.Serialize(s); }
  const CMemDataObject& m_store;
};

TEST(MemDataObject, ValuesReadBackOnlyAsTheKindWritten) {
  CMemDataObject store;
  SSettings written;
  written.flag = false;
  written.count = -123456;
  written.gain = -0.25f;
  written.rate = 1.0 / 3.0;
  written.title = "Tarnix \xC2\xB5s";
  written.blob = {0, 'a', static_cast<char>(0xFF)};
  EXPECT_TRUE(written.Serialize(store));
  EXPECT_EQ(6, store.GetValueCount());

  SSettings read;
  EXPECT_TRUE(read.DeSerialize(store));
  EXPECT_EQ(Record(written), Record(read));

  int i = 0;
  float f = 0.0f;
  bool b = false;
  double d = 0.0;
  char* text = nullptr;
  char* data = nullptr;
  int size = 0;
  EXPECT_FALSE(store.ReadFloat("count", &f));
  EXPECT_FALSE(store.ReadBool("count", &b));
  EXPECT_FALSE(store.ReadInt("gain", &i));
  EXPECT_FALSE(store.ReadDouble("gain", &d));
  EXPECT_FALSE(store.ReadInt("flag", &i));
  EXPECT_FALSE(store.ReadData("title", &data, &size));
  EXPECT_FALSE(store.ReadString("blob", &text));
  EXPECT_FALSE(store.ReadInt("Count", &i));  // names are case-sensitive
  // Three refused ReadInt calls used this variable, so it also shows that a refused read leaves
  // its target alone.
  EXPECT_EQ(0, i);
  EXPECT_TRUE(store.Exists("count"));
  EXPECT_FALSE(store.Exists("missing"));
  EXPECT_FALSE(store.Exists(nullptr));
}

TEST(MemDataObject, WritingANameAgainReplacesItsValueAndKind) {
  CMemDataObject store;
  store.WriteInt("version", 5);
  int version = 0;
  EXPECT_TRUE(store.ReadInt("version", &version));
  EXPECT_EQ(5, version);

  EXPECT_TRUE(store.WriteString("version", "five"));
  EXPECT_EQ(1, store.GetValueCount());
  EXPECT_FALSE(store.ReadInt("version", &version));
  char* text = nullptr;
  ASSERT_TRUE(store.ReadString("version", &text));
  EXPECT_STREQ("five", text);
  delete[] text;

  EXPECT_TRUE(store.Remove("missing"));
  EXPECT_TRUE(store.Remove("version"));
  EXPECT_FALSE(store.Exists("version"));
  EXPECT_FALSE(store.WriteInt(nullptr, 1));
}

TEST(MemDataObject, EmptyTextsAndBlocks) {
  CMemDataObject store;
  store.WriteString("empty", "");
  store.WriteString("null", nullptr);
  store.WriteData("block", nullptr, 0);
  char* text = nullptr;
  ASSERT_TRUE(store.ReadString("empty", &text));
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  delete[] text;
  // A marker that is never dereferenced. It proves that reading a null text succeeds and sets the
  // pointer to null, where an untouched pointer would still hold the 1.
  text = reinterpret_cast<char*>(1);
  EXPECT_TRUE(store.ReadString("null", &text));
  EXPECT_EQ(nullptr, text);
  char* data = reinterpret_cast<char*>(1);
  int size = -1;
  EXPECT_TRUE(store.ReadData("block", &data, &size));
  EXPECT_EQ(nullptr, data);
  EXPECT_EQ(0, size);
  // A block whose size disagrees with its bytes is refused.
  EXPECT_FALSE(store.WriteData("bad", nullptr, 4));
  EXPECT_FALSE(store.WriteData("bad", "abc", -1));
  EXPECT_FALSE(store.Exists("bad"));
}

TEST(MemDataObject, EmptyStoreLeavesEveryDefault) {
  CMemDataObject empty;
  SSettings settings;
  std::string defaults = Record(settings);
  EXPECT_FALSE(settings.DeSerialize(empty));
  EXPECT_EQ(defaults, Record(settings));
  // Reading a store from an empty store empties it.
  CMemDataObject store;
  store.WriteInt("a", 1);
  EXPECT_FALSE(store.DeSerialize(empty));
  EXPECT_EQ(0, store.GetValueCount());
}

TEST(MemDataObject, NumbersAreStoredLittleEndian) {
  const struct {
    const char* name;
    void (*write)(CMemDataObject&);
    // The kind number that goes into the stored form: 1 bool, 2 int, 3 float, 4 double, 5 string,
    // 6 data.
    int type;
    // Lowest byte first: 1.0f has the bits 0x3F800000 and so gives 00 00 80 3F. A string keeps its
    // closing zero, "ab" taking three bytes, while a null string has no bytes at all.
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"int 2", [](CMemDataObject& s) { s.WriteInt("v", 2); }, 2, {0x02, 0x00, 0x00, 0x00}},
      {"int -2", [](CMemDataObject& s) { s.WriteInt("v", -2); }, 2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int 0x01020304", [](CMemDataObject& s) { s.WriteInt("v", 0x01020304); }, 2, {0x04, 0x03, 0x02, 0x01}},
      {"bool true", [](CMemDataObject& s) { s.WriteBool("v", true); }, 1, {0x01}},
      {"bool false", [](CMemDataObject& s) { s.WriteBool("v", false); }, 1, {0x00}},
      {"float 1", [](CMemDataObject& s) { s.WriteFloat("v", 1.0f); }, 3, {0x00, 0x00, 0x80, 0x3F}},
      {"double -2", [](CMemDataObject& s) { s.WriteDouble("v", -2.0); }, 4, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
      {"string", [](CMemDataObject& s) { s.WriteString("v", "ab"); }, 5, {'a', 'b', 0}},
      {"null string", [](CMemDataObject& s) { s.WriteString("v", nullptr); }, 5, {}},
      {"data", [](CMemDataObject& s) { s.WriteData("v", "\x01\x02", 2); }, 6, {0x01, 0x02}},
  };
  for (const auto& c : cases) {
    CMemDataObject store;
    c.write(store);
    CMemDataObject stored;
    ASSERT_TRUE(store.Serialize(stored)) << c.name;
    int count = 0;
    EXPECT_TRUE(stored.ReadInt("ItemsCount", &count));
    EXPECT_EQ(1, count) << c.name;
    char* name = nullptr;
    ASSERT_TRUE(stored.ReadString("ItemName0", &name));
    EXPECT_STREQ("v", name);
    delete[] name;

    struct SItem : IDeSerialize {
      // No row expects -9, so a type that could not be read fails the comparison.
      int type = -9;
      std::vector<unsigned char> bytes;
      bool DeSerialize(const IReadDataStream& s) override {
        bytes = ReadBytes(s, "value");
        return s.ReadInt("type", &type);
      }
    } item;
    ASSERT_TRUE(stored.ReadObject("Item0", item)) << c.name;
    EXPECT_EQ(c.type, item.type) << c.name;
    EXPECT_EQ(c.bytes, item.bytes) << c.name;
  }
}

TEST(MemDataObject, NestedStoresRoundTripThroughAnotherStore) {
  SSettings settings;
  CMemDataObject store;
  store.WriteObject("settings", settings);
  store.WriteInt("version", 2);
  CMemDataObject deeper;
  // SNested writes the store's raw form, ItemsCount and items, as the content of "store", while
  // the settings above were written as plain values. SStoreReader below therefore has to
  // DeSerialize a store before the settings can be read from it.
  deeper.WriteObject("store", SNested(store));

  CMemDataObject stored;
  ASSERT_TRUE(deeper.Serialize(stored));
  CMemDataObject back;
  ASSERT_TRUE(back.DeSerialize(stored));
  EXPECT_EQ(Record(deeper), Record(back));

  // Nested values come back as nested stores that objects read themselves from.
  struct SStoreReader : IDeSerialize {
    CMemDataObject store;
    bool DeSerialize(const IReadDataStream& s) override { return store.DeSerialize(s); }
  } reader;
  ASSERT_TRUE(back.ReadObject("store", reader));
  SSettings read;
  // The written count is the default 7, so without this reset the check below would pass even if
  // nothing had been read.
  read.count = 0;
  EXPECT_TRUE(reader.store.ReadObject("settings", read));
  EXPECT_EQ(7, read.count);
  int version = 0;
  EXPECT_TRUE(reader.store.ReadInt("version", &version));
  EXPECT_EQ(2, version);
  EXPECT_FALSE(reader.store.ReadObject("version", read));
}

// Builds the stored form of a store by hand, item by item.
struct SStoredItem {
  const char* name;  // null: no "ItemName"
  int type;          // -9: no "type"
  // May contain zeros, so its length has to come from size: "hi" is listed with 3 to include its
  // closing zero.
  const char* bytes;
  int size;          // -1: no "value"
};

struct SStoredItemWriter : ISerialize {
  explicit SStoredItemWriter(const SStoredItem& item) : m_item(item) {}
  bool Serialize(IWriteDataStream& s) const override {
    if (m_item.type != -9) s.WriteInt("type", m_item.type);
    if (m_item.size >= 0) s.WriteData("value", m_item.bytes, m_item.size);
    return true;
  }
  const SStoredItem& m_item;
};

// count INT_MIN: no "ItemsCount".
void WriteStoredForm(CMemDataObject& out, int count, const std::vector<SStoredItem>& items) {
  // INT_MIN is taken as the marker here, so a test that wants a hugely negative count has to use
  // INT_MIN + 1.
  if (count != INT_MIN) out.WriteInt("ItemsCount", count);
  for (size_t i = 0; i < items.size(); ++i) {
    std::string index = std::to_string(i);
    if (items[i].name) out.WriteString(("ItemName" + index).c_str(), items[i].name);
    out.WriteObject(("Item" + index).c_str(), SStoredItemWriter(items[i]));
  }
}

TEST(MemDataObject, ItemsThatCannotBeReadWholeAreLeftOut) {
  const struct {
    const char* what;
    SStoredItem bad;
  } cases[] = {
      {"missing ItemName", {nullptr, 2, "\x01\0\0\0", 4}},
      {"missing type", {"bad", -9, "\x01\0\0\0", 4}},
      {"missing value", {"bad", 2, nullptr, -1}},
      {"string without its zero", {"bad", 5, "abc", 3}},
  };
  for (const auto& c : cases) {
    CMemDataObject stored;
    // The bad item sits between two good ones, so a reader that stops at it would lose "c".
    // DeSerialize reports false yet keeps the two whole items; the bytes 05 00 00 00 come back as
    // the int 5.
    WriteStoredForm(stored, 3, {{"a", 2, "\x05\0\0\0", 4}, c.bad, {"c", 5, "hi", 3}});
    CMemDataObject store;
    EXPECT_FALSE(store.DeSerialize(stored)) << c.what;
    EXPECT_EQ(2, store.GetValueCount()) << c.what;
    int a = 0;
    EXPECT_TRUE(store.ReadInt("a", &a));
    EXPECT_EQ(5, a);
    char* text = nullptr;
    EXPECT_TRUE(store.ReadString("c", &text));
    EXPECT_STREQ("hi", text);
    delete[] text;
    EXPECT_FALSE(store.Exists("bad")) << c.what;
  }
}

TEST(MemDataObject, MissingOrImplausibleCountReadsNothing) {
  const int counts[] = {INT_MIN /* missing */, -1, INT_MIN + 1, 3, INT_MAX};
  for (int count : counts) {
    CMemDataObject stored;
    // One good item is present each time, so a count of 3 promises more than there is. Unlike a
    // single bad item, that discards everything: "a" is not kept and "old" is gone as well.
    WriteStoredForm(stored, count, {{"a", 2, "\x05\0\0\0", 4}});
    CMemDataObject store;
    store.WriteInt("old", 1);
    EXPECT_FALSE(store.DeSerialize(stored)) << count;
    EXPECT_EQ(0, store.GetValueCount()) << count;
  }
}

// A value nested `depth` objects deep.
struct SChain : ISerialize {
  explicit SChain(int depth) : m_depth(depth) {}
  bool Serialize(IWriteDataStream& s) const override {
    return m_depth == 0 ? s.WriteInt("leaf", 1) : s.WriteObject("down", SChain(m_depth - 1));
  }
  int m_depth;
};

TEST(MemDataObject, StoresNestedTooDeeplyAreRefused) {
  for (int depth : {CMemDataObject::kMaxNestingDepth - 1, 200}) {
    CMemDataObject store;
    SChain(depth).Serialize(store);
    CMemDataObject stored;
    ASSERT_TRUE(store.Serialize(stored));
    CMemDataObject back;
    // One level below the limit must load, and 200 must be refused, which holds as long as the
    // limit is not raised above 200. Only reading is limited: Serialize above succeeds for both
    // depths.
    EXPECT_EQ(depth < CMemDataObject::kMaxNestingDepth, back.DeSerialize(stored)) << depth;
  }
}

TEST(DataBuffer, ComparesByKindAndValue) {
  CDataBuffer buffer;
  int five = 5;
  float fivef = 5.0f;
  buffer.SetInt(five);
  EXPECT_TRUE(buffer.IsEqualInt(&five));
  EXPECT_FALSE(buffer.IsEqualFloat(&fivef));
  buffer.SetString(nullptr);
  EXPECT_TRUE(buffer.IsEqualString(nullptr));
  EXPECT_FALSE(buffer.IsEqualString(""));
  buffer.SetString("abc");
  EXPECT_TRUE(buffer.IsEqualString("abc"));
  EXPECT_FALSE(buffer.IsEqualString("abd"));
  EXPECT_FALSE(buffer.IsEqualString(nullptr));
  buffer.SetData("ab", 2);
  EXPECT_TRUE(buffer.IsEqualData("ab", 2));
  // A matching prefix is not enough, and the same bytes held as data do not equal a string.
  EXPECT_FALSE(buffer.IsEqualData("ab", 1));
  EXPECT_FALSE(buffer.IsEqualString("ab"));
}

TEST(DataBuffer, MissingTypeKeepsTheKindButLosesTheContent) {
  CDataBuffer buffer;
  buffer.SetInt(3);
  CMemDataObject stored;
  // No "type" is written, so the buffer stays an int and takes the four bytes as its new value: 3
  // becomes 1, although DeSerialize returns false.
  stored.WriteData("value", "\x01\0\0\0", 4);
  EXPECT_FALSE(buffer.DeSerialize(stored));
  EXPECT_EQ(CDataBuffer::eInt, buffer.GetType());
  int value = 0;
  EXPECT_TRUE(buffer.GetInt(&value));
  EXPECT_EQ(1, value);
  CMemDataObject empty;
  EXPECT_FALSE(buffer.DeSerialize(empty));
  // Without "value" the content is dropped too, so the buffer has size 0 and nothing for GetInt to
  // return.
  EXPECT_EQ(0, buffer.GetSize());
  EXPECT_FALSE(buffer.GetInt(&value));
}

}  // namespace
