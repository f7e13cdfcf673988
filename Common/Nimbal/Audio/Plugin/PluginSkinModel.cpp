/*
 * Keeps the process-wide loader pointer in an atomic, so one thread may replace it while others
 * read; it is not owned here.
 */
#include "Nimbal/Audio/Plugin/PluginSkinModel.h"

#include <atomic>

namespace Nimbal {
namespace Audio {
namespace Plugin {

namespace {
std::atomic<IPluginSkinModelLoader*> s_loader{nullptr};
}

void SetPluginSkinModelLoader(IPluginSkinModelLoader* loader) { s_loader.store(loader); }

IPluginSkinModelLoader* GetPluginSkinModelLoader() { return s_loader.load(); }

}  // namespace Plugin
}  // namespace Audio
}  // namespace Nimbal
