/*
 * Tests how the internals of a plugin instance tie together a filter, an editor, a configuration
 * and the host's parameter objects. A test builds an SBundle first, because its config is shared
 * by the instances made from it, and then an SInstance around either a CProbeFilter with hand-set
 * outputs or the real mixer. Connect hands over the parameter objects and gives the editor its
 * record. Outputs flow the other way: the test changes the filter's functions, texts and dirty
 * flags, calls UpdateOutputCaptures and reads the stored values back through the record.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/DSP/ProcessInfo.h"
#include "Nimbal/Audio/Plugin/AudioPluginInternals.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/Math/Constant.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "PluginsFilters/TarnixMixer.h"
#include "plugin/PluginStateFixture.h"
#include "support/AllocationCounter.h"
#include "support/EventRecorder.h"
#include "support/FilterParams.h"
#include "support/FunctionCommand.h"
#include "support/TempFolder.h"

using Nimbal::Audio::DSP::CBaseCoreDSPFilter;
using Nimbal::Audio::DSP::IFilter;
using Nimbal::Audio::Plugin::CAudioPluginDllFilePaths;
using Nimbal::Audio::Plugin::CAudioPluginInternalsBase;
using Nimbal::Audio::Plugin::CNullPluginGUI;
using Nimbal::Audio::Plugin::TAudioPluginConfig;
using Nimbal::DataModel::Objects::CParamInfo;

namespace {

typedef TAudioPluginConfig<CAudioPluginDllFilePaths> CConfig;

// Two parameters laid out as the state fixture's, one output, two curve, one
// surface and two string outputs, one built-in preset, and optionally a synchroniser of
// its own. It records the values it is given.
class CProbeFilter : public CBaseCoreDSPFilter {
public:
  // The sizes set here have to agree with what the getters below return: two texts, two curves
  // with two dirty flags, and one surface with one flag. "Bands" runs from 1 to 7 and starts at 3,
  // "Gain" runs from -60 to 12 and starts at 0.
  explicit CProbeFilter(bool ownSync = false) : m_ownSync(ownSync) {
    using namespace Nimbal::DataModel::Objects;
    m_paramsInfo.m_vector.Resize(2);
    m_paramsInfo.m_vector[0] = CParamInfo(eParamTypeInteger, 1.0f, 7.0f, 3.0f, "Bands");
    m_paramsInfo.m_vector[1] = CParamInfo(eParamTypeFloat, -60.0f, 12.0f, 0.0f, "Gain");
    m_outputParamsInfo.m_vector.Resize(1);
    m_stringOutputsInfo.m_vector.Resize(2);
    m_curveOutputsInfo.m_vector.Resize(2);
    texts.items = {"a", nullptr};
    curves.items.resize(2);
    dirty.m_vector.Resize(2);
    m_surfaceOutputsInfo.m_vector.Resize(1);
    surfaceDirty.m_vector.Resize(1);
  }
  IFilter* Clone() const override { return nullptr; }
  const Nimbal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override { return m_product; }
  const Nimbal::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_process; }
  // Clearing first means that received holds the latest delivery alone, in the filter's parameter
  // order and without the bypass.
  void SetParamsValues(const Nimbal::Containers::IConstValueVector<float>& values) override {
    received.clear();
    for (int i = 0; i < values.GetCount(); ++i) received.push_back(values.GetValue(i));
  }
  // Null says that the filter brings no synchroniser. The internals' own GetOutputDataSync still
  // returns one then, as the refresh rate test expects.
  Nimbal::Audio::DSP::IOutputDataSync* GetOutputDataSync() override { return m_ownSync ? &sync : nullptr; }
  const Nimbal::Containers::IConstValueVector<const char*>& GetStringOutputs() const override { return texts; }
  const Nimbal::Containers::IConstValueVector<const Nimbal::Math::IFunction&>& GetCurveOutputs() const override {
    return curves;
  }
  DirtyFlags& GetCurveOutputsDirty() override { return dirty; }
  const Nimbal::Containers::IConstValueVector<const Nimbal::Math::IBinaryFunction&>& GetSurfaceOutputs()
      const override {
    return surfaces;
  }
  DirtyFlags& GetSurfaceOutputsDirty() override { return surfaceDirty; }
  const Nimbal::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return legacy; }

  struct STexts : Nimbal::Containers::IConstValueVector<const char*> {
    std::vector<const char*> items;
    int GetCount() const override { return static_cast<int>(items.size()); }
    const char* GetValue(int index) const override { return items[index]; }
  } texts;
  struct SCurves : Nimbal::Containers::IConstValueVector<const Nimbal::Math::IFunction&> {
    std::vector<Nimbal::Math::CConstantFunction> items;
    int GetCount() const override { return static_cast<int>(items.size()); }
    const Nimbal::Math::IFunction& GetValue(int index) const override { return items[index]; }
  } curves;
  struct SSurfaces : Nimbal::Containers::IConstValueVector<const Nimbal::Math::IBinaryFunction&> {
    Nimbal::Math::CConstantBinaryFunction plane{1.0f};
    int GetCount() const override { return 1; }
    const Nimbal::Math::IBinaryFunction& GetValue(int) const override { return plane; }
  } surfaces;
  Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty> dirty;
  Nimbal::CoreUtilities::TDynamicCollection<Nimbal::Core::CDirty, Nimbal::Core::IDirty> surfaceDirty;
  std::vector<float> received;
  Nimbal::Audio::DSP::COutputDataSync sync;
  // The temporary unique_ptr deletes the preset at the end of this initializer, so the pointer is
  // valid only while the constructor of the collection runs.
  Nimbal::Audio::DSP::CLegacyPresets legacy{1, std::unique_ptr<Nimbal::Audio::DSP::CLegacyPreset>(
                                                   new Nimbal::Audio::DSP::CLegacyPreset(0, "Built in", nullptr, 0,
                                                                                         nullptr))
                                                   .get()};

private:
  bool m_ownSync;
  Nimbal::DataModel::Objects::CProductInfo m_product{"Probe"};
  Nimbal::Audio::DSP::CProcessInfo m_process{1, 1};
};

// A bundle laid out in a temporary folder: "Probe data/Presets/factory.presets"
// beside the image, the user folder below "prefs".
struct SBundle {
  SBundle() : config(folder.Join("Probe.so").c_str(), folder.Join("prefs").c_str()) {}
  // Writes the factory bank before the instance is built.
  static void WriteBank(const NimbalTest::CTempFolder& folder, const char* text) {
    const std::string data = folder.Join("Probe data");
    // mkdir makes one level at a time, so the data folder comes before Presets. A failed ASSERT
    // leaves only this helper, and the calling test carries on.
    ASSERT_EQ(0, mkdir(data.c_str(), 0700));
    ASSERT_EQ(0, mkdir((data + "/Presets").c_str(), 0700));
    NimbalTest::WriteTextFile(data + "/Presets/factory.presets", text);
  }
  // Declared before config because members are built in this order and the config's paths are made
  // from the folder.
  NimbalTest::CTempFolder folder;
  CConfig config;
};

// The record lists read-only objects; listeners still subscribe to them.
template <class Capture>
Nimbal::Core::IEventProvider& ValueChangedEvents(const Capture& capture) {
  return const_cast<Capture&>(capture).GetValueChangedEventProvider();
}

struct SInstance {
  // The default argument is evaluated at each call, so an instance made without a filter gets a
  // probe of its own. The filter is passed on as a raw pointer, and nothing in this struct deletes
  // it.
  explicit SInstance(CConfig& config, IFilter* filter = new CProbeFilter())
      : gui(new CNullPluginGUI()), internals(filter, 50.0, gui, nullptr, &config) {}
  // Works only for instances built around a CProbeFilter: with the mixer inside, the cast gives
  // null and must not be dereferenced.
  CProbeFilter& Probe() { return *dynamic_cast<CProbeFilter*>(internals.GetFilter()); }
  void Connect() { internals.ConnectDSP(&params, nullptr); }
  CNullPluginGUI* gui;  // owned by the internals
  CAudioPluginInternalsBase internals;
  NimbalTest::CRawParams params;
};

}  // namespace

// The internals put a bypass input before the filter's own parameters, so parameter i of the
// filter is input i + 1. The mixer's 51 parameters make 52 inputs and as many MIDI input settings,
// while the 24 outputs get no extra entry.
TEST(AudioPluginInternals, StartUpSizesFollowTheProductFilter) {
  SBundle bundle;
  IFilter* mixer = new PluginsFilters::CTarnixMixer();
  bool ok = true;
  mixer->Init(44100.0, ok);
  const int params = mixer->GetParamsInfo().GetCount(), outputs = mixer->GetOutputParamsInfo().GetCount();
  SInstance instance(bundle.config, mixer);
  CAudioPluginInternalsBase& internals = instance.internals;

  ASSERT_EQ(params + 1, internals.GetInputInfos().GetCount());
  EXPECT_EQ(52, internals.GetInputInfos().GetCount());
  EXPECT_EQ(24, outputs);
  EXPECT_EQ(params + 1, internals.GetMIDIController().GetInputSettings().GetCount());
  EXPECT_EQ(outputs, internals.GetMIDIController().GetOutputSettings().GetCount());
  EXPECT_EQ(outputs, internals.GetMIDIController().GetAutomationSettings().GetCount());

  const auto& bypass = internals.GetInputInfos().GetAt(0);
  EXPECT_STREQ("Bypass", bypass.GetName());
  EXPECT_EQ(1.0f, bypass.GetMax());
  char* text = nullptr;
  bypass.GetValueToText()->ToText(1.0f, &text);
  EXPECT_STREQ("On", text);
  delete[] text;
  // Comparing addresses shows that the list refers to the filter's own records and not to copies.
  for (int i = 0; i < params; ++i) EXPECT_EQ(&mixer->GetParamsInfo().GetAt(i), &internals.GetInputInfos().GetAt(i + 1));

  // The instance's settings start as the global defaults, which took their
  // ranges from the filter's records.
  const auto& gain = internals.GetMIDIController().GetInputSettings().GetAt(params - 2);
  // The shift by one applies here too: with 51 parameters, setting 49 belongs to filter parameter
  // 48.
  EXPECT_EQ(mixer->GetParamsInfo().GetAt(params - 3).GetMax(), gain.GetMax());
  EXPECT_STREQ("User", internals.GetProgramName());
}

// A readable bank replaces the built-in presets, so two bank entries give a count of 2 and not 3.
// A missing file and a bank that breaks off both fall back to the probe's one built-in preset.
TEST(AudioPluginInternals, FactoryBankIsPreferredOverTheBuiltInPresets) {
  struct SCase {
    const char* label;
    const char* bank;  // null: no file
    int count;
    const char* firstName;
  } cases[] = {
      {"bank", "<Presets><PresetCount>2</PresetCount><Preset0><progName>Soft</progName></Preset0><Preset1/></Presets>",
       2, "Soft"},
      {"malformed bank", "<Presets><PresetCount>2", 1, "Built in"},
      {"no bank", nullptr, 1, "Built in"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.label);
    SBundle bundle;
    if (c.bank != nullptr) SBundle::WriteBank(bundle.folder, c.bank);
    SInstance instance(bundle.config);
    ASSERT_EQ(c.count, instance.internals.GetPresets().GetCount());
    EXPECT_STREQ(c.firstName, instance.internals.GetPresets().GetAt(0).GetName());
    instance.Connect();
    EXPECT_EQ(&instance.internals.GetPresets(), instance.internals.GetConnections().GetPresets());
    instance.internals.GetPresets().GetAt(0).Load();
    EXPECT_STREQ(c.firstName, instance.internals.GetProgramName());
  }
}

// Saves one connected instance and restores into a second one of the same bundle. Inputs count
// from the bypass at 0, so index 1 is "Bands" and index 2 is "Gain".
TEST(AudioPluginInternals, ConnectingHandsTheRecordToTheEditorAndTheStateGoesThroughIt) {
  SBundle bundle;
  SInstance instance(bundle.config);
  EXPECT_EQ(nullptr, instance.gui->GetConnections());
  instance.Connect();
  const auto* record = instance.gui->GetConnections();
  ASSERT_EQ(&instance.internals.GetConnections(), record);
  EXPECT_EQ(&instance.params, record->GetInputParams());
  EXPECT_STREQ("Probe", record->GetProductInfo()->GetName());
  EXPECT_EQ(&bundle.config.GetDefaultSettings(), record->GetDefaultSettings());
  EXPECT_EQ(2, record->GetCurves()->GetCount());
  EXPECT_EQ(static_cast<Nimbal::Audio::Plugin::IAudioPluginModel*>(&instance.internals.GetModel()), record->GetModel());
  EXPECT_EQ(static_cast<Nimbal::Serialization::ISerializable*>(&instance.internals), record->GetState());

  instance.params.GetAt(1).SetValue(9.0f);  // the host adapter's objects store what they get
  instance.params.GetAt(2).SetValue(-7.5f);
  // New instances follow the defaults, as the test of global default changes relies on, so the
  // false read back below has to come from the saved state.
  instance.internals.GetFollowMIDIOutputDefaults().SetValue(false);
  Nimbal::Serialization::CXmlDataObject saved("Preset");
  EXPECT_TRUE(instance.internals.Serialize(saved));

  SInstance restored(bundle.config);
  restored.Connect();
  EXPECT_TRUE(restored.internals.DeSerialize(saved));
  EXPECT_EQ(7.0f, restored.params.GetAt(1).GetValue());  // "Bands" 9 comes back within range
  EXPECT_EQ(-7.5f, restored.params.GetAt(2).GetValue());
  EXPECT_FALSE(restored.internals.GetFollowMIDIOutputDefaults().GetValue());

  // Disconnecting takes the record away from the editor but leaves its contents, so the internals
  // still know the host's parameters.
  instance.internals.DisconnectGUI();
  EXPECT_EQ(nullptr, instance.gui->GetConnections());
  EXPECT_EQ(&instance.params, instance.internals.GetConnections().GetInputParams());
}

// A new rate makes the internals pass the current values to the filter again. The NaN does not get
// through: "Gain" arrives as 0, which is its default and not its minimum of -60, while the valid 5
// for "Bands" is delivered unchanged.
TEST(AudioPluginInternals, SampleRateChangeDeliversEveryCurrentValueToTheFilter) {
  SBundle bundle;
  SInstance instance(bundle.config);
  instance.Connect();
  instance.params.GetAt(1).SetValue(5.0f);
  instance.params.GetAt(2).SetValue(std::numeric_limits<float>::quiet_NaN());
  bool ok = true;
  instance.internals.SetSampleRate(96000.0, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ((std::vector<float>{5.0f, 0.0f}), instance.Probe().received);
  EXPECT_EQ(96000.0, instance.internals.GetBypassManager().GetSampleRate());
}

// The listener of the first curve, which is notified first, reads the last text. It would still
// find null there if the refresh notified each output right after storing it, so "now" shows that
// storing is finished before the first notification.
TEST(AudioPluginInternals, OutputsAreAllStoredBeforeAnyListenerIsNotified) {
  SBundle bundle;
  SInstance instance(bundle.config);
  instance.Connect();
  const auto& record = instance.internals.GetConnections();
  CProbeFilter& probe = instance.Probe();
  probe.curves.items[0] = Nimbal::Math::CConstantFunction(2.5f);
  probe.dirty.m_vector[0].SetDirty();
  probe.texts.items = {"b", "now"};

  auto events = [](const auto& capture) -> Nimbal::Core::IEventProvider& { return ValueChangedEvents(capture); };
  NimbalTest::CEventRecorder recorder;
  std::string seenText;
  // CreateValue returns an array for the listener to free, or null for an absent text, from which
  // no std::string may be built.
  events(record.GetCurves()->GetAt(0)).Connect(recorder.Listener("curve0", [&] {
    char* text = record.GetStrings()->GetAt(1).CreateValue();
    seenText = text ? text : "(null)";
    delete[] text;
  }));
  events(record.GetCurves()->GetAt(1)).Connect(recorder.Listener("curve1"));
  events(record.GetStrings()->GetAt(0)).Connect(recorder.Listener("text0"));
  events(record.GetStrings()->GetAt(1)).Connect(recorder.Listener("text1"));

  instance.internals.UpdateOutputCaptures();
  EXPECT_EQ("curve0 text0 text1", recorder.Log());
  EXPECT_EQ("now", seenText);
  EXPECT_FALSE(probe.dirty.m_vector[0].IsDirty());
  std::unique_ptr<const Nimbal::Math::IFunction> curve(record.GetCurves()->GetAt(0).CreateValue());
  EXPECT_EQ(2.5f, curve->Evaluate(0.0f));

  // Unchanged outputs stay quiet; a text that goes away is one change.
  probe.texts.items = {"b", nullptr};
  instance.internals.UpdateOutputCaptures();
  // The log still holds the first refresh, so the second added just the last text1: curve 0 was
  // not flagged again and "b" is the same text.
  EXPECT_EQ("curve0 text0 text1 text1", recorder.Log());
  EXPECT_EQ(nullptr, record.GetStrings()->GetAt(1).CreateValue());
}

// Three rounds change one curve, one surface and one text each, so each counter has to equal the
// round number. The texts are a short one, one too long to store, and none.
TEST(AudioPluginInternals, OutputRefreshAllocatesNothingAndReadersSeeTheNewValues) {
  SBundle bundle;
  SInstance instance(bundle.config);
  instance.Connect();
  const auto& record = instance.internals.GetConnections();
  CProbeFilter& probe = instance.Probe();
  // Listeners that allocate nothing themselves.
  NimbalTest::CFunctionCommand curveHeard, surfaceHeard, textHeard;
  ValueChangedEvents(record.GetCurves()->GetAt(1)).Connect(curveHeard);
  ValueChangedEvents(record.GetSurfaces()->GetAt(0)).Connect(surfaceHeard);
  ValueChangedEvents(record.GetStrings()->GetAt(0)).Connect(textHeard);

  // Texts longer than a stored text are cut on a character boundary.
  std::string longText(Nimbal::Audio::Plugin::COutputCaptures::kTextCapacity - 2, 'x');
  // The two-byte character would end exactly at kTextCapacity and leave no room for a terminator,
  // while a cut between its bytes would store half a character, so it is dropped whole. The space
  // after it also ends the hex escape.
  longText += "\xC3\xA9 and more";
  for (int round = 1; round <= 3; ++round) {
    probe.curves.items[1] = Nimbal::Math::CConstantFunction(float(round));
    probe.dirty.m_vector[1].SetDirty();
    probe.surfaces.plane.SetValue(float(10 * round));
    probe.surfaceDirty.m_vector[0].SetDirty();
    probe.texts.items[0] = round == 2 ? longText.c_str() : round == 1 ? "one" : nullptr;
    {
      // The inner block ends the count before the CreateValue calls below, which allocate what
      // they return to the reader.
      NimbalTest::CAllocationScope scope;
      instance.internals.UpdateOutputCaptures();
      EXPECT_EQ(0, scope.GetCount()) << "round " << round;
    }
    EXPECT_FALSE(probe.dirty.m_vector[1].IsDirty());
    EXPECT_FALSE(probe.surfaceDirty.m_vector[0].IsDirty());
    EXPECT_EQ(round, curveHeard.GetRuns());
    EXPECT_EQ(round, surfaceHeard.GetRuns());
    EXPECT_EQ(round, textHeard.GetRuns());
    std::unique_ptr<const Nimbal::Math::IFunction> curve(record.GetCurves()->GetAt(1).CreateValue());
    EXPECT_EQ(float(round), curve->Evaluate(0.0f));
    std::unique_ptr<const Nimbal::Math::IBinaryFunction> surface(record.GetSurfaces()->GetAt(0).CreateValue());
    EXPECT_EQ(float(10 * round), surface->Evaluate(0.0f, 0.0f));
    std::unique_ptr<char[]> text(record.GetStrings()->GetAt(0).CreateValue());
    // The appended part is 2 bytes for the character and 9 for " and more", so taking off 11
    // leaves the kTextCapacity - 2 letters.
    const std::string expected = round == 1 ? "one" : round == 2 ? longText.substr(0, longText.size() - 11) : "";
    EXPECT_EQ(expected, text ? std::string(text.get()) : std::string());
    // The comparison above treats null like an empty text. This one tells them apart, since only
    // round 3 may give null.
    EXPECT_EQ(round == 3, text == nullptr);
  }
  // Nothing changed: nothing announced.
  instance.internals.UpdateOutputCaptures();
  EXPECT_EQ(3, curveHeard.GetRuns());
  EXPECT_EQ(3, surfaceHeard.GetRuns());
  EXPECT_EQ(3, textHeard.GetRuns());
}

// The product's response curves are rewired on the audio thread when bands go
// silent; the refresh still allocates nothing, and readers get the new shape
// once they have built clones of it.
TEST(AudioPluginInternals, RewiredCurvesReachReadersWithoutAllocatingOnTheAudioThread) {
  SBundle bundle;
  IFilter* mixer = new PluginsFilters::CTarnixMixer();
  bool ok = true;
  mixer->Init(44100.0, ok);
  SInstance instance(bundle.config, mixer);
  instance.Connect();
  const auto& curves = *instance.internals.GetConnections().GetCurves();
  ASSERT_GT(curves.GetCount(), 4);
  // Band 3's curve: the band counts below rewire it into a new shape each
  // time (its last crossover in use or not, heard or not).
  constexpr int kWatched = 3;
  std::atomic<int> announced(0);
  NimbalTest::CFunctionCommand watched([&] { ++announced; });
  ValueChangedEvents(curves.GetAt(kWatched)).Connect(watched);
  Nimbal::Audio::DSP::CParamsValues values = NimbalTest::DefaultValues(*mixer);
  mixer->SetParamsValues(values);
  mixer->UpdateOutputs();
  instance.internals.UpdateOutputCaptures();

  // Reading has a side effect that the loop below relies on: CreateValue builds the clones for a
  // new shape. The comparison is exact, without a tolerance, because both functions have to
  // compute the same floats.
  auto matchesLive = [&](int c) {
    std::unique_ptr<const Nimbal::Math::IFunction> seen(curves.GetAt(c).CreateValue());
    for (float f : {30.0f, 500.0f, 2000.0f, 12000.0f}) {
      if (seen->Evaluate(f) != mixer->GetCurveOutputs().GetValue(c).Evaluate(f)) return false;
    }
    return true;
  };
  for (float bands : {3.0f, 7.0f, 2.0f}) {
    SCOPED_TRACE(bands);
    NimbalTest::SetParam(values, *mixer, "Bands", bands);
    mixer->SetParamsValues(values);
    const int before = announced.load();
    int read = before;
    // A new shape takes several turns: a refresh announces the change, the reader then builds
    // clones, and a later refresh can use them and announces again. Eight rounds leave room for
    // this.
    for (int refresh = 0; refresh < 8; ++refresh) {
      // The filter has to compute its curves before they are captured. This call stays outside the
      // allocation scope, so the zero applies to the capturing alone.
      mixer->UpdateOutputs();
      {
        NimbalTest::CAllocationScope scope;
        instance.internals.UpdateOutputCaptures();
        EXPECT_EQ(0, scope.GetCount());
      }
      // Readers come only when notified, as the editor's proxies do; reading
      // builds the clones a new shape needs.
      if (announced.load() != read) {
        read = announced.load();
        // The result is ignored because the new shape may not have arrived yet; only the act of
        // reading matters.
        matchesLive(kWatched);
      }
    }
    EXPECT_GT(announced.load(), before + 1);  // the change, then the new shape
    // Apart from the watched curve, these are read for the first time since the band count
    // changed.
    for (int c = 0; c < curves.GetCount(); ++c) EXPECT_TRUE(matchesLive(c)) << "curve " << c;
  }
}

// Both instances exist before the defaults change, so the new values have to be carried to them.
// Input, output and automation settings each have a follow flag of their own, and all three are
// cleared for the second instance.
TEST(AudioPluginInternals, GlobalDefaultChangesReachOnlyInstancesThatFollowThem) {
  SBundle bundle;
  SInstance following(bundle.config), own(bundle.config);
  own.internals.GetFollowMIDIInputDefaults().SetValue(false);
  own.internals.GetFollowMIDIOutputDefaults().SetValue(false);
  own.internals.GetFollowAutomationDefaults().SetValue(false);

  auto& defaults = bundle.config.GetDefaultSettings();
  Nimbal::Audio::Plugin::CMIDIController changed;
  // Three inputs are the bypass and the probe's two parameters; the one output also provides the
  // automation entry used below.
  changed.SetCounts(3, 1);
  for (int i = 0; i < 3; ++i) changed.GetInputSettings().GetAt(i).SetChannel(12);
  changed.GetOutputSettings().GetAt(0).SetNumber(99);
  changed.GetAutomationSettings().GetAt(0).SetEnabled(true);
  defaults.SetInputCCSettings(changed.GetInputSettings());
  defaults.SetOutputCCSettings(changed.GetOutputSettings());
  defaults.SetAutomationOutputSettings(changed.GetAutomationSettings());

  EXPECT_EQ(12, following.internals.GetMIDIController().GetInputSettings().GetAt(2).GetChannel());
  EXPECT_EQ(99, following.internals.GetMIDIController().GetOutputSettings().GetAt(0).GetNumber());
  EXPECT_TRUE(following.internals.GetMIDIController().GetAutomationSettings().GetAt(0).IsEnabled());
  EXPECT_EQ(0, own.internals.GetMIDIController().GetInputSettings().GetAt(2).GetChannel());
  EXPECT_NE(99, own.internals.GetMIDIController().GetOutputSettings().GetAt(0).GetNumber());
  EXPECT_FALSE(own.internals.GetMIDIController().GetAutomationSettings().GetAt(0).IsEnabled());
}

// One instance has a probe without a synchroniser, the other a probe that brings one. The rate has
// to arrive in whichever object GetOutputDataSync returns, and for the second instance that must
// be the probe's.
TEST(AudioPluginInternals, RefreshRateChangeReachesTheSynchroniserInUse) {
  SBundle bundle;
  SInstance plain(bundle.config), owning(bundle.config, new CProbeFilter(true));
  bundle.config.GetDefaultSettings().SetOutputRefreshRate(25.0);
  EXPECT_EQ(25.0, plain.internals.GetOutputDataSync()->GetRefreshRate());
  EXPECT_EQ(&owning.Probe().sync, owning.internals.GetOutputDataSync());
  EXPECT_EQ(25.0, owning.Probe().sync.GetRefreshRate());

  // A later instance copies the defaults as they are: the preferences are not read again.
  SInstance later(bundle.config);
  EXPECT_EQ(25.0, later.internals.GetOutputDataSync()->GetRefreshRate());
}
