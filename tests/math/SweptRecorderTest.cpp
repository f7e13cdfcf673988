/*
 * Checks two ring recorders, one for timed numbers and one for timed curves, that are asked for a
 * moment relative to their newest recorded time. A test sizes the ring, adds points in increasing
 * time and evaluates: an offset of 0 or more gives the newest value, one between kept points
 * interpolates, and one at or before the oldest gives the default. For loading, tests alter
 * entries of a record held in memory, then read it back to see what is kept or rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Math/SweptCurvesFunction.h"
#include "Nimbal/Math/SweptValues.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"
#include "support/RecordingStream.h"

namespace {

using namespace Nimbal::Math;
using Nimbal::Serialization::CMemDataObject;
namespace ClassIds = Nimbal::Runtime::ClassIds;

using Nimbal::Core::CStepGrowthStrategy;
using Nimbal::Core::TEqualOperatorCopier;
using FloatVector = Nimbal::Core::TDynamicVector<float, CStepGrowthStrategy, TEqualOperatorCopier>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A recorder with a ring for `ringPoints` and the given (time, value) points.
std::unique_ptr<CSweptValues> MakeValues(int ringPoints, std::vector<std::pair<float, float> > points,
                                         float defaultValue = -1) {
  std::unique_ptr<CSweptValues> recorder(new CSweptValues());
  // The ring must be sized first, since an unsized recorder refuses points. The given times must
  // strictly increase, or the expectation below fails.
  recorder->SetPointsCount(ringPoints);
  recorder->SetDefaultValue(defaultValue);
  for (const auto& point : points) EXPECT_TRUE(recorder->AddValue(point.first, point.second));
  return recorder;
}

// `x` is an offset from the newest time, except in the test of irregular recordings, which lists
// absolute moments.
struct SPointCase {
  float x;
  float expected;
};

// Counts round up to a power of two, so 5 gives 8 while 8 stays 8. Counts of 0 or below give 1, a
// count of 1 already gives 2, and the two counts above 1 << 20 are held at kMaxSweptRingSize.
TEST(SweptRing, SizesArePowersOfTwoOfAtLeastTheCount) {
  const struct {
    int count, size;
  } cases[] = {{0, 1}, {1, 2}, {2, 2}, {5, 8}, {8, 8}, {1000, 1024}, {-7, 1}, {3, 4}, {1 << 20, 1 << 20},
               {(1 << 20) + 1, kMaxSweptRingSize}, {2147483647, kMaxSweptRingSize}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.size, GetSweptRingSize(c.count)) << c.count;
  }
  for (const auto& c : {cases[0], cases[1], cases[3], cases[5]}) {
    CSweptValues values;
    values.SetPointsCount(c.count);
    EXPECT_EQ(c.size, values.GetRingSize());
    CSweptCurvesFunction curves;
    curves.SetCurvesCount(c.count);
    EXPECT_EQ(c.size, curves.GetRingSize());
  }
}

TEST(SweptValues, InterpolatesBetweenThePointsAroundTheTarget) {
  auto recorder = MakeValues(8, {});
  for (float x : {-3.0f, -1.0f, 0.0f, 2.0f}) EXPECT_EQ(-1.0f, recorder->Evaluate(x)) << "empty, x = " << x;
  recorder = MakeValues(8, {{0, 10}, {1, 20}, {2, 30}});
  // The newest time is 2, so x = -0.5 targets 1.5 and gives the mean of 20 and 30. x = -2 lands
  // exactly on the oldest point and yields the default; that point's value only shows through
  // interpolation just after it, as the 10.01 below does.
  const SPointCase cases[] = {{0, 30}, {5, 30}, {-0.5f, 25}, {-1, 20}, {-2, -1}, {-3, -1}, {kNaN, -1}, {-kInf, -1}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, recorder->Evaluate(c.x)) << "x = " << c.x;
  const float interpolationTolerance = 1e-4f;
  EXPECT_NEAR(10.01f, recorder->Evaluate(-1.999f), interpolationTolerance);
  EXPECT_EQ(1.0f, recorder->GetPointsPerSecond());
  EXPECT_EQ(3, recorder->GetPointsCount());
}

// With one point there is no older neighbour to interpolate from, so even a tiny negative offset
// gives the default.
TEST(SweptValues, SinglePointAnswersOnlyFromTheNewestMomentOn) {
  auto recorder = MakeValues(4, {{3, 7}});
  EXPECT_EQ(7.0f, recorder->Evaluate(0));
  EXPECT_EQ(7.0f, recorder->Evaluate(100));
  EXPECT_EQ(-1.0f, recorder->Evaluate(-0.01f));
}

TEST(SweptValues, RefusesTimesNotLaterThanTheNewest) {
  auto recorder = MakeValues(4, {{1, 10}, {2, 20}});
  // The stored text covers the recorder's state, so equal text afterwards shows that a refused
  // point leaves no trace, not even in the current index or the rate estimate.
  const std::string before = NimbalTest::Record(*recorder);
  EXPECT_FALSE(recorder->AddValue(2, 99));
  EXPECT_FALSE(recorder->AddValue(1.5f, 99));
  // NaN compares false with everything, so a check that only refused time <= newest would let it
  // in and break the order of the times.
  EXPECT_FALSE(recorder->AddValue(kNaN, 99));
  EXPECT_EQ(before, NimbalTest::Record(*recorder));
  EXPECT_TRUE(recorder->AddValue(2.5f, 25));
}

TEST(SweptValues, RecordingBeforeTheRingIsSizedIsRefused) {
  CSweptValues recorder;
  EXPECT_FALSE(recorder.AddValue(0, 1));
  EXPECT_EQ(0, recorder.GetPointsCount());
  EXPECT_EQ(0.0f, recorder.Evaluate(0));
  CSweptCurvesFunction curves;
  EXPECT_FALSE(curves.AddCurve(0, CConstantFunction(1)));
  EXPECT_EQ(0.0f, curves.Evaluate(0, 0));
}

// Ten points go into eight slots, so times 0 and 1 are overwritten and 2 becomes the oldest. With
// the newest at 9, x = -6.5 targets 2.5 and gives 25, while x = -7 hits the oldest time and gives
// the default.
TEST(SweptValues, FullRingKeepsTheNewestPoints) {
  std::vector<std::pair<float, float> > points;
  for (int k = 0; k < 10; ++k) points.push_back({static_cast<float>(k), 10.0f * k});
  auto recorder = MakeValues(8, points);
  EXPECT_EQ(8, recorder->GetPointsCount());
  EXPECT_EQ(8, recorder->GetRingSize());
  const SPointCase cases[] = {{0, 90}, {-6.5f, 25}, {-6, 30}, {-7, -1}, {-8, -1}, {-3.25f, 57.5f}};
  for (const SPointCase& c : cases) EXPECT_EQ(c.expected, recorder->Evaluate(c.x)) << "x = " << c.x;
}

// The gaps run from 0.01 to 4.9, so an average rate is a poor guide to the right slot. The result
// must still come from the two points around the target: 7.25 lies midway between 5.5 and 9 and
// gives 3.5.
TEST(SweptValues, IrregularRecordingsAndExtremeArgumentsStillFindTheirPoints) {
  auto recorder = MakeValues(16, {{0, 0}, {0.1f, 1}, {5, 2}, {5.5f, 3}, {9, 4}, {9.01f, 5}});
  // By the moment targeted, x = target - newest time.
  const SPointCase cases[] = {{9.005f, 4.5f}, {7.25f, 3.5f}, {2.55f, 1.5f}, {0.05f, 0.5f}, {0, -1}, {-0.1f, -1}};
  const float tolerance = 1e-3f;  // single-precision targets near 9 s
  for (const SPointCase& c : cases) {
    EXPECT_NEAR(c.expected, recorder->Evaluate(c.x - 9.01f), tolerance) << "target " << c.x;
  }
  for (float x : {-1e30f, -3e38f, -kInf}) EXPECT_EQ(-1.0f, recorder->Evaluate(x)) << x;
}

TEST(SweptValues, ClonesEvaluateAlikeAndRecordIndependently) {
  auto recorder = MakeValues(4, {{0, 1}, {0.5f, 3}, {1, 2}});
  recorder->SetDuration(2);
  std::unique_ptr<IFunction> clone(recorder->Clone());
  EXPECT_EQ(NimbalTest::Record(*recorder), NimbalTest::Record(*clone));
  for (float x = -2; x <= 0.5f; x += 0.0625f) EXPECT_EQ(recorder->Evaluate(x), clone->Evaluate(x)) << x;
  // From here the original's newest time is 2 and the clone's is still 1. The clone can therefore
  // take 1.5, which the original would refuse, so shared rings would show up here.
  EXPECT_TRUE(recorder->AddValue(2, 50));
  EXPECT_EQ(2.0f, clone->Evaluate(0));
  EXPECT_TRUE(dynamic_cast<CSweptValues&>(*clone).AddValue(1.5f, 7));
  EXPECT_EQ(50.0f, recorder->Evaluate(0));
}

TEST(SweptValues, StoredRecorderReadsBackThroughTheRegistry) {
  auto recorder = MakeValues(8, {{0, 10}, {1, 20}, {2, 30}}, 4);
  recorder->SetDuration(3);
  CMemDataObject store;
  ASSERT_TRUE(recorder->Serialize(store));
  std::unique_ptr<IFunction> read(Nimbal::Runtime::CreateObject<IFunction>(ClassIds::CSweptValues));
  ASSERT_TRUE(read);
  EXPECT_STREQ("{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", read->GetTypeId());
  ASSERT_TRUE(read->DeSerialize(store));
  EXPECT_EQ(NimbalTest::Record(*recorder), NimbalTest::Record(*read));
  for (float x = -3; x <= 1; x += 0.125f) EXPECT_EQ(recorder->Evaluate(x), read->Evaluate(x)) << x;
}

// Both slots are written, used or not, and the vacant one reads 0. The first point goes to slot 0,
// the mask is the ring size less one, and a single point gives no rate yet. Floats are in
// hexadecimal: 0x1.8p+1 is 3.
TEST(SweptValues, StoredFormNamesEverySlot) {
  auto recorder = MakeValues(2, {{0.5f, 3}});
  EXPECT_EQ(
      "version=int:1\n"
      "values={\nvalueCount=int:2\nvalue0=float:0x1.8p+1\nvalue1=float:0x0p+0\n}\n"
      "times={\ntimeCount=int:2\ntime0=float:0x1p-1\ntime1=float:0x0p+0\n}\n"
      "currentIndex=int:0\nmask=int:1\npointsCount=int:1\nduration=float:0x0p+0\npointsPerSecond=float:0x0p+0\n"
      "defaultValue=float:-0x1p+0\n",
      NimbalTest::Record(*recorder));
}

// A false result does not mean an empty recorder here: both points are read and give 15 halfway.
// The curve recorder differs and reports success for a record without a version.
TEST(SweptValues, RecordWithoutVersionReadsItsPointsButReportsFailure) {
  auto recorder = MakeValues(4, {{0, 10}, {1, 20}});
  CMemDataObject store;
  recorder->Serialize(store);
  store.Remove("version");
  CSweptValues read;
  EXPECT_FALSE(read.DeSerialize(store));
  EXPECT_EQ(15.0f, read.Evaluate(-0.5f));
}

// Stored recorders whose rings do not fit together, by what is changed in them.
struct SBrokenRecord {
  const char* what;
  const char* name;
  int value;
};

// The values are wrong for a ring of 8 with three points, whose sound record has mask 7, current
// index 2 and count 3. A test using this table must store such a ring; index 8, for one, would lie
// inside a ring of 16.
const SBrokenRecord kBrokenRings[] = {
    {"mask disagrees with the rings", "mask", 3},
    {"negative mask", "mask", -1},
    {"current index past the ring", "currentIndex", 8},
    {"current index below -1", "currentIndex", -2},
    {"points without a current index", "currentIndex", -1},
    {"more points than slots", "pointsCount", 9},
    {"negative points count", "pointsCount", -1},
};

TEST(SweptValues, StoredRecorderWhoseRingsDoNotFitIsEmptied) {
  for (const SBrokenRecord& broken : kBrokenRings) {
    auto recorder = MakeValues(8, {{0, 10}, {1, 20}, {2, 30}}, 4);
    CMemDataObject store;
    recorder->Serialize(store);
    store.WriteInt(broken.name, broken.value);
    CSweptValues read;
    // A default set beforehand makes the reset visible: neither this 9 nor the stored 4 survives,
    // and evaluation gives 0.
    read.SetDefaultValue(9);
    EXPECT_FALSE(read.DeSerialize(store)) << broken.what;
    EXPECT_EQ(0.0f, read.Evaluate(0)) << broken.what;
    EXPECT_EQ(0.0f, read.Evaluate(-1)) << broken.what;
    EXPECT_EQ(0, read.GetRingSize()) << broken.what;
    EXPECT_FALSE(read.AddValue(5, 1)) << broken.what << ": no ring until sized again";
    read.SetPointsCount(2);
    EXPECT_TRUE(read.AddValue(5, 1)) << broken.what;
  }
}

TEST(SweptValues, StoredTimesThatDoNotIncreaseAreRejected) {
  for (float badTime : {1.0f, 0.5f, kNaN}) {
    auto recorder = MakeValues(4, {{0, 10}, {1, 20}, {2, 30}});
    CMemDataObject store;
    recorder->Serialize(store);
    FloatVector times(4);
    times[0] = 0;
    times[1] = 1;
    times[2] = badTime;
    // Only the times are replaced; the values, index and count stay sound. The third time is tried
    // as equal to the 1 before it, earlier than it, and NaN, and any of these empties the whole
    // recorder.
    store.WriteObject("times", Nimbal::Serialization::TVectorSerializer<FloatVector>(times, "time"));
    CSweptValues read;
    EXPECT_FALSE(read.DeSerialize(store)) << badTime;
    EXPECT_EQ(0.0f, read.Evaluate(-0.5f)) << badTime;
  }
}

// Unlike a bad index or time, a bad rate does not fail the load. The recorded times decide which
// pair is used, so the answers must be the same for all these rates, even where rate times offset
// leaves the float range.
TEST(SweptValues, CorruptRateEstimateOnlyMovesWhereTheSearchStarts) {
  for (float rate : {kNaN, kInf, -kInf, -5.0f, 3e38f, 0.0f}) {
    auto recorder = MakeValues(8, {{0, 10}, {1, 20}, {2, 30}});
    CMemDataObject store;
    recorder->Serialize(store);
    store.WriteFloat("pointsPerSecond", rate);
    CSweptValues read;
    ASSERT_TRUE(read.DeSerialize(store)) << rate;
    const SPointCase cases[] = {{-0.5f, 25}, {-1, 20}, {-1.5f, 15}, {-2, -1}, {-1e30f, -1}};
    for (const SPointCase& c : cases) EXPECT_EQ(c.expected, read.Evaluate(c.x)) << "rate " << rate << " x " << c.x;
  }
}

TEST(SweptCurvesFunction, InterpolatesBetweenRecordedCurvesAndKeepsItsOwnCopies) {
  CSweptCurvesFunction recorder;
  recorder.SetCurvesCount(4);
  CConstantFunction curve(0);
  EXPECT_TRUE(recorder.AddCurve(0, curve));
  // Changing the curve after adding it must not reach the recorder. If the points shared it, both
  // would read 77 and so would the midpoint, instead of 5.
  curve.SetValue(10);
  EXPECT_TRUE(recorder.AddCurve(1, curve));
  curve.SetValue(77);
  for (float y : {-5.0f, 0.0f, 3.0f}) {
    EXPECT_EQ(5.0f, recorder.Evaluate(-0.5f, y));
    EXPECT_EQ(10.0f, recorder.Evaluate(0, y));
    EXPECT_EQ(0.0f, recorder.Evaluate(-2, y)) << "the default constant 0";
  }
  EXPECT_FALSE(recorder.AddCurve(1, curve));
  EXPECT_EQ(1.0f, recorder.GetPointsPerSecond());

  recorder.SetDefaultCurve(&curve);
  EXPECT_EQ(77.0f, recorder.Evaluate(-3, 0));
  recorder.SetDefaultCurve(nullptr);
  EXPECT_EQ(0.0f, recorder.Evaluate(-3, 0));
}

TEST(SweptCurvesFunction, OverwritingTheOldestCurveReleasesIt) {
  CSweptCurvesFunction recorder;
  recorder.SetCurvesCount(2);
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(recorder.AddCurve(static_cast<float>(k), CConstantFunction(k * 2.0f)));
  // Two slots keep the curves at times 3 and 4, with values 6 and 8, so the midpoint is 7. At -1
  // the target is the oldest time, which gives the default 0.
  EXPECT_EQ(2, recorder.GetPointsCount());
  EXPECT_EQ(7.0f, recorder.Evaluate(-0.5f, 0));
  EXPECT_EQ(0.0f, recorder.Evaluate(-1, 0));
  recorder.SetCurvesCount(3);
  EXPECT_EQ(4, recorder.GetRingSize());
  EXPECT_EQ(0.0f, recorder.Evaluate(0, 0)) << "emptied";
}

TEST(SweptCurvesFunction, ClonesAndStoredRecordersEvaluateAlike) {
  CSweptCurvesFunction recorder;
  recorder.SetCurvesCount(8);
  recorder.SetDuration(4);
  CConstantFunction flat(2);
  recorder.SetDefaultCurve(&flat);
  for (int k = 0; k < 4; ++k) recorder.AddCurve(k * 0.5f, CConstantFunction(static_cast<float>(k * k)));

  std::unique_ptr<IBinaryFunction> clone(recorder.Clone());
  CMemDataObject store;
  ASSERT_TRUE(recorder.Serialize(store));
  std::unique_ptr<IBinaryFunction> read(Nimbal::Runtime::CreateObject<IBinaryFunction>(ClassIds::CSweptCurvesFunction));
  ASSERT_TRUE(read);
  // The id belongs to a binary function, so asking for it as an IFunction must give null and not a
  // pointer of the wrong type.
  EXPECT_EQ(nullptr, Nimbal::Runtime::CreateObject<IFunction>(ClassIds::CSweptCurvesFunction));
  ASSERT_TRUE(read->DeSerialize(store));
  EXPECT_EQ(NimbalTest::Record(recorder), NimbalTest::Record(*read));
  for (float x = -2.5f; x <= 0.25f; x += 0.125f) {
    EXPECT_EQ(recorder.Evaluate(x, 1), clone->Evaluate(x, 1)) << x;
    EXPECT_EQ(recorder.Evaluate(x, 1), read->Evaluate(x, 1)) << x;
  }
  recorder.AddCurve(5, CConstantFunction(100));
  EXPECT_EQ(9.0f, clone->Evaluate(0, 0));
  EXPECT_TRUE(dynamic_cast<CSweptCurvesFunction&>(*clone).AddCurve(6, CConstantFunction(-1)));
  EXPECT_EQ(100.0f, recorder.Evaluate(0, 0));
}

TEST(SweptCurvesFunction, RecordWithoutVersionReadsFully) {
  CSweptCurvesFunction recorder;
  recorder.SetCurvesCount(2);
  recorder.AddCurve(0, CConstantFunction(4));
  CMemDataObject store;
  recorder.Serialize(store);
  store.Remove("version");
  CSweptCurvesFunction read;
  EXPECT_TRUE(read.DeSerialize(store));
  EXPECT_EQ(4.0f, read.Evaluate(0, 0));
}

TEST(SweptCurvesFunction, StoredRecorderWhoseRingsDoNotFitOrLackCurvesIsEmptied) {
  auto makeStore = [](CMemDataObject& store) {
    CSweptCurvesFunction recorder;
    recorder.SetCurvesCount(8);
    CConstantFunction flat(6);
    recorder.SetDefaultCurve(&flat);
    for (int k = 0; k < 3; ++k) recorder.AddCurve(static_cast<float>(k), CConstantFunction(10.0f * (k + 1)));
    recorder.Serialize(store);
  };
  for (const SBrokenRecord& broken : kBrokenRings) {
    CMemDataObject store;
    makeStore(store);
    store.WriteInt(broken.name, broken.value);
    CSweptCurvesFunction read;
    EXPECT_FALSE(read.DeSerialize(store)) << broken.what;
    EXPECT_EQ(0.0f, read.Evaluate(0, 0)) << broken.what;
    EXPECT_EQ(0.0f, read.Evaluate(-5, 0)) << broken.what << ": the default becomes a constant 0";
    // Time 9 is later than the stored ones, so the refusal comes from the missing ring and not
    // from the time order.
    EXPECT_FALSE(read.AddCurve(9, CConstantFunction(1))) << broken.what;
  }

  // A kept slot stored empty.
  using Records =
      Nimbal::Core::TDynamicVector<Nimbal::Serialization::CTypeSerializer, CStepGrowthStrategy, TEqualOperatorCopier>;
  CConstantFunction a(1), c(3);
  // Slots 0 to 2 are in use and slot 1 is left empty. Slots 3 to 7 are vacant in a sound record
  // too, so it is the gap among the kept curves that causes the rejection.
  Records records(8);
  records[0].SetMember(&a);
  records[2].SetMember(&c);
  CMemDataObject store;
  makeStore(store);
  store.WriteObject("values", Nimbal::Serialization::TVectorSerializer<Records>(records, "value"));
  CSweptCurvesFunction read;
  EXPECT_FALSE(read.DeSerialize(store));
  EXPECT_EQ(0.0f, read.Evaluate(-0.5f, 0));
}

// A polymorphic record naming a class nobody registered.
class CUnknownTypeRecord : public Nimbal::Serialization::ISerialize {
public:
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override {
    stream.WriteBool("isNull", false);
    return stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
  }
};

// Unlike a broken ring, a bad default makes the load report false but keeps the recorded curves.
// With a single curve, x = -1 falls to the default, which must be a real constant function and not
// null.
TEST(SweptCurvesFunction, UnreadableDefaultBecomesAConstantZero) {
  CSweptCurvesFunction recorder;
  recorder.SetCurvesCount(2);
  CConstantFunction flat(5);
  recorder.SetDefaultCurve(&flat);
  recorder.AddCurve(0, flat);
  CMemDataObject store;
  recorder.Serialize(store);
  store.WriteObject("defaultValue", CUnknownTypeRecord());
  CSweptCurvesFunction read;
  EXPECT_FALSE(read.DeSerialize(store));
  EXPECT_EQ(0.0f, read.Evaluate(-1, 0));
  EXPECT_EQ(5.0f, read.Evaluate(0, 0)) << "the points are kept";
  EXPECT_STREQ(ClassIds::CConstantFunction, read.GetDefaultCurve().GetTypeId());
}

}  // namespace
