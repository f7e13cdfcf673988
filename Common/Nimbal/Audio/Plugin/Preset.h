#pragma once
// A preset of the plug-in's preset list (the factory bank or the filter's
// built-in table), and what a preset needs of the instance that offers it.
// Names are read and presets loaded on the editor's thread.

#include "Nimbal/Audio/Plugin/GUIConnections.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/Serializable.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
class ILegacyPresets;
}
namespace Plugin {

class IPreset {
public:
  // The preset's name, never null; valid until the next call on the preset. [main]
  virtual const char* GetName() const = 0;
  // Makes the preset the instance's current state; false when the instance
  // refused it (a preset of another product), which changes nothing. [main]
  virtual bool Load() = 0;
  virtual ~IPreset() {}
};

// The instance behind a preset list (the plug-in internals).
class IPresetOwner {
public:
  // The factory bank document, read-only after the instance was built. [main]
  virtual const Serialization::IReadDataStream& GetPresetsData() const = 0;
  // The reader of a whole instance state, as a host state chunk is read. [main]
  virtual Serialization::IDeSerialize& GetStateReader() = 0;
  // The filter's built-in presets. [main]
  virtual const DSP::ILegacyPresets& GetLegacyPresets() const = 0;
  // The host adapter's parameter objects (item 0 "Bypass"); null before it connects. [main]
  virtual InputParams* GetConnectedInputParams() const = 0;
  virtual void SetProgramName(const char* name) = 0;  // [main]
  virtual ~IPresetOwner() {}
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
