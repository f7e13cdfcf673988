/*
 * Checks how CSkinModel saves the values of its persistent objects and puts them back. Values
 * travel from a model through Serialize into a CXmlDataObject and return through DeSerialize, or a
 * test fills a CState by hand and passes it to SetState. The helpers own a model with one object
 * of each stored kind and record what the model does to them. Collection counts matter most for
 * order: they have to be restored before values, because the items that receive those values exist
 * only once the count has grown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Nimbal/Math/Constant.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/SkinEngine/CollectionCountRange.h"
#include "Nimbal/SkinEngine/SkinModel.h"

using namespace Nimbal;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Serialization::CXmlDataObject;
using Nimbal::SkinEngine::CSkinModel;

namespace {

typedef std::vector<std::string> Strings;

// A collection whose items are one persistent parameter each, "<id>[i]",
// published in the model when the count grows, as collection items do. It
// records every count it is given.
class CParamCollection : public virtual DataModel::ICollection, public virtual SkinEngine::ICollectionCountRange {
public:
  // The range is only reported to the model. SetCount does not enforce it, so counts shows exactly
  // what the caller passed in.
  CParamCollection(CSkinModel& model, const char* id, int min = 0, int max = 1000)
      : m_model(model), m_id(id), m_min(min), m_max(max) {}

  int GetCount() const override { return m_count; }
  // Going from 1 to 3 publishes "[1]" and "[2]"; going from 3 to 1 removes them again. At most one
  // of the two loops runs, and an equal count runs neither but is still recorded and announced.
  void SetCount(int count) override {
    counts.push_back(count);
    for (int i = m_count; i < count; ++i) {
      const std::string item = m_id + "[" + std::to_string(i) + "]";
      CCaptureParam* param = new CCaptureParam();
      param->GetParamInfo().SetMax(1.0f);
      // The model adopts the parameter, so this class keeps no pointer to it and tests look items
      // up by name.
      m_model.AddParam(item.c_str(), param, 1, true);
      m_model.MakePersistent(item.c_str(), true);
    }
    for (int i = count; i < m_count; ++i) m_model.RemoveObject((m_id + "[" + std::to_string(i) + "]").c_str());
    // Both loops compare against the old count, so it may change only after them.
    m_count = count;
    // Only the plain changed event is raised here; the event that carries a count stays silent.
    m_changed.Notify();
  }
  Core::TArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
  Core::CEventProvider& GetChangedEvent() override { return m_changed; }
  void Disconnect() override {}
  int GetMinCount() const override { return m_min; }
  int GetMaxCount() const override { return m_max; }

  // Oldest first. Tests clear it after their own setup so that what remains came from the restore.
  std::vector<int> counts;

private:
  // The items live in this model, so it must be alive whenever the count changes.
  CSkinModel& m_model;
  std::string m_id;
  int m_min, m_max;
  int m_count = 0;
  Core::TArgEventProvider<int> m_countChanged;
  Core::CEventProvider m_changed;
};

class CRecordingLink : public virtual DataModel::IDisconnectAndPause {
public:
  // The log is kept by reference and written even while the model is shutting down, so it must
  // outlive the link.
  explicit CRecordingLink(Strings& log) : m_log(log) {}
  void Disconnect() override { m_log.push_back("disconnect"); }
  void Pause(bool paused) override { m_log.push_back(paused ? "pause" : "resume"); }

private:
  Strings& m_log;
};

// One persistent object of every kind the state keeps, plus a read-only
// string and surface.
class CStateModel {
public:
  // The raw pointers stay usable because the model adopts the objects and holds them until Clear.
  // The collection can take the model here because model is the earlier member.
  CStateModel() : bands(model, "bands") {
    gain = new CCaptureParam();
    gain->GetParamInfo().SetMax(1.0f);
    // Differs from the gain values the tests set, so a fall back to the default can be told from
    // an unchanged value.
    gain->GetParamInfo().SetDefault(0.25f);
    model.AddParam("gain", gain, 1, true);
    curve = new CCaptureCurve();
    model.AddCurve("shape", curve, 1, true);
    title = new CCaptureString();
    title->GetStringInfo().SetDefault("untitled");
    model.AddString("title", title, 1, true);
    label = new CCaptureString();
    // Published through the const interface alone, so the model can read the text but has no way
    // to write it. The tests still change it through the label pointer.
    model.AddConstString("label", static_cast<IConstCaptureString*>(label), 1, true);
    // Writable surfaces reach a model only as proxies; a bare entry does here.
    auto* object = new Runtime::CDynamicObject();
    // The surface is a member of this class, so the entry gets its interfaces with false, while
    // the entry object itself is handed to the model with true.
    object->AddInterface<Core::IValueChangedEventProvider>(static_cast<IConstCaptureSurface*>(&surface), false);
    object->AddInterface<IConstCaptureSurface>(&surface, false);
    object->AddInterface<ICaptureSurface>(&surface, false);
    model.GetAllObjects().Add("field", object, true);
    // False leaves the collection with this class, which has it as a member.
    model.AddCollection("bands", static_cast<DataModel::ICollection*>(&bands), false);
    // Has to follow the additions, since MakePersistent fails for a name that is not published
    // yet.
    for (const char* id : {"gain", "shape", "title", "label", "field", "bands"}) model.MakePersistent(id, true);
  }
  // Members are destroyed in reverse order, so bands and surface go before model. Clearing first
  // makes the model let go of them while they still exist.
  ~CStateModel() { model.Clear(); }

  // The counts are cleared last, so this setup leaves no trace in the record that a later restore
  // is checked against.
  void Set(float gainValue, float curveValue, float surfaceValue, const char* titleText, const char* labelText,
           int bandCount) {
    gain->SetValue(gainValue);
    curve->SetValue(Math::CConstantFunction(curveValue));
    surface.SetValue(Math::CConstantBinaryFunction(surfaceValue));
    title->SetValue(titleText);
    label->SetValue(labelText);
    bands.SetCount(bandCount);
    bands.counts.clear();
  }
  // The lookup result is dereferenced unchecked, so i must be below the current count.
  float Band(int i) {
    auto* param = Runtime::GetInterface<ICaptureParam>(
        *model.GetAllObjects().Find(("bands[" + std::to_string(i) + "]").c_str()));
    return param->GetValue();
  }
  void SetBand(int i, float value) {
    Runtime::GetInterface<ICaptureParam>(*model.GetAllObjects().Find(("bands[" + std::to_string(i) + "]").c_str()))
        ->SetValue(value);
  }
  // The text buffer is allocated for the caller, who copies it and frees it with delete[].
  std::string Store() {
    CXmlDataObject data("data");
    EXPECT_TRUE(model.Serialize(data));
    char* text = nullptr;
    data.WriteToString(&text);
    std::string result = text;
    delete[] text;
    return result;
  }
  // A text that does not parse is a test failure here; the returned value is only the model's own
  // verdict on the state.
  bool Restore(const std::string& text) {
    CXmlDataObject data("data");
    EXPECT_TRUE(data.LoadFromMemory(text.data(), static_cast<int>(text.size())));
    return model.DeSerialize(data);
  }

  // Must stay ahead of bands, whose constructor takes it, and so is also destroyed after it.
  CSkinModel model{nullptr, nullptr, nullptr};
  CCaptureParam* gain;
  CCaptureCurve* curve;
  CCaptureString* title;
  CCaptureString* label;
  CCaptureSurface surface;
  CParamCollection bands;
};

// Checks the layout twice: against a CState written by hand, and by reading the fields back by
// name without CState, which would catch a renamed field that both writers share.
TEST(SkinModelState, StoresOnePersistentParameterInTheFixedLayout) {
  CSkinModel model(nullptr, nullptr, nullptr);
  CCaptureParam* param = new CCaptureParam();
  param->GetParamInfo().SetMax(1.0f);
  param->SetValue(0.5f);
  model.AddParam("gain", param, 1, true);
  model.AddParam("other", new CCaptureParam(), 1, true);  // not persistent: not stored
  ASSERT_TRUE(model.MakePersistent("gain", false));
  CXmlDataObject data("data");
  ASSERT_TRUE(model.Serialize(data));

  CSkinModel::CState expected;
  expected.GetParamStates().emplace_back("gain", 0.5f);
  CXmlDataObject written("data");
  // The model is expected to put its state under "state", so the hand-made one is written under
  // the same name before the texts are compared.
  ASSERT_TRUE(written.WriteObject("state", expected));
  char *actualText = nullptr, *expectedText = nullptr;
  data.WriteToString(&actualText);
  written.WriteToString(&expectedText);
  EXPECT_STREQ(expectedText, actualText);
  delete[] expectedText;

  const std::string text = actualText;
  delete[] actualText;
  // There are no curves, surfaces, strings or collections in this model, yet their groups and
  // counts must still be written.
  for (const char* part : {"version", "paramStates", "paramCount", "param0", "curveStates", "curveCount",
                           "surfaceStates", "surfaceCount", "stringStates", "stringCount", "collectionCountStates",
                           "collectionCount"}) {
    EXPECT_NE(std::string::npos, text.find(part)) << part;
  }
  // The two counts expected to be 0 start at -1, so a field that was not read cannot pass for a
  // stored zero.
  int version = 0, paramCount = 0, curveCount = -1, collectionCount = -1;
  float value = 0.0f;
  char* name = nullptr;
  // ReadObject wants an object to fill, so this adapter turns a lambda into one and lets the
  // nested groups be read step by step.
  struct CReadState : Serialization::IDeSerialize {
    std::function<bool(const Serialization::IReadDataStream&)> read;
    bool DeSerialize(const Serialization::IReadDataStream& s) override { return read(s); }
  };
  // The lambdas refer to each other's objects by reference, so all five must live until the outer
  // read returns.
  CReadState item, params, curves, collections, state;
  item.read = [&](const Serialization::IReadDataStream& s) {
    return s.ReadString("name", &name) && s.ReadFloat("value", &value);
  };
  params.read = [&](const Serialization::IReadDataStream& s) {
    // Items are numbered from zero behind their group's prefix, so a single parameter is "param0".
    return s.ReadInt("paramCount", &paramCount) && s.ReadObject("param0", item);
  };
  curves.read = [&](const Serialization::IReadDataStream& s) { return s.ReadInt("curveCount", &curveCount); };
  collections.read = [&](const Serialization::IReadDataStream& s) {
    return s.ReadInt("collectionCount", &collectionCount);
  };
  // The chain stops at the first field that is missing, which makes the whole read fail.
  state.read = [&](const Serialization::IReadDataStream& s) {
    return s.ReadInt("version", &version) && s.ReadObject("paramStates", params) &&
           s.ReadObject("curveStates", curves) && s.ReadObject("collectionCountStates", collections);
  };
  ASSERT_TRUE(data.ReadObject("state", state));
  EXPECT_EQ(2, version);
  EXPECT_EQ(1, paramCount);
  EXPECT_STREQ("gain", name);
  EXPECT_EQ(0.5f, value);
  EXPECT_EQ(0, curveCount);
  EXPECT_EQ(0, collectionCount);
  // ReadString allocated the name for the caller.
  delete[] name;
}

// Every target value starts out different from the source, so a kind that is not restored shows up
// at once.
TEST(SkinModelState, RoundTripRestoresEveryKindAndStoresTheSameBytes) {
  CStateModel source, target;
  source.Set(0.75f, 3.0f, 4.0f, "Lead", "shown", 3);
  source.SetBand(2, 0.5f);
  const std::string stored = source.Store();

  // With a count of 1 the target has only "bands[0]". The stored value for "bands[2]" can land
  // only if the count grows to 3 first.
  target.Set(0.1f, -1.0f, -2.0f, "other", "kept", 1);
  EXPECT_TRUE(target.Restore(stored));
  EXPECT_EQ(0.75f, target.gain->GetValue());
  EXPECT_EQ(3.0f, target.curve->GetValue().Evaluate(0.2f));
  EXPECT_EQ(4.0f, target.surface.GetValue().Evaluate(0.2f, 0.3f));
  EXPECT_STREQ("Lead", target.title->GetValue());
  // A read-only string is stored but never written back.
  EXPECT_STREQ("kept", target.label->GetValue());
  // The count came first, so the new third item received its value.
  EXPECT_EQ((std::vector<int>{3}), target.bands.counts);
  EXPECT_EQ(0.5f, target.Band(2));
  // The target was never enabled by the test, so a successful restore is what enables it.
  EXPECT_TRUE(target.model.IsEnabled());

  // The label is the one value the restore left different, so it is matched by hand before the
  // stored texts can be equal.
  target.label->SetValue("shown");
  EXPECT_EQ(stored, target.Store());
}

// An empty state is not a no-op: persistent parameters, curves and writable strings that it leaves
// out are reset.
TEST(SkinModelState, ObjectsTheStateDoesNotNameGoBackToTheirDefaults) {
  CStateModel model;
  model.Set(0.75f, 3.0f, 4.0f, "Lead", "shown", 0);
  CSkinModel::CState empty;
  model.model.SetState(empty);
  EXPECT_EQ(0.25f, model.gain->GetValue());
  // The curve has no default of its own set in this fixture, so it is compared with the one its
  // info reports.
  EXPECT_EQ(model.curve->GetInfo().GetDefaultCurve().Evaluate(0.6f), model.curve->GetValue().Evaluate(0.6f));
  EXPECT_STREQ("untitled", model.title->GetValue());
  EXPECT_EQ(4.0f, model.surface.GetValue().Evaluate(0.0f, 0.0f));  // surfaces are left alone
  EXPECT_STREQ("shown", model.label->GetValue());
}

TEST(SkinModelState, ValuesAreSetWhileLinksArePausedAndTheModelIsDisabled) {
  Strings log;  // outlives the model, which disconnects the link
  CStateModel model;
  model.model.AddLink(new CRecordingLink(log), true);
  CSkinModel::CState state;
  state.GetParamStates().emplace_back("gain", 0.5f);
  state.GetParamStates().emplace_back("unknown", 0.5f);  // ignored
  state.GetStringStates().emplace_back("gain", "wrong kind");  // ignored
  // Runs inside the change notification and so sees whether the model is enabled at the very
  // moment the value is written.
  struct CNote : Core::ICommand {
    Strings* log;
    CSkinModel* model;
    void Execute() override { log->push_back(model->IsEnabled() ? "set while enabled" : "set"); }
  } note;
  note.log = &log;
  note.model = &model.model;
  model.gain->GetValueChangedEventProvider().Connect(note);
  // Enabled beforehand, so a plain "set" in the log proves that SetState switched the model off
  // itself.
  model.model.SetEnabled(true);
  model.model.SetState(state);
  // The note is destroyed before the model, so it is detached while both exist.
  model.gain->GetValueChangedEventProvider().Disconnect(&note);
  // A single "set" also shows that the unknown name and the string entry for a parameter changed
  // nothing.
  EXPECT_EQ((Strings{"pause", "set", "resume"}), log);
  log.clear();
  EXPECT_TRUE(model.model.IsEnabled());
}

// The text still holds a count of 3, but marked as version 1 it must be ignored while the gain is
// restored as usual.
TEST(SkinModelState, VersionOneRestoresNoCollectionCounts) {
  CStateModel source, target;
  source.Set(0.75f, 3.0f, 4.0f, "Lead", "shown", 3);
  std::string stored = source.Store();
  // Without a match the replace below would get npos and throw, so the test stops here and prints
  // the text.
  ASSERT_NE(std::string::npos, stored.find("2</version>")) << stored;
  stored.replace(stored.find("2</version>"), 1, "1");
  target.Set(0.1f, 0.0f, 0.0f, "", "", 1);
  EXPECT_TRUE(target.Restore(stored));
  EXPECT_TRUE(target.bands.counts.empty());
  EXPECT_EQ(0.75f, target.gain->GetValue());
}

TEST(SkinModelState, NullCurveFailsTheReadAndChangesNothing) {
  CStateModel source, target;
  // No bands, so gain is the only stored parameter and the list size checked at the end is 1.
  source.Set(0.75f, 3.0f, 4.0f, "Lead", "shown", 0);
  CSkinModel::CState state;
  source.model.GetState(state);
  // The list keeps its entry, but the entry no longer has a curve.
  state.GetCurveStates().front().DeleteObject();
  CXmlDataObject data("data");
  data.WriteObject("state", state);

  target.Set(0.1f, 1.0f, 0.0f, "other", "", 0);
  EXPECT_FALSE(target.model.DeSerialize(data));
  // The parameter list in this stream is readable, yet gain keeps 0.1: nothing is applied unless
  // the whole state was read.
  EXPECT_EQ(0.1f, target.gain->GetValue());
  EXPECT_STREQ("other", target.title->GetValue());

  CSkinModel::CState read;
  EXPECT_FALSE(data.ReadObject("state", read));
  EXPECT_TRUE(read.GetCurveStates().empty());
  EXPECT_EQ(1u, read.GetParamStates().size());  // the other lists were read
}

TEST(SkinModelState, StreamWithoutStateLeavesTheModelAlone) {
  CStateModel model;
  model.Set(0.75f, 3.0f, 4.0f, "Lead", "shown", 0);
  CXmlDataObject data("data");
  // A version at the top level does not count, as the model looks for an object named "state".
  data.WriteInt("version", 2);
  EXPECT_FALSE(model.model.DeSerialize(data));
  EXPECT_EQ(0.75f, model.gain->GetValue());
  // A failed restore does not enable the model either.
  EXPECT_FALSE(model.model.IsEnabled());
}

// Stored counts come from presets and hosts: names must end in ".count" and
// counts are brought into the collection's range before it is resized.
struct SCountCase {
  const char* name;
  int stored;
  int min;
  int max;
  // Empty means that SetCount must not be called at all.
  std::vector<int> counts;  // what the collection was given
};

class RestoredCount : public ::testing::TestWithParam<SCountCase> {};

TEST_P(RestoredCount, IsCheckedAndClampedBeforeTheCollectionSeesIt) {
  const SCountCase& c = GetParam();
  CSkinModel model(nullptr, nullptr, nullptr);
  CParamCollection bands(model, "bands", c.min, c.max);
  // Each case starts from two items, so a stored 2 needs no resize and a name that is refused
  // leaves the two in place.
  bands.SetCount(2);
  bands.counts.clear();
  model.AddCollection("bands", static_cast<DataModel::ICollection*>(&bands), false);
  model.MakePersistent("bands", false);
  CSkinModel::CState state;
  state.GetCollectionCountStates().emplace_back(c.name, c.stored);
  model.SetState(state);
  EXPECT_EQ(c.counts, bands.counts);
  // The collection is destroyed before the model, so the model has to let go of it first.
  model.Clear();
}

// With the range 0 to 8, -5 becomes 0 and 2000000000 becomes 8; with a minimum of 1, -5 becomes 1.
// A range from -10 still gives 0, so zero is the floor whatever the minimum. "s" is shorter than
// the suffix, ".count" has nothing before it, and "bandsXcount" lacks only the dot.
INSTANTIATE_TEST_SUITE_P(SkinModelState, RestoredCount,
                         ::testing::Values(SCountCase{"bands.count", 4, 0, 8, {4}},
                                           SCountCase{"bands.count", 2, 0, 8, {}},
                                           SCountCase{"bands.count", -5, 0, 8, {0}},
                                           SCountCase{"bands.count", -5, 1, 8, {1}},
                                           SCountCase{"bands.count", 2000000000, 0, 8, {8}},
                                           SCountCase{"bands.count", -5, -10, 8, {0}},
                                           SCountCase{"bands", 4, 0, 8, {}},
                                           SCountCase{"s", 4, 0, 8, {}},
                                           SCountCase{".count", 4, 0, 8, {}},
                                           SCountCase{"bandsXcount", 4, 0, 8, {}},
                                           SCountCase{"other.count", 4, 0, 8, {}}));

TEST(SkinModelState, CollectionWithoutARangeIsNeverGivenANegativeCount) {
  // Implements no count range, so the model has no limits to ask for.
  class CPlain : public virtual DataModel::ICollection {
  public:
    int GetCount() const override { return m_count; }
    void SetCount(int count) override { m_count = count; }
    Core::TArgEventProvider<int>& GetCountChangedEvent() override { return m_countChanged; }
    Core::CEventProvider& GetChangedEvent() override { return m_changed; }
    void Disconnect() override {}

  private:
    // Starts above zero, so the final 0 can come only from a call with the raised count: -7 is
    // stored and 0 arrives.
    int m_count = 3;
    Core::TArgEventProvider<int> m_countChanged;
    Core::CEventProvider m_changed;
  } plain;
  CSkinModel model(nullptr, nullptr, nullptr);
  model.AddCollection("list", static_cast<DataModel::ICollection*>(&plain), false);
  model.MakePersistent("list", false);
  CSkinModel::CState state;
  state.GetCollectionCountStates().emplace_back("list.count", -7);
  model.SetState(state);
  EXPECT_EQ(0, plain.GetCount());
  model.Clear();
}

}  // namespace
