// Publishing a plug-in model's exposed objects in the editor's skin model,
// with two real threads: the test thread is the editor thread (it runs the
// editor invoker's queue with RunPending) and a message loop is the plug-in
// model's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "Nimbal/Audio/Plugin/PluginSkinModelProxies.h"
#include "Nimbal/DataModel/CaptureValueMTProxy.h"
#include "Nimbal/DataModel/ObjectMTProxy.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/DataModel/Objects/CaptureCurve.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "Nimbal/DataModel/Objects/CaptureSurface.h"
#include "Nimbal/Runtime/DynamicObject.h"
#include "Nimbal/SkinEngine/ObjectIds.h"
#include "Nimbal/SkinEngine/SkinModel.h"
#include "Nimbal/System/MessageLoop.h"
#include "support/FakeThreadInvoker.h"
#include "support/FunctionCommand.h"

using namespace Nimbal::DataModel;
using namespace Nimbal::DataModel::Objects;
using Nimbal::Audio::Plugin::CreatePluginSkinModelProxies;
using Nimbal::Runtime::CDynamicObject;
using Nimbal::Runtime::GetInterface;
using Nimbal::SkinEngine::CDynamicObjectsDictionary;
using Nimbal::SkinEngine::CSkinModel;
using NimbalTest::CFakeThreadInvoker;
using NimbalTest::CFunctionCommand;
namespace Types = Nimbal::SkinEngine::SkinModelTypes;

namespace {

// The plug-in model, counting reads of its id and exposed objects made
// outside its own thread.
class CPluginModel : public CSkinModel {
public:
  // The loop is handed to the base as its invoker and also kept here, so that Note can ask whether
  // a call runs on its thread.
  explicit CPluginModel(Nimbal::System::CMessageLoop& loop) : CSkinModel(nullptr, &loop, nullptr), m_loop(loop) {}

  const char* GetId() const override {
    Note();
    return CSkinModel::GetId();
  }
  const CDynamicObjectsDictionary& GetExposedObjects() const override {
    Note();
    return CSkinModel::GetExposedObjects();
  }
  // Both overloads count. With the const one alone, reads through a non-const model would go
  // unnoticed.
  CDynamicObjectsDictionary& GetExposedObjects() override {
    Note();
    return CSkinModel::GetExposedObjects();
  }
  int GetReadsOffThread() const { return m_readsOff.load(); }
  int GetReadsOnThread() const { return m_readsOn.load(); }

private:
  // The conditional yields one of the two counters itself, which is then incremented. They are
  // atomic because the loop thread and the test thread may both count, and mutable because const
  // getters call this.
  void Note() const { ++(m_loop.IsLoopThread() ? m_readsOn : m_readsOff); }

  // Borrowed, so the loop has to be declared before the model and outlive it.
  Nimbal::System::CMessageLoop& m_loop;
  mutable std::atomic<int> m_readsOn{0};
  mutable std::atomic<int> m_readsOff{0};
};

// The editor model, recording the kind and mask of every proxy handed to it.
class CEditorModel : public CSkinModel {
public:
  // The using lines below keep the base's other overloads visible. Without them the proxy
  // overrides would hide these, and a test could not add a plain CCaptureParam to this model.
  explicit CEditorModel(CFakeThreadInvoker& invoker) : CSkinModel(nullptr, &invoker, nullptr) {}
  using CSkinModel::AddConstCurve;
  using CSkinModel::AddConstParam;
  using CSkinModel::AddConstString;
  using CSkinModel::AddConstSurface;
  using CSkinModel::AddCurve;
  using CSkinModel::AddParam;
  using CSkinModel::AddString;

