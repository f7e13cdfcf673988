#pragma once
// The plug-in's preset list over the filter's built-in presets, used when the
// instance has no factory bank. Entries refer to the filter's list by index at
// every call.

#include "Nimbal/Audio/Plugin/Preset.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/CoreUtilities/DynamicCollection.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

// Seeds the random generator before a preset randomises parameters.
typedef void (*RandomReseed)();

class CAudioPluginLegacyPreset : public virtual IPreset {
public:
  CAudioPluginLegacyPreset() : m_owner(nullptr), m_index(0), m_reseed(nullptr) {}
  void Setup(IPresetOwner* owner, int index, RandomReseed reseed) {
    m_owner = owner;
    m_index = index;
    m_reseed = reseed;
  }

  // The built-in preset's name; "" without owner, name or entry. [main]
  const char* GetName() const override;
  // Bypass off, then kind 0 sets every parameter to the preset's value, kind 1
  // draws a value within its range for every parameter whose preset value is
  // not 0; the program name becomes the preset's. Without parameter objects
  // only the name changes. Always taken. [main]
  bool Load() override;

private:
  IPresetOwner* m_owner;
  int m_index;
  RandomReseed m_reseed;
};

class CAudioPluginLegacyPresets
    : public CoreUtilities::TDynamicCollection<
          CAudioPluginLegacyPreset, IPreset, PresetBank,
          Core::TNCDynamicVector<CAudioPluginLegacyPreset, Core::CStepGrowthStrategy>> {
public:
  // One entry per preset of the owner's built-in list. The reseed defaults to
  // the clock; tests give a fixed seed. [main]
  explicit CAudioPluginLegacyPresets(IPresetOwner& owner, RandomReseed reseed = nullptr);
  IPreset& GetAt(int index) override { return m_vector[index]; }
  using TDynamicCollection::GetAt;
};

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
