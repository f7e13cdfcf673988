/*
 * Ties a filter to its editor, model, saved state and presets, and moves data between them.
 * Parameter values go inward: SetSampleRate initialises the filter, and SendParamsToFilter then
 * copies the connected input objects into it. Outputs go outward: UpdateOutputCaptures brings the
 * changes into m_published, and the capture objects set up over that store notify their listeners.
 * The constructor's steps depend on one another, with the preset list built last over the finished
 * object. ConnectDSP supplies the parameter objects; without them SendParamsToFilter returns at
 * once.
 */
#include "Nimbal/Audio/Plugin/AudioPluginInternals.h"

#include <cstring>
#include <mutex>

#include "Nimbal/Audio/DSP/Filter.h"
#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/Plugin/AudioPluginLegacyPresets.h"
#include "Nimbal/Audio/Plugin/AudioPluginXMLPresets.h"
#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/Core/Dirty.h"
#include "Nimbal/Core/LastingInstance.h"
#include "Nimbal/DataModel/Objects/EnumToText.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using DataModel::Objects::CParamInfo;

namespace {

// A function-local static, so GetProductInfo can return a reference to it when there is neither a
// private copy nor a filter.
const DataModel::Objects::CProductInfo& EmptyProductInfo() {
  static const DataModel::Objects::CProductInfo empty("", "", "", "");
  return empty;
}

}  // namespace

