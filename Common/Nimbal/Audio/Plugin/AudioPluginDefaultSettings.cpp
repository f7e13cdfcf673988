/*
 * Keeps the shared settings in memory and moves them between callers, factory defaults and the
 * preferences file. SetParamsInfo has to come first, because it gives the vectors the sizes that
 * later copies work within. Load then resets everything to defaults and reads the file over them,
 * while Save collects the current values through Serialize and writes them out. After construction
 * the skin file and the vectors are changed under separate locks, taken one at a time; the refresh
 * rates are atomics instead. The vector and rate setters notify listeners, but loading and
 * resetting do not.
 */
#include "Nimbal/Audio/Plugin/AudioPluginDefaultSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Nimbal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Nimbal/Core/Lock.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/VectorSerializer.h"
#include "Nimbal/Serialization/XmlDataObject.h"
#include "Nimbal/System/FilePath.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

using Core::CAutoLock;
using DataModel::Objects::IConstParamInfo;
using System::CFilePath;

namespace {

// The writer and the reader below both use this element name, so the two stay matched.
const char kItemName[] = "item";
const int kMIDIChannels = 16;
const int kMIDIControllers = 128;
// Up to this many parameters share "any channel" and take controller i.
const int kSingleChannelParams = 128;

// Channel and controller of the index-th default output (or, from 129
// parameters on, input) mapping: controllers run through 0..127, then the next
// channel; after channel 16 comes channel 1 again.
void DefaultMapping(int index, int firstController, int* channel, int* controller) {
  // With firstController 1, index 0 gives position 1, which is channel 1, controller 1. Index 127
  // gives position 128, which is controller 0 on channel 2. Position 2048 lies 16 full channels
  // on, and 16 % 16 + 1 leads back to channel 1.
  const int position = firstController + index;
  *controller = position % kMIDIControllers;
  *channel = (position / kMIDIControllers) % kMIDIChannels + 1;
}

// Writes a mapping and the parameter's own range into the first count settings and leaves them
// disabled. count must not exceed either list; the callers pass the smaller of the two sizes.
void ApplyDefaults(Containers::IVector<IMIDICCSetting>& destination,
                   const Containers::IConstVector<IConstParamInfo>& infos, int count, bool outputs) {
  // Channel 0 means any channel here and is given to inputs only. With 128 inputs, input 5 gets
  // channel 0, controller 5. With 129, all of them move to numbered channels: input 5 gets channel
  // 1, controller 5, and input 128 gets channel 2, controller 0. Sharing one channel would need a
  // controller above 127.
  const bool anyChannel = !outputs && count <= kSingleChannelParams;
  for (int i = 0; i < count; ++i) {
    int channel = 0, controller = i;
    if (!anyChannel) DefaultMapping(i, outputs ? 1 : 0, &channel, &controller);
    IMIDICCSetting& setting = destination.GetAt(i);
    const IConstParamInfo& info = infos.GetAt(i);
    setting.SetChannel(channel);
    setting.SetEnabled(false);
    setting.SetNumber(controller);
    setting.SetMin(info.GetMin());
    setting.SetMax(info.GetMax());
  }
}

// Destination entries beyond the source's count keep their state: copying 3 entries into 5 leaves
// the last two as they were.
void CopyAutomation(const Containers::IConstVector<IAutomationSetting>& source,
                    Containers::IVector<IAutomationSetting>& destination) {
  const int count = std::min(source.GetCount(), destination.GetCount());
  for (int i = 0; i < count; ++i) destination.GetAt(i).SetEnabled(source.GetAt(i).IsEnabled());
}

// A negative count is treated as 0, which empties the destination. The caller holds the lock that
// guards it.
void CopyInfos(const Containers::IConstVector<IConstParamInfo>& source,
               DataModel::Objects::CParamInfoDynamicCollection& destination) {
  const int count = std::max(source.GetCount(), 0);
  destination.m_vector.Resize(count, true);
  for (int i = 0; i < count; ++i) destination.m_vector[i].Assign(source.GetAt(i));
}

template <class V>
bool WriteVector(Serialization::IWriteDataStream& stream, const char* name, const V& vector) {
  Serialization::TVectorSerializer<V> items(vector, kItemName);
  return stream.WriteObject(name, items);
}

// Reads into the caller's own vector, so the caller holds that vector's lock for the whole read.
template <class V>
bool ReadVector(const Serialization::IReadDataStream& stream, const char* name, V& vector) {
  Serialization::TVectorDeSerializer<V> items(vector, kItemName);
  return stream.ReadObject(name, items);
}

// Has to be asked before ClampRate. NaN compares false with everything, so std::max and std::min
// would both hand it through unchanged, and infinity would become the maximum rate instead of
// being refused.
bool IsUsableRate(double hz) { return std::isfinite(hz) && hz > 0.0; }

double ClampRate(double hz) {
  return std::min(std::max(hz, CAudioPluginDefaultSettings::kMinRefreshRate),
                  CAudioPluginDefaultSettings::kMaxRefreshRate);
}

// Both branches give a text the caller must take over. Only null selects this bundle's folder; an
// empty text is kept as given.
char* DataFolderOf(const char* given) {
  if (given != nullptr) return Core::DuplicateText(given);
  char* folder = nullptr;
  GetPluginDataFolderPath(&folder);
  return folder;
}

}  // namespace