  // Note returns true, so the base add runs each time. As the note is made first, a proxy whose
  // name the base refuses is recorded as well.
  bool AddSurface(const char* id, Types::ISurfaceProxy* p, int flags, bool owned) override {
    return Note("surface", id, flags) && CSkinModel::AddSurface(id, p, flags, owned);
  }
  bool AddConstSurface(const char* id, Types::IConstSurfaceProxy* p, int flags, bool owned) override {
    return Note("const surface", id, flags) && CSkinModel::AddConstSurface(id, p, flags, owned);
  }
  bool AddCurve(const char* id, Types::ICurveProxy* p, int flags, bool owned) override {
    return Note("curve", id, flags) && CSkinModel::AddCurve(id, p, flags, owned);
  }
  bool AddConstCurve(const char* id, Types::IConstCurveProxy* p, int flags, bool owned) override {
    return Note("const curve", id, flags) && CSkinModel::AddConstCurve(id, p, flags, owned);
  }
  bool AddParam(const char* id, Types::IParamProxy* p, int flags, bool owned) override {
    return Note("param", id, flags) && CSkinModel::AddParam(id, p, flags, owned);
  }
  bool AddConstParam(const char* id, Types::IConstParamProxy* p, int flags, bool owned) override {
    return Note("const param", id, flags) && CSkinModel::AddConstParam(id, p, flags, owned);
  }
  bool AddString(const char* id, Types::IStringProxy* p, int flags, bool owned) override {
    return Note("string", id, flags) && CSkinModel::AddString(id, p, flags, owned);
  }
  bool AddConstString(const char* id, Types::IConstStringProxy* p, int flags, bool owned) override {
    return Note("const string", id, flags) && CSkinModel::AddConstString(id, p, flags, owned);
  }

  // Name -> "kind mask" of every proxy add.
  std::map<std::string, std::string> added;

private:
  // Builds entries such as "param 17". A second proxy under the same name replaces the earlier
  // entry.
  bool Note(const char* kind, const char* id, int flags) {
    added[id] = std::string(kind) + " " + std::to_string(flags);
    return true;
  }
};

class PluginSkinModelProxiesTest : public ::testing::Test {
protected:
  PluginSkinModelProxiesTest() : m_plugin(m_loop), m_editor(m_editorInvoker) {}

  void SetUp() override {
    // The loop has to run before the first OnPlugin, which asserts that its command could be
    // invoked.
    ASSERT_TRUE(m_loop.Start());
    OnPlugin([&] { m_plugin.SetId("plugin"); });
    // None of the values the tests set, 0.25 to 1.0, lies above this maximum.
    m_param.GetParamInfo().SetMax(1);
    m_param.SetValue(0.5f);
  }
  // The editor's clearing order: drop the queued refreshes, clear the model
  // (the proxies disconnect on the plug-in thread), drop what they posted.
  void TearDown() override {
    m_editorInvoker.DiscardPending();
    m_editor.Clear();
    m_editorInvoker.DiscardPending();
    // Comes last, when the editor's proxies no longer point at these objects. The loop is still
    // running here, as this call and the proxies' disconnecting both need it.
    OnPlugin([&] { m_plugin.Clear(); });
  }

  // Runs f on the plug-in model's thread and waits.
  void OnPlugin(std::function<void()> f) {
    // The command is a local and the callers' lambdas capture by reference; both hold up because
    // Invoke returns after f has run. A failed ASSERT leaves this function but not the calling
    // test, which goes on with the failure recorded.
    CFunctionCommand command(std::move(f));
    ASSERT_TRUE(m_loop.Invoke(&command, false));
  }
  // Publishes and exposes an object in the plug-in model, on its thread.
  void Expose(const char* name, std::function<void(CDynamicObject&)> addMembers) {
    OnPlugin([&] {
      // The model takes ownership of the object (true), while the members that tests add to it are
      // passed with false and stay with the fixture. The object is added before Expose, which is
      // given nothing but the name.
      auto* object = new CDynamicObject();
      addMembers(*object);
      ASSERT_TRUE(m_plugin.GetAllObjects().Add(name, object, true));
      ASSERT_TRUE(m_plugin.Expose(name));
    });
  }
  void ExposeParam(const char* name, CCaptureParam& param) {
    OnPlugin([&] {
      ASSERT_TRUE(m_plugin.AddParam(name, &param, 1, false));
      ASSERT_TRUE(m_plugin.Expose(name));
    });
  }
  // Runs on the test thread, that is, the editor's. With a record, the editor's own exposure
  // decides what is published; with null, names are not filtered.
  bool Create(bool withRecord = true) {
    return CreatePluginSkinModelProxies(m_editor, m_plugin, withRecord ? &m_editor.GetExposure() : nullptr);
  }
  template <class I>
  I* Find(const char* name) {
    // Null means either that the name is missing or that the object lacks interface I. Has tells
    // the two apart.
    Nimbal::Runtime::IDynamicObject* object = m_editor.GetAllObjects().Find(name);
    return object ? GetInterface<I>(*object) : nullptr;
  }
  bool Has(const char* name) { return m_editor.GetAllObjects().Find(name) != nullptr; }