// The filter is dereferenced in the initialiser list and must not be null. Members initialise in
// the order the header declares them, so m_bypassInfo exists when m_inputInfos takes its address,
// and m_gui is already set when m_state receives it.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(DSP::IFilter* filter, double defaultOutputRefreshRate,
                                                     IPluginGUI* gui,
                                                     const DataModel::Objects::IConstProductInfo* productInfo,
                                                     IStaticSettings* staticSettings)
    : m_filter(filter),
      m_gui(gui != nullptr ? gui : new CNullPluginGUI()),
      m_bypassInfo(1),
      m_inputInfos(&m_bypassInfo, &filter->GetParamsInfo()),
      m_outputInfos(&filter->GetOutputParamsInfo()),
      m_midiInputDefault(true),
      m_midiOutputDefault(true),
      m_automationOutputDefault(true),
      m_presetsData("Presets"),
      m_programName("User"),
      m_state({&m_programName, &m_midiController, &m_midiInputDefault, &m_midiOutputDefault,
               &m_automationOutputDefault, m_gui, &m_model, this}),
      m_history(this),
      m_staticSettings(staticSettings),
      m_stringCount(0),
      m_midiInputCommand(this, &CAudioPluginInternalsBase::OnMIDIInputDefaultsChanged),
      m_midiOutputCommand(this, &CAudioPluginInternalsBase::OnMIDIOutputDefaultsChanged),
      m_automationCommand(this, &CAudioPluginInternalsBase::OnAutomationDefaultsChanged),
      m_refreshRateCommand(this, &CAudioPluginInternalsBase::OnRefreshRateChanged),
      m_paramsValues(filter->GetParamsInfo().GetCount()) {
  // The host-facing list starts with the bypass switch, then the filter's own.
  CParamInfo& bypass = m_bypassInfo.m_vector[0];
  bypass.SetType(DataModel::Objects::eParamTypeBoolean);
  bypass.SetMin(0.0f);
  bypass.SetMax(1.0f);
  // Zero is the Off state, the same value a built-in preset writes to this parameter when it
  // loads.
  bypass.SetDefault(0.0f);
  bypass.SetName("Bypass");
  bypass.SetUnit("");
  bypass.SetComment("");
  bypass.SetValueToText(new DataModel::Objects::CEnumToText("Off;On"), true);

  // The settings vectors take their sizes from the filter: one MIDI input per
  // host-facing input, one MIDI output and one automation switch per output.
  m_midiController.SetCounts(m_inputInfos.GetCount(), m_outputInfos->GetCount());

  // The store comes before the capture objects because the loops below give each of them the
  // address of its part of it. Capture i is tied to entry i, so both sides must keep the filter's
  // output order.
  m_published.reset(
      new COutputCaptures(filter->GetCurveOutputs(), filter->GetSurfaceOutputs(), filter->GetStringOutputs()));
  m_curveCaptures.reset(new CurveCollection(filter->GetCurveOutputsInfo(), filter->GetCurveOutputs(), nullptr));
  m_stringCaptures.reset(new StringCollection(filter->GetStringOutputsInfo(), filter->GetStringOutputs(), nullptr));
  m_surfaceCaptures.reset(new SurfaceCollection(filter->GetSurfaceOutputsInfo(), filter->GetSurfaceOutputs(), nullptr));
  for (int i = 0; i < m_curveCaptures->GetCount(); ++i) {
    m_curveCaptures->GetElement(i).SetPublished(&m_published->GetCurves(), i);
  }
  for (int i = 0; i < m_surfaceCaptures->GetCount(); ++i) {
    m_surfaceCaptures->GetElement(i).SetPublished(&m_published->GetSurfaces(), i);
  }
  m_stringCount = m_stringCaptures->GetCount();
  for (int i = 0; i < m_stringCount; ++i) m_stringCaptures->GetElement(i).SetPublished(&m_published->GetTexts(), i);
  // Allocated here so that UpdateOutputCaptures needs no memory on the audio thread. The array has
  // one element even without strings, and the trailing parentheses start every flag at false.
  m_stringChanged.reset(new bool[m_stringCount > 0 ? m_stringCount : 1]());

  // The settings are shared between instances and still in use when this one goes, so every
  // Connect here needs its matching Disconnect in the destructor.
  IAudioPluginDefaultSettings& defaults = GetDefaultSettings();
  defaults.GetInputCCSettingsEvent().Connect(m_midiInputCommand);
  defaults.GetOutputCCSettingsEvent().Connect(m_midiOutputCommand);
  defaults.GetAutomationOutputSettingsEvent().Connect(m_automationCommand);
  defaults.GetOutputRefreshRateEvent().Connect(m_refreshRateCommand);

  if (productInfo != nullptr) m_productInfo.reset(new DataModel::Objects::CProductInfo(*productInfo));
  m_history.SetMaxCount(kMaxHistoryCount);

  if (CAudioPluginDefaultSettings* settings = dynamic_cast<CAudioPluginDefaultSettings*>(&defaults)) {
    settings->SetDefaultOutputRefreshRate(defaultOutputRefreshRate);
  }
  // Must come before the three copies below: the first instance's call is what gives the shared
  // defaults their parameter layout and loads them.
  m_staticSettings->Initialize(m_inputInfos, *m_outputInfos);

  // Copied without asking the follow flags, which start as true: a new instance begins with the
  // global defaults.
  defaults.GetInputCCSettings(m_midiController.GetInputSettings());
  defaults.GetOutputCCSettings(m_midiController.GetOutputSettings());
  defaults.GetAutomationOutputSettings(m_midiController.GetAutomationSettings());

  // Read back from the settings instead of using the constructor argument, since the shared
  // settings may hold another rate.
  const double refreshRate = defaults.GetOutputRefreshRate();
  m_outputSync.SetRefreshRate(refreshRate);
  // Both synchronisers get the rate, although GetOutputDataSync hands out the filter's own
  // whenever there is one.
  if (DSP::IOutputDataSync* own = m_filter->GetOutputDataSync()) own->SetRefreshRate(refreshRate);

  // Last, because the preset list is built over this object: the legacy list calls
  // GetLegacyPresets from its constructor, which needs m_filter.
  LoadPresets();
}