const char* CAudioPluginDefaultSettings::GetStaticClassId() { return Runtime::ClassIds::CAudioPluginDefaultSettings; }

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath* dataPaths,
                                                         const char* dataFolder)
    : m_dataPaths(dataPaths),
      m_outputRefreshRate(kDefaultRefreshRate),
      m_defaultOutputRefreshRate(kDefaultRefreshRate),
      m_log(nullptr) {
  char* text = nullptr;
  // m_dataPaths is already set by the initializer list, which this call relies on. Being made from
  // a constructor, the virtual call runs this class's own version.
  GetDefaultSkinFile(&text);
  m_skinFile.Attach(text);
  m_dataFolder.Attach(DataFolderOf(dataFolder));
}

CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() {}

// Each list is handled in the order records, size, defaults, because the defaults take their
// ranges from the records. There is one automation setting for each output parameter, so that
// vector is sized last, after the output records are in place.
void CAudioPluginDefaultSettings::SetParamsInfo(const Containers::IConstVector<IConstParamInfo>& inputs,
                                                const Containers::IConstVector<IConstParamInfo>& outputs) {
  {
    CAutoLock lock(m_inputLock);
    CopyInfos(inputs, m_inputInfos);
    m_inputSettings.m_vector.Resize(m_inputInfos.GetCount(), true);
    GetDefaultInputCCSettings(m_inputSettings);
  }
  {
    CAutoLock lock(m_outputLock);
    CopyInfos(outputs, m_outputInfos);
    m_outputSettings.m_vector.Resize(m_outputInfos.GetCount(), true);
    GetDefaultOutputCCSettings(m_outputSettings);
  }
  CAutoLock lock(m_automationLock);
  m_automationSettings.m_vector.Resize(m_outputInfos.GetCount(), true);
  GetDefaultAutomationOutputSettings(m_automationSettings);
}

// Takes no lock itself: SetParamsInfo and ResetToDefaults call it with the input lock held.
// Entries of a destination longer than the parameter list stay unchanged.
void CAudioPluginDefaultSettings::GetDefaultInputCCSettings(MIDISettingsVector& destination) {
  ApplyDefaults(destination, m_inputInfos, std::min(destination.GetCount(), m_inputInfos.GetCount()), false);
}

void CAudioPluginDefaultSettings::GetDefaultOutputCCSettings(MIDISettingsVector& destination) {
  ApplyDefaults(destination, m_outputInfos, std::min(destination.GetCount(), m_outputInfos.GetCount()), true);
}

void CAudioPluginDefaultSettings::GetDefaultAutomationOutputSettings(AutomationSettingsVector& destination) {
  const int count = std::min(destination.GetCount(), m_outputInfos.GetCount());
  for (int i = 0; i < count; ++i) destination.GetAt(i).SetEnabled(false);
}

void CAudioPluginDefaultSettings::GetDefaultSkinFile(char** out) {
  *out = Core::DuplicateText(m_dataPaths != nullptr ? m_dataPaths->GetDefaultSkinFilePath() : "");
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path) {
  CAutoLock lock(m_skinLock);
  m_skinFile = path;
}

