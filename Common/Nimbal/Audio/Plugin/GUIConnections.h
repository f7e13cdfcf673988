#pragma once
// The record of borrowed pointers through which a plug-in instance shows itself
// to its editor and its skin data models. It owns nothing; everything it
// points to outlives every use of the record. Filled on the main thread before
// any reader receives it, then only read.

#include "Nimbal/Containers/Vector.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/CaptureObjectFactory.h"
#include "Nimbal/DataModel/CaptureValue.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
class IProcessInfo;
}
namespace Plugin {
class IAudioPluginModel;
class IMIDIController;
class IAudioPluginDefaultSettings;
class IPreset;
class IAudioPluginDataPath;
class CPresetProduct;
}  // namespace Plugin
}  // namespace Audio
namespace DataModel {
namespace Objects {
class IConstProductInfo;
class IConstParamInfo;
class IConstCurveInfo;
class IConstStringInfo;
class IConstSurfaceInfo;
}  // namespace Objects
}  // namespace DataModel
namespace Math {
class IFunction;
class IBinaryFunction;
}  // namespace Math
namespace Serialization {
class ISerializable;
class CIncrementalHistoryManager;
}  // namespace Serialization

namespace Audio {
namespace Plugin {

typedef Containers::IVector<DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo>> InputParams;
typedef Containers::IConstVector<DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>>
    OutputParams;
typedef Containers::IConstVector<
    DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>>
    CurveCaptures;
typedef Containers::IConstVector<DataModel::TIConstCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo>>
    StringCaptures;
typedef Containers::IConstVector<
    DataModel::TIConstCaptureObjectFactory<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>>
    SurfaceCaptures;
typedef Core::TIValue<bool> FollowFlag;
typedef Containers::IVector<IPreset> PresetBank;

class IPluginGUIConnections {
public:
  // Each returns the stored pointer, null before the record is filled. [any]
  virtual const DataModel::Objects::IConstProductInfo* GetProductInfo() const = 0;
  virtual DSP::IProcessInfo* GetProcessInfo() const = 0;
  virtual InputParams* GetInputParams() const = 0;
  virtual OutputParams* GetOutputParams() const = 0;
  virtual CurveCaptures* GetCurves() const = 0;
  virtual StringCaptures* GetStrings() const = 0;
  virtual SurfaceCaptures* GetSurfaces() const = 0;
  virtual IAudioPluginModel* GetModel() const = 0;
  virtual Serialization::ISerializable* GetState() const = 0;
  virtual Serialization::CIncrementalHistoryManager* GetHistory() const = 0;
  virtual IMIDIController* GetMIDIController() const = 0;
  virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
  virtual FollowFlag* GetFollowMIDIInputDefaults() const = 0;
  virtual FollowFlag* GetFollowMIDIOutputDefaults() const = 0;
  virtual FollowFlag* GetFollowAutomationDefaults() const = 0;
  virtual PresetBank* GetPresets() const = 0;
  // The product the presets the editor saves name.
  virtual const CPresetProduct* GetPresetProduct() const = 0;
  virtual IAudioPluginDataPath* GetDataPaths() const = 0;
  virtual ~IPluginGUIConnections() {}
};

// A plain record: the owner sets the fields directly.
class CGUIConnections : public IPluginGUIConnections {
public:
  CGUIConnections() { Clear(); }
  ~CGUIConnections() override {}

  // Each field takes the matching getter's answer. [main]
  void CopyFrom(const IPluginGUIConnections& other);
  // All fields null. [main]
  void Clear();

  const DataModel::Objects::IConstProductInfo* GetProductInfo() const override { return productInfo; }
  DSP::IProcessInfo* GetProcessInfo() const override { return processInfo; }
  InputParams* GetInputParams() const override { return inputParams; }
  OutputParams* GetOutputParams() const override { return outputParams; }
  CurveCaptures* GetCurves() const override { return curves; }
  StringCaptures* GetStrings() const override { return strings; }
  SurfaceCaptures* GetSurfaces() const override { return surfaces; }
  IAudioPluginModel* GetModel() const override { return model; }
  Serialization::ISerializable* GetState() const override { return state; }
  Serialization::CIncrementalHistoryManager* GetHistory() const override { return history; }
  IMIDIController* GetMIDIController() const override { return midiController; }
  IAudioPluginDefaultSettings* GetDefaultSettings() const override { return defaultSettings; }
  FollowFlag* GetFollowMIDIInputDefaults() const override { return followMIDIInputDefaults; }
  FollowFlag* GetFollowMIDIOutputDefaults() const override { return followMIDIOutputDefaults; }
  FollowFlag* GetFollowAutomationDefaults() const override { return followAutomationDefaults; }
  PresetBank* GetPresets() const override { return presets; }
  const CPresetProduct* GetPresetProduct() const override { return presetProduct; }
  IAudioPluginDataPath* GetDataPaths() const override { return dataPaths; }

  const DataModel::Objects::IConstProductInfo* productInfo;
  DSP::IProcessInfo* processInfo;
  InputParams* inputParams;
  OutputParams* outputParams;
  StringCaptures* strings;
  CurveCaptures* curves;
  SurfaceCaptures* surfaces;
  IAudioPluginModel* model;
  Serialization::ISerializable* state;
  Serialization::CIncrementalHistoryManager* history;
  IMIDIController* midiController;
  IAudioPluginDefaultSettings* defaultSettings;
  FollowFlag* followMIDIInputDefaults;
  FollowFlag* followMIDIOutputDefaults;
  FollowFlag* followAutomationDefaults;
  IAudioPluginDataPath* dataPaths;
  PresetBank* presets;
  const CPresetProduct* presetProduct;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
