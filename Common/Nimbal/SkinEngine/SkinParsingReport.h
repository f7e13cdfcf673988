#pragma once
// The report shown after a skin parse: which box, its title and its text, made
// from the messages of the parse. The editor shows the box; without errors or
// shown warnings the report also logs "Skin parsing successful".

#include "Nimbal/Core/CharString.h"
#include "Nimbal/CoreUtilities/MemMessageLog.h"

namespace Nimbal {
namespace SkinEngine {

struct CSkinParsingReport {
  enum EKind { kNone = -1, kError = 0, kWarning = 1, kInformation = 2 };
  EKind kind = kNone;
  Core::CCharString title;
  Core::CCharString text;
};

// Errors are always listed; warnings and infos when asked. With neither errors
// nor shown warnings, the success message is logged and an information report
// is made only when infos are shown.  [main]
CSkinParsingReport MakeSkinParsingReport(CoreUtilities::CMemMessageLog& log, bool showWarnings, bool showInfos);

}  // namespace SkinEngine
}  // namespace Nimbal
