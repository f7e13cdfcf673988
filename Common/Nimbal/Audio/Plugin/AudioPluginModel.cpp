/*
 * Loads, shares, saves and releases the skin models of one plug-in instance. SetConnections copies
 * the record, then loads the shared model and after it the instance model, whose loader call
 * receives the shared one. Work on a model is wrapped in a command and passed through RunOnLoop,
 * so the model pointers and the shared table change on the loop thread while the caller waits.
 * Shared models sit in a table keyed by file path, with a count of the instances that hold them.
 * The outcome of a load goes into the load report.
 */
#include "Nimbal/Audio/Plugin/AudioPluginModel.h"

#include <cstdio>
#include <string>
#include <unordered_map>

#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/MemDataObject.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

const char kDefaultStateName[] = "model";

// One shared skin model per model file, counted by the instances that hold it.
// Its event fires on every change of the count.
struct SSharedEntry : public Core::CEventProvider {
  IPluginSkinModel* model = nullptr;  // owned
  int count = 0;
};

// Touched only on the loop thread. Lasting: an instance that exit destroys
// after the module's statics still hands its entry back.
std::unordered_map<std::string, SSharedEntry*>& SharedTable() {
  // The key is the path text as the data paths give it, so two spellings of one file get two
  // entries and two models.
  return Core::LastingInstance<std::unordered_map<std::string, SSharedEntry*>>();
}

// Gives back one reference; the last one deletes the model and the entry. Listeners are notified
// before the check, so at zero they still see a live model. An entry about to reach zero must
// already be out of the table, or the table would keep a dangling pointer.
void ReleaseSharedEntry(SSharedEntry* entry) {
  --entry->count;
  entry->Notify();
  if (entry->count > 0) return;
  delete entry->model;
  delete entry;
}

// Warnings do not count: a model that loads with warnings alone is used.
bool HasErrors(const CoreUtilities::CMemMessageLog& log) { return log.GetCount(Core::IMessageLog::kError) > 0; }

