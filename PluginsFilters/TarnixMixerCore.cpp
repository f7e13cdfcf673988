/*
 * Keeps the core's product information outside the template, so that every instantiation returns
 * the same object.
 */
#include "PluginsFilters/TarnixMixerCore.h"

namespace PluginsFilters {

const Nimbal::DataModel::Objects::IConstProductInfo& GetTarnixMixerCoreProductInfo() {
  static const Nimbal::DataModel::Objects::CProductInfo s_info("Tarnix Mixer Core", "1.0", "Vornhal Audio", "");
  return s_info;
}

}  // namespace PluginsFilters
