/*
 * Tests how CAudioPluginModel creates, shares, saves and releases skin models, using a fake loader
 * and fake models that write down each call and the thread it ran on. The fixture puts two model
 * files on disk, and SetConnections with its record makes the model under test call the loader,
 * for the shared model first and then for the instance's own. The tests compare the recorded
 * calls, the count of live models and the thread ids. The loader has to outlive the models,
 * because their destructors still record into it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/AudioPluginModel.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "support/EventRecorder.h"
#include "support/FunctionCommand.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

using namespace Nimbal::Audio::Plugin;
using Nimbal::Serialization::CMemDataObject;

namespace {

// The kernel's thread id is used because it is also the name of the thread's entry under
// /proc/self/task.
long ThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

// The kernel removes a thread's entry when the thread is gone, so a failing stat means that it has
// ended.
bool ThreadAlive(long tid) {
  struct stat info;
  return stat(("/proc/self/task/" + std::to_string(tid)).c_str(), &info) == 0;
}

class CFakeLoader;

// Stands in for a skin data model: one persistent value (default 0) and the
// two change events. Every call records the thread it runs on.
class CFakeSkinModel : public IPluginSkinModel {
public:
  CFakeSkinModel(CFakeLoader& loader, Nimbal::System::IThreadInvoker* invoker);
  ~CFakeSkinModel() override;

  const char* GetId() const override { return id.c_str(); }
  void SetLoadLog(Nimbal::Core::IMessageLog* log) override { loadLog = log; }
  Nimbal::Core::IEventProvider& GetPersistentChangeEvent() override { return persistentEvent; }
  Nimbal::Core::IEventProvider& GetTrackedChangeEvent() override { return trackedEvent; }
  Nimbal::SkinEngine::ISkinModel* GetSkinModel() override { return nullptr; }
  const Nimbal::SkinEngine::ISkinModel* GetSkinModel() const override { return nullptr; }
  bool Serialize(Nimbal::Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override;

  // Fires both events on the model's own thread, as a changed object would.
  void FireChange() {
    // The command lives on this stack frame and the tests read their recorder straight after the
    // call, so the invocation has to be finished on return. The order of the two notifications is
    // the order that the relay test expects in its log.
    NimbalTest::CFunctionCommand fire([this] {
      persistentEvent.Notify();
      trackedEvent.Notify();
    });
    invoker->Invoke(&fire, false);
  }

  CFakeLoader& loader;
  Nimbal::System::IThreadInvoker* invoker;
  std::string id;
  int value = 0;
  Nimbal::Core::IMessageLog* loadLog = nullptr;
  // The shared model passed in at load time, kept so that tests can check which one the instance
  // model was linked to.
  IPluginSkinModel* linkedShared = nullptr;
  Nimbal::Core::CEventProvider persistentEvent;
  Nimbal::Core::CEventProvider trackedEvent;
};

class CFakeLoader : public IPluginSkinModelLoader {
public:
  IPluginSkinModel* CreateModel(Nimbal::System::ITimerProvider* timers,
                                Nimbal::System::IThreadInvoker* invoker) override {
    Record("create");
    EXPECT_NE(nullptr, timers);
    return new CFakeSkinModel(*this, invoker);
  }
  bool LoadPluginModel(const char* file, IPluginSkinModel& model, const IPluginGUIConnections& connections,
                       Nimbal::Core::IMessageLog& log, Nimbal::Core::ICommand* persistentChanged,
                       Nimbal::Core::ICommand* notifyingChanged, IPluginSkinModel* shared) override {
    Record(std::string("load ") + Name(file));
    // The cast holds because the models handed to the loader come from its own CreateModel. The
    // log has to be attached to the model before loading starts, which the next check verifies.
    auto& fake = static_cast<CFakeSkinModel&>(model);
    EXPECT_EQ(&log, fake.loadLog);
    EXPECT_NE(nullptr, connections.GetDataPaths());
    EXPECT_NE(nullptr, persistentChanged);
    EXPECT_NE(nullptr, notifyingChanged);
    fake.id = modelId;
    fake.linkedShared = shared;
    if (failModel) log.Log(Nimbal::Core::IMessageLog::kError, "bad model", 0);
    return !failModel;
  }
  bool LoadSharedModel(const char* file, IPluginSkinModel& model, Nimbal::Core::IMessageLog& log) override {
    Record(std::string("shared ") + Name(file));
    EXPECT_EQ(&log, static_cast<CFakeSkinModel&>(model).loadLog);
    // Counts down, so a value of 1 fails the first load and lets the next succeed. failModel, in
    // contrast, stays on until a test resets it.
    if (sharedFailures > 0) {
      --sharedFailures;
      log.Log(Nimbal::Core::IMessageLog::kError, "bad shared model", 0);
      return false;
    }
    return true;
  }

  // Runs on the models' thread while the test reads from its own, hence the lock. Calls and
  // Threads return copies for the same reason.
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
    threads.insert(ThreadId());
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  std::set<long> Threads() {
    std::lock_guard<std::mutex> lock(mutex);
    return threads;
  }
  // Cuts the folder off, so that expected calls don't depend on the temporary path. Without a
  // slash, npos + 1 wraps to 0 and the whole name remains.
  static std::string Name(const char* file) {
    const std::string path(file);
    return path.substr(path.rfind('/') + 1);
  }

  std::string modelId;
  bool failModel = false;
  int sharedFailures = 0;
  std::atomic<int> live{0};

private:
  std::mutex mutex;
  std::vector<std::string> calls;
  std::set<long> threads;
};

CFakeSkinModel::CFakeSkinModel(CFakeLoader& owner, Nimbal::System::IThreadInvoker* loop)
    : loader(owner), invoker(loop) {
  ++loader.live;
}

CFakeSkinModel::~CFakeSkinModel() {
  loader.Record("delete");
  --loader.live;
}

bool CFakeSkinModel::Serialize(Nimbal::Serialization::IWriteDataStream& stream) const {
  loader.Record("save");
  return stream.WriteInt("value", value);
}

bool CFakeSkinModel::DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) {
  loader.Record("restore");
  // Reset before reading, so that a stream without the value leaves the default 0 and not the 7 of
  // an earlier restore.
  value = 0;
  return stream.ReadInt("value", &value);
}

struct SValueReader : public Nimbal::Serialization::IDeSerialize {
  bool DeSerialize(const Nimbal::Serialization::IReadDataStream& stream) override {
    return stream.ReadInt("value", &value);
  }
  // Starts at -1, which differs from the model's default 0, so a value that was not read can be
  // noticed.
  int value = -1;
};

// A bundle whose data folder holds both model files.
class PluginModel : public ::testing::Test {
protected:
  // The path object is built from temp, which is therefore declared before it. Each ofstream is a
  // temporary that closes at the end of its statement, so both files are complete before a test
  // connects.
  PluginModel() : paths(temp.Join("Tarnix").c_str(), nullptr) {
    const std::string folder = temp.Join("Tarnix data");
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Model").c_str(), 0700);
    std::ofstream(paths.GetModelFilePath()) << "model";
    std::ofstream(paths.GetSharedModelFilePath()) << "shared";
    record.dataPaths = &paths;
  }

  CFakeSkinModel* Instance(const CAudioPluginModel& model) {
    return static_cast<CFakeSkinModel*>(model.GetPluginSkinModel());
  }
  CFakeSkinModel* Shared(const CAudioPluginModel& model) {
    return static_cast<CFakeSkinModel*>(model.GetSharedPluginSkinModel());
  }

  NimbalTest::CTempFolder temp;
  CAudioPluginDllFilePaths paths;
  CGUIConnections record;
  CFakeLoader loader;
};

// The first connection creates and loads the shared model and then its own; the second adds only
// its own, which makes three live models. Releasing the first leaves two, and the end of the block
// leaves none.
TEST_F(PluginModel, InstancesShareOneSharedModelUntilTheLastReleasesIt) {
  {
    CAudioPluginModel first(&loader);
    CAudioPluginModel second(&loader);
    first.SetConnections(&record);
    second.SetConnections(&record);
    EXPECT_EQ((std::vector<std::string>{"create", "shared shared.model", "create", "load model.model", "create",
                                        "load model.model"}),
              loader.Calls());
    ASSERT_NE(nullptr, Shared(first));
    EXPECT_EQ(Shared(first), Shared(second));
    ASSERT_NE(nullptr, Instance(first));
    EXPECT_NE(Instance(first), Instance(second));
    EXPECT_EQ(Shared(first), Instance(second)->linkedShared);
    EXPECT_EQ(nullptr, first.GetSkinModel());  // the fake has no skin-engine model behind it
    EXPECT_EQ(3, loader.live);

    first.SetConnections(nullptr);
    EXPECT_EQ(nullptr, Instance(first));
    EXPECT_EQ(nullptr, Shared(first));
    EXPECT_EQ(2, loader.live);  // the shared model stays with the second instance
  }
  EXPECT_EQ(0, loader.live);
  // All model work ran on one thread, and not on the caller's.
  const std::set<long> threads = loader.Threads();
  // The size is asserted first because the next line dereferences begin().
  ASSERT_EQ(1u, threads.size());
  EXPECT_NE(ThreadId(), *threads.begin());
}

// The second connection deletes the old instance model before it creates the new one, and no
// second "shared" call appears. Two models are alive at the end, as after the first connection.
TEST_F(PluginModel, ReconnectingReloadsTheInstanceModelAndKeepsTheSharedOne) {
  CAudioPluginModel model(&loader);
  model.SetConnections(&record);
  model.SetConnections(&record);
  EXPECT_EQ((std::vector<std::string>{"create", "shared shared.model", "create", "load model.model", "delete",
                                      "create", "load model.model"}),
            loader.Calls());
  EXPECT_NE(nullptr, Instance(model));
  EXPECT_EQ(2, loader.live);
}

// A change in an instance model reaches its owner alone, so "second" is missing from the first
// log. A change in the shared model reaches both holders until one of them disconnects.
TEST_F(PluginModel, ModelChangesReachTheRelayEventsOfEveryHolder) {
  CAudioPluginModel first(&loader);
  CAudioPluginModel second(&loader);
  first.SetConnections(&record);
  second.SetConnections(&record);
  NimbalTest::CEventRecorder recorder;
  first.GetPersistentChangedEvent().Connect(recorder.Listener("first"));
  first.GetNotifyingPersistentChangedEvent().Connect(recorder.Listener("first-notifying"));
  second.GetPersistentChangedEvent().Connect(recorder.Listener("second"));
  Instance(first)->FireChange();
  EXPECT_EQ("first first-notifying", recorder.Log());
  recorder.Clear();
  Shared(first)->FireChange();
  EXPECT_EQ(1, recorder.Count("first"));
  EXPECT_EQ(1, recorder.Count("second"));
  // A released model no longer reaches the instance.
  first.SetConnections(nullptr);
  recorder.Clear();
  Shared(second)->FireChange();
  EXPECT_EQ("second", recorder.Log());
}

TEST_F(PluginModel, TheLastModelJoinsTheLoopThreadAndALaterOneMakesANewOne) {
  long firstThread = 0;
  {
    CAudioPluginModel model(&loader);
    model.SetConnections(&record);
    ASSERT_EQ(1u, loader.Threads().size());
    firstThread = *loader.Threads().begin();
    EXPECT_TRUE(ThreadAlive(firstThread));
  }
  // Waits instead of checking once, since the thread's entry under /proc may outlast the join for
  // a moment.
  EXPECT_TRUE(NimbalTest::WaitUntil([&] { return !ThreadAlive(firstThread); }));

  CAudioPluginModel later(&loader);
  later.SetConnections(&record);
  ASSERT_NE(nullptr, Instance(later));
  std::set<long> threads = loader.Threads();
  threads.erase(firstThread);
  ASSERT_EQ(1u, threads.size());
  EXPECT_TRUE(ThreadAlive(*threads.begin()));
}

// Covers three ways of having nothing to load: no record, a record without paths, and paths to
// files that don't exist. The last comes at the end because the report describes the latest
// connection. Saving and restoring still succeed, with nothing stored.
TEST_F(PluginModel, NothingToLoadInvokesNothing) {
  CGUIConnections noPaths;
  CAudioPluginDllFilePaths missing(temp.Join("Other").c_str(), nullptr);
  CGUIConnections missingFiles;
  missingFiles.dataPaths = &missing;
  CAudioPluginModel model(&loader);
  model.SetConnections(nullptr);
  model.SetConnections(&noPaths);
  model.SetConnections(&missingFiles);
  Nimbal::Core::CCharString report;
  model.GetReport(report);
  const std::string models = missing.GetModelFilePath();
  const std::string shared = missing.GetSharedModelFilePath();
  EXPECT_EQ("shared model: " + shared + " not found\nmodel: " + models + " not found\n", report.GetString());
  CMemDataObject state;
  EXPECT_TRUE(model.Serialize(state));
  EXPECT_EQ(0, state.GetValueCount());
  EXPECT_TRUE(model.DeSerialize(state));
  model.SetConnections(nullptr);
  EXPECT_EQ(nullptr, model.GetPluginSkinModel());
  EXPECT_EQ(nullptr, model.GetSharedSkinModel());
  EXPECT_TRUE(loader.Calls().empty());

  // Without a loader there are no skin models at all.
  CAudioPluginModel unloaded;
  unloaded.SetConnections(&record);
  EXPECT_EQ(nullptr, unloaded.GetPluginSkinModel());
}

// Both loads fail at first, and both models are deleted, so none is alive. The errors have to
// survive this: the instance model's goes to the diagnostic log behind its file name, and the
// report lists both.
TEST_F(PluginModel, ALoggedErrorLeavesNoModelAndTheSharedLoadIsRetried) {
  loader.failModel = true;
  loader.sharedFailures = 1;
  CAudioPluginModel model(&loader);
  Nimbal::CoreUtilities::CMemMessageLog diagnostics;
  model.SetDiagnosticLog(&diagnostics);
  model.SetConnections(&record);
  EXPECT_EQ(nullptr, model.GetPluginSkinModel());
  Nimbal::Core::CCharString file;
  model.GetModelFileName(file);
  bool reported = false;
  for (int i = 0; i < diagnostics.GetEntryCount(); ++i) {
    reported = reported || std::string(diagnostics.GetEntry(i).text.GetString()) == std::string(file.GetString()) + ": bad model";
  }
  EXPECT_TRUE(reported);  // the dropped model's error is not lost
  EXPECT_EQ(nullptr, model.GetSharedPluginSkinModel());
  EXPECT_EQ(0, loader.live);
  // Tools see why: each model's outcome with the errors of its load.
  const std::string models = paths.GetModelFilePath();
  const std::string shared = paths.GetSharedModelFilePath();
  Nimbal::Core::CCharString report;
  model.GetReport(report);
  EXPECT_EQ("shared model: " + shared + " not used: it has errors\n  error: bad shared model\n" +
                "model: " + models + " not used: it has errors\n  error: bad model\n",
            report.GetString());

  // Only this flag needs resetting, as the single shared failure is already used up. Connecting
  // again is enough to retry both loads.
  loader.failModel = false;
  model.SetConnections(&record);
  model.GetReport(report);
  EXPECT_EQ("shared model: " + shared + " loaded\nmodel: " + models + " loaded\nobjects:\n", report.GetString());
  EXPECT_NE(nullptr, model.GetPluginSkinModel());
  ASSERT_NE(nullptr, model.GetSharedPluginSkinModel());
  EXPECT_EQ(model.GetSharedPluginSkinModel(), Instance(model)->linkedShared);
}

// The state object is named after the model's identifier, or "model" when the identifier has no
// characters. Each pass saves a 7, restores it into another instance and then restores from an
// empty state.
TEST_F(PluginModel, StateIsStoredUnderTheModelIdentifierOrModel) {
  for (const char* id : {"", "mixer"}) {
    SCOPED_TRACE(id);
    // Set before connecting, because the fake model takes its identifier while it is loaded.
    loader.modelId = id;
    const std::string name = id[0] != '\0' ? id : "model";
    CAudioPluginModel model(&loader);
    model.SetConnections(&record);
    Instance(model)->value = 7;
    CMemDataObject state;
    EXPECT_TRUE(model.Serialize(state));
    EXPECT_EQ(1, state.GetValueCount());
    SValueReader inner;
    ASSERT_TRUE(state.ReadObject(name.c_str(), inner));
    EXPECT_EQ(7, inner.value);

    CAudioPluginModel restored(&loader);
    restored.SetConnections(&record);
    EXPECT_TRUE(restored.DeSerialize(state));
    EXPECT_EQ(7, Instance(restored)->value);
    // A state without the model's object brings back the defaults.
    CMemDataObject empty;
    EXPECT_TRUE(restored.DeSerialize(empty));
    EXPECT_EQ(0, Instance(restored)->value);
  }
  // Each pass releases its models, so more than one loop thread may have been used. The check is
  // therefore only that the test's own thread made none of the recorded calls, saving and
  // restoring included.
  const std::set<long> threads = loader.Threads();
  EXPECT_EQ(0u, threads.count(ThreadId()));
}

}  // namespace
