/*
 * Checks the path of a parameter value between editor, adapter, control and host. The first tests
 * use the mapping functions, controls and adapters on their own; the fixture tests then run the
 * fake process behind a host instance and count what each side is told. A value set on an adapter
 * goes to the host and comes back through ControlChanged, and the round trip ends where the
 * adapter finds the value it already holds. The last test runs the publishing of output values on
 * a second thread against listeners that come and go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "FakeEffectProcess.h"
#include "Nimbal/DataModel/Objects/CaptureParamTimerProxy.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "NimbalExt/RTASPlugin/RTASParamAdapter.h"
#include "NimbalExt/RTASPlugin/RTASPluginControl.h"
#include "Platform/PluginHost/BundleTable.h"
#include "Platform/PluginHost/Host/Bundle.h"
#include "Platform/PluginHost/Host/Instance.h"
#include "support/EventRecorder.h"
#include "support/FakeTimerProvider.h"
#include "support/FunctionCommand.h"
#include "support/WaitUntil.h"

using Nimbal::DataModel::Objects::CParamInfo;
using namespace NimbalExt::RTASPlugin;
using NimbalTest::CEventRecorder;
using NimbalTest::CFakeEffectProcess;

namespace {

// Host controls of the fake process.
const int32_t kBypass = 1;
// These numbers follow the order of the fake's parameter tables, so a new input there would shift
// every control after it.
const int32_t kGain = 2;
const int32_t kBands = 3;
const int32_t kPeak = 4;

// The parameter's minimum and maximum land on the two ends of the 32-bit range, and values beyond
// them saturate instead of wrapping: -80 gives the same control value as -60.
TEST(ParamMapping, MapsTheRangeOntoControlValues) {
  CParamInfo gain(2, -60.0f, 60.0f, 0.0f, "Gain");
  const struct {
    float value;
    int32_t control;
  } cases[] = {{-60.0f, INT32_MIN}, {60.0f, INT32_MAX}, {0.0f, 0}, {-80.0f, INT32_MIN}, {75.0f, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(c.control, ToControlValue(gain, c.value)) << c.value;
  // Control value 0 is not the exact middle, as there are 2147483648 steps below it and only
  // 2147483647 above. For Gain it gives about 1.4e-8 rather than 0, so the expected value is
  // computed instead of written as zero.
  EXPECT_EQ(float(-60.0 + 120.0 * (2147483648.0 / 4294967295.0)), FromControlValue(gain, 0));
  EXPECT_EQ(-60.0f, FromControlValue(gain, INT32_MIN));
  EXPECT_EQ(60.0f, FromControlValue(gain, INT32_MAX));
}

TEST(PluginControl, DescribesItsParameterToTheHost) {
  CParamInfo bands(1, 1.0f, 7.0f, 4.0f, "Bands");
  CParamInfo reversed(1, 7.0f, 1.0f, 4.0f, "Reversed");
  CParamInfo toggle(0, 0.0f, 1.0f, 1.0f, "Solo");
  CParamInfo reset(3, 0.0f, 1.0f, 0.0f, "Reset Max");
  CParamInfo gain(2, -60.0f, 60.0f, 0.0f, "Gain", "dB", "", nullptr, true);
  // The step count includes both ends of the range, so 1 to 7 gives 7 and 0 to 1 gives 2. A range
  // written backwards counts the same, and a continuous parameter reports -1.
  const struct {
    const CParamInfo* info;
    int32_t steps;
    bool continuous;
  } cases[] = {{&bands, 7, false}, {&reversed, 7, false}, {&toggle, 2, false}, {&reset, 2, false}, {&gain, -1, true}};
  for (const auto& c : cases) {
    CRTASPluginControl control(c.info, 5, false);
    EXPECT_EQ(c.steps, control.GetNumSteps()) << c.info->GetName();
    EXPECT_EQ(c.continuous, control.IsContinuous()) << c.info->GetName();
    EXPECT_EQ(5u, control.GetID());
    EXPECT_EQ(ToControlValue(*c.info, c.info->GetDefault()), control.GetDefaultValue());
    EXPECT_EQ(control.GetDefaultValue(), control.GetValue());  // starts at the default
  }
  CRTASPluginControl control(&gain, 2, false);
  // The number is read from the front of the text and the unit after it does no harm. A number
  // past the range, such as 1e9, ends at the maximum.
  EXPECT_EQ(INT32_MAX, control.GetValueOfText("60 dB"));
  EXPECT_EQ(INT32_MAX, control.GetValueOfText("1e9"));
  EXPECT_EQ(0, control.GetValueOfText("no number"));  // 0, which lies in the range
  CParamInfo positive(2, 10.0f, 20.0f, 15.0f, "Freq");
  EXPECT_EQ(INT32_MIN, CRTASPluginControl(&positive, 2, false).GetValueOfText("none"));  // 0 clamped to 10
}

TEST(PluginControl, FitsNamesAndValueTextsIntoTheHostsLength) {
  CParamInfo peak(2, -60.0f, 0.0f, -60.0f, "Peak");
  CParamInfo gain(2, -60.0f, 60.0f, 0.0f, "Gain", "", "", new Nimbal::DataModel::Objects::CParamValueToText("%+.1f", false, "{value}"), true);
  CRTASPluginControl output(&peak, 4, true);
  CRTASPluginControl input(&gain, 2, false);
  // The capacity includes the terminating zero: "OUT:Peak" has 8 characters, so it fits into 9 but
  // loses its last letter at 8, and a capacity of 1 leaves room only for the terminator.
  const struct {
    const CRTASPluginControl* control;
    int32_t capacity;
    const char* name;
  } names[] = {{&output, 31, "OUT:Peak"}, {&output, 9, "OUT:Peak"}, {&output, 8, "OUT:Pea"}, {&output, 4, "OUT"},
               {&output, 1, ""},          {&input, 31, "Gain"},     {&input, 3, "Ga"}};
  for (const auto& c : names) {
    char text[32];
    // With every byte set to 'x' beforehand, a terminator found in the buffer can only have been
    // written by the call.
    std::memset(text, 'x', sizeof(text));
    c.control->GetNameOfLength(text, c.capacity);
    EXPECT_STREQ(c.name, text) << c.capacity;
  }
  char text[32];
  input.GetValueText(text, sizeof(text), INT32_MAX);
  EXPECT_STREQ("+60.0", text);
  // The full text would be "-60.0"; a capacity of 4 keeps three characters and the terminator.
  input.GetValueText(text, 4, INT32_MIN);
  EXPECT_STREQ("-60", text);
  input.GetValueText(text, 1, 0);
  EXPECT_STREQ("", text);
  input.GetNameOfLength(nullptr, 8);  // a null destination gets nothing
  input.GetValueText(nullptr, 8, 0);
  CParamInfo silent(2, 0.0f, 1.0f, 0.0f, "Silent");
  // Takes the formatter away, so there is no text to give. The "old" copied in below shows that
  // the buffer is emptied rather than left as it was.
  silent.SetValueToText(nullptr, false);
  CRTASPluginControl unformatted(&silent, 2, false);
  std::strcpy(text, "old");
  unformatted.GetValueText(text, sizeof(text), 0);
  EXPECT_STREQ("", text);
}

TEST(ParamsAdapter, SetsUpOneAdapterPerRecordWithItsDefault) {
  const CParamInfo records[] = {CParamInfo(0, 0.0f, 1.0f, 0.0f, "Bypass"), CParamInfo(2, -60.0f, 60.0f, 6.0f, "Gain"),
                                CParamInfo(1, 1.0f, 7.0f, 4.0f, "Bands")};
  Nimbal::DataModel::Objects::CParamInfoCollection infos(3, records);
  CRTASParamsAdapter adapters;
  // The last argument is the control index of the first adapter, which is why adapter k reports
  // control k + 1 but parameter k.
  adapters.Setup(nullptr, infos, 1);
  ASSERT_EQ(3, adapters.GetCount());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(k + 1, adapters.GetAdapter(k).GetControlIndex());
    EXPECT_EQ(k, adapters.GetAdapter(k).GetParamIndex());
    // Compares addresses, not contents: the adapter refers to the record inside the collection, so
    // the collection must outlive any use of GetInfo. Here it is declared before the adapters and
    // is therefore destroyed after them.
    EXPECT_EQ(&infos.GetAt(k), &adapters.GetAt(k).GetInfo());
    EXPECT_EQ(records[k].GetDefault(), adapters.GetAt(k).GetValue());
  }
  // Without a process an adapter still keeps its value and notifies.
  CEventRecorder recorder;
  adapters.GetAt(1).GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
  adapters.GetAt(1).SetValue(-3.0f);
  EXPECT_EQ(-3.0f, adapters.GetAt(1).GetValue());
  EXPECT_EQ("changed", recorder.Log());
}

// An instance of the fake process behind the library, driven through the host side.
class HostControls : public ::testing::Test {
protected:
  // Creating the instance constructs the fake process, and only then does Last() point to it. The
  // listeners are connected at the end, so nothing that happened during set-up appears in the log.
  void SetUp() override {
    std::string error;
    bundle = PluginHost::Host::CBundle::FromTable(
        PluginHost::GetBundleTable(PLUGINHOST_ABI_VERSION, &CFakeEffectProcess::CreateGroup), &error);
    ASSERT_TRUE(bundle) << error;
    host = bundle->CreateInstance(0, 44100, &error);
    ASSERT_TRUE(host) << error;
    process = CFakeEffectProcess::Last();
    ASSERT_NE(nullptr, process);
    gain = &process->Inputs().GetAdapter(1);
    gain->GetValueChangedEventProvider().Connect(recorder.Listener("changed"));
    gain->GetBeginCaptureEventProvider().Connect(recorder.Listener("begin"));
    gain->GetEndCaptureEventProvider().Connect(recorder.Listener("end"));
  }

  CEventRecorder recorder;  // outlives the adapters it listens to
  // Members are destroyed in reverse order, so the instance goes before the fixture lets go of the
  // bundle that created it. Keep this order.
  std::shared_ptr<PluginHost::Host::CBundle> bundle;
  std::unique_ptr<PluginHost::Host::CInstance> host;
  CFakeEffectProcess* process = nullptr;
  CRTASParamAdapter* gain = nullptr;
};

TEST_F(HostControls, NumbersControlsAfterTheMasterBypass) {
  ASSERT_EQ(4, host->GetControlCount());
  EXPECT_EQ("Bypass", host->GetControlName(kBypass));
  EXPECT_EQ("Gain", host->GetControlName(kGain));
  EXPECT_EQ("Bands", host->GetControlName(kBands));
  EXPECT_EQ("OUT:Peak", host->GetControlName(kPeak));
  // Control value 0 stands for a gain a tiny bit above zero, which one decimal place rounds to
  // "+0.0"; the unit comes from the "{value} dB" pattern.
  EXPECT_EQ("+0.0 dB", host->GetValueText(kGain, 0));
  PluginHost::Host::SControlInfo info;
  ASSERT_TRUE(host->GetControlInfo(kBands, &info));
  EXPECT_EQ(7, info.steps);
  EXPECT_EQ(uint32_t(kBands), info.id);
  EXPECT_EQ(4, process->Outputs().GetAdapter(0).GetControlIndex());
  // Initialising sent nothing to the host: every adapter already held its default.
  for (int32_t index = 1; index <= 4; ++index) EXPECT_EQ(0, host->GetPluginSetCount(index)) << index;
}

TEST_F(HostControls, EditorChangeReachesTheHostOnceWithoutEcho) {
  // Setting the top of the range travels to the host as INT32_MAX and returns through
  // ControlChanged to the same adapter. One set and one notification show that the return trip
  // started no second round.
  gain->SetValue(60.0f);
  EXPECT_EQ(1, host->GetPluginSetCount(kGain));
  EXPECT_EQ(INT32_MAX, host->GetPluginSetValue(kGain));
  EXPECT_EQ(INT32_MAX, host->GetControlValue(kGain));
  EXPECT_EQ(60.0f, gain->GetValue());
  EXPECT_EQ("changed", recorder.Log());  // the host's report back stopped at the equal value
  gain->SetValue(60.0f);
  // NaN compares unequal to everything, itself included, so an equality test alone would take it
  // for a change; the count and the log show that it is dropped.
  gain->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(1, host->GetPluginSetCount(kGain));
  EXPECT_EQ("changed", recorder.Log());
  // Out of range: clamped on the way to the host.
  gain->SetValue(100.0f);
  EXPECT_EQ(INT32_MAX, host->GetPluginSetValue(kGain));
}

TEST_F(HostControls, HostChangeReachesTheAdapterWithoutBeingSentBack) {
  // The host's value arrives through ControlChanged, which hands it to the adapter. The adapter
  // tells its listeners but must not set the control again, so the plug-in set count stays at 0.
  ASSERT_TRUE(host->SetControlValue(kGain, INT32_MIN));
  EXPECT_EQ(-60.0f, gain->GetValue());
  EXPECT_EQ("changed", recorder.Log());
  ASSERT_TRUE(host->SetControlValue(kGain, INT32_MIN));  // the same value again
  EXPECT_EQ("changed", recorder.Log());
  EXPECT_EQ(0, host->GetPluginSetCount(kGain));
}

TEST_F(HostControls, MasterBypassControlSetsTheFlagAndTheBypassParameter) {
  CRTASParamAdapter& bypass = process->Inputs().GetAdapter(0);
  ASSERT_TRUE(host->SetControlValue(kBypass, INT32_MAX));
  EXPECT_TRUE(process->IsMasterBypassed());
  EXPECT_EQ(1.0f, bypass.GetValue());
  ASSERT_TRUE(host->SetControlValue(kBypass, INT32_MIN));
  EXPECT_FALSE(process->IsMasterBypassed());
  EXPECT_EQ(0.0f, bypass.GetValue());
  // And the other way: the editor switching bypass on moves the host's control.
  bypass.SetValue(1.0f);
  // The flag follows because the new adapter value goes to the host and comes back through
  // ControlChanged, where the fake sets it.
  EXPECT_TRUE(process->IsMasterBypassed());
  EXPECT_GT(host->GetControlValue(kBypass), 0);
}

// Captures do not nest: the second begin adds nothing, and the first end closes the gesture
// however many begins came before it. The host therefore sees one touch and one release, with the
// value change between them.
TEST_F(HostControls, TouchesAndReleasesOncePerGesture) {
  gain->EndCapture();  // no gesture yet: nothing
  gain->BeginCapture();
  gain->BeginCapture();
  EXPECT_TRUE(gain->IsCaptured());
  gain->SetValue(12.0f);
  gain->EndCapture();
  gain->EndCapture();
  EXPECT_FALSE(gain->IsCaptured());
  EXPECT_EQ(1, host->GetTouchCount(kGain));
  EXPECT_EQ(1, host->GetReleaseCount(kGain));
  EXPECT_EQ("begin changed end", recorder.Log());
}

TEST_F(HostControls, OutputValuesFromTheDSPReachTheControlWithoutAutomation) {
  CRTASParamAdapter& peak = process->Outputs().GetAdapter(0);
  CEventRecorder outputs;
  peak.GetValueChangedEventProvider().Connect(outputs.Listener("peak"));
  // Peak starts at its default of -60, so 0 is a real change, and as the top of the -60 to 0 range
  // it becomes INT32_MAX. The same value a second time notifies nobody.
  peak.UpdateFromDSP(0.0f);
  EXPECT_EQ(INT32_MAX, host->GetControlValue(kPeak));
  EXPECT_EQ(0, host->GetPluginSetCount(kPeak));  // not an automation change
  peak.UpdateFromDSP(0.0f);
  EXPECT_EQ("peak", outputs.Log());
  // With automation output on, the same value goes through the host's set-control path.
  peak.SetValue(-60.0f);
  EXPECT_EQ(1, host->GetPluginSetCount(kPeak));
  EXPECT_EQ(INT32_MIN, host->GetControlValue(kPeak));
  // The read-only collection hands out the same adapters.
  const IConstParamObject& seen = process->Outputs().GetAt(0);
  EXPECT_EQ(-60.0f, seen.GetValue());
}

// The editor's proxies come and go on their own thread (a skin model loaded or
// cleared) while the audio thread publishes output values: connecting must not
// disturb the notifications, and once a proxy is destroyed the audio thread
// must never run its listener again.
TEST_F(HostControls, EditorProxiesComeAndGoWhileTheAudioThreadPublishes) {
  // The thread below captures this reference, the stop flag and the counter by reference, so it
  // has to be joined before any of them goes out of scope.
  CRTASParamAdapter& peak = process->Outputs().GetAdapter(0);
  std::atomic<bool> stop(false);
  std::atomic<long> published(0);
  std::thread audio([&] {
    for (long k = 0; !stop.load(); ++k) {
      // Alternates between two values because an update equal to the last one raises no
      // notification.
      peak.UpdateFromDSP(k % 2 == 0 ? -10.0f : -20.0f);
      ++published;
    }
  });
  // Declared outside the loop so that the timers outlive each proxy that uses them.
  NimbalTest::CFakeTimerProvider timers;
  for (int round = 0; round < 100; ++round) {
    auto proxy = std::make_unique<Nimbal::DataModel::Objects::CConstCaptureParamTimerProxy>(peak, &timers);
    NimbalTest::CFunctionCommand seen;
    proxy->GetValueChangedEventProvider().Connect(seen);
    // The proxy publishes on its own timer what the audio thread reported.
    ASSERT_TRUE(NimbalTest::WaitUntil([&] {
      // Time moves only when the test advances it. The step is repeated because the audio thread
      // may not have published anything since this round's proxy was connected.
      timers.Advance(Nimbal::DataModel::Objects::CConstCaptureParamTimerProxy::kDefaultRefreshTimeMs);
      return seen.GetRuns() > 0;
    })) << round;
    // Destroys the proxy while its listener still exists. Left to the end of the scope, the
    // listener would go first, as it was declared later, and the proxy would still be connected to
    // it.
    proxy.reset();
  }
  // The loop in the thread ends only on this flag, so it must be set before the join, which would
  // otherwise wait forever.
  stop = true;
  audio.join();
  EXPECT_GT(published.load(), 0);
}

}  // namespace
