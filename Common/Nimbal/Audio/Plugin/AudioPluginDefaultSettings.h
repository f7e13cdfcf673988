#pragma once
// The settings every instance of the plug-in in the process shares, kept from
// one run of the host to the next in the per-user file "global.pref": the
// global skin file, the MIDI controller input and output settings, the
// automation output settings and the output refresh rate, together with their
// factory defaults.
//
// Each settings vector has its own recursive lock; the setters notify their
// event while holding it, so that a listener may call the matching getter.

#include <atomic>

#include "Nimbal/Audio/Plugin/AutomationSetting.h"
#include "Nimbal/Audio/Plugin/MIDICCSetting.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/MessageLog.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/Serialization/Serializable.h"
#include "Nimbal/System/CriticalSection.h"
#include "Nimbal/System/MTEventProvider.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

class IAudioPluginDataPath;

typedef Containers::IConstVector<IMIDICCSetting> ConstMIDISettingsVector;
typedef Containers::IVector<IMIDICCSetting> MIDISettingsVector;
typedef Containers::IConstVector<IAutomationSetting> ConstAutomationSettingsVector;
typedef Containers::IVector<IAutomationSetting> AutomationSettingsVector;

class IAudioPluginDefaultSettings {
public:
  // Factory defaults, then what "global.pref" holds; no event. False when
  // nothing could be read. [main]
  virtual bool Load() = 0;
  // Writes "global.pref" through a temporary file; on failure the old file
  // stays and the result is false. [main]
  virtual bool Save() = 0;

  // Setters copy index by index over the smaller count and notify their event
  // once; SetSkinFile notifies nothing (null gives ""). [any]
  virtual void SetSkinFile(const char* path) = 0;
  virtual void SetInputCCSettings(const ConstMIDISettingsVector& source) = 0;
  virtual void SetOutputCCSettings(const ConstMIDISettingsVector& source) = 0;
  virtual void SetAutomationOutputSettings(const ConstAutomationSettingsVector& source) = 0;
  // A rate that is not finite and positive is ignored; others are held to the
  // 1 to 500 Hz the settings dialog offers. Notifies on a change. [any]
  virtual void SetOutputRefreshRate(double hz) = 0;

  // *out: a new[] copy the caller frees. [any]
  virtual void GetSkinFile(char** out) = 0;
  // Getters copy into the destination over the smaller count. [any]
  virtual void GetInputCCSettings(MIDISettingsVector& destination) = 0;
  virtual void GetOutputCCSettings(MIDISettingsVector& destination) = 0;
  virtual void GetAutomationOutputSettings(AutomationSettingsVector& destination) = 0;
  virtual double GetOutputRefreshRate() = 0;  // [any]

  // Factory defaults written into the caller's objects. [any]
  virtual void GetDefaultSkinFile(char** out) = 0;
  virtual void GetDefaultInputCCSettings(MIDISettingsVector& destination) = 0;
  virtual void GetDefaultOutputCCSettings(MIDISettingsVector& destination) = 0;
  virtual void GetDefaultAutomationOutputSettings(AutomationSettingsVector& destination) = 0;
  virtual double GetDefaultOutputRefreshRate() = 0;

  // Change events, notified on the thread that made the change. [any]
  virtual Core::IEventProvider& GetInputCCSettingsEvent() = 0;
  virtual Core::IEventProvider& GetOutputCCSettingsEvent() = 0;
  virtual Core::IEventProvider& GetAutomationOutputSettingsEvent() = 0;
  // Never notified; keeps a place for a further event.
  virtual Core::IEventProvider& GetSpareEvent() = 0;
  virtual Core::IEventProvider& GetOutputRefreshRateEvent() = 0;

  virtual ~IAudioPluginDefaultSettings() {}
};

