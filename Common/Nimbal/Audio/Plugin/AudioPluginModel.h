#pragma once
// The skin data models of one plug-in instance: its own model, built from
// "model.model" over the instance's DSP objects, and a reference on the model
// built from "shared.model" that every instance of the bundle shares. Their
// persistent objects belong to the saved plug-in state.
//
// All work on skin models runs on the bundle's one message-loop thread, which
// the first plug-in model to need it creates and the last one to go joins; the
// caller waits while it runs. The models' timers and deferred commands use that
// thread too, so a model is never built, read or destroyed while its own work
// runs.

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/PluginSkinModel.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/SingletonInstance.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/MTEventProvider.h"
#include "Nimbal/System/MessageLoopThread.h"

namespace Nimbal {
namespace CoreUtilities {
class CMemMessageLog;
}
namespace Audio {
namespace Plugin {

class IAudioPluginModel {
public:
  // The instance's skin model, null when none is loaded. [main]
  virtual const SkinEngine::ISkinModel* GetSkinModel() const = 0;
  virtual SkinEngine::ISkinModel* GetSkinModel() = 0;
  // The shared skin model, null when none is loaded. [main]
  virtual const SkinEngine::ISkinModel* GetSharedSkinModel() const = 0;
  virtual SkinEngine::ISkinModel* GetSharedSkinModel() = 0;
  // A persistent object of either model changed value. [any]
  virtual Core::IEventProvider& GetPersistentChangedEvent() = 0;
  // A persistent object registered with notification changed value. [any]
  virtual Core::IEventProvider& GetNotifyingPersistentChangedEvent() = 0;
  virtual ~IAudioPluginModel() {}
};

class CAudioPluginModel : public virtual IAudioPluginModel, public virtual Serialization::ISerializable {
public:
  typedef Core::TSingletonInstance<System::CMessageLoopThread, System::CCriticalSection> LoopThreadHolder;

  // Nothing loaded and no thread yet. Without a loader the one registered for
  // the bundle is used at each load (none: no skin models). [main]
  explicit CAudioPluginModel(IPluginSkinModelLoader* loader = nullptr);
  CAudioPluginModel(const CAudioPluginModel&) = delete;
  CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;
  // Releases both models on the loop thread, then the thread itself. [main]
  ~CAudioPluginModel() override;

  // With a record: keeps a copy of its pointers, loads the shared model when
  // this instance has none and (re)loads the instance model. With null: forgets
  // the pointers and releases both models. [main]
  void SetConnections(const IPluginGUIConnections* connections);

  // The model files named by the connections' data paths ("" without). [main]
  void GetModelFileName(Core::CCharString& out) const;
  void GetSharedModelFileName(Core::CCharString& out) const;

  // The instance model's state as one object named by the model's identifier
  // (or "model"); nothing without a model. Always true. [main]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Reads that object; a missing or unreadable one brings the persistent
  // objects back to their defaults. Always true. [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;

  const SkinEngine::ISkinModel* GetSkinModel() const override;
  SkinEngine::ISkinModel* GetSkinModel() override;
  const SkinEngine::ISkinModel* GetSharedSkinModel() const override;
  SkinEngine::ISkinModel* GetSharedSkinModel() override;
  Core::IEventProvider& GetPersistentChangedEvent() override { return m_persistentChanged; }
  Core::IEventProvider& GetNotifyingPersistentChangedEvent() override { return m_notifyingChanged; }

  // Where the errors of a model load that was given up are reported, each as
  // "<file>: <message>"; null (the default) writes them to standard error.
  // Borrowed. [main]
  void SetDiagnosticLog(Core::IMessageLog* log) { m_diagnosticLog = log; }

  // For tools: a line per model of the last SetConnections, whether it was
  // loaded ("<kind>: <file> loaded", "... reused", "... not found", "... not
  // used: it has errors"), each followed by the errors and warnings of its
  // load ("  error: ", "  warning: "); then, with an instance model,
  // "objects:" and its exposed objects with their current values. [main]
  void GetReport(Core::CCharString& out) const;

  // The models as this class holds them. [main]
  IPluginSkinModel* GetPluginSkinModel() const { return m_skinModel; }
  IPluginSkinModel* GetSharedPluginSkinModel() const { return m_sharedSkinModel; }

private:
  IPluginSkinModelLoader* GetLoader() const;
  // Acquires the loop thread and runs the command there, waiting for it.
  bool RunOnLoop(Core::ICommand& command) const;
  void RunOnLoop(void (CAudioPluginModel::*operation)());

  void LoadSharedModelIfNeeded();
  void ReloadModel();
  // On the loop thread:
  IPluginSkinModel* CreateModel();
  void LoadModel();
  void LoadSharedModel();
  void ClearModel();
  void ReleaseSharedModel();
  void SerializeOnLoop(Serialization::IWriteDataStream* stream) const;
  void DeSerializeOnLoop(const Serialization::IReadDataStream* stream);
  void ConnectCommands(IPluginSkinModel& model);
  void DisconnectCommands(IPluginSkinModel& model);
  void ReportLoad(const char* kind, const char* file, const char* outcome, const CoreUtilities::CMemMessageLog* log);
  void DescribeObjectsOnLoop(Core::CCharString* out) const;

  void NotifyPersistentChanged() { m_persistentChanged.Notify(); }
  void NotifyNotifyingChanged() { m_notifyingChanged.Notify(); }

  IPluginSkinModelLoader* m_loader;   // borrowed, may be null
  Core::IMessageLog* m_diagnosticLog = nullptr;  // borrowed, may be null
  IPluginSkinModel* m_skinModel;        // owned
  IPluginSkinModel* m_sharedSkinModel;  // one reference in the shared table
  CGUIConnections m_connections;
  mutable LoopThreadHolder m_loopThread;
  Core::CCharString m_modelFile;
  Core::CCharString m_sharedModelFile;
  Core::CCharString m_loadReport;  // see GetReport
  System::CMTEventProvider m_persistentChanged;
  Core::TCommand<CAudioPluginModel> m_persistentChangedCommand;
  System::CMTEventProvider m_notifyingChanged;
  Core::TCommand<CAudioPluginModel> m_notifyingChangedCommand;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
