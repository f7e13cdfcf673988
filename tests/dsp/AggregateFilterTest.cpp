/*
 * Builds CFilterChain objects from fake sub-filters and checks how the chain presents them as one
 * filter. A chain is filled by AddFilter, and the builder calls that follow publish parameters,
 * outputs, curves or a bypass section of the sub-filter added last, so call order decides the
 * aggregate's indices. Parameter values and variations then travel from the aggregate's list down
 * to the sub-filters, while output values and curve dirty flags come back up through
 * UpdateOutputs. The fakes record what they receive, and the tests keep raw pointers to them after
 * the chain has taken ownership. Further tests cover section fades, cloning, ownership and a
 * failing Init.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DSPTestHelpers.h"
#include "Nimbal/Audio/DSP/FilterChain.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace {

using namespace Nimbal::Audio::DSP;
using Nimbal::DataModel::Objects::CCurveInfo;
using Nimbal::DataModel::Objects::CParamInfo;
using Nimbal::DataModel::Objects::IConstParamInfo;
using DSPTest::CBuffers;
using DSPTest::CFakeFilter;
using DSPTest::MakeVariations;
using Rows = std::vector<std::vector<float>>;

// Copies the names into strings, so that lists held by different filters compare by content and
// not by pointer.
std::vector<std::string> Names(const IFilter::ConstParamsInfo& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i).GetName());
  return names;
}

// ToText hands back an array that the caller must free with delete[]. A null result reads as an
// empty string, and deleting null does nothing.
std::string Text(const IConstParamInfo& info, float value) {
  char* text = nullptr;
  info.GetValueToText()->ToText(value, &text);
  std::string result = text != nullptr ? text : "";
  delete[] text;
  return result;
}

TEST(AggregateFilterTest, BuildersPublishInCallOrderWithTheSectionSwitchLast) {
  CFilterChain chain(4);
  CFakeFilter* first = new CFakeFilter(1, 1, {{"A", 1.0f}, {"B", 2.0f}});
  CFakeFilter* second = new CFakeFilter(1, 1, {{"X", 3.0f}, {"Y", 4.0f}});
  chain.AddFilter(first, true);
  chain.ExposeAllParams();
  chain.AddFilter(second, true);
  // Only X of the second sub-filter is published, so Y takes no index and the section added next
  // gets 3, after A, B and X.
  chain.ExposeParam(0);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  EXPECT_EQ(3, chain.AddBypassSection("Analysis", true));

  EXPECT_EQ(Names(chain.GetParamsInfo()), (std::vector<std::string>{"A", "B", "X", "Analysis"}));
  // Published records that are not replaced are the sub-filters' own.
  EXPECT_EQ(&first->GetParamsInfo().GetAt(1), &chain.GetParamsInfo().GetAt(1));
  EXPECT_EQ(&second->GetParamsInfo().GetAt(0), &chain.GetParamsInfo().GetAt(2));

  // The section's record belongs to no sub-filter. It is a two-state switch from 0 to 1, and its
  // default of 1 comes from the true passed to AddBypassSection.
  const IConstParamInfo& section = chain.GetParamsInfo().GetAt(3);
  EXPECT_EQ(0, section.GetType());
  EXPECT_EQ(0.0f, section.GetMin());
  EXPECT_EQ(1.0f, section.GetMax());
  EXPECT_EQ(1.0f, section.GetDefault());
  EXPECT_EQ("Off", Text(section, 0.0f));
  EXPECT_EQ("On", Text(section, 1.0f));
  EXPECT_EQ(3, chain.GetItem(2).GetBypassParamIndex());
  EXPECT_NE(nullptr, chain.GetItem(2).GetBypassManager());

  // A second section on the same sub-filter is refused.
  EXPECT_EQ(-1, chain.AddBypassSection("Again", false));
  // The refused call must not leave a stray record behind, or later indices would shift.
  EXPECT_EQ(4, chain.GetParamsInfo().GetCount());
}

// Builder calls act on the sub-filter added last. With none added they must return without
// touching a list, and AddBypassSection reports this with -1 instead of an index.
TEST(AggregateFilterTest, BuildersBeforeAnySubFilterDoNothing) {
  CFilterChain chain(1);
  chain.ExposeParam(0);
  chain.ExposeAllParams("p");
  chain.ExposeOutputParam(0);
  chain.ExposeCurveOutput(0);
  chain.AddToBypassSection(0);
  EXPECT_EQ(-1, chain.AddBypassSection("On", true));
  EXPECT_EQ(0, chain.GetParamsInfo().GetCount());
  EXPECT_EQ(0, chain.GetOutputParamsInfo().GetCount());
  EXPECT_EQ(0, chain.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(0, chain.GetProcessInfo().GetOutputs().GetCount());
  // An empty chain still goes through the whole life cycle. Init must leave ok as it was, and a
  // list of three values for zero parameters must be tolerated.
  bool ok = true;
  chain.Init(44100.0, ok);
  chain.SetParamsValues(CParamsValues(3));
  chain.UpdateOutputs();
  chain.ReleaseResources();
  EXPECT_TRUE(ok);
  EXPECT_EQ(0, chain.GetCurveOutputs().GetCount());
  EXPECT_EQ(0, chain.GetLegacyPresets().GetCount());
}

struct AffixCase {
  const char* prefix;
  const char* suffix;
  std::vector<std::string> names;
  // True when the published record is the very object the sub-filter holds, false when the
  // aggregate had to make a renamed copy.
  bool ownRecords;
};

class AffixTest : public testing::TestWithParam<AffixCase> {};

TEST_P(AffixTest, ExposeAllNamesCopiesPrefixPlusNamePlusSuffix) {
  const AffixCase& c = GetParam();
  CFilterChain chain(1);
  CFakeFilter* filter = new CFakeFilter(1, 1, {{"Gain", 0.25f}, {"Mute", 0.0f}});
  chain.AddFilter(filter, true);
  chain.ExposeAllParams(c.prefix, c.suffix);
  EXPECT_EQ(c.names, Names(chain.GetParamsInfo()));
  // Compares addresses, since equal contents would not tell a shared record from a copy.
  EXPECT_EQ(c.ownRecords, &filter->GetParamsInfo().GetAt(0) == &chain.GetParamsInfo().GetAt(0));
  // Everything but the name is the sub-filter's.
  EXPECT_EQ(0.25f, chain.GetParamsInfo().GetAt(0).GetDefault());
  EXPECT_EQ(100.0f, chain.GetParamsInfo().GetAt(0).GetMax());
  // Renaming must work on a copy. Writing the affix into the sub-filter's record would change its
  // own name as well.
  EXPECT_STREQ("Gain", filter->GetParamsInfo().GetAt(0).GetName());
}

// A null affix adds nothing, so "Low " with null gives "Low Gain". Only when both are null is
// there no new name to store, and the sub-filter's record is published as it is.
INSTANTIATE_TEST_SUITE_P(Names, AffixTest,
                         testing::Values(AffixCase{"Low ", nullptr, {"Low Gain", "Low Mute"}, false},
                                         AffixCase{nullptr, " 2", {"Gain 2", "Mute 2"}, false},
                                         AffixCase{"<", ">", {"<Gain>", "<Mute>"}, false},
                                         AffixCase{nullptr, nullptr, {"Gain", "Mute"}, true}));

// The aggregate's indices 0 to 3 lead to C, A, X and X again. B is not published, so it has to
// arrive as its default of 2 in every row, because a sub-filter receives its complete list and not
// just the published part.
TEST(AggregateFilterTest, ValuesReachPublishedParametersAndDefaultsTheOthers) {
  CFilterChain chain(2);
  CFakeFilter* first = new CFakeFilter(1, 1, {{"A", 1.0f}, {"B", 2.0f}, {"C", 3.0f}});
  CFakeFilter* second = new CFakeFilter(1, 1, {{"X", 7.0f}});
  chain.AddFilter(first, true);
  chain.ExposeParam(2);
  chain.ExposeParam(0);
  chain.AddFilter(second, true);
  chain.ExposeParam(0);
  chain.ExposeParam(0);  // published twice: the later one drives it

  // 30 goes to C and 10 to A. X is first given -1 from index 2 and then -2 from index 3, so -2 is
  // what arrives.
  const float values[4] = {30.0f, 10.0f, -1.0f, -2.0f};
  chain.SetParamsValues(CParamsValues(4, values));
  // Sending the same values again must still reach the sub-filters, which is why two equal rows
  // are expected.
  chain.SetParamsValues(CParamsValues(4, values));
  EXPECT_EQ(first->values, (Rows{{10.0f, 2.0f, 30.0f}, {10.0f, 2.0f, 30.0f}}));
  EXPECT_EQ(second->values, (Rows{{-2.0f}, {-2.0f}}));

  // A list shorter than the aggregate's leaves the rest at their defaults.
  const float one = 5.0f;
  // Index 0 leads to C, which becomes 5. A has no value in this list and falls back to its default
  // of 1 instead of keeping the earlier 10.
  chain.SetParamsValues(CParamsValues(1, &one));
  EXPECT_EQ(first->values.back(), (std::vector<float>{1.0f, 2.0f, 5.0f}));
}

TEST(AggregateFilterTest, VariationsReachPublishedParametersAndDefaultsTheOthers) {
  CFilterChain chain(2);
  CFakeFilter* first = new CFakeFilter(1, 1, {{"A", 1.0f}, {"B", 2.0f}});
  CFakeFilter* second = new CFakeFilter(1, 1, {{"X", 7.0f}});
  chain.AddFilter(first, true);
  chain.ExposeParam(1);
  chain.AddFilter(second, true);
  chain.ExposeParam(0);

  CBuffers io(1, 8);
  // The first entry holds the values and the later ones the increments, with one column per
  // aggregate parameter. B starts at 20 and moves by 0.5, while X stays at 70. The unpublished A
  // gets its default of 1 and an increment of 0.
  CDynamicParamsVariations variations = MakeVariations({{20.0f, 70.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}});
  CProcessContext context;
  // Inputs and outputs are the same streams, so the chain processes in place.
  context.inputs = context.outputs = &io.Streams();
  context.samplesCount = 8;
  context.variations = &variations;
  chain.Process(context);
  ASSERT_EQ(1u, first->variations.size());
  // Three entries went in but two arrive: the last one is all zero and is dropped.
  EXPECT_EQ(first->variations[0], (Rows{{1.0f, 20.0f}, {0.0f, 0.5f}}));
  // The second's increments are all zero: only the values stay.
  EXPECT_EQ(second->variations[0], (Rows{{70.0f}}));

  // An entry too short for a published parameter gives it its default.
  CDynamicParamsVariations shorter = MakeVariations({{20.0f}});
  context.variations = &shorter;
  chain.Process(context);
  ASSERT_EQ(2u, second->variations.size());
  EXPECT_EQ(second->variations[1], (Rows{{7.0f}}));
}

// A chain with one sub-filter whose Level is parameter 0 and whose section switch is parameter 1.
// Init runs in SetUp, so each test starts with the sample rate known and the section on.
class SectionTest : public testing::Test {
protected:
  void SetUp() override {
    chain.AddFilter(filter, true);
    chain.ExposeAllParams();
    section = chain.AddBypassSection("Active", true);
    bool ok = true;
    chain.Init(44100.0, ok);
  }
  // The dereference relies on SetUp having added the section, which gives the item its manager.
  CFilterBypassManager& Manager() { return *chain.GetItem(0).GetBypassManager(); }
  void Set(float value) {
    const float values[2] = {0.0f, value};
    chain.SetParamsValues(CParamsValues(2, values));
  }

  CFilterChain chain{2};
  // The chain owns this filter from AddFilter on. The pointer stays only for looking at what the
  // fake recorded.
  CFakeFilter* filter = new CFakeFilter(1, 1, {{"Level", 0.0f}});
  int section = -1;
};

TEST_F(SectionTest, HalfRunsBelowHalfAndNaNBypassWithATenMillisecondFade) {
  EXPECT_EQ(1, section);
  EXPECT_TRUE(Manager().IsActive());
  // Ten milliseconds at 44100 Hz are 441 samples. The step is computed in double and narrowed to
  // float, so the test narrows it the same way to compare exactly.
  EXPECT_EQ(static_cast<float>(CLinearFade::StepFor(10.0f, 44100.0)), Manager().GetIncrement());
  Set(0.5f);
  EXPECT_TRUE(Manager().IsActive());
  Set(0.49f);
  // Both hold at once: the manager reports the state it is heading for as soon as the value
  // arrives, while the fade still has to run because nothing was processed.
  EXPECT_TRUE(Manager().IsBypassed());
  EXPECT_TRUE(Manager().IsFading());
  Set(1.0f);
  EXPECT_TRUE(Manager().IsActive());
  // Each comparison with NaN is false, so a switch written as "bypass when below 0.5" would leave
  // the section on here.
  Set(std::nanf(""));
  EXPECT_TRUE(Manager().IsBypassed());
  // The section parameter itself is not a parameter of the sub-filter.
  EXPECT_EQ(1u, filter->values.back().size());
}

TEST_F(SectionTest, VariationsSwitchTheSectionFromTheirFirstEntry) {
  CBuffers io(1, 4, 1.0f);
  // One entry with Level at 0 and the switch at 0. No SetParamsValues call comes before it, so the
  // bypass can only come from the variations passed to Process.
  CDynamicParamsVariations variations = MakeVariations({{0.0f, 0.0f}});
  CProcessContext context;
  context.inputs = context.outputs = &io.Streams();
  context.samplesCount = 4;
  context.variations = &variations;
  chain.Process(context);
  EXPECT_TRUE(Manager().IsBypassed());
}

TEST(AggregateFilterTest, SubFiltersJoinedToOneSectionSwitchTogether) {
  CFilterChain chain(3);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  const int section = chain.AddBypassSection("M/S", true);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  // Joins the sub-filter added last, which is item 2. Item 1 was added in between without a join
  // and so has no manager.
  chain.AddToBypassSection(section);
  chain.AddToBypassSection(section);  // already joined: nothing changes
  // Joining publishes no parameter of its own: both members listen to the one switch at index 0.
  EXPECT_EQ(1, chain.GetParamsInfo().GetCount());
  EXPECT_EQ(nullptr, chain.GetItem(1).GetBypassManager());

  const float off = 0.0f;
  chain.SetParamsValues(CParamsValues(1, &off));
  EXPECT_TRUE(chain.GetItem(0).GetBypassManager()->IsBypassed());
  EXPECT_TRUE(chain.GetItem(2).GetBypassManager()->IsBypassed());
}

// A section that started on and faded off when the defaults arrived would mix
// the sub-filter into the first 10 ms of a new instance.
TEST(AggregateFilterTest, SectionsStartInTheirDefaultStateAndTheDefaultsFadeNothing) {
  CFilterChain chain(4);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  const int off = chain.AddBypassSection("M/S", false);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  chain.AddBypassSection("Analysis", true);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  chain.AddToBypassSection(off);
  struct CCase {
    int item;
    bool active;
  };
  // Items 0 and 2 share the section that defaults to off, and item 1 has the one that defaults to
  // on. The joined item must take its start state from the section too.
  const CCase cases[] = {{0, false}, {1, true}, {2, false}};
  auto expectStates = [&](const char* when) {
    for (const CCase& c : cases) {
      const CFilterBypassManager& manager = *chain.GetItem(c.item).GetBypassManager();
      SCOPED_TRACE(std::string(when) + ", item " + std::to_string(c.item));
      EXPECT_EQ(c.active, manager.IsActive());
      EXPECT_FALSE(manager.IsFading());
      // The position must sit exactly at its end, 1 for on and 0 for off. A value in between would
      // mean a fade has begun.
      EXPECT_EQ(c.active ? 1.0f : 0.0f, manager.GetPosition());
    }
  };
  expectStates("built");
  bool ok = true;
  chain.Init(44100.0, ok);
  // The values now sent equal the states set while building, so no manager sees a change and no
  // fade starts.
  chain.SetParamsValues(CParamsValues::FromDefaults(chain.GetParamsInfo()));
  expectStates("defaults after Init");
}

// Inputs and outputs are widened separately: the larger of 1 and 3 gives three inputs, the larger
// of 1 and 2 gives two outputs. Output 1 exists only in the second sub-filter, so its name has to
// come from there.
TEST(AggregateFilterTest, ChannelsFollowTheWidestSubFilter) {
  CFilterChain chain(2);
  chain.AddFilter(new CFakeFilter(1, 1), true);
  chain.AddFilter(new CFakeFilter(3, 2), true);
  EXPECT_EQ(3, chain.GetProcessInfo().GetInputs().GetCount());
  EXPECT_EQ(2, chain.GetProcessInfo().GetOutputs().GetCount());
  EXPECT_STREQ("Out", chain.GetProcessInfo().GetOutputs().GetAt(1).GetName());
}

// Publishes the meter's Max before its full output list, so that aggregate and sub-filter indices
// differ: 0 leads to Max, 1 to Peak and 2 to Max again. Code that mixed up the two numberings
// would fail here.
class OutputsTest : public testing::Test {
protected:
  void SetUp() override {
    chain.AddFilter(meter, true);
    // A bypass section and a renamed input come before the outputs in the
    // aggregate's own records.
    chain.AddBypassSection("On", true);
    CParamInfo renamed;
    renamed.SetName("Renamed");
    // Passing a record publishes the parameter under that record instead of the sub-filter's.
    chain.ExposeParam(0, &renamed);
    chain.ExposeOutputParam(1);
    chain.ExposeAllOutputParams("Meter ");
    chain.ExposeAllCurveOutputs("Meter ");
  }

  CFilterChain chain{2};
  CFakeFilter* meter = new CFakeFilter(1, 1, {{"Reset", 0.0f}}, {"Peak", "Max"}, {"Response"});
};

TEST_F(OutputsTest, UpdateGathersTheValuesOfRenamedOutputsFromTheirSubFilter) {
  EXPECT_EQ(Names(chain.GetOutputParamsInfo()), (std::vector<std::string>{"Max", "Meter Peak", "Meter Max"}));
  meter->m_outputValues.SetValue(0, -12.0f);
  meter->m_outputValues.SetValue(1, -3.0f);
  // Output values are pulled, not pushed: the aggregate's list takes the meter's new values in
  // this call.
  chain.UpdateOutputs();
  EXPECT_EQ(DSPTest::ReadValues(chain.GetOutputParamsValues()), (std::vector<float>{-3.0f, -12.0f, -3.0f}));
}

TEST_F(OutputsTest, ADirtyCurveMovesFromTheSubFilterToTheAggregate) {
  ASSERT_EQ(1, chain.GetCurveOutputs().GetCount());
  EXPECT_STREQ("Meter Response", chain.GetCurveOutputsInfo().GetAt(0).GetName());
  // The curve itself is shared by address. Only the dirty flag has to be moved, and a new curve
  // value shows through the aggregate without a copy.
  EXPECT_EQ(&meter->m_curveFunctions[0], &chain.GetCurveOutputs().GetValue(0));
  EXPECT_FALSE(chain.GetCurveOutputsDirty().GetAt(0).IsDirty());

  meter->m_curveFunctions[0].SetValue(2.5f);
  meter->m_curvesDirty.GetVector()[0].SetDirty();
  chain.UpdateOutputs();
  EXPECT_TRUE(chain.GetCurveOutputsDirty().GetAt(0).IsDirty());
  EXPECT_FALSE(meter->m_curvesDirty.GetAt(0).IsDirty());
  EXPECT_EQ(2.5f, chain.GetCurveOutputs().GetValue(0).Evaluate(100.0f));
  // Only the consumer clears the aggregate's flag.
  chain.UpdateOutputs();
  EXPECT_TRUE(chain.GetCurveOutputsDirty().GetAt(0).IsDirty());
  chain.GetCurveOutputsDirty().GetAt(0).ResetDirty();
  chain.UpdateOutputs();
  EXPECT_FALSE(chain.GetCurveOutputsDirty().GetAt(0).IsDirty());
}

TEST_F(OutputsTest, AFlagAlreadyDirtyWhenPublishedIsTakenOver) {
  CFilterChain other(1);
  CFakeFilter* filter = new CFakeFilter(1, 1, {}, {}, {"C"});
  filter->m_curvesDirty.GetVector()[0].SetDirty();
  other.AddFilter(filter, true);
  // The flag moves during publishing, with no UpdateOutputs call, so a curve that was ready before
  // it was published is not missed.
  other.ExposeCurveOutput(0);
  EXPECT_TRUE(other.GetCurveOutputsDirty().GetAt(0).IsDirty());
  EXPECT_FALSE(filter->m_curvesDirty.GetAt(0).IsDirty());
}

TEST_F(OutputsTest, CloneRepointsRecordsAndCurvesAtTheClones) {
  // Adds a third parameter, "In Reset". Now the section, the replaced record and the renamed one
  // are all records kept by the aggregate, which is why the loop below expects a different address
  // for each.
  chain.ExposeAllParams("In ");
  std::unique_ptr<IFilter> clone(chain.Clone());
  CFilterChain& copy = dynamic_cast<CFilterChain&>(*clone);
  IFilter* copiedMeter = copy.GetItem(0).GetFilter();
  ASSERT_NE(nullptr, copiedMeter);
  ASSERT_NE(meter, copiedMeter);
  EXPECT_TRUE(copy.GetItem(0).OwnsFilter());
  ASSERT_NE(nullptr, copy.GetItem(0).GetBypassManager());
  EXPECT_NE(chain.GetItem(0).GetBypassManager(), copy.GetItem(0).GetBypassManager());

  EXPECT_EQ(Names(chain.GetParamsInfo()), Names(copy.GetParamsInfo()));
  EXPECT_EQ(Names(chain.GetOutputParamsInfo()), Names(copy.GetOutputParamsInfo()));
  // Records the aggregate keeps are the copy's own; the others the clone's.
  for (int i = 0; i < copy.GetParamsInfo().GetCount(); ++i) {
    EXPECT_NE(&chain.GetParamsInfo().GetAt(i), &copy.GetParamsInfo().GetAt(i)) << i;
  }
  // Output 0 was published without a new name, so its record is the sub-filter's own. In the copy
  // it must point into the cloned meter, or it would dangle after the source is destroyed.
  EXPECT_EQ(&copiedMeter->GetOutputParamsInfo().GetAt(1), &copy.GetOutputParamsInfo().GetAt(0));
  EXPECT_EQ(&copiedMeter->GetCurveOutputs().GetValue(0), &copy.GetCurveOutputs().GetValue(0));

  // The copy stands alone once the source is gone.
  dynamic_cast<CFakeFilter*>(copiedMeter)->m_outputValues.SetValue(1, 4.0f);
  {
    // Makes and destroys another copy. If copies shared sub-filters or records, this would free
    // what the clone still uses.
    CFilterChain dropped(chain);
  }
  copy.UpdateOutputs();
  EXPECT_EQ(4.0f, copy.GetOutputParamsValues().GetValue(0));
  EXPECT_STREQ("Renamed", copy.GetParamsInfo().GetAt(1).GetName());
  EXPECT_STREQ("In Reset", copy.GetParamsInfo().GetAt(2).GetName());
}

TEST(AggregateFilterTest, ASubFilterThatIsNotOwnedIsLeftAliveAndACloneOwnsItsCopy) {
  // Lives on the stack, so a chain that deleted it would corrupt memory. The clone's copy has no
  // other holder, so there the chain must own it.
  CFakeFilter borrowed(1, 1, {{"A", 1.0f}});
  {
    CFilterChain chain(1);
    chain.AddFilter(&borrowed, false);
    chain.ExposeAllParams();
    EXPECT_FALSE(chain.GetItem(0).OwnsFilter());
    std::unique_ptr<IFilter> clone(chain.Clone());
    EXPECT_TRUE(dynamic_cast<CFilterChain&>(*clone).GetItem(0).OwnsFilter());
  }
  EXPECT_EQ(1, borrowed.GetParamsInfo().GetCount());
}

TEST(AggregateFilterTest, InitReachesEverySubFilterWithTheSameOkFlag) {
  CFilterChain chain(2);
  CFakeFilter* failing = new CFakeFilter(1, 1, {{"A", 3.0f}});
  // Makes the fake clear the ok flag in its Init.
  failing->clearOk = true;
  CFakeFilter* second = new CFakeFilter(1, 1, {{"B", 4.0f}});
  chain.AddFilter(failing, true);
  chain.AddFilter(second, true);
  chain.AddBypassSection("On", false);
  chain.SetMaxBlockSize(256);
  bool ok = true;
  chain.Init(96000.0, ok);
  EXPECT_FALSE(ok);
  // A failure does not stop the loop: the second sub-filter still gets its sample rate and block
  // size, and so does its bypass manager.
  EXPECT_EQ(96000.0, second->GetSampleRate());
  EXPECT_EQ(256, second->GetMaxBlockSize());
  // The flag the first cleared reached the second, which skipped its defaults;
  // no values were routed either: the section is as it was built.
  EXPECT_TRUE(second->values.empty());
  EXPECT_TRUE(chain.GetItem(1).GetBypassManager()->IsBypassed());
  EXPECT_EQ(96000.0, chain.GetItem(1).GetBypassManager()->GetSampleRate());
}

}  // namespace
