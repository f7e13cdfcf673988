#pragma once
// Filling skin models from model files: the plug-in model (build variables,
// pre-parse, the plug-in's own objects, the shared model's exposed objects,
// parse) and the model shared by every instance (the file alone). Errors stay
// in the log; callers judge the load by its messages of type 0.

#include "Nimbal/Audio/Plugin/PluginSkinModel.h"

namespace Nimbal {
namespace Containers {
class CNamedAttributes;
}
namespace SkinEngine {
class ISkinModel;
class ISkinModelExposure;
}  // namespace SkinEngine
namespace Audio {
namespace Plugin {

class IPluginGUIConnections;

// The plug-in models' loader of the skin engine: models are skin models;
// registered as the process's loader at start-up.
class CPluginSkinModelLoader : public IPluginSkinModelLoader {
public:
  IPluginSkinModel* CreateModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker) override;
  bool LoadPluginModel(const char* file, IPluginSkinModel& model, const IPluginGUIConnections& connections,
                       Core::IMessageLog& log, Core::ICommand* persistentChanged, Core::ICommand* notifyingChanged,
                       IPluginSkinModel* shared) override;
  bool LoadSharedModel(const char* file, IPluginSkinModel& model, Core::IMessageLog& log) override;
};

// "PLUGIN_AUDIO_INPUTS_COUNT", "PLUGIN_AUDIO_OUTPUTS_COUNT", "PLUGIN_NAME",
// "PLUGIN_INPUT_PARAMS_COUNT", "PLUGIN_OUTPUT_PARAMS_COUNT", each only when the
// connections hold what it counts or names.  [any]
void DefinePluginSkinVariables(const IPluginGUIConnections& connections, Containers::CNamedAttributes& variables);

// False when the pre-parse or the parse failed; a failed pre-parse registers
// no plug-in object.  [message-loop]
bool LoadPluginSkinModel(const char* path, SkinEngine::ISkinModel& model, const IPluginGUIConnections& connections,
                         Core::IMessageLog* log, Core::ICommand* first, Core::ICommand* second,
                         SkinEngine::ISkinModel* shared);

// The file alone: no variables, no plug-in objects.  [message-loop]
bool LoadSharedSkinModel(const char* path, SkinEngine::ISkinModel& model, Core::IMessageLog* log);

// Adds the shared model's exposed objects to the model as "<shared id>.<name>"
// (the name alone for an empty id), not owned, skipping names the exposure
// record does not refer to. False when a name was already taken.  [message-loop]
bool LinkSharedSkinModelObjects(SkinEngine::ISkinModel& model, SkinEngine::ISkinModel& shared,
                                SkinEngine::ISkinModelExposure* exposure);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
