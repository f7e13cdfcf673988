/*
 * Exercises the plug-in host from both sides of its C table: a bundle is obtained, an instance is
 * created from it, and controls, audio, MIDI and chunks pass through that instance. The HostTest
 * cases run twice, once on a table built inside the test program and once on the same kind of
 * bundle loaded as a shared library, and expect equal behaviour. Each of them gets a new bundle
 * and instance from SetUp. The HostBundle cases make their own bundles, to check separate statics,
 * load errors and chunks that claim a wrong size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/ControlValue.h"
#include "Platform/PluginHost/EffectProcess.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "Platform/PluginHost/ProcessGroup.h"
#include "TestEffect.h"
#include "support/TempFolder.h"

using namespace PluginHost;
using PluginHost::Host::CBundle;
using PluginHost::Host::CInstance;

namespace {

enum class EBoundary { InProcess, Module };

// Returns null and fills the error when the bundle is refused. In the in-process case
// GetBundleTable gives null for an ABI version it does not accept, and FromTable refuses a null
// table, so a mismatch ends up here as a failed load.
std::shared_ptr<CBundle> LoadTestBundle(EBoundary boundary, std::string* error) {
  if (boundary == EBoundary::Module) return CBundle::Load(NIMBAL_TEST_BUNDLE, error);
  return CBundle::FromTable(GetBundleTable(PLUGINHOST_ABI_VERSION, &CProcessGroup::CreateProcessGroup), error);
}

// The status byte 0xB2 is a control change on the third MIDI channel: the high nibble B is the
// message, the low nibble 2 the channel counted from zero.
PH_MidiEvent ControlChange(int32_t frame, uint8_t controller, uint8_t value) {
  PH_MidiEvent event{};
  event.frame = frame;
  event.length = 3;
  event.bytes[0] = 0xB2;
  event.bytes[1] = controller;
  event.bytes[2] = value;
  return event;
}

// A stereo block of constant input, rendered through the instance.
struct SBlock {
  // The default input of 0.5 is exact in binary, as is its product with a gain of 2, so tests can
  // compare the output with 1.0 without a tolerance.
  explicit SBlock(int32_t frames, float value = 0.5f)
      : left(size_t(frames), value), right(size_t(frames), value), outLeft(size_t(frames)), outRight(size_t(frames)) {}
  // Leaves the input vectors as they are, so one block can be rendered several times and its
  // outputs compared after each call.
  void Render(CInstance& instance, const std::vector<PH_MidiEvent>* midiIn = nullptr,
              std::vector<PH_MidiEvent>* midiOut = nullptr) {
    const float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    instance.Render(inputs, 2, outputs, 2, int32_t(left.size()), midiIn, midiOut);
  }
  std::vector<float> left, right, outLeft, outRight;
};

class HostTest : public ::testing::TestWithParam<EBoundary> {
protected:
  void SetUp() override {
    std::string error;
    bundle = LoadTestBundle(GetParam(), &error);
    // A fatal assertion in SetUp makes the framework skip the test body, so the tests use both
    // pointers without checking them.
    ASSERT_TRUE(bundle) << error;
    instance = bundle->CreateInstance(0, 48000, &error);
    ASSERT_TRUE(instance) << error;
  }

  // Members are destroyed in reverse order, so the instance goes before the fixture drops its
  // reference to the bundle. Keep the bundle declared first.
  std::shared_ptr<CBundle> bundle;
  std::unique_ptr<CInstance> instance;
};

TEST_P(HostTest, ReadsIdentityAndEffectTypes) {
  EXPECT_EQ("Test Maker\nTM", bundle->GetManufacturerNames());
  EXPECT_EQ(TestEffect::kManufacturerID, bundle->GetManufacturerID());
  EXPECT_EQ("tstm", Host::FourCharText(bundle->GetManufacturerID()));
  EXPECT_EQ("Test Gain\nTGain\nTG", bundle->GetPluginNames());
  EXPECT_EQ(3, bundle->GetVersion());
  ASSERT_EQ(1u, bundle->GetEffectTypes().size());
  const Host::SEffectType& type = bundle->GetEffectTypes()[0];
  EXPECT_EQ(TestEffect::kProductID, type.productId);
  EXPECT_EQ(6, type.attribute);
  EXPECT_EQ(std::vector<int32_t>{8}, type.capabilities);
  EXPECT_EQ(2, type.inputChannels);
  EXPECT_EQ(2, type.outputChannels);
  EXPECT_EQ(2, instance->GetInputCount());
  EXPECT_EQ(48000, instance->GetSampleRate());
  EXPECT_EQ("Test In", instance->GetMIDIInputName());
  EXPECT_EQ("Test Out", instance->GetMIDIOutputName());
  std::string error;
  // The bundle has one effect type, so index 0 is the last valid one; the error must name the
  // index that was refused.
  EXPECT_FALSE(bundle->CreateInstance(1, 48000, &error));
  EXPECT_NE(std::string::npos, error.find("effect type 1"));
}

// Valid indices are 1 to 3 here, so 0 and 4 probe both sides of the range.
TEST_P(HostTest, DescribesControlsNumberedFromOne) {
  ASSERT_EQ(3, instance->GetControlCount());
  Host::SControlInfo info;
  ASSERT_TRUE(instance->GetControlInfo(1, &info));
  EXPECT_EQ(FourCharCode("bypa"), info.id);
  EXPECT_EQ(2, info.steps);
  EXPECT_TRUE(info.automatable);
  EXPECT_TRUE(info.enabled);
  EXPECT_EQ("Bypass", instance->GetControlName(1));
  EXPECT_EQ("Byp", instance->GetControlName(1, 4));
  // Control values span the whole int32 range, with INT32_MIN at the bottom; for this two-step
  // control that is its first step.
  EXPECT_EQ("Off", instance->GetValueText(1, INT32_MIN));
  ASSERT_TRUE(instance->GetControlInfo(2, &info));
  EXPECT_EQ(-1, info.steps);
  EXPECT_TRUE(info.continuous);
  EXPECT_EQ(info.defaultValue, instance->GetControlValue(2));  // initialised to the default
  EXPECT_EQ("1.00", instance->GetValueText(2, info.defaultValue));
  int32_t value = 0;
  // The gain runs from 0 to 2, so the text "2" is the top of the range and must give INT32_MAX,
  // while the default reads as "1.00".
  ASSERT_TRUE(instance->GetValueOfText(2, "2", &value));
  EXPECT_EQ(INT32_MAX, value);
  EXPECT_FALSE(instance->GetControlInfo(0, &info));
  ASSERT_TRUE(instance->GetControlInfo(3, &info));
  EXPECT_FALSE(info.automatable);  // the output meter
  EXPECT_EQ("OUT:Peak", instance->GetControlName(3));
  EXPECT_FALSE(instance->GetControlInfo(4, &info));
  EXPECT_FALSE(instance->SetControlValue(4, 0));
}

TEST_P(HostTest, ReadsManyControlValuesInOneCall) {
  ASSERT_TRUE(instance->SetControlValue(TestEffect::kGainControl, INT32_MAX));
  // The gain is listed twice on purpose: values come back in the order of the request, and a
  // repeated index is answered each time.
  const int32_t indices[] = {TestEffect::kGainControl, TestEffect::kBypassControl, TestEffect::kGainControl};
  int32_t values[] = {0, 0, 0};
  ASSERT_TRUE(instance->GetControlValues(indices, 3, values));
  EXPECT_EQ(INT32_MAX, values[0]);
  EXPECT_EQ(instance->GetControlValue(TestEffect::kBypassControl), values[1]);
  EXPECT_EQ(INT32_MAX, values[2]);
  EXPECT_TRUE(instance->GetControlValues(nullptr, 0, nullptr));
  // Reading stops at a control that does not exist.
  const int32_t unknown[] = {TestEffect::kGainControl, 4, TestEffect::kBypassControl};
  // The sevens are markers. After the failed call the first entry holds the gain, and the last
  // still holds 7 because reading ended at index 4.
  int32_t partly[] = {7, 7, 7};
  EXPECT_FALSE(instance->GetControlValues(unknown, 3, partly));
  EXPECT_EQ(INT32_MAX, partly[0]);
  EXPECT_EQ(7, partly[2]);
}

TEST_P(HostTest, HostControlChangesReachThePluginAndItsAudio) {
  // Gain 2.0 in a range of 0.0 to 2.0 is the maximum. The input of 0.5 then comes out as 1.0, and
  // the first sample of the right channel shows that the gain applies from the start of the block.
  ASSERT_TRUE(instance->SetControlValue(TestEffect::kGainControl, ToControlValue(2.0, 0.0, 2.0)));
  EXPECT_EQ(INT32_MAX, instance->GetControlValue(TestEffect::kGainControl));
  SBlock block(64);
  block.Render(*instance);
  EXPECT_EQ(1.0f, block.outLeft[63]);
  EXPECT_EQ(1.0f, block.outRight[0]);
  // Master bypass through control 1: the input comes back unchanged.
  ASSERT_TRUE(instance->SetControlValue(TestEffect::kBypassControl, INT32_MAX));
  block.Render(*instance);
  // The gain control is still at its maximum here, so 0.5 can only come from the bypass.
  EXPECT_EQ(0.5f, block.outLeft[10]);
  // A host change is not reported back to the host as the plug-in's own.
  EXPECT_EQ(0, instance->GetPluginSetCount(TestEffect::kGainControl));
}

TEST_P(HostTest, RendersOnItsOwnAudioThread) {
  SBlock block(16);
  block.Render(*instance);
  // LastRenderThread reads a static of the test program's own copy of the effect. A loaded module
  // writes to its own copy, so the value means something only in the in-process case.
  if (GetParam() == EBoundary::InProcess) {
    EXPECT_EQ(instance->GetAudioThreadID(), TestEffect::LastRenderThread());
    EXPECT_NE(std::this_thread::get_id(), TestEffect::LastRenderThread());
  }
  EXPECT_NE(std::this_thread::get_id(), instance->GetAudioThreadID());
}

TEST_P(HostTest, DeliversMIDIInAndCollectsMIDIOut) {
  // Controller 7 at 127 sets the gain to its maximum from the audio thread;
  // controller 64 touches and releases the gain control.
  std::vector<PH_MidiEvent> in = {ControlChange(0, 64, 127), ControlChange(3, 7, 127), ControlChange(5, 64, 0),
                                  ControlChange(100, 7, 0)};  // beyond the block: not delivered
  std::vector<PH_MidiEvent> out;
  SBlock block(32);
  block.Render(*instance, &in, &out);
  // Three of the four events come back: frames 0, 3 and 5 lie within the 32-frame block, frame 100
  // does not. The effect echoes what it receives with one added to the value.
  ASSERT_EQ(3u, out.size());
  EXPECT_EQ(0xB2, out[1].bytes[0]);
  EXPECT_EQ(7, out[1].bytes[1]);
  EXPECT_EQ(0, out[1].bytes[2]);  // 127 + 1, in seven bits
  // Controller 7 arrived once, so the plug-in set its gain once; the undelivered event at frame
  // 100 would have made it two, with a final value other than the maximum.
  EXPECT_EQ(1, instance->GetPluginSetCount(TestEffect::kGainControl));
  EXPECT_EQ(INT32_MAX, instance->GetPluginSetValue(TestEffect::kGainControl));
  EXPECT_EQ(INT32_MAX, instance->GetControlValue(TestEffect::kGainControl));  // the echo reached the control
  EXPECT_EQ(1, instance->GetTouchCount(TestEffect::kGainControl));
  EXPECT_EQ(1, instance->GetReleaseCount(TestEffect::kGainControl));
  // The vector still holds three events from the last block. Finding it empty shows that Render
  // replaces its contents and does not append. The gain set by MIDI persists, hence 0.5 * 2 = 1.0
  // below.
  block.Render(*instance, nullptr, &out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(1.0f, block.outLeft[0]);
}

TEST_P(HostTest, LimitsMIDIPerBlock) {
  // The effect echoes each event it gets, so the output count shows the limit. The 3000 events
  // must stay above PH_MAX_MIDI_EVENTS_PER_BLOCK for this test to mean anything.
  std::vector<PH_MidiEvent> in(3000, ControlChange(0, 1, 10));
  std::vector<PH_MidiEvent> out;
  SBlock block(8);
  block.Render(*instance, &in, &out);
  EXPECT_EQ(size_t(PH_MAX_MIDI_EVENTS_PER_BLOCK), out.size());
}

TEST_P(HostTest, SavesRestoresAndComparesChunks) {
  std::vector<Host::SChunkInfo> chunks = instance->GetChunks();
  ASSERT_EQ(1u, chunks.size());
  EXPECT_EQ(TestEffect::kChunkID, chunks[0].id);
  EXPECT_EQ("Test State", chunks[0].name);

  instance->SetControlValue(TestEffect::kGainControl, 12345);
  std::vector<uint8_t> record;
  std::string error;
  ASSERT_TRUE(instance->SaveChunk(TestEffect::kChunkID, &record, &error)) << error;
  // The data is the gain as text: five digits and the terminating zero make 6 bytes after the
  // header. The zero is what allows the string comparison below.
  ASSERT_EQ(size_t(kChunkHeaderSize + 6), record.size());
  CConstChunkRecord saved(record.data(), int32_t(record.size()));
  EXPECT_EQ(TestEffect::kChunkID, saved.GetIdentifier());
  EXPECT_STREQ("12345", reinterpret_cast<const char*>(saved.GetData()));
  bool equal = false;
  ASSERT_TRUE(instance->CompareChunk(TestEffect::kChunkID, record, &equal));
  EXPECT_TRUE(equal);

  instance->SetControlValue(TestEffect::kGainControl, 0);
  // The return value says whether the comparison could be made, and the flag holds its answer, so
  // a differing chunk still returns true.
  ASSERT_TRUE(instance->CompareChunk(TestEffect::kChunkID, record, &equal));
  EXPECT_FALSE(equal);
  ASSERT_TRUE(instance->RestoreChunk(TestEffect::kChunkID, record, &error)) << error;
  EXPECT_EQ(12345, instance->GetControlValue(TestEffect::kGainControl));

  // Unknown identifiers and records shorter than their header are refused.
  EXPECT_FALSE(instance->SaveChunk(FourCharCode("none"), &record, &error));
  EXPECT_FALSE(instance->RestoreChunk(TestEffect::kChunkID, std::vector<uint8_t>(20, 0), &error));
  EXPECT_FALSE(instance->CompareChunk(TestEffect::kChunkID, std::vector<uint8_t>(), &equal));
  EXPECT_FALSE(equal);
}

TEST_P(HostTest, SkipsBlocksWithMissingBuffersAndClearsOutputs) {
  SBlock block(8);
  // Filled with 7 so that zeros afterwards prove the host wrote to the buffer. Render is called
  // directly because SBlock always passes two valid inputs.
  block.outLeft.assign(8, 7.0f);
  const float* inputs[] = {block.left.data(), nullptr};
  float* outputs[] = {block.outLeft.data(), block.outRight.data()};
  instance->Render(inputs, 2, outputs, 2, 8);
  EXPECT_EQ(std::vector<float>(8, 0.0f), block.outLeft);
  // Both pointers are still in the array, but the count of 1 is below the instance's two inputs,
  // which must also give silence.
  instance->Render(inputs, 1, outputs, 2, 8);
  EXPECT_EQ(std::vector<float>(8, 0.0f), block.outLeft);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, HostTest, ::testing::Values(EBoundary::InProcess, EBoundary::Module),
                         [](const ::testing::TestParamInfo<EBoundary>& info) {
                           // The returned text becomes the suffix of the test name, so it must be
                           // unique for each value and hold only letters, digits or underscores.
                           return info.param == EBoundary::InProcess ? "InProcess" : "Module";
                         });

TEST(HostBundle, TwoCopiesOfABundleKeepTheirOwnStatics) {
  // Declared first and so destroyed last, after the instances and bundles that use the copied
  // file.
  NimbalTest::CTempFolder folder;
  std::string copy = folder.Join("Copy.so");
  {
    // The inner scope closes both streams, which flushes the copy to disk before it is loaded. A
    // real second file is needed because the dynamic loader returns the library already in memory
    // when asked for the same file again.
    std::ifstream source(NIMBAL_TEST_BUNDLE, std::ios::binary);
    std::ofstream target(copy, std::ios::binary);
    target << source.rdbuf();
  }
  std::string error;
  std::shared_ptr<CBundle> first = CBundle::Load(NIMBAL_TEST_BUNDLE, &error);
  ASSERT_TRUE(first) << error;
  std::shared_ptr<CBundle> second = CBundle::Load(copy, &error);
  ASSERT_TRUE(second) << error;
  std::unique_ptr<CInstance> a = first->CreateInstance(0, 44100, &error);
  std::unique_ptr<CInstance> b = first->CreateInstance(0, 44100, &error);
  std::unique_ptr<CInstance> c = second->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(a && b && c);
  // Each copy counts its own instances in its own statics.
  EXPECT_EQ("Gain 1", a->GetControlName(2));
  // The number in the name counts instances within one copy. With shared statics the third
  // instance would be "Gain 3" and not "Gain 1".
  EXPECT_EQ("Gain 2", b->GetControlName(2));
  EXPECT_EQ("Gain 1", c->GetControlName(2));
}

TEST(HostBundle, ExplainsWhyABundleCannotBeLoaded) {
  std::string error;
  EXPECT_FALSE(CBundle::Load("/nonexistent/Missing.so", &error));
  EXPECT_NE(std::string::npos, error.find("cannot load"));
  // The C maths library exists and loads, so this gets past the first failure and is refused for
  // not being a bundle, with a different message.
  EXPECT_FALSE(CBundle::Load("libm.so.6", &error));
  EXPECT_NE(std::string::npos, error.find("not a plug-in bundle"));
  EXPECT_FALSE(CBundle::FromTable(nullptr, &error));
  EXPECT_EQ(nullptr, GetBundleTable(PLUGINHOST_ABI_VERSION + 1, &CProcessGroup::CreateProcessGroup));
}

// A plug-in whose chunk claims more than the record holds.
class COverclaimingProcess : public CEffectProcess {
public:
  COverclaimingProcess() { DefineChunk(FourCharCode("over"), "Over", 0); }
  // Reports success although the size field is 100 past the capacity, so the size alone can give
  // the false claim away.
  int32_t GetChunk(uint32_t, CChunkRecord& record) override {
    record.SetSize(record.GetCapacity() + 100);
    return PH_OK;
  }
};

// Offers a single effect type, which is why the test creates its instance with index 0.
class COverclaimingGroup : public CEffectGroup {
public:
  int32_t CreateEffectTypes() override {
    CEffectType* type = new CEffectTypeRTAS(0, 0, 0);
    type->SetProcessCreator([]() -> CProcess* { return new COverclaimingProcess; }, 0);
    type->SetStemFormats(0, 0, 0);
    return AddEffectType(type);
  }
};

TEST(HostBundle, RefusesAChunkWhoseSizeFieldExceedsTheRecord) {
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::FromTable(
      GetBundleTable(PLUGINHOST_ABI_VERSION, []() -> CProcessGroup* { return new COverclaimingGroup; }), &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(instance) << error;
  EXPECT_EQ(1, instance->GetInputCount());
  std::vector<uint8_t> record;
  EXPECT_FALSE(instance->SaveChunk(FourCharCode("over"), &record, &error));
  // The table's own get_chunk is in use here, and the failure reads "could not fill". The later
  // test swaps that function out, so the false size reaches the host and the message speaks of
  // what the chunk "claims".
  EXPECT_NE(std::string::npos, error.find("could not fill"));
  // The base process copies input to output.
  float in[4] = {1, 2, 3, 4};
  float out[4] = {};
  const float* inputs[] = {in};
  float* outputs[] = {out};
  instance->Render(inputs, 1, outputs, 1, 4);
  EXPECT_EQ(3.0f, out[2]);
}

// A bundle table whose chunk fill claims more bytes than the host asked for:
// the host never reads past what it handed over.
const PH_BundleTable* g_honestTable = nullptr;

// A table entry is a plain function pointer and cannot capture anything, so the real table is
// reached through the global, which must be set before the first call.
int32_t OverclaimingGetChunk(PH_Instance* instance, uint32_t id, uint8_t* record, int32_t capacity) {
  int32_t result = g_honestTable->get_chunk(instance, id, record, capacity);
  int32_t claimed = capacity + 1000;
  // Overwrites just the size field after the real fill, leaving the data and the success result
  // intact. The bytes are copied because the record is a byte pointer with no promised alignment
  // for an int32_t.
  std::memcpy(record + PH_CHUNK_SIZE_OFFSET, &claimed, sizeof(claimed));
  return result;
}

TEST(HostBundle, BoundsASavedChunkByTheSizeItAskedFor) {
  g_honestTable = GetBundleTable(PLUGINHOST_ABI_VERSION, &CProcessGroup::CreateProcessGroup);
  // The real table is const, so one entry is replaced in a local copy. The copy is declared before
  // the bundle and therefore outlives it.
  PH_BundleTable table = *g_honestTable;
  table.get_chunk = &OverclaimingGetChunk;
  std::string error;
  std::shared_ptr<CBundle> bundle = CBundle::FromTable(&table, &error);
  ASSERT_TRUE(bundle) << error;
  std::unique_ptr<CInstance> instance = bundle->CreateInstance(0, 44100, &error);
  ASSERT_TRUE(instance) << error;
  std::vector<uint8_t> record;
  EXPECT_FALSE(instance->SaveChunk(TestEffect::kChunkID, &record, &error));
  EXPECT_NE(std::string::npos, error.find("claims")) << error;
}

}  // namespace
