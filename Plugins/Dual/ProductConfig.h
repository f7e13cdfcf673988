#pragma once
// What the dual bundle puts into the plug-in entry unit.

#include "PluginsFilters/DualTarnixMixer.h"

namespace TarnixProduct {

using CProductFilter = PluginsFilters::CDualTarnixMixer;
constexpr char kProductCode[] = "k692";
constexpr char kProductName[] = "TarnixDual";

}  // namespace TarnixProduct
