#pragma once
// Everything a plug-in instance is besides its host binding: the product
// filter, the editor object, the bypass with its cross-fade, the host-facing
// parameter descriptions, the MIDI and automation settings with their follow
// flags, the program name and preset list, the undo history and the
// thread-safe copies of the filter's curve, string and surface outputs.
//
// Threads: construction, ConnectDSP, SetSampleRate, the state and the
// destruction on the host's main thread; CountProcessedSamples,
// GetOutputDataSync and UpdateOutputCaptures on the audio thread; presets and
// history on the editor's thread; the default-settings handlers on whichever
// thread changed the global defaults. The capture objects read the outputs'
// values from a store the audio thread publishes into without a lock.

#include <memory>

#include "Nimbal/Audio/DSP/FilterBypassManager.h"
#include "Nimbal/Audio/DSP/OutputDataSync.h"
#include "Nimbal/Audio/DSP/ParamsValues.h"
#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Audio/Plugin/AudioPluginModel.h"
#include "Nimbal/Audio/Plugin/AudioPluginState.h"
#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Audio/Plugin/MIDIController.h"
#include "Nimbal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Nimbal/Audio/Plugin/OutputCaptures.h"
#include "Nimbal/Audio/Plugin/PluginGUI.h"
#include "Nimbal/Audio/Plugin/Preset.h"
#include "Nimbal/Audio/Plugin/PresetProduct.h"
#include "Nimbal/Containers/VectorMux.h"
#include "Nimbal/Core/CharString.h"
#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Objects/CurveInfo.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/DataModel/Objects/ProductInfo.h"
#include "Nimbal/DataModel/Objects/StringInfo.h"
#include "Nimbal/DataModel/Objects/SurfaceInfo.h"
#include "Nimbal/Serialization/IncrementalHistoryManager.h"
#include "Nimbal/Serialization/XmlDataObject.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
class IFilter;
}
namespace Plugin {

typedef Containers::IVector<DataModel::Objects::IConstParamInfo> ParamInfos;

class CAudioPluginInternalsBase : public virtual Serialization::ISerializable,
                                  private IPresetOwner,
                                  private IAudioPluginStateDefaults {
public:
  static constexpr int kMaxHistoryCount = 128;
  static constexpr float kBypassFadeMilliseconds = 10.0f;

  // The process-wide configuration every instance of a bundle shares.
  class IStaticSettings {
  public:
    // On the first call only: hands the parameter layout to the global
    // defaults and loads the global preferences. [main]
    virtual void Initialize(const ParamInfos& inputInfos, const ParamInfos& outputInfos) = 0;
    virtual IAudioPluginDefaultSettings& GetDefaultSettings() = 0;  // [any]
    virtual IAudioPluginDataPath& GetDataPaths() = 0;               // [any]
    virtual ~IStaticSettings() {}
  };

  using CInputParamsSerializer = Plugin::CInputParamsSerializer;

  // Takes the filter (initialised by the caller; required) and the editor object
  // (null gives a null editor); copies the product information when given. [main]
  CAudioPluginInternalsBase(DSP::IFilter* filter, double defaultOutputRefreshRate, IPluginGUI* gui,
                            const DataModel::Objects::IConstProductInfo* productInfo, IStaticSettings* staticSettings);
  CAudioPluginInternalsBase(const CAudioPluginInternalsBase&) = delete;
  CAudioPluginInternalsBase& operator=(const CAudioPluginInternalsBase&) = delete;
  ~CAudioPluginInternalsBase() override;

  // Fills the connections record with the host adapter's parameter objects
  // (which must outlive their use here) and hands it to the plug-in model,
  // then to the editor. [main]
  void ConnectDSP(InputParams* inputParams, OutputParams* outputParams);
  // Detaches the editor, then the plug-in model; the record keeps its entries. [main]
  void DisconnectGUI();

  // The copy made at construction, else the filter's. [any]
  const DataModel::Objects::IConstProductInfo& GetProductInfo() const;
  // The filter's own synchroniser, else the instance's; never null. [audio]
  DSP::IOutputDataSync* GetOutputDataSync();
  // Counts samples on the instance's synchroniser when it is the one in use. [audio]
  void CountProcessedSamples(int samples);
  // New rate for the synchroniser, the bypass fade and the filter, whose Init
  // result is passed through. The filter then gets every current parameter
  // value at once: Init brings it back to its defaults. [main]
  void SetSampleRate(double rate, bool& ok);
  // Publishes the changed outputs to the capture objects' readers, then
  // notifies; allocates nothing and takes no lock. [audio]
  void UpdateOutputCaptures();

  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // The same, naming the parts that could not be written (CAudioPluginState). [main]
  bool Serialize(Serialization::IWriteDataStream& stream, Core::CCharString* unwrittenParts) const;
  // Reads the state (CAudioPluginState); false, with nothing changed, for a
  // preset of another product. [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  // The same, with the reason for a refusal in *refusal. [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream, Core::CCharString* refusal);

  // The product its presets name and the presets it takes; unnamed until the
  // host adapter names it (Save Preset then names none and every preset is
  // taken). [main]
  void SetPresetProduct(const CPresetProduct& product) { m_presetProduct = product; }
  const CPresetProduct& GetPresetProduct() const { return m_presetProduct; }

  DSP::IFilter* GetFilter() const { return m_filter; }
  IPluginGUI* GetGUI() const { return m_gui; }
  DSP::CFilterBypassManager& GetBypassManager() { return m_bypassManager; }
  const ParamInfos& GetInputInfos() const { return m_inputInfos; }
  ParamInfos& GetInputInfos() { return m_inputInfos; }
  const ParamInfos& GetOutputInfos() const { return *m_outputInfos; }
  CMIDIController& GetMIDIController() { return m_midiController; }
  CAudioPluginModel& GetModel() { return m_model; }
  const IPluginGUIConnections& GetConnections() const { return m_connections; }
  PresetBank& GetPresets() { return *m_presets; }
  Serialization::CIncrementalHistoryManager& GetHistory() { return m_history; }
  const char* GetProgramName() const { return m_programName.GetString(); }
  Core::TIValue<bool>& GetFollowMIDIInputDefaults() { return m_midiInputDefault; }
  Core::TIValue<bool>& GetFollowMIDIOutputDefaults() { return m_midiOutputDefault; }
  Core::TIValue<bool>& GetFollowAutomationDefaults() { return m_automationOutputDefault; }

private:
  typedef TConstMTCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo> CurveCollection;
  typedef TConstMTCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo> StringCollection;
  typedef TConstMTCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>
      SurfaceCollection;
  typedef Core::TCommand<CAudioPluginInternalsBase> Command;

  // IPresetOwner
  const Serialization::IReadDataStream& GetPresetsData() const override { return m_presetsData; }
  Serialization::IDeSerialize& GetStateReader() override { return *this; }
  const DSP::ILegacyPresets& GetLegacyPresets() const override;
  InputParams* GetConnectedInputParams() const override { return m_connections.inputParams; }
  void SetProgramName(const char* name) override { m_programName = name; }

  // IAudioPluginStateDefaults
  void CopyMIDIInputDefaults(MIDISettingsVector& settings) override;
  void CopyMIDIOutputDefaults(MIDISettingsVector& settings) override;
  void CopyAutomationDefaults(AutomationSettingsVector& settings) override;

  // Handlers of the global defaults' events.
  void OnMIDIInputDefaultsChanged();
  void OnMIDIOutputDefaultsChanged();
  void OnAutomationDefaultsChanged();
  void OnRefreshRateChanged();

  IAudioPluginDefaultSettings& GetDefaultSettings() const { return m_staticSettings->GetDefaultSettings(); }
  void LoadPresets();
  void SendParamsToFilter();

  DSP::IFilter* m_filter;  // owned
  IPluginGUI* m_gui;       // owned
  DSP::CFilterBypassManager m_bypassManager;
  DataModel::Objects::CParamInfoDynamicCollection m_bypassInfo;
  Containers::TVectorMux<DataModel::Objects::IConstParamInfo, ParamInfos> m_inputInfos;
  const ParamInfos* m_outputInfos;  // the filter's
  CGUIConnections m_connections;
  CAudioPluginModel m_model;
  std::unique_ptr<DataModel::Objects::CProductInfo> m_productInfo;
  CMIDIController m_midiController;
  Core::TValue<bool> m_midiInputDefault;
  Core::TValue<bool> m_midiOutputDefault;
  Core::TValue<bool> m_automationOutputDefault;
  Serialization::CXmlDataObject m_presetsData;
  Core::CCharString m_programName;
  CPresetProduct m_presetProduct;
  CAudioPluginState m_state;
  Serialization::CIncrementalHistoryManager m_history;
  IStaticSettings* m_staticSettings;  // borrowed
  std::unique_ptr<COutputCaptures> m_published;
  std::unique_ptr<CurveCollection> m_curveCaptures;
  std::unique_ptr<StringCollection> m_stringCaptures;
  std::unique_ptr<SurfaceCollection> m_surfaceCaptures;
  std::unique_ptr<bool[]> m_stringChanged;
  int m_stringCount;
  Command m_midiInputCommand;
  Command m_midiOutputCommand;
  Command m_automationCommand;
  Command m_refreshRateCommand;
  DSP::COutputDataSync m_outputSync;
  DSP::CParamsValues m_paramsValues;  // the filter's parameters, sized once
  std::unique_ptr<PresetBank> m_presets;
};

// The configuration of one bundle: its data paths and, over them, the global
// default settings.
template <class Paths>
class TAudioPluginConfig : public CAudioPluginInternalsBase::IStaticSettings {
public:
  // The arguments build the paths.
  template <class... A>
  explicit TAudioPluginConfig(A&&... pathArguments)
      : m_paths(static_cast<A&&>(pathArguments)...), m_defaultSettings(&m_paths) {}

