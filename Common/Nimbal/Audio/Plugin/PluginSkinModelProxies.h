#pragma once
// Makes the objects a plug-in model exposes usable in the editor's skin model:
// each one is published there under the plug-in model's id, "." and its
// exposed name (the name alone when the id is empty), through a thread-safe
// proxy, so that every access to the real object happens on the plug-in
// model's thread. The editor model owns the proxies; the plug-in model and its
// objects must outlive them.

namespace Nimbal {
namespace SkinEngine {
class ISkinModel;
class ISkinModelExposure;
}  // namespace SkinEngine
namespace Audio {
namespace Plugin {

// The exposed objects are listed on the plug-in model's thread (which owns its
// dictionary); the proxies are then created here, each waiting once for its
// connection on that thread. Surfaces, curves, parameters and strings are
// published as the first of their read-write or read-only interfaces found, with
// the record's mask (7 for referred strings, 7 for all without a record);
// other objects are skipped. False when an add failed (a name taken in the
// editor model: the earlier object stays), and with nothing published when a
// model has no thread invoker or the plug-in model's thread could not list its
// objects (it does not run).  [editor thread]
bool CreatePluginSkinModelProxies(SkinEngine::ISkinModel& editorModel, SkinEngine::ISkinModel& pluginModel,
                                  SkinEngine::ISkinModelExposure* editorExposure);

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
