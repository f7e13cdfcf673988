/*
 * Writes values into snapshots that refer to a previous snapshot and checks what is shared, what
 * counts as changed and what can be read back. A value equal in type and content to the one of the
 * same name in the previous snapshot is held jointly, which the tests see through reference counts
 * and SharesValueWith; any other value is stored anew and ends the unchanged state. Small
 * function-based serializers stand for the objects being written. Further tests cover nested
 * objects, the removal of the previous snapshot and a restarted comparison.
 */
#include "Nimbal/Serialization/IncrementalMemDataObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/SerializeFunctions.h"

using namespace Nimbal::Serialization;
using NimbalTest::CDeSerializeWith;
using NimbalTest::CSerializeWith;

namespace {

std::string Name(int i) { return "value" + std::to_string(i); }

// Writes count ints; value i is i, except that changed (when in range) is -1.
CSerializeWith Ints(int count, int changed = -1) {
  // Captures by value, because the returned serializer is used after the parameters of this
  // function are gone.
  return CSerializeWith([count, changed](IWriteDataStream& s) {
    bool ok = true;
    // The write stands before "&& ok", so a failed value does not keep the later ones from being
    // written, yet the result still reports the failure.
    for (int i = 0; i < count; ++i) ok = s.WriteInt(Name(i).c_str(), i == changed ? -1 : i) && ok;
    return ok;
  });
}

// The nested snapshot stored under name.
const CIncrementalMemDataObject* NestedOf(const CIncrementalMemDataObject& snapshot, const char* name) {
  // Stays null if the reader is not run or the stream is of another type. Otherwise it points at
  // an object held by the snapshot, so it may be used only as long as that snapshot keeps the
  // value.
  const CIncrementalMemDataObject* nested = nullptr;
  CDeSerializeWith reader([&](const IReadDataStream& s) {
    nested = dynamic_cast<const CIncrementalMemDataObject*>(&s);
    return true;
  });
  snapshot.ReadObject(name, reader);
  return nested;
}

TEST(IncrementalMemDataObject, ReadsBackWhatWasWrittenStrictlyTyped) {
  CIncrementalMemDataObject snapshot;
  EXPECT_FALSE(snapshot.IsUnchanged());  // nothing to compare with
  const char bytes[] = {1, 2, 3};
  EXPECT_TRUE(snapshot.WriteInt("i", 5));
  EXPECT_TRUE(snapshot.WriteFloat("f", 0.5f));
  EXPECT_TRUE(snapshot.WriteDouble("d", 0.25));
  EXPECT_TRUE(snapshot.WriteBool("b", true));
  EXPECT_TRUE(snapshot.WriteString("s", "text"));
  EXPECT_TRUE(snapshot.WriteData("data", bytes, 3));
  // A negative size is refused before anything is stored, so the name does not exist and the count
  // stays at the six values above.
  EXPECT_FALSE(snapshot.WriteData("bad", nullptr, -1));
  EXPECT_FALSE(snapshot.Exists("bad"));
  EXPECT_EQ(6, snapshot.GetValueCount());

  int i = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  EXPECT_TRUE(snapshot.ReadInt("i", &i));
  EXPECT_EQ(5, i);
  // An int is not converted: reading under another type fails even though 5 would fit a float.
  EXPECT_FALSE(snapshot.ReadFloat("i", &f));
  EXPECT_TRUE(snapshot.ReadFloat("f", &f));
  EXPECT_EQ(0.5f, f);
  EXPECT_TRUE(snapshot.ReadDouble("d", &d));
  EXPECT_EQ(0.25, d);
  EXPECT_TRUE(snapshot.ReadBool("b", &b));
  EXPECT_TRUE(b);
  // ReadString and ReadData return new arrays that the caller must free with delete[].
  char* text = nullptr;
  EXPECT_TRUE(snapshot.ReadString("s", &text));
  EXPECT_STREQ("text", text);
  delete[] text;
  char* data = nullptr;
  int size = 0;
  EXPECT_TRUE(snapshot.ReadData("data", &data, &size));
  // Stops on a wrong size, because data[2] below would lie outside a shorter block.
  ASSERT_EQ(3, size);
  EXPECT_EQ(3, data[2]);
  delete[] data;

  // Writing to an existing name replaces value and type together, so the int of that name can no
  // longer be read.
  EXPECT_TRUE(snapshot.WriteString("i", "replaced"));
  EXPECT_FALSE(snapshot.ReadInt("i", &i));
  EXPECT_TRUE(snapshot.Remove("i"));
  // Removing a name that is not there counts as success: the result is the same as after a real
  // removal.
  EXPECT_TRUE(snapshot.Remove("missing"));
  EXPECT_FALSE(snapshot.Exists("i"));
  snapshot.Clear();
  EXPECT_EQ(0, snapshot.GetValueCount());
}

TEST(IncrementalMemDataObject, SharesEveryValueThatDidNotChange) {
  CIncrementalMemDataObject first;
  EXPECT_TRUE(Ints(1000).Serialize(first));
  CIncrementalMemDataObject second(&first);
  // Repeats the 1000 ints with value 500 turned into -1, so 999 can be shared and one has to be
  // stored anew.
  EXPECT_TRUE(Ints(1000, 500).Serialize(second));
  EXPECT_FALSE(second.IsUnchanged());
  int shared = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = Name(i);
    if (second.SharesValueWith(name.c_str(), first)) {
      ++shared;
      // One reference from each of the two snapshots. The changed value belongs to the second
      // alone and has a count of 1.
      EXPECT_EQ(2, second.GetReferenceCount(name.c_str()));
    }
  }
  EXPECT_EQ(999, shared);
  EXPECT_EQ(1, second.GetReferenceCount(Name(500).c_str()));
  int value = 0;
  EXPECT_TRUE(second.ReadInt(Name(500).c_str(), &value));
  EXPECT_EQ(-1, value);