  void Initialize(const ParamInfos& inputInfos, const ParamInfos& outputInfos) override {
    if (m_initialized) return;
    m_defaultSettings.SetParamsInfo(inputInfos, outputInfos);
    m_defaultSettings.Load();
    m_initialized = true;
  }
  IAudioPluginDefaultSettings& GetDefaultSettings() override { return m_defaultSettings; }
  CAudioPluginDefaultSettings& GetSettings() { return m_defaultSettings; }
  IAudioPluginDataPath& GetDataPaths() override { return m_paths; }

private:
  bool m_initialized = false;
  Paths m_paths;
  CAudioPluginDefaultSettings m_defaultSettings;
};

class CAudioPluginInternals : public CAudioPluginInternalsBase {
public:
  typedef TAudioPluginConfig<CAudioPluginDllFilePaths> CConfig;

  CAudioPluginInternals(DSP::IFilter* filter, double defaultOutputRefreshRate, IPluginGUI* gui,
                        const DataModel::Objects::IConstProductInfo* productInfo)
      : CAudioPluginInternalsBase(filter, defaultOutputRefreshRate, gui, productInfo, &GetAudioPluginConfig()) {}

  // The bundle's configuration, built on first use, destroyed after the
  // bundle's statics (Core/LastingInstance.h). [any]
  static CConfig& GetAudioPluginConfig();
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