CAudioPluginInternalsBase::~CAudioPluginInternalsBase() {
  // The editor and the model hold the address of m_connections, whose entries point to the presets
  // and captures, so both are detached before any of those are destroyed.
  if (m_gui != nullptr) m_gui->SetConnections(nullptr);
  m_model.SetConnections(nullptr);
  m_presets.reset();
  delete m_gui;
  m_gui = nullptr;
  // The captures refer to the filter's records: they go before it.
  m_surfaceCaptures.reset();
  m_stringCaptures.reset();
  m_curveCaptures.reset();
  m_published.reset();
  // The joined list would otherwise keep pointing to the parameter descriptions that belong to the
  // filter deleted next.
  m_inputInfos.Set(&m_bypassInfo, nullptr);
  delete m_filter;
  m_filter = nullptr;
  IAudioPluginDefaultSettings& defaults = GetDefaultSettings();
  defaults.GetInputCCSettingsEvent().Disconnect(&m_midiInputCommand);
  defaults.GetOutputCCSettingsEvent().Disconnect(&m_midiOutputCommand);
  defaults.GetAutomationOutputSettingsEvent().Disconnect(&m_automationCommand);
  defaults.GetOutputRefreshRateEvent().Disconnect(&m_refreshRateCommand);
}

// A null or empty path and a file that fails to load all end in the legacy list, so m_presets is
// set on either branch and GetPresets can dereference it.
void CAudioPluginInternalsBase::LoadPresets() {
  const char* path = m_staticSettings->GetDataPaths().GetFactoryPresetsFilePath();
  if (path != nullptr && *path != '\0' && m_presetsData.LoadFile(path)) {
    m_presets.reset(new CAudioPluginXMLPresets(*this));
  } else {
    m_presets.reset(new CAudioPluginLegacyPresets(*this));
  }
}

// Legacy entries ask for this list again at each call, so the empty one keeps them working when
// there is no filter.
const DSP::ILegacyPresets& CAudioPluginInternalsBase::GetLegacyPresets() const {
  return m_filter != nullptr ? m_filter->GetLegacyPresets() : DSP::CLegacyPresets::GetEmpty();
}

void CAudioPluginInternalsBase::ConnectDSP(InputParams* inputParams, OutputParams* outputParams) {
  m_connections.productInfo = &GetProductInfo();
  // The record holds a non-const pointer while the filter hands out a const reference, hence the
  // cast.
  m_connections.processInfo = const_cast<DSP::IProcessInfo*>(&m_filter->GetProcessInfo());
  m_connections.inputParams = inputParams;
  m_connections.outputParams = outputParams;
  m_connections.curves = m_curveCaptures.get();
  m_connections.strings = m_stringCaptures.get();
  m_connections.surfaces = m_surfaceCaptures.get();
  m_connections.model = &m_model;
  m_connections.state = this;
  m_connections.history = &m_history;
  m_connections.midiController = &m_midiController;
  m_connections.defaultSettings = &GetDefaultSettings();
  m_connections.followMIDIInputDefaults = &m_midiInputDefault;
  m_connections.followMIDIOutputDefaults = &m_midiOutputDefault;
  m_connections.followAutomationDefaults = &m_automationOutputDefault;
  m_connections.presets = m_presets.get();
  m_connections.presetProduct = &m_presetProduct;
  m_connections.dataPaths = &m_staticSettings->GetDataPaths();
  // The record is filled before the model and the editor receive its address, because they may
  // read it as soon as they have it.
  m_state.SetInputParams(inputParams);
  m_model.SetConnections(&m_connections);
  if (m_gui != nullptr) m_gui->SetConnections(&m_connections);
}

// Since m_connections.inputParams stays set, a later SetSampleRate still reads the parameter
// objects, and they must live until then.
void CAudioPluginInternalsBase::DisconnectGUI() {
  if (m_gui != nullptr) m_gui->SetConnections(nullptr);
  m_model.SetConnections(nullptr);
}

const DataModel::Objects::IConstProductInfo& CAudioPluginInternalsBase::GetProductInfo() const {
  if (m_productInfo) return *m_productInfo;
  if (m_filter != nullptr) return m_filter->GetProductInfo();
  return EmptyProductInfo();
}

