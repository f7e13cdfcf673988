#pragma once
// What the stereo bundle puts into the plug-in entry unit.

#include "PluginsFilters/StereoTarnixMixer.h"

namespace TarnixProduct {

using CProductFilter = PluginsFilters::CStereoTarnixMixer;
constexpr char kProductCode[] = "14c0";
constexpr char kProductName[] = "TarnixStereo";

}  // namespace TarnixProduct
