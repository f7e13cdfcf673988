/*
 * Compares the gain curve of bands cut by a crossover bank and added up again with a curve worked
 * out independently from Butterworth responses. A helper struct designs the bank, gives each band
 * a constant gain and hands the bank to the response object, which must happen in that order. The
 * tests then evaluate that object at fixed frequencies with the crossovers sorted, unsorted or
 * equal, and with fewer bands in use. The later tests take it through record, storage and copying,
 * and check that inconsistent stored data is refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/Algorithm/CrossoverSumResponse.h"
#include "Nimbal/Audio/DSP/Crossover.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/AllocationCounter.h"
#include "support/ButterworthReference.h"

namespace {

using Nimbal::Audio::DSP::CCrossoverBank;
using Nimbal::Audio::DSP::Algorithm::CCrossoverSumResponse;
using Nimbal::Math::CConstantFunction;
using Nimbal::Math::IFunction;
using NimbalTest::CButterworthReference;

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
// The probes stay below half the rate (22050 Hz), above which a response with crossovers is zero.
const float kProbes[] = {20.0f, 95.0f, 390.0f, 610.0f, 1000.0f, 2500.0f, 7000.0f, 15000.0f, 21000.0f};

// N bands over a crossover bank designed at the given frequencies and order,
// band b scaled by gains[b] (constants the object borrows).
struct CSplitter {
  // The parameters hide the members of the same name, so the bank can be sized from frequencies
  // before the member of that name is initialised. N crossovers separate N + 1 bands, hence the
  // added one. TakeCrossovers comes last because it needs the designed bank.
  CSplitter(const std::vector<double>& frequencies, int order, const std::vector<float>& gains)
      : bank(16, int(frequencies.size()) + 1), frequencies(frequencies), order(order),
        response(int(frequencies.size()), 8) {
    for (size_t j = 0; j < frequencies.size(); ++j) {
      bank.GetCrossover(int(j)).SetOrder(order);
      bank.GetCrossover(int(j)).Design(2.0 * kPi * frequencies[j] / kRate);
    }
    for (float gain : gains) constants.emplace_back(new CConstantFunction(gain));
    response.SetCount(int(gains.size()));
    for (size_t b = 0; b < gains.size(); ++b) response.SetFunction(int(b), constants[b].get());
    response.TakeCrossovers(bank, kRate);
  }

  // The bands as the splitter sums them, from the analog prototype.
  double Reference(double f) const {
    // Radians per sample: 1000 Hz at 44100 Hz is about 0.1425.
    const double w = 2.0 * kPi * f / kRate;
    // through is the product of the high parts of the crossovers passed so far, which is the
    // signal the next band is cut from.
    std::complex<double> sum = 0.0, through = 1.0;
    const size_t c = frequencies.size();
    for (size_t b = 0; b <= c; ++b) {
      std::complex<double> band = through;
      if (b < c) {
        const double wc = 2.0 * kPi * frequencies[b] / kRate;
        const std::complex<double> a = CButterworthReference(order, wc, CButterworthReference::kLowPass).Response(w);
        const std::complex<double> all = CButterworthReference(order, wc, CButterworthReference::kAllPass).Response(w);
        band = a * a * through;
        through *= all - a * a;
        // The bands already summed never went through crossover b, so they get its all-pass to
        // keep them in phase with the rest. With two crossovers and unit gains the sum is L0·A1 +
        // H0·L1 + H0·H1 = A1·(L0 + H0) = A0·A1, whose magnitude is 1. At b = 0 the sum is still
        // empty.
        if (b > 0) sum *= all;
      }
      sum += double(constants[b]->Evaluate(float(f))) * band;
    }
    return std::abs(sum);
  }

  // constants is declared before response, so the functions that response borrows outlive it on
  // destruction.
  CCrossoverBank bank;
  std::vector<double> frequencies;
  int order;
  std::vector<std::unique_ptr<CConstantFunction>> constants;
  CCrossoverSumResponse response;
};

TEST(CrossoverSumResponseTest, SumsTheBandsAsTheSplitterMergesThemForCrossoversInAnyOrder) {
  const struct {
    const char* label;
    std::vector<double> frequencies;
  } kOrders[] = {
      {"rising", {80, 400, 2000, 7800}},
      {"one pair swapped", {80, 2000, 400, 7800}},
      {"reversed", {7800, 2000, 400, 80}},
      {"equal", {1000, 1000, 1000, 1000}},
      {"the ends", {21000, 20, 21000, 20}},
  };
  for (const auto& o : kOrders) {
    // Order 1 runs on the first-order stage alone, 7 mixes three sections with that stage, and 16
    // fills the eight sections the response has room for.
    for (int order : {1, 4, 7, 16}) {
      SCOPED_TRACE(std::string(o.label) + ", order " + std::to_string(order));
      const CSplitter flat(o.frequencies, order, {1, 1, 1, 1, 1});
      const CSplitter mixed(o.frequencies, order, {2, 0.25f, 1, 0, 0.5f});
      for (float f : kProbes) {
        // The all-passes alone: flat.
        EXPECT_NEAR(1.0, flat.response.Evaluate(f), 1e-5) << f;
        const double expected = mixed.Reference(f);
        // The absolute term keeps the tolerance usable where the expected gain is close to zero.
        EXPECT_NEAR(expected, mixed.response.Evaluate(f), 1e-4 * expected + 1e-6) << f;
      }
    }
  }
}

TEST(CrossoverSumResponseTest, FewerActiveCrossoversSumFewerBandsAndAboveHalfTheRateItIsZero) {
  CSplitter splitter({600, 400, 2000}, 4, {2, 0.5f, 1, 0.25f});
  // Two active bands leave only the 600 Hz crossover, so the gains 1 and 0.25 must drop out and
  // the result must equal a splitter built with that crossover alone.
  splitter.bank.SetActiveBandCount(2);
  splitter.response.TakeCrossovers(splitter.bank, kRate);
  const CSplitter two({600}, 4, {2, 0.5f});
  for (float f : kProbes) EXPECT_FLOAT_EQ(two.response.Evaluate(f), splitter.response.Evaluate(f)) << f;
  EXPECT_EQ(0.0f, splitter.response.Evaluate(22051.0f));
  // No crossover: the first band's gain, at every frequency.
  splitter.bank.SetActiveBandCount(1);
  splitter.response.TakeCrossovers(splitter.bank, kRate);
  // 30000 Hz lies above half the rate, yet the gain stays 2: the cut to zero applies only while a
  // crossover is in use.
  for (float f : {20.0f, 1000.0f, 30000.0f}) EXPECT_EQ(2.0f, splitter.response.Evaluate(f));
}

// The editor's copies: rebuilt from a record, read back from the stored form,
// refreshed in place without allocating while the room suffices.
TEST(CrossoverSumResponseTest, IsRebuiltFromItsRecordAndStoredFormAndCopiedInPlaceWithoutAllocating) {
  CSplitter splitter({600, 400, 2000, 16000}, 7, {2, 0.25f, 1, 0, 0.5f});
  const IFunction& source = splitter.response;

  Nimbal::Math::CFunctionShape shape;
  shape.Add(&source);
  ASSERT_TRUE(shape.IsComplete());
  std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
  ASSERT_NE(nullptr, rebuilt);
  EXPECT_TRUE(rebuilt->HasShapeOf(source));

  Nimbal::Serialization::CMemDataObject data;
  ASSERT_TRUE(source.Serialize(data));
  std::unique_ptr<IFunction> restored(
      Nimbal::Runtime::CreateObject<IFunction>(CCrossoverSumResponse::GetStaticClassId()));
  ASSERT_NE(nullptr, restored);
  ASSERT_TRUE(restored->DeSerialize(data));

  std::unique_ptr<IFunction> clone(source.Clone());
  // Exact equality is asked for, since a copy has to carry the same coefficients and not merely
  // close ones.
  for (const IFunction* copy : {rebuilt.get(), restored.get(), clone.get()}) {
    for (float f : kProbes) EXPECT_EQ(source.Evaluate(f), copy->Evaluate(f)) << f;
  }

  // New frequencies and a steeper slope within the room: copied in place.
  for (int j = 0; j < 4; ++j) {
    // Order 16 needs eight sections, just what the source was built with, so the copies made from
    // it have enough room.
    splitter.bank.GetCrossover(j).SetOrder(16);
    splitter.bank.GetCrossover(j).Design(2.0 * kPi * (100.0 + 300.0 * j) / kRate);
  }
  splitter.response.TakeCrossovers(splitter.bank, kRate);
  {
    // Only the two CopyFrom calls run inside the scope, because evaluation or assertion output in
    // between could add allocations of its own.
    NimbalTest::CAllocationScope scope;
    EXPECT_TRUE(clone->CopyFrom(source));
    EXPECT_TRUE(rebuilt->CopyFrom(source));
    EXPECT_EQ(0, scope.GetCount());
  }
  for (float f : kProbes) {
    EXPECT_EQ(source.Evaluate(f), clone->Evaluate(f)) << f;
    EXPECT_EQ(source.Evaluate(f), rebuilt->Evaluate(f)) << f;
  }
  // Too little room for those sections: refused, unchanged.
  CCrossoverSumResponse narrow(4, 4, true);
  // Five constants of 1 but no crossovers taken, so the object answers with its first band's gain.
  // Still reading 1 after the refused copy shows that neither gains nor crossovers were replaced.
  narrow.SetCount(5);
  for (int b = 0; b < 5; ++b) narrow.SetFunction(b, new CConstantFunction(1.0f));
  EXPECT_FALSE(narrow.CopyFrom(source));
  EXPECT_EQ(1.0f, narrow.Evaluate(1000.0f));
}

TEST(CrossoverSumResponseTest, StoredCrossoversThatDoNotAddUpAreRefused) {
  const CSplitter splitter({600, 400}, 3, {2, 0.5f, 1});
  Nimbal::Serialization::CMemDataObject good;
  ASSERT_TRUE(splitter.response.Serialize(good));
  char* bytes = nullptr;
  int size = 0;
  // ReadData hands over an array the caller must release with delete[], so the bytes are moved
  // into a vector first.
  ASSERT_TRUE(good.ReadData("crossovers", &bytes, &size));
  const std::vector<char> stored(bytes, bytes + size);
  delete[] bytes;

  // The stored form begins with three ints: the room for crossovers, the room for sections and the
  // number in use. Only these are overwritten, so the coefficients behind them no longer fit the
  // header.
  auto withRoom = [&](int crossovers, int sections, int active) {
    std::vector<char> changed = stored;
    const int room[3] = {crossovers, sections, active};
    std::memcpy(changed.data(), room, sizeof room);
    return changed;
  };
  const struct {
    const char* label;
    std::vector<char> data;
  } kCases[] = {
      {"cut short", std::vector<char>(stored.begin(), stored.end() - 8)},
      {"longer", [&] { std::vector<char> longer = stored; longer.push_back(0); return longer; }()},
      {"too much room", withRoom(CCrossoverSumResponse::kMaxRoom + 1, 8, 2)},
      {"negative room", withRoom(-1, 8, 0)},
      {"more in use than room", withRoom(1, 8, 2)},
      {"fewer sections than stored", withRoom(2, 0, 2)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Nimbal::Serialization::CMemDataObject data;
    // The object is stored whole and then only its crossovers entry is replaced, so the gains
    // remain readable and the refusal can come from that entry alone.
    ASSERT_TRUE(splitter.response.Serialize(data));
    ASSERT_TRUE(data.WriteData("crossovers", c.data.data(), int(c.data.size())));
    CCrossoverSumResponse read;
    EXPECT_FALSE(read.DeSerialize(data));
    EXPECT_EQ(0, read.GetActiveCrossovers());
    // The members were read: the first band's gain alone.
    EXPECT_EQ(2.0f, read.Evaluate(1000.0f));
  }
}

}  // namespace
