#pragma once
// The editor view the library shows for an instance: CPlugInView is the
// library's view with its bounds; a plug-in derives its own from CCustomView.
// The process owns the view it created. All operations: [main].

#include "Platform/PluginHost/PluginTypes.h"

namespace PluginHost {

class CPlugInView {
public:
  virtual ~CPlugInView() {}
  void SetBounds(const SRect& bounds) { m_bounds = bounds; }
  const SRect& GetBounds() const { return m_bounds; }

private:
  SRect m_bounds;
};

class CCustomView : public CPlugInView {};

}  // namespace PluginHost
