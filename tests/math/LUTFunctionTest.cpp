/*
 * Exercises functions that answer by looking up a table of floats: plain ones, circular ones
 * shifted by a whole number of entries, and an older circular kind shifted by an amount in x. Most
 * tests fill a table, then evaluate the function, clone it, or serialize it into an in-memory
 * store and read it into a second object. Stored data holds just the bounds, the count and the
 * values, so scale and padding have to be rebuilt on reading. The later tests build incomplete or
 * inconsistent stored tables by hand to fix what a reader keeps and what it returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Math/LUTFunction.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/RecordingStream.h"

namespace {

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::TLookupTableDeSerializer;
using Nimbal::Serialization::TLookupTableSerializer;
namespace ClassIds = Nimbal::Runtime::ClassIds;

// The order matters: SetCount comes first because it determines the room that GetValues points to,
// and UpdatePads comes last because the padding on either side is taken from the first and last
// values. Written values without the final call would leave stale padding for lookups near the
// ends.
template <class Table>
void Fill(Table& table, std::initializer_list<float> values, float min, float max) {
  table.SetCount(static_cast<int>(values.size()));
  table.SetMin(min);
  table.SetMax(max);
  float* target = table.GetValues();
  for (float v : values) *target++ = v;
  table.UpdatePads();
}

// Copies just the counted values, without the padding on either side, so that two tables can be
// compared with ==.
template <class Table>
std::vector<float> Values(const Table& table) {
  return std::vector<float>(table.GetValues(), table.GetValues() + table.GetCount());
}

struct SPointCase {
  float x;
  float expected;
};

TEST(LUTFunction, EvaluatesItsTable) {
  TLUTFunction<CLinearLookupTable> function;
  Fill(function.GetTable(), {0, 10, 20}, 0, 2);
  // Three values over 0..2 lie one apart, so 0.25 is a quarter of the way from 0 to 10. An x of 3
  // lies past the maximum and gives the last value.
  EXPECT_EQ(2.5f, function.Evaluate(0.25f));
  EXPECT_EQ(20.0f, function.Evaluate(3));
  EXPECT_EQ(0.0f, TLUTFunction<CSplineLookupTable>().Evaluate(1)) << "an empty table gives 0";
}

TEST(LUTFunction, CircularLookupWrapsPastTheLastValue) {
  TCircularLUTFunction<CSplineLookupTable> function;
  Fill(function.GetTable(), {0, 10, 20, 30}, 0, 3);
  function.SetOffset(1);
  // x is first limited to 0..3, then moved on by the offset. At 3, position 4 wraps to entry 0; 9
  // is limited to 3 and ends there too, while -4 counts as 0 and reads entry 1. At 2.5 the
  // position falls after the last entry, and the result holds at 30 instead of blending towards 0.
  const SPointCase cases[] = {{0, 10}, {1, 20}, {2, 30}, {2.5f, 30}, {3, 0}, {-4, 10}, {9, 0}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, function.Evaluate(c.x)) << "x = " << c.x;
}

TEST(LUTFunction, CircularOffsetOutsideTheTableIsTakenModuloTheCount) {
  TCircularLUTFunction<CSplineLookupTable> reference;
  Fill(reference.GetTable(), {0, 10, 20, 30}, 0, 3);
  reference.SetOffset(1);
  // The two extreme integers are included because adding an index to them before reducing would
  // overflow. The smallest is written as a subtraction since 2147483648 does not fit in an int.
  for (int offset : {5, -3, 4001, -7, 2147483647, -2147483647 - 1}) {
    TCircularLUTFunction<CSplineLookupTable> function(reference);
    function.SetOffset(offset);
    // In C++ the remainder takes the sign of the dividend, so -3 % 4 is -3; adding 4 and reducing
    // again gives 1. The second reduction keeps positive offsets in range: 5 becomes 1, then 5,
    // then 1.
    const int expectedOffset = ((offset % 4) + 4) % 4;
    reference.SetOffset(expectedOffset);
    for (float x : {0.0f, 0.5f, 1.0f, 2.25f, 3.0f}) {
      EXPECT_EQ(reference.Evaluate(x), function.Evaluate(x)) << "offset " << offset << " x " << x;
    }
  }
  TCircularLUTFunction<CSplineLookupTable> empty;
  // With no values there is no count to reduce the offset by, so the empty table must be handled
  // before any remainder is taken.
  empty.SetOffset(3);
  EXPECT_EQ(0.0f, empty.Evaluate(1));
}

TEST(LUTFunction, DeprecatedCircularLookupTurnsBackOnePeriodOnce) {
  TDeprecatedCircularLUTFunction<CSplineLookupTable> function;
  Fill(function.GetTable(), {0, 10, 20, 30}, 0, 3);
  function.SetOffsetValue(1);
  // The offset is added to x, and a sum beyond the maximum of 3 is lowered by one period of 3,
  // once only. So 2.5 becomes 3.5, then 0.5, where the spline gives 3.75. For 10 the sum 11 drops
  // to 8, still too large, and is limited to the last value, 30. At 2 the sum is exactly 3 and is
  // not turned back.
  const SPointCase cases[] = {{2.5f, 3.75f}, {10, 30}, {0, 10}, {2, 30}, {3, 10}, {-5, 0}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, function.Evaluate(c.x)) << "x = " << c.x;
}

TEST(LUTFunction, StoresTheTableAsBoundsCountAndLittleEndianBlock) {
  TLUTFunction<CLinearLookupTable> function;
  Fill(function.GetTable(), {0, 10, 20}, 0, 2);
  // Floats are recorded in hexadecimal so that the text is exact; 0x1p+1 is 2. In the block, 10
  // has the bits 41200000 and therefore appears as 00002041, lowest byte first.
  EXPECT_EQ(
      "table={\n"
      "min=float:0x0p+0\n"
      "max=float:0x1p+1\n"
      "valuesCount=int:3\n"
      "values=data:00000000000020410000a041\n"
      "}\n",
      NimbalTest::Record(function));

  // With a null source the two values start as zeros, as the block below shows. The offset of -1
  // is stored as it was set, not reduced by the count.
  TCircularLUTFunction<CSplineLookupTable> circular(2, nullptr, 0, 1);
  circular.SetOffset(-1);
  EXPECT_EQ(
      "table={\nmin=float:0x0p+0\nmax=float:0x1p+0\nvaluesCount=int:2\nvalues=data:0000000000000000\n}\n"
      "offset=int:-1\n",
      NimbalTest::Record(circular));
  // An empty table still writes all four entries, with a count of zero and an empty block.
  TDeprecatedCircularLUTFunction<CSplineLookupTable> deprecated;
  deprecated.SetOffsetValue(0.5f);
  EXPECT_EQ(
      "table={\nmin=float:0x0p+0\nmax=float:0x0p+0\nvaluesCount=int:0\nvalues=data:\n}\n"
      "offsetValue=float:0x1p-1\n",
            NimbalTest::Record(deprecated));
}

TEST(LUTFunction, ReadBackKeepsBoundsValuesAndPads) {
  TLUTFunction<CLinearLookupTable> original;
  Fill(original.GetTable(), {1, 2, 4, 8}, -1, 5);
  CMemDataObject store;
  ASSERT_TRUE(original.Serialize(store));
  TLUTFunction<CLinearLookupTable> copy;
  ASSERT_TRUE(copy.DeSerialize(store));
  EXPECT_EQ(-1.0f, copy.GetTable().GetMin());
  EXPECT_EQ(5.0f, copy.GetTable().GetMax());
  EXPECT_EQ(Values(original.GetTable()), Values(copy.GetTable()));
  // Index 4 is one past the four values; the padding there must equal the last value, although it
  // is not part of the stored data.
  EXPECT_EQ(8.0f, copy.GetTable().GetValues()[4]) << "the pad after";
  // The scale is the number of intervals divided by the width of the range: (4 - 1) / (5 - -1) =
  // 0.5.
  EXPECT_EQ(0.5f, copy.GetTable().GetScale());
  EXPECT_EQ(original.Evaluate(2.5f), copy.Evaluate(2.5f));
}

TEST(LUTFunction, EveryKindRoundTripsThroughTheRegistry) {
  TLUTFunction<CNearestLookupTable> nearest;
  Fill(nearest.GetTable(), {3, 1, 2}, 0, 1);
  TLUTFunction<CSplineLookupTable> spline;
  Fill(spline.GetTable(), {0, 1, 0, 5}, 0, 3);
  TCircularLUTFunction<CSplineLookupTable> circular;
  Fill(circular.GetTable(), {0, 10, 20, 30}, 0, 3);
  circular.SetOffset(2);
  TDeprecatedCircularLUTFunction<CSplineLookupTable> deprecated;
  Fill(deprecated.GetTable(), {0, 10, 20, 30}, 0, 3);
  deprecated.SetOffsetValue(1.5f);

  // The list type is spelled out because the four pointers have different types and would not
  // deduce to a common one.
  for (const IFunction* original : std::initializer_list<const IFunction*>{&nearest, &spline, &circular, &deprecated}) {
    CMemDataObject store;
    ASSERT_TRUE(original->Serialize(store));
    std::unique_ptr<IFunction> created(Nimbal::Runtime::CreateObject<IFunction>(original->GetTypeId()));
    ASSERT_TRUE(created) << original->GetTypeId();
    EXPECT_STREQ(original->GetTypeId(), created->GetTypeId());
    EXPECT_EQ(0.0f, created->Evaluate(1)) << "made empty";
    ASSERT_TRUE(created->DeSerialize(store));
    EXPECT_EQ(NimbalTest::Record(*original), NimbalTest::Record(*created));
    // The step is exact in binary, so the loop reaches 4 and covers both sides of the tables'
    // ranges.
    for (float x = -1; x <= 4; x += 0.125f) EXPECT_EQ(original->Evaluate(x), created->Evaluate(x)) << x;
  }
  auto* read = dynamic_cast<TCircularLUTFunction<CSplineLookupTable>*>(
      Nimbal::Runtime::CreateObject<IFunction>(ClassIds::TCircularLUTFunction));
  ASSERT_TRUE(read);
  CMemDataObject store;
  circular.Serialize(store);
  read->DeSerialize(store);
  // The object was created with an empty table, so its own count must be updated by the read; the
  // circular wrap depends on it.
  EXPECT_EQ(4, read->GetCount()) << "the count follows the stored values";
  EXPECT_EQ(2, read->GetOffset());
  delete read;
}

TEST(LUTFunction, ClassIdentifiersAndFactories) {
  // The identifiers are written out here so that a change to a constant is noticed: stored objects
  // are recreated from this text, and the lookup distinguishes upper and lower case.
  EXPECT_STREQ("{231C870E-FE12-41c6-8C0D-922CA68AD4F4}", TLUTFunction<CNearestLookupTable>().GetTypeId());
  EXPECT_STREQ("{1AB22102-22F5-45b9-BDAF-54B85C61968F}", TLUTFunction<CLinearLookupTable>().GetTypeId());
  EXPECT_STREQ("{CBE364D9-829B-4dd4-91B0-69DE39D28923}", TLUTFunction<CSplineLookupTable>().GetTypeId());
  EXPECT_STREQ("{AAC13163-0B6E-4a60-A1BE-257878A0B336}", TCircularLUTFunction<CSplineLookupTable>().GetTypeId());
  EXPECT_STREQ("{C2D27847-1FD3-461e-9E92-922EAE3D07E2}",
               TDeprecatedCircularLUTFunction<CSplineLookupTable>().GetTypeId());
  // Not a constant, and not under a lower-case identifier.
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject(ClassIds::TLUTFunctionLinear, ClassIds::IConstant));
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject("{1ab22102-22f5-45b9-bdaf-54b85c61968f}", ClassIds::IFunction));
}

TEST(LUTFunction, ClonesAreIndependentCopies) {
  TCircularLUTFunction<CSplineLookupTable> circular;
  Fill(circular.GetTable(), {0, 10, 20, 30}, 0, 3);
  circular.SetOffset(3);
  std::unique_ptr<IFunction> clone(circular.Clone());
  // The original changes after cloning; a clone sharing the table or offset would change with it.
  // The clone still reads entry 3 at x = 0, which is 30.
  circular.GetTable().GetValues()[0] = 99;
  circular.SetOffset(0);
  auto* copy = dynamic_cast<TCircularLUTFunction<CSplineLookupTable>*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(3, copy->GetOffset());
  EXPECT_EQ(0.0f, copy->GetTable().GetValues()[0]);
  EXPECT_EQ(30.0f, copy->Evaluate(0));

  TDeprecatedCircularLUTFunction<CSplineLookupTable> deprecated;
  deprecated.SetOffsetValue(2);
  std::unique_ptr<IFunction> deprecatedClone(deprecated.Clone());
  // A cast to a reference throws if the clone has the wrong class, so no null check is needed.
  EXPECT_EQ(2.0f, dynamic_cast<TDeprecatedCircularLUTFunction<CSplineLookupTable>&>(*deprecatedClone).GetOffsetValue());
}

// A stored table with the given values present (absent when null).
struct SStoredTable {
  // Pointers let an entry be absent, which a plain value could not express. They refer to
  // variables of the test, which must outlive the write.
  const float* min;
  const float* max;
  const int* count;
  int blockSize;  // -1: no block
};

// Writes the values of a stored table that are present.
class CStoredTableWriter : public Nimbal::Serialization::ISerialize {
public:
  explicit CStoredTableWriter(const SStoredTable& stored) : m_stored(stored) {}
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
    if (m_stored.min) stream.WriteFloat("min", *m_stored.min);
    if (m_stored.max) stream.WriteFloat("max", *m_stored.max);
    if (m_stored.count) stream.WriteInt("valuesCount", *m_stored.count);
    // Zero writes an empty block and is different from -1, which writes none.
    if (m_stored.blockSize >= 0) {
      // The size is in bytes and is rounded up to whole floats: 12 gives three and 8 gives two.
      // The filler 7 does not occur in the tables being overwritten, so replaced values are easy
      // to recognise.
      std::vector<float> block((m_stored.blockSize + 3) / 4, 7.0f);
      stream.WriteData("values", block.data(), m_stored.blockSize);
    }
    return true;
  }

private:
  SStoredTable m_stored;
};

TEST(LUTFunction, ReadingKeepsWhatIsAbsentOrDoesNotFit) {
  const float min = -2, max = 6;
  // Multiplied by four bytes, 1073741825 is 2^32 + 4 and -1073741822 is 8 - 2^32. In 32 bits these
  // wrap to 4 and 8, exactly the block sizes paired with them below, so a size check in 32-bit
  // arithmetic would accept them.
  const int three = 3, zero = 0, negative = -1073741822, huge = 1073741825;
  // The two flags are independent. A block that does not match its count leaves the values alone
  // but still returns true, while an absent minimum returns false even though the values are
  // replaced.
  const struct {
    const char* what;
    SStoredTable stored;
    bool result;
    bool valuesReplaced;
  } cases[] = {
      {"complete", {&min, &max, &three, 12}, true, true},
      {"block of two floats for three", {&min, &max, &three, 8}, true, false},
      {"count whose 32-bit size wraps to the block", {&min, &max, &huge, 4}, true, false},
      {"negative count whose 32-bit size wraps to the block", {&min, &max, &negative, 8}, true, false},
      {"no block", {&min, &max, &three, -1}, false, false},
      {"no count", {&min, &max, nullptr, 12}, false, false},
      {"no min", {nullptr, &max, &three, 12}, false, true},
      {"zero values", {&min, &max, &zero, 0}, true, true},
  };
  for (const auto& c : cases) {
    TLUTFunction<CSplineLookupTable> function;
    Fill(function.GetTable(), {1, 2, 3, 4}, 0, 1);
    CMemDataObject store;
    store.WriteObject("table", CStoredTableWriter(c.stored));
    EXPECT_EQ(c.result, function.DeSerialize(store)) << c.what;
    const CSplineLookupTable& read = function.GetTable();
    // An absent minimum keeps the 0 set by Fill; entries that are present take effect even when
    // others are not usable.
    EXPECT_EQ(c.stored.min ? min : 0.0f, read.GetMin()) << c.what;
    EXPECT_EQ(max, read.GetMax()) << c.what;
    if (c.valuesReplaced) {
      // The count can be dereferenced because no case without one replaces the values.
      EXPECT_EQ(std::vector<float>(*c.stored.count, 7.0f), Values(read)) << c.what;
    } else {
      EXPECT_EQ(std::vector<float>({1, 2, 3, 4}), Values(read)) << c.what;
      EXPECT_EQ(4.0f, read.GetValues()[4]) << c.what << ": pads stay";
      EXPECT_EQ(1.0f, read.GetValues()[-1]) << c.what << ": pads stay";
    }
    // The scale follows the new bounds even when the old values stay: four kept values over -2..6
    // give 3 / 8 = 0.375, and three new ones give 2 / 8 = 0.25.
    EXPECT_EQ(static_cast<float>(read.GetCount() - 1) / (max - read.GetMin()), read.GetScale()) << c.what;
  }
}

TEST(LUTFunction, ReadingStoredZeroValuesGivesAnEmptyTable) {
  TLUTFunction<CLinearLookupTable> function;
  Fill(function.GetTable(), {1, 2}, 0, 1);
  const int zero = 0;
  const float min = 0, max = 1;
  CMemDataObject store;
  // A zero count agrees with an empty block, so this is a valid table that replaces the two old
  // values, and not a mismatch that would keep them.
  store.WriteObject("table", CStoredTableWriter({&min, &max, &zero, 0}));
  EXPECT_TRUE(function.DeSerialize(store));
  EXPECT_EQ(0, function.GetTable().GetCount());
  EXPECT_EQ(0.0f, function.Evaluate(0.5f));
}

}  // namespace