// The copy is made under the lock, so the caller's text stays valid when another thread replaces
// the skin file afterwards.
void CAudioPluginDefaultSettings::GetSkinFile(char** out) {
  CAutoLock lock(m_skinLock);
  *out = Core::DuplicateText(m_skinFile.GetString());
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const ConstMIDISettingsVector& source) {
  CAutoLock lock(m_inputLock);
  CopyMIDICCSettings(source, m_inputSettings);
  // Comes after the copy, so that a listener reading the settings back sees the new values.
  m_inputEvent.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(const ConstMIDISettingsVector& source) {
  CAutoLock lock(m_outputLock);
  CopyMIDICCSettings(source, m_outputSettings);
  m_outputEvent.Notify();
}

void CAudioPluginDefaultSettings::SetAutomationOutputSettings(const ConstAutomationSettingsVector& source) {
  CAutoLock lock(m_automationLock);
  CopyAutomation(source, m_automationSettings);
  m_automationEvent.Notify();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(MIDISettingsVector& destination) {
  CAutoLock lock(m_inputLock);
  CopyMIDICCSettings(m_inputSettings, destination);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(MIDISettingsVector& destination) {
  CAutoLock lock(m_outputLock);
  CopyMIDICCSettings(m_outputSettings, destination);
}

void CAudioPluginDefaultSettings::GetAutomationOutputSettings(AutomationSettingsVector& destination) {
  CAutoLock lock(m_automationLock);
  CopyAutomation(m_automationSettings, destination);
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double hz) {
  if (!IsUsableRate(hz)) return;
  hz = ClampRate(hz);
  // exchange stores the new rate and returns the old one in a single step, so threads setting the
  // same new rate at once cause one event. The comparison uses the clamped rate: setting 600
  // stores 500 and notifies, and setting 700 after that changes nothing and stays silent.
  if (m_outputRefreshRate.exchange(hz) != hz) m_refreshRateEvent.Notify();
}

double CAudioPluginDefaultSettings::GetOutputRefreshRate() { return m_outputRefreshRate.load(); }

// The text is borrowed from the data paths object and must not be freed. Load and Save take an
// empty result to mean that there is no file to use.
const char* CAudioPluginDefaultSettings::GetSettingsPath() const {
  return m_dataPaths != nullptr ? m_dataPaths->GetGlobalSettingsFilePath() : "";
}

// A non-empty path is added after a colon, as in "text: path"; null or an empty path leaves the
// text alone.
void CAudioPluginDefaultSettings::Report(int type, const char* text, const char* path) {
  std::string message(text);
  if (path != nullptr && path[0] != '\0') message.append(": ").append(path);
  // Without an owner's log the message still reaches the host's output.
  if (m_log == nullptr) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return;
  }
  m_log->Log(type, message.c_str(), 0);
}

void CAudioPluginDefaultSettings::ResetToDefaults() {
  {
    char* text = nullptr;
    // Fetched before the lock is taken, so the lock covers only the replacement. Attach is given
    // the new text, which is why it is not freed here.
    GetDefaultSkinFile(&text);
    CAutoLock lock(m_skinLock);
    m_skinFile.Attach(text);
  }
  {
    CAutoLock lock(m_inputLock);
    GetDefaultInputCCSettings(m_inputSettings);
  }
  {
    CAutoLock lock(m_outputLock);
    GetDefaultOutputCCSettings(m_outputSettings);
  }
  {
    CAutoLock lock(m_automationLock);
    GetDefaultAutomationOutputSettings(m_automationSettings);
  }
  // A direct store, because SetOutputRefreshRate would clamp the value and notify listeners.
  m_outputRefreshRate.store(GetDefaultOutputRefreshRate());
}

// Without a path the current settings stay untouched, since that check precedes the reset. In the
// other failing cases the defaults are already in force when false is returned.
bool CAudioPluginDefaultSettings::Load() {
  const char* path = GetSettingsPath();
  if (path[0] == '\0') {
    // Without a user folder a relative path would read the host's current folder.
    Report(Core::IMessageLog::kWarning, "No user preferences folder: global preferences not loaded", nullptr);
    return false;
  }
  Serialization::CXmlDataObject data("Root");
  ResetToDefaults();
  // A missing file is not reported; the caller learns only from the result that nothing was read.
  if (!CFilePath::Exists(path)) return false;
  if (!data.LoadFile(path)) {
    std::string message = std::string("Global preferences unreadable (") + data.GetErrorText() + "), defaults kept";
    Report(Core::IMessageLog::kError, message.c_str(), path);
    return false;
  }
  // The result is not passed on: once the file has been parsed, Load succeeds even if a field is
  // absent. An absent skin file entry, for example, leaves the default set above.
  DeSerialize(data);
  return true;
}

bool CAudioPluginDefaultSettings::Save() {
  const char* path = GetSettingsPath();
  if (path[0] == '\0') {
    Report(Core::IMessageLog::kWarning, "No user preferences folder: global preferences not saved", nullptr);
    return false;
  }
  Serialization::CXmlDataObject data("GlobalSettings");
  // Gathers the values in memory first, so no settings lock is held while SaveFile works on the
  // disk.
  Serialize(data);
  if (data.SaveFile(path)) return true;
  std::string message = std::string("Global preferences not saved (") + data.GetErrorText() + ")";
  Report(Core::IMessageLog::kError, message.c_str(), path);
  return false;
}

// In each step the write stands to the left of && result. The other way round, one failure would
// skip all the writes after it.
bool CAudioPluginDefaultSettings::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteInt("version", kVersion);
  {
    CAutoLock lock(m_skinLock);
    CFilePath skin(m_skinFile.GetString());
    skin.MakeRelative(m_dataFolder.GetString());
    result = stream.WriteString("skinFile", skin.GetString()) && result;
  }
  {
    CAutoLock lock(m_inputLock);
    result = WriteVector(stream, "inputCCSettings", m_inputSettings.m_vector) && result;
  }
  {
    CAutoLock lock(m_outputLock);
    result = WriteVector(stream, "outputCCSettings", m_outputSettings.m_vector) && result;
  }
  {
    CAutoLock lock(m_automationLock);
    result = WriteVector(stream, "outputAutomationSettings", m_automationSettings.m_vector) && result;
  }
  result = stream.WriteDouble("outputRefreshRate", m_outputRefreshRate.load()) && result;
  return result;
}

// Goes on after a failed field so that the remaining ones are still read; the result is false if
// one of the reads failed.
bool CAudioPluginDefaultSettings::DeSerialize(const Serialization::IReadDataStream& stream) {
  // Starting at 0 means that, unless the stream supplies a number, the data is treated as the
  // oldest form, with default automation settings and the default rate.
  int version = 0;
  bool result = stream.ReadInt("version", &version);

  char* text = nullptr;
  if (stream.ReadString("skinFile", &text)) {
    CFilePath skin;
    skin.Attach(text);
    // An empty name stays empty rather than naming the data folder itself.
    if (skin.GetString()[0] != '\0') skin.MakeAbsolute(m_dataFolder.GetString());
    CAutoLock lock(m_skinLock);
    m_skinFile = skin.GetString();
  } else {
    result = false;
  }

  {
    CAutoLock lock(m_inputLock);
    result = ReadVector(stream, "inputCCSettings", m_inputSettings.m_vector) && result;
  }
  {
    CAutoLock lock(m_outputLock);
    result = ReadVector(stream, "outputCCSettings", m_outputSettings.m_vector) && result;
  }
  {
    CAutoLock lock(m_automationLock);
    // Version 1 gets default automation settings and the default rate, version 2 reads the
    // automation settings but gets the default rate, and version 3 reads both.
    if (version < 2) {
      GetDefaultAutomationOutputSettings(m_automationSettings);
    } else {
      result = ReadVector(stream, "outputAutomationSettings", m_automationSettings.m_vector) && result;
    }
  }

  if (version > 2) {
    // Preloaded with the current rate and stored back only after a successful read. Unlike the
    // setter, which ignores an unusable rate, this replaces it: a stored 0 gives the default rate,
    // while a stored 1000 is held to 500.
    double hz = m_outputRefreshRate.load();
    const bool rateRead = stream.ReadDouble("outputRefreshRate", &hz);
    result = rateRead && result;
    // A stored rate drives the output period: anything unusable gives the default.
    if (rateRead) m_outputRefreshRate.store(IsUsableRate(hz) ? ClampRate(hz) : GetDefaultOutputRefreshRate());
  } else {
    m_outputRefreshRate.store(GetDefaultOutputRefreshRate());
  }
  return result;
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