  // The loop and the invoker come first because the models' constructors take references to them.
  // Members are destroyed in reverse order, so both models go while these still exist.
  Nimbal::System::CMessageLoop m_loop;
  CFakeThreadInvoker m_editorInvoker;
  // Targets outlive the editor model's proxies.
  CCaptureParam m_param;
  CCaptureParam m_otherParam;
  CCaptureCurve m_curve;
  CCaptureString m_text;
  CCaptureString m_otherText;
  CCaptureSurface m_surface;
  CAction m_action;
  CPluginModel m_plugin;
  CEditorModel m_editor;
};

TEST_F(PluginSkinModelProxiesTest, PublishesUnderTheModelIdOrTheBareNameWhenTheIdIsEmpty) {
  const struct {
    const char* id;
    const char* published;
    const char* absent;
  } cases[] = {{"plugin", "plugin.gain", "gain"}, {"", "gain", "plugin.gain"}};
  // Exposed once for both rounds, since clearing the editor model leaves the plug-in's exposed
  // objects alone.
  ExposeParam("gain", m_param);
  for (const auto& c : cases) {
    OnPlugin([&] { m_plugin.SetId(c.id); });
    EXPECT_TRUE(Create(false)) << c.id;
    // The parameter itself offers ICaptureParam too, so the cast is what proves that a thread-safe
    // proxy was published in its place.
    EXPECT_NE(nullptr, dynamic_cast<CCaptureParamMTProxy*>(Find<ICaptureParam>(c.published))) << c.id;
    EXPECT_FALSE(Has(c.absent)) << c.id;
    m_editorInvoker.DiscardPending();
    // Frees the names for the next round, after the queued refreshes were dropped as in TearDown.
    m_editor.Clear();
  }
}

TEST_F(PluginSkinModelProxiesTest, ReadsThePluginModelOnlyOnItsOwnThread) {
  ExposeParam("gain", m_param);
  ASSERT_TRUE(Create());
  // The zero off the thread would mean little if nothing had been read, so the count on the thread
  // is checked as well.
  EXPECT_GT(m_plugin.GetReadsOnThread(), 0);
  EXPECT_EQ(0, m_plugin.GetReadsOffThread());
}

TEST_F(PluginSkinModelProxiesTest, WithoutARecordPublishesEveryKindWithMask7AndNothingElse) {
  // Read-write objects carry their read-only member too, as in a skin model.
  Expose("s", [&](CDynamicObject& o) {
    o.AddInterface<IConstCaptureSurface>(&m_surface, false);
    o.AddInterface<ICaptureSurface>(&m_surface, false);
  });
  Expose("cs", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureSurface>(&m_surface, false); });
  Expose("c", [&](CDynamicObject& o) {
    o.AddInterface<IConstCaptureCurve>(&m_curve, false);
    o.AddInterface<ICaptureCurve>(&m_curve, false);
  });
  Expose("cc", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureCurve>(&m_curve, false); });
  ExposeParam("p", m_param);
  Expose("cp", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureParam>(&m_param, false); });
  Expose("t", [&](CDynamicObject& o) {
    o.AddInterface<IConstCaptureString>(&m_text, false);
    o.AddInterface<ICaptureString>(&m_text, false);
  });
  Expose("ct", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureString>(&m_text, false); });
  // An action and a bare info record are exposed as well. Neither gets a proxy, and neither makes
  // the call fail.
  Expose("go", [&](CDynamicObject& o) { o.AddInterface<IConstAction>(&m_action, false); });
  Expose("p_info", [&](CDynamicObject& o) { o.AddInterface<IConstParamInfo>(&m_param.GetParamInfo(), false); });

  EXPECT_TRUE(Create(false));
  const std::map<std::string, std::string> expected = {
      {"plugin.s", "surface 7"},        {"plugin.cs", "const surface 7"}, {"plugin.c", "curve 7"},
      {"plugin.cc", "const curve 7"},   {"plugin.p", "param 7"},          {"plugin.cp", "const param 7"},
      {"plugin.t", "string 7"},         {"plugin.ct", "const string 7"},
  };
  // Comparing the whole map also catches extra entries. An object with both members counts once
  // and as read-write: "s" is "surface 7", not "const surface 7".
  EXPECT_EQ(expected, m_editor.added);
  EXPECT_FALSE(Has("plugin.go"));
  EXPECT_FALSE(Has("plugin.p_info"));

  // The thread-safe proxy of each kind, with the sub-objects of mask 7.
  EXPECT_NE(nullptr, dynamic_cast<CCaptureSurfaceMTProxy*>(Find<ICaptureSurface>("plugin.s")));
  EXPECT_NE(nullptr, dynamic_cast<CConstCaptureSurfaceMTProxy*>(Find<IConstCaptureSurface>("plugin.cs")));
  // A proxy for a read-only object must not offer the writable interface.
  EXPECT_EQ(nullptr, Find<ICaptureSurface>("plugin.cs"));
  EXPECT_NE(nullptr, dynamic_cast<CCaptureCurveMTProxy*>(Find<ICaptureCurve>("plugin.c")));
  EXPECT_NE(nullptr, dynamic_cast<CConstCaptureCurveMTProxy*>(Find<IConstCaptureCurve>("plugin.cc")));
  EXPECT_NE(nullptr, dynamic_cast<CCaptureParamMTProxy*>(Find<ICaptureParam>("plugin.p")));
  EXPECT_NE(nullptr, dynamic_cast<CConstCaptureParamMTProxy*>(Find<IConstCaptureParam>("plugin.cp")));
  EXPECT_EQ(nullptr, Find<ICaptureParam>("plugin.cp"));
  EXPECT_NE(nullptr, dynamic_cast<CCaptureStringMTProxy*>(Find<ICaptureString>("plugin.t")));
  EXPECT_NE(nullptr, dynamic_cast<CConstCaptureStringMTProxy*>(Find<IConstCaptureString>("plugin.ct")));
  // Mask 7 brings the info records and the default along, but not the minimum.
  for (const char* sub : {"plugin.s.z_info", "plugin.cc.y_info", "plugin.p.info", "plugin.p.default"}) {
    EXPECT_TRUE(Has(sub)) << sub;
  }
  EXPECT_FALSE(Has("plugin.p.min"));
}