  // The same values again: nothing changed.
  CIncrementalMemDataObject third(&second);
  EXPECT_TRUE(Ints(1000, 500).Serialize(third));
  EXPECT_TRUE(third.IsUnchanged());
  // Value 0 was equal in all three passes, so first, second and third hold the same entry.
  EXPECT_EQ(3, third.GetReferenceCount(Name(0).c_str()));
  // A value of the previous snapshot that is not written again changes nothing.
  CIncrementalMemDataObject fewer(&second);
  EXPECT_TRUE(Ints(10).Serialize(fewer));
  EXPECT_TRUE(fewer.IsUnchanged());
  // Values missing from this pass are not carried over from the previous snapshot; it holds just
  // the ten that were written.
  EXPECT_EQ(10, fewer.GetValueCount());
}

TEST(IncrementalMemDataObject, ComparesEveryKindWithThePreviousSnapshot) {
  const char bytes[] = {1, 2, 3};
  const char other[] = {1, 2, 4};
  // Gives the "empty block" case a non-null pointer with size 0, while the stored block came from
  // a null pointer. Both are empty, so they must compare equal.
  const char empty[1] = {0};
  CIncrementalMemDataObject first;
  first.WriteBool("b", true);
  first.WriteInt("i", 1);
  first.WriteFloat("f", 0.5f);
  first.WriteDouble("d", 0.5);
  first.WriteString("s", "x");
  first.WriteData("data", bytes, 3);
  first.WriteData("empty", nullptr, 0);

  struct Case {
    const char* what;
    std::function<bool(IWriteDataStream&)> write;
    bool unchanged;
  };
  // Equal numbers of different types count as a change: 1 against 1.0f, or 0.5f against 0.5. Two
  // of three equal bytes do too, because the size is part of the comparison, and so does a name
  // the previous snapshot lacks.
  const std::vector<Case> cases = {
      {"same bool", [](IWriteDataStream& s) { return s.WriteBool("b", true); }, true},
      {"other bool", [](IWriteDataStream& s) { return s.WriteBool("b", false); }, false},
      {"same int", [](IWriteDataStream& s) { return s.WriteInt("i", 1); }, true},
      {"int as float", [](IWriteDataStream& s) { return s.WriteFloat("i", 1.0f); }, false},
      {"same float", [](IWriteDataStream& s) { return s.WriteFloat("f", 0.5f); }, true},
      {"float as double", [](IWriteDataStream& s) { return s.WriteDouble("f", 0.5); }, false},
      {"same double", [](IWriteDataStream& s) { return s.WriteDouble("d", 0.5); }, true},
      {"same text", [](IWriteDataStream& s) { return s.WriteString("s", "x"); }, true},
      {"other text", [](IWriteDataStream& s) { return s.WriteString("s", "y"); }, false},
      {"same bytes", [&](IWriteDataStream& s) { return s.WriteData("data", bytes, 3); }, true},
      {"other bytes", [&](IWriteDataStream& s) { return s.WriteData("data", other, 3); }, false},
      {"fewer bytes", [&](IWriteDataStream& s) { return s.WriteData("data", bytes, 2); }, false},
      {"empty block", [&](IWriteDataStream& s) { return s.WriteData("empty", empty, 0); }, true},
      {"new name", [](IWriteDataStream& s) { return s.WriteInt("new", 0); }, false},
  };
  for (const Case& c : cases) {
    // A fresh snapshot for each case, so the verdict rests on the single value written and not on
    // an earlier case.
    CIncrementalMemDataObject next(&first);
    EXPECT_TRUE(c.write(next)) << c.what;
    EXPECT_EQ(c.unchanged, next.IsUnchanged()) << c.what;
  }
}

