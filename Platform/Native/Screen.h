#pragma once
// Screens in bottom-up screen coordinates; the first is the main screen (one
// 1920 x 1080 screen unless a test sets others). [main]

#include <vector>

#include "Platform/Native/Export.h"
#include "Platform/Native/Geometry.h"

namespace Platform {
namespace Native {

NATIVE_API std::vector<NRect> Screens();
NATIVE_API void SetScreens(const std::vector<NRect>& screens);  // an empty list restores the default
NATIVE_API NRect MainScreenFrame();

}  // namespace Native
}  // namespace Platform
