/*
 * Turns the messages a skin parse left in the log into one report with a kind, a title and a
 * bulleted text. Errors take precedence over shown warnings, and shown warnings over infos, so one
 * report covers the whole log. The helpers only append to the text; MakeSkinParsingReport picks
 * the heading and the kinds to list.
 */
#include "Nimbal/SkinEngine/SkinParsingReport.h"

namespace Nimbal {
namespace SkinEngine {

namespace {

// Appends every message of `type` in logging order, each on a new line.
void AppendMessages(const CoreUtilities::CMemMessageLog& log, int type, const char* prefix, Core::CCharString& text) {
  for (int i = 0; i < log.GetEntryCount(); ++i) {
    const CoreUtilities::CMemMessageLog::CEntry& entry = log.GetEntry(i);
    if (entry.type != type) continue;
    text += "\n- ";
    text += prefix;
    text += entry.text;
  }
}

// Lists the included kinds interleaved in logging order.
void AppendListed(const CoreUtilities::CMemMessageLog& log, bool errors, bool warnings, bool infos, Core::CCharString& text) {
  for (int i = 0; i < log.GetEntryCount(); ++i) {
    const CoreUtilities::CMemMessageLog::CEntry& entry = log.GetEntry(i);
    // The prefix doubles as the filter: it stays null for a kind that is switched off and for any
    // other type, and such an entry is skipped.
    const char* prefix = nullptr;
    if (entry.type == Core::IMessageLog::kError && errors) prefix = "error: ";
    if (entry.type == Core::IMessageLog::kWarning && warnings) prefix = "warning: ";
    if (entry.type == Core::IMessageLog::kInformation && infos) prefix = "info: ";
    if (prefix == nullptr) continue;
    text += "\n- ";
    text += prefix;
    text += entry.text;
  }
}

}  // namespace

CSkinParsingReport MakeSkinParsingReport(CoreUtilities::CMemMessageLog& log, bool showWarnings, bool showInfos) {
  CSkinParsingReport report;
  if (log.GetCount(Core::IMessageLog::kError) > 0) {
    report.kind = CSkinParsingReport::kError;
    report.title = "Skin Parsing Error";
    report.text = "There were errors while parsing the skin:";
    AppendListed(log, true, showWarnings, showInfos, report.text);
  } else if (log.GetCount(Core::IMessageLog::kWarning) > 0 && showWarnings) {
    // Warnings that are not to be shown fall through to the last branch, so a parse with only
    // hidden warnings counts as successful.
    report.kind = CSkinParsingReport::kWarning;
    report.title = "Skin Parsing Warning";
    report.text = "There were warnings while parsing the skin:";
    AppendListed(log, false, true, showInfos, report.text);
  } else {
    // Logged before the infos are gathered, so the success message can appear in the list. With
    // showInfos false the kind stays kNone and both strings stay empty.
    log.Log(Core::IMessageLog::kInformation, "Skin parsing successful", 0);
    if (showInfos) {
      report.kind = CSkinParsingReport::kInformation;
      report.title = "Skin Parsing Info";
      report.text = "Information logged during skin parsing:";
      AppendMessages(log, Core::IMessageLog::kInformation, "", report.text);
    }
  }
  return report;
}

}  // namespace SkinEngine
}  // namespace Nimbal