DSP::IOutputDataSync* CAudioPluginInternalsBase::GetOutputDataSync() {
  DSP::IOutputDataSync* own = m_filter->GetOutputDataSync();
  return own != nullptr ? own : &m_outputSync;
}

// With a synchroniser of the filter's own, the samples are not added anywhere here.
void CAudioPluginInternalsBase::CountProcessedSamples(int samples) {
  if (m_filter->GetOutputDataSync() == nullptr) m_outputSync.AddProcessedSamples(samples);
}

void CAudioPluginInternalsBase::SetSampleRate(double rate, bool& ok) {
  m_outputSync.SetSampleRate(rate);
  m_bypassManager.SetSampleRate(rate);
  // Set again after each rate change: 10 ms spans 441 samples at 44100 Hz but 480 at 48000 Hz.
  m_bypassManager.SetFadeTime(kBypassFadeMilliseconds);
  if (m_filter == nullptr) return;
  m_filter->Init(rate, ok);
  SendParamsToFilter();
}

void CAudioPluginInternalsBase::SendParamsToFilter() {
  InputParams* params = m_connections.inputParams;
  if (params == nullptr) return;
  const int count = m_paramsValues.GetCount();
  // Input 0 is the bypass, so filter parameter i is read from the input after it. With three
  // filter parameters and four inputs, i = 0 to 2 reads inputs 1 to 3. With only three inputs the
  // loop stops at i = 2, and that entry of m_paramsValues keeps its earlier value.
  for (int i = 0; i < count && CPluginParamLayout::InputOfFilterParam(i) < params->GetCount(); ++i) {
    const IInputParamObject& param = params->GetAt(CPluginParamLayout::InputOfFilterParam(i));
    m_paramsValues.SetValue(i, CheckParamValue(param.GetInfo(), param.GetValue()));
  }
  m_filter->SetParamsValues(m_paramsValues);
}

// Works in three steps: mark what changed, publish it, then notify. Curves and surfaces carry
// dirty flags set on the filter's side; strings have none, so CheckText decides whether a text
// changed.
void CAudioPluginInternalsBase::UpdateOutputCaptures() {
  const int curveCount = m_curveCaptures->GetCount();
  const Containers::IConstValueVector<const Math::IFunction&>& curves = m_filter->GetCurveOutputs();
  DSP::IFilter::DirtyFlags& curvesDirty = m_filter->GetCurveOutputsDirty();
  const int surfaceCount = m_surfaceCaptures->GetCount();
  const Containers::IConstValueVector<const Math::IBinaryFunction&>& surfaces = m_filter->GetSurfaceOutputs();
  DSP::IFilter::DirtyFlags& surfacesDirty = m_filter->GetSurfaceOutputsDirty();
  const Containers::IConstValueVector<const char*>& strings = m_filter->GetStringOutputs();

  // Every value is published before the first notification, so a listener
  // reacting to one output sees the whole refresh.
  for (int i = 0; i < curveCount; ++i) {
    // The flag is only read here. The notifying loop below needs it again and is the one to reset
    // it.
    if (curvesDirty.GetAt(i).IsDirty()) m_published->MarkCurveChanged(i);
  }
  for (int i = 0; i < surfaceCount; ++i) {
    if (surfacesDirty.GetAt(i).IsDirty()) m_published->MarkSurfaceChanged(i);
  }
  // The result is kept until the last loop, because the texts must be checked before the first
  // notification but reported after it.
  for (int i = 0; i < m_stringCount; ++i) m_stringChanged[i] = m_published->CheckText(i, strings.GetValue(i));
  m_published->Publish(curves, surfaces);

  for (int i = 0; i < curveCount; ++i) {
    Core::IDirty& dirty = curvesDirty.GetAt(i);
    const bool changed = dirty.IsDirty();
    // Reset before the notification, so a flag raised again while listeners run survives until the
    // next update.
    if (changed) dirty.ResetDirty();
    // Also when a reader must come to build a new shape or may now read it.
    if (changed || m_published->TakeCallForCurveReaders(i)) m_curveCaptures->GetElement(i).NotifyValueChanged();
  }
  for (int i = 0; i < surfaceCount; ++i) {
    Core::IDirty& dirty = surfacesDirty.GetAt(i);
    const bool changed = dirty.IsDirty();
    if (changed) dirty.ResetDirty();
    if (changed || m_published->TakeCallForSurfaceReaders(i)) m_surfaceCaptures->GetElement(i).NotifyValueChanged();
  }
  for (int i = 0; i < m_stringCount; ++i) {
    if (!m_stringChanged[i]) continue;
    m_stringCaptures->GetElement(i).NotifyValueChanged();
    m_stringChanged[i] = false;
  }
}

