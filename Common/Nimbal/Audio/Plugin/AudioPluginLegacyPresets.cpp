/*
 * Offers the filter's built-in presets as the plug-in's preset list and loads one by writing to
 * the connected input parameters. The list's constructor gives each entry the owner and an index.
 * Later calls look the preset up afresh through FindPreset, so an entry holds no pointer into the
 * filter's list.
 */
#include "Nimbal/Audio/Plugin/AudioPluginLegacyPresets.h"

#include "Nimbal/Audio/DSP/LegacyPresets.h"
#include "Nimbal/Audio/Plugin/InputParamValue.h"
#include "Nimbal/Audio/Plugin/PluginParamLayout.h"
#include "Nimbal/Core/Random.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"
#include "Nimbal/System/AbsoluteTime.h"

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {

// A preset of any other kind changes only the bypass and the program name.
enum { eKindValues = 0, eKindRandom = 1 };

// Returns null for a missing owner or an index outside the list, which callers must check.
const DSP::ILegacyPreset* FindPreset(const IPresetOwner* owner, int index) {
  if (owner == nullptr) return nullptr;
  const DSP::ILegacyPresets& list = owner->GetLegacyPresets();
  if (index < 0 || index >= list.GetCount()) return nullptr;
  return list.GetPreset(index);
}

}  // namespace

const char* CAudioPluginLegacyPreset::GetName() const {
  const DSP::ILegacyPreset* preset = FindPreset(m_owner, m_index);
  const char* name = preset != nullptr ? preset->GetName() : nullptr;
  return name != nullptr ? name : "";
}

bool CAudioPluginLegacyPreset::Load() {
  const DSP::ILegacyPreset* preset = FindPreset(m_owner, m_index);
  if (preset == nullptr) return true;
  InputParams* params = m_owner->GetConnectedInputParams();
  if (params != nullptr && params->GetCount() > 0) {
    SetInputParamValue(params->GetAt(CPluginParamLayout::kBypassInput), 0.0f);
    const Containers::IConstValueVector<float>& values = preset->GetValues();
    const int count = CPluginParamLayout::FilterParamCount(params->GetCount());
    // The preset's values are the filter's parameters.
    if (preset->GetKind() == eKindValues) {
      // A short preset still sets every parameter: with five parameters and three values,
      // parameters 3 and 4 get 0.
      for (int i = 0; i < count; ++i) {
        SetInputParamValue(params->GetAt(CPluginParamLayout::InputOfFilterParam(i)),
                           i < values.GetCount() ? values.GetValue(i) : 0.0f);
      }
    } else if (preset->GetKind() == eKindRandom) {
      if (m_reseed != nullptr) {
        m_reseed();
      } else {
        Core::CRandom::Randomize(System::GetAbsoluteTime());
      }
      for (int i = 0; i < count; ++i) {
        // Here a value is only a marker: 0, 1, 0.5 keeps parameter 0 and draws parameters 1 and 2
        // from their full ranges.
        if (values.GetValue(i) == 0.0f) continue;  // beyond the values reads 0: kept
        IInputParamObject& param = params->GetAt(CPluginParamLayout::InputOfFilterParam(i));
        const DataModel::Objects::IConstParamInfo& info = param.GetInfo();
        SetInputParamValue(param, Core::CRandom::GetFloat(info.GetMin(), info.GetMax()));
      }
    }
  }
  m_owner->SetProgramName(preset->GetName() != nullptr ? preset->GetName() : "");
  return true;
}

CAudioPluginLegacyPresets::CAudioPluginLegacyPresets(IPresetOwner& owner, RandomReseed reseed) {
  const int count = owner.GetLegacyPresets().GetCount();
  m_vector.Resize(count > 0 ? count : 0);
  // Entries store the owner's address, so the owner must outlive the list.
  for (int i = 0; i < m_vector.GetCount(); ++i) m_vector[i].Setup(&owner, i, reseed);
}

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
