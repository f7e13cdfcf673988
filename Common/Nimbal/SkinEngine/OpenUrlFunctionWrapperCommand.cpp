/*
 * Passes the current text of a connected string object to a document opener, provided
 * IsAllowedAddress accepts its scheme. Execute reads the text, checks it and then calls the
 * opener; a refusal or a failure becomes an error message when a log was given.
 */
#include "Nimbal/SkinEngine/OpenUrlFunctionWrapperCommand.h"

#include <cstring>
#include <string>
#include <strings.h>

COpenUrlFunctionWrapperCommand::COpenUrlFunctionWrapperCommand(DocumentOpener opener,
                                                               Nimbal::Core::IMessageLog* log)
    : m_opener(opener), m_log(log), m_text(nullptr) {}

void COpenUrlFunctionWrapperCommand::Execute() {
  if (!m_text) return;
  const char* address = m_text->GetValue();
  if (!IsAllowedAddress(address)) {
    if (m_log) {
      const std::string text = std::string("'") + (address ? address : "") +
                               "': address not opened (only http, https and mailto addresses are opened).";
      m_log->Log(Nimbal::Core::IMessageLog::kError, text.c_str(), 0);
    }
    return;
  }
  // A null opener takes the same path as one that returns false. The address cannot be null here,
  // because IsAllowedAddress refuses null.
  if ((!m_opener || !m_opener(address)) && m_log) {
    m_log->Log(Nimbal::Core::IMessageLog::kError, (std::string("'") + address + "': address could not be opened.").c_str(),
               0);
  }
}

bool COpenUrlFunctionWrapperCommand::GetLiteral(const char* argUrl, Nimbal::Core::CCharString* literal) {
  if (!argUrl) return false;
  const size_t length = std::strlen(argUrl);
  // The length is tested first so that a lone quote does not count as both the opening and the
  // closing one; two quotes alone give true with an empty literal.
  if (length < 2 || argUrl[0] != '\'' || argUrl[length - 1] != '\'') return false;
  if (literal) *literal = std::string(argUrl + 1, length - 2).c_str();
  return true;
}

bool COpenUrlFunctionWrapperCommand::IsAllowedAddress(const char* text) {
  if (!text) return false;
  for (const char* scheme : {"http:", "https:", "mailto:"}) {
    if (strncasecmp(text, scheme, std::strlen(scheme)) == 0) return true;
  }
  return false;
}