TEST_F(PluginSkinModelProxiesTest, TheRecordGivesTheMaskAndOnlyGatesStrings) {
  ExposeParam("gain", m_param);
  ExposeParam("level", m_otherParam);
  Expose("title", [&](CDynamicObject& o) {
    o.AddInterface<IConstCaptureString>(&m_text, false);
    o.AddInterface<ICaptureString>(&m_text, false);
  });
  Expose("label", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureString>(&m_otherText, false); });
  Expose("curve", [&](CDynamicObject& o) { o.AddInterface<IConstCaptureCurve>(&m_curve, false); });
  // References carry the published names, prefix included, and have to be in the record before
  // Create reads it. The level parameter and the label string are exposed but left out here, so
  // they must not appear.
  for (const char* name : {"plugin.gain", "plugin.gain.max", "plugin.title", "plugin.curve.y_info"}) {
    m_editor.GetExposure().AddReference(name);
  }

  EXPECT_TRUE(Create());
  // The two references to gain and gain.max add up to 16 + 1 = 17. For the curve, y_info alone
  // gives 2, without the 1 that stands for the object itself. A string gets 7 as soon as it is
  // referred to.
  const std::map<std::string, std::string> expected = {
      {"plugin.gain", "param 17"}, {"plugin.title", "string 7"}, {"plugin.curve", "const curve 2"}};
  EXPECT_EQ(expected, m_editor.added);
  EXPECT_TRUE(Has("plugin.gain.max"));
  EXPECT_FALSE(Has("plugin.curve"));  // only its axis records are referred to
  // Only y_info was referred to, yet x_info is there too: the axis records come together.
  EXPECT_TRUE(Has("plugin.curve.x_info"));
  EXPECT_FALSE(Has("plugin.level"));
  EXPECT_FALSE(Has("plugin.label"));
}