class CAudioPluginDefaultSettings : public virtual Serialization::ISerializable,
                                    public virtual IAudioPluginDefaultSettings {
public:
  static constexpr int kVersion = 3;
  static constexpr double kDefaultRefreshRate = 50.0;
  // The range the settings dialog offers.
  static constexpr double kMinRefreshRate = 1.0;
  static constexpr double kMaxRefreshRate = 500.0;
  static const char* GetStaticClassId();

  // Over borrowed data paths (null: no paths). The data folder, against which
  // the skin file is stored relative, defaults to this bundle's. [main]
  explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPaths, const char* dataFolder = nullptr);
  CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
  CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;
  ~CAudioPluginDefaultSettings() override;

  // Where Load and Save report what they skip or cannot do (null: standard error).
  // The log must outlive its use. [main]
  void SetMessageLog(Core::IMessageLog* log) { m_log = log; }

  // Copies the parameter records, sizes the vectors to them and gives them
  // their factory defaults. Called once, before Load. [main]
  void SetParamsInfo(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                     const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs);
  // The product's default rate; no event. [main]
  void SetDefaultOutputRefreshRate(double hz) { m_defaultOutputRefreshRate.store(hz); }

  // Version 3, the skin file (relative to the data folder when inside it), the
  // three vectors and the refresh rate. [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // The vectors keep their sizes; older versions give default automation
  // settings (below 2) and the default rate (2 and below). No event. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetClassId() const { return GetStaticClassId(); }

  bool Load() override;
  bool Save() override;

  void SetSkinFile(const char* path) override;
  void SetInputCCSettings(const ConstMIDISettingsVector& source) override;
  void SetOutputCCSettings(const ConstMIDISettingsVector& source) override;
  void SetAutomationOutputSettings(const ConstAutomationSettingsVector& source) override;
  void SetOutputRefreshRate(double hz) override;

  void GetSkinFile(char** out) override;
  void GetInputCCSettings(MIDISettingsVector& destination) override;
  void GetOutputCCSettings(MIDISettingsVector& destination) override;
  void GetAutomationOutputSettings(AutomationSettingsVector& destination) override;
  double GetOutputRefreshRate() override;

  void GetDefaultSkinFile(char** out) override;
  void GetDefaultInputCCSettings(MIDISettingsVector& destination) override;
  void GetDefaultOutputCCSettings(MIDISettingsVector& destination) override;
  void GetDefaultAutomationOutputSettings(AutomationSettingsVector& destination) override;
  double GetDefaultOutputRefreshRate() override { return m_defaultOutputRefreshRate.load(); }

  Core::IEventProvider& GetInputCCSettingsEvent() override { return m_inputEvent; }
  Core::IEventProvider& GetOutputCCSettingsEvent() override { return m_outputEvent; }
  Core::IEventProvider& GetAutomationOutputSettingsEvent() override { return m_automationEvent; }
  Core::IEventProvider& GetSpareEvent() override { return m_spareEvent; }
  Core::IEventProvider& GetOutputRefreshRateEvent() override { return m_refreshRateEvent; }

private:
  typedef CMIDIController::MIDISettings MIDICollection;
  typedef CMIDIController::AutomationSettings AutomationCollection;

  const char* GetSettingsPath() const;
  void ResetToDefaults();
  void Report(int type, const char* text, const char* path);

  MIDICollection m_inputSettings;
  MIDICollection m_outputSettings;
  AutomationCollection m_automationSettings;
  Core::CCharString m_skinFile;
  const IAudioPluginDataPath* m_dataPaths;  // borrowed
  System::CMTEventProvider m_inputEvent;
  System::CMTEventProvider m_outputEvent;
  System::CMTEventProvider m_automationEvent;
  System::CMTEventProvider m_spareEvent;
  System::CMTEventProvider m_refreshRateEvent;
  DataModel::Objects::CParamInfoDynamicCollection m_inputInfos;
  DataModel::Objects::CParamInfoDynamicCollection m_outputInfos;
  mutable System::CCriticalSection m_inputLock;       // m_inputSettings, m_inputInfos
  mutable System::CCriticalSection m_outputLock;      // m_outputSettings, m_outputInfos
  mutable System::CCriticalSection m_automationLock;  // m_automationSettings
  mutable System::CCriticalSection m_skinLock;        // m_skinFile
  Core::CCharString m_dataFolder;
  // Written by the settings dialog and read by every instance.
  std::atomic<double> m_outputRefreshRate;
  std::atomic<double> m_defaultOutputRefreshRate;
  Core::IMessageLog* m_log;  // borrowed, may be null
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