TEST(IncrementalMemDataObject, SharesUnchangedNestedObjectsWhole) {
  auto model = [](int inner) {
    return CSerializeWith([inner](IWriteDataStream& s) {
      // Built anew on every pass, so sharing can only come from comparing the written contents and
      // not from recognising the same source object.
      CSerializeWith nested([inner](IWriteDataStream& n) {
        return n.WriteInt("a", 1) && n.WriteInt("b", inner) && n.WriteString("c", "text");
      });
      return s.WriteInt("top", 0) && s.WriteObject("nested", nested);
    });
  };
  CIncrementalMemDataObject first;
  EXPECT_TRUE(model(2).Serialize(first));
  CIncrementalMemDataObject second(&first);
  EXPECT_TRUE(model(2).Serialize(second));
  EXPECT_TRUE(second.IsUnchanged());
  EXPECT_TRUE(second.SharesValueWith("nested", first));

  CIncrementalMemDataObject third(&second);
  // Only b differs, 3 instead of 2. That makes the nested object as a whole a new one, but inside
  // it a and c are still compared with the earlier nested object and shared.
  EXPECT_TRUE(model(3).Serialize(third));
  EXPECT_FALSE(third.IsUnchanged());
  EXPECT_FALSE(third.SharesValueWith("nested", second));
  const CIncrementalMemDataObject* before = NestedOf(second, "nested");
  const CIncrementalMemDataObject* after = NestedOf(third, "nested");
  ASSERT_NE(nullptr, before);
  ASSERT_NE(nullptr, after);
  EXPECT_TRUE(after->SharesValueWith("a", *before));
  EXPECT_TRUE(after->SharesValueWith("c", *before));
  EXPECT_FALSE(after->SharesValueWith("b", *before));
  int b = 0;
  EXPECT_TRUE(after->ReadInt("b", &b));
  EXPECT_EQ(3, b);
}

TEST(IncrementalMemDataObject, StaysReadableWithoutItsPreviousSnapshot) {
  auto first = std::make_unique<CIncrementalMemDataObject>();
  CSerializeWith nested([](IWriteDataStream& n) { return n.WriteInt("a", 1); });
  first->WriteObject("nested", nested);
  first->WriteInt("x", 1);
  CIncrementalMemDataObject second(first.get());
  second.WriteObject("nested", nested);
  second.WriteInt("x", 1);
  EXPECT_TRUE(second.IsUnchanged());
  // The snapshot second keeps a plain pointer to first, so the link has to be cut by the next call
  // before anything is written or compared again. The shared values live on through their
  // reference counts, which drop to 1.
  first.reset();
  second.SetPrevious(nullptr);
  EXPECT_EQ(1, second.GetReferenceCount("nested"));
  int a = 0;
  CDeSerializeWith reader([&](const IReadDataStream& s) { return s.ReadInt("a", &a); });
  EXPECT_TRUE(second.ReadObject("nested", reader));
  EXPECT_EQ(1, a);
}

TEST(IncrementalMemDataObject, KeepsWhatANestedObjectWroteBeforeItFailed) {
  CSerializeWith failing([](IWriteDataStream& n) {
    // Stores one value and then reports failure. WriteObject passes the failure on but keeps the
    // partly written object, so a caller must go by the result and not by Exists.
    n.WriteInt("written", 4);
    return false;
  });
  CIncrementalMemDataObject snapshot;
  EXPECT_FALSE(snapshot.WriteObject("nested", failing));
  ASSERT_TRUE(snapshot.Exists("nested"));
  int written = 0;
  CDeSerializeWith reader([&](const IReadDataStream& s) { return s.ReadInt("written", &written); });
  EXPECT_TRUE(snapshot.ReadObject("nested", reader));
  EXPECT_EQ(4, written);
}

TEST(IncrementalMemDataObject, ResettingStartsANewComparisonPass) {
  CIncrementalMemDataObject first;
  first.WriteInt("x", 1);
  CIncrementalMemDataObject second(&first);
  second.WriteInt("x", 2);
  EXPECT_FALSE(second.IsUnchanged());
  // Takes out the changed value, and ResetUnchanged then sets the verdict back. Writing 1
  // afterwards matches the value in first again, so it is shared and the snapshot stays unchanged.
  second.Clear();
  second.ResetUnchanged();
  EXPECT_TRUE(second.IsUnchanged());
  second.WriteInt("x", 1);
  EXPECT_TRUE(second.IsUnchanged());
  EXPECT_TRUE(second.SharesValueWith("x", first));
  // Setting a previous snapshot ends the unchanged state even if it is the same one and the values
  // agree.
  second.SetPrevious(&first);
  EXPECT_FALSE(second.IsUnchanged());
  EXPECT_EQ(&first, second.GetPrevious());
}

}  // namespace