bool CAudioPluginInternalsBase::Serialize(Serialization::IWriteDataStream& stream) const {
  return m_state.Serialize(stream);
}

bool CAudioPluginInternalsBase::Serialize(Serialization::IWriteDataStream& stream,
                                          Core::CCharString* unwrittenParts) const {
  return m_state.Serialize(stream, unwrittenParts);
}

bool CAudioPluginInternalsBase::DeSerialize(const Serialization::IReadDataStream& stream) {
  return DeSerialize(stream, nullptr);
}

bool CAudioPluginInternalsBase::DeSerialize(const Serialization::IReadDataStream& stream,
                                            Core::CCharString* refusal) {
  // Tested before m_state reads anything, so a refused stream cannot leave a half-applied state.
  // XML presets get this object as their state reader and so pass the same test.
  if (!m_presetProduct.Accepts(stream, refusal)) return false;
  return m_state.DeSerialize(stream);
}

// Used by OnMIDIInputDefaultsChanged and offered to m_state, which receives this object as its
// source of defaults. The two copies below work alike.
void CAudioPluginInternalsBase::CopyMIDIInputDefaults(MIDISettingsVector& settings) {
  GetDefaultSettings().GetInputCCSettings(settings);
}

void CAudioPluginInternalsBase::CopyMIDIOutputDefaults(MIDISettingsVector& settings) {
  GetDefaultSettings().GetOutputCCSettings(settings);
}

void CAudioPluginInternalsBase::CopyAutomationDefaults(AutomationSettingsVector& settings) {
  GetDefaultSettings().GetAutomationOutputSettings(settings);
}

// The follow flag is tested when the event arrives. With the flag off the instance keeps its own
// settings, and this handler does not catch up when the flag is turned on later.
void CAudioPluginInternalsBase::OnMIDIInputDefaultsChanged() {
  if (m_midiInputDefault.GetValue()) CopyMIDIInputDefaults(m_midiController.GetInputSettings());
}

void CAudioPluginInternalsBase::OnMIDIOutputDefaultsChanged() {
  if (m_midiOutputDefault.GetValue()) CopyMIDIOutputDefaults(m_midiController.GetOutputSettings());
}

void CAudioPluginInternalsBase::OnAutomationDefaultsChanged() {
  if (m_automationOutputDefault.GetValue()) CopyAutomationDefaults(m_midiController.GetAutomationSettings());
}

// No follow flag applies here: a new global rate goes straight to the synchroniser in use.
void CAudioPluginInternalsBase::OnRefreshRateChanged() {
  GetOutputDataSync()->SetRefreshRate(GetDefaultSettings().GetOutputRefreshRate());
}

// Static, so the derived constructor can call it for an argument before its base class is built.
CAudioPluginInternals::CConfig& CAudioPluginInternals::GetAudioPluginConfig() {
  // Built on first use by whichever instance comes first. Lasting: an instance
  // that exit destroys after the module's statics still leaves its settings.
  return Core::LastingInstance<CConfig>();
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