// A model that failed to load is dropped, but its errors must not vanish.
void ReportErrors(const CoreUtilities::CMemMessageLog& log, const char* file, Core::IMessageLog* target) {
  for (int i = 0; i < log.GetEntryCount(); ++i) {
    const CoreUtilities::CMemMessageLog::CEntry& entry = log.GetEntry(i);
    if (entry.type != Core::IMessageLog::kError) continue;
    const std::string text = std::string(file) + ": " + entry.text.GetString();
    if (target != nullptr) {
      target->Log(Core::IMessageLog::kError, text.c_str(), entry.level);
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
}

// Saving and restoring both take the object name from here. If a model's identifier changes, state
// saved under the old name is no longer found and the persistent objects take their defaults.
const char* StateName(const IPluginSkinModel& model) {
  const char* id = model.GetId();
  return id != nullptr && id[0] != '\0' ? id : kDefaultStateName;
}

}  // namespace

// Both commands carry a pointer to this object, and connected models refer to the commands, so the
// models have to be disconnected before it goes.
CAudioPluginModel::CAudioPluginModel(IPluginSkinModelLoader* loader)
    : m_loader(loader),
      m_skinModel(nullptr),
      m_sharedSkinModel(nullptr),
      m_persistentChangedCommand(this, &CAudioPluginModel::NotifyPersistentChanged),
      m_notifyingChangedCommand(this, &CAudioPluginModel::NotifyNotifyingChanged) {}

// The instance model goes first because it was loaded with a pointer to the shared one. The null
// checks keep an instance that holds nothing from acquiring the loop thread just to release
// nothing.
CAudioPluginModel::~CAudioPluginModel() {
  if (m_skinModel != nullptr) RunOnLoop(&CAudioPluginModel::ClearModel);
  if (m_sharedSkinModel != nullptr) RunOnLoop(&CAudioPluginModel::ReleaseSharedModel);
}

// Looked up at each use, so a loader registered after construction is found by the next load.
IPluginSkinModelLoader* CAudioPluginModel::GetLoader() const {
  return m_loader != nullptr ? m_loader : GetPluginSkinModelLoader();
}

bool CAudioPluginModel::RunOnLoop(Core::ICommand& command) const {
  System::CMessageLoopThread* loop = m_loopThread.Get();
  return loop != nullptr && loop->Invoke(&command, false);
}

// The command lives in this stack frame, which works only because the other overload waits until
// it has run.
void CAudioPluginModel::RunOnLoop(void (CAudioPluginModel::*operation)()) {
  Core::TCommand<CAudioPluginModel> command(this, operation);
  RunOnLoop(command);
}

void CAudioPluginModel::SetConnections(const IPluginGUIConnections* connections) {
  m_loadReport.Empty();
  if (connections != nullptr) {
    m_connections.CopyFrom(*connections);
    LoadSharedModelIfNeeded();
    ReloadModel();
    return;
  }
  m_connections.Clear();
  if (m_skinModel != nullptr) RunOnLoop(&CAudioPluginModel::ClearModel);
  if (m_sharedSkinModel != nullptr) RunOnLoop(&CAudioPluginModel::ReleaseSharedModel);
}

void CAudioPluginModel::GetModelFileName(Core::CCharString& out) const {
  const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  out = paths != nullptr ? paths->GetModelFilePath() : "";
}

void CAudioPluginModel::GetSharedModelFileName(Core::CCharString& out) const {
  const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
  out = paths != nullptr ? paths->GetSharedModelFilePath() : "";
}

// Fills an empty slot only: while a shared model is held, a record naming another shared file does
// not replace it. SetConnections with null releases it first.
void CAudioPluginModel::LoadSharedModelIfNeeded() {
  if (m_sharedSkinModel != nullptr) return;
  Core::CCharString file;
  GetSharedModelFileName(file);
  if (file.GetString()[0] == '\0') return;
  if (System::CFilePath::Exists(file.GetString())) {
    RunOnLoop(&CAudioPluginModel::LoadSharedModel);
  } else {
    ReportLoad("shared model", file.GetString(), "not found", nullptr);
  }
}

// The old model is cleared before the new file is looked at, so a missing or faulty file leaves
// the instance without a model, not with the previous one.
void CAudioPluginModel::ReloadModel() {
  if (m_skinModel != nullptr) RunOnLoop(&CAudioPluginModel::ClearModel);
  Core::CCharString file;
  GetModelFileName(file);
  if (file.GetString()[0] == '\0') return;
  if (System::CFilePath::Exists(file.GetString())) {
    RunOnLoop(&CAudioPluginModel::LoadModel);
  } else {
    ReportLoad("model", file.GetString(), "not found", nullptr);
  }
}

// Runs inside a command from RunOnLoop, which has already found the loop thread non-null; that is
// why it is not checked here.
IPluginSkinModel* CAudioPluginModel::CreateModel() {
  IPluginSkinModelLoader* loader = GetLoader();
  if (loader == nullptr) return nullptr;
  System::CMessageLoopThread* loop = m_loopThread.Get();
  return loader->CreateModel(&loop->GetTimerSerializer(), loop);
}

void CAudioPluginModel::LoadModel() {
  IPluginSkinModel* model = CreateModel();
  // Stored before the outcome is known because the report lines need it; the failure paths below
  // empty it again.
  GetModelFileName(m_modelFile);
  if (model == nullptr) {
    ReportLoad("model", m_modelFile.GetString(), "not loaded: no skin model loader", nullptr);
    m_modelFile.Empty();
    return;
  }
  m_skinModel = model;
  CoreUtilities::CMemMessageLog log;
  // The log lives only for this call, so before the return the model must either be deleted or
  // have its log set back to null.
  model->SetLoadLog(&log);
  // The loader needs no null check here: CreateModel returned a model, so there is one. The shared
  // model passed last may be null.
  GetLoader()->LoadPluginModel(m_modelFile.GetString(), *model, m_connections, log, &m_persistentChangedCommand,
                               &m_notifyingChangedCommand, m_sharedSkinModel);
  m_loopThread.Get()->GetTimerSerializer().ResetElapsedTimes();
  if (HasErrors(log)) {
    // A model that did not load cleanly is not used.
    ReportLoad("model", m_modelFile.GetString(), "not used: it has errors", &log);
    ReportErrors(log, m_modelFile.GetString(), m_diagnosticLog);
    delete model;
    m_skinModel = nullptr;
    m_modelFile.Empty();
    return;
  }
  ReportLoad("model", m_modelFile.GetString(), "loaded", &log);
  ConnectCommands(*model);
  model->SetLoadLog(nullptr);
}

void CAudioPluginModel::LoadSharedModel() {
  GetSharedModelFileName(m_sharedModelFile);
  const std::string key(m_sharedModelFile.GetString());
  // Lookup and insertion happen within one command on the loop thread, so two instances cannot
  // both load the same path.
  auto found = SharedTable().find(key);
  if (found != SharedTable().end()) {
    SSharedEntry* entry = found->second;
    ++entry->count;
    entry->Notify();
    m_sharedSkinModel = entry->model;
    // Without a log: the warnings of the load went to the report of the instance that performed
    // it.
    ReportLoad("shared model", m_sharedModelFile.GetString(), "reused", nullptr);
  } else {
    IPluginSkinModel* model = CreateModel();
    if (model == nullptr) {
      ReportLoad("shared model", m_sharedModelFile.GetString(), "not loaded: no skin model loader", nullptr);
      m_sharedModelFile.Empty();
      return;
    }
    SSharedEntry* entry = new SSharedEntry;
    entry->model = model;
    // Set before the load so that, on errors, ReleaseSharedEntry takes the count from 1 to 0 and
    // deletes model and entry.
    entry->count = 1;
    CoreUtilities::CMemMessageLog log;
    model->SetLoadLog(&log);
    GetLoader()->LoadSharedModel(m_sharedModelFile.GetString(), *model, log);
    m_loopThread.Get()->GetTimerSerializer().ResetElapsedTimes();
    if (HasErrors(log)) {
      ReportLoad("shared model", m_sharedModelFile.GetString(), "not used: it has errors", &log);
      ReportErrors(log, m_sharedModelFile.GetString(), m_diagnosticLog);
      // The next SetConnections with a record tries again.
      ReleaseSharedEntry(entry);
      m_sharedSkinModel = nullptr;
      m_sharedModelFile.Empty();
      return;
    }
    // Entered only after a clean load, so other instances never find a model with errors, and the
    // failure path has nothing to erase.
    SharedTable()[key] = entry;
    m_sharedSkinModel = model;
    ReportLoad("shared model", m_sharedModelFile.GetString(), "loaded", &log);
    model->SetLoadLog(nullptr);
  }
  // Reached by both branches: each instance connects its own commands, so one change in the shared
  // model reaches every instance that holds it.
  ConnectCommands(*m_sharedSkinModel);
}

void CAudioPluginModel::ClearModel() {
  if (m_skinModel != nullptr) {
    DisconnectCommands(*m_skinModel);
    delete m_skinModel;
  }
  m_skinModel = nullptr;
  m_modelFile.Empty();
}

// The commands come off before the reference is given back: the model may be deleted with it, or
// live on for other instances and must then no longer call this one. The file name is emptied last
// because the lookup needs it.
void CAudioPluginModel::ReleaseSharedModel() {
  if (m_sharedSkinModel != nullptr) DisconnectCommands(*m_sharedSkinModel);
  m_sharedSkinModel = nullptr;
  auto found = SharedTable().find(std::string(m_sharedModelFile.GetString()));
  if (found != SharedTable().end()) {
    SSharedEntry* entry = found->second;
    // With two holders, the first release finds 2, leaves the entry in the table and lowers it to
    // 1. The second finds 1, erases the entry, and ReleaseSharedEntry then reaches 0 and deletes
    // it.
    if (entry->count == 1) SharedTable().erase(found);
    ReleaseSharedEntry(entry);
  }
  m_sharedModelFile.Empty();
}

void CAudioPluginModel::ConnectCommands(IPluginSkinModel& model) {
  model.GetTrackedChangeEvent().Connect(&m_notifyingChangedCommand);
  model.GetPersistentChangeEvent().Connect(&m_persistentChangedCommand);
}

void CAudioPluginModel::DisconnectCommands(IPluginSkinModel& model) {
  model.GetPersistentChangeEvent().Disconnect(&m_persistentChangedCommand);
  model.GetTrackedChangeEvent().Disconnect(&m_notifyingChangedCommand);
}

void CAudioPluginModel::ReportLoad(const char* kind, const char* file, const char* outcome,
                                   const CoreUtilities::CMemMessageLog* log) {
  Core::CCharString line;
  line.Format("%s: %s %s\n", kind, file, outcome);
  m_loadReport.Append(line.GetString());
  // The parser's progress messages (information) would only bury these.
  for (int i = 0; log != nullptr && i < log->GetEntryCount(); ++i) {
    const CoreUtilities::CMemMessageLog::CEntry& entry = log->GetEntry(i);
    if (entry.type != Core::IMessageLog::kError && entry.type != Core::IMessageLog::kWarning) continue;
    line.Format("  %s: %s\n", entry.type == Core::IMessageLog::kError ? "error" : "warning", entry.text.GetString());
    m_loadReport.Append(line.GetString());
  }
}

void CAudioPluginModel::GetReport(Core::CCharString& out) const {
  out = m_loadReport;
  if (m_skinModel == nullptr) return;
  out.Append("objects:\n");
  // The command keeps only a pointer to the caller's string, which stays valid because the caller
  // waits.
  Core::TArgCommandWrapper<Core::TConstArgCommand<CAudioPluginModel, Core::CCharString*>> command(
      this, &CAudioPluginModel::DescribeObjectsOnLoop, &out);
  RunOnLoop(command);
}

void CAudioPluginModel::DescribeObjectsOnLoop(Core::CCharString* out) const {
  if (m_skinModel != nullptr) m_skinModel->DescribeExposedObjects(*out);
}

bool CAudioPluginModel::Serialize(Serialization::IWriteDataStream& stream) const {
  if (m_skinModel == nullptr) return true;
  Core::TArgCommandWrapper<Core::TConstArgCommand<CAudioPluginModel, Serialization::IWriteDataStream*>> command(
      this, &CAudioPluginModel::SerializeOnLoop, &stream);
  RunOnLoop(command);
  return true;
}

bool CAudioPluginModel::DeSerialize(const Serialization::IReadDataStream& stream) {
  if (m_skinModel == nullptr) return true;
  Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginModel, const Serialization::IReadDataStream*>> command(
      this, &CAudioPluginModel::DeSerializeOnLoop, &stream);
  RunOnLoop(command);
  return true;
}

void CAudioPluginModel::SerializeOnLoop(Serialization::IWriteDataStream* stream) const {
  if (m_skinModel == nullptr) return;
  stream->WriteObject(StateName(*m_skinModel), *m_skinModel);
}

void CAudioPluginModel::DeSerializeOnLoop(const Serialization::IReadDataStream* stream) {
  if (m_skinModel == nullptr) return;
  if (stream->ReadObject(StateName(*m_skinModel), *m_skinModel)) return;
  // No stored state (or a damaged one): the persistent objects take their defaults.
  Serialization::CMemDataObject empty;
  m_skinModel->DeSerialize(empty);
}

// The cast selects the const overload of GetSkinModel; the member points to a non-const model even
// inside a const method.
const SkinEngine::ISkinModel* CAudioPluginModel::GetSkinModel() const {
  return m_skinModel != nullptr ? static_cast<const IPluginSkinModel*>(m_skinModel)->GetSkinModel() : nullptr;
}

// Fetch the pointer again after SetConnections, which deletes the instance model before it loads
// another.
SkinEngine::ISkinModel* CAudioPluginModel::GetSkinModel() {
  return m_skinModel != nullptr ? m_skinModel->GetSkinModel() : nullptr;
}

const SkinEngine::ISkinModel* CAudioPluginModel::GetSharedSkinModel() const {
  return m_sharedSkinModel != nullptr ? static_cast<const IPluginSkinModel*>(m_sharedSkinModel)->GetSkinModel()
                                      : nullptr;
}

SkinEngine::ISkinModel* CAudioPluginModel::GetSharedSkinModel() {
  return m_sharedSkinModel != nullptr ? m_sharedSkinModel->GetSkinModel() : nullptr;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
