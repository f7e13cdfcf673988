/*
 * Builds a ready process from an effect type, checking the creator and both channel counts before
 * anything is allocated.
 */
#include "Platform/PluginHost/ProcessAccess.h"

#include "Platform/PluginHost/EffectType.h"

namespace PluginHost {

CProcess* SProcessAccess::Create(const CEffectType& type, const PH_HostCallbacks* host) {
  if (!type.GetProcessCreator()) return nullptr;
  const int32_t inputs = ChannelsOfStemFormat(type.GetInputFormat());
  const int32_t outputs = ChannelsOfStemFormat(type.GetOutputFormat());
  if (inputs == 0 || outputs == 0) return nullptr;
  CProcess* process = type.GetProcessCreator()();
  if (!process) return nullptr;
  // Attach comes first so that the plug-in's SetupControls and Initialize already find their
  // channel counts and host callbacks.
  Attach(*process, inputs, outputs, host);
  process->SetupControls();
  process->Initialize();
  return process;
}

}  // namespace PluginHost
