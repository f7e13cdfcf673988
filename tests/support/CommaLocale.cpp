/*
 * Switches the whole process to the first installed candidate locale with a decimal comma, and
 * puts the previous locale back on destruction.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstring>

namespace NimbalTest {

CScopedCommaLocale::CScopedCommaLocale() : m_active(false) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because later setlocale calls may overwrite the string returned here.
  m_previous = current != nullptr ? current : "C";
  const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE"};
  for (const char* name : candidates) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      m_active = true;
      return;
    }
  }
  std::setlocale(LC_ALL, m_previous.c_str());
}

CScopedCommaLocale::~CScopedCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }

}  // namespace NimbalTest
