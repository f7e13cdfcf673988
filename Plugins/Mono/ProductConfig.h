#pragma once
// What the mono bundle puts into the plug-in entry unit.

#include "PluginsFilters/TarnixMixer.h"

namespace TarnixProduct {

using CProductFilter = PluginsFilters::CTarnixMixer;
constexpr char kProductCode[] = "13tk";
constexpr char kProductName[] = "TarnixMono";

}  // namespace TarnixProduct
