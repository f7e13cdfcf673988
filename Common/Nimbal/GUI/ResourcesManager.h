#pragma once
// The process-wide owner of the GUI's cached resources: the graphic resources
// cache that skins load their images through, and a table of named objects.
// Made on first use, gone after the module's statics (Core/LastingInstance.h).
// GUI thread only ([main]).

#include <map>
#include <string>

#include "Nimbal/Core/Ownership.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/GraphicResourcesManager.h"

namespace Nimbal {
namespace GUI {

class CResourcesManager {
public:
  static CResourcesManager& GetInstance();
  CResourcesManager();
  CResourcesManager(const CResourcesManager&) = delete;
  CResourcesManager& operator=(const CResourcesManager&) = delete;
  ~CResourcesManager();  // ReleaseAll(true)

  // Purges the graphic cache (all, or only what nothing else uses), then
  // deletes every named object whatever the flag.
  void ReleaseAll(bool all);
  Nimbal::Graphics::CGraphicResourcesManager& GetGraphicResources() { return m_graphics; }
  Nimbal::Graphics::CFontManager& GetFontManager();

  // Takes the object over; an object already stored under the name is deleted.
  void SetNamedResource(const char* name, Nimbal::Core::IDestroy* object);
  Nimbal::Core::IDestroy* GetNamedResource(const char* name) const;
  int GetNamedResourceCount() const { return static_cast<int>(m_named.size()); }

private:
  std::map<std::string, Nimbal::Core::IDestroy*> m_named;
  Nimbal::Graphics::CGraphicResourcesManager m_graphics;
};

}  // namespace GUI
}  // namespace Nimbal
