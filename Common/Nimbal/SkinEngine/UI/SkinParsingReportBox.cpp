/*
 * Condenses a parse log into one report and lets the report's kind alone pick which native message
 * box shows it.
 */
#include "Nimbal/SkinEngine/UI/SkinParsingReportBox.h"

#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Nimbal/SkinEngine/SkinParsingReport.h"

namespace Nimbal {
namespace SkinEngine {

void ShowSkinParsingReport(CoreUtilities::CMemMessageLog& log, Platform::Native::CWindow* parent, bool showWarnings,
                           bool showInfos) {
  // The two show flags act only here, when the report is made. The boxes below get pointers into
  // this local's title and text, so it has to live until they return.
  const CSkinParsingReport report = MakeSkinParsingReport(log, showWarnings, showInfos);
  switch (report.kind) {
    case CSkinParsingReport::kError:
      GUI::OSXGUIUtils::ShowErrorMessage(parent, report.text.GetString(), report.title.GetString());
      break;
    case CSkinParsingReport::kWarning:
      GUI::OSXGUIUtils::ShowWarningMessage(parent, report.text.GetString(), report.title.GetString());
      break;
    case CSkinParsingReport::kInformation:
      GUI::OSXGUIUtils::ShowInformationMessage(parent, report.text.GetString(), report.title.GetString());
      break;
    case CSkinParsingReport::kNone:
      break;
  }
}

}  // namespace SkinEngine
}  // namespace Nimbal
