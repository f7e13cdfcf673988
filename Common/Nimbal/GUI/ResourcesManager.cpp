/*
 * Keeps objects the GUI shares by name and owns them until they are replaced or purged; fonts come
 * from CFontManager's own instance, which ReleaseAll leaves alone.
 */
#include "Nimbal/GUI/ResourcesManager.h"

#include "Nimbal/Core/LastingInstance.h"

namespace Nimbal {
namespace GUI {

// Lasting: an editor that exit destroys after the module's statics still
// lets its resources go into it.
CResourcesManager& CResourcesManager::GetInstance() { return Nimbal::Core::LastingInstance<CResourcesManager>(); }

CResourcesManager::CResourcesManager() {}

CResourcesManager::~CResourcesManager() { ReleaseAll(true); }

void CResourcesManager::ReleaseAll(bool all) {
  m_graphics.Purge(all);
  std::map<std::string, Nimbal::Core::IDestroy*> named;
  // The table is emptied before the deletes, so a destructor that looks up a name here finds
  // nothing instead of a dying object.
  named.swap(m_named);
  for (auto& entry : named) delete entry.second;
}

Nimbal::Graphics::CFontManager& CResourcesManager::GetFontManager() {
  return Nimbal::Graphics::CFontManager::GetInstance();
}

void CResourcesManager::SetNamedResource(const char* name, Nimbal::Core::IDestroy* object) {
  if (name == nullptr) {
    delete object;
    return;
  }
  // A new name starts as a null slot, whose delete does nothing; storing the same object again
  // keeps it.
  Nimbal::Core::IDestroy*& slot = m_named[name];
  if (slot != object) delete slot;
  slot = object;
}

Nimbal::Core::IDestroy* CResourcesManager::GetNamedResource(const char* name) const {
  if (name == nullptr) return nullptr;
  auto found = m_named.find(name);
  return found != m_named.end() ? found->second : nullptr;
}

}  // namespace GUI
}  // namespace Nimbal
