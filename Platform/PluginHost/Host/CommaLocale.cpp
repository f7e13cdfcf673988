/*
 * Tries a fixed list of locale names until one is installed and writes a comma, and keeps the
 * earlier locales for the destructor to restore.
 */
#include "Platform/PluginHost/Host/CommaLocale.h"

#include <clocale>
#include <cstring>

namespace PluginHost {
namespace Host {

CCommaLocale::CCommaLocale() : m_previousC(std::setlocale(LC_ALL, nullptr)), m_active(false) {
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                              "it_IT.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_DE", "fr_FR"};
  for (const char* name : candidates) {
    if (!std::setlocale(LC_ALL, name) || std::strcmp(std::localeconv()->decimal_point, ",") != 0) continue;
    try {
      m_previousCpp = std::locale::global(std::locale(name));
    } catch (...) {
      continue;
    }
    m_active = true;
    m_name = name;
    return;
  }
  std::setlocale(LC_ALL, m_previousC.c_str());
}

CCommaLocale::~CCommaLocale() {
  // std::locale::global also sets the C locale when the given locale has a name, so the C locale
  // is restored last.
  if (m_active) std::locale::global(m_previousCpp);
  std::setlocale(LC_ALL, m_previousC.c_str());
}

}  // namespace Host
}  // namespace PluginHost
