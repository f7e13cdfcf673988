#pragma once
// Shows the report of a skin parse in a modal message box of the report's
// kind (nothing when there is nothing to show). [main]

#include "Nimbal/CoreUtilities/MemMessageLog.h"
#include "Platform/Native/Window.h"

namespace Nimbal {
namespace SkinEngine {

void ShowSkinParsingReport(CoreUtilities::CMemMessageLog& log, Platform::Native::CWindow* parent, bool showWarnings,
                           bool showInfos);

}  // namespace SkinEngine
}  // namespace Nimbal
