/*
 * Tests a cascade of second-order sections with an optional first-order stage, and the gain
 * response computed from its coefficients. The first tests run the filter itself: its layout per
 * order, its processing and its copies. The others take a response from a filter through SetFrom
 * and compare it with the product of its parts, then store, read back, clone and rebuild it.
 * Comparisons are exact throughout, so a change in the order of multiplication or in rounding can
 * fail them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "Nimbal/Audio/DSP/Algorithm/FilterCascadeGainResponse.h"
#include "Nimbal/Audio/DSP/Algorithm/TodBFunction.h"
#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/RecordingStream.h"
#include "support/SerializeFunctions.h"

using Nimbal::Audio::DSP::Algorithm::CBiquadGain;
using Nimbal::Audio::DSP::Algorithm::CFilterCascadeGainResponse;
using Nimbal::Audio::DSP::Algorithm::TButterworthFilter;
using Nimbal::Audio::DSP::Algorithm::TFiltersCascade;
using Nimbal::Math::IFunction;
using Nimbal::Serialization::CMemDataObject;
using Nimbal::Serialization::IWriteDataStream;

namespace {

using Filter = TButterworthFilter<float>;

// With a rate of 44100 Hz, 22050 is the last frequency that passes and 22051 the first that is cut
// off.
const float kFrequencies[] = {0.0f, 50.0f, 1000.0f, 9000.0f, 22050.0f, 22051.0f, 30000.0f};

// Feedback is added, not subtracted: a1 and a2 carry the sign with which the past outputs enter
// the sum.
void SetSection(TFiltersCascade<float>::CSection& s, double b0, double b1, double b2, double a1, double a2) {
  s.b0 = b0;
  s.b1 = b1;
  s.b2 = b2;
  s.a1 = a1;
  s.a2 = a2;
}

// An order-5 cascade with distinct, stable coefficients.
Filter MakeFilter() {
  // Order 5 gives two sections and the first-order stage, so each kind of part is present.
  Filter filter(5);
  SetSection(filter.sections[0], 0.2, 0.4, 0.2, 0.6, -0.2);
  SetSection(filter.sections[1], 0.3, -0.1, 0.05, 0.1, -0.4);
  filter.oddStage.b0 = 0.5;
  filter.oddStage.b1 = 0.5;
  filter.oddStage.a1 = 0.25;
  return filter;
}

CFilterCascadeGainResponse MakeResponse() {
  CFilterCascadeGainResponse response;
  response.SetFrom(MakeFilter(), 44100.0);
  return response;
}

}  // namespace

TEST(ButterworthFilterTest, OrderGivesHalfAsManySectionsAndAFirstOrderStageWhenOdd) {
  struct Case {
    int order;
    // Order 1 needs no section at all, only the odd stage. Negative orders act like 0: -3 is odd
    // but gets no stage, and the pole spacing is 0 instead of a division by the order.
    bool odd;
    int sections;
  } cases[] = {{5, true, 2}, {4, false, 2}, {1, true, 0}, {2, false, 1}, {0, false, 0}, {-3, false, 0}};
  for (const Case& c : cases) {
    Filter filter(c.order);
    EXPECT_EQ(c.odd, filter.useOddStage) << c.order;
    EXPECT_EQ(c.sections, filter.allocatedSections) << c.order;
    EXPECT_EQ(c.sections, filter.usedSections) << c.order;
    EXPECT_EQ(c.sections == 0, filter.sections == nullptr) << c.order;
    EXPECT_EQ(c.order > 0 ? 3.141592653589793 / c.order : 0.0, filter.poleSpacing) << c.order;
  }
  const Filter filter(4);
  // New sections are all zero, so they output silence until coefficients are set; the gain starts
  // at 1.
  EXPECT_EQ(0.0, filter.sections[1].b0);
  EXPECT_EQ(0.0, filter.sections[1].y2);
  EXPECT_EQ(1.0, filter.gain);
}

TEST(ButterworthFilterTest, RunsTheSectionsInOrderThenTheFirstOrderStageWithAddedFeedback) {
  Filter filter(3);
  SetSection(filter.sections[0], 1.0, 0.0, 0.0, 0.5, 0.0);  // y = x + 0.5 y1
  filter.oddStage.b0 = 2.0;
  filter.oddStage.b1 = 1.0;  // y = 2 x + x1
  // Section: 1, 0.5, 0.25, 0.125; then 2 s[n] + s[n-1].
  const double expected[] = {2.0, 1.0 + 1.0, 0.5 + 0.5, 0.25 + 0.25};
  // An impulse goes in, so the outputs are the impulse response. The coefficients are powers of
  // two, which makes the sums exact and allows comparison without a tolerance.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(expected[n], filter.Process(n == 0 ? 1.0 : 0.0)) << n;
  filter.ClearState();
  // With the old state kept, the section would give 1 + 0.5 * 0.125 = 1.0625 and the output would
  // be 2.25 instead of 2.
  EXPECT_EQ(2.0, filter.Process(1.0));
}

TEST(ButterworthFilterTest, OrderChangesStayWithinTheAllocationAndClearNewSections) {
  Filter filter = MakeFilter();
  // One sample leaves nonzero history in the sections, so that clearing and keeping can be told
  // apart below.
  filter.Process(1.0);
  filter.SetOrder(2);
  EXPECT_EQ(1, filter.usedSections);
  EXPECT_FALSE(filter.useOddStage);
  EXPECT_NE(0.0, filter.sections[1].x1);  // out of use: left as it was
  // Order 9 would need four sections, but only the two allocated for order 5 are used, since
  // SetOrder does not allocate. The pole spacing still follows the requested order.
  filter.SetOrder(9);
  EXPECT_EQ(2, filter.usedSections);
  EXPECT_TRUE(filter.useOddStage);
  // A section that comes back into use must start from silence, or samples from before it was
  // dropped would sound again.
  EXPECT_EQ(0.0, filter.sections[1].x1);
  EXPECT_EQ(0.0, filter.oddStage.y1);
  EXPECT_NE(0.0, filter.sections[0].x1);  // stayed in use: state kept
  EXPECT_EQ(3.141592653589793 / 9, filter.poleSpacing);
}

TEST(ButterworthFilterTest, CopiesOwnTheirSections) {
  Filter filter = MakeFilter();
  Filter copy(filter);
  filter.sections[0].b0 = 9.0;
  EXPECT_EQ(0.2, copy.sections[0].b0);
  // The target starts with one section, so the assignment has to replace its array with a larger
  // one of its own.
  Filter other(2);
  other = copy;
  EXPECT_EQ(2, other.allocatedSections);
  EXPECT_TRUE(other.useOddStage);
  EXPECT_EQ(-0.4, other.sections[1].a2);
}

TEST(FilterCascadeGainResponseTest, EmptyResponseIsOneEverywhere) {
  const CFilterCascadeGainResponse response;
  for (float f : kFrequencies) EXPECT_EQ(1.0f, response.Evaluate(f)) << f;
  // With no stage there is nothing to cut off, so even a frequency far above any sample rate gives
  // 1.
  EXPECT_EQ(1.0f, response.Evaluate(1e9f));
}

TEST(FilterCascadeGainResponseTest, IdentitySectionIsOneUpToHalfTheSampleRateAndZeroAbove) {
  Filter filter(2);
  // With b0 = 1 and the rest zero the section passes its input unchanged, so a zero can come only
  // from the frequency limit. Half the rate itself still counts as inside.
  filter.sections[0].b0 = 1.0;
  CFilterCascadeGainResponse response;
  response.SetFrom(filter, 44100.0);
  for (float f : {0.0f, 1000.0f, 22050.0f}) EXPECT_EQ(1.0f, response.Evaluate(f)) << f;
  for (float f : {22051.0f, 30000.0f}) EXPECT_EQ(0.0f, response.Evaluate(f)) << f;
}

TEST(FilterCascadeGainResponseTest, MultipliesTheFirstOrderStageByEachSectionRoundedToFloat) {
  CFilterCascadeGainResponse response = MakeResponse();
  ASSERT_EQ(2, response.biquads.GetCount());
  // The sections at the cascade's rate, then the second at a rate of its own.
  for (double secondRate : {44100.0, 32000.0}) {
    SCOPED_TRACE(secondRate);
    // Each section keeps its own sample period. At 32000 Hz the second one ends at 16000 Hz, so
    // 22050 Hz gives zero although the first section still passes it.
    response.biquads[1].invSampleRate = 1.0 / secondRate;
    for (float f : kFrequencies) {
      // Each factor is already rounded to float, but the product is formed in double and rounded
      // once at the end. Multiplying in float would round after each step and could differ in the
      // last bit.
      const double expected = static_cast<double>(response.oddFilter.Evaluate(f)) *
                              static_cast<double>(response.biquads[0].Evaluate(f)) *
                              static_cast<double>(response.biquads[1].Evaluate(f));
      EXPECT_EQ(static_cast<float>(expected), response.Evaluate(f)) << f;
    }
  }
}

TEST(FilterCascadeGainResponseTest, TakesCoefficientsFlagAndSampleRateFromTheFilter) {
  const CFilterCascadeGainResponse response = MakeResponse();
  EXPECT_TRUE(response.useOddStage);
  // The first-order response names its coefficients the other way round: the filter's b0 becomes
  // a0, and its feedback a1 becomes b1. The second-order sections keep the filter's names.
  EXPECT_EQ(0.5, response.oddFilter.a0);
  EXPECT_EQ(0.25, response.oddFilter.b1);
  EXPECT_EQ(-0.1, response.biquads[1].b1);
  EXPECT_EQ(-0.4, response.biquads[1].a2);
  EXPECT_EQ(1.0 / 44100.0, response.biquads[0].invSampleRate);
  EXPECT_EQ(1.0 / 44100.0, response.oddFilter.invSampleRate);

  CFilterCascadeGainResponse kept = response;
  Filter even(2);
  // A rate of zero has no period, so it is not divided by. The coefficients, the flag and the
  // section count are still taken over.
  kept.SetFrom(even, 0.0);  // no rate: the old periods stay
  EXPECT_FALSE(kept.useOddStage);
  EXPECT_EQ(1, kept.biquads.GetCount());
  EXPECT_EQ(1.0 / 44100.0, kept.biquads[0].invSampleRate);
}

TEST(FilterCascadeGainResponseTest, ClonesAndAssignmentsCopyTheWholeResponse) {
  const CFilterCascadeGainResponse response = MakeResponse();
  // Clone hands over ownership, and comparing through the base interface shows that the copy keeps
  // its own type.
  std::unique_ptr<IFunction> clone(response.Clone());
  CFilterCascadeGainResponse assigned;
  assigned = response;
  for (float f : kFrequencies) {
    EXPECT_EQ(response.Evaluate(f), clone->Evaluate(f)) << f;
    EXPECT_EQ(response.Evaluate(f), assigned.Evaluate(f)) << f;
  }
}

TEST(FilterCascadeGainResponseTest, StoresTheSectionsAsACountedListInsideBiquads) {
  CFilterCascadeGainResponse response;
  response.biquads.Resize(3);
  const std::string text = NimbalTest::Record(response);
  const size_t biquads = text.find("biquads={");
  ASSERT_NE(std::string::npos, biquads) << text;
  const size_t count = text.find("filterCount=int:3");
  // The count has to come before the items, so that a reader knows the list's length before it
  // reads them.
  EXPECT_GT(count, biquads) << text;
  for (const char* item : {"filter0={", "filter1={", "filter2={"}) EXPECT_GT(text.find(item), count) << item;
  EXPECT_EQ(std::string::npos, text.find("filter3=")) << text;
  EXPECT_GT(text.find("useOddStage="), text.find("filter2={"));
  EXPECT_GT(text.find("oddFilter={"), text.find("useOddStage="));
}

TEST(FilterCascadeGainResponseTest, ReadsBackWhatItWroteIntoADefaultResponse) {
  CFilterCascadeGainResponse original = MakeResponse();
  original.biquads.Resize(3);
  // The added section gets real coefficients, so losing it in storage would change the evaluated
  // gain.
  original.biquads[2] = original.biquads[0];
  CMemDataObject data;
  ASSERT_TRUE(original.Serialize(data));
  CFilterCascadeGainResponse restored;
  ASSERT_TRUE(restored.DeSerialize(data));
  EXPECT_EQ(3, restored.biquads.GetCount());
  EXPECT_TRUE(restored.useOddStage);
  for (float f : kFrequencies) EXPECT_EQ(original.Evaluate(f), restored.Evaluate(f)) << f;

  CFilterCascadeGainResponse shrunk = MakeResponse();
  // Reading must also shrink: five sections become none, and the gain of 1 at 30000 Hz shows that
  // no old section or odd stage is left to cut it off.
  shrunk.biquads.Resize(5);
  CMemDataObject empty;
  ASSERT_TRUE(CFilterCascadeGainResponse().Serialize(empty));
  ASSERT_TRUE(shrunk.DeSerialize(empty));
  EXPECT_EQ(0, shrunk.biquads.GetCount());
  EXPECT_EQ(1.0f, shrunk.Evaluate(30000.0f));
}

// A stored count decides how many sections are made: one that the stored object
// cannot hold is refused before anything is allocated or read.
TEST(FilterCascadeGainResponseTest, RefusesANegativeOrImpossibleSectionCount) {
  // Only one section is stored below, so 2 is the smallest count that is too large. The extremes
  // catch a size calculation that overflows or a negative count taken as a huge one.
  for (int count : {-1, INT_MIN, 2, 100000, INT_MAX}) {
    SCOPED_TRACE(count);
    CMemDataObject data;
    NimbalTest::CSerializeWith biquads([count](IWriteDataStream& s) {
      bool ok = s.WriteInt("filterCount", count);
      // The object is written first in the expression, so it is stored whatever the count's result
      // was.
      return s.WriteObject("filter0", CBiquadGain()) && ok;
    });
    data.WriteObject("biquads", biquads);
    // The rest of the record is complete, so the refusal can only be due to the count.
    data.WriteBool("useOddStage", false);
    data.WriteObject("oddFilter", CFilterCascadeGainResponse().oddFilter);

    CFilterCascadeGainResponse response = MakeResponse();
    const int capacity = response.biquads.GetCapacity();
    EXPECT_FALSE(response.DeSerialize(data));
    EXPECT_EQ(2, response.biquads.GetCount());
    // An unchanged capacity shows that no memory was taken for the claimed sections, and the old
    // coefficients show that the refusal came before any overwriting.
    EXPECT_EQ(capacity, response.biquads.GetCapacity());
    EXPECT_EQ(0.2, response.biquads[0].b0);
  }
}

TEST(FilterCascadeGainResponseTest, AMissingCountFailsAndKeepsTheSections) {
  CMemDataObject data;
  NimbalTest::CSerializeWith biquads([](IWriteDataStream& s) { return s.WriteObject("filter0", CBiquadGain()); });
  data.WriteObject("biquads", biquads);
  CFilterCascadeGainResponse response = MakeResponse();
  // A missing count is an error and not an empty list: taking it as zero would silently drop both
  // sections.
  EXPECT_FALSE(response.DeSerialize(data));
  EXPECT_EQ(2, response.biquads.GetCount());
  EXPECT_TRUE(response.useOddStage);
}

TEST(FilterCascadeGainResponseTest, IsCreatedByClassIdentifierAsAnEmptyResponse) {
  std::unique_ptr<IFunction> created(
      Nimbal::Runtime::CreateObject<IFunction>("{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}"));
  // The cast only borrows the object; created still owns it and must outlive the pointer.
  CFilterCascadeGainResponse* response = dynamic_cast<CFilterCascadeGainResponse*>(created.get());
  ASSERT_NE(nullptr, response);
  EXPECT_EQ(0, response->biquads.GetCount());
  EXPECT_FALSE(response->useOddStage);
  EXPECT_EQ(1.0f, created->Evaluate(100.0f));
  EXPECT_STREQ("{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}", created->GetTypeId());
}

// The response kinds the products' curves are made of: a record of each, with
// its values, builds a function that evaluates as it does, without a copy.
TEST(FilterCascadeGainResponseTest, EveryResponseKindIsRebuiltWithItsValuesFromItsRecord) {
  using namespace Nimbal::Audio::DSP::Algorithm;
  // The functions built here are held by reference in the table below, so they must stay alive
  // until the loop ends.
  const CFilterCascadeGainResponse odd = MakeResponse();
  CFilterCascadeGainResponse even;
  even.SetFrom(Filter(4), 48000.0);
  even.biquads[1].b2 = 0.3;
  const CFilterCascadeGainResponse none;
  CBiquadGain biquad;
  biquad = odd.biquads[0];
  CBiquadPhaseShift phase;
  // The phase and gain kinds share a coefficient base, and assigning through it copies the numbers
  // without needing a conversion between the two kinds.
  static_cast<CBiquadFrequencyResponse&>(phase) = odd.biquads[1];
  CMonoQuadGain stage;
  CMonoQuadPhaseShift stagePhase;
  // The same coefficients go into both first-order kinds, so they differ only in what they compute
  // from them.
  for (CMonoQuadFrequencyResponse* r : {static_cast<CMonoQuadFrequencyResponse*>(&stage),
                                        static_cast<CMonoQuadFrequencyResponse*>(&stagePhase)}) {
    r->a0 = 0.5;
    r->a1 = -0.25;
    r->b1 = 0.125;
    r->invSampleRate = 1.0 / 32000.0;
  }
  CTodBFunction decibels;
  // Both limits are set to values of their own, so a rebuilt function that lost them would differ
  // at the extreme inputs.
  decibels.SetMindB(-90.0f);
  decibels.SetMaxdB(12.0f);

  const struct {
    const char* label;
    const IFunction& function;
  } kResponses[] = {
      {"cascade of odd order", odd},    {"cascade of even order", even}, {"empty cascade", none},
      {"section gain", biquad},          {"section phase", phase},       {"first-order gain", stage},
      {"first-order phase", stagePhase}, {"decibels", decibels},
  };
  for (const auto& r : kResponses) {
    SCOPED_TRACE(r.label);
    Nimbal::Math::CFunctionShape shape;
    shape.Add(&r.function);
    // The shape has to have recorded all it needs before a function can be built from it, so this
    // check comes first.
    ASSERT_TRUE(shape.IsComplete());
    std::unique_ptr<IFunction> rebuilt(shape.BuildFunction());
    ASSERT_NE(nullptr, rebuilt);
    for (float f : kFrequencies) EXPECT_EQ(r.function.Evaluate(f), rebuilt->Evaluate(f)) << f;
    // These inputs suit the decibel function, which takes a level and not a frequency. Zero and -1
    // have no finite logarithm, and 1e9 lies above its upper limit of 12 dB.
    for (float x : {-1.0f, 0.0f, 1e-6f, 0.5f, 3.0f, 1e9f}) EXPECT_EQ(r.function.Evaluate(x), rebuilt->Evaluate(x)) << x;
    EXPECT_TRUE(rebuilt->HasShapeOf(r.function));
  }
}