TEST_F(PluginSkinModelProxiesTest, ATakenNameFailsAndKeepsTheEarlierObject) {
  CCaptureParam earlier;
  // Occupies the name with a borrowed parameter before anything is published.
  ASSERT_TRUE(m_editor.AddParam("plugin.gain", &earlier, 1, false));
  ExposeParam("gain", m_param);
  ExposeParam("pan", m_otherParam);

  // One clash makes the result false without stopping the rest: pan is still published.
  EXPECT_FALSE(Create(false));
  EXPECT_EQ(&earlier, Find<ICaptureParam>("plugin.gain"));
  EXPECT_NE(nullptr, dynamic_cast<CCaptureParamMTProxy*>(Find<ICaptureParam>("plugin.pan")));
  // The refused proxy belongs to the editor model: it still follows its
  // target until the model is cleared, and refreshes nothing published.
  OnPlugin([&] { m_param.SetValue(0.75f); });
  // Runs the refresh that the change to 0.75 may have queued, to show that it leaves the earlier
  // object in place.
  m_editorInvoker.RunPending();
  EXPECT_EQ(&earlier, Find<ICaptureParam>("plugin.gain"));
}

TEST_F(PluginSkinModelProxiesTest, NothingIsPublishedWhenThePluginThreadDoesNotRun) {
  // Never started, so no command can run on its thread. The model below is therefore filled
  // directly on the test thread and not through OnPlugin.
  Nimbal::System::CMessageLoop stopped;
  CPluginModel plugin(stopped);
  CCaptureParam gain;
  ASSERT_TRUE(plugin.AddParam("gain", &gain, 1, false));
  ASSERT_TRUE(plugin.Expose("gain"));

  EXPECT_FALSE(CreatePluginSkinModelProxies(m_editor, plugin, nullptr));
  // The editor model records a proxy even when the base refuses it, so an empty map means that no
  // add was tried.
  EXPECT_TRUE(m_editor.added.empty());
}

TEST_F(PluginSkinModelProxiesTest, EditorSetsReachThePluginObjectOnItsThreadAndItsChangesComeBack) {
  ExposeParam("gain", m_param);
  ASSERT_TRUE(Create());  // nothing referred: nothing published
  EXPECT_FALSE(Has("plugin.gain"));
  // The record is read during Create, so a later reference needs another call. That call meets no
  // clash, because the first one published nothing.
  m_editor.GetExposure().AddReference("plugin.gain");
  ASSERT_TRUE(Create());
  ICaptureParam* gain = Find<ICaptureParam>("plugin.gain");
  ASSERT_NE(nullptr, gain);
  // The proxy starts with its target's 0.5 from SetUp, before the editor's queue has run.
  EXPECT_EQ(0.5f, gain->GetValue());

  // Atomic because the handler runs on the plug-in thread while the test thread reads the counts.
  std::atomic<int> changesOnPluginThread{0};
  std::atomic<int> changesElsewhere{0};
  CFunctionCommand onChange([&] { ++(m_loop.IsLoopThread() ? changesOnPluginThread : changesElsewhere); });
  OnPlugin([&] { m_param.GetValueChangedEventProvider().Connect(onChange); });

  gain->SetValue(0.25f);
  float onPlugin = 0;
  // Reads on the thread that owns the parameter. The single step from 0.5 to 0.25 has to give
  // exactly one change event, raised on that thread.
  OnPlugin([&] { onPlugin = m_param.GetValue(); });
  EXPECT_EQ(0.25f, onPlugin);
  EXPECT_EQ(1, changesOnPluginThread.load());
  EXPECT_EQ(0, changesElsewhere.load());

  OnPlugin([&] { m_param.SetValue(0.75f); });
  EXPECT_EQ(0.25f, gain->GetValue());  // not before the editor's refresh
  m_editorInvoker.RunPending();
  EXPECT_EQ(0.75f, gain->GetValue());

  // A state restored in the editor model refreshes its proxies at once.
  OnPlugin([&] { m_param.SetValue(1.0f); });
  // Drops the refresh for 1.0, so the new value can reach the proxy through SetState alone.
  m_editorInvoker.DiscardPending();
  // Holds no value for gain, so the 1.0 read below comes from the target and not from the state.
  CSkinModel::CState empty;
  m_editor.SetState(empty);
  EXPECT_EQ(1.0f, gain->GetValue());
  // The handler is a local while the parameter lives on in the fixture, so the link is cut while
  // both exist.
  OnPlugin([&] { m_param.GetValueChangedEventProvider().Disconnect(&onChange); });
}

}  // namespace
